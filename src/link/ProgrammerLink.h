#pragma once

#include "LinkClock.h"
#include "SerialPort.h"
#include "UserPrompts.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

class LineLog;

// How one command is exchanged: the letter, whether the input is purged first, the wait and
// accept limits in reply ticks (no wait limit: only the acknowledgement or Cancel end the wait)
// and the acknowledgement letters accepted.
struct ExchangeRules
{
    char command = 0;
    bool purgeFirst = true;
    std::optional<int> waitLimit;
    int acceptLimit = 0;
    QByteArray acks;
};

// The only path to the Programmer: the serial port, the byte primitives, the reply clock, the
// shared link flags and the command-and-acknowledge exchange every operation uses.
class ProgrammerLink : public QObject
{
    Q_OBJECT

public:
    static constexpr int kReadTimeoutMs = 10; // 5 ms per byte plus 5 ms
    static constexpr int kMinVersionLength = 5;
    // The purge drains at most this much (about a quarter second at 9600 baud), so a device that
    // never stops sending cannot hold the window; the driver discard drops the rest.
    static constexpr int kMaxDrainBytes = 256;

    ProgrammerLink(SerialPort &port, LinkClock &clock, UserPrompts &prompts,
                   QObject *parent = nullptr);
    ~ProgrammerLink() override;

    SerialPort &port() { return m_port; }
    LinkClock &clock() { return m_clock; }
    UserPrompts &prompts() { return m_prompts; }

    bool LinkBusy() const { return m_linkBusy; }
    void setLinkBusy(bool busy);
    bool CancelRequested() const { return m_cancelRequested; }
    void setCancelRequested(bool cancel) { m_cancelRequested = cancel; }
    bool PortFailed() const { return m_portFailed; }
    bool ProgrammerConnected() const { return m_programmerConnected; }
    void setProgrammerConnected(bool connected) { m_programmerConnected = connected; }
    QString ProgrammerVersion() const { return m_programmerVersion; }
    int ReplyTicks() const { return m_replyTicks; }

    // Clears PortFailed, opens the port and latches PortFailed when that fails.
    bool openPort(const QString &name);
    void closePort();
    QString portName() const { return m_portName; }
    std::optional<SerialPort::OpenError> lastOpenError() const { return m_lastOpenError; }

    int LinkWrite(const QByteArray &bytes);
    int LinkRead(quint8 &byte);
    void LinkPurge(bool input, bool output);
    quint8 AwaitByte(int limitMs);

    // Sends the letter, waits for an accepted acknowledgement and, when acknowledged, sends
    // each operand byte on its own. Returns whether the command was acknowledged.
    bool CommandExchange(const ExchangeRules &rules, const QByteArray &operands = {});
    // Pumps, reading nothing, until Cancel or ReplyTicks exceeds the limit.
    void PauseTicks(int limit);
    // Resets ReplyTicks, enables the reply timer and pumps once.
    void startReplyWait();
    void stopReplyWait();

    // The detection handshake 'V'; logs the version to the firmware page's log.
    void ReadProgrammerVersion(LineLog &firmwareLog);

signals:
    void linkBusyChanged(bool busy);
    // A port error latched PortFailed; the status poll stops on this.
    void portErrorLatched();

private:
    void latchPortError(const char *where);

    SerialPort &m_port;
    LinkClock &m_clock;
    UserPrompts &m_prompts;
    QString m_portName;
    std::optional<SerialPort::OpenError> m_lastOpenError;
    bool m_linkBusy = false;
    bool m_cancelRequested = false;
    bool m_portFailed = false;
    bool m_programmerConnected = false;
    QString m_programmerVersion;
    int m_replyTicks = 0;
};
