/*
 * Builds the list of ports a user can choose from. systemPorts asks QSerialPortInfo for the
 * system's ports. entries puts each port's by-id links, those whose cleaned target equals the
 * cleaned device, before the port itself. deviceOf maps such a link back to its device.
 */
#include "PortCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace {

QString cleanTarget(const QFileInfo &link)
{
    // Cleaned so that it matches the cleaned systemLocation it is compared with.
    return QDir::cleanPath(link.symLinkTarget());
}

bool isPermitted(const QString &device)
{
    const QFileInfo info(device);
    // Names that are no files (Windows COM ports) are for the system to judge at open.
    return !info.exists() || (info.isReadable() && info.isWritable());
}

} // namespace

QString PortCatalog::Entry::label() const
{
    QString text = name;
    if (!description.isEmpty())
        text += QStringLiteral("  (%1)").arg(description);
    if (!permitted)
        text += QStringLiteral("  [no permission]");
    return text;
}

PortCatalog::PortCatalog(QString byIdFolder) : m_byIdFolder(std::move(byIdFolder)) {}

QList<PortCatalog::SystemPort> PortCatalog::systemPorts()
{
    QList<SystemPort> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.systemLocation(), info.description(), info.manufacturer()});
    return ports;
}

QList<PortCatalog::Entry> PortCatalog::entries(const QList<SystemPort> &ports) const
{
    const QFileInfoList links =
        QDir(m_byIdFolder)
            .entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    QList<Entry> result;
    for (const SystemPort &port : ports) {
        const QString device = QDir::cleanPath(port.systemLocation);
        QString description = port.description;
        // The manufacturer is prefixed only when the description lacks it, e.g. manufacturer "M"
        // and description "D" give "M D".
        if (!port.manufacturer.isEmpty() && !description.contains(port.manufacturer))
            description = description.isEmpty()
                              ? port.manufacturer
                              : port.manufacturer + QLatin1Char(' ') + description;
        const bool permitted = isPermitted(device);
        for (const QFileInfo &link : links) {
            if (link.isSymLink() && cleanTarget(link) == device)
                result.append({link.absoluteFilePath(), device, description, true, permitted});
        }
        // The plain entry keeps the location as the system gave it, not the cleaned one.
        result.append({port.systemLocation, device, description, false, permitted});
    }
    return result;
}

QString PortCatalog::deviceOf(const QString &name) const
{
    const QFileInfo info(name);
    // Only links directly inside the by-id folder are resolved; any other name comes back
    // unchanged.
    if (info.isSymLink() && info.absolutePath() == QDir(m_byIdFolder).absolutePath())
        return cleanTarget(info);
    return name;
}
