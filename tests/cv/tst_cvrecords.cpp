/*
 * Checks how rows read from a CV file or CSV become records keyed by the CV number their caption
 * shows. Rows are written as compact "caption:checked:value" texts, turned into CvRow lists by
 * rowsOf, passed through CvRecords::fromRows or CvRecords::load, and flattened back by described
 * for comparison. Each CvRecordSet keeps the rows unchanged, the records, and an index answering
 * rowOfCv, duplicateCvs and unnumberedRows, and the tests hold these three parts against one
 * another. A seeded mutation loop feeds damaged serialized files through both parsers and checks
 * the same rules, with byte values judged by a pattern-based reference.
 */
#include "ByteMutator.h"
#include "CvCsv.h"
#include "CvFile.h"
#include "CvRecords.h"
#include "CvValueText.h"
#include "VariantError.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// "29:1:38" for CV 29, checked, value 38.
QStringList described(const QList<CvRecord> &records)
{
    QStringList list;
    // The list keeps the records' own order, so a comparison also checks that records follow row
    // order.
    for (const CvRecord &record : records)
        list << QStringLiteral("%1:%2:%3")
                    .arg(record.cv)
                    .arg(record.checked ? 1 : 0)
                    .arg(record.value);
    return list;
}

// Rows from "caption:checked:value" texts.
QList<CvRow> rowsOf(const QStringList &texts)
{
    QList<CvRow> rows;
    for (const QString &text : texts) {
        const QStringList parts = text.split(QLatin1Char(':'));
        // Each text must have at least three colon-separated parts; the braces fill caption,
        // checked, description and value in that order, with checked true only for exactly "1" and
        // the description left empty.
        rows.append({parts.at(0), parts.at(1) == QLatin1String("1"), QString(), parts.at(2)});
    }
    return rows;
}

