#pragma once

#include "AccessoryAddress.h"

#include <QWidget>

#include <array>

class AccessoryControl;
class BusyGate;
class CoilLamp;
class DeviceStatus;
class NumericEdit;
class PageLog;
class ProgrammerLink;
class QPushButton;
class TrackPower;
class UserPrompts;

// The "Accessory Decoder" page: an address with "RED" / "GREEN", a group of four addresses with
// "R1" ... "G4" and their eight indicators, track power and the page's log.
class AccessoryPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kLampCount = 2 * AccessoryAddress::kPairsPerGroup;

    AccessoryPage(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                  UserPrompts &prompts, PageLog &log, QWidget *parent = nullptr);
    ~AccessoryPage() override;

    // The typed address, 0 when it is not a number.
    int address() const;
    AccessoryControl &control() { return *m_control; }
    const CoilLamp *lamp(int index) const { return m_lamps.at(index); }

signals:
    void closeRequested();

private:
    QWidget *buildAddressPanel(UserPrompts &prompts);
    QWidget *buildGroupPanel(UserPrompts &prompts);
    QPushButton *addExchangeButton(const QString &caption, const QString &objectName,
                                   QWidget *parent);
    void bindControl();

    void selectGroupOfTypedAddress();
    void groupTextChanged(const QString &text);
    void showSelectedGroup(int group);
    void paintLamps();

    TrackPower &m_power;
    PageLog &m_log;
    UserPrompts &m_prompts;
    AccessoryControl *m_control = nullptr;
    BusyGate *m_busyGate = nullptr;

    NumericEdit *m_addressEdit = nullptr;
    NumericEdit *m_groupEdit = nullptr;
    std::array<CoilLamp *, kLampCount> m_lamps{};
};
