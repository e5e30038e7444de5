#pragma once

#include "PortCatalog.h"

#include <QDialog>
#include <QSerialPort>

class QComboBox;

// What the "Setup" dialog chooses: the port and the line parameters applied to it.
struct PortSettings
{
    QString portName;
    qint32 baudRate = 9600;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::FlowControl flowControl = QSerialPort::NoFlowControl;

    bool operator==(const PortSettings &) const = default;
};

// "Com. Setup": six lists, each starting at the port's current setting. A port may also be typed
// in, for a path the system does not list (a pseudo-terminal, an adapter not plugged in yet).
class PortSetupDialog : public QDialog
{
    Q_OBJECT

public:
    static inline const QString kCustomBaudText = QStringLiteral("Custom");

    PortSetupDialog(const PortSettings &current, const QList<PortCatalog::Entry> &ports,
                    QWidget *parent = nullptr);

    PortSettings settings() const;

    // The in-process Programmer, offered beside the real ports.
    static PortCatalog::Entry simulatedEntry(const QString &name);

private:
    void fillPorts(const QString &current, const QList<PortCatalog::Entry> &ports);
    void fillBaudRates(qint32 current);
    void baudRateChosen(int index);

    PortSettings m_current;
    QComboBox *m_port = nullptr;
    QComboBox *m_baudRate = nullptr;
    QComboBox *m_dataBits = nullptr;
    QComboBox *m_stopBits = nullptr;
    QComboBox *m_parity = nullptr;
    QComboBox *m_flowControl = nullptr;
};
