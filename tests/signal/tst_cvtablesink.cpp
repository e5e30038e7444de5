/*
 * Checks that CvTableSink writes into a CvTable by matching each requested CV against the number
 * text its rows show, not against row position. A full aspect write also passes through it. setCv
 * changes only the first row whose text is that number, and rows with other or non-numeric text
 * are left alone. The sink is built on the table it writes to and is destroyed along with it, so
 * the tests create it with new and never delete it themselves.
 */
#include "AspectCvs.h"
#include "CvTable.h"
#include "CvTableSink.h"

#include <QSignalSpy>
#include <QTest>

// The signal configurator's "Write to CV" reaches the CV table by the numbers its rows show.
class CvTableSinkTest : public QObject
{
    Q_OBJECT

private slots:
    void setCv_data()
    {
        QTest::addColumn<QList<CvRow>>("rows");
        QTest::addColumn<int>("cv");
        QTest::addColumn<QList<CvRow>>("expected");

        // The rows are in reverse CV order, so a match by position would hit the wrong row. The
        // CvRow fields read as CV text, check mark, description and value, as the expected rows
        // after setCv show.
        const QList<CvRow> reordered{{"130", false, "", "0"}, {"129", true, "Old", "5"}};
        QTest::newRow("row showing the CV")
            << reordered << 129
            << QList<CvRow>{{"130", false, "", "0"}, {"129", true, "Aspect 1", "17"}};
        // No row shows 131, so the table must come back unchanged.
        QTest::newRow("CV not in the table") << reordered << 131 << reordered;
        // Two rows show 129, and only the first takes the write.
        QTest::newRow("first of two rows")
            << QList<CvRow>{{"129", false, "", "0"}, {"129", false, "", "0"}} << 129
            << QList<CvRow>{{"129", true, "Aspect 1", "17"}, {"129", false, "", "0"}};
        // Text that is not a number matches no CV.
        QTest::newRow("row without a number") << QList<CvRow>{{"abc", false, "", "0"}} << 129
                                              << QList<CvRow>{{"abc", false, "", "0"}};
    }

    void setCv()
    {
        QFETCH(QList<CvRow>, rows);
        QFETCH(int, cv);
        QFETCH(QList<CvRow>, expected);

        CvTable table;
        table.replaceRows(rows);
        CvTableSink sink(table);
        // Value 17, the description and the check are the same for every data row; only the CV and
        // the starting rows vary.
        sink.setCv(cv, 17, QStringLiteral("Aspect 1"), true);
        QCOMPARE(table.rows(), expected);
    }

    // The whole "Write to CV": controller CVs and the aspect span, cleared beyond the aspects.
    void writeToCvTableFillsTheRows()
    {
        CvTable table;
        // Left undeleted: the table takes it down with itself, as sinkGoesWithItsTable checks.
        auto *sink = new CvTableSink(table);
        // CV 140 lies inside the aspect span but past the two aspect rows given below, so the
        // write must reset it to 0 and clear its check.
        table.setValue(140, QStringLiteral("99"));
        table.setChecked(140, true);
        // The first CV after the span that starts at 129; its 55 must survive the write.
        const int pastTheSpan = 129 + AspectCvs::kAspectCvSpan;
        table.setValue(pastTheSpan, QStringLiteral("55"));
        const QList<CvGridRow> controller{{51, 200, "Max 1", true, 0, {}},
                                          {52, 100, "Max 2", false, 0, {}}};
        const QList<CvGridRow> aspect{{129, 7, "Red", true, 1, "1"},
                                      {130, 8, "Green", false, 1, "1"}};
        // cvTableEntries merges the controller and aspect rows for a span starting at 129, and
        // writeToCvTable hands each entry to the sink.
        AspectCvs::writeToCvTable(AspectCvs::cvTableEntries(controller, aspect, 129), *sink);

        QCOMPARE(table.value(51), QStringLiteral("200"));
        QCOMPARE(table.description(51), QStringLiteral("Max 1"));
        QVERIFY(table.isChecked(51));
        // Row 52 was unchecked and reads 0, not its grid value of 100.
        QCOMPARE(table.value(52), QStringLiteral("0"));
        QCOMPARE(table.value(129), QStringLiteral("7"));
        QVERIFY(table.isChecked(129));
        QCOMPARE(table.value(130), QStringLiteral("0"));
        QCOMPARE(table.value(140), QStringLiteral("0"));
        QVERIFY(!table.isChecked(140));
        QCOMPARE(table.value(pastTheSpan), QStringLiteral("55"));
    }

    // The signal page keeps a plain pointer: the sink must go with the table it writes to.
    void sinkGoesWithItsTable()
    {
        auto *table = new CvTable;
        auto *sink = new CvTableSink(*table);
        // The spy has to exist before the delete to catch the destroyed signal.
        QSignalSpy destroyed(sink, &QObject::destroyed);
        delete table;
        // One destroyed signal means that deleting the table deleted the sink.
        QCOMPARE(destroyed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(CvTableSinkTest)
#include "tst_cvtablesink.moc"
