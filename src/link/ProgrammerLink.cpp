/*
 * Carries every byte between the program and the Programmer: write and readByte touch the port,
 * and wait loops over reading or sleeping, pumping events, until endOf finds one of the request's
 * end conditions. The reply clock's handler counts ticks into m_replyTicks, which tick limits and
 * exchange's acceptance compare against. The hold count, reservation, cancel generations, shield
 * count and port-failure latch are shared by every wait. exchange and requestVersion build on
 * wait, and settleAbandonedOperands must run before any letter goes out.
 */
#include "ProgrammerLink.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcLink, "zub.link", QtInfoMsg)

ProgrammerLink::ProgrammerLink(SerialPort &port, LinkClock &clock, QObject *parent)
    : QObject(parent), m_port(port), m_clock(clock)
{
    // Ticks only count while the reply timer is enabled; startReplyWait zeroes them first.
    m_clock.setReplyTickHandler([this] { ++m_replyTicks; });
}

ProgrammerLink::~ProgrammerLink()
{
    // Stopping the timer and clearing the handler keeps the clock from calling into a destroyed
    // link.
    m_clock.setReplyTimerEnabled(false);
    m_clock.setReplyTickHandler({});
}

void ProgrammerLink::setBusyFrom(bool wasBusy)
{
    // Callers pass the state from before their change, so the signal fires only on a transition;
    // reserving while an operation holds the link emits nothing.
    if (isLinkBusy() != wasBusy)
        emit linkBusyChanged(isLinkBusy());
}

void ProgrammerLink::setReserved(bool reserved)
{
    const bool wasBusy = isLinkBusy();
    m_reserved = reserved;
    setBusyFrom(wasBusy);
}

void ProgrammerLink::hold()
{
    const bool wasBusy = isLinkBusy();
    // A cancel asked for before the operation began belongs to no one: it starts clean.
    if (m_holds == 0)
        m_heldGeneration = m_cancelGeneration;
    ++m_holds;
    setBusyFrom(wasBusy);
}

void ProgrammerLink::release()
{
    const bool wasBusy = isLinkBusy();
    --m_holds;
    // The end of an operation hands the link back whole, a reservation included.
    if (m_holds == 0)
        m_reserved = false;
    setBusyFrom(wasBusy);
}

void ProgrammerLink::requestCancel()
{
    // Nothing ever resets the generation; waits compare it with the one they noted.
    ++m_cancelGeneration;
}

bool ProgrammerLink::cancelledSince(quint64 generation) const
{
    // While any shield exists nothing counts as cancelled. Example: a hold noted generation 3 and
    // two cancels moved it to 5, so 5 != 3 reads as cancelled.
    return m_shields == 0 && m_cancelGeneration != generation;
}

quint64 ProgrammerLink::currentGeneration() const
{
    // Outside a hold, only a cancel that comes during the wait itself ends it.
    return m_holds > 0 ? m_heldGeneration : m_cancelGeneration;
}

bool ProgrammerLink::isCancelRequested() const
{
    return m_holds > 0 && cancelledSince(m_heldGeneration);
}

bool ProgrammerLink::openPort(const QString &name)
{
    m_portFailed = false;
    m_portName = name;
    if (m_port.isOpen())
        m_port.close();
    // An empty result means the open succeeded.
    m_lastOpenError = m_port.open(name);
    if (m_lastOpenError) {
        qCWarning(lcLink) << "cannot open" << name << ":" << m_lastOpenError->text;
        m_portFailed = true;
    }
    return !m_portFailed;
}

void ProgrammerLink::closePort()
{
    m_port.close();
}

void ProgrammerLink::latchPortError(PortFault fault)
{
    // A port that failed keeps failing; one line tells it.
    if (!m_portFailed)
        qCWarning(lcLink) << "port error:" << fault;
    m_portFailed = true;
    setReserved(true);
    emit portErrorLatched(fault);
}

int ProgrammerLink::write(const QByteArray &bytes)
{
    // A failed port sends nothing and reports 0 bytes written.
    if (m_portFailed)
        return 0;
    qCDebug(lcLink) << "out" << bytes.toHex(' ');
    if (!m_port.write(bytes)) {
        latchPortError(PortFault::Write);
        return 0;
    }
    return int(bytes.size());
}

std::optional<quint8> ProgrammerLink::readByte()
{
    if (m_portFailed) {
        // A dead port reads as silence, at the pace of a real read, so waits still time out.
        m_clock.sleep(kReadTimeoutMs);
        return std::nullopt;
    }
    const SerialPort::ReadResult result = m_port.readByte(kReadTimeoutMs);
    switch (result.status) {
    case SerialPort::ReadStatus::Byte:
        qCDebug(lcLink) << "in" << QByteArray(1, char(result.byte)).toHex();
        return result.byte;
    case SerialPort::ReadStatus::Silence:
        return std::nullopt;
    case SerialPort::ReadStatus::Error:
        latchPortError(PortFault::Read);
        return std::nullopt;
    }
    // Reached only for a status outside the three handled ones.
    return std::nullopt;
}

