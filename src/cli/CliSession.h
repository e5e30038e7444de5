#pragma once

#include "CliOptions.h"
#include "CliPrompts.h"
#include "CliQuestion.h"
#include "DeviceSession.h"
#include "OperateResult.h"
#include "ProgressLine.h"
#include "RecordedLog.h"

#include <QTextStream>

// What every `zub` command works with: the link to the Programmer with its status and track
// power, the options, the output streams and the progress line.
class CliSession
{
public:
    enum ExitCode { Done = 0, Failed = 1, Usage = 2, NoProgrammer = 3 };

    CliSession(SerialPort &port, LinkClock &clock, QTextStream &out, QTextStream &err,
               bool errIsTerminal);

    // A message on stderr, left out with -q.
    void say(const QString &text);
    // An error on stderr, always shown.
    void fail(const QString &text);
    // Switches track power on unless it is on; false (reported) when the Programmer did not.
    bool ensurePower();
    // Logs an operation's lines and turns its result into an exit code.
    int outcome(const OperateResult &result, const QString &what);

    QTextStream &out;
    QTextStream &err;
    CliOptions options;
    bool interrupted = false;

    DeviceSession device;
    ProgrammerLink &link;
    DeviceStatus &status;
    RecordedLog locoLog;
    RecordedLog firmwareLog;
    CliPrompts prompts;
    CliQuestion question;
    TrackPower &power;
    StatusPoll &poll;
    ProgressLine progress;
};
