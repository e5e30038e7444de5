/*
 * Tests CurveCvTransfer. It moves 28 speed steps between a list of texts and consecutive rows of a
 * CvTable, and writes three values into CVs 2, 5 and 6. Each test builds a Bench, calls one
 * transfer method, then checks the result, the messages RecordingPrompts collected and the table
 * rows. A refused call must leave exactly one message and the rows exactly as they were before.
 */
#include "CurveCvTransfer.h"
#include "CvTable.h"
#include "RecordingPrompts.h"

#include <QTest>

namespace {

// Returns 28 decimal texts from first upward by one; risingSteps(3) gives 3 to 30.
QStringList risingSteps(int first)
{
    QStringList steps;
    for (int step = 0; step < 28; ++step)
        steps << QString::number(first + step);
    return steps;
}

// A table of `rows` default rows with a prompt recorder, and the transfer between them.
struct Bench
{
    // Fills the table with CvTable::defaultRows(rows); the write tests show every untouched
    // default value reads as 0.
    explicit Bench(int rows = CvTable::kDefaultRowCount)
    {
        table.replaceRows(CvTable::defaultRows(rows));
    }

    QList<CvRow> rowsBefore() const { return table.rows(); }

    CvTable table;
    RecordingPrompts prompts;
    // Declared after table and prompts, so both are already constructed when transfer is built
    // from them. Moving this member above them would hand it unconstructed objects.
    CurveCvTransfer transfer{table, prompts};
};

} // namespace

class CurveCvTransferTest : public QObject
{
    Q_OBJECT

private slots:
    void writesStepsFromFirstCv_data()
    {
        QTest::addColumn<QString>("firstCv");
        QTest::addColumn<int>("rows");
        QTest::addColumn<CvRange>("range");
        // The returned range runs from the first CV to first plus 27. For example, 997 in a
        // 1024-row table ends exactly on CV 1024.
        QTest::newRow("default CVs 67..94") << "67" << 1024 << CvRange{67, 94};
        QTest::newRow("from CV 1") << "1" << 28 << CvRange{1, 28};
        QTest::newRow("ending at the last row") << "997" << 1024 << CvRange{997, 1024};
    }
    void writesStepsFromFirstCv()
    {
        QFETCH(QString, firstCv);
        QFETCH(int, rows);
        QFETCH(CvRange, range);
        Bench bench(rows);
        const QStringList steps = risingSteps(3);
        QCOMPARE(bench.transfer.writeSteps(steps, firstCv), std::optional(range));
        QVERIFY(bench.prompts.messages.isEmpty());
        // Every row is checked. Rows in range hold step cv minus first: with first 67, CV 70 holds
        // steps[3], which is 6. All other rows stay 0.
        for (int cv = 1; cv <= rows; ++cv) {
            const bool inRange = cv >= range.first && cv <= range.last;
            QCOMPARE(bench.table.value(cv),
                     inRange ? steps.at(cv - range.first) : QStringLiteral("0"));
        }
    }

