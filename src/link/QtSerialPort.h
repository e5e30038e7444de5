#pragma once

#include "SerialPort.h"

#include <QSerialPort>

// The real serial port: 9600 8N1, no flow control, DTR and RTS held inactive.
class QtSerialPort final : public SerialPort
{
public:
    static constexpr qint32 kDefaultBaud = 9600;

    std::optional<OpenError> open(const QString &name) override;
    void close() override;
    bool isOpen() const override;
    bool setBaudRate(qint32 baud) override;
    bool write(const QByteArray &bytes) override;
    ReadResult readByte(int timeoutMs) override;
    bool clear(bool input, bool output) override;
    QStringList availablePorts() const override;

    // The port a first run should try: the first USB serial adapter on Linux, COM1 on Windows.
    static QString defaultPortName();

private:
    bool isRealError() const;

    QSerialPort m_port;
};
