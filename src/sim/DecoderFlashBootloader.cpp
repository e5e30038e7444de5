/*
 * Runs the flash bootloader as a state machine fed one byte and its arrival time, returning timed
 * replies. A pause longer than kIdleMs drops any session back to idle. The start byte is answered
 * at once and the prompt is scheduled kStartMs later; a recognised hello then leads to identify
 * and frame collection, and each full frame is checked and handed to m_flash.write until the end
 * frame finishes the session.
 */
#include "DecoderFlashBootloader.h"

DeviceReplies DecoderFlashBootloader::receive(quint8 byte, qint64 nowMs)
{
    // The time is updated for every byte, ignored ones included, so quiet gaps are measured
    // between any two bytes.
    const qint64 quietMs = nowMs - m_lastByteMs;
    m_lastByteMs = nowMs;
    if (m_state != State::Idle && quietMs > kIdleMs) {
        m_state = State::Idle;
        m_frame.clear();
    }

    switch (m_state) {
    case State::Idle:
        if (byte != quint8(kStart))
            return {};
        m_state = State::Starting;
        m_finished = false;
        m_promptMs = nowMs + kStartMs;
        if (m_flash.faults().silent)
            return {{nowMs, QByteArray(1, kStarted)}};
        return {{nowMs, QByteArray(1, kStarted)}, {m_promptMs, QByteArray(1, kPrompt)}};
    case State::Starting:
        // Bytes before the prompt reach a decoder that is still restarting.
        if (nowMs < m_promptMs)
            return {};
        m_state = State::AwaitingHello;
        [[fallthrough]];
    case State::AwaitingHello:
        if (!m_flash.isAnsweredHello(byte))
            return {};
        m_state = State::Frames;
        m_frame.clear();
        return m_flash.identify(nowMs);
    case State::Frames:
        FlashPages::collect(m_frame, byte, quietMs);
        if (m_frame == kEndFrame) {
            m_state = State::Idle;
            m_finished = true;
            m_frame.clear();
            return {};
        }
        if (m_frame.size() < kFrameLength)
            return {};
        return completeFrame(nowMs);
    }
    return {};
}

DeviceReplies DecoderFlashBootloader::completeFrame(qint64 nowMs)
{
    const auto byteAt = [this](int i) { return quint8(m_frame.at(i)); };
    const auto number = quint16(byteAt(0) << 8 | byteAt(1));
    const QByteArray data = m_frame.mid(3, kPageSize);
    // Both the number's checksum and the data sum must match; the result is passed to write rather
    // than the frame being dropped here.
    const bool checksumsOk = quint8(byteAt(0) + byteAt(1)) == byteAt(2) &&
                             FlashPages::sum(data) == byteAt(kFrameLength - 1);
    m_frame.clear();
    return m_flash.write(number, data, checksumsOk, nowMs);
}