// A plain byte as a pattern sees it: ASCII digits between spaces or tabs.
std::optional<int> referenceValue(const QString &text)
{
    // Serves as an independent reference for CvValueText::value: ASCII digits only, optionally
    // surrounded by spaces or tabs, so " 38\t" gives 38 while "+38" or "3 8" give nothing.
    static const QRegularExpression kPlain(QStringLiteral("^[ \\t]*([0-9]+)[ \\t]*$"));
    const QRegularExpressionMatch match = kPlain.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool fits = false;
    const qulonglong number = match.captured(1).toULongLong(&fits);
    // toULongLong reports failure for digit runs too long for 64 bits, and anything above 255 is
    // refused as well, so "255" gives 255 but "256" gives nothing.
    if (!fits || number > 255)
        return std::nullopt;
    return int(number);
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// CV files and CSV read into records by the number each row shows, as the CV table finds rows.
class CvRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row lists input rows, the expected records as described texts, the CVs shown by more
    // than one row, and the positions of rows whose caption is no CV.
    void recordsByNumber_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("records");
        QTest::addColumn<QList<int>>("duplicates");
        QTest::addColumn<QList<int>>("unnumbered");

        const QList<int> none;
        QTest::newRow("in order") << QStringList{"1:1:3", "17:1:192", "29:1:6"}
                                  << QStringList{"1:1:3", "17:1:192", "29:1:6"} << none << none;
        QTest::newRow("29 before 1") << QStringList{"29:1:6", "1:0:3", "17:1:192"}
                                     << QStringList{"29:1:6", "1:0:3", "17:1:192"} << none << none;
        // Only the first row of each repeated CV becomes a record, so CV 5 keeps value 1 and CV 7
        // keeps value 2; each repeated CV is reported once.
        QTest::newRow("first of a repeated CV")
            << QStringList{"5:0:1", "7:1:2", "5:1:3", "7:0:4", "7:1:5"}
            << QStringList{"5:0:1", "7:1:2"} << QList<int>{5, 7} << none;
        // Leading zero, sign, blank, zero, 65536 and non-ASCII digits all leave a row unnumbered;
        // positions 0, 2, 3, 4, 5, 6 and 8 are those rows, while 1 and 65535 become records.
        QTest::newRow("captions that are no CV")
            << QStringList{"abc:1:1",   "1:1:2",     "029:1:3",
                           "+4:1:4",    " 5:1:5",    "0:1:6",
                           "65536:1:7", "65535:1:8", QString::fromUtf8("\u0663:1:9")}
            << QStringList{"1:1:2", "65535:1:8"} << none << QList<int>{0, 2, 3, 4, 5, 6, 8};
        QTest::newRow("no rows") << QStringList{} << QStringList{} << none << none;
    }
    void recordsByNumber()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, records);
        QFETCH(QList<int>, duplicates);
        QFETCH(QList<int>, unnumbered);
        const CvRecordSet set = CvRecords::fromRows(rowsOf(rows));
        QCOMPARE(described(set.records), records);
        QCOMPARE(set.index.duplicateCvs(), duplicates);
        QCOMPARE(set.index.unnumberedRows(), unnumbered);
        // fromRows must keep every input row, numbered or not, in its original order.
        QCOMPARE(set.rows, rowsOf(rows));
        // Every record must point back to a row whose caption is exactly its number written in
        // decimal.
        for (const CvRecord &record : set.records)
            QCOMPARE(set.rows.at(*set.index.rowOfCv(record.cv)).caption,
                     QString::number(record.cv));
    }

    void duplicatesMessage_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("message");
        // With no repeated CV the message is empty, which lets callers skip showing it.
        QTest::newRow("none") << QStringList{"1:1:3", "2:1:3"} << QString();
        QTest::newRow("one") << QStringList{"3:1:3", "1:1:3", "3:0:4"}
                             << "More than one row shows CV 3: the first of these rows is used.";
    }
    void duplicatesMessage()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, message);
        QCOMPARE(CvRecords::fromRows(rowsOf(rows)).duplicatesMessage(), message);
    }

    void formatOf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("csv");
        // Only a ".csv" suffix of the file name, in any case, selects CSV; a ".csv" folder name or
        // any other suffix gives the CV file format.
        QTest::newRow("ccv") << "/a/loco.ccv" << false;
        QTest::newRow("txt") << "loco.txt" << false;
        QTest::newRow("csv") << "loco.csv" << true;
        QTest::newRow("CSV capitals") << "LOCO.CSV" << true;
        QTest::newRow("csv folder") << "/a.csv/loco" << false;
        QTest::newRow("no suffix") << "loco" << false;
    }
    void formatOf()
    {
        QFETCH(QString, path);
        QFETCH(bool, csv);
        QCOMPARE(CvRecords::formatOf(path) == CvRecords::Format::Csv, csv);
    }

    // The same records from a CV file and from CSV, whatever order the rows stand in.
    void loadsBothFormats_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        // A CV file stores each row as four CRLF-terminated lines: caption, checked, description
        // and value, so these bytes hold four rows, the third with caption "x" and the fourth
        // repeating CV 29.
        QTest::newRow("CV file") << "a.ccv"
                                 << QByteArray("29\r\n1\r\nConfig\r\n6\r\n1\r\n0\r\n\r\n3\r\n"
                                               "x\r\n1\r\n\r\n9\r\n29\r\n1\r\n\r\n38\r\n");
        QTest::newRow("CSV") << "a.csv"
                             << QByteArray("cv,checked,description,value\n29,1,Config,6\n1,0,,"
                                           "3\nx,1,,9\n29,1,,38\n");
    }
    void loadsBothFormats()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        writeFile(path, bytes);
        const auto read = CvRecords::load(path, CvRecords::formatOf(path));
        QVERIFY2(std::holds_alternative<CvRecordSet>(read), errorOf(read));
        const CvRecordSet &set = std::get<CvRecordSet>(read);
        // Both formats hold the same four rows, so both must yield CV 29 with its first value 6
        // and CV 1 with value 3, ignoring the second row of CV 29.
        QCOMPARE(described(set.records), (QStringList{"29:1:6", "1:0:3"}));
        QCOMPARE(set.records.first().description, QStringLiteral("Config"));
        QCOMPARE(set.rows.size(), 4);
        QCOMPARE(set.index.duplicateCvs(), QList<int>{29});
        QCOMPARE(set.index.unnumberedRows(), QList<int>{2});
    }

    void unreadableFileIsNamed_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes"); // empty: no file
        QTest::newRow("missing CV file") << "none.ccv" << QByteArray();
        QTest::newRow("missing CSV") << "none.csv" << QByteArray();
        // Two lines stop partway through the four lines of a row, which the loader must refuse.
        QTest::newRow("CV file cut inside a record") << "cut.ccv" << QByteArray("1\r\n1\r\n");
        QTest::newRow("CSV without header") << "bad.csv" << QByteArray("1,1,,3\n");
    }
    void unreadableFileIsNamed()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        if (!bytes.isEmpty())
            writeFile(path, bytes);
        const auto read = CvRecords::load(path, CvRecords::formatOf(path));
        // Every failure, whether the file is missing or its content is refused, must come back as
        // an error text that names the path.
        QVERIFY(std::holds_alternative<QString>(read));
        QVERIFY2(std::get<QString>(read).contains(path), qPrintable(std::get<QString>(read)));
    }

    // Damaged files give records that each stand for the CV their row shows, once, and values
    // that are either plain bytes or refused.
    void mutatedFiles()
    {
        // The first seed goes to CvFile::parse and the second to CvCsv::parse; the CSV seed
        // includes a comma and quotes inside descriptions so mutations touch quoting.
        const QList<QByteArray> seeds{
            CvFile::serialize({{"29", true, "Config", "6"},
                               {"1", false, "", "3"},
                               {"17", true, "", "192"},
                               {"29", true, "", "38"}}),
            CvCsv::serialize(
                {{"29", true, "a,b", "6"}, {"1", false, "\"q\"", "3"}, {"x", true, "", "255"}}),
        };
        // A fixed seed makes every run mutate the same way, so a failing round can be repeated.
        ByteMutator mutator(20261213, QByteArrayLiteral("\r\n,\"0129+-\xd9\xa3"));
        int withRecords = 0;
        for (int round = 0; round < 4000; ++round) {
            const qsizetype seed = mutator.below(seeds.size());
            const QByteArray bytes = mutator.mutate(seeds.at(seed));
            const auto parsed = seed == 0 ? CvFile::parse(bytes) : CvCsv::parse(bytes);
            // Bytes the parser refuses carry no rows to check, so the round is skipped.
            if (!std::holds_alternative<QList<CvRow>>(parsed))
                continue;
            const QList<CvRow> rows = std::get<QList<CvRow>>(parsed);
            const CvRecordSet set = CvRecords::fromRows(rows);
            QCOMPARE(set.rows, rows);
            QSet<int> cvs;
            for (const CvRecord &record : set.records) {
                // No CV may produce two records, whatever the mutation did to the captions.
                QVERIFY(!cvs.contains(record.cv));
                cvs.insert(record.cv);
                const std::optional<int> row = set.index.rowOfCv(record.cv);
                QVERIFY(row);
                QCOMPARE(rows.at(*row).caption, QString::number(record.cv));
                // The row a record points to must be the first one showing that caption, so no
                // earlier row may carry the same text.
                for (int earlier = 0; earlier < *row; ++earlier)
                    QVERIFY(rows.at(earlier).caption != rows.at(*row).caption);
                QCOMPARE(rows.at(*row).value, record.value);
                // A record's value text must be accepted by CvValueText::value exactly when the
                // plain-byte pattern accepts it, and then give the same number.
                QCOMPARE(CvValueText::value(record.value), referenceValue(record.value));
            }
            QSet<int> numbered;
            for (const CvRow &row : rows)
                if (const std::optional<int> cv = CvRowIndex::cvOfCaption(row.caption))
                    numbered.insert(*cv);
            // Every row is unnumbered or shows a CV that has its record.
            QCOMPARE(numbered, cvs);
            qsizetype unnumbered = 0;
            for (const CvRow &row : rows)
                unnumbered += CvRowIndex::cvOfCaption(row.caption) ? 0 : 1;
            QCOMPARE(set.index.unnumberedRows().size(), unnumbered);
            withRecords += set.records.isEmpty() ? 0 : 1;
        }
        // Guards against a mutator that breaks every file, which would let all the checks above
        // pass without testing anything.
        QVERIFY(withRecords > 0);
    }
};

QTEST_GUILESS_MAIN(CvRecordsTest)
#include "tst_cvrecords.moc"
