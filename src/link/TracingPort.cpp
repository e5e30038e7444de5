/*
 * Decorates another SerialPort. Each call goes to the inner port, and opens, closes, baud changes,
 * written bytes and read bytes or errors become WireEvents stamped with nowMs() and sent to every
 * listener. Close, baud and write are reported before the inner call. Open and read are reported
 * after it, since the event needs the call's outcome.
 */
#include "TracingPort.h"

#include "LinkClock.h"

TracingPort::TracingPort(SerialPort &inner, LinkClock &clock) : m_inner(inner), m_clock(clock) {}

void TracingPort::addListener(WireListener *listener)
{
    // A listener added twice is kept once, so it hears each event once.
    if (!m_listeners.contains(listener))
        m_listeners.append(listener);
}

void TracingPort::removeListener(WireListener *listener)
{
    m_listeners.removeAll(listener);
}

void TracingPort::report(WireEvent::Kind kind, quint8 byte, const QString &note)
{
    if (m_listeners.isEmpty())
        return;
    const WireEvent event{m_clock.nowMs(), kind, byte, note};
    // A listener may leave while it is told.
    const QList<WireListener *> listeners = m_listeners;
    for (WireListener *listener : listeners)
        listener->wireEvent(event);
}

std::optional<SerialPort::OpenError> TracingPort::open(const QString &name)
{
    const auto error = m_inner.open(name);
    report(WireEvent::Kind::Note, 0,
           error ? QStringLiteral("open %1 failed: %2").arg(name, error->text)
                 : QStringLiteral("open %1").arg(name));
    return error;
}

void TracingPort::close()
{
    report(WireEvent::Kind::Note, 0, QStringLiteral("close"));
    m_inner.close();
}

bool TracingPort::setBaudRate(qint32 baud)
{
    report(WireEvent::Kind::Note, 0, QStringLiteral("baud %1").arg(baud));
    return m_inner.setBaudRate(baud);
}

bool TracingPort::write(const QByteArray &bytes)
{
    // Each byte is reported before the inner write, whether or not that write succeeds.
    for (const char byte : bytes)
        report(WireEvent::Kind::Out, quint8(byte));
    return m_inner.write(bytes);
}

SerialPort::ReadResult TracingPort::readByte(int timeoutMs)
{
    const ReadResult result = m_inner.readByte(timeoutMs);
    // Silence produces no event.
    if (result.status == ReadStatus::Byte)
        report(WireEvent::Kind::In, result.byte);
    else if (result.status == ReadStatus::Error)
        report(WireEvent::Kind::Note, 0, QStringLiteral("read error"));
    return result;
}
