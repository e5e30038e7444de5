#pragma once

#include "CodedFile.h"
#include "ImageBuild.h"

#include <QList>
#include <QWidget>

#include <memory>
#include <optional>

class CvOperations;
class DecoderWrite;
class DeviceStatus;
class PageLog;
class ProgrammerLink;
class ProgrammerMaintenance;
class ProgrammerUpdate;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TrackPower;
class UserPrompts;

// The "Firmware" page: loads a firmware file, writes it into a decoder, updates the Programmer
// itself and runs the small maintenance commands. While a transfer runs its eight buttons are
// disabled and only "Write Cancel" (and Close) stay usable.
class FirmwarePage : public QWidget
{
    Q_OBJECT

public:
    FirmwarePage(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                 UserPrompts &prompts, PageLog &log, QWidget *parent = nullptr);
    ~FirmwarePage() override;

    // The check after start-up and port set-up: offers the embedded firmware when the versions
    // differ (or, unless silentSameVersion, when they are equal).
    void autoUpdateCheck(bool silentSameVersion);
    // Whether a write, an update or a CV reset holds the link now.
    bool isWriting() const { return m_writing; }
    // Cancels the running transfer and asks to close the window once it has ended and closed its
    // bootloader, without a message box in between.
    void cancelToClose();
    // The embedded firmware; tests put their own in its place.
    void setProgrammerFirmware(const CodedFile::Content &firmware, bool standIn);

signals:
    void closeRequested();
    void comSetupRequested();
    void aboutRequested();

private:
    QPushButton *addControl(const QString &caption, const QString &objectName);
    void loadFile();
    void writeDevice();
    void cancelWrite();
    void resetCvs();
    void test();
    void off();
    void readProgrammerVersion();
    void updateProgrammer();
    void offerUpdate(bool automatic, bool silentSameVersion);
    void showProgress(int pagesWritten, int pageCount);
    void setWriting(bool writing);
    // Shows the message of an ended operation, or closes the window when that was asked meanwhile.
    void finish(const QString &message);
    void showMessage(const QString &text);

    ProgrammerLink &m_link;
    UserPrompts &m_prompts;
    PageLog &m_log;
    CvOperations *m_cvs = nullptr;
    DecoderWrite *m_decoderWrite = nullptr;
    ProgrammerUpdate *m_programmerUpdate = nullptr;
    std::unique_ptr<ProgrammerMaintenance> m_maintenance;

    CodedFile::Content m_programmerFirmware;
    bool m_standInFirmware = false;
    // Set by a coded file or an update: the next write checks the decoder's model first.
    std::optional<ImageBuild::CodedOrigin> m_codedOrigin;

    bool m_writing = false;
    bool m_closeAfterWrite = false;
    QList<QPushButton *> m_controls;
    QLineEdit *m_fileModel = nullptr;
    QLineEdit *m_fileVersion = nullptr;
    QLineEdit *m_attachedModel = nullptr;
    QPlainTextEdit *m_firmwareText = nullptr;
    QProgressBar *m_progress = nullptr;
};
