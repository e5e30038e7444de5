#pragma once

#include <QByteArray>

#include <optional>

// A device at the far end of the serial line, as the transports (the in-process port and the
// pseudo-terminal server) see it: it hears the host's bytes at a time and has reply bytes due
// at times of its own.
class WireDevice
{
public:
    virtual ~WireDevice() = default;

    // Bytes the host wrote at nowMs.
    virtual void receive(const QByteArray &bytes, qint64 nowMs) = 0;
    virtual std::optional<qint64> nextReplyDueMs() const = 0;
    // The next reply byte when it is due by nowMs.
    virtual std::optional<quint8> takeReply(qint64 nowMs) = 0;
    // Every reply byte due by nowMs, taken one by one.
    QByteArray takeRepliesDueBy(qint64 nowMs)
    {
        QByteArray due;
        while (const std::optional<quint8> byte = takeReply(nowMs))
            due.append(char(*byte));
        return due;
    }
    // The host discarded its receive buffer: bytes that had arrived by then are gone.
    virtual void discardRepliesDueBy(qint64 nowMs) = 0;
    // The speed the host's port is set to.
    virtual void setLineBaud(int baud) = 0;
    // Unplugged: the line is gone for good.
    virtual bool disappeared() const = 0;
};
