#pragma once

#include <QWidget>

class BusyGate;
class TrackPower;

// The "Power On" / "Power Off" buttons with the page's "Close" at the far end. The power buttons
// start exchanges, so the page's busy gate disables them while the link is taken.
class PowerRow : public QWidget
{
    Q_OBJECT

public:
    PowerRow(TrackPower &power, BusyGate &gate, QWidget *parent = nullptr);

signals:
    void closeRequested();
};
