#pragma once

#include <QObject>
#include <QString>

// What the Programmer last told us about the track, and the gate flags that follow from it.
class DeviceStatus : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool trackPowerOn = false;
    bool lineIndicator = false;
    int voltageState = 0; // 0 not measured, 1 low or unreadable, 2 at least 12 V
    bool highLoad = false;
    // Set by an acknowledged GO or E-STOP; programming-track CV operations refuse to run while set.
    bool engineRunning = false;
    // The Programmer's port went away; cleared by the next status reply.
    bool programmerLost = false;

    QString lineText = QStringLiteral("OFF");
    QString voltageText = QStringLiteral("0.0");
    QString currentText = QStringLiteral("0.000");
    QString protectionText = QStringLiteral("Normal");

    static inline const QString kNoProgrammerText = QStringLiteral("No Programmer");

    // Applies one 12-byte status reply; anything else changes nothing.
    bool applyStatusReply(const QByteArray &reply);
    // No line, no measured values: nothing stale may look as if all were well.
    void showProgrammerLost();

    void notifyChanged() { emit changed(); }

signals:
    void changed();
};
