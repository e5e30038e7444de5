#pragma once

#include "LinkClock.h"
#include "LinkWait.h"
#include "ProgrammerCommands.h"
#include "SerialPort.h"
#include "VersionResult.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QObject>
#include <QString>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcLink)

// The only path to the Programmer: the serial port, the byte primitives, the reply clock, the
// shared link flags, the one wait every reply goes through and the command-and-acknowledge
// exchange every operation uses.
class ProgrammerLink : public QObject
{
    Q_OBJECT

public:
    static constexpr int kReadTimeoutMs = 10; // 5 ms per byte plus 5 ms
    // The purge drains at most this much (about a quarter second at 9600 baud), so a device that
    // never stops sending cannot hold the window; the driver discard drops the rest.
    static constexpr int kMaxDrainBytes = 256;

    // Where a port error showed itself.
    enum class PortFault { Write, Read, Discard };
    Q_ENUM(PortFault)

    ProgrammerLink(SerialPort &port, LinkClock &clock, QObject *parent = nullptr);
    ~ProgrammerLink() override;

    SerialPort &port() { return m_port; }
    LinkClock &clock() { return m_clock; }

    // Busy while an operation holds the link (see LinkHold) or while it is reserved.
    bool isLinkBusy() const { return m_holds > 0 || m_reserved; }
    // Keeps the link busy outside any operation: while the firmware page owns it, or after a
    // port error, until the shell hands it back.
    void setReserved(bool reserved);
    bool isCancelRequested() const { return m_cancelRequested; }
    void setCancelRequested(bool cancel)
    {
        m_cancelRequested = cancel;
        if (cancel)
            ++m_cancelCount;
    }
    // Grows with every cancel asked for. An operation made of steps that each clear the flag
    // for their own exchanges compares it with its start to hear a cancel between them.
    quint64 cancelCount() const { return m_cancelCount; }
    bool isPortFailed() const { return m_portFailed; }
    bool isProgrammerConnected() const { return m_programmerConnected; }
    void setProgrammerConnected(bool connected) { m_programmerConnected = connected; }
    QString programmerVersion() const { return m_programmerVersion; }
    int replyTicks() const { return m_replyTicks; }

    // Clears the port failure, opens the port and latches the failure when that fails.
    bool openPort(const QString &name);
    void closePort();
    QString portName() const { return m_portName; }
    std::optional<SerialPort::OpenError> lastOpenError() const { return m_lastOpenError; }

    int write(const QByteArray &bytes);
    void purge(bool input, bool output);
    // Discards what the driver holds without draining; nothing happens on a failed port.
    void discardBuffers(bool input, bool output);

    // The one wait: reads a byte at a time (or sleeps, for a pause), pumps events, and ends on
    // the first condition of the request that is met. A failed port reads as silence, so a
    // limited wait runs its course; a wait without a limit ends on it, since nothing can answer.
    WaitResult wait(const WaitFor &request);
    // The first byte arriving within limitMs, if any.
    std::optional<quint8> awaitByte(int limitMs);
    // Pumps, reading nothing, until Cancel or the reply clock passes limit ticks.
    void pauseTicks(int limit);
    // Pumps, reading nothing, for ms; Cancel does not shorten it.
    void pauseMs(int ms);
    // Reads and discards until the line has been quiet for quietMs, for at most limitMs; Cancel
    // ends it too. Returns whether the line fell quiet.
    bool awaitQuiet(int quietMs, int limitMs);

    // Sends the letter, waits for an accepted acknowledgement and, when acknowledged, sends
    // each operand byte on its own. Returns whether the command was acknowledged.
    bool exchange(const ProgrammerCommand &command, const QByteArray &operands = {});

    // The detection handshake 'V'. A full answer counts as a Programmer attached; any answer
    // not cancelled becomes the Programmer's version.
    VersionResult requestVersion();

signals:
    void linkBusyChanged(bool busy);
    // A port error latched the failure; the status poll stops on this and the shell tells the
    // user about a failed discard.
    void portErrorLatched(ProgrammerLink::PortFault fault);

private:
    friend class LinkHold;
    void hold();
    void release();
    void setBusyFrom(bool wasBusy);
    // One byte if one came within the read time-out; latches a port error.
    std::optional<quint8> readByte();
    void latchPortError(PortFault fault);
    void startReplyWait();
    void stopReplyWait();
    std::optional<WaitEnd> endOf(const WaitFor &request, const WaitResult &sofar,
                                 std::optional<quint8> byte, qint64 startMs) const;

    SerialPort &m_port;
    LinkClock &m_clock;
    QString m_portName;
    std::optional<SerialPort::OpenError> m_lastOpenError;
    int m_holds = 0;
    bool m_reserved = false;
    bool m_cancelRequested = false;
    quint64 m_cancelCount = 0;
    bool m_portFailed = false;
    bool m_programmerConnected = false;
    QString m_programmerVersion;
    int m_replyTicks = 0;
};

// An operation's hold on the link: while any exists the link is busy, the status poll stays out
// and the buttons that start exchanges are disabled. Holds nest: an inner one (Power On inside
// GO) never releases the outer.
class LinkHold
{
public:
    explicit LinkHold(ProgrammerLink &link) : m_link(link) { m_link.hold(); }
    ~LinkHold() { m_link.release(); }
    LinkHold(const LinkHold &) = delete;
    LinkHold &operator=(const LinkHold &) = delete;

private:
    ProgrammerLink &m_link;
};