    void refusedWritesLeaveTheTable_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("firstCv");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("message");
        QStringList drop = risingSteps(10);
        drop[4] = QStringLiteral("12");
        // Step 4 holds 13 and step 5 is set to 12, so the drop is reported at step 5, counting
        // from 1.
        QTest::newRow("drop") << drop << "67" << 1024 << "Speed Curve monotony error at step:5";
        QStringList empty = risingSteps(10);
        empty[20] = QString();
        QTest::newRow("empty step") << empty << "67" << 1024 << "'' is not a valid integer value";
        QTest::newRow("first CV empty")
            << risingSteps(0) << "" << 1024 << "'' is not a valid integer value";
        // 1001 needs CVs 1001 to 1028, so only 1025-1028 are missing from 1024 rows. Missing CVs
        // are shown as one number or a from-to range.
        QTest::newRow("past the last row")
            << risingSteps(0) << "1001" << 1024 << "The CV table has no row for CV 1025-1028";
        // With 93 rows, 67 to 94 misses only its last CV, 94.
        QTest::newRow("one past the last row")
            << risingSteps(0) << "67" << 93 << "The CV table has no row for CV 94";
        QTest::newRow("before the first row")
            << risingSteps(0) << "0" << 1024 << "The CV table has no row for CV 0";
        QTest::newRow("empty table")
            << risingSteps(0) << "67" << 0 << "The CV table has no row for CV 67-94";
        // 2147483640 plus 27 passes int's maximum, yet the message shows 2147483667. The end of
        // the range is therefore computed without int overflow.
        QTest::newRow("beyond any number")
            << risingSteps(0) << "2147483640" << 1024
            << "The CV table has no row for CV 2147483640-2147483667";
    }
    void refusedWritesLeaveTheTable()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, firstCv);
        QFETCH(int, rows);
        QFETCH(QString, message);
        Bench bench(rows);
        const QList<CvRow> before = bench.rowsBefore();
        QCOMPARE(bench.transfer.writeSteps(steps, firstCv), std::nullopt);
        QCOMPARE(bench.prompts.messages, QStringList{message});
        QCOMPARE(bench.table.rows(), before);
    }

    void writesThreePoints()
    {
        Bench bench(6);
        // The three texts land in CVs 2, 5 and 6 in argument order; CVs 1, 3 and 4 keep 0.
        QVERIFY(bench.transfer.writeThreePoints("2", "120", "61"));
        QVERIFY(bench.prompts.messages.isEmpty());
        const QStringList values{"0", "2", "0", "0", "120", "61"};
        for (int cv = 1; cv <= 6; ++cv)
            QCOMPARE(bench.table.value(cv), values.at(cv - 1));
    }

    void refusedThreePointsLeaveTheTable_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("message");
        QTest::newRow("no CV 6") << 5 << "61"
                                 << "The CV table has no row for CV 6";
        // Missing CVs are listed in order, with a lone CV alone and neighbours joined as a range:
        // 2, 5-6.
        QTest::newRow("no CVs at all") << 0 << "61"
                                       << "The CV table has no row for CV 2, 5-6";
        QTest::newRow("middle empty") << 1024 << ""
                                      << "'' is not a valid integer value";
    }
    void refusedThreePointsLeaveTheTable()
    {
        QFETCH(int, rows);
        QFETCH(QString, middle);
        QFETCH(QString, message);
        Bench bench(rows);
        const QList<CvRow> before = bench.rowsBefore();
        QVERIFY(!bench.transfer.writeThreePoints("2", "120", middle));
        QCOMPARE(bench.prompts.messages, QStringList{message});
        QCOMPARE(bench.table.rows(), before);
    }

    void readsStepsFromFirstCv()
    {
        Bench bench;
        for (int cv = 67; cv <= 94; ++cv)
            bench.table.setValue(cv, QString::number(cv * 2));
        bench.table.setValue(95, QStringLiteral("999"));
        // readSteps copies 28 values from the first CV on: CV 67 gives 134 and CV 94 gives 188.
        // The 999 in CV 95 is not read.
        const std::optional<QStringList> steps = bench.transfer.readSteps("67");
        QVERIFY(steps);
        QCOMPARE(steps->size(), 28);
        QCOMPARE(steps->first(), QStringLiteral("134"));
        QCOMPARE(steps->last(), QStringLiteral("188"));
        QVERIFY(bench.prompts.messages.isEmpty());
    }

    void refusedReads_data()
    {
        QTest::addColumn<QString>("firstCv");
        QTest::addColumn<QString>("message");
        // A 120-row table cannot serve CVs 100 to 127, so 121-127 are named as missing.
        QTest::newRow("past the last row") << "100"
                                           << "The CV table has no row for CV 121-127";
        QTest::newRow("not a number") << ""
                                      << "'' is not a valid integer value";
    }
    void refusedReads()
    {
        QFETCH(QString, firstCv);
        QFETCH(QString, message);
        Bench bench(120);
        QCOMPARE(bench.transfer.readSteps(firstCv), std::nullopt);
        QCOMPARE(bench.prompts.messages, QStringList{message});
    }
};

QTEST_GUILESS_MAIN(CurveCvTransferTest)
#include "tst_curvecvtransfer.moc"
