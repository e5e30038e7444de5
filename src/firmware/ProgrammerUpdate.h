#pragma once

#include "CodedFile.h"
#include "FlashOutcome.h"
#include "HexImage.h"

#include <QObject>
#include <QString>

#include <optional>

class FlashSession;
class LineLog;
class UserPrompts;
class ProgrammerLink;

// Writes a coded firmware into the Programmer itself: the image is built and checked first, then
// 'R' at 9600 baud restarts the Programmer into its bootloader, which takes the pages at 115200
// baud. The port always ends at 9600 baud, or closed
// with the port failure set when it cannot be reopened.
class ProgrammerUpdate : public QObject
{
    Q_OBJECT

public:
    static constexpr qint32 kApplicationBaud = 9600;
    static constexpr qint32 kBootloaderBaud = 115200;
    static constexpr char kRestart = 'R';
    static constexpr char kPrompt = '>';
    static constexpr int kRestartSettleMs = 100;
    static constexpr int kHelloSettleMs = 100;
    // The bootloader prompts well within a second of the restart.
    static constexpr int kPromptMs = 10000;
    static constexpr int kRestartAfterUpdateMs = 3000;

    static inline const QString kNoPromptMessage =
        QStringLiteral("The Programmer's bootloader did not answer (no '>' within 10 seconds). "
                       "Switch the Programmer off and on, then try the update again.");

    using Outcome = FlashOutcome;
    using Result = FlashResult;

    struct Offer
    {
        bool automatic = false; // the check after start-up or port set-up, not the button
        bool silentSameVersion = false;
        bool standIn = false; // the firmware is a demonstration image
    };

    ProgrammerUpdate(ProgrammerLink &link, LineLog &log, QObject *parent = nullptr);

    Result run(const CodedFile::Content &firmware);
    // What the user is told to do when the port cannot be reopened, in the words of the place the
    // update was started from.
    void setReopenAdvice(const QString &advice) { m_reopenAdvice = advice; }
    // Asks whether to update when there is something to ask, updates on Yes and shows how it
    // ended. Nothing when no update ran.
    std::optional<Outcome> offer(const CodedFile::Content &firmware, const Offer &offer,
                                 UserPrompts &prompts);

signals:
    void progress(int pagesWritten, int pageCount);

private:
    Result transfer(const FirmwareImage &image);
    // Closes and reopens the port at baud; on failure the port stays closed and failed.
    bool reopenAt(qint32 baud);
    QString reopenFailure(qint32 baud) const;

    ProgrammerLink &m_link;
    LineLog &m_log;
    FlashSession *m_session = nullptr;
    QString m_reopenAdvice = QStringLiteral("choose it again with \"Com. Setup\".");
};
