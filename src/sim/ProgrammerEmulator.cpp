#include "ProgrammerEmulator.h"

#include <cmath>
#include <utility>

Q_LOGGING_CATEGORY(lcSim, "zub.sim", QtInfoMsg)

namespace {

constexpr qint64 kUsPerMs = 1000;

// How the Programmer frames a command: the letter it echoes and how many operand bytes follow.
struct CommandShape
{
    std::optional<char> ack;
    int operands = 0;
};

std::optional<CommandShape> shapeOf(char letter)
{
    switch (letter) {
    case 'D': // track power on
    case 'F': // track power off
    case 'R': // reset
    case 'O': // Programmer test
    case 'B': // decoder burst bootloader
        return CommandShape{char(letter + ('a' - 'A')), 0};
    case 'I': // status
    case 'V': // version
        return CommandShape{std::nullopt, 0};
    case 'S': // speed, 128 steps: address, speed byte
    case 'Y': // speed, 28 steps
    case 'Z': // speed, 14 steps
    case 'C': // read CV on the programming track: CV high, low
        return CommandShape{char(letter + ('a' - 'A')), 2};
    case 'X': // function group: address, group, bits
    case 'T': // accessory: address high, low, coil
    case 'W': // write CV on the programming track: CV high, low, value
        return CommandShape{char(letter + ('a' - 'A')), 3};
    case 'M': // write CV on main: address high, low, CV high, low, value
        return CommandShape{'m', 5};
    }
    return std::nullopt;
}

int cvNumber(const QByteArray &operands, int at)
{
    return quint8(operands.at(at)) << 8 | quint8(operands.at(at + 1));
}

} // namespace

ProgrammerEmulator::ProgrammerEmulator()
{
    setVoltage(kDefaultVoltage);
    setCurrent(kDefaultCurrent);
}

void ProgrammerEmulator::setPacingBaud(int baud)
{
    m_pacingBaud = baud;
    m_toDevice.setBaud(baud);
    m_toHost.setBaud(baud);
}

void ProgrammerEmulator::setLineBaud(int baud)
{
    m_lineBaud = baud;
    if (m_programmerLoader && baud == ProgrammerBootloader::kBootloaderBaud)
        sendDeviceReplies(std::exchange(m_programmerPrompt, {}));
    // A paced line runs at whatever speed the host set it to.
    if (m_pacingBaud > 0) {
        m_toDevice.setBaud(baud);
        m_toHost.setBaud(baud);
    }
}

void ProgrammerEmulator::setVoltage(double volts)
{
    m_centivolts = qBound(0, int(std::lround(volts * 100)), 9999);
}

void ProgrammerEmulator::setCurrent(double amps)
{
    m_centiamps = qBound(0, int(std::lround(amps * 100)), 999);
}

QByteArray ProgrammerEmulator::statusReply() const
{
    // U vvvv I ccc P = p: the host reads the digits at 1-4 and 6-8 and the state at 11.
    return QByteArray("U") + QByteArray::number(m_centivolts).rightJustified(4, '0') + 'I' +
           QByteArray::number(m_centiamps).rightJustified(3, '0') + "P=" + m_protection;
}

QByteArray ProgrammerEmulator::receivedData() const
{
    QByteArray data;
    for (const ReceivedByte &received : m_received)
        data.append(char(received.byte));
    return data;
}

void ProgrammerEmulator::clearHistory()
{
    m_received.clear();
    m_received.squeeze();
    m_commands.clear();
    m_commands.squeeze();
}

void ProgrammerEmulator::receive(const QByteArray &bytes, qint64 nowMs)
{
    for (const char byte : bytes) {
        if (m_faults.disappeared)
            return;
        receiveByte(quint8(byte), m_toDevice.deliver(nowMs * kUsPerMs));
    }
}

void ProgrammerEmulator::receiveByte(quint8 byte, qint64 arrivalUs)
{
    m_received.append({arrivalUs / kUsPerMs, byte});
    if (m_faults.disappearAfterBytes && --*m_faults.disappearAfterBytes <= 0) {
        m_faults.disappearAfterBytes.reset();
        m_faults.disappeared = true;
    }
    if (m_faults.silent || receiveByProgrammerBootloader(byte, arrivalUs))
        return;
    expireStaleInput(arrivalUs);
    m_lastInputUs = arrivalUs;

    if (m_decoderFlash.isActive()) {
        sendDeviceReplies(m_decoderFlash.receive(byte, arrivalUs / kUsPerMs));
        return;
    }
    // After 'B' the decoder's flash bootloader takes '<', and its end frame from a host that gave
    // up waiting for the prompt; '(' opens the burst bootloader instead.
    if (m_bootloader.isActive() && std::exchange(m_bootloaderChoicePending, false) &&
        (byte == quint8(FlashPages::kHello) ||
         byte == quint8(DecoderFlashBootloader::kEndFrame[0]))) {
        m_bootloader.stop();
        enterDecoderFlash(arrivalUs);
        sendDeviceReplies(m_decoderFlash.receive(byte, arrivalUs / kUsPerMs));
        return;
    }
    if (m_bootloader.isActive()) {
        const BurstBootloader::Reply reply = m_bootloader.receive(byte, m_faults);
        send(reply.bytes, arrivalUs + reply.delayMs * kUsPerMs);
        return;
    }
    if (m_pending) {
        m_pending->operands.append(char(byte));
        if (m_pending->operands.size() == m_operandsExpected)
            finishCommand(arrivalUs);
        return;
    }
    startCommand(char(byte), arrivalUs);
}

