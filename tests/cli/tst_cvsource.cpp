/*
 * Round-trips, parses and rejects CV sources through CvSource. load returns a variant holding
 * either the list of CvEntry or an error text. save's result counts as success when it converts to
 * false. Each test writes entries or raw bytes into a QTemporaryDir, loads them back and compares
 * CV numbers and values; descriptions are compared only for the Python fixtures. checkedValues is
 * a separate gate a list passes before writing: it gives back the list normalised, or an error
 * naming the file and CV with no raw escape character in it.
 */
#include "CvSource.h"
#include "VariantError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The files `zub` reads CVs from and writes them to: CV files and CSV, told apart by the name.
class CvSourceTest : public QObject
{
    Q_OBJECT

private slots:
    // Saves the same three entries in both formats and loads each back. Only cv and value are
    // compared, so the empty description and the one holding a comma go through save and load but
    // are not checked for equality.
    void sourcesOfBothFormats()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("a.csv");
        const QString ccv = dir.filePath("a.ccv");
        const QList<CvEntry> entries{{1, "Adresse \xe4", "3"}, {29, "", "6"}, {510, "x,y", "7"}};
        QVERIFY(!CvSource::save(csv, entries));
        QVERIFY(!CvSource::save(ccv, entries));
        for (const QString &path : {csv, ccv}) {
            const auto loaded = CvSource::load(path);
            // errorOf(loaded) is the text QVERIFY2 prints when the variant holds an error instead
            // of the list.
            QVERIFY2(std::holds_alternative<QList<CvEntry>>(loaded), errorOf(loaded));
            const QList<CvEntry> back = std::get<QList<CvEntry>>(loaded);
            QCOMPARE(back.size(), entries.size());
            for (qsizetype i = 0; i < back.size(); ++i) {
                QCOMPARE(back.at(i).cv, entries.at(i).cv);
                QCOMPARE(back.at(i).value, entries.at(i).value);
            }
        }
    }

    // Each CV is the one its row shows; a CV file gives its checked rows, CSV every row.
    void sourcesByNumber_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("entries"); // "cv=value" in file order
        // In these bytes each CV takes four CRLF lines: number, checked flag, an empty description
        // and value. CV 2 has flag 0 and is dropped. The rest keep file order, so 29 comes before
        // 1.
        QTest::newRow("CV file, 29 before 1")
            << "a.ccv"
            << QByteArray("29\r\n1\r\n\r\n6\r\n2\r\n0\r\n\r\n9\r\n1\r\n1\r\n\r\n3\r\n"
                          "17\r\n1\r\n\r\n192\r\n")
            << QStringList{"29=6", "1=3", "17=192"};
        // Unchecked rows are dropped without an error, even when they repeat CV 5 or give the text
        // name instead of a number. The checked value 007 comes back as 7.
        QTest::newRow("CV file, unchecked repeats and names left out")
            << "a.ccv"
            << QByteArray("5\r\n0\r\n\r\n1\r\n5\r\n0\r\n\r\n2\r\nname\r\n0\r\n\r\n3\r\n"
                          "30\r\n1\r\n\r\n007\r\n")
            << QStringList{"30=7"};
        // In CSV a row with checked 0 is still returned, unlike in the CV file above.
        QTest::newRow("CSV, every row")
            << "a.csv" << QByteArray("cv,checked,description,value\n29,1,,6\n1,0,,3\n")
            << QStringList{"29=6", "1=3"};
        // Loading keeps NR as written; only checkedValues, below, refuses it before a write.
        QTest::newRow("CSV, a value that is no byte kept as written")
            << "a.csv" << QByteArray("cv,checked,description,value\n1,1,,NR\n")
            << QStringList{"1=NR"};
    }
    // Writes the row's raw bytes under its file name and loads them. Each entry is joined as
    // cv=value, so one QCOMPARE checks both order and content.
    void sourcesByNumber()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, entries);
        QTemporaryDir dir;
        QFile file(dir.filePath(fileName));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const auto loaded = CvSource::load(file.fileName());
        QVERIFY2(std::holds_alternative<QList<CvEntry>>(loaded), errorOf(loaded));
        QStringList found;
        for (const CvEntry &entry : std::get<QList<CvEntry>>(loaded))
            found << QStringLiteral("%1=%2").arg(entry.cv).arg(entry.value);
        QCOMPARE(found, entries);
    }

    // CSV as Python's csv module writes it, in its dialects (files made by data/python_csv.py).
    void pythonCsv_data()
    {
        QTest::addColumn<QString>("fileName");
        for (const char *name :
             {"python-excel.csv", "python-quote-all.csv", "python-quote-nonnumeric.csv",
              "python-unix.csv", "python-bom.csv", "python-dictwriter.csv"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void pythonCsv()
    {
        QFETCH(QString, fileName);
        const auto loaded = CvSource::load(QStringLiteral(ZUB_PYTHON_CSV_DIR "/") + fileName);
        QVERIFY2(std::holds_alternative<QList<CvEntry>>(loaded), errorOf(loaded));
        const QList<CvEntry> entries = std::get<QList<CvEntry>>(loaded);
        // Every fixture must give the same four rows, with CVs, values and descriptions compared
        // in full. Quoting, inner double quotes, an embedded newline, a byte-order mark and
        // non-ASCII text all have to survive each dialect.
        QCOMPARE(entries.size(), 4);
        const QList<int> cvs{29, 1, 17, 510};
        const QStringList values{"38", "3", "192", "7"};
        const QStringList descriptions{
            "Configuration, long address", "Primary \"short\" address",
            "Extended address\nhigh byte",
            QString::fromUtf8("Gr\u00f6\u00dfe \u00c4\u00d6\u00dc \u20ac")};
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QCOMPARE(entries.at(i).cv, cvs.at(i));
            QCOMPARE(entries.at(i).value, values.at(i));
            QCOMPARE(entries.at(i).description, descriptions.at(i));
        }
        // checkedValues also accepts the loaded values, labelled with the fixture name, so each
        // fixture can be written back as read.
        QVERIFY(std::holds_alternative<QList<CvEntry>>(CvSource::checkedValues(entries, fileName)));
    }

    // Every row here is checked, so each error comes from the CV column itself. The expected text
    // is either the offending CV in double quotes or the duplicate message. The escape row expects
    // the escape shown as the four characters \x1b.
    void badSources_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named");
        QTest::newRow("CV not a number")
            << QByteArray("cv,checked,description,value\nabc,1,,3\n") << "\"abc\"";
        QTest::newRow("CV range") << QByteArray("cv,checked,description,value\n1-2,1,,3\n")
                                  << "\"1-2\"";
        QTest::newRow("CV twice") << QByteArray("cv,checked,description,value\n5,1,,3\n5,1,,4\n")
                                  << "CV 5 appears twice";
        QTest::newRow("CV with an escape sequence")
            << QByteArray("cv,checked,description,value\n\x1b[2J,1,,3\n") << "\"\\x1b[2J\"";
    }
    // Besides the expected phrase, the error must contain the file's full path and no raw 0x1b.
    // This keeps text taken from the file from reaching the terminal unescaped.
    void badSources()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QFile file(dir.filePath("bad.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const auto loaded = CvSource::load(file.fileName());
        QVERIFY(std::holds_alternative<QString>(loaded));
        QVERIFY2(std::get<QString>(loaded).contains(named), qPrintable(std::get<QString>(loaded)));
        QVERIFY(std::get<QString>(loaded).contains(file.fileName()));
        QVERIFY(!std::get<QString>(loaded).contains(QChar(0x1b)));
    }

    // Accepted values are ASCII decimal digits, with optional blanks around them, for a number
    // from 0 to 255. Signs, hex, inner blanks, digits from other scripts, superscripts, NR and the
    // empty text are refused. A long run of leading zeros still passes because the number is 255,
    // while the long run of nines fails because it exceeds a byte.
    void valuesToWrite_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("byte") << "255" << true;
        QTest::newRow("blanks") << " 7 " << true;
        QTest::newRow("above a byte") << "256" << false;
        QTest::newRow("no reply mark") << "NR" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-1" << false;
        QTest::newRow("leading zeros") << "007" << true;
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("sign") << "+5" << false;
        QTest::newRow("Arabic-Indic three") << QString::fromUtf8("\u0663") << false;
        QTest::newRow("full-width three") << QString::fromUtf8("\uff13") << false;
        QTest::newRow("ASCII then full-width") << QString::fromUtf8("1\uff13") << false;
        QTest::newRow("superscript two") << QString::fromUtf8("\u00b2") << false;
        QTest::newRow("hex") << "0x1d" << false;
        QTest::newRow("inner blank") << "1 2" << false;
        QTest::newRow("many digits") << "00000000000000000000255" << true;
        QTest::newRow("overflowing digits") << "99999999999999999999" << false;
        QTest::newRow("escape sequence") << "\x1b[2J" << false;
    }
    // CV 1 with value 3 always passes, so a refusal can only come from CV 17. Its error must
    // contain the label and CV as f.csv: CV 17.
    void valuesToWrite()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        const auto checked = CvSource::checkedValues({{1, {}, "3"}, {17, {}, value}}, "f.csv");
        QCOMPARE(std::holds_alternative<QList<CvEntry>>(checked), accepted);
        if (!accepted) {
            QVERIFY(std::get<QString>(checked).contains(QStringLiteral("f.csv: CV 17")));
            QVERIFY(!std::get<QString>(checked).contains(QChar(0x1b)));
            return;
        }
        // What is written is the number the text shows.
        const QList<CvEntry> entries = std::get<QList<CvEntry>>(checked);
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(1).cv, 17);
        // Accepted values come back trimmed and in plain decimal: " 7 " becomes 7 and 007 becomes
        // 7.
        QCOMPARE(entries.at(1).value, QString::number(value.trimmed().toInt()));
    }
};

QTEST_GUILESS_MAIN(CvSourceTest)
#include "tst_cvsource.moc"
