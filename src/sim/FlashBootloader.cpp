/*
 * Runs an emulated flash bootloader one received byte at a time, returning timed replies as it
 * goes. The start letter goes to start, which schedules the started reply and the prompt. The
 * hello is answered through FlashPages::identify. Each full page frame goes to completeFrame,
 * which checks it and hands it to FlashPages::write. The end bytes lead to close and back to Idle.
 */
#include "FlashBootloader.h"

int FlashBootloader::frameLength() const
{
    // The header holds the page number bytes and, when wanted, their checksum; then come the data
    // and the data sum. That makes 3 + 128 + 1 = 132 bytes with the checksum and 131 without.
    return (m_style.pageNumberChecksum ? 3 : 2) + FlashPages::kPageSize + 1;
}

DeviceReplies FlashBootloader::receive(quint8 byte, qint64 nowMs)
{
    // Taken before m_lastByteMs moves on, so it is the pause before this byte; it drives both the
    // idle drop below and the frame gap in collect.
    const qint64 quietMs = nowMs - m_lastByteMs;
    m_lastByteMs = nowMs;
    const bool running = m_state != State::Idle && m_state != State::Dead;
    // After a pause longer than idleMs the bootloader falls back to Idle, and this same byte is
    // then judged in the switch as a possible start letter.
    if (running && m_style.idleMs > 0 && quietMs > m_style.idleMs) {
        m_state = State::Idle;
        m_frame.clear();
    }

    switch (m_state) {
    case State::Dead:
        return {};
    case State::Idle:
        if (byte != quint8(m_style.start))
            return {};
        return start(nowMs);
    case State::Starting:
        // Bytes before the prompt reach a device that is still restarting.
        if (nowMs < m_promptMs)
            return {};
        m_state = State::AwaitingHello;
        m_frame.clear();
        [[fallthrough]];
    case State::AwaitingHello:
        if (m_flash.isAnsweredHello(byte)) {
            m_state = State::Frames;
            m_frame.clear();
            return m_flash.identify(nowMs);
        }
        if (takeEndByte(byte, quietMs))
            close();
        return {};
    case State::Frames:
        FlashPages::collect(m_frame, byte, quietMs);
        if (m_frame == m_style.endBytes) {
            close();
            return {};
        }
        if (m_frame.size() < frameLength())
            return {};
        return completeFrame(nowMs);
    }
    return {};
}

DeviceReplies FlashBootloader::start(qint64 nowMs)
{
    if (m_startNeverReturns) {
        m_state = State::Dead;
        return {};
    }
    m_state = State::Starting;
    m_finished = false;
    m_pagesWritten = 0;
    m_frame.clear();
    m_promptMs = nowMs + m_style.startMs;
    DeviceReplies replies;
    if (!m_style.startedReply.isEmpty())
        replies.append({nowMs, m_style.startedReply});
    if (!m_flash.faults().silent)
        replies.append({m_promptMs, QByteArray(1, kPrompt)});
    return replies;
}

bool FlashBootloader::takeEndByte(quint8 byte, qint64 quietMs)
{
    FlashPages::collect(m_frame, byte, quietMs);
    // Only a prefix of the end bytes is kept: with end bytes FF FF FE, the bytes FF 41 leave an
    // empty frame.
    if (!m_style.endBytes.startsWith(m_frame))
        m_frame.clear();
    return m_frame == m_style.endBytes;
}

void FlashBootloader::close()
{
    m_state = State::Idle;
    m_frame.clear();
    m_finished = true;
    if (m_pagesWritten > 0)
        ++m_completedTransfers;
}

DeviceReplies FlashBootloader::completeFrame(qint64 nowMs)
{
    const auto byteAt = [this](int i) { return quint8(m_frame.at(i)); };
    const int header = m_style.pageNumberChecksum ? 3 : 2;
    const auto number = quint16(byteAt(0) << 8 | byteAt(1));
    const QByteArray data = m_frame.mid(header, FlashPages::kPageSize);
    const bool headerOk = !m_style.pageNumberChecksum || quint8(byteAt(0) + byteAt(1)) == byteAt(2);
    const bool checksumsOk = headerOk && FlashPages::sum(data) == quint8(m_frame.back());
    m_frame.clear();
    // write appends one Page per frame, so a longer list whose last entry is written means this
    // frame reached flash.
    const qsizetype before = m_flash.pages().size();
    DeviceReplies replies = m_flash.write(number, data, checksumsOk, nowMs);
    if (m_flash.pages().size() > before && m_flash.pages().constLast().written)
        ++m_pagesWritten;
    return replies;
}
