#pragma once

#include "FlashOutcome.h"
#include "ImageBuild.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class FlashSession;
class CvOperations;
class LineLog;
class ProgrammerLink;
class TrackPower;

// "Write Device": builds and checks the image, checks the decoder's model for a coded file,
// starts the decoder's bootloader through the Programmer, sends the image page by page and, once
// every page was taken, resets the decoder's CVs. A refused, failed or cancelled write leaves the
// CVs alone. Log lines go to the firmware log as they happen; the message to show comes back in
// the result.
class DecoderWrite : public QObject
{
    Q_OBJECT

public:
    static constexpr char kStartBootloader = 'B';
    static constexpr char kBootloaderStarted = 'b';
    static constexpr char kPrompt = '>';
    // The Programmer and the bootloader answer within a second; ten give a slow decoder room.
    static constexpr int kBootloaderAnswerMs = 10000;
    // How long a write given up before the prompt still waits for it, so the end frame reaches
    // a bootloader that was starting.
    static constexpr int kClosingPromptMs = 1000;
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

    // Said whenever a write ends without having written the whole image.
    static inline const QString kCvsKeptLog = QStringLiteral("CV values left as they were");

    using Outcome = FlashOutcome;
    using Result = FlashResult;

    struct Job
    {
        QStringList firmwareText;
        // Set for a coded file (or after a Programmer update): the model is checked first.
        std::optional<ImageBuild::CodedOrigin> coded;
        QString fileModel; // the model field the user sees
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
    Result checkModel(const Job &job);
    Result transfer(const FirmwareImage &image);
    bool awaitLetter(char letter);
    void closeBeforePrompt();

    ProgrammerLink &m_link;
    TrackPower &m_power;
    CvOperations &m_cvs;
    LineLog &m_log;
    FlashSession *m_session = nullptr;
};
