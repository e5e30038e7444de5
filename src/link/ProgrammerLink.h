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
    // A command acknowledged while its exchange was being cancelled never gets its operands; the
    // Programmer drops it once its input has been quiet this long. A letter sent sooner would be
    // taken for one of the missing operands.
    static constexpr int kAbandonedOperandsMs = 300;
    // The latest a reply can come (a CV read's), and how long a line that keeps talking may
    // hold back the second version request.
    static constexpr int kLateReplyQuietMs =
        (ProgrammerCommands::kReadReplyTicks + 1) * LinkClock::kReplyTickMs;
    static constexpr int kLateReplyLimitMs = 3 * kLateReplyQuietMs;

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
    // Cancel is a generation: asking moves it on. The outermost hold notes the generation it
    // began in, and every wait inside it ends as Cancelled once the generation moved, so no one
    // has to clear anything and a cancel between two steps of one operation is never lost. A
    // wait outside any hold notes the generation itself.
    Q_SLOT void requestCancel();
    // True inside a hold once a cancel came after the outermost hold began, unless a
    // CancelShield lets the current steps run to their end.
    bool isCancelRequested() const;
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
    // The link's pause: pumps, reading nothing, for ms or until Cancel. A settle before a
    // command is only worth waiting for if the command will go out.
    void pauseMs(int ms);
    // Reads and discards until the line has been quiet for quietMs, for at most limitMs; Cancel
    // ends it too. Returns whether the line fell quiet.
    bool awaitQuiet(int quietMs, int limitMs);

    // Sends the letter, waits for an accepted acknowledgement and, when acknowledged, sends
    // each operand byte on its own. Returns whether the command was acknowledged. Operands of
    // another count than the command takes are refused before anything is sent: the Programmer
    // would read the missing ones from whatever comes next. After a Cancel nothing is sent.
    bool exchange(const ProgrammerCommand &command, const QByteArray &operands = {});
    // Sends a letter that is not an acknowledged exchange (a request answered by its reply, or
    // one whose answer the caller waits for in its own way).
    void send(const ProgrammerCommand &command);

    // The detection handshake 'V'. Five characters of text count as a Programmer attached;
    // fewer become the Programmer's version without that. Anything else is no version (a late
    // answer to an earlier command): the line is let fall quiet and the Programmer asked once
    // more.
    VersionResult requestVersion();

signals:
    void linkBusyChanged(bool busy);
    // A port error latched the failure; the status poll stops on this and the shell tells the
    // user about a failed discard.
    void portErrorLatched(ProgrammerLink::PortFault fault);

private:
    friend class LinkHold;
    friend class CancelShield;
    void hold();
    void release();
    void setBusyFrom(bool wasBusy);
    // One byte if one came within the read time-out; latches a port error.
    std::optional<quint8> readByte();
    void latchPortError(PortFault fault);
    // Lets the Programmer drop a command whose operands were abandoned before the next letter.
    void settleAbandonedOperands();
    void startReplyWait();
    void stopReplyWait();
    std::optional<WaitEnd> endOf(const WaitFor &request, const WaitResult &sofar,
                                 std::optional<quint8> byte, qint64 startMs,
                                 quint64 generation) const;
    bool cancelledSince(quint64 generation) const;
    // The generation a wait starting now compares with.
    quint64 currentGeneration() const;
    WaitResult askVersion();

    SerialPort &m_port;
    LinkClock &m_clock;
    QString m_portName;
    std::optional<SerialPort::OpenError> m_lastOpenError;
    int m_holds = 0;
    bool m_reserved = false;
    quint64 m_cancelGeneration = 0;
    quint64 m_heldGeneration = 0;
    int m_shields = 0;
    bool m_portFailed = false;
    bool m_programmerConnected = false;
    // When an exchange whose operands were never sent was cancelled, until the Programmer has
    // dropped that command.
    std::optional<qint64> m_operandsAbandonedAtMs;
    QString m_programmerVersion;
    int m_replyTicks = 0;
};

// An operation's hold on the link: while any exists the link is busy, the status poll stays out
// and the buttons that start exchanges are disabled. Holds nest: an inner one (Power On inside
// GO) never releases the outer, and a cancel heard by the outer one is heard by the inner.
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

// Lets the steps that put the device back in a safe state (switching track power off, closing
// a power cycle, the last exchanges at shut-down) run to their end after a Cancel. The cancel
// stays recorded: once the shield goes, the operation around it hears it again.
class CancelShield
{
public:
    explicit CancelShield(ProgrammerLink &link) : m_link(link) { ++m_link.m_shields; }
    ~CancelShield() { --m_link.m_shields; }
    CancelShield(const CancelShield &) = delete;
    CancelShield &operator=(const CancelShield &) = delete;

private:
    ProgrammerLink &m_link;
};
