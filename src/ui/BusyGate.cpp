/*
 * Combines the link's busy flag with the hold into one busy state. On each change it enables the
 * start controls and disables the cancel controls, or the reverse. apply runs on every
 * linkBusyChanged and setHeld, and does nothing while the combined state stays the same. Controls
 * are kept as QPointers, so deleted ones are skipped.
 */
#include "BusyGate.h"

#include "ProgrammerLink.h"

#include <QApplication>

BusyGate::BusyGate(ProgrammerLink &link, QObject *parent)
    : QObject(parent), m_link(link), m_busy(link.isLinkBusy())
{
    connect(&link, &ProgrammerLink::linkBusyChanged, this, &BusyGate::apply);
}

void BusyGate::add(QWidget *control)
{
    m_controls.append(control);
    // A control added late takes the current state at once.
    control->setEnabled(!m_busy);
}

void BusyGate::addCancel(QWidget *control)
{
    m_cancels.append(control);
    control->setEnabled(m_busy);
}

void BusyGate::setHeld(bool held)
{
    m_held = held;
    apply();
}

void BusyGate::apply()
{
    const bool busy = m_link.isLinkBusy() || m_held;
    // Holding while the link is already busy, for example, changes nothing, and the remembered
    // focus stays as it was.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        // Focus is noted before the controls are disabled, because Qt moves it away once they are.
        // It is remembered only if it was on a gated control.
        QWidget *focused = QApplication::focusWidget();
        m_focusBeforeBusy = m_controls.contains(focused) ? focused : nullptr;
    }
    for (const QPointer<QWidget> &control : std::as_const(m_controls)) {
        if (control)
            control->setEnabled(!busy);
    }
    for (const QPointer<QWidget> &control : std::as_const(m_cancels)) {
        if (control)
            control->setEnabled(busy);
    }
    if (!busy && m_focusBeforeBusy) {
        // Focus returns only after the controls are enabled again, since a disabled widget cannot
        // take it; a deleted control reads as null and is skipped.
        m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
        m_focusBeforeBusy = nullptr;
    }
}
