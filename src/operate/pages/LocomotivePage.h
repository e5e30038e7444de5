#pragma once

#include <QWidget>

#include <array>

class BusyGate;
class DeviceStatus;
class LocomotiveControl;
class NumericEdit;
class PageLog;
class ProgrammerLink;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class TrackPower;
class UserPrompts;

// The "Multi-function Decoder" page: address, speed steps, speed, direction, GO / STOP /
// E-STOP, functions F0-F28, track power and the page's log.
class LocomotivePage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFunctionCount = 29;
    static constexpr int kSliderLineSize = 3;

    LocomotivePage(ProgrammerLink &link, DeviceStatus &status, TrackPower &power,
                   UserPrompts &prompts, PageLog &log, QWidget *parent = nullptr);

    // The typed address, 0 when it is not a number.
    int address() const;
    LocomotiveControl &control() { return *m_control; }
    QCheckBox *functionBox(int function) const { return m_functionBoxes.at(function); }

    // Keyboard control: the same actions as the controls, refused while an exchange owns the link
    // just as the disabled controls are.
    void toggleFunction(int function);
    void emergencyStop();

signals:
    void closeRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildDrivePanel(UserPrompts &prompts);
    QGroupBox *buildSpeedStepChoice();
    QWidget *buildFunctionPanel();
    void bindControl();

    void applySpeedField();
    void showSpeedSteps(int steps);
    void showDirection(bool reverse);
    void colourSpeedField(bool running);
    void showAddressWarning();
    void uncheckAllFunctions();

    ProgrammerLink &m_link;
    TrackPower &m_power;
    PageLog &m_log;
    UserPrompts &m_prompts;
    LocomotiveControl *m_control = nullptr;
    BusyGate *m_busyGate = nullptr;

    NumericEdit *m_addressEdit = nullptr;
    QLabel *m_addressWarning = nullptr;
    QGroupBox *m_speedStepChoice = nullptr;
    QSlider *m_speedSlider = nullptr;
    NumericEdit *m_speedEdit = nullptr;
    QLabel *m_maxLabel = nullptr;
    QCheckBox *m_slideSpeedBox = nullptr;
    QPushButton *m_directionButton = nullptr;
    std::array<QCheckBox *, kFunctionCount> m_functionBoxes{};
};
