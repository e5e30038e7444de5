#pragma once

#include <QWidget>

class NumericEdit;
class QFrame;
class QLineEdit;
class QRadioButton;
class SignalLayout;
class UserPrompts;

// The signal panel: which signal is edited ("Signal" with up/down), its wire colour, "Name",
// "Aspect Offset", "Total Aspects", "Rebuild CV", and the "Controller" type.
class SignalPanel : public QWidget
{
    Q_OBJECT

public:
    SignalPanel(SignalLayout &layout, UserPrompts &prompts, QWidget *parent = nullptr);

    // Shows the signal in the slot and makes it the one last shown; an empty slot changes nothing.
    void showSignal(int slot);
    // Clears the fields, keeping the slot number last shown.
    void showNoSignal();
    int lastShownSignal() const { return m_lastShownSignal; }
    // Reflects the controller in use without asking for a change.
    void showControllerType(int outputs);

signals:
    void rebuildRequested();
    void controllerRequested(int outputs);

private:
    void signalFieldEdited(const QString &text);
    void stepSignal(int direction);
    void aspectOffsetEdited(const QString &text);

    SignalLayout &m_layout;
    UserPrompts &m_prompts;
    NumericEdit *m_signalField;
    QFrame *m_swatch;
    QLineEdit *m_nameField;
    NumericEdit *m_aspectOffsetField;
    NumericEdit *m_totalAspectsField;
    QRadioButton *m_eightOutputs;
    QRadioButton *m_sixteenOutputs;
    int m_lastShownSignal = 1;
};
