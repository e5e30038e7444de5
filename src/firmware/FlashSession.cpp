/*
 * Drives one bootloader flash over a ProgrammerLink. run first identifies the chip by sending '<'
 * and matching the expected identification bytes. A PageTransfer then builds each frame and judges
 * each answer while sendPages writes the frames and emits progress. Last, run sends whatever
 * closing bytes the transfer asks for. The link's cancel flag is checked around the waits, and the
 * clock is pumped between steps so a cancel can arrive; the outcome comes back as a FlashResult.
 */
#include "FlashSession.h"

#include "LineLog.h"
#include "PageFrames.h"
#include "ProgrammerLink.h"

FlashSession::FlashSession(ProgrammerLink &link, LineLog &log, QObject *parent)
    : QObject(parent), m_link(link), m_log(log)
{}

FlashResult FlashSession::run(const FirmwareImage &image, const AtmegaModel &model,
                              const Plan &plan)
{
    const Identity identity = identify(model, plan.helloSettleMs);
    // A cancel cuts the identification short: its missing bytes say nothing about the chip.
    if (m_link.isCancelRequested() || identity != Identity::Matches) {
        // After any failed or cancelled identification, the bootloader is ended with the target's
        // end bytes before the result is reported.
        close(plan.target);
        if (m_link.isCancelRequested())
            return FlashResult::ended(FlashOutcome::Cancelled);
        // A wrong or missing first byte means a different chip and gets a message; a mismatch on a
        // later byte is only "not identified", with no message.
        return identity == Identity::WrongMicroprocessor
                   ? FlashResult::ended(FlashOutcome::WrongMicroprocessor,
                                        kWrongMicroprocessorMessage)
                   : FlashResult::ended(FlashOutcome::NotIdentified);
    }

    PageTransfer pages(plan.target, image, model);
    const PagesEnd end = sendPages(pages, plan.frameSettleMs);
    // Closing bytes follow success, failure and cancel alike; an empty result, meaning a
    // half-written Programmer, sends nothing.
    if (const QByteArray closing = pages.closingBytes(); !closing.isEmpty()) {
        m_link.purge(true, true);
        m_link.write(closing);
    }
    if (end == PagesEnd::Written) {
        m_log.addLine(QStringLiteral("Write DONE !!!"));
        m_link.clock().pump();
        return FlashResult::ended(FlashOutcome::Written);
    }
    return FlashResult::ended(end == PagesEnd::Cancelled ? FlashOutcome::Cancelled
                                                         : FlashOutcome::PagesFailed,
                              pages.failureMessage());
}

void FlashSession::close(PageTransfer::Target target)
{
    m_link.purge(true, true);
    m_link.write(target == PageTransfer::Target::Decoder ? PageFrames::decoderEndFrame()
                                                         : PageFrames::programmerEndBytes());
}

FlashSession::Identity FlashSession::identify(const AtmegaModel &model, int settleMs)
{
    m_link.purge(true, true);
    m_link.write(QByteArray(1, kHello));
    m_link.pauseMs(settleMs);
    const QByteArray expected = PageFrames::identification(model);
    // Each expected byte gets its own wait. A time-out gives nullopt, which never equals a byte,
    // so it ends the identification just as a wrong byte does.
    for (int i = 0; i < expected.size(); ++i) {
        const std::optional<quint8> byte = m_link.awaitByte(kIdentificationByteMs);
        if (byte != quint8(expected.at(i)))
            return i == 0 ? Identity::WrongMicroprocessor : Identity::Mismatch;
    }
    return Identity::Matches;
}

FlashSession::PagesEnd FlashSession::sendPages(PageTransfer &transfer, int frameSettleMs)
{
    m_link.purge(true, true);
    // Progress starts at 0 of the page count before the first frame goes out.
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
        // Keeping the index lets an advance, meaning an acknowledged page, be told apart from a
        // NACK or a time-out.
        const int written = transfer.pageIndex();
        m_log.addLine(transfer.answer(reply));
        if (transfer.pageIndex() > written) {
            // Dropped, not drained: a drain would wait out a read time-out on every page.
            m_link.discardBuffers(true, false);
            emit progress(transfer.pageIndex(), transfer.pageCount());
        }
        m_link.clock().pump();
    }
    // The loop ends either when every page is done or when the failures in a row reach the
    // target's limit.
    return transfer.hasFailed() ? PagesEnd::Failed : PagesEnd::Written;
}

void FlashSession::sendFrame(const QByteArray &frame)
{
    // Byte by byte, pumping between them, so "Write Cancel" is heard during a frame.
    for (const char byte : frame) {
        m_link.write(QByteArray(1, byte));
        m_link.clock().pump();
    }
    m_link.clock().pump();
}
