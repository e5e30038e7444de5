#pragma once

#include <QColor>
#include <QObject>
#include <QString>

// What the Programmer last told us about the track, and the gate flags that follow from it.
class DeviceStatus : public QObject
{
    Q_OBJECT

public:
    enum Panel { LinePanel = 1, VoltagePanel = 3, CurrentPanel = 5, ProtectionPanel = 7 };
    static constexpr int kPanelCount = 8;

    struct PanelStyle
    {
        QColor background;
        QColor text;
    };

    using QObject::QObject;

    bool TrackPowerOn = false;
    bool LineIndicator = false;
    int VoltageState = 0; // 0 not measured, 1 low or unreadable, 2 at least 12 V
    bool HighLoad = false;
    // Set by an acknowledged GO or E-STOP; programming-track CV operations refuse to run while set.
    bool EngineRunning = false;

    QString lineText = QStringLiteral("OFF");
    QString voltageText = QStringLiteral("0.0");
    QString currentText = QStringLiteral("0.000");
    QString protectionText = QStringLiteral("Normal");

    static int panelWidth(int panel);
    // Captions of panels 0, 2, 4, 6; the value texts of the others.
    QString panelText(int panel) const;
    static bool isValuePanel(int panel) { return panel % 2 == 1; }
    PanelStyle panelStyle(int panel) const;

    // Applies one 12-byte status reply; anything else changes nothing.
    bool applyStatusReply(const QByteArray &reply);

    void notifyChanged() { emit changed(); }

signals:
    void changed();
};
