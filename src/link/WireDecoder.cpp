/*
 * Turns each wire event into a line for someone watching the serial traffic. Out bytes go through
 * a small state machine: a known command letter starts a run of operand bytes. A letter that
 * enters the bootloader starts a data burst, which lasts until two 0xFF bytes in a row. Notes
 * about the port reset that state, because any open, close or speed change breaks the
 * conversation. In bytes are shown only as printable characters, so describe() must see every
 * event in order.
 */
#include "WireDecoder.h"

#include "ProgrammerCommands.h"

namespace {

using namespace ProgrammerCommands;

constexpr qint32 kCommandBaud = 9600;
constexpr quint8 kBurstEndByte = 0xFF;

// Only printable ASCII gets a description; control bytes and bytes from 0x7F up give an empty
// string.
QString character(quint8 byte)
{
    if (byte >= 0x20 && byte < 0x7F)
        return QStringLiteral("'%1'").arg(QLatin1Char(char(byte)));
    return {};
}

} // namespace

QString WireDecoder::describe(const WireEvent &event)
{
    switch (event.kind) {
    case WireEvent::Kind::Out:
        return describeOut(event.byte);
    case WireEvent::Kind::In:
        return character(event.byte);
    case WireEvent::Kind::Note:
        noteChanged(event.note);
        return event.note;
    }
    return {};
}

QString WireDecoder::describeOut(quint8 byte)
{
    // m_lastWasEndByte is true only after an odd 0xFF. The first 0xFF sets it, and a second one
    // ends the burst and clears it. Any other byte clears it too, so 0xFF x 0xFF does not end the
    // burst.
    if (m_inBootloader) {
        // Two end bytes close a burst; the Programmer then reads commands again.
        if (byte == kBurstEndByte && m_lastWasEndByte)
            m_inBootloader = false;
        m_lastWasEndByte = byte == kBurstEndByte && !m_lastWasEndByte;
        return QStringLiteral("bootloader data");
    }
    if (m_operandsLeft > 0) {
        // The pre-decrement counts operands from 1: with three operands, the first byte takes
        // m_operandsLeft from 3 to 2, giving "operand 1 of 3".
        const int index = m_operandCount - --m_operandsLeft;
        return QStringLiteral("%1 operand %2 of %3")
            .arg(QLatin1Char(m_letter))
            .arg(index)
            .arg(m_operandCount);
    }
    const std::optional<ProgrammerCommand> command = ProgrammerCommands::find(char(byte));
    if (!command)
        return character(byte);
    m_letter = command->letter;
    m_operandCount = m_operandsLeft = command->operands;
    // A bootloader command's operands are never counted here, because the bootloader branch above
    // catches every later out byte first.
    m_inBootloader = m_letter == kEnterBootloader.letter;
    m_lastWasEndByte = false;
    return QString(QLatin1Char(m_letter)) + QLatin1Char(' ') +
           QLatin1String(command->name.data(), qsizetype(command->name.size()));
}

void WireDecoder::noteChanged(const QString &note)
{
    if (note.startsWith(QLatin1String("open")) || note == QLatin1String("close")) {
        m_operandsLeft = 0;
        m_inBootloader = false;
        return;
    }
    // The Programmer's own bootloader talks at another speed.
    if (note.startsWith(QLatin1String("baud "))) {
        m_operandsLeft = 0;
        // Any speed other than the command speed of 9600 is taken as the bootloader talking; going
        // back to 9600 ends that state.
        m_inBootloader = note.mid(5).toInt() != kCommandBaud;
    }
}
