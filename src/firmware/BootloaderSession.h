#pragma once

#include "AtmegaModel.h"
#include "ProgrammerCommands.h"

#include <QObject>
#include <QString>

class LineLog;
class PageTransfer;
class ProgrammerLink;

// What both bootloaders share once they prompt: asking who they are, then the pages one by one,
// each answered or given up on within its limit.
class BootloaderSession : public QObject
{
    Q_OBJECT

public:
    static constexpr char kHello = ProgrammerCommands::Bootloader::kHello.letter;
    static constexpr int kIdentificationByteMs = 500;
    static constexpr int kPageAnswerMs = 950;
    static inline const QString kWrongMicroprocessorMessage =
        QStringLiteral("Microprocessor don't match !!!");

    enum class Identity { Matches, WrongMicroprocessor, Mismatch };
    enum class PagesEnd { Written, Failed, Cancelled };

    BootloaderSession(ProgrammerLink &link, LineLog &log, QObject *parent = nullptr);

    // Sends '<' after settleMs and checks the five identification bytes.
    Identity identify(const AtmegaModel &model, int settleMs);
    // frameSettleMs: the pause after a frame before its answer is awaited.
    PagesEnd sendPages(PageTransfer &transfer, int frameSettleMs);

signals:
    void progress(int pagesWritten, int pageCount);

private:
    void sendFrame(const QByteArray &frame);

    ProgrammerLink &m_link;
    LineLog &m_log;
};
