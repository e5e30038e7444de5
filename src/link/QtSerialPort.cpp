/*
 * Wraps QSerialPort as the program's serial link. open() resolves the name to its device, sets
 * 9600 8N1 without flow control, opens read-write, takes the device for this process with flock
 * and TIOCEXCL, and lowers DTR and RTS. write() blocks until the output buffer drains or a
 * size-based timeout passes. readByte() returns one byte at a time and tells silence apart from
 * failure through isRealError(). Each path that can leave an error on the port clears it, so
 * isRealError() only sees what the current call caused.
 */
#include "QtSerialPort.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace {

// The device a name leads to, so that every name of one device shares one lock.
QString resolvedDevice(const QString &name)
{
    // Only an absolute path that exists is resolved, for example a symlink to its target device. A
    // bare name such as "COM1", or a path that is missing, is returned as given.
    const QFileInfo info(name);
    if (!info.isAbsolute() || !info.exists())
        return name;
    return info.canonicalFilePath();
}

// Takes the device for this process alone: TIOCEXCL keeps out later opens of other users, the
// lock keeps out every other program of ours (and root, whom TIOCEXCL lets through), whatever
// name it opens the device by.
std::optional<SerialPort::OpenError> lockDevice(int handle)
{
    // A negative handle has no descriptor to lock, so the open goes ahead without the lock.
    if (handle < 0)
        return std::nullopt;
    // LOCK_NB makes a lock held elsewhere fail at once instead of waiting for its holder. Only
    // that case refuses the port, reported as the EBUSY text with permissionDenied false; any
    // other flock failure still lets the open go ahead.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return SerialPort::OpenError{QString::fromLocal8Bit(std::strerror(EBUSY)), false};
    ::ioctl(handle, TIOCEXCL);
    return std::nullopt;
}

} // namespace

std::optional<SerialPort::OpenError> QtSerialPort::open(const QString &name)
{
    // Closing first means the settings below take effect on a fresh open rather than on a port
    // that is already running.
    if (m_port.isOpen())
        m_port.close();
    m_port.setPortName(resolvedDevice(name));
    m_port.setBaudRate(kDefaultBaud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // permissionDenied marks an access problem so the caller can tell it apart from other open
        // failures.
        OpenError error{m_port.errorString(), m_port.error() == QSerialPort::PermissionError};
        m_port.clearError();
        return error;
    }
    if (std::optional<OpenError> held = lockDevice(m_port.handle())) {
        // The port did open but is held elsewhere, so it is closed again before the refusal is
        // returned.
        m_port.close();
        m_port.clearError();
        return held;
    }
    // Pseudo-terminals refuse the modem-line ioctls; that is no reason to give up the port.
    m_port.setDataTerminalReady(false);
    m_port.setRequestToSend(false);
    // This drops the error the refused modem-line calls leave behind, so the next write or read
    // does not count it as a real failure.
    m_port.clearError();
    return std::nullopt;
}

void QtSerialPort::close()
{
    if (m_port.isOpen())
        m_port.close();
    m_port.clearError();
}

bool QtSerialPort::isOpen() const
{
    return m_port.isOpen();
}

bool QtSerialPort::setBaudRate(qint32 baud)
{
    return m_port.setBaudRate(baud);
}

bool QtSerialPort::isRealError() const
{
    // A timeout and an unsupported operation do not mean the link has failed; every other error
    // code does.
    switch (m_port.error()) {
    case QSerialPort::NoError:
    case QSerialPort::TimeoutError:
    case QSerialPort::UnsupportedOperationError:
        return false;
    default:
        return true;
    }
}

bool QtSerialPort::write(const QByteArray &bytes)
{
    if (!m_port.isOpen())
        return false;
    if (m_port.write(bytes) != bytes.size())
        return false;
    // The wait allows 100 ms per byte plus one second, so 10 bytes get 2000 ms and 1 byte gets
    // 1100 ms.
    const int timeoutMs = 100 * int(bytes.size()) + 1000;
    // waitForBytesWritten() can return after only part of the buffer is sent, so the loop keeps
    // waiting until nothing is left.
    while (m_port.bytesToWrite() > 0) {
        if (!m_port.waitForBytesWritten(timeoutMs)) {
            // A wait that reports false still counts as success if no real error is set and the
            // buffer has drained meanwhile.
            const bool failed = isRealError() || m_port.bytesToWrite() > 0;
            m_port.clearError();
            return !failed;
        }
    }
    return true;
}

SerialPort::ReadResult QtSerialPort::readByte(int timeoutMs)
{
    if (!m_port.isOpen())
        return {ReadStatus::Error};
    // waitForReadyRead() reports false when the bytes are already buffered.
    if (m_port.bytesAvailable() == 0 && !m_port.waitForReadyRead(timeoutMs)) {
        const bool failed = isRealError();
        m_port.clearError();
        if (failed)
            return {ReadStatus::Error};
        // A timeout with no real error and nothing buffered is silence. If bytes did arrive,
        // control falls through and they are read.
        if (m_port.bytesAvailable() == 0)
            return {ReadStatus::Silence};
    }
    char byte = 0;
    if (m_port.read(&byte, 1) != 1) {
        m_port.clearError();
        return {ReadStatus::Error};
    }
    return {ReadStatus::Byte, quint8(byte)};
}

bool QtSerialPort::clear(bool input, bool output)
{
    // With neither direction asked for there is nothing to clear, and the port is not touched.
    QSerialPort::Directions directions;
    if (input)
        directions |= QSerialPort::Input;
    if (output)
        directions |= QSerialPort::Output;
    if (!directions)
        return true;
    return m_port.clear(directions);
}

QStringList QtSerialPort::availablePorts() const
{
    QStringList names;
    // systemLocation() is the full device path, the form open() resolves and locks.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names << info.systemLocation();
    return names;
}

QString QtSerialPort::defaultPortName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("COM1");
#else
    // The first ttyUSB or ttyACM device in QSerialPortInfo's order wins. If none is present,
    // /dev/ttyUSB0 is returned even though it may not exist.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        if (info.portName().startsWith(QLatin1String("ttyUSB")) ||
            info.portName().startsWith(QLatin1String("ttyACM")))
            return info.systemLocation();
    }
    return QStringLiteral("/dev/ttyUSB0");
#endif
}