void ProgrammerEmulator::expireStaleInput(qint64 arrivalUs)
{
    const qint64 quietUs = arrivalUs - m_lastInputUs;
    if (m_pending && quietUs > kOperandTimeoutMs * kUsPerMs) {
        qCDebug(lcSim) << "operands of" << m_pending->letter << "timed out";
        m_commands.append(*m_pending);
        m_pending.reset();
    }
    if (m_bootloader.isActive() && quietUs > kBootloaderIdleMs * kUsPerMs) {
        qCDebug(lcSim) << "bootloader idle, back to commands";
        m_bootloader.stop();
    } else if (m_bootloader.isActive() && quietUs > kOperandTimeoutMs * kUsPerMs) {
        m_bootloader.discardPartialRecord();
    }
}

void ProgrammerEmulator::startCommand(char letter, qint64 arrivalUs)
{
    const std::optional<CommandShape> shape = shapeOf(letter);
    if (!shape) {
        qCDebug(lcSim) << "ignored byte" << Qt::hex << quint8(letter);
        return;
    }
    const qint64 readyUs = arrivalUs + m_faults.slowCommandMs * kUsPerMs;
    if (shape->ack)
        acknowledge(*shape->ack, readyUs);
    // A slow Programmer starts awaiting the operands only once it has acknowledged.
    m_lastInputUs = readyUs;
    m_pending = Command{letter, {}, arrivalUs / kUsPerMs, false};
    m_operandsExpected = shape->operands;
    if (m_operandsExpected == 0)
        finishCommand(readyUs);
}

void ProgrammerEmulator::finishCommand(qint64 arrivalUs)
{
    Command command = *m_pending;
    m_pending.reset();
    command.complete = true;
    m_commands.append(command);
    qCDebug(lcSim) << "command" << command.letter << command.operands.toHex(' ');
    execute(command, arrivalUs);
    countTowardsSilence();
}

void ProgrammerEmulator::countTowardsSilence()
{
    if (m_faults.silentAfterCommands && --*m_faults.silentAfterCommands <= 0) {
        m_faults.silentAfterCommands.reset();
        m_faults.silent = true;
    }
}

bool ProgrammerEmulator::takeDroppedAck(char letter)
{
    if (m_faults.unacknowledgedLetters.contains(char(letter - ('a' - 'A'))))
        return true;
    if (m_faults.droppedAcks <= 0)
        return false;
    --m_faults.droppedAcks;
    return true;
}

void ProgrammerEmulator::execute(const Command &command, qint64 arrivalUs)
{
    switch (command.letter) {
    case 'D':
        m_trackPowerOn = true;
        break;
    case 'F':
        m_trackPowerOn = false;
        break;
    case 'R':
        m_trackPowerOn = false;
        startProgrammerBootloader(arrivalUs);
        break;
    case 'I':
        send(statusReply(), arrivalUs);
        break;
    case 'V':
        send(m_version, arrivalUs);
        break;
    case 'C':
        answerCvRead(cvNumber(command.operands, 0), arrivalUs + kCvReadMs * kUsPerMs);
        break;
    case 'W':
        answerCvWrite(cvNumber(command.operands, 0), quint8(command.operands.at(2)),
                      arrivalUs + kCvWriteMs * kUsPerMs);
        break;
    case 'B':
        m_bootloader.start();
        m_bootloaderChoicePending = true;
        if (!m_decoderFlash.faults().silent)
            send(QByteArray(1, kBootloaderPrompt), arrivalUs + kBootloaderStartMs * kUsPerMs);
        break;
    default:
        // Track packets (speed, functions, accessories, writes on main) need no answer.
        break;
    }
}

