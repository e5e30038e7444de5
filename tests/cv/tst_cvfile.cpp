/*
 * Tests the CV file format, in which each record is four CRLF-ended lines: CV number, check flag,
 * description and value. It covers the loader's rules for line endings, short files, repeated CVs,
 * size and record limits, and the CvTableActions that load, save and edit the table through
 * recorded prompts. Helpers write files into temporary folders and build inputs of a known shape.
 * A failed load must leave the table as it was and give a message naming the path. A failed save
 * must leave the old file whole.
 */
#include "ByteMutator.h"
#include "CvFields.h"
#include "CvFile.h"
#include "CvTable.h"
#include "CvTableActions.h"
#include "FileSizeLimit.h"
#include "RecordingPrompts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds count CRLF lines holding their index, except that every fourth line from index 1 is 1, so
// each record's check line reads 1; for example, lines(8) gives 0,1,2,3,4,1,6,7.
QByteArray lines(int count)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes += QByteArray::number(i % 4 == 1 ? 1 : i) + "\r\n";
    return bytes;
}

// Creates or truncates the file at path and writes bytes; a failed open fails the running test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to empty
// bytes.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file of count records, each one line shorter or longer than the last; CV numbers count up.
QByteArray records(int count)
{
    QByteArray bytes;
    // Each record is the number, check 0, the letter d followed by cv mod 7, and value 0; for
    // example, CV 9 is 9, 0, d2, 0.
    for (int cv = 1; cv <= count; ++cv)
        bytes += QByteArray::number(cv) + "\r\n0\r\nd" + QByteArray::number(cv % 7) + "\r\n0\r\n";
    return bytes;
}

} // namespace

