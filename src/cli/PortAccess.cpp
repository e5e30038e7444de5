#include "PortAccess.h"

// No problem found means the port can be opened; otherwise the verdict carries the problem's
// summary and fix.
PortAccess::Verdict DiagnosedPortAccess::check(const QString &device) const
{
    const std::optional<PortProblem> problem = m_diagnosis.checkAccess(device);
    if (!problem)
        return {true, {}, {}};
    return {false, problem->summary, problem->fix};
}
