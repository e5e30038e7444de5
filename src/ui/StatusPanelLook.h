#pragma once

#include <QColor>
#include <QString>

class DeviceStatus;

// What the status bar's eight panels show for a device state: captions on the even panels,
// values on the odd ones, their design widths and colours.
namespace StatusPanelLook {

enum Panel { LinePanel = 1, VoltagePanel = 3, CurrentPanel = 5, ProtectionPanel = 7 };
inline constexpr int kPanelCount = 8;

struct Style
{
    QColor background;
    QColor text;
};

int width(int panel);
QString text(const DeviceStatus &status, int panel);
inline bool isValuePanel(int panel)
{
    return panel % 2 == 1;
}
Style style(const DeviceStatus &status, int panel);

} // namespace StatusPanelLook
