/*
 * Steps the Programmer's own bootloader one byte at a time. After 'R' in Application, the prompt
 * is scheduled kRestartMs later and the hello after it is answered with the identification. From
 * then on, 131-byte frames are checked on their data sum and passed to FlashPages::write until the
 * end bytes return to Application.
 */
#include "ProgrammerBootloader.h"

DeviceReplies ProgrammerBootloader::receive(quint8 byte, qint64 nowMs)
{
    const qint64 quietMs = nowMs - m_lastByteMs;
    m_lastByteMs = nowMs;

    switch (m_state) {
    case State::Dead:
        return {};
    case State::Application:
        if (byte != quint8(kRestart))
            return {};
        if (m_resetNeverReturns) {
            m_state = State::Dead;
            return {};
        }
        m_state = State::Restarting;
        m_promptMs = nowMs + kRestartMs;
        if (m_flash.faults().silent)
            return {};
        return {{m_promptMs, QByteArray(1, kPrompt)}};
    case State::Restarting:
        // Bytes that arrive before the prompt time reach a Programmer that is still restarting,
        // and are dropped.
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
        if (m_frame == kEndBytes) {
            m_state = State::Application;
            m_frame.clear();
            // Counted at every end, whether or not any page was written.
            ++m_completedUpdates;
            return {};
        }
        if (m_frame.size() < kFrameLength)
            return {};
        return completeFrame(nowMs);
    }
    return {};
}

DeviceReplies ProgrammerBootloader::completeFrame(qint64 nowMs)
{
    // The page number is big-endian: bytes 0x00 0x7F give page 127.
    const auto number = quint16(quint8(m_frame.at(0)) << 8 | quint8(m_frame.at(1)));
    const QByteArray data = m_frame.mid(2, kPageSize);
    const bool checksumOk = FlashPages::sum(data) == quint8(m_frame.back());
    m_frame.clear();
    return m_flash.write(number, data, checksumOk, nowMs);
}
