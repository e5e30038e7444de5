#pragma once

#include <QObject>

class CvTable;
class LineLog;

// Shared by the range and burst operations: whether one runs, and its progress.
class BatchControl : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isRunning() const { return m_running; }

    // Checked rows from firstCv to lastCv that the table holds: the CVs a run works on.
    static int checkedCount(const CvTable &table, int firstCv, int lastCv);
    // Checked rows whose "CV Number" names no CV are never sent; the log says which.
    static void logCheckedRowsWithoutCv(const CvTable &table, LineLog &log);

    void begin(int total);
    // For runs that learn their CVs only after some preparation.
    void setTotal(int total) { m_total = total; }
    // Called when the run reaches the next checked CV.
    void advance(int cv);
    void finish();

signals:
    void runningChanged(bool running);
    // position counts from 1 up to total.
    void progress(int position, int total, int cv);

private:
    bool m_running = false;
    int m_total = 0;
    int m_position = 0;
};
