#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The byte pipe to the Programmer. Implementations: the real serial port, the in-process
// simulated Programmer, and test doubles.
class SerialPort
{
public:
    struct OpenError
    {
        QString text;
        bool permissionDenied = false;
    };

    enum class ReadStatus { Byte, Silence, Error };
    struct ReadResult
    {
        ReadStatus status = ReadStatus::Silence;
        quint8 byte = 0;
    };

    virtual ~SerialPort() = default;

    virtual std::optional<OpenError> open(const QString &name) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool setBaudRate(qint32 baud) = 0;
    virtual bool write(const QByteArray &bytes) = 0;
    // Waits at most timeoutMs for one byte. Silence is not an error.
    virtual ReadResult readByte(int timeoutMs) = 0;
    virtual bool clear(bool input, bool output) = 0;
    virtual QStringList availablePorts() const = 0;
};
