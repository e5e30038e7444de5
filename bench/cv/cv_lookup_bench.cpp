// Finding rows by the CV number they show in a 65,536-row table: the index rebuild on load,
// single look-ups, setters, and the walk of a whole range.
#include "BatchControl.h"
#include "CvTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRowCount = 65536;
constexpr int kRounds = 5;

// Rows in descending CV order, so that no CV sits at position CV - 1.
QList<CvRow> reversedRows()
{
    QList<CvRow> rows = CvTable::defaultRows(kRowCount);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

void report(const char *what, qint64 totalNs, int operations)
{
    std::printf("%-40s %10.3f ms per round, %8.1f ns each (%d per round, mean of %d)\n", what,
                totalNs / 1e6 / kRounds, double(totalNs) / kRounds / operations, operations,
                kRounds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CvTable table;
    const QList<CvRow> rows = reversedRows();
    QElapsedTimer timer;

    qint64 rebuildNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        QList<CvRow> copy = rows;
        timer.start();
        table.replaceRows(std::move(copy));
        rebuildNs += timer.nsecsElapsed();
    }
    report("replace rows and rebuild the index", rebuildNs, 1);

    qint64 lookupNs = 0;
    qint64 found = 0;
    for (int round = 0; round < kRounds; ++round) {
        timer.start();
        for (int cv = CvTable::kFirstCv; cv <= CvTable::kLastCv; ++cv)
            found += table.rowOfCv(cv).value_or(0);
        lookupNs += timer.nsecsElapsed();
    }
    report("rowOfCv for every CV", lookupNs, CvTable::kLastCv);

    qint64 setNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        const QString value = QString::number(round);
        timer.start();
        for (int cv = CvTable::kFirstCv; cv <= CvTable::kLastCv; ++cv)
            table.setValue(cv, value);
        setNs += timer.nsecsElapsed();
    }
    report("setValue for every CV", setNs, CvTable::kLastCv);

    qint64 rangeNs = 0;
    int checked = 0;
    for (int round = 0; round < kRounds; ++round) {
        timer.start();
        table.setCheckedRange(CvTable::kFirstCv, CvTable::kLastCv, round % 2 == 0);
        checked += BatchControl::checkedCount(table, CvTable::kFirstCv, CvTable::kLastCv);
        rangeNs += timer.nsecsElapsed();
    }
    report("check and count the whole range", rangeNs, CvTable::kLastCv);

    // Printed so that the look-ups cannot be optimised away.
    std::printf("checksum %lld, checked %d\n", static_cast<long long>(found), checked);
    return 0;
}
