/*
 * Maps each of the eight status panels to its fixed caption or its live DeviceStatus text, to its
 * design width, and, for value panels, to a background and text colour chosen from the status
 * flags.
 */
#include "StatusPanelLook.h"

#include "DeviceStatus.h"

namespace StatusPanelLook {

namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kNavy(0, 0, 128);

} // namespace

int width(int panel)
{
    // Indexed directly by panel, so panel must lie in 0 to kPanelCount - 1.
    static constexpr int widths[kPanelCount] = {60, 50, 120, 50, 90, 50, 160, 50};
    return widths[panel];
}

QString text(const DeviceStatus &status, int panel)
{
    switch (panel) {
    case 0:
        return QStringLiteral("DCC Line ");
    case LinePanel:
        return status.lineText;
    case 2:
        return QStringLiteral("Voltage (V) =");
    case VoltagePanel:
        return status.voltageText;
    case 4:
        return QStringLiteral("Current (A) =");
    case CurrentPanel:
        return status.currentText;
    case 6:
        return QStringLiteral("Protection / Status");
    case ProtectionPanel:
        return status.protectionText;
    }
    // A panel outside 0 to 7 gets an empty string.
    return {};
}

Style style(const DeviceStatus &status, int panel)
{
    switch (panel) {
    case LinePanel:
        return {status.lineIndicator ? kGreen : kRed, kYellow};
    case VoltagePanel:
        // voltageState 0 gives navy text on yellow, as the current panel always has; 2 gives
        // yellow text on green; any other value gives yellow text on red.
        if (status.voltageState == 0)
            return {kYellow, kNavy};
        return {status.voltageState == 2 ? kGreen : kRed, kYellow};
    case CurrentPanel:
        return {kYellow, kNavy};
    case ProtectionPanel:
        return {status.highLoad || status.programmerLost ? kRed : kGreen, kYellow};
    }
    // Caption panels get a default Style with invalid colours; paintEvent asks for styles only on
    // value panels.
    return {};
}

} // namespace StatusPanelLook
