#include "WireDecoder.h"

#include "ProgrammerCommands.h"

#include <array>

namespace {

struct LetterName
{
    char letter;
    int operandCount;
    const char *name;
};

using namespace ProgrammerCommands;

constexpr LetterName named(const ProgrammerCommand &command, const char *name)
{
    return {command.letter, command.operandCount, name};
}

// Reply-only requests and the bootloader's entry take no operands.
const std::array kLetters{
    named(kPowerOn, "Power On"),
    named(kPowerOff, "Power Off"),
    named(kReset, "Reset"),
    named(kReadCv, "CV Read"),
    named(kWriteCv, "CV Write"),
    named(kWriteCvOnMain, "CV Write on main"),
    named(kFunctionGroup, "Functions"),
    named(kAccessory, "Accessory"),
    named(speedGo('S'), "Speed, 128 steps"),
    named(speedGo('Y'), "Speed, 28 steps"),
    named(speedGo('Z'), "Speed, 14 steps"),
    LetterName{kStatus, 0, "Status"},
    LetterName{kVersion, 0, "Version"},
    LetterName{Burst::kEnter, 0, "Bootloader"},
};

constexpr qint32 kCommandBaud = 9600;
constexpr quint8 kBurstEndByte = 0xFF;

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
    if (m_inBootloader) {
        // Two end bytes close a burst; the Programmer then reads commands again.
        if (byte == kBurstEndByte && m_lastWasEndByte)
            m_inBootloader = false;
        m_lastWasEndByte = byte == kBurstEndByte && !m_lastWasEndByte;
        return QStringLiteral("bootloader data");
    }
    if (m_operandsLeft > 0) {
        const int index = m_operandCount - --m_operandsLeft;
        return QStringLiteral("%1 operand %2 of %3")
            .arg(QLatin1Char(m_letter))
            .arg(index)
            .arg(m_operandCount);
    }
    for (const LetterName &entry : kLetters) {
        if (entry.letter != char(byte))
            continue;
        m_letter = entry.letter;
        m_operandCount = m_operandsLeft = entry.operandCount;
        m_inBootloader = m_letter == Burst::kEnter;
        m_lastWasEndByte = false;
        return QString(QLatin1Char(m_letter)) + QLatin1Char(' ') + QLatin1String(entry.name);
    }
    return character(byte);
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
        m_inBootloader = note.mid(5).toInt() != kCommandBaud;
    }
}
