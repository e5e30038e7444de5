/*
 * Forwards every port call to whichever port the last open() chose, closing the previous one
 * first; names match "SIM" ignoring case.
 */
#include "PortSelector.h"

PortSelector::PortSelector(LinkClock &clock) : m_simulated(m_emulator, clock) {}

std::optional<SerialPort::OpenError> PortSelector::open(const QString &name)
{
    m_active->close();
    m_active = name.compare(kSimulatedPortName, Qt::CaseInsensitive) == 0
                   ? static_cast<SerialPort *>(&m_simulated)
                   : &m_real;
    return m_active->open(name);
}

QStringList PortSelector::availablePorts() const
{
    return m_real.availablePorts() << kSimulatedPortName;
}
