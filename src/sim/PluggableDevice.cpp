#include "PluggableDevice.h"

#include "WireDevice.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

PluggableDevice::PluggableDevice(WireDevice &device, QString linkPath)
    : m_device(device), m_linkPath(std::move(linkPath)), m_server(device)
{}

PluggableDevice::~PluggableDevice()
{
    unplug();
}

std::optional<QString> PluggableDevice::plugIn()
{
    if (m_pluggedIn)
        return std::nullopt;
    if (std::optional<QString> error = m_server.open())
        return error;
    if (!m_linkPath.isEmpty()) {
        if (std::optional<QString> error = placeLink(m_server.slavePath())) {
            m_server.hangUp();
            return error;
        }
    }
    m_pluggedIn = true;
    return std::nullopt;
}

void PluggableDevice::unplug()
{
    if (!m_pluggedIn)
        return;
    m_pluggedIn = false;
    removeLink();
    // Whatever was on its way back dies with the line, not to arrive on the next one.
    m_device.discardRepliesDueBy(std::numeric_limits<qint64>::max());
    m_server.hangUp();
}

QString PluggableDevice::portPath() const
{
    return m_linkPath.isEmpty() ? m_server.slavePath() : m_linkPath;
}

std::optional<QString> PluggableDevice::placeLink(const QString &target)
{
    const QFileInfo existing(m_linkPath);
    // A link left by an earlier run is ours to replace; anything else is not.
    if (existing.isSymLink())
        QFile::remove(m_linkPath);
    else if (existing.exists())
        return QStringLiteral("--link: %1 exists and is not a symbolic link").arg(m_linkPath);
    if (!QFile::link(target, m_linkPath))
        return QStringLiteral("--link: cannot create %1").arg(m_linkPath);
    return std::nullopt;
}

void PluggableDevice::removeLink()
{
    if (!m_linkPath.isEmpty() && QFileInfo(m_linkPath).isSymLink())
        QFile::remove(m_linkPath);
}
