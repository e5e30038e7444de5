#include "ProgrammerLink.h"

#include "LineLog.h"

Q_LOGGING_CATEGORY(lcLink, "zub.link", QtInfoMsg)

ProgrammerLink::ProgrammerLink(SerialPort &port, LinkClock &clock, UserPrompts &prompts,
                               QObject *parent)
    : QObject(parent), m_port(port), m_clock(clock), m_prompts(prompts)
{
    m_clock.setReplyTickHandler([this] { ++m_replyTicks; });
}

ProgrammerLink::~ProgrammerLink()
{
    m_clock.setReplyTimerEnabled(false);
    m_clock.setReplyTickHandler({});
}

void ProgrammerLink::setLinkBusy(bool busy)
{
    if (m_linkBusy == busy)
        return;
    m_linkBusy = busy;
    emit linkBusyChanged(busy);
}

bool ProgrammerLink::openPort(const QString &name)
{
    m_portFailed = false;
    m_portName = name;
    if (m_port.isOpen())
        m_port.close();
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

void ProgrammerLink::latchPortError(const char *where)
{
    qCWarning(lcLink) << "port error in" << where;
    m_portFailed = true;
    setLinkBusy(true);
    emit portErrorLatched();
}

int ProgrammerLink::LinkWrite(const QByteArray &bytes)
{
    if (m_portFailed)
        return 0;
    qCDebug(lcLink) << "out" << bytes.toHex(' ');
    if (!m_port.write(bytes)) {
        latchPortError("write");
        return 0;
    }
    return int(bytes.size());
}

int ProgrammerLink::LinkRead(quint8 &byte)
{
    if (m_portFailed) {
        // A dead port reads as silence, at the pace of a real read, so waits still time out.
        m_clock.sleep(kReadTimeoutMs);
        return 0;
    }
    const SerialPort::ReadResult result = m_port.readByte(kReadTimeoutMs);
    switch (result.status) {
    case SerialPort::ReadStatus::Byte:
        qCDebug(lcLink) << "in" << QByteArray(1, char(result.byte)).toHex();
        byte = result.byte;
        return 1;
    case SerialPort::ReadStatus::Silence:
        return 0;
    case SerialPort::ReadStatus::Error:
        latchPortError("read");
        return 0;
    }
    return 0;
}

void ProgrammerLink::LinkPurge(bool input, bool output)
{
    if (!m_portFailed) {
        quint8 discarded = 0;
        for (int drained = 0; drained < kMaxDrainBytes && LinkRead(discarded) == 1; ++drained) {
        }
    }
    // A port that never opened has no driver buffers to discard.
    if (!m_port.isOpen())
        return;
    if (!m_port.clear(input, output)) {
        m_portFailed = true;
        setLinkBusy(true);
        emit portErrorLatched();
        m_clock.pump();
        m_prompts.message(QStringLiteral("Com Error!!!"));
    }
}

quint8 ProgrammerLink::AwaitByte(int limitMs)
{
    const qint64 start = m_clock.nowMs();
    quint8 byte = 0;
    do {
        LinkRead(byte);
        m_clock.pump();
    } while (!m_cancelRequested && byte == 0 && m_clock.nowMs() - start < limitMs);
    return byte;
}

void ProgrammerLink::startReplyWait()
{
    m_replyTicks = 0;
    m_clock.setReplyTimerEnabled(true);
    m_clock.pump();
}

void ProgrammerLink::stopReplyWait()
{
    m_clock.setReplyTimerEnabled(false);
}

bool ProgrammerLink::CommandExchange(const ExchangeRules &rules, const QByteArray &operands)
{
    m_cancelRequested = false;
    if (rules.purgeFirst)
        LinkPurge(true, true);
    quint8 buffer = quint8(rules.command);
    LinkWrite(QByteArray(1, rules.command));

    startReplyWait();
    const auto matched = [&] { return rules.acks.contains(char(buffer)); };
    while (true) {
        LinkRead(buffer);
        m_clock.pump();
        if (m_cancelRequested || matched())
            break;
        if (rules.waitLimit && m_replyTicks > *rules.waitLimit)
            break;
    }
    stopReplyWait();

    const bool acknowledged =
        matched() && !m_cancelRequested && (!rules.waitLimit || m_replyTicks < rules.acceptLimit);
    if (acknowledged) {
        for (const char operand : operands)
            LinkWrite(QByteArray(1, operand));
    }
    return acknowledged;
}

void ProgrammerLink::PauseTicks(int limit)
{
    startReplyWait();
    while (!m_cancelRequested && m_replyTicks <= limit) {
        m_clock.sleep(1);
        m_clock.pump();
    }
    stopReplyWait();
}

void ProgrammerLink::ReadProgrammerVersion(LineLog &firmwareLog)
{
    m_cancelRequested = false;
    LinkPurge(true, true);
    LinkWrite(QByteArrayLiteral("V"));
    m_clock.sleep(100);

    startReplyWait();
    QString text;
    while (true) {
        quint8 byte = 0;
        if (LinkRead(byte) == 1)
            text += QChar::fromLatin1(char(byte));
        m_clock.pump();
        if (m_cancelRequested || text.size() >= kMinVersionLength || m_replyTicks > 2)
            break;
    }
    stopReplyWait();

    if (!m_cancelRequested) {
        m_programmerVersion = text;
        firmwareLog.addLine(QStringLiteral("Programmer FW Version:") + text);
    }
    if (text.size() >= kMinVersionLength)
        m_programmerConnected = true;
}
