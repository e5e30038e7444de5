#pragma once

#include "BurstRows.h"
#include "BurstWrite.h"
#include "CvJob.h"
#include "CvSource.h"
#include "RecordedLog.h"

#include <QMap>
#include <QObject>

#include <optional>

class CliSession;

// `zub cv read`, `zub cv write` and `zub cv diff`: CV jobs for the device's runner, and the
// burst, with the outcomes turned into output, messages and the exit code.
class CvCommands : public QObject
{
    Q_OBJECT

public:
    explicit CvCommands(CliSession &session, QObject *parent = nullptr);

    int read();
    int write();
    int diff();

private:
    // The rows a burst writes, from the entries given; the identity read is the device's own.
    class EntryRows final : public BurstRows
    {
    public:
        explicit EntryRows(CvCommands &commands) : m_commands(commands) {}
        bool begin() override { return true; }
        QString readIdentity(int cv) override;
        bool takeRows() override { return true; }
        std::optional<BurstRow> nextRow() override;
        void finish() override {}

        QList<CvEntry> entries;
        qsizetype next = 0;

    private:
        CvCommands &m_commands;
    };

    // Runs the jobs with track power on and progress shown under verb; nullopt when refused.
    std::optional<CvBatchOutcome> runBatch(const QString &verb, const QList<CvJob> &jobs);
    std::optional<CvBatchOutcome> readBatch(const QList<int> &cvs);
    CvMode writeMode() const;
    std::optional<QList<CvEntry>> entriesToWrite(int &exitCode);
    // The values read; complete is false after reporting the CVs that could not be read.
    QMap<int, int> valuesRead(const std::optional<CvBatchOutcome> &batch, bool &complete);
    // Tells why a batch ended early; the exit code it calls for, or nullopt when it ran its course.
    std::optional<int> reportBatchEnd(const CvBatchOutcome &batch, const QString &notDone);
    std::optional<int> reportBatchEnd(CvBatchEnd end, const QString &notDone,
                                      const QList<int> &cvs);

    CliSession &m_session;
    RecordedLog m_cvLog;
    EntryRows m_burstRows;
    BurstWrite m_burst;
};
