#pragma once

#include "EmulatorFaults.h"
#include "ProgrammerEmulator.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// What zub-sim is asked to be: the values it reports and the faults it shows, so a user, a bug
// report or a test can reproduce a misbehaving Programmer.
struct SimOptions
{
    double voltage = ProgrammerEmulator::kDefaultVoltage;
    double current = ProgrammerEmulator::kDefaultCurrent;
    QByteArray version = ProgrammerEmulator::kDefaultVersion;
    bool paced = false;
    QString recordPath;
    EmulatorFaults faults;
    // CVs the simulated decoder holds from the start (and after a factory reset).
    QMap<int, quint8> decoderCvs;
    // CVs whose writes the decoder acknowledges but does not keep.
    QSet<int> readOnlyCvs;
    // Every byte on the wire, from the device's side: "in" came from the program.
    QString tracePath;
    // Answers as the device in this program-side trace did, instead of emulating one.
    QString replayPath;
    // The pseudo-terminal closes this long after start, as an unplugged device would.
    std::optional<int> vanishAfterSeconds;
    // After vanishing, the device is plugged in again this much later, on a new pseudo-terminal.
    std::optional<int> replugAfterSeconds;
    // A stable path (a symbolic link) to the pseudo-terminal, there while the device is.
    QString linkPath;
};

struct SimCommandLine
{
    SimOptions options;
    // Set when the arguments cannot be used; the options are then the defaults.
    QString error;
    // --help was given: print this and exit.
    QString helpText;
};

class SimulatedDecoder;

// Gives the decoder the CVs and read-only CVs the options ask for.
void setUpDecoder(SimulatedDecoder &decoder, const SimOptions &options);

// Parses the arguments (the first one is the program name, as in argv).
SimCommandLine parseSimCommandLine(const QStringList &arguments);
