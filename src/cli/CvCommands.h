#pragma once

#include "CvOperationSet.h"
#include "CvSource.h"
#include "RecordedLog.h"

#include <QMap>
#include <QObject>

#include <optional>

class CliSession;

// `zub cv read`, `zub cv write` and `zub cv diff`, run through the CV page's own range and
// burst operations on a table of their own.
class CvCommands : public QObject
{
    Q_OBJECT

public:
    explicit CvCommands(CliSession &session, QObject *parent = nullptr);

    int read();
    int write();
    int diff();
    // Ctrl-C: the range or burst stops between CVs.
    void interrupt();

private:
    struct RangeOutcome
    {
        QMap<int, CvResult> results; // by CV: the last answer, missing when never answered
        bool refused = false;
    };

    RangeOutcome readRange(const QList<int> &cvs);
    RangeOutcome writeRange(const QList<CvEntry> &entries);
    // Runs a range operation with track power on and progress shown under verb.
    RangeOutcome runRange(const QString &verb, void (CvRangeOperations::*run)());
    QList<int> burstWrite(const QList<CvEntry> &entries);
    void prepareTable(const QList<int> &cvs);
    std::optional<QList<CvEntry>> entriesToWrite(int &exitCode);
    // The values read; complete is false after reporting the CVs that could not be read.
    QMap<int, int> valuesRead(const RangeOutcome &outcome, const QList<int> &cvs, bool &complete);

    CliSession &m_session;
    RecordedLog m_cvLog;
    CvOperationSet m_cv;
    QMap<int, CvResult> m_results;
};
