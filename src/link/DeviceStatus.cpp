#include "DeviceStatus.h"

#include <QByteArray>

#include <optional>

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kNavy(0, 0, 128);

constexpr int kStatusReplyLength = 12;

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

int DeviceStatus::panelWidth(int panel)
{
    static constexpr int widths[kPanelCount] = {60, 50, 120, 50, 90, 50, 160, 50};
    return widths[panel];
}

QString DeviceStatus::panelText(int panel) const
{
    switch (panel) {
    case 0:
        return QStringLiteral("DCC Line ");
    case LinePanel:
        return lineText;
    case 2:
        return QStringLiteral("Voltage (V) =");
    case VoltagePanel:
        return voltageText;
    case 4:
        return QStringLiteral("Current (A) =");
    case CurrentPanel:
        return currentText;
    case 6:
        return QStringLiteral("Protection / Status");
    case ProtectionPanel:
        return protectionText;
    }
    return {};
}

DeviceStatus::PanelStyle DeviceStatus::panelStyle(int panel) const
{
    switch (panel) {
    case LinePanel:
        return {LineIndicator ? kGreen : kRed, kYellow};
    case VoltagePanel:
        if (VoltageState == 0)
            return {kYellow, kNavy};
        return {VoltageState == 2 ? kGreen : kRed, kYellow};
    case CurrentPanel:
        return {kYellow, kNavy};
    case ProtectionPanel:
        return {HighLoad ? kRed : kGreen, kYellow};
    }
    return {};
}

bool DeviceStatus::applyStatusReply(const QByteArray &reply)
{
    if (reply.size() != kStatusReplyLength)
        return false;

    const QByteArray voltage = reply.mid(1, 2) + '.' + reply.mid(3, 2);
    if (const auto volts = parseDecimal(voltage)) {
        VoltageState = *volts >= 12.0 ? 2 : 1;
        voltageText = QString::asprintf("%.2f", *volts);
    } else {
        voltageText = QStringLiteral("-");
        VoltageState = 1;
    }

    const QByteArray current = reply.mid(6, 1) + '.' + reply.mid(7, 2);
    if (const auto amps = parseDecimal(current))
        currentText = QString::asprintf("%.2f", *amps);
    else
        currentText = QStringLiteral("-");

    switch (reply.at(11)) {
    case '0':
        protectionText = QStringLiteral(" Normal Op.");
        HighLoad = false;
        break;
    case '1':
        protectionText = QStringLiteral(" HIGH Load");
        HighLoad = true;
        break;
    default:
        protectionText = QStringLiteral("NO Hardware Detect");
        break;
    }
    emit changed();
    return true;
}
