#pragma once

#include "FlashFaults.h"
#include "TimedBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// A bootloader's flash memory: checks a received page, writes it and says what to answer. Shared
// by the decoder's and the Programmer's bootloader, which differ only in their framing.
class FlashPages
{
public:
    static constexpr int kPageSize = 128;
    static constexpr int kFlashSize = 16 * 1024;
    static constexpr char kPageWritten = '!';
    static constexpr char kPageRefused = '?';
    static constexpr int kPageWriteMs = 5; // page erase and write
    // Both bootloaders greet the host the same way and drop a half-received frame after a pause.
    static constexpr char kHello = '<';
    static constexpr int kFrameGapMs = 500;
    static inline const QByteArray kIdentification = QByteArrayLiteral("NmcS!");

    struct Page
    {
        quint16 number = 0;
        bool checksumsOk = false;
        bool written = false;
    };

    FlashPages() : m_flash(kFlashSize, char(0xFF)) {}

    static quint8 sum(QByteArrayView bytes);

    DeviceReplies write(quint16 number, const QByteArray &data, bool checksumsOk, qint64 nowMs);
    // Whether the byte is the host's hello and the bootloader answers it.
    bool isAnsweredHello(quint8 byte) const;
    // The identification sent in answer to the hello.
    DeviceReplies identify(qint64 nowMs) const;
    // Adds a received byte to the frame, which starts afresh after a pause longer than the gap.
    static void collect(QByteArray &frame, quint8 byte, qint64 quietMs);

    const QByteArray &flash() const { return m_flash; }
    const QList<Page> &pages() const { return m_pages; }
    FlashFaults &faults() { return m_faults; }

private:
    QByteArray m_flash;
    QList<Page> m_pages;
    FlashFaults m_faults;
};
