#pragma once

#include "PortDiagnosis.h"

#include <QString>

// Whether this user can open a serial device, and if not, why and what to do about it: the one
// question `zub ports` asks of each port, kept small so that tests can answer it.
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

// The answer of the port diagnosis (permissions, group, holder, stale lock, missing device).
class DiagnosedPortAccess final : public PortAccess
{
public:
    explicit DiagnosedPortAccess(HostSystem system = HostSystem::live())
        : m_diagnosis(std::move(system))
    {}

    Verdict check(const QString &device) const override;

private:
    PortDiagnosis m_diagnosis;
};
