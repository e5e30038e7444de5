#pragma once

#include "SerialPort.h"

#include <QFile>
#include <QTextStream>

class LinkClock;

// Passes every call to the port it wraps and writes each byte sent ("out") and received ("in")
// to a trace file, one line each with the milliseconds since the port was opened, so a session
// can be attached to a bug report.
class TracingPort final : public SerialPort
{
public:
    TracingPort(SerialPort &inner, LinkClock &clock);

    // The error text, if the file cannot be written.
    std::optional<QString> startTrace(const QString &path);

    std::optional<OpenError> open(const QString &name) override;
    void close() override;
    bool isOpen() const override { return m_inner.isOpen(); }
    bool setBaudRate(qint32 baud) override;
    bool write(const QByteArray &bytes) override;
    ReadResult readByte(int timeoutMs) override;
    bool clear(bool input, bool output) override { return m_inner.clear(input, output); }
    QStringList availablePorts() const override { return m_inner.availablePorts(); }

private:
    void line(const QString &text);

    SerialPort &m_inner;
    LinkClock &m_clock;
    QFile m_file;
    QTextStream m_stream;
    qint64 m_startMs = 0;
};
