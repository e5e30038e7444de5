/*
 * Drives the CV page's table-menu CSV export and import end to end through its named QActions,
 * with a recording prompts object standing in for file dialogs and message boxes. Each test builds
 * a CsvPageFixture, queues a file path as the dialog's answer, and triggers "exportCsv" or
 * "importCsv". It then checks the table rows, the messages and details the prompts recorded, and
 * the bytes on disk. The tests cover round trips, matching imported rows by CV, per-row
 * rejections, whole-file parse failures, paths that cannot be opened and cancelled dialogs.
 */
#include "CvPage.h"
#include "DeviceSession.h"
#include "PageLog.h"
#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "VirtualLinkClock.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The CV page with its table menu's CSV entries, on a scripted port that nothing is sent to.
struct CsvPageFixture
{
    CsvPageFixture()
    {
        // The port is opened so the page has an open session; the round-trip test then checks that
        // nothing was written to it.
        session.link().openPort(QStringLiteral("SCRIPTED"));
        // Starting from the default rows gives every test a known table, including the CVs 1, 29,
        // 30 and 1024 that the tests edit.
        page.table().replaceRows(CvTable::defaultRows());
    }

    void trigger(const QString &action, const QString &path)
    {
        // The path is queued before the trigger because the action asks for its file while
        // trigger() runs; an empty path is what the cancel test uses for a dismissed dialog.
        prompts.fileAnswers.push_back(path);
        // Actions are found by object name, so renaming one on the page makes this abort the run
        // rather than test nothing.
        QAction *found = page.findChild<QAction *>(action);
        if (!found)
            qFatal("no action %s", qPrintable(action));
        found->trigger();
    }

    VirtualLinkClock clock;
    ScriptedPort port{clock};
    RecordingPrompts prompts;
    DeviceSession session{port, clock};
    PageLog &log = *new PageLog(QStringLiteral("CV log"));
    CvPage page{session, prompts, log, {[] { return 3; }, [] { return 5; }}};
};

// Writes the raw bytes and aborts the run on an open failure or a short write, so a test never
// imports a half-written file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Gives an empty array when the file cannot be opened, so the startsWith and contains checks fail
// instead of crashing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Exported files start with this header and end their lines with CR LF, while the import tests
// below also feed files with bare LF line ends.
const QByteArray kHeader = "cv,checked,description,value\r\n";

} // namespace

class CvTableCsvTest : public QObject
{
    Q_OBJECT

private slots:
    // Export, clear, import: every row comes back as it was, quotes, commas, line breaks and
    // accented descriptions included.
    void exportThenImportRestoresTheTable()
    {
        QTemporaryDir dir;
        CsvPageFixture f;
        CvTable &table = f.page.table();
        table.setDescription(1, QStringLiteral("Adresse \"kurz\", primär"));
        table.setChecked(1, true);
        table.setValue(1, QStringLiteral("3"));
        table.setDescription(29, QString::fromLatin1("Konfiguration \xe4\xf6\xfc\xdf \xe9"));
        table.setValue(29, QStringLiteral("38"));
        table.setDescription(30, QStringLiteral("two\r\nlines"));
        table.setChecked(1024, true);
        // The snapshot is taken after the edits, so the comparison after import covers edited
        // descriptions, check marks and values, not only defaults.
        const QList<CvRow> before = table.rows();
        const QString path = dir.filePath("table.csv");

        f.trigger(QStringLiteral("exportCsv"), path);
        // Resetting to defaults between export and import makes the final comparison prove that
        // import, and not the untouched table, restored the rows.
        table.replaceRows(CvTable::defaultRows());
        f.trigger(QStringLiteral("importCsv"), path);

        QVERIFY2(f.prompts.messages.isEmpty(), qPrintable(f.prompts.messages.join('\n')));
        QCOMPARE(table.rows(), before);
        const QByteArray bytes = readFile(path);
        // A field holding a quote or a comma is wrapped in quotes, with each inner quote doubled,
        // and non-ASCII text is written as UTF-8 multi-byte sequences.
        QVERIFY(bytes.startsWith(kHeader + "1,1,\"Adresse \"\"kurz\"\", prim\xc3\xa4r\",3\r\n"));
        QVERIFY(
            bytes.contains("29,0,Konfiguration \xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f \xc3\xa9,38\r\n"));
        // The CR LF inside the quoted description is part of the field, not a row break; the value
        // column shows 0 for a row whose value was never set.
        QVERIFY(bytes.contains("30,0,\"two\r\nlines\",0\r\n"));
        QCOMPARE(f.prompts.fileFilters.first(), QStringLiteral("CSV files (*.csv)"));
        // The CSV actions touch only the table and the file, never the decoder link.
        QCOMPARE(f.port.writtenBytes(), QByteArray());
    }

