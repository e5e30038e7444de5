#pragma once

#include <QString>

// Whether this user can open a serial device, and if not, why and what to do about it. The
// plain check below looks at the device's permissions only; a fuller diagnosis (busy with a
// named holder, stale lock, missing device) plugs in through this interface.
class PortAccess
{
public:
    struct Verdict
    {
        bool canOpen = false;
        QString reason; // empty when canOpen
        QString fix;
    };

    virtual ~PortAccess() = default;
    virtual Verdict check(const QString &device) const = 0;
};

class PermissionPortAccess final : public PortAccess
{
public:
    Verdict check(const QString &device) const override;
};
