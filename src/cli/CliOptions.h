#pragma once

#include "AccessoryAddress.h"
#include "CvList.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What the user asked `zub` to do, parsed from its arguments.
struct CliOptions
{
    enum class Command {
        Ports,
        Info,
        Power,
        CvRead,
        CvWrite,
        CvDiff,
        Loco,
        Function,
        Accessory,
        FlashDecoder,
        FlashProgrammer,
    };
    enum class Format { Table, Csv, Json };

    struct FunctionSwitch
    {
        int function = 0;
        bool on = false;
    };

    Command command = Command::Info;
    QString port; // empty: the port the window uses
    Format format = Format::Table;
    QString traceFile;
    bool quiet = false;

    bool powerOn = false;

    QList<int> cvs;
    QString outFile;
    QList<CvList::Assignment> assignments;
    QString fromFile;
    bool onlyChanged = false;
    bool verify = false;
    bool onMain = false;
    int mainAddress = 0;
    bool accessoryDecoder = false;
    bool burst = false;

    QString diffFirst;
    QString diffSecond; // a file, or "decoder"

    int address = 0;
    std::optional<int> speed;
    int speedSteps = 126;
    bool reverse = false;
    bool stop = false;
    bool emergencyStop = false;
    QList<FunctionSwitch> functions;
    Coil coil = Coil::Red;

    QString firmwareFile;
    bool yes = false; // the update's questions answered yes
};

// Help asked for: the text to print on stdout.
struct CliHelp
{
    QString text;
};

// A usage error: the message names the option or argument at fault.
struct CliUsageError
{
    QString message;
};

using CliParseResult = std::variant<CliOptions, CliHelp, CliUsageError>;

// arguments without the program name.
CliParseResult parseCliArguments(const QStringList &arguments);

inline constexpr auto kDecoderSource = "decoder";

// Whether the command talks to the Programmer; comparing two files does not.
bool needsProgrammer(const CliOptions &options);

// The files the command reads or writes, apart from the trace.
QStringList filesNamed(const CliOptions &options);
