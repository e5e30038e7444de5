#pragma once

#include <QList>
#include <QString>

// The serial ports a user can choose from. On Linux each USB adapter is also offered under its
// stable /dev/serial/by-id name, which finds the same adapter again after re-plugging, when the
// kernel may have given it another ttyUSB number.
class PortCatalog
{
public:
    static inline const QString kLinuxByIdFolder = QStringLiteral("/dev/serial/by-id");

    // A port as the system reports it.
    struct SystemPort
    {
        QString systemLocation; // "/dev/ttyUSB0", "COM3"
        QString description;    // the USB product text, when there is one
        QString manufacturer;
    };

    struct Entry
    {
        QString name;           // what is opened and remembered
        QString systemLocation; // the device it leads to now
        QString description;
        bool stableName = false; // a by-id name
        bool permitted = true;   // the user may open it
        QString label() const;
    };

    explicit PortCatalog(QString byIdFolder = kLinuxByIdFolder);

    static QList<SystemPort> systemPorts();
    // Each port's stable names first, then the port itself, in the order given.
    QList<Entry> entries(const QList<SystemPort> &ports) const;
    QList<Entry> availableEntries() const { return entries(systemPorts()); }
    // The device a name leads to: a by-id link's target, or the name itself.
    QString deviceOf(const QString &name) const;

private:
    QString m_byIdFolder;
};
