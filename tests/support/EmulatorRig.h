#pragma once

#include "LinkRig.h"
#include "ProgrammerEmulator.h"
#include "SimulatedPort.h"

#include <QList>

// The emulated Programmer behind the port.
class EmulatedLine
{
public:
    static constexpr const char *kPortName = SimulatedPort::kPortName;

    explicit EmulatedLine(LinkClock &clock) : port(emulator, clock) {}

    // The command letters the emulator received, in order.
    QByteArray letters() const
    {
        QByteArray sent;
        for (const ProgrammerEmulator::Command &command : emulator.commands())
            sent.append(command.letter);
        return sent;
    }
    // The commands the emulator received from the given one on.
    QList<ProgrammerEmulator::Command> commandsFrom(qsizetype first) const
    {
        return emulator.commands().mid(first);
    }
    ProgrammerEmulator::Command lastCommand() const { return emulator.commands().constLast(); }

    ProgrammerEmulator emulator;
    SimulatedPort port;
};

// The emulated Programmer on virtual time behind the link objects the main window shares.
using EmulatorRig = LinkRig<EmulatedLine>;

inline QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}
