/*
 * Presents a WireDevice as the in-process serial port "SIM", timing everything on the LinkClock it
 * is given. write hands bytes to the device at the clock's current time. readByte advances the
 * clock to the next reply's due time, or by the whole timeout when nothing falls due within it.
 * Once the port is closed or the device has disappeared, write, readByte and clear all fail.
 */
#include "SimulatedPort.h"

#include "LinkClock.h"
#include "WireDevice.h"

std::optional<SerialPort::OpenError> SimulatedPort::open(const QString &name)
{
    // The name must match exactly; any other name is refused with the real one in the message.
    if (name != QLatin1String(kPortName))
        return OpenError{QStringLiteral("No simulated Programmer on port %1; its port is %2")
                             .arg(name, QLatin1String(kPortName))};
    // After unplugging, even the right name cannot be opened.
    if (m_device.disappeared())
        return OpenError{QStringLiteral("The simulated Programmer has been disconnected")};
    m_open = true;
    // Like a real port, a fresh open talks at the default speed.
    setBaudRate(kDefaultBaud);
    return std::nullopt;
}

bool SimulatedPort::usable() const
{
    return m_open && !m_device.disappeared();
}

bool SimulatedPort::setBaudRate(qint32 baud)
{
    m_baud = baud;
    m_device.setLineBaud(baud);
    return true;
}

bool SimulatedPort::write(const QByteArray &bytes)
{
    if (!usable())
        return false;
    m_device.receive(bytes, m_clock.nowMs());
    // Reports failure when the written bytes made the device disappear.
    return !m_device.disappeared();
}

SerialPort::ReadResult SimulatedPort::readByte(int timeoutMs)
{
    if (!usable())
        return {ReadStatus::Error};
    const qint64 now = m_clock.nowMs();
    const std::optional<qint64> due = m_device.nextReplyDueMs();
    // A reply due exactly at the end of the timeout still counts. With now 100 and a 50 ms
    // timeout, a reply due at 150 costs a 50 ms sleep and returns the byte. One due at 151 costs
    // the same sleep and returns Silence.
    if (due && *due <= now + timeoutMs) {
        if (*due > now)
            m_clock.sleep(int(*due - now));
        // Asked at its own due time, the device has this byte due, so the optional is filled.
        return {ReadStatus::Byte, *m_device.takeReply(*due)};
    }
    m_clock.sleep(timeoutMs);
    return {ReadStatus::Silence};
}

bool SimulatedPort::clear(bool input, bool)
{
    if (!usable())
        return false;
    // Only replies that had arrived by now are dropped; later ones still come. Clearing output
    // does nothing, since writes reach the device at once.
    if (input)
        m_device.discardRepliesDueBy(m_clock.nowMs());
    return true;
}
