#pragma once

#include "BatchControl.h"
#include "BurstWrite.h"
#include "CliOptions.h"
#include "CliPrompts.h"
#include "CvFields.h"
#include "CvOperations.h"
#include "CvRangeOperations.h"
#include "CvSingleOperations.h"
#include "CvSource.h"
#include "CvTable.h"
#include "CvTableBurstRows.h"
#include "DeviceStatus.h"
#include "LineLog.h"
#include "OperateResult.h"
#include "ProgrammerLink.h"
#include "ProgressLine.h"
#include "StatusPoll.h"
#include "TrackPower.h"

#include <QMap>
#include <QObject>
#include <QTextStream>

#include <optional>

// A page's log kept in memory: the command line reads outcomes from the same lines the window
// shows.
class RecordedLog final : public LineLog
{
public:
    void addLine(const QString &line) override { lines.append(line); }
    QStringList lines;
};

// Runs one `zub` command on the Programmer behind the port, through the same core operations
// the window uses.
class CliRunner : public QObject
{
    Q_OBJECT

public:
    enum ExitCode { Done = 0, Failed = 1, Usage = 2, NoProgrammer = 3 };

    CliRunner(SerialPort &port, LinkClock &clock, QTextStream &out, QTextStream &err,
              bool errIsTerminal, QObject *parent = nullptr);

    // portName is already resolved (the option or the window's setting).
    int run(const CliOptions &options, const QString &portName);

    // Ctrl-C: the running operation stops between CVs; run() then leaves track power off, as
    // the window leaves it at close.
    void interrupt();

private:
    struct RangeOutcome
    {
        QMap<int, CvResult> results; // by CV: the last answer, missing when never answered
        bool refused = false;
    };

    int connectProgrammer(const QString &portName);
    bool ensurePower();
    int info();
    int power();
    int cvRead();
    int cvWrite();
    int cvDiff();
    int loco();
    int functions();
    int accessory();
    // Logs an operation's lines and turns its result into an exit code.
    int outcome(const OperateResult &result, const QString &what);

    RangeOutcome readRange(const QList<int> &cvs);
    RangeOutcome writeRange(const QList<CvEntry> &entries);
    QList<int> burstWrite(const QList<CvEntry> &entries);
    void prepareTable(const QList<int> &cvs);
    std::optional<QList<CvEntry>> entriesToWrite(int &exitCode);
    // The values read; complete is false after reporting the CVs that could not be read.
    QMap<int, int> valuesRead(const RangeOutcome &outcome, const QList<int> &cvs, bool &complete);
    int finish(int exitCode);
    void say(const QString &text);
    void fail(const QString &text);

    QTextStream &m_out;
    QTextStream &m_err;
    CliOptions m_options;
    bool m_interrupted = false;

    ProgrammerLink m_link;
    DeviceStatus m_status;
    RecordedLog m_locoLog;
    RecordedLog m_cvLog;
    CliPrompts m_prompts;
    TrackPower m_power;
    StatusPoll m_poll;
    CvTable m_table;
    CvFields m_fields;
    BatchControl m_batch;
    CvOperations m_operations;
    CvSingleOperations m_single;
    CvRangeOperations m_range;
    CvTableBurstRows m_burstRows;
    BurstWrite m_burst;
    ProgressLine m_progress;
    QMap<int, CvResult> m_results;
    VersionResult m_version;
};
