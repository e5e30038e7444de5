#include "BootloaderSession.h"

#include "LineLog.h"
#include "PageFrames.h"
#include "PageTransfer.h"
#include "ProgrammerLink.h"

BootloaderSession::BootloaderSession(ProgrammerLink &link, LineLog &log, QObject *parent)
    : QObject(parent), m_link(link), m_log(log)
{}

BootloaderSession::Identity BootloaderSession::identify(const AtmegaModel &model, int settleMs)
{
    m_link.purge(true, true);
    m_link.send(ProgrammerCommands::Bootloader::kHello);
    m_link.pauseMs(settleMs);
    const QByteArray expected = PageFrames::identification(model);
    for (int i = 0; i < expected.size(); ++i) {
        const std::optional<quint8> byte = m_link.awaitByte(kIdentificationByteMs);
        if (byte != quint8(expected.at(i)))
            return i == 0 ? Identity::WrongMicroprocessor : Identity::Mismatch;
    }
    return Identity::Matches;
}

BootloaderSession::PagesEnd BootloaderSession::sendPages(PageTransfer &transfer, int frameSettleMs)
{
    m_link.purge(true, true);
    emit progress(transfer.pageIndex(), transfer.pageCount());
    while (transfer.isRunning()) {
        // Cancel stops at once: another page would only be one more failure.
        if (m_link.isCancelRequested())
            return PagesEnd::Cancelled;
        sendFrame(transfer.frame());
        m_link.pauseMs(frameSettleMs);
        const std::optional<quint8> reply = m_link.awaitByte(kPageAnswerMs);
        if (m_link.isCancelRequested())
            return PagesEnd::Cancelled;
        const int written = transfer.pageIndex();
        m_log.addLine(transfer.answer(reply));
        if (transfer.pageIndex() > written) {
            // Dropped, not drained: a drain would wait out a read time-out on every page.
            m_link.discardBuffers(true, false);
            emit progress(transfer.pageIndex(), transfer.pageCount());
        }
        m_link.clock().pump();
    }
    return transfer.hasFailed() ? PagesEnd::Failed : PagesEnd::Written;
}

void BootloaderSession::sendFrame(const QByteArray &frame)
{
    // Byte by byte, pumping between them, so "Write Cancel" is heard during a frame.
    for (const char byte : frame) {
        m_link.write(QByteArray(1, byte));
        m_link.clock().pump();
    }
    m_link.clock().pump();
}
