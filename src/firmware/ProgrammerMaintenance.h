#pragma once

#include "ProgrammerCommands.h"

#include <QString>

class DeviceStatus;
class LineLog;
class ProgrammerLink;

// The Firmware page's small commands: "Test" asks the Programmer whether it is on, "Off" switches
// everything off. Each returns the message to show, empty when the Programmer answered.
class ProgrammerMaintenance
{
public:
    static constexpr char kTest = ProgrammerCommands::kTest.letter;
    static constexpr char kTestAnswer = *ProgrammerCommands::kTest.ack;
    static constexpr char kOff = ProgrammerCommands::kAllOff.letter;
    static constexpr char kOffAnswer = *ProgrammerCommands::kAllOff.ack;
    // The Programmer answers at once; ten seconds never wait forever on a silent one.
    static constexpr int kAnswerMs = 10000;

    ProgrammerMaintenance(ProgrammerLink &link, DeviceStatus &status, LineLog &log);

    QString test();
    QString off();

private:
    // Whether the answer came; failure says what stayed silent (a cancel is no failure).
    bool ask(char command, char answer, QString &failure);

    ProgrammerLink &m_link;
    DeviceStatus &m_status;
    LineLog &m_log;
};
