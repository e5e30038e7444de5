#pragma once

#include "ProgrammerEmulator.h"
#include "QtSerialPort.h"
#include "SerialPort.h"
#include "SimulatedPort.h"

class LinkClock;

// Opens the simulated Programmer for the port name "SIM" and the real serial port otherwise,
// so a user without hardware can try every page.
class PortSelector final : public SerialPort
{
public:
    static inline const QString kSimulatedPortName = QStringLiteral("SIM");

    explicit PortSelector(LinkClock &clock);

    std::optional<OpenError> open(const QString &name) override;
    void close() override { m_active->close(); }
    bool isOpen() const override { return m_active->isOpen(); }
    bool setBaudRate(qint32 baud) override { return m_active->setBaudRate(baud); }
    bool write(const QByteArray &bytes) override { return m_active->write(bytes); }
    ReadResult readByte(int timeoutMs) override { return m_active->readByte(timeoutMs); }
    bool clear(bool input, bool output) override { return m_active->clear(input, output); }
    QStringList availablePorts() const override;

private:
    QtSerialPort m_real;
    ProgrammerEmulator m_emulator;
    SimulatedPort m_simulated;
    SerialPort *m_active = &m_real;
};
