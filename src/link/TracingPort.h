#pragma once

#include "SerialPort.h"
#include "WireEvent.h"

#include <QList>

class LinkClock;

// Passes every call to the port it wraps and tells its listeners of each byte sent and received
// and of the port's own events, timed by the link clock. Without listeners it only passes calls on.
class TracingPort final : public SerialPort
{
public:
    TracingPort(SerialPort &inner, LinkClock &clock);

    void addListener(WireListener *listener);
    void removeListener(WireListener *listener);

    std::optional<OpenError> open(const QString &name) override;
    void close() override;
    bool isOpen() const override { return m_inner.isOpen(); }
    bool setBaudRate(qint32 baud) override;
    bool write(const QByteArray &bytes) override;
    ReadResult readByte(int timeoutMs) override;
    bool clear(bool input, bool output) override { return m_inner.clear(input, output); }
    QStringList availablePorts() const override { return m_inner.availablePorts(); }

private:
    void report(WireEvent::Kind kind, quint8 byte, const QString &note = {});

    SerialPort &m_inner;
    LinkClock &m_clock;
    QList<WireListener *> m_listeners;
};
