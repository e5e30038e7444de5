#pragma once

#include <QString>

class DeviceStatus;
class LineLog;
class ProgrammerLink;

// The Firmware page's small commands: "Test" asks the Programmer whether it is on, "Off" switches
// everything off. Each returns the message to show, empty when the Programmer answered.
class ProgrammerMaintenance
{
public:
    static constexpr char kTest = 'O';
    static constexpr char kTestAnswer = 'o';
    static constexpr char kOff = 'F';
    static constexpr char kOffAnswer = 'f';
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
