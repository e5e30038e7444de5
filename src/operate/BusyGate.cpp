/*
 * Enables or disables every registered control as the link becomes busy or free. Focus is put back
 * on the control that had it when the link went busy.
 */
#include "BusyGate.h"

#include "ProgrammerLink.h"

#include <QApplication>

BusyGate::BusyGate(ProgrammerLink &link, QObject *parent) : QObject(parent), m_link(link)
{
    connect(&link, &ProgrammerLink::linkBusyChanged, this, &BusyGate::apply);
}

void BusyGate::add(QWidget *control)
{
    m_controls.append(control);
    // A control added while the link is busy starts disabled.
    control->setEnabled(!m_link.LinkBusy());
}

void BusyGate::apply(bool busy)
{
    if (busy) {
        QWidget *focused = QApplication::focusWidget();
        // Focus is remembered only when a gated control held it, so focus elsewhere is never
        // moved.
        m_focusBeforeBusy = m_controls.contains(focused) ? focused : nullptr;
    }
    for (const QPointer<QWidget> &control : std::as_const(m_controls)) {
        // Widgets destroyed since they were added read as null and are skipped.
        if (control)
            control->setEnabled(!busy);
    }
    if (!busy && m_focusBeforeBusy) {
        m_focusBeforeBusy->setFocus(Qt::OtherFocusReason);
        m_focusBeforeBusy = nullptr;
    }
}
