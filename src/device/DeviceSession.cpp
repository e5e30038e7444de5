/*
 * Builds the link and the services layered on it. Each service gets the link, the status or the
 * power it works through. The link's latched port error becomes a single portLost signal per loss,
 * and start() arms it again.
 */
#include "DeviceSession.h"

DeviceSession::DeviceSession(SerialPort &port, LinkClock &clock, QObject *parent)
    : QObject(parent), m_link(port, clock), m_power(m_link, m_status), m_poll(m_link, m_status),
      m_cvOperations(m_link, m_status, m_power), m_cvJobs(m_link, m_cvOperations)
{
    connect(&m_link, &ProgrammerLink::portErrorLatched, this, &DeviceSession::onPortError);
}

void DeviceSession::onPortError()
{
    // m_lost drops repeated port errors until start() clears it.
    if (m_lost)
        return;
    m_lost = true;
    emit portLost();
}

std::optional<VersionResult> DeviceSession::start(const QString &portName, bool poll)
{
    // A port that is already open is kept; it is only opened when it is closed.
    if (!m_link.port().isOpen() && !m_link.openPort(portName))
        return std::nullopt;
    m_lost = false;
    if (poll)
        m_poll.start();
    m_link.setProgrammerConnected(false);
    return m_link.requestVersion();
}

// Unlike stop(), closes the port without checking that it is open and also clears the connected
// flag.
void DeviceSession::release()
{
    m_poll.stop();
    m_link.closePort();
    m_link.setProgrammerConnected(false);
}

void DeviceSession::stop()
{
    m_poll.stop();
    if (m_link.port().isOpen())
        m_link.closePort();
}
