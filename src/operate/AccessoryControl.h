#pragma once

#include "AccessoryOutputs.h"
#include "OperateResult.h"

#include <QObject>

class DeviceStatus;
class ProgrammerLink;

// Switches accessory decoder coils through the Programmer and remembers the coil last commanded
// for every address; the selected group is the one the page's indicators show. A switch returns
// its outcome and reports it by operated(); the page shows it.
class AccessoryControl : public QObject
{
    Q_OBJECT

public:
    static constexpr int kInitialGroup = 1;

    AccessoryControl(ProgrammerLink &link, DeviceStatus &status, QObject *parent = nullptr);

    // The 'T' exchange alone: records nothing and reports nothing.
    OperateResult switchAccessory(int address, Coil coil);
    // "RED" / "GREEN": switches the coil and records it, whatever the Programmer answered.
    OperateResult switchCoil(int address, Coil coil);
    // "R1" ... "G4": the pair-th address of the selected group.
    OperateResult switchGroupCoil(int pair, Coil coil);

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
    void operated(const OperateResult &result);

private:
    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    AccessoryOutputs m_outputs;
    int m_selectedGroup = kInitialGroup;
};
