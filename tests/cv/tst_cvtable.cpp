/*
 * Checks that CvTable maps a CV number to the first row whose caption is the plain decimal text of
 * that number, and that lookups, setters, range checks and duplicate reports all follow that
 * mapping. Rows are built by rowsCaptioned and loaded with replaceRows, which rebuilds the index
 * each time. Setters and setCheckedRange are watched through dataChanged with a QSignalSpy to
 * confirm only the affected rows are reported. The last test compares rowOfCv, duplicateCvs and
 * cvOfCaption against a regular expression over seeded mutated captions.
 */
#include "ByteMutator.h"
#include "CvTable.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

namespace {

// Every row is unchecked with an empty description and value "0", so any change a test makes
// stands out.
QList<CvRow> rowsCaptioned(const QStringList &captions)
{
    QList<CvRow> rows;
    for (const QString &caption : captions)
        rows.append({caption, false, QString(), QStringLiteral("0")});
    return rows;
}

} // namespace

// The CV table finds its rows by the CV number they show.
class CvTableTest : public QObject
{
    Q_OBJECT

private slots:
    void rowOfCv_data()
    {
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("cv");
        QTest::addColumn<int>("row");
        QTest::addColumn<QList<int>>("duplicates");

        const QList<int> none;
        // A row of -1 means rowOfCv finds nothing; the lookup follows captions, not positions, so
        // CV 1 sits at row 1.
        QTest::newRow("reordered") << QStringList{"29", "1"} << 1 << 1 << none;
        QTest::newRow("reordered, other") << QStringList{"29", "1"} << 29 << 0 << none;
        QTest::newRow("not shown") << QStringList{"29", "1"} << 2 << -1 << none;
        // Only the first row of each repeated CV is found, and both 5 and 7 are reported once as
        // duplicates.
        QTest::newRow("first of two")
            << QStringList{"5", "7", "5", "7", "7"} << 5 << 0 << QList<int>{5, 7};
        QTest::newRow("highest CV") << QStringList{"65535"} << 65535 << 0 << none;
        QTest::newRow("past the highest") << QStringList{"65536"} << 65536 << -1 << none;
        QTest::newRow("zero") << QStringList{"0"} << 0 << -1 << none;
        // "07" is not the caption of CV 7, so the second row is the one found and no duplicate
        // arises.
        QTest::newRow("leading zero") << QStringList{"07", "7"} << 7 << 1 << none;
        QTest::newRow("sign") << QStringList{"+3", "-3"} << 3 << -1 << none;
        // Surrounding spaces and an empty caption both leave the row without a CV.
        QTest::newRow("blank") << QStringList{" 3", "3 ", ""} << 3 << -1 << none;
        QTest::newRow("text") << QStringList{"CV3", "3a", "1e2"} << 3 << -1 << none;
        QTest::newRow("other digits")
            << QStringList{QString::fromUtf8("\u0663")} << 3 << -1 << none;
    }

    void rowOfCv()
    {
        QFETCH(QStringList, captions);
        QFETCH(int, cv);
        QFETCH(int, row);
        QFETCH(QList<int>, duplicates);

        CvTable table;
        table.replaceRows(rowsCaptioned(captions));
        QCOMPARE(table.rowOfCv(cv).value_or(-1), row);
        // hasCv must agree with rowOfCv for every row of data.
        QCOMPARE(table.hasCv(cv), row >= 0);
        QCOMPARE(table.duplicateCvs(), duplicates);
    }

    void defaultRowsShowTheirCv()
    {
        const CvTable table;
        QCOMPARE(table.cvCount(), CvTable::kDefaultRowCount);
        for (const int cv : {1, 2, 512, 1024})
            QCOMPARE(table.rowOfCv(cv), std::optional<int>(cv - 1));
        QVERIFY(!table.hasCv(0));
        QVERIFY(!table.hasCv(1025));
        QVERIFY(table.duplicateCvs().isEmpty());
    }

    // Each setter changes the row showing the CV and tells the view about that row only.
    void settersReachTheRowShown_data()
    {
        QTest::addColumn<int>("setter");
        QTest::addColumn<int>("column");
        QTest::newRow("value") << 0 << int(CvTable::ValueColumn);
        QTest::newRow("description") << 1 << int(CvTable::DescriptionColumn);
        QTest::newRow("check mark") << 2 << int(CvTable::CvNumberColumn);
    }

    void settersReachTheRowShown()
    {
        QFETCH(int, setter);
        QFETCH(int, column);

        CvTable table;
        // CV 1 appears at rows 1 and 3, CV 2 and CV 3 appear nowhere, and "abc" shows no CV.
        table.replaceRows(rowsCaptioned({"29", "1", "abc", "1"}));
        QSignalSpy changed(&table, &CvTable::dataChanged);
        const auto set = [&](int cv) {
            if (setter == 0)
                table.setValue(cv, QStringLiteral("6"));
            else if (setter == 1)
                table.setDescription(cv, QStringLiteral("Address"));
            else
                table.setChecked(cv, true);
        };
        set(1);
        set(2);
        set(3);
        // Only set(1) has a row to change; the setters for CVs 2 and 3 must emit nothing, and the
        // duplicate at row 3 is untouched.
        QCOMPARE(changed.size(), 1);
        const auto topLeft = changed.at(0).at(0).value<QModelIndex>();
        const auto bottomRight = changed.at(0).at(1).value<QModelIndex>();
        QCOMPARE(topLeft.row(), 1);
        QCOMPARE(bottomRight.row(), 1);
        QCOMPARE(topLeft.column(), column);

        const QList<CvRow> untouched = rowsCaptioned({"29", "1", "abc", "1"});
        for (const int row : {0, 2, 3})
            QCOMPARE(table.rows().at(row), untouched.at(row));
        QVERIFY(table.rows().at(1) != untouched.at(1));
        QCOMPARE(table.value(1), setter == 0 ? QStringLiteral("6") : QStringLiteral("0"));
        QCOMPARE(table.description(1), setter == 1 ? QStringLiteral("Address") : QString());
        QCOMPARE(table.isChecked(1), setter == 2);
        // For a CV with no row, value gives an empty string and isChecked gives false.
        QCOMPARE(table.value(2), QString());
        QVERIFY(!table.isChecked(2));
    }