// CV files byte for byte, the loader's line rules, and the table actions around them.
class CvFileTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultTableRoundTrip()
    {
        // The default table starts with CV 1 unchecked, with an empty description and value 0, and
        // ends at CV 1024; at four lines a row, that is 4096 CRLF breaks.
        const QList<CvRow> rows = CvTable::defaultRows();
        const QByteArray bytes = CvFile::serialize(rows);
        QVERIFY(bytes.startsWith("1\r\n0\r\n\r\n0\r\n2\r\n0\r\n\r\n0\r\n"));
        QVERIFY(bytes.endsWith("1024\r\n0\r\n\r\n0\r\n"));
        QCOMPARE(bytes.count("\r\n"), 4096);
        QCOMPARE(std::get<QList<CvRow>>(CvFile::parse(bytes)), rows);
    }

    void eightBitTextSurvives()
    {
        // Each Latin-1 character is written as one byte with no UTF-8 conversion, and reads back
        // the same.
        const QList<CvRow> rows{{"29", true, QString::fromLatin1("Konfiguration \xE4\xFC"), "6"}};
        const QByteArray bytes = CvFile::serialize(rows);
        QCOMPARE(bytes, QByteArray("29\r\n1\r\nKonfiguration \xE4\xFC\r\n6\r\n"));
        QCOMPARE(std::get<QList<CvRow>>(CvFile::parse(bytes)), rows);
    }

    void lineRules_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("error");

        // A single spare line after whole records is ignored: 9 lines give 2 records, and so do 8
        // lines followed by an empty line.
        QTest::newRow("4 lines") << lines(4) << 1 << "";
        QTest::newRow("4N + 1 lines") << lines(9) << 2 << "";
        QTest::newRow("4N + 1, empty last line") << lines(8) + "\r\n" << 2 << "";
        QTest::newRow("4N + 2 lines")
            << lines(10) << 0 << "The file ends inside the record that starts at line 9.";
        QTest::newRow("4N + 3 lines")
            << lines(11) << 0 << "The file ends inside the record that starts at line 9.";
        // LF-only and CR-only endings split lines too, and the last line needs no break.
        QTest::newRow("LF only") << QByteArray("1\n1\nx\n5\n") << 1 << "";
        QTest::newRow("CR only, no final end") << QByteArray("1\r0\rx\r5") << 1 << "";
        // Fewer than four lines give no record, which is an error, not an empty table.
        QTest::newRow("empty") << QByteArray() << 0 << "The file holds no CV records.";
        QTest::newRow("one line") << QByteArray("1\r\n") << 0 << "The file holds no CV records.";
    }

    void lineRules()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, rows);
        QFETCH(QString, error);

        const CvFile::ParseResult result = CvFile::parse(bytes);
        if (error.isEmpty())
            QCOMPARE(std::get<QList<CvRow>>(result).size(), rows);
        else
            QCOMPARE(std::get<QString>(result), error);
    }

    void checkLine_data()
    {
        QTest::addColumn<QByteArray>("checkLine");
        QTest::addColumn<bool>("checked");
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("0") << QByteArray("0") << false;
        // Only the exact text 1 checks a row; anything else, even yes, leaves it unchecked.
        QTest::newRow("other") << QByteArray("yes") << false;
    }

    void checkLine()
    {
        QFETCH(QByteArray, checkLine);
        QFETCH(bool, checked);
        const auto rows =
            std::get<QList<CvRow>>(CvFile::parse("7\r\n" + checkLine + "\r\nd\r\n9\r\n"));
        QCOMPARE(rows.constFirst(), (CvRow{"7", checked, "d", "9"}));
    }

    // A malformed or missing file is reported and the table keeps its rows.
    void failedLoadLeavesTheTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("messagePart");
        QTest::newRow("truncated") << lines(6) << "starts at line 5";
        QTest::newRow("empty") << QByteArray() << "no CV records";
    }

    void failedLoadLeavesTheTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, messagePart);

        QTemporaryDir dir;
        const QString path = dir.filePath("bad.ccv");
        writeFile(path, bytes);
        CvTable table;
        table.setValue(5, "77");
        CvFields fields;
        RecordingPrompts prompts;
        CvTableActions actions(table, fields, prompts);
        // The failed load shows one message naming the path, and the table keeps its 1024 rows and
        // the 77 set in CV 5.
        QVERIFY(!actions.loadCvFile(path));
        QCOMPARE(prompts.messages.size(), 1);
        QVERIFY(prompts.messages.constFirst().contains(messagePart));
        QVERIFY(prompts.messages.constFirst().contains(path));
        QCOMPARE(table.cvCount(), 1024);
        QCOMPARE(table.value(5), QStringLiteral("77"));

        // A missing file fails in the same way and again leaves the table unchanged.
        QVERIFY(!actions.loadCvFile(dir.filePath("missing.ccv")));
        QCOMPARE(table.value(5), QStringLiteral("77"));
    }

    void loadNamesTheCvsShownTwice_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("valueOfCv1");
        QTest::newRow("each CV once")
            << QByteArray("29\r\n0\r\n\r\n6\r\n1\r\n0\r\n\r\n3\r\n") << QStringList{} << "3";
        // For a repeated CV the first row wins: CV 1 keeps value 6 and stays unchecked, and one
        // message names it.
        QTest::newRow("CV 1 twice")
            << QByteArray("1\r\n0\r\n\r\n6\r\n1\r\n1\r\n\r\n3\r\n")
            << QStringList{"More than one row shows CV 1: the first of these rows is used."} << "6";
        // CVs 12 down to 1, written twice; the message lists the repeated CVs in ascending order
        // but stops after ten and adds an ellipsis.
        QByteArray many;
        for (int repeat = 0; repeat < 2; ++repeat) {
            for (int cv = 12; cv >= 1; --cv)
                many += QByteArray::number(cv) + "\r\n0\r\n\r\n0\r\n";
        }
        QTest::newRow("many")
            << many
            << QStringList{"More than one row shows CV 1, 2, 3, 4, 5, 6, 7, 8, 9, "
                           "10, ...: the first of these rows is used."}
            << "0";
    }

    void loadNamesTheCvsShownTwice()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, messages);
        QFETCH(QString, valueOfCv1);

        QTemporaryDir dir;
        const QString path = dir.filePath("twice.ccv");
        writeFile(path, bytes);
        CvTable table;
        CvFields fields;
        RecordingPrompts prompts;
        CvTableActions actions(table, fields, prompts);
        QVERIFY(actions.loadCvFile(path));
        QCOMPARE(prompts.messages, messages);
        QCOMPARE(table.value(1), valueOfCv1);
        // CV 1 ends unchecked in every case, including the one where its second row is checked.
        QVERIFY(!table.isChecked(1));
    }

    void loadAndSaveThroughTheDialogs()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("set.ccv");
        writeFile(source, "1\r\n1\r\nAddress\r\n3\r\n2\r\n0\r\n\r\n12\r\n");
        CvTable table;
        CvFields fields;
        RecordingPrompts prompts;
        CvTableActions actions(table, fields, prompts);
        // Start-up with no remembered file and a program folder that does not exist, so the table
        // gets default rows and no file name is remembered.
        actions.loadAtStartUp({}, dir.filePath("nowhere"));
        // The recorded prompts answer the file dialogs in order: the first answer goes to the
        // load, the second to the save.
        prompts.fileAnswers = {source, dir.filePath("saved.ccv")};

        actions.loadFromDialog();
        QCOMPARE(table.cvCount(), 2);
        QCOMPARE(prompts.fileFilters.constFirst(),
                 QStringLiteral("CV files (*.ccv);;Text files (*.txt)"));
        // Loading does not change the file remembered for the next start.
        QVERIFY(actions.cvFileName().isEmpty());

        // Saving writes back exactly the source's bytes and makes the saved path the remembered
        // file.
        actions.saveToDialog();
        QCOMPARE(readFile(dir.filePath("saved.ccv")), readFile(source));
        QCOMPARE(actions.cvFileName(), dir.filePath("saved.ccv"));

        // A save into a folder that does not exist shows one message and keeps the name from the
        // last good save.
        prompts.fileAnswers = {dir.filePath("no/such/dir/x.ccv")};
        actions.saveToDialog();
        QCOMPARE(prompts.messages.size(), 1);
        QCOMPARE(actions.cvFileName(), dir.filePath("saved.ccv"));
    }

    void startUpPopulation_data()
    {
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("rememberedExists");
        QTest::addColumn<bool>("defaultFileExists");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("cvFileName");
        QTest::addColumn<bool>("missing");

        // Columns: the remembered name, whether that file exists, whether default.ccv exists, the
        // rows expected, the name then remembered, and whether the remembered file counts as
        // missing.
        QTest::newRow("remembered file") << "mine.ccv" << true << true << 1 << "mine.ccv" << false;
        QTest::newRow("first run, default.ccv beside the program")
            << "" << false << true << 2 << "default.ccv" << false;
        QTest::newRow("first run, default rows") << "" << false << false << 1024 << "" << false;
        // A file on a stick that is not plugged in stays remembered for the next start.
        QTest::newRow("remembered file missing, default.ccv there")
            << "mine.ccv" << false << true << 2 << "mine.ccv" << true;
        QTest::newRow("remembered file missing, default rows")
            << "mine.ccv" << false << false << 1024 << "mine.ccv" << true;
    }

    void startUpPopulation()
    {
        QFETCH(QString, remembered);
        QFETCH(bool, rememberedExists);
        QFETCH(bool, defaultFileExists);
        QFETCH(int, rows);
        QFETCH(QString, cvFileName);
        QFETCH(bool, missing);

        QTemporaryDir dir;
        // An empty remembered name stands for a first run, so no path is passed at all.
        const QString rememberedPath = remembered.isEmpty() ? QString() : dir.filePath(remembered);
        // The remembered file holds 1 record and default.ccv holds 2, so the row count tells which
        // source was loaded.
        if (rememberedExists)
            writeFile(rememberedPath, lines(4));
        if (defaultFileExists)
            writeFile(dir.filePath("default.ccv"), lines(8));
        CvTable table;
        // The table starts empty, so every row counted comes from the start-up load.
        table.replaceRows({});
        CvFields fields;
        RecordingPrompts prompts;
        CvTableActions actions(table, fields, prompts);
        // dir.path() is the program folder in which default.ccv is looked for.
        actions.loadAtStartUp(rememberedPath, dir.path());
        QCOMPARE(table.cvCount(), rows);
        QCOMPARE(actions.cvFileName(), cvFileName.isEmpty() ? QString() : dir.filePath(cvFileName));
        if (rows == 1024)
            QCOMPARE(table.rows(), CvTable::defaultRows());
        // Start-up raises no prompt even when the remembered file is missing; the missing-file
        // text comes from startUpSource, checked below.
        QVERIFY(prompts.messages.isEmpty());

        // startUpSource must agree with loadAtStartUp: the same remembered name, and a missing
        // name only when the remembered file is gone.
        const CvFile::StartUpSource source = CvFile::startUpSource(rememberedPath, dir.path());
        QCOMPARE(source.rememberedName, actions.cvFileName());
        QCOMPARE(source.missingName, missing ? rememberedPath : QString());
        QCOMPARE(source.missingMessage().has_value(), missing);
        // The message shows the path with native separators.
        if (missing)
            QVERIFY(source.missingMessage()->contains(QDir::toNativeSeparators(rememberedPath)));
    }

    // A full disk cuts the write short: the save says so and the old file stays whole.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<qint64>("roomLeft");
        QTest::newRow("no room at all") << 1024 << qint64(0);
        QTest::newRow("default table, room for 8 kB") << 1024 << qint64(8 * 1024);
        QTest::newRow("two rows, room for half") << 2 << qint64(10);
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(int, rowCount);
        QFETCH(qint64, roomLeft);
        QTemporaryDir dir;
        const QString path = dir.filePath("set.ccv");
        // The old three-record file is what must survive the failed save.
        const QByteArray before = records(3);
        writeFile(path, before);

        std::optional<QString> error;
        {
            // Inside this scope file writes are capped at roomLeft bytes, as on a full disk; the
            // scope ends before the checks, so reading back is not capped.
            const FileSizeLimit disk{rlim_t(roomLeft)};
            QVERIFY(disk.isActive());
            error = CvFile::save(path, CvTable::defaultRows(rowCount));
        }
        QVERIFY(error.has_value());
        QVERIFY(error->contains(path));
        QCOMPARE(readFile(path), before);
        // Only set.ccv remains, so the failed save left no other file beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"set.ccv"});
    }

    // Files too big for a decoder's CVs are refused with a message before they are read whole.
    void oversizedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("sparseSize");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("messagePart");

        // 65536 records is the most accepted, and a spare line after them is ignored like any
        // single trailing line.
        const QByteArray most = records(65536);
        QTest::newRow("65,536 records") << most << qint64(0) << 65536 << "";
        QTest::newRow("65,536 records and a spare line") << most + "65537\r\n"
                                                         << qint64(0) << 65536 << "";
        // One more record, whole or cut, goes past the limit and is refused with the limit named,
        // not with a cut-record message.
        QTest::newRow("65,537 records") << most + "65537\r\n0\r\n\r\n0\r\n"
                                        << qint64(0) << 0 << "more than 65536";
        QTest::newRow("65,537 records, the last one cut") << most + "65537\r\n0\r\n"
                                                          << qint64(0) << 0 << "more than 65536";
        // These files are only sized, not filled, and must be refused by size before reading: from
        // 64 MB plus one byte up to 4 GB.
        QTest::newRow("over 64 MB")
            << QByteArray() << qint64(64 * 1024 * 1024 + 1) << 0 << "larger than 64 MB";
        QTest::newRow("4 GB") << QByteArray() << (qint64(4) << 30) << 0 << "larger than 64 MB";
    }

    void oversizedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, sparseSize);
        QFETCH(int, rows);
        QFETCH(QString, messagePart);

        QTemporaryDir dir;
        const QString path = dir.filePath("big.ccv");
        writeFile(path, bytes);
        if (sparseSize) {
            // Holes take no room on the disk; reading them would take it in memory.
            QFile file(path);
            // resize extends the empty file to sparseSize bytes of zeros.
            QVERIFY(file.resize(sparseSize));
        }
        const CvFile::ParseResult result = CvFile::load(path);
        // A nonzero row count means the load must succeed with exactly that many rows.
        if (rows) {
            QCOMPARE(std::get<QList<CvRow>>(result).size(), rows);
            return;
        }
        const QString message = std::get<QString>(result);
        QVERIFY2(message.contains(messagePart), qPrintable(message));
        QVERIFY(message.contains(path));
    }

    // A description of megabytes stays whole in the table and in the file; the view gets a
    // shortened text so that drawing it stays quick.
    void longDescriptionRoundTrip()
    {
        // A 5 MiB description whose first and last letters differ, so a loss at either end would
        // show.
        QByteArray description(5 * 1024 * 1024, 'x');
        description[0] = 'A';
        description[description.size() - 1] = 'Z';
        const QByteArray bytes = "29\r\n1\r\n" + description + "\r\n6\r\n1\r\n0\r\n\r\n3\r\n";

        CvTable table;
        table.replaceRows(std::get<QList<CvRow>>(CvFile::parse(bytes)));
        QCOMPARE(table.description(29).size(), description.size());
        // The full description goes back into the file byte for byte.
        QCOMPARE(CvFile::serialize(table.rows()), bytes);

        // Both the shown text and the tooltip are cut to at most 4096 characters, keep the start,
        // and end in an ellipsis.
        for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
            const QString shown =
                table.data(table.index(0, CvTable::DescriptionColumn), role).toString();
            QVERIFY(shown.size() > 0);
            QVERIFY2(shown.size() <= 4096, qPrintable(QString::number(shown.size())));
            QVERIFY(shown.startsWith(QLatin1Char('A')));
            QVERIFY(shown.endsWith(QChar(0x2026)));
        }
        // Short texts are shown as they are and need no tip.
        QCOMPARE(table.data(table.index(1, CvTable::DescriptionColumn)).toString(), QString());
        QCOMPARE(table.data(table.index(0, CvTable::ValueColumn)).toString(), QStringLiteral("6"));
        QVERIFY(!table.data(table.index(0, CvTable::ValueColumn), Qt::ToolTipRole).isValid());
    }

    void checkRange_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("stop");
        QTest::addColumn<QList<int>>("checked");
        QTest::addColumn<QString>("message");

        // The range is clipped to the 10 table rows: 9 to 40 checks 9 and 10, and 0 to 2 checks 1
        // and 2.
        QTest::newRow("3..5") << "3"
                              << "5" << QList<int>{3, 4, 5} << "";
        QTest::newRow("single") << "7"
                                << "7" << QList<int>{7} << "";
        QTest::newRow("past the last row") << "9"
                                           << "40" << QList<int>{9, 10} << "";
        QTest::newRow("from 0") << "0"
                                << "2" << QList<int>{1, 2} << "";
        // A reversed or non-numeric range checks nothing and shows one message with exactly this
        // wording.
        QTest::newRow("reversed") << "5"
                                  << "3" << QList<int>{} << "Stop CV smaller then Start CV!!!";
        QTest::newRow("not a number") << ""
                                      << "3" << QList<int>{} << "'' is not a valid integer value";
    }

    void checkRange()
    {
        QFETCH(QString, start);
        QFETCH(QString, stop);
        QFETCH(QList<int>, checked);
        QFETCH(QString, message);

        CvTable table;
        table.replaceRows(CvTable::defaultRows(10));
        CvFields fields;
        RecordingPrompts prompts;
        CvTableActions actions(table, fields, prompts);
        fields.setStartCvText(start);
        fields.setStopCvText(stop);
        // checkRange(true) checks the range; checkRange(false) over the same fields clears every
        // row again.
        actions.checkRange(true);
        for (int cv = 1; cv <= 10; ++cv)
            QCOMPARE(table.isChecked(cv), checked.contains(cv));
        QCOMPARE(prompts.messages, message.isEmpty() ? QStringList() : QStringList{message});

        actions.checkRange(false);
        for (int cv = 1; cv <= 10; ++cv)
            QVERIFY(!table.isChecked(cv));
    }

    void enterKeys_data()
    {
        QTest::addColumn<QString>("cv");
        QTest::addColumn<int>("shown");
        // Each Enter handler gives the CV of the row it showed; zero, text and a CV past the 10
        // rows show none.
        QTest::newRow("row 4") << "4" << 4;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("beyond the table") << "11" << 0;
    }

    void enterKeys()
    {
        QFETCH(QString, cv);
        QFETCH(int, shown);

        CvTable table;
        table.replaceRows(CvTable::defaultRows(10));
        CvFields fields;
        RecordingPrompts prompts;
        CvTableActions actions(table, fields, prompts);
        fields.setCvNumberText(cv);
        // The description and value are filled first, so the test shows which Enter key writes
        // which field.
        fields.setDescriptionText("Start voltage");
        fields.setValueText("9");
        QCOMPARE(actions.cvNumberEntered().value_or(0), shown);
        // Entering the description stores it and leaves the row's value at 0, even though the
        // Value field holds 9; only valueEntered writes the 9.
        QCOMPARE(actions.descriptionEntered().value_or(0), shown);
        if (shown) {
            QCOMPARE(table.description(shown), QStringLiteral("Start voltage"));
            QCOMPARE(table.value(shown), QStringLiteral("0"));
        }
        QCOMPARE(actions.valueEntered().value_or(0), shown);
        if (shown)
            QCOMPARE(table.value(shown), QStringLiteral("9"));
        // No other row may change, including when the CV typed was invalid.
        const QList<CvRow> untouched = CvTable::defaultRows(10);
        for (int other = 1; other <= 10; ++other) {
            if (other != shown)
                QCOMPARE(table.rows().at(other - 1), untouched.at(other - 1));
        }
    }

    void descriptionShown_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("tip");

        // Up to 256 characters are shown whole with no tip; longer texts show their first 255 and
        // an ellipsis, with the full text as the tip.
        const QString fits(256, QLatin1Char('d'));
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("empty") << QString() << QString() << false;
        QTest::newRow("256 characters") << fits << fits << false;
        QTest::newRow("257 characters") << fits + "e" << fits.left(255) + ellipsis << true;
        // A character outside the basic plane is not cut in half.
        const QString wide = QString(254, QLatin1Char('d')) + QStringLiteral("🚂") + "xy";
        // The pair sits at positions 254 and 255, so keeping 255 units would split it; the cut
        // falls before it, leaving 254 characters and the ellipsis.
        QTest::newRow("pair at the cut")
            << wide << QString(254, QLatin1Char('d')) + ellipsis << true;
    }

    void descriptionShown()
    {
        QFETCH(QString, description);
        QFETCH(QString, shown);
        QFETCH(bool, tip);

        CvTable table;
        table.setDescription(1, description);
        const QModelIndex cell = table.index(0, CvTable::DescriptionColumn);
        QCOMPARE(table.data(cell).toString(), shown);
        QCOMPARE(table.data(cell, Qt::ToolTipRole).toString(), tip ? description : QString());
        // The shortening is only for display: the stored description stays whole.
        QCOMPARE(table.description(1), description);
    }

    // Whatever the bytes, a load either gives rows that save and load back the same, or a
    // message; the sanitizer build turns any memory fault into a failure.
    void survivesSeededMutations()
    {
        // Seeds: 20 well-formed records, lines(9) with a spare line, mixed CRLF and LF with 8-bit
        // text, and CR-only breaks with a 300-character description and no final break.
        const QList<QByteArray> seeds{records(20), lines(9),
                                      "29\r\n1\r\nKonfiguration \xe4\xfc\r\n6\r\n1\n0\nx\n3\n",
                                      "1\r0\r\r5\r2\r1\rlong " + QByteArray(300, 'd') + "\r7"};
        // A fixed seed makes a failing round repeatable; the extra bytes are line breaks, check
        // digits and 8-bit bytes.
        ByteMutator mutator(20261213, QByteArrayLiteral("\r\n01\xe4\xff"));
        int loaded = 0;
        int refused = 0;
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < 5000; ++round) {
            const QByteArray bytes = mutator.mutate(seeds.at(mutator.below(seeds.size())));
            const CvFile::ParseResult result = CvFile::parse(bytes);
            if (const QString *message = std::get_if<QString>(&result)) {
                QVERIFY(!message->isEmpty());
                ++refused;
                continue;
            }
            const QList<CvRow> &rows = std::get<QList<CvRow>>(result);
            // A successful parse always has a row, since a file with no whole record is refused.
            QVERIFY(!rows.isEmpty());
            QVERIFY(rows.size() <= CvFile::kMaxRecords);
            QCOMPARE(std::get<QList<CvRow>>(CvFile::parse(CvFile::serialize(rows))), rows);
            ++loaded;
        }
        // Logs how many files loaded, how many were refused and how long it took, which shows when
        // parsing slows down.
        qInfo("%d mutated files loaded, %d refused, in %lld ms", loaded, refused, clock.elapsed());
        QVERIFY(loaded > 0);
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(CvFileTest)
#include "tst_cvfile.moc"
