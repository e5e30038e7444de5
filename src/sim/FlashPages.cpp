/*
 * Holds a 16384-byte flash image and the list of received pages. write records every page and
 * decides its answer: it refuses bad checksums or out-of-range numbers with '?', and writes good
 * pages, answering '!' after kPageWriteMs.
 */
#include "FlashPages.h"

quint8 FlashPages::sum(QByteArrayView bytes)
{
    quint8 total = 0;
    for (const char byte : bytes)
        total = quint8(total + quint8(byte));
    return total;
}

DeviceReplies FlashPages::write(quint16 number, const QByteArray &data, bool checksumsOk,
                                qint64 nowMs)
{
    Page page{number, checksumsOk, false};
    if (m_faults.unacknowledgedPages > 0) {
        --m_faults.unacknowledgedPages;
        m_pages.append(page);
        return {};
    }
    // With 128-byte pages in 16384 bytes, page numbers 0 to 127 fit; page 128 would end at byte
    // 16512 and is refused.
    const qint64 address = qint64(number) * kPageSize;
    if (!checksumsOk || address + kPageSize > kFlashSize) {
        m_pages.append(page);
        return m_faults.silent ? DeviceReplies{}
                               : DeviceReplies{{nowMs, QByteArray(1, kPageRefused)}};
    }
    m_flash.replace(address, kPageSize, data);
    page.written = true;
    m_pages.append(page);
    if (m_faults.silent)
        return {};
    return {{nowMs + kPageWriteMs, QByteArray(1, kPageWritten)}};
}

bool FlashPages::isAnsweredHello(quint8 byte) const
{
    return byte == quint8(kHello) && !m_faults.silent;
}

DeviceReplies FlashPages::identify(qint64 nowMs) const
{
    return {{nowMs, m_faults.identification.isEmpty() ? kIdentification : m_faults.identification}};
}

void FlashPages::collect(QByteArray &frame, quint8 byte, qint64 quietMs)
{
    // The pause is tested before the append, so the first byte after a gap starts the new frame.
    if (quietMs > kFrameGapMs)
        frame.clear();
    frame.append(char(byte));
}
