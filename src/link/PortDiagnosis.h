#pragma once

#include "HostSystem.h"
#include "SerialPort.h"

#include <QCoreApplication>
#include <QSerialPort>
#include <QString>

#include <optional>

// How opening a port failed, as far as the serial layer tells.
struct OpenFailure
{
    QSerialPort::SerialPortError error = QSerialPort::UnknownError;
    // The errno of the failed open, 0 when not known.
    int systemError = 0;
    QString text;

    // The serial layer's text is the system's own message for its errno, so it gives the errno
    // back when it matches one of the errors a diagnosis tells apart.
    static OpenFailure from(const SerialPort::OpenError &error);
};

// One problem with a port, said in a sentence, and the one thing to do about it.
struct PortProblem
{
    enum class Kind {
        NoName,
        BadName,
        NameTooLong,
        NotAPort,
        Missing,
        DanglingLink,
        NoDevice,
        NotInGroup,
        GroupNotActive,
        NoAccess,
        HeldByProgram,
        HeldByModemManager,
        HeldByBrltty,
        HeldByUnknown,
        StaleLock,
        OpenFailed,
    };

    Kind kind = Kind::OpenFailed;
    QString summary;
    QString fix;

    QString text() const { return summary + u' ' + fix; }
};

// Explains why a port cannot be opened, from the files the system shows about it. The window
// calls explain() after a failed open; a port listing calls checkAccess() for each port.
class PortDiagnosis
{
    Q_DECLARE_TR_FUNCTIONS(PortDiagnosis)

public:
    explicit PortDiagnosis(HostSystem system = HostSystem::live());

    PortProblem explain(const QString &portName, const OpenFailure &failure) const;
    PortProblem explain(const QString &portName, const SerialPort::OpenError &error) const;
    // Nothing when this user could open the port now, judged without opening it.
    std::optional<PortProblem> checkAccess(const QString &portName) const;

private:
    HostSystem m_system;
};
