#pragma once

#include "ImageBuild.h"
#include "ProgrammerCommands.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class BootloaderSession;
class CvOperations;
class LineLog;
class PageTransfer;
class ProgrammerLink;
class TrackPower;

// "Write Device": checks the decoder's model for a coded file, starts the decoder's bootloader
// through the Programmer, sends the image page by page and resets the decoder's CVs afterwards.
// Log lines go to the firmware log as they happen; the message to show comes back in the result.
class DecoderWrite : public QObject
{
    Q_OBJECT

public:
    static constexpr char kStartBootloader = ProgrammerCommands::kEnterBootloader.letter;
    static constexpr char kBootloaderStarted = *ProgrammerCommands::kEnterBootloader.ack;
    static constexpr char kPrompt = '>';
    // The Programmer and the bootloader answer within a second; ten give a slow decoder room.
    static constexpr int kBootloaderAnswerMs = 10000;
    static constexpr int kModelSettleMs = 1000;
    static constexpr int kStepMs = 100;
    static constexpr int kHelloSettleMs = 10;
    static constexpr int kResetCv = 8;
    static constexpr int kResetValue = 1;
    static constexpr int kResetWriteSettleMs = 2000;

    static inline const QString kNoStartMessage =
        QStringLiteral("The Programmer did not start the decoder's bootloader (no 'b' within 10 "
                       "seconds). Check the decoder's connection and try again.");
    static inline const QString kNoPromptMessage =
        QStringLiteral("The decoder's bootloader did not answer (no '>' within 10 seconds). "
                       "Check the decoder's connection and try again.");

    enum class Outcome {
        Written,
        ModelMismatch,
        BadFile,
        NoBootloaderStart,
        NoPrompt,
        WrongMicroprocessor,
        NotIdentified,
        PagesFailed,
        Cancelled,
    };

    struct Job
    {
        QStringList firmwareText;
        // Set for a coded file (or after a Programmer update): the model is checked first.
        std::optional<ImageBuild::CodedOrigin> coded;
        QString fileModel; // the model field the user sees
    };

    struct Result
    {
        Outcome outcome = Outcome::Written;
        QString message; // for a message box; empty when there is nothing to show
        QString attachedModelText;
    };

    DecoderWrite(ProgrammerLink &link, TrackPower &power, CvOperations &cvs, LineLog &log,
                 QObject *parent = nullptr);

    Result run(const Job &job);
    // Writes 1 to CV 8 on the programming track: the decoder takes its factory values.
    void resetCvs();

signals:
    void progress(int pagesWritten, int pageCount);
    // The model check is over and the transfer begins.
    void transferStarted();

private:
    static Result ended(Outcome outcome, const QString &message = {});
    Result checkModel(const Job &job);
    Result transfer(const Job &job);
    bool awaitLetter(char letter);
    // Whether the user cancelled since this write began, even when a step inside it (a CV
    // read, the power off) has cleared the link's flag since.
    bool isCancelled() const;
    // Sent after a failure or a cancel too, so the bootloader stops waiting for pages.
    void sendEndFrame(const PageTransfer &pages);

    ProgrammerLink &m_link;
    TrackPower &m_power;
    CvOperations &m_cvs;
    LineLog &m_log;
    BootloaderSession *m_session = nullptr;
};
