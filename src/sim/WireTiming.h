#pragma once

#include <QtGlobal>

// One direction of a serial line: bytes leave in order, each taking its wire time when the line
// is paced at a baud rate (10 bits per byte for 8N1), or none when it is not.
class WireTiming
{
public:
    static constexpr int kBitsPerByte = 10;

    // 0 turns pacing off.
    void setBaud(int baud) { m_byteUs = baud > 0 ? kBitsPerByte * 1'000'000 / baud : 0; }
    qint64 byteTimeUs() const { return m_byteUs; }

    // When a byte ready to leave at readyUs has fully arrived at the other end.
    qint64 deliver(qint64 readyUs)
    {
        const qint64 start = qMax(readyUs, m_freeAtUs);
        m_freeAtUs = start + m_byteUs;
        return m_freeAtUs;
    }

private:
    qint64 m_byteUs = 0;
    qint64 m_freeAtUs = 0;
};
