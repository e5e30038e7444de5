#pragma once

#include "SerialPort.h"

class LinkClock;
class WireDevice;

// The emulated Programmer (or another device double) as a serial port named "SIM", in process,
// on any link clock: writes go to the device at the clock's time, reads return its replies when
// they fall due.
class SimulatedPort final : public SerialPort
{
public:
    static constexpr char kPortName[] = "SIM";
    static constexpr qint32 kDefaultBaud = 9600;

    SimulatedPort(WireDevice &device, LinkClock &clock) : m_device(device), m_clock(clock) {}

    std::optional<OpenError> open(const QString &name) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool setBaudRate(qint32 baud) override;
    bool write(const QByteArray &bytes) override;
    ReadResult readByte(int timeoutMs) override;
    bool clear(bool input, bool output) override;
    QStringList availablePorts() const override { return {QString::fromLatin1(kPortName)}; }

    qint32 baudRate() const { return m_baud; }

private:
    bool usable() const;

    WireDevice &m_device;
    LinkClock &m_clock;
    bool m_open = false;
    qint32 m_baud = kDefaultBaud;
};
