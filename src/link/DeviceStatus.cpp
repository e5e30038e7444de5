/*
 * Turns the Programmer's fixed-length status reply into display texts and gate flags, and blanks
 * them all when the port is lost. applyStatusReply reads digits from fixed byte positions, joins
 * them with a decimal point and formats them with two places. showProgrammerLost clears the
 * measured values and marks the loss. Both emit changed() so that views redraw.
 */
#include "DeviceStatus.h"

#include "ProgrammerCommands.h"

#include <QByteArray>

#include <optional>

namespace {

// "12.34"-style decimal from reply bytes; the point is always the separator.
std::optional<double> parseDecimal(const QByteArray &text)
{
    bool ok = false;
    const double value = QString::fromLatin1(text).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

bool DeviceStatus::applyStatusReply(const QByteArray &reply)
{
    if (reply.size() != ProgrammerCommands::kStatusReplyLength)
        return false;

    // showProgrammerLost has set lineIndicator to false, so the first reply after a loss shows
    // "OFF".
    if (programmerLost) {
        programmerLost = false;
        lineText = lineIndicator ? QStringLiteral("ON") : QStringLiteral("OFF");
    }
    // Bytes 1–2 and 3–4 are whole and hundredths, e.g. "1234" becomes "12.34", state 2; "1185"
    // gives 11.85, state 1.
    const QByteArray voltage = reply.mid(1, 2) + '.' + reply.mid(3, 2);
    if (const auto volts = parseDecimal(voltage)) {
        voltageState = *volts >= 12.0 ? 2 : 1;
        voltageText = QString::asprintf("%.2f", *volts);
    } else {
        voltageText = QStringLiteral("-");
        voltageState = 1;
    }

    // Byte 6 is whole amps and bytes 7–8 hundredths, e.g. "0" and "85" give "0.85".
    const QByteArray current = reply.mid(6, 1) + '.' + reply.mid(7, 2);
    if (const auto amps = parseDecimal(current))
        currentText = QString::asprintf("%.2f", *amps);
    else
        currentText = QStringLiteral("-");

    switch (reply.at(11)) {
    case '0':
        protectionText = QStringLiteral(" Normal Op.");
        highLoad = false;
        break;
    case '1':
        protectionText = QStringLiteral(" HIGH Load");
        highLoad = true;
        break;
    // Any other byte leaves highLoad as it was.
    default:
        protectionText = QStringLiteral("NO Hardware Detect");
        break;
    }
    emit changed();
    return true;
}

void DeviceStatus::showProgrammerLost()
{
    programmerLost = true;
    lineIndicator = false;
    lineText = kNoProgrammerText;
    voltageState = 0;
    voltageText.clear();
    currentText.clear();
    protectionText.clear();
    highLoad = false;
    emit changed();
}