    // A file written by an 8-bit spreadsheet keeps its accents; rows go to the row showing
    // their CV, wherever it is, and the others stay as they were.
    void importReplacesTheRowsItNames()
    {
        QTemporaryDir dir;
        CsvPageFixture f;
        CvTable &table = f.page.table();
        // The rows are out of CV order, so matching by position would put the file's CV 1 data on
        // the CV 29 row.
        QList<CvRow> rows{
            {"29", false, "old 29", "6"}, {"1", false, "old 1", "3"}, {"8", true, "maker", "13"}};
        table.replaceRows(rows);
        // These bytes are not valid UTF-8 and use bare LF line ends; the expected descriptions
        // below are their Latin-1 reading.
        const QString path = writeFile(dir, "latin1.csv",
                                       kHeader + "1,1,\"Adresse, \xe4\",4\n29,0,Stufen \xdf,14\n");

        f.trigger(QStringLiteral("importCsv"), path);

        QVERIFY(f.prompts.messages.isEmpty());
        // CV 8 is not in the file and keeps its row unchanged.
        rows[0] = {"29", false, QString::fromLatin1("Stufen \xdf"), "14"};
        rows[1] = {"1", true, QString::fromLatin1("Adresse, \xe4"), "4"};
        QCOMPARE(table.rows(), rows);
    }

    void rowsThatCannotBeUsedAreReported()
    {
        QTemporaryDir dir;
        CsvPageFixture f;
        CvTable &table = f.page.table();
        table.replaceRows(CvTable::defaultRows(10));
        // Of the five data rows only the first is used: "007" is refused as a CV number even
        // though CvValueText accepts it as a value, and the second CV 3 row loses to the first.
        const QString path =
            writeFile(dir, "some.csv",
                      kHeader + "3,1,three,33\nabc,0,,1\n5000,0,,2\n3,0,again,44\n007,0,,5\n");

        f.trigger(QStringLiteral("importCsv"), path);

        QCOMPARE(f.prompts.messages.size(), 1);
        QCOMPARE(f.prompts.messages.first(),
                 QStringLiteral("4 of the 5 rows of %1 were not imported.").arg(path));
        // The details hold one reason per rejected row, in file order, separated by newlines.
        const QStringList reasons = f.prompts.details.first().split('\n');
        QCOMPARE(reasons, (QStringList{"\"abc\" is not a CV number", "CV 5000 is not in the table",
                                       "CV 3 appears more than once; the first row is used",
                                       "\"007\" is not a CV number"}));
        // These prove that the first CV 3 row (checked, "three", 33) won over the later one
        // ("again", 44).
        QCOMPARE(table.value(3), QStringLiteral("33"));
        QCOMPARE(table.description(3), QStringLiteral("three"));
        QVERIFY(table.isChecked(3));
        QCOMPARE(table.cvCount(), 10);
    }

    // A damaged file says what is wrong and where, and the table stays exactly as it was.
    void damagedFileLeavesTheTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named");
        QTest::newRow("other header")
            << QByteArray("cv;checked;description;value\n1;1;;3\n") << "header";
        QTest::newRow("quote not closed")
            << QByteArray(kHeader + "1,1,ok,3\n2,1,\"open,4\n") << "line 3";
        QTest::newRow("three fields") << QByteArray(kHeader + "1,1,ok,3\n2,1,4\n") << "row 2";
        QTest::newRow("checked not 0 or 1") << QByteArray(kHeader + "1,yes,,3\n") << "\"yes\"";
        // An empty file has no header at all and is reported as such.
        QTest::newRow("empty file") << QByteArray() << "header";
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\"\xff", 5) << "line 1";
    }
    void damagedFileLeavesTheTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        QTemporaryDir dir;
        CsvPageFixture f;
        CvTable &table = f.page.table();
        // Edits made before the snapshot make an accidental reset to defaults show up as well as a
        // partial import.
        table.setDescription(1, QStringLiteral("kept"));
        table.setValue(2, QStringLiteral("99"));
        const QList<CvRow> before = table.rows();
        const QString path = writeFile(dir, "damaged.csv", bytes);

        f.trigger(QStringLiteral("importCsv"), path);

        QCOMPARE(f.prompts.messages.size(), 1);
        QVERIFY2(f.prompts.messages.first().contains(named),
                 qPrintable(f.prompts.messages.first()));
        QVERIFY(f.prompts.messages.first().contains(path));
        QCOMPARE(table.rows(), before);
    }

    void filesThatCannotBeOpenedAreReported()
    {
        QTemporaryDir dir;
        CsvPageFixture f;
        const QList<CvRow> before = f.page.table().rows();

        // The import error comes first, so the messages keep trigger order.
        f.trigger(QStringLiteral("importCsv"), dir.filePath("missing.csv"));
        f.trigger(QStringLiteral("exportCsv"), dir.filePath("no/such/folder/table.csv"));

        QCOMPARE(f.prompts.messages.size(), 2);
        QVERIFY(f.prompts.messages.at(0).startsWith(QStringLiteral("Cannot open")));
        QVERIFY(f.prompts.messages.at(1).startsWith(QStringLiteral("Cannot write")));
        QCOMPARE(f.page.table().rows(), before);
    }

    // Cancelling the dialog does nothing at all.
    void cancelledDialogsDoNothing()
    {
        CsvPageFixture f;
        const QList<CvRow> before = f.page.table().rows();
        // An empty path is the prompts' answer for a cancelled dialog.
        f.trigger(QStringLiteral("importCsv"), QString());
        f.trigger(QStringLiteral("exportCsv"), QString());
        QVERIFY(f.prompts.messages.isEmpty());
        QCOMPARE(f.page.table().rows(), before);
    }
};

QTEST_MAIN(CvTableCsvTest)
#include "tst_cvtablecsv.moc"
