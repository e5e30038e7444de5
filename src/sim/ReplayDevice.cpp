/*
 * Replays a recorded wire conversation. The constructor keeps the trace's byte events as steps,
 * each marked as coming from the program or from the device. Each byte received must equal the
 * next program step; when it does, the device steps after it are queued as replies. The first
 * difference freezes the device, empties its queue and reports a Mismatch. Replies leave from the
 * front of the queue once due.
 */
#include "ReplayDevice.h"

namespace {

// Two lower-case hex digits, zero-padded: 7 gives "07".
QString hex(quint8 byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

QString ReplayDevice::Mismatch::text() const
{
    if (!expected)
        return QStringLiteral("replay: byte %1 from the program (%2) comes after the end of the "
                              "trace; the device stays silent")
            .arg(position)
            .arg(hex(received));
    return QStringLiteral("replay: byte %1 from the program differs from the trace (line %2): "
                          "expected %3, received %4; the device stays silent")
        .arg(position)
        .arg(line)
        .arg(hex(*expected), hex(received));
}

ReplayDevice::ReplayDevice(const QList<TraceEntry> &trace, bool timed) : m_timed(timed)
{
    // Out events become steps the program must send; every other byte event becomes a device step.
    for (const TraceEntry &entry : trace)
        if (entry.event.isByte())
            m_steps.append({entry.event.kind == WireEvent::Kind::Out, entry.event.byte,
                            entry.event.ms, entry.line});
    // Whatever the device sent before the program's first byte is there from the start.
    queueReplies(m_steps.isEmpty() ? 0 : m_steps.constFirst().ms, 0);
}

void ReplayDevice::setMismatchHandler(std::function<void(const Mismatch &)> handler)
{
    m_onMismatch = std::move(handler);
}

bool ReplayDevice::isFinished() const
{
    return !m_mismatch && m_next == m_steps.size() && m_replies.empty();
}

void ReplayDevice::receive(const QByteArray &bytes, qint64 nowMs)
{
    for (const char byte : bytes)
        receiveByte(quint8(byte), nowMs);
}

void ReplayDevice::receiveByte(quint8 byte, qint64 nowMs)
{
    if (m_mismatch)
        return;
    ++m_received;
    if (m_next == m_steps.size()) {
        fail({m_received, 0, std::nullopt, byte});
        return;
    }
    const Step &step = m_steps.at(m_next);
    if (step.byte != byte) {
        fail({m_received, step.line, step.byte, byte});
        return;
    }
    ++m_next;
    queueReplies(step.ms, nowMs);
}

void ReplayDevice::queueReplies(qint64 fromTraceMs, qint64 nowMs)
{
    while (m_next < m_steps.size() && !m_steps.at(m_next).fromProgram) {
        const Step &step = m_steps.at(m_next++);
        // A trace edited by hand may run backwards in time; a reply never comes before its cause.
        const qint64 delay = m_timed ? qMax<qint64>(0, step.ms - fromTraceMs) : 0;
        m_replies.push_back({nowMs + delay, step.byte});
    }
}

void ReplayDevice::fail(const Mismatch &mismatch)
{
    m_mismatch = mismatch;
    // Emptying the queue stops replies already scheduled. The early return at the top of
    // receiveByte keeps the handler from running a second time.
    m_replies.clear();
    if (m_onMismatch)
        m_onMismatch(mismatch);
}

std::optional<qint64> ReplayDevice::nextReplyDueMs() const
{
    if (m_replies.empty())
        return std::nullopt;
    return m_replies.front().dueMs;
}

std::optional<quint8> ReplayDevice::takeReply(qint64 nowMs)
{
    if (m_replies.empty() || m_replies.front().dueMs > nowMs)
        return std::nullopt;
    const quint8 byte = m_replies.front().byte;
    m_replies.pop_front();
    return byte;
}

void ReplayDevice::discardRepliesDueBy(qint64 nowMs)
{
    while (!m_replies.empty() && m_replies.front().dueMs <= nowMs)
        m_replies.pop_front();
}
