/*
 * Tests the CSV form of the CV table. serialize writes a fixed header line and CRLF-ended rows.
 * parse returns either the rows or a message string in one variant. Round trips cover quoting,
 * commas, line breaks, 8-bit text and blank fields. Fixed inputs cover spreadsheet-saved files,
 * refusals with their wording, and size and row limits. 5000 mutated inputs must each parse to
 * rows that round-trip, or give a non-empty message.
 */
#include "ByteMutator.h"
#include "CvCsv.h"
#include "HostileFiles.h"
#include "VariantError.h"

#include <QTest>

// Lets QList<CvRow> be used as a QTest data column, which QFETCH needs.
Q_DECLARE_METATYPE(QList<CvRow>)

class CvCsvTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QList<CvRow>>("rows");
        // Each row holds the CV number, checked flag, description and value, in the order of the
        // header columns.
        QTest::newRow("plain") << QList<CvRow>{{"1", true, "Address", "3"}, {"29", false, "", "6"}};
        // The description holds both a comma and quotes, so it has to be quoted with its inner
        // quotes doubled.
        QTest::newRow("comma and quotes")
            << QList<CvRow>{{"2", true, "Vstart, \"kick\" at 1", "10"}};
        QTest::newRow("Latin-1 letters") << QList<CvRow>{
            {"3", true, QString::fromLatin1("Beschleunigungsrate \xe4\xf6\xfc\xdf"), "5"}};
        // CRLF, LF and CR inside one field must come back unchanged, so breaks inside a quoted
        // field are kept as they are.
        QTest::newRow("line breaks") << QList<CvRow>{{"4", true, "two\r\nlines\nand\rmore", "0"}};
        // Leading and trailing blanks are part of the description and must survive the round trip.
        QTest::newRow("blanks kept in descriptions")
            << QList<CvRow>{{"5", false, "  padded  ", "255"}};
        QTest::newRow("empty value") << QList<CvRow>{{"6", true, "", ""}};
    }
    void roundTrip()
    {
        QFETCH(QList<CvRow>, rows);
        const QByteArray bytes = CvCsv::serialize(rows);
        QVERIFY(bytes.startsWith("cv,checked,description,value\r\n"));
        const CvCsv::ParseResult parsed = CvCsv::parse(bytes);
        // On failure QVERIFY2 prints the parse message, so the log shows why the bytes were
        // refused.
        QVERIFY2(std::holds_alternative<QList<CvRow>>(parsed), errorOf(parsed));
        QCOMPARE(std::get<QList<CvRow>>(parsed), rows);
    }

    void exactBytes()
    {
        // The one Latin-1 character is written as two UTF-8 bytes, the field with a comma is
        // quoted, and each inner quote is doubled.
        const QByteArray bytes = CvCsv::serialize(
            {{"29", true, QString::fromLatin1("Konfiguration \xe4, \"Bits\""), "6"}});
        QCOMPARE(bytes, QByteArray("cv,checked,description,value\r\n"
                                   "29,1,\"Konfiguration \xc3\xa4, \"\"Bits\"\"\",6\r\n"));
    }

    void spreadsheetFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<CvRow>>("rows");
        // LF-only breaks and a last row without a break still parse.
        QTest::newRow("LF lines, no final break")
            << QByteArray("cv,checked,description,value\n1,1,a,3\n2,0,b,4")
            << QList<CvRow>{{"1", true, "a", "3"}, {"2", false, "b", "4"}};
        // A UTF-8 byte-order mark before the header is skipped, and trailing empty lines add no
        // rows.
        QTest::newRow("byte-order mark and empty last lines")
            << QByteArray("\xef\xbb\xbf"
                          "cv,checked,description,value\r\n8,1,,13\r\n\r\n")
            << QList<CvRow>{{"8", true, "", "13"}};
        // A byte that does not form valid UTF-8 is read as Latin-1, so files saved in an 8-bit
        // code still load.
        QTest::newRow("8-bit text")
            << QByteArray("cv,checked,description,value\n1,1,Geschwindigkeit \xfc,3\n")
            << QList<CvRow>{{"1", true, QString::fromLatin1("Geschwindigkeit \xfc"), "3"}};
        // A header with no rows parses to an empty list, not an error.
        QTest::newRow("header only")
            << QByteArray("cv,checked,description,value\r\n") << QList<CvRow>{};
    }
    void spreadsheetFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<CvRow>, rows);
        const CvCsv::ParseResult parsed = CvCsv::parse(bytes);
        QVERIFY2(std::holds_alternative<QList<CvRow>>(parsed), errorOf(parsed));
        QCOMPARE(std::get<QList<CvRow>>(parsed), rows);
    }

    void refused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named");
        // Only part of each message is checked: the thing it names, such as the header, the row
        // and its field count, or the quote rule broken.
        QTest::newRow("empty") << QByteArray() << "header";
        QTest::newRow("other header") << QByteArray("cv,value\n1,2\n") << "header";
        // Rows are counted from 1 after the header, and the message gives the field count that was
        // found.
        QTest::newRow("three fields")
            << QByteArray("cv,checked,description,value\n1,1,3\n") << "row 1: 3 fields";
        // The first data row is valid, so the message must name row 2, whose check field is x.
        QTest::newRow("bad check")
            << QByteArray("cv,checked,description,value\n1,1,a,3\n1,x,a,3\n") << "row 2";
        // Three quote faults are refused: a quoted field never closed, a quote inside an unquoted
        // field, and text right after a closing quote.
        QTest::newRow("open quote")
            << QByteArray("cv,checked,description,value\n1,1,\"a,3\n") << "not closed";
        QTest::newRow("quote inside")
            << QByteArray("cv,checked,description,value\n1,1,a\"b,3\n") << "quote inside";
        QTest::newRow("text after quote")
            << QByteArray("cv,checked,description,value\n1,1,\"a\"b,3\n") << "after a closing";
    }
    void refused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        const CvCsv::ParseResult parsed = CvCsv::parse(bytes);
        QVERIFY(std::holds_alternative<QString>(parsed));
        QVERIFY2(std::get<QString>(parsed).contains(named), qPrintable(std::get<QString>(parsed)));
    }

    // As the CV file: refused at once when no file or too large, naming the file and the
    // limit. A file at the limit is read and parsed (up to a stray quote, so that the test
    // stays quick).
    void refusesHostileFiles_data()
    {
        // addRows fills the kind and refusal columns read below; a row with an empty refusal is a
        // file at the limit that is expected to reach the parser.
        HostileFiles::addRows(
            QStringLiteral("the file is larger than 64 MB, more than any CV set"));
    }

    void refusesHostileFiles()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, refusal);
        HostileFiles::Maker maker;
        // The given bytes are what a readable file holds; its third line carries the quote that
        // the expected parse message names.
        const QString path = maker.make(kind, CvCsv::kMaxFileSize, QStringLiteral("hostile.csv"),
                                        "cv,checked,description,value\r\n1,1,a,3\r\n29,0,b\"6");
        QVERIFY(!path.isEmpty());

        const QString message = std::get<QString>(CvCsv::load(path));
        // The load must not have opened the pipe the maker can create, so any refusal came before
        // reading.
        QVERIFY(!maker.pipeWasOpened());
        QVERIFY2(message.contains(path), qPrintable(message));
        const QString expected = refusal.isEmpty()
                                     ? QStringLiteral("line 3: a quote inside an unquoted field")
                                     : refusal;
        QVERIFY2(message.contains(expected), qPrintable(message));
    }

    void tooManyRowsRefused()
    {
        QByteArray bytes("cv,checked,description,value\n");
        // One row past the limit is refused, even though each row on its own is valid.
        bytes += QByteArray("1,0,,0\n").repeated(CvCsv::kMaxRecords + 1);
        QVERIFY(std::holds_alternative<QString>(CvCsv::parse(bytes)));
    }

    // The CVs a file gives: checked rows of a CV file by position, every CSV row by its number.
    // Whatever the bytes, a parse gives rows that save and parse back the same, or a message;
    // the sanitizer build turns any memory fault into a failure.
    void survivesSeededMutations()
    {
        // Seeds cover quoting with embedded breaks, 8-bit bytes with empty fields, and a
        // byte-order mark with a doubled quote and no final break.
        const QList<QByteArray> seeds{
            CvCsv::serialize({{"1", true, "a, \"b\"", "3"}, {"29", false, "c\r\nd", "6"}}),
            QByteArray("cv,checked,description,value\n8,1,\xe4\xfc,13\n9,0,,\n"),
            QByteArray("\xef\xbb\xbf"
                       "cv,checked,description,value\r\n1,1,\"\"\"\",2")};
        // A fixed seed makes each run mutate the same way, so a failing round can be repeated; the
        // extra bytes are separators, quotes, breaks, check digits and 8-bit bytes.
        ByteMutator mutator(20261212, QByteArrayLiteral(",\"\r\n01\xc3\xe4"));
        int loaded = 0;
        int refused = 0;
        for (int round = 0; round < 5000; ++round) {
            const QByteArray bytes = mutator.mutate(seeds.at(mutator.below(seeds.size())));
            const CvCsv::ParseResult result = CvCsv::parse(bytes);
            if (const QString *message = std::get_if<QString>(&result)) {
                QVERIFY(!message->isEmpty());
                ++refused;
                continue;
            }
            const QList<CvRow> &rows = std::get<QList<CvRow>>(result);
            QVERIFY(rows.size() <= CvCsv::kMaxRecords);
            // A successful parse must be stable: serializing the rows and parsing them again gives
            // the same rows.
            QCOMPARE(std::get<QList<CvRow>>(CvCsv::parse(CvCsv::serialize(rows))), rows);
            ++loaded;
        }
        // Both outcomes must occur, or the mutations never reached one of the two paths.
        QVERIFY(loaded > 0);
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(CvCsvTest)
#include "tst_cvcsv.moc"