void ProgrammerLink::purge(bool input, bool output)
{
    // The drain pumps no events: it only empties what already arrived.
    for (int drained = 0; drained < kMaxDrainBytes && !m_portFailed && readByte(); ++drained) {
    }
    // A port that never opened has no driver buffers to discard.
    if (!m_port.isOpen())
        return;
    // Unlike discardBuffers, a failed discard here latches the port error.
    if (!m_port.clear(input, output))
        latchPortError(PortFault::Discard);
}

void ProgrammerLink::discardBuffers(bool input, bool output)
{
    // The result of clear is ignored here.
    if (!m_portFailed && m_port.isOpen())
        m_port.clear(input, output);
}

void ProgrammerLink::startReplyWait()
{
    m_replyTicks = 0;
    m_clock.setReplyTimerEnabled(true);
    // The pump lets events already queued run before the wait starts counting.
    m_clock.pump();
}

void ProgrammerLink::stopReplyWait()
{
    m_clock.setReplyTimerEnabled(false);
}

std::optional<WaitEnd> ProgrammerLink::endOf(const WaitFor &request, const WaitResult &sofar,
                                             std::optional<quint8> byte, qint64 startMs,
                                             quint64 generation) const
{
    // The order decides ties: a cancel wins over a letter read in the same pass, and a port error
    // ends only a wait with neither limit.
    if (request.cancellable && cancelledSince(generation))
        return WaitEnd::Cancelled;
    if (byte && request.letters.contains(char(*byte)))
        return WaitEnd::LetterSeen;
    if (request.byteCount > 0 && sofar.bytes.size() >= request.byteCount)
        return WaitEnd::BytesCollected;
    // Strictly greater: a tick limit of 2 ends the wait when the third tick has counted.
    if (request.tickLimit && m_replyTicks > *request.tickLimit)
        return WaitEnd::TickLimit;
    if (request.timeLimitMs && m_clock.nowMs() - startMs >= *request.timeLimitMs)
        return WaitEnd::TimeLimit;
    if (m_portFailed && !request.tickLimit && !request.timeLimitMs)
        return WaitEnd::PortError;
    return std::nullopt;
}

WaitResult ProgrammerLink::wait(const WaitFor &request)
{
    const qint64 startMs = m_clock.nowMs();
    // Noted once, so a cancel at any point during the loop is seen.
    const quint64 generation = currentGeneration();
    if (request.tickLimit)
        startReplyWait();
    WaitResult result;
    while (true) {
        std::optional<quint8> byte;
        if (request.readBytes) {
            byte = readByte();
            if (byte)
                result.bytes.append(char(*byte));
        } else {
            // The last slice is cut to the time left; with a 50 ms limit and 45 ms gone, it sleeps
            // 5 ms.
            int sliceMs = request.pauseSliceMs;
            if (request.timeLimitMs)
                sliceMs = int(
                    std::min<qint64>(sliceMs, startMs + *request.timeLimitMs - m_clock.nowMs()));
            m_clock.sleep(sliceMs);
        }
        // Pumping each pass is what lets a Cancel slot and the reply timer run during the wait.
        m_clock.pump();
        if (const std::optional<WaitEnd> end = endOf(request, result, byte, startMs, generation)) {
            result.end = *end;
            break;
        }
    }
    if (request.tickLimit)
        stopReplyWait();
    // Without a tick limit the count is whatever the clock left running, as exchange arranges.
    result.ticks = m_replyTicks;
    return result;
}

std::optional<quint8> ProgrammerLink::awaitByte(int limitMs)
{
    WaitFor request;
    request.byteCount = 1;
    request.timeLimitMs = limitMs;
    const WaitResult result = wait(request);
    if (result.bytes.isEmpty())
        return std::nullopt;
    return quint8(result.bytes.at(0));
}

void ProgrammerLink::pauseTicks(int limit)
{
    WaitFor request;
    request.readBytes = false;
    request.pauseSliceMs = 1;
    request.tickLimit = limit;
    wait(request);
}

void ProgrammerLink::pauseMs(int ms)
{
    if (ms <= 0)
        return;
    WaitFor request;
    request.readBytes = false;
    request.timeLimitMs = ms;
    wait(request);
}

bool ProgrammerLink::awaitQuiet(int quietMs, int limitMs)
{
    const qint64 startMs = m_clock.nowMs();
    // Each round waits up to quietMs for one byte; a byte read is dropped and the quiet window
    // starts over.
    while (!m_portFailed) {
        const qint64 leftMs = startMs + limitMs - m_clock.nowMs();
        if (leftMs <= 0)
            return false;
        WaitFor request;
        request.byteCount = 1;
        request.timeLimitMs = int(std::min<qint64>(quietMs, leftMs));
        const WaitResult result = wait(request);
        if (result.end == WaitEnd::Cancelled)
            return false;
        if (result.bytes.isEmpty())
            return result.end == WaitEnd::TimeLimit && *request.timeLimitMs == quietMs;
    }
    return false;
}

