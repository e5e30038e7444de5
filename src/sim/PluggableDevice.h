#pragma once

#include "PtyServer.h"

#include <QString>

#include <optional>

class WireDevice;

// The simulated (or replayed) Programmer as a device that comes and goes: while plugged in it is
// served on a pseudo-terminal, and optionally also at a stable path (a symbolic link standing for a
// by-id name) that exists only while the device does, as udev keeps such names.
class PluggableDevice
{
public:
    PluggableDevice(WireDevice &device, QString linkPath);
    ~PluggableDevice();
    PluggableDevice(const PluggableDevice &) = delete;
    PluggableDevice &operator=(const PluggableDevice &) = delete;

    // A new pseudo-terminal, and the link pointed at it; returns an error text on failure.
    std::optional<QString> plugIn();
    // The line hangs up, the stable path goes, and the device stops answering.
    void unplug();
    bool isPluggedIn() const { return m_pluggedIn; }
    // Where a program finds the device: the stable path when there is one.
    QString portPath() const;
    QString ptyPath() const { return m_server.slavePath(); }

private:
    std::optional<QString> placeLink(const QString &target);
    void removeLink();

    WireDevice &m_device;
    QString m_linkPath;
    PtyServer m_server;
    bool m_pluggedIn = false;
};