    void checkRangeGoesByTheNumbersShown()
    {
        CvTable table;
        table.replaceRows(rowsCaptioned({"29", "3", "x", "2", "40", "3"}));
        QSignalSpy changed(&table, &CvTable::dataChanged);
        table.setCheckedRange(2, 29, true);
        QList<bool> checked;
        for (const CvRow &row : table.rows())
            checked << row.checked;
        // The range 2..29 checks rows 0, 1 and 3 (CVs 29, 3 and 2); "x", 40 and the second "3"
        // stay unchecked because only the first row of a CV counts.
        QCOMPARE(checked, (QList<bool>{true, true, false, true, false, false}));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 0);
        // The checked rows are reported in one dataChanged running from the first changed row to
        // the last.
        QCOMPARE(changed.at(0).at(1).value<QModelIndex>().row(), 3);

        changed.clear();
        table.setCheckedRange(41, 65535, true);
        // A range matching no row emits no signal at all.
        QVERIFY(changed.isEmpty());
    }

    // The check box of a row toggles that row, whatever number it shows.
    void checkBoxGoesByPosition()
    {
        CvTable table;
        table.replaceRows(rowsCaptioned({"29", "abc", "1"}));
        // setData on the check column toggles whatever row it addresses, including "abc", which no
        // CV lookup can reach.
        for (const int row : {0, 1, 2})
            QVERIFY(table.setData(table.index(row, CvTable::CvNumberColumn), Qt::Checked,
                                  Qt::CheckStateRole));
        for (const CvRow &row : table.rows())
            QVERIFY(row.checked);
        QVERIFY(table.isChecked(29));
        QVERIFY(table.isChecked(1));
        // No row shows 2, so CV 2 reads as unchecked even though every row is checked.
        QVERIFY(!table.isChecked(2));
    }

    void replacingRowsRebuildsTheIndex()
    {
        CvTable table;
        table.replaceRows(rowsCaptioned({"8", "8"}));
        QCOMPARE(table.duplicateCvs(), QList<int>{8});
        table.replaceRows(rowsCaptioned({"1", "8"}));
        // The old duplicate is forgotten once replaceRows installs the new rows.
        QCOMPARE(table.rowOfCv(8), std::optional<int>(1));
        QVERIFY(!table.hasCv(2));
        QVERIFY(table.duplicateCvs().isEmpty());
    }

    // Mutated captions: the index always leads to the first row whose caption is the plain
    // decimal text of the CV, judged here by a pattern rather than by the table's own parser.
    void indexSurvivesSeededMutations()
    {
        // Reference rule: one to five digits with no leading zero; captions above kLastCv are
        // refused separately below.
        const QRegularExpression plainCv(QStringLiteral("\\A[1-9][0-9]{0,4}\\z"));
        ByteMutator mutator(20261212, QByteArrayLiteral("0159+- \xe4"));
        const QList<QByteArray> seeds{"1", "29", "65535", "65536", "100", "7"};
        int indexed = 0;
        int refused = 0;
        for (int round = 0; round < 500; ++round) {
            QStringList captions;
            for (int row = 0; row < 40; ++row)
                captions << QString::fromLatin1(
                    mutator.mutate(seeds.at(mutator.below(seeds.size()))));
            CvTable table;
            table.replaceRows(rowsCaptioned(captions));

            QHash<int, int> firstRow;
            QList<int> duplicates;
            for (int row = 0; row < captions.size(); ++row) {
                const QString &caption = captions.at(row);
                // toInt cannot overflow here since the pattern allows at most 99999.
                if (!plainCv.match(caption).hasMatch() || caption.toInt() > CvTable::kLastCv) {
                    QVERIFY2(!CvTable::cvOfCaption(caption), qPrintable(caption));
                    ++refused;
                    continue;
                }
                const int cv = caption.toInt();
                QCOMPARE(CvTable::cvOfCaption(caption), std::optional<int>(cv));
                ++indexed;
                if (firstRow.contains(cv))
                    duplicates << cv;
                else
                    firstRow.insert(cv, row);
            }
            for (auto it = firstRow.cbegin(); it != firstRow.cend(); ++it)
                QCOMPARE(table.rowOfCv(it.key()), std::optional<int>(it.value()));
            // The table reports each repeated CV once in ascending order, so the reference list is
            // sorted and deduplicated to match.
            std::sort(duplicates.begin(), duplicates.end());
            duplicates.erase(std::unique(duplicates.begin(), duplicates.end()), duplicates.end());
            QCOMPARE(table.duplicateCvs(), duplicates);
            // Probe CVs that no caption showed must not be found, including 0 and 65536.
            for (const int cv : {0, 1, 7, 29, 100, 65535, 65536}) {
                if (!firstRow.contains(cv))
                    QVERIFY(!table.hasCv(cv));
            }
        }
        // Both counters must grow, so the mutations produced captions on both sides of the rule.
        QVERIFY(indexed > 0);
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(CvTableTest)
#include "tst_cvtable.moc"
