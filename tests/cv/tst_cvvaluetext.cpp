/*
 * Checks CvValueText's parsing of CV text with table-driven rows, where -1 in the data stands for
 * an empty optional. value() applies the 0 to 255 range, and decimal() takes the largest allowed
 * number as an argument.
 */
#include "CvValueText.h"

#include <QTest>

// CV values are ASCII decimal from 0 to 255 wherever they come from.
class CvValueTextTest : public QObject
{
    Q_OBJECT

private slots:
    void values_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value"); // -1: refused

        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("largest") << "255" << 255;
        // 255 is included and 256 is the first refused number.
        QTest::newRow("one above") << "256" << -1;
        QTest::newRow("three hundred") << "300" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("plus sign") << "+5" << -1;
        // Leading zeros are accepted at any length, unlike CV numbers in the CSV import test.
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("many leading zeros") << "0000000000000000000000038" << 38;
        // 4294967299 is 2^32 plus 3, so a parser that let a 32-bit unsigned result wrap would
        // wrongly return 3.
        QTest::newRow("overflow") << "4294967299" << -1;
        // Spaces and tabs around the digits are trimmed, but the no-break space and line feed rows
        // below show that other whitespace is not.
        QTest::newRow("blanks around") << " \t6 " << 6;
        QTest::newRow("blank inside") << "1 2" << -1;
        QTest::newRow("only blanks") << "  " << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("hex") << "0x1d" << -1;
        QTest::newRow("decimal point") << "3.0" << -1;
        // Each of these is a decimal digit in Unicode but not in ASCII, so all are refused, even
        // when mixed with ASCII digits.
        QTest::newRow("Arabic-Indic three") << QString::fromUtf8("\u0663") << -1;
        QTest::newRow("Eastern Arabic-Indic three") << QString::fromUtf8("\u06f3") << -1;
        QTest::newRow("full-width three") << QString::fromUtf8("\uff13") << -1;
        QTest::newRow("Devanagari one") << QString::fromUtf8("\u0967") << -1;
        QTest::newRow("ASCII with a full-width digit") << QString::fromUtf8("2\uff15") << -1;
        QTest::newRow("superscript two") << QString::fromUtf8("\u00b2") << -1;
        QTest::newRow("no-break space around") << QString::fromUtf8("\u00a07") << -1;
        QTest::newRow("line feed after") << "7\n" << -1;
        // A trailing NUL is part of the text and makes it invalid.
        QTest::newRow("NUL after") << QString(QStringLiteral("7") + QChar(0)) << -1;
    }
    void values()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        const std::optional<int> parsed = CvValueText::value(text);
        QCOMPARE(parsed.value_or(-1), value);
    }

    void otherLimits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("largest");
        QTest::addColumn<int>("value");
        QTest::newRow("highest CV") << "65535" << 65535 << 65535;
        QTest::newRow("past the highest CV") << "65536" << 65535 << -1;
        // The limit is inclusive, so a limit of 0 accepts only 0.
        QTest::newRow("limit zero") << "0" << 0 << 0;
        QTest::newRow("above limit zero") << "1" << 0 << -1;
    }
    void otherLimits()
    {
        QFETCH(QString, text);
        QFETCH(int, largest);
        QFETCH(int, value);
        QCOMPARE(CvValueText::decimal(text, largest).value_or(-1), value);
    }
};

QTEST_GUILESS_MAIN(CvValueTextTest)
#include "tst_cvvaluetext.moc"
