/*
 * Stands in for a serial port on a LinkClock. Each write is logged with the clock's time and
 * passed to onWrite, where a responder can queue reply bytes with reply(). readByte hands out
 * queued bytes as they fall due, moving the clock up to each byte's due time, or by the whole
 * time-out when nothing is due. openError and the fail flags make the matching call fail.
 */
#include "ScriptedPort.h"

#include "LinkClock.h"

std::optional<SerialPort::OpenError> ScriptedPort::open(const QString &)
{
    if (openError)
        return openError;
    m_open = true;
    return std::nullopt;
}

bool ScriptedPort::setBaudRate(qint32 baud)
{
    m_baud = baud;
    return true;
}

bool ScriptedPort::write(const QByteArray &bytes)
{
    // A closed port refuses writes as well, so a test that forgets open() sees failures and no
    // recorded writes.
    if (!m_open || failWrites)
        return false;
    m_writes.append({m_clock.nowMs(), bytes});
    if (onWrite)
        onWrite(bytes);
    return true;
}

SerialPort::ReadResult ScriptedPort::readByte(int timeoutMs)
{
    if (!m_open || failReads)
        return {ReadStatus::Error};
    const qint64 now = m_clock.nowMs();
    // A byte due within the time-out is delivered. For example, at now 100 with a time-out of 10,
    // a byte due at 103 is returned after a 3 ms sleep, leaving the clock at 103.
    if (!m_pending.empty() && m_pending.front().dueMs <= now + timeoutMs) {
        const Pending next = m_pending.front();
        m_pending.pop_front();
        if (next.dueMs > now)
            m_clock.sleep(int(next.dueMs - now));
        return {ReadStatus::Byte, next.byte};
    }
    m_clock.sleep(timeoutMs);
    return {ReadStatus::Silence};
}

bool ScriptedPort::clear(bool input, bool)
{
    ++m_clearCalls;
    if (failClear)
        return false;
    if (input) {
        const qint64 now = m_clock.nowMs();
        // Only bytes already due are flushed; later replies stay queued, as if still on the wire.
        std::erase_if(m_pending, [now](const Pending &p) { return p.dueMs <= now; });
    }
    return true;
}

void ScriptedPort::reply(const QByteArray &bytes, int delayMs)
{
    // Every byte of one reply shares a due time, so once the first arrives the rest follow with no
    // further wait.
    const qint64 due = m_clock.nowMs() + delayMs;
    for (const char b : bytes)
        m_pending.push_back({due, quint8(b)});
}

QByteArray ScriptedPort::writtenBytes() const
{
    QByteArray all;
    for (const Written &w : m_writes)
        all += w.bytes;
    return all;
}
