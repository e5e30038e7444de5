#pragma once

#include "AtmegaModel.h"
#include "HexImage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The host's side of a page-by-page flash transfer, without the line: which frame goes next,
// what an answer means for the log, and when too many pages in a row went unacknowledged. The
// decoder write and the Programmer update differ in framing, log words and patience.
class PageTransfer
{
public:
    enum class Target { Decoder, Programmer };

    static constexpr char kPageWritten = '!';
    static constexpr int kDecoderFailureLimit = 5;
    static constexpr int kProgrammerFailureLimit = 3;

    PageTransfer(Target target, const FirmwareImage &image, const AtmegaModel &model);

    bool isFinished() const { return m_pageIndex >= m_pageCount; }
    bool hasFailed() const { return m_failures >= failureLimit(); }
    bool isRunning() const { return !isFinished() && !hasFailed(); }

    int pageIndex() const { return m_pageIndex; }
    int pageCount() const { return m_pageCount; }
    quint16 pageNumber() const { return quint16(m_firstPage + m_pageIndex); }
    int failuresInARow() const { return m_failures; }

    // The frame of the page to send now; asking for it counts it as sent.
    QByteArray frame();
    // Takes the answer to the last frame (nothing: no answer in time) and returns the log line.
    QString answer(std::optional<quint8> reply);

    // Sent when the transfer stops. The decoder gets its end frame after a failure or a cancel
    // too; the Programmer gets its end bytes only while its flash is whole (every page written,
    // or none sent), so a half-written Programmer stays in its bootloader for the next update.
    QByteArray closingBytes() const;
    QString failureMessage() const;

private:
    int failureLimit() const;

    Target m_target;
    FirmwareImage m_image;
    AtmegaModel m_model;
    quint16 m_firstPage = 0;
    int m_pageCount = 0;
    int m_pageIndex = 0;
    int m_failures = 0;
    int m_framesSent = 0;
};
