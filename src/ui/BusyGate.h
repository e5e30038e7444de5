#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

class ProgrammerLink;

// Disables the controls that start an exchange while one owns the link, and enables the ones
// that cancel it only then. Qt moves the focus off a
// control that gets disabled; the gate gives it back afterwards so it does not wander onto the
// speed slider (which would arm the slide timer) or the Close button.
class BusyGate : public QObject
{
    Q_OBJECT

public:
    explicit BusyGate(ProgrammerLink &link, QObject *parent = nullptr);

    void add(QWidget *control);
    // A control that asks for Cancel: of use only while something holds the link.
    void addCancel(QWidget *control);
    // Keeps the controls disabled as if the link were busy, for work that spans several
    // exchanges and lets the link go between them.
    void setHeld(bool held);

private:
    void apply();

    ProgrammerLink &m_link;
    bool m_held = false;
    bool m_busy = false;
    QList<QPointer<QWidget>> m_controls;
    QList<QPointer<QWidget>> m_cancels;
    QPointer<QWidget> m_focusBeforeBusy;
};
