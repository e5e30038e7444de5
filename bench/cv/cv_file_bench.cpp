// Load and save times of CV files with 1024 and 65,536 rows, through the table.
#include "CvFile.h"
#include "CvTable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Each round times one save and one load, and the printed figures divide the summed nanoseconds by
// this count, so they are means per round.
constexpr int kRounds = 5;

void measure(int rowCount, const QString &path)
{
    CvTable table;
    table.replaceRows(CvTable::defaultRows(rowCount));
    // Only every seventh CV (1, 8, 15, …) gets a description and a check mark, so the saved file
    // carries non-default content on about one row in seven.
    for (int cv = 1; cv <= rowCount; cv += 7) {
        table.setDescription(cv, QStringLiteral("Description of CV %1").arg(cv));
        table.setChecked(cv, true);
    }

    QElapsedTimer timer;
    qint64 saveNs = 0;
    qint64 loadNs = 0;
    for (int round = 0; round < kRounds; ++round) {
        timer.start();
        // A failed save prints its error and returns before any figure is printed for this row
        // count.
        if (const auto error = CvFile::save(path, table.rows())) {
            std::printf("save failed: %s\n", qPrintable(*error));
            return;
        }
        saveNs += timer.nsecsElapsed();

        timer.start();
        CvFile::ParseResult result = CvFile::load(path);
        // std::get throws if the load gave an error instead of rows; the timed span covers both
        // the parse and the table's replacement of its rows.
        table.replaceRows(std::move(std::get<QList<CvRow>>(result)));
        loadNs += timer.nsecsElapsed();
    }
    std::printf("%6d rows: save %8.2f ms, load into the table %8.2f ms (mean of %d)\n", rowCount,
                saveNs / 1e6 / kRounds, loadNs / 1e6 / kRounds, kRounds);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    measure(1024, dir.filePath(QStringLiteral("bench.ccv")));
    // Both sizes use the same path, so the second run's saves overwrite the first file.
    measure(65536, dir.filePath(QStringLiteral("bench.ccv")));
    return 0;
}
