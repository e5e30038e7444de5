#pragma once

#include "AccessoryOutputs.h"

#include <QObject>

class DeviceStatus;
class LineLog;
class ProgrammerLink;
class UserPrompts;

// Switches accessory decoder coils through the Programmer and remembers the coil last commanded
// for every address; the selected group is the one the page's indicators show.
class AccessoryControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int kInitialGroup = 1;

    AccessoryControl(ProgrammerLink &link, DeviceStatus &status, UserPrompts &prompts, LineLog &log,
                     QObject *parent = nullptr);

    // The 'T' exchange; returns whether the Programmer acknowledged it.
    bool switchAccessory(int address, Coil coil);
    // "RED" / "GREEN": switches the coil and records it, whatever the Programmer answered.
    void switchCoil(int address, Coil coil);
    // "R1" ... "G4": the pair-th address of the selected group.
    void switchGroupCoil(int pair, Coil coil);

    int selectedGroup() const { return m_selectedGroup; }
    // Kept within 0..511.
    void selectGroup(int group);
    quint8 selectedGroupBits() const { return m_outputs.group(m_selectedGroup); }
    const AccessoryOutputs &outputs() const { return m_outputs; }
    // Power On.
    void resetOutputs();

signals:
    void selectedGroupChanged(int group);
    void outputsChanged();
    // A group button chose this address; the page shows it in its address field.
    void addressChosen(int address);

private:
    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    UserPrompts &m_prompts;
    LineLog &m_log;
    AccessoryOutputs m_outputs;
    int m_selectedGroup = kInitialGroup;
};
