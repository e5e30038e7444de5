#pragma once

#include "AtmegaModel.h"
#include "FlashOutcome.h"
#include "HexImage.h"
#include "PageTransfer.h"

#include <QObject>
#include <QString>

class LineLog;
class ProgrammerLink;

// One flash through a bootloader that has prompted: who it is, the pages one by one, each
// answered or given up on within its limit, then the closing bytes. Cancel is heard before every
// frame and ends every wait at once.
class FlashSession : public QObject
{
    Q_OBJECT

public:
    static constexpr char kHello = '<';
    static constexpr int kIdentificationByteMs = 500;
    static constexpr int kPageAnswerMs = 950;
    static inline const QString kWrongMicroprocessorMessage =
        QStringLiteral("Microprocessor don't match !!!");

    struct Plan
    {
        PageTransfer::Target target = PageTransfer::Target::Decoder;
        // The pause after '<' before the identification is awaited.
        int helloSettleMs = 0;
        // The pause after a frame before its answer is awaited.
        int frameSettleMs = 0;
    };

    FlashSession(ProgrammerLink &link, LineLog &log, QObject *parent = nullptr);

    // Identification, pages and closing bytes; logs "Write DONE !!!" when every page was taken.
    FlashResult run(const FirmwareImage &image, const AtmegaModel &model, const Plan &plan);
    // Ends a bootloader left before its pages: a decoder's end frame, the Programmer's end bytes.
    void close(PageTransfer::Target target);

signals:
    void progress(int pagesWritten, int pageCount);

private:
    enum class Identity { Matches, WrongMicroprocessor, Mismatch };
    enum class PagesEnd { Written, Failed, Cancelled };

    Identity identify(const AtmegaModel &model, int settleMs);
    PagesEnd sendPages(PageTransfer &transfer, int frameSettleMs);
    void sendFrame(const QByteArray &frame);

    ProgrammerLink &m_link;
    LineLog &m_log;
};
