#pragma once

#include "SerialPort.h"

#include <QList>

#include <deque>
#include <functional>

class LinkClock;

// A serial port whose replies come from the test: every write is recorded with its time, and a
// responder may queue reply bytes with a delay. Reads honour the time-out on the given clock.
class ScriptedPort final : public SerialPort
{
public:
    struct Written
    {
        qint64 atMs;
        QByteArray bytes;
    };

    explicit ScriptedPort(LinkClock &clock) : m_clock(clock) {}

    std::optional<OpenError> open(const QString &name) override;
    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }
    bool setBaudRate(qint32 baud) override;
    bool write(const QByteArray &bytes) override;
    ReadResult readByte(int timeoutMs) override;
    bool clear(bool input, bool output) override;
    QStringList availablePorts() const override { return {QStringLiteral("SCRIPTED")}; }

    // Queues bytes that become readable delayMs after now.
    void reply(const QByteArray &bytes, int delayMs = 0);
    // Called after every write with the bytes written.
    std::function<void(const QByteArray &)> onWrite;

    QByteArray writtenBytes() const;
    const QList<Written> &writes() const { return m_writes; }
    void clearWrites() { m_writes.clear(); }
    int clearCalls() const { return m_clearCalls; }
    qint32 baudRate() const { return m_baud; }

    std::optional<OpenError> openError;
    bool failWrites = false;
    bool failReads = false;
    bool failClear = false;

private:
    struct Pending
    {
        qint64 dueMs;
        quint8 byte;
    };

    LinkClock &m_clock;
    bool m_open = false;
    qint32 m_baud = 9600;
    int m_clearCalls = 0;
    QList<Written> m_writes;
    std::deque<Pending> m_pending;
};
