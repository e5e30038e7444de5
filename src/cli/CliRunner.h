#pragma once

#include "CliOptions.h"
#include "CliSession.h"
#include "CvCommands.h"
#include "DeviceCommands.h"
#include "FlashCommands.h"
#include "OperateCommands.h"

#include <QObject>
#include <QTextStream>

// Runs one `zub` command on the Programmer behind the port, through the same core operations
// the window uses.
class CliRunner : public QObject
{
    Q_OBJECT

public:
    using enum CliSession::ExitCode;

    CliRunner(SerialPort &port, LinkClock &clock, QTextStream &out, QTextStream &err,
              bool errIsTerminal, QObject *parent = nullptr);

    // Where questions are answered: the terminal's input, or nullptr when nobody can answer.
    void setAnswers(QTextStream *answers) { m_session.question.setAnswers(answers); }

    // portName is already resolved (the option or the window's setting).
    int run(const CliOptions &options, const QString &portName);

    // Ctrl-C: the running operation stops between CVs or pages; run() then leaves track power
    // off, as the window leaves it at close.
    void interrupt();

private:
    int connectProgrammer(const QString &portName);
    int dispatch(CliOptions::Command command);
    int finish(int exitCode);

    CliSession m_session;
    DeviceCommands m_device;
    OperateCommands m_operate;
    CvCommands m_cv;
    FlashCommands m_flash;
};
