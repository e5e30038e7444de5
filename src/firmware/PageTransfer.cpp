/*
 * Holds the state of one page transfer. frame builds the current page's bytes for the target, and
 * answer advances on '!' or otherwise counts a failure in a row. The closing and failure methods
 * report how the transfer ended. The image and model are held by value, so the transfer keeps its
 * own copies.
 */
#include "PageTransfer.h"

#include "PageFrames.h"

PageTransfer::PageTransfer(Target target, const FirmwareImage &image, const AtmegaModel &model)
    : m_target(target), m_image(image), m_model(model),
      m_firstPage(PageFrames::firstPage(image.startAddress, model)),
      m_pageCount(PageFrames::pageCount(image, model))
{}

QByteArray PageTransfer::frame()
{
    // Counted before the frame is built, so closingBytes can recognise a transfer that sent
    // nothing.
    ++m_framesSent;
    const QByteArray data = PageFrames::pageData(m_image, m_pageIndex, m_model);
    return m_target == Target::Decoder ? PageFrames::decoderFrame(pageNumber(), data)
                                       : PageFrames::programmerFrame(pageNumber(), data);
}

QString PageTransfer::answer(std::optional<quint8> reply)
{
    // Only '!' moves on; a time-out (nullopt) or any other byte is a failure. Resetting the
    // counter makes the limit count failures in a row.
    if (reply == quint8(kPageWritten)) {
        m_failures = 0;
        ++m_pageIndex;
        // pageNumber is read after the increment, so the log line names the next page.
        return m_target == Target::Decoder ? PageFrames::decoderPageWritten(pageNumber())
                                           : PageFrames::programmerPageWritten(pageNumber());
    }
    ++m_failures;
    return m_target == Target::Decoder ? QStringLiteral("NACK")
                                       : QStringLiteral("Page Write NOT Done");
}

QByteArray PageTransfer::closingBytes() const
{
    if (m_target == Target::Decoder)
        return PageFrames::decoderEndFrame();
    return isFinished() || m_framesSent == 0 ? PageFrames::programmerEndBytes() : QByteArray();
}

QString PageTransfer::failureMessage() const
{
    // Each target has its own wording, spelling included, which users may search for.
    return m_target == Target::Decoder
               ? QStringLiteral("Flash Write Corrupted, ReFlash again the microprocessor")
               : QStringLiteral("Flash Write Corrupted, ReFlash again the microporcessor");
}

int PageTransfer::failureLimit() const
{
    return m_target == Target::Decoder ? kDecoderFailureLimit : kProgrammerFailureLimit;
}
