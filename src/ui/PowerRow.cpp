/*
 * Builds a row whose power buttons call straight into TrackPower, while Close only re-emits
 * closeRequested for the owner to act on.
 */
#include "PowerRow.h"

#include "BusyGate.h"
#include "NamedButton.h"
#include "TrackPower.h"

#include <QHBoxLayout>

PowerRow::PowerRow(TrackPower &power, BusyGate &gate, QWidget *parent) : QWidget(parent)
{
    auto *powerOn = makeNamedButton(tr("Power On"), QStringLiteral("powerOnButton"), this);
    auto *powerOff = makeNamedButton(tr("Power Off"), QStringLiteral("powerOffButton"), this);
    auto *close = makeNamedButton(tr("Close"), QStringLiteral("closeButton"), this);
    connect(powerOn, &QPushButton::clicked, &power, &TrackPower::powerOn);
    connect(powerOff, &QPushButton::clicked, &power, &TrackPower::powerOff);
    connect(close, &QPushButton::clicked, this, &PowerRow::closeRequested);
    // Only the two power buttons go to the gate, so Close stays usable while an exchange holds the
    // link.
    gate.add(powerOn);
    gate.add(powerOff);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(powerOn);
    layout->addWidget(powerOff);
    layout->addStretch();
    layout->addWidget(close);
}
