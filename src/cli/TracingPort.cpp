/*
 * Wraps a serial port and passes every call through to it. Once startTrace has opened a file, each
 * open, close, baud change and byte sent or received is logged with the milliseconds since
 * startTrace. Before startTrace, or after it fails, line writes nothing.
 */
#include "TracingPort.h"

#include "LinkClock.h"

TracingPort::TracingPort(SerialPort &inner, LinkClock &clock) : m_inner(inner), m_clock(clock) {}

std::optional<QString> TracingPort::startTrace(const QString &path)
{
    m_file.setFileName(path);
    // Truncate means each trace starts from an empty file.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return QStringLiteral("cannot write the trace %1: %2").arg(path, m_file.errorString());
    m_stream.setDevice(&m_file);
    m_startMs = m_clock.nowMs();
    return std::nullopt;
}

void TracingPort::line(const QString &text)
{
    if (!m_stream.device())
        return;
    // The elapsed milliseconds are right-justified to 8 columns so that the entries line up.
    m_stream << QString::number(m_clock.nowMs() - m_startMs).rightJustified(8) << ' ' << text
             << '\n';
    // A trace must survive the program being killed in the middle of a session.
    m_stream.flush();
}

std::optional<SerialPort::OpenError> TracingPort::open(const QString &name)
{
    const auto error = m_inner.open(name);
    line(error ? QStringLiteral("open %1 failed: %2").arg(name, error->text)
               : QStringLiteral("open %1").arg(name));
    return error;
}

void TracingPort::close()
{
    line(QStringLiteral("close"));
    m_inner.close();
}

bool TracingPort::setBaudRate(qint32 baud)
{
    line(QStringLiteral("baud %1").arg(baud));
    return m_inner.setBaudRate(baud);
}

bool TracingPort::write(const QByteArray &bytes)
{
    // Each byte gets its own line, as two lowercase hex digits, written before the inner write is
    // tried.
    for (const char byte : bytes)
        line(QStringLiteral("out %1").arg(quint8(byte), 2, 16, QLatin1Char('0')));
    return m_inner.write(bytes);
}

SerialPort::ReadResult TracingPort::readByte(int timeoutMs)
{
    const ReadResult result = m_inner.readByte(timeoutMs);
    // Only bytes received and read errors are logged; any other read status leaves no line.
    if (result.status == ReadStatus::Byte)
        line(QStringLiteral("in  %1").arg(result.byte, 2, 16, QLatin1Char('0')));
    else if (result.status == ReadStatus::Error)
        line(QStringLiteral("read error"));
    return result;
}