bool ProgrammerLink::exchange(const ProgrammerCommand &command, const QByteArray &operands)
{
    if (operands.size() != command.operands) {
        qCWarning(lcLink) << "refused" << command.letter << "with" << operands.size()
                          << "operands instead of" << command.operands;
        return false;
    }
    // Nothing can answer on a failed port: waiting out the time-out would only stall the window.
    // After a Cancel the letter would go out with no one waiting to send its operands.
    if (m_portFailed || isCancelRequested())
        return false;
    settleAbandonedOperands();
    if (command.purgeFirst)
        purge(true, true);
    send(command);

    WaitFor request;
    if (command.ack)
        request.letters.append(*command.ack);
    request.letters.append(command.alsoAccepted.data(), qsizetype(command.alsoAccepted.size()));
    // With no wait limit the clock is still started, so result.ticks is counted, but only an
    // accepted letter, Cancel or a port error ends the wait.
    if (command.waitTicks)
        request.tickLimit = *command.waitTicks;
    else
        startReplyWait();
    const WaitResult result = wait(request);
    if (!command.waitTicks)
        stopReplyWait();

    // Only a cancel with operands still owed needs the Programmer to drop the command.
    if (result.end == WaitEnd::Cancelled && !operands.isEmpty())
        m_operandsAbandonedAtMs = m_clock.nowMs();
    // Example: Speed waits 2 ticks and accepts below 3, so a letter seen at tick 2 counts; Power
    // On accepts below 2, so a letter at tick 2 is refused.
    const bool acknowledged =
        result.sawLetter() && (!command.waitTicks || result.ticks < command.acceptTicks);
    if (acknowledged) {
        for (const char operand : operands)
            write(QByteArray(1, operand));
    }
    return acknowledged;
}

void ProgrammerLink::settleAbandonedOperands()
{
    if (!m_operandsAbandonedAtMs)
        return;
    const qint64 leftMs = *m_operandsAbandonedAtMs + kAbandonedOperandsMs - m_clock.nowMs();
    // Cleared before waiting, so the settle happens once per abandoned exchange.
    m_operandsAbandonedAtMs.reset();
    if (leftMs <= 0)
        return;
    // Not cancellable: a letter sent into the missing operands would be the worse outcome.
    WaitFor request;
    request.readBytes = false;
    request.timeLimitMs = int(leftMs);
    request.cancellable = false;
    wait(request);
}

void ProgrammerLink::send(const ProgrammerCommand &command)
{
    // When the caller already settled, this call returns at once.
    settleAbandonedOperands();
    write(QByteArray(1, command.letter));
}

namespace {

// A version is five characters of text; a control character means a late reply to another
// command (a CV read's answer starts with its binary CV number).
bool isVersionText(const QByteArray &bytes)
{
    // Control means C0, DEL or the C1 range 0x80 to 0x9F.
    return std::none_of(bytes.cbegin(), bytes.cend(), [](char byte) {
        const quint8 code = quint8(byte);
        return code < 0x20 || (code >= 0x7F && code < 0xA0);
    });
}

} // namespace

WaitResult ProgrammerLink::askVersion()
{
    using namespace ProgrammerCommands;
    settleAbandonedOperands();
    purge(true, true);
    send(kVersion);
    // The reply is read only after this delay, then within the tick limit or until five bytes
    // arrived.
    m_clock.sleep(kVersionDelayMs);

    WaitFor request;
    request.byteCount = kVersionLength;
    request.tickLimit = *kVersion.waitTicks;
    return wait(request);
}

VersionResult ProgrammerLink::requestVersion()
{
    // Noted before the first request, so a cancel during either request or the quiet wait is
    // caught.
    const quint64 generation = currentGeneration();
    WaitResult result = askVersion();
    // The second request is the only retry; its answer is taken as it comes.
    if (result.end != WaitEnd::Cancelled && !isVersionText(result.bytes)) {
        qCDebug(lcLink) << "not a version:" << result.bytes.toHex(' ');
        awaitQuiet(kLateReplyQuietMs, kLateReplyLimitMs);
        if (cancelledSince(generation))
            result.end = WaitEnd::Cancelled;
        else
            result = askVersion();
    }
    if (result.end == WaitEnd::Cancelled)
        return {VersionStatus::Cancelled, QString::fromLatin1(result.bytes)};
    const QString text =
        isVersionText(result.bytes) ? QString::fromLatin1(result.bytes) : QString();
    // Fewer than five characters are still stored as the version but mark no Programmer attached;
    // this method never clears m_programmerConnected.
    const bool complete = text.size() >= ProgrammerCommands::kVersionLength;
    if (complete)
        m_programmerConnected = true;
    m_programmerVersion = text;
    return {complete ? VersionStatus::Ok : VersionStatus::NoAnswer, text};
}