void ProgrammerEmulator::enterDecoderFlash(qint64 arrivalUs)
{
    // The Programmer has already answered 'b' and relayed the prompt; the flash bootloader is
    // brought to the same point, its own start replies dropped.
    const qint64 startedMs = arrivalUs / kUsPerMs - DecoderFlashBootloader::kStartMs;
    m_decoderFlash.receive(quint8(DecoderFlashBootloader::kStart), startedMs);
}

void ProgrammerEmulator::startProgrammerBootloader(qint64 arrivalUs)
{
    m_programmerLoader.emplace();
    m_programmerLoader->faults() = m_programmerFaults;
    m_programmerLoader->setResetNeverReturns(m_programmerResetNeverReturns);
    m_programmerPrompt =
        m_programmerLoader->receive(quint8(ProgrammerBootloader::kRestart), arrivalUs / kUsPerMs);
    if (!m_programmerLoader->isAlive()) {
        m_programmerDark = true;
        m_programmerLoader.reset();
    }
}

bool ProgrammerEmulator::receiveByProgrammerBootloader(quint8 byte, qint64 arrivalUs)
{
    if (m_programmerDark)
        return true;
    if (!m_programmerLoader)
        return false;
    if (m_lineBaud != ProgrammerBootloader::kBootloaderBaud) {
        // Nobody came for the bootloader: the Programmer runs its commands again.
        m_programmerLoader.reset();
        return false;
    }
    sendDeviceReplies(m_programmerLoader->receive(byte, arrivalUs / kUsPerMs));
    if (!m_programmerLoader->isActive()) {
        // A restart before any page was written runs the firmware it had.
        if (m_programmerLoader->completedUpdates() > 0)
            m_programmerFlash = m_programmerLoader->flash();
        m_completedProgrammerUpdates += m_programmerLoader->completedUpdates();
        m_programmerLoader.reset();
    }
    return true;
}

void ProgrammerEmulator::sendDeviceReplies(const DeviceReplies &replies)
{
    for (const TimedBytes &reply : replies)
        send(reply.bytes, reply.dueMs * kUsPerMs);
}

void ProgrammerEmulator::acknowledge(char letter, qint64 readyUs)
{
    if (takeDroppedAck(letter))
        return;
    const qint64 dueUs = readyUs + m_faults.ackDelayMs * kUsPerMs;
    send(m_faults.noiseBeforeAcks + letter, dueUs);
}

bool ProgrammerEmulator::takeFault(int &count)
{
    if (count <= 0)
        return false;
    --count;
    return true;
}

void ProgrammerEmulator::answerCvRead(int cv, qint64 readyUs)
{
    if (takeFault(m_faults.unansweredCvReplies))
        return;
    if (takeFault(m_faults.busyCvReplies) || !m_trackPowerOn || !SimulatedDecoder::isValidCv(cv)) {
        send(QByteArray(1, kCvBusy), readyUs);
        return;
    }
    // 'd', the CV number read, a separator, then the value.
    QByteArray reply(1, kCvReadOk);
    reply += char(cv >> 8);
    reply += char(cv);
    reply += '=';
    reply += char(m_decoder.cv(cv));
    send(reply.left(m_faults.cvReadReplyBytes.value_or(reply.size())), readyUs);
}

void ProgrammerEmulator::answerCvWrite(int cv, quint8 value, qint64 readyUs)
{
    if (takeFault(m_faults.unansweredCvReplies))
        return;
    if (takeFault(m_faults.busyCvReplies) || !m_trackPowerOn || !SimulatedDecoder::isValidCv(cv)) {
        send(QByteArray(1, kCvBusy), readyUs);
        return;
    }
    m_decoder.programCv(cv, value);
    // 'a', then the CV's low byte and the value as written.
    QByteArray reply(1, kCvWriteOk);
    reply += char(cv);
    reply += char(value);
    send(reply, readyUs);
}

void ProgrammerEmulator::send(const QByteArray &bytes, qint64 readyUs)
{
    for (const char byte : bytes)
        m_replies.push_back({m_toHost.deliver(readyUs), quint8(byte)});
}

void ProgrammerEmulator::injectNoise(const QByteArray &bytes, qint64 atMs)
{
    send(bytes, atMs * kUsPerMs);
}

std::optional<qint64> ProgrammerEmulator::nextReplyDueMs() const
{
    if (m_replies.empty())
        return std::nullopt;
    return m_replies.front().dueMs();
}

std::optional<quint8> ProgrammerEmulator::takeReply(qint64 nowMs)
{
    if (m_replies.empty() || m_replies.front().dueMs() > nowMs)
        return std::nullopt;
    const quint8 byte = m_replies.front().byte;
    m_replies.pop_front();
    return byte;
}

void ProgrammerEmulator::discardRepliesDueBy(qint64 nowMs)
{
    takeRepliesDueBy(nowMs);
}
