/*
 * Tests how typed Value text becomes a byte and its lamp bits, and how a lamp press flips a single
 * bit of that byte. It also tests how RangeSelection turns table row selections into the Start and
 * Stop CV fields and a range anchor. Each test starts from a fresh CvFields. valueField first
 * types 165, so the empty and NR rows can show that the byte from before is kept.
 */
#include "CvFields.h"
#include "RangeSelection.h"

#include <QTest>

// The "Value" field with its bit lamps, and the selection-to-range rule.
class CvFieldsTest : public QObject
{
    Q_OBJECT

private slots:
    void valueField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("lit");
        QTest::addColumn<int>("byte");

        // Columns: the text typed, the text the field shows afterwards, the lamp bits lit, and the
        // byte the field holds.
        QTest::newRow("5") << "5"
                           << "5" << 5 << 5;
        QTest::newRow("255") << "255"
                             << "255" << 255 << 255;
        // Only the low byte is kept: 256 is 0x100 and becomes 0, and 300 is 0x12C and becomes 44.
        QTest::newRow("256 wraps to 0") << "256"
                                        << "0" << 0 << 0;
        QTest::newRow("300 keeps its low byte") << "300"
                                                << "44" << 44 << 44;
        // Text that is not a number is replaced by 0.
        QTest::newRow("not a number") << "abc"
                                      << "0" << 0 << 0;
        // Empty and NR text stay as typed with no lamp lit, but the byte 0xA5 (165) typed before
        // is kept.
        QTest::newRow("empty keeps the byte") << ""
                                              << "" << 0 << 0xA5;
        QTest::newRow("NR keeps the byte") << "NR"
                                           << "NR" << 0 << 0xA5;
    }

    void valueField()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, lit);
        QFETCH(int, byte);

        CvFields fields;
        // 165 is typed first so the empty and NR rows have an earlier byte to keep.
        fields.setValueText(QStringLiteral("165"));
        fields.setValueText(typed);
        QCOMPARE(fields.valueText(), shown);
        QCOMPARE(int(fields.litBits()), lit);
        QCOMPARE(int(fields.valueByte()), byte);
    }

    void lampPressFlipsOneBit()
    {
        CvFields fields;
        // 256 wraps to 0, so the presses start from a zero byte: bit 0 gives 1, bit 7 adds 128 for
        // 129, and bit 0 again leaves 128.
        fields.setValueText(QStringLiteral("256"));
        fields.toggleBit(0);
        QCOMPARE(fields.valueText(), QStringLiteral("1"));
        QCOMPARE(int(fields.litBits()), 1);
        fields.toggleBit(7);
        QCOMPARE(fields.valueText(), QStringLiteral("129"));
        fields.toggleBit(0);
        QCOMPARE(fields.valueText(), QStringLiteral("128"));
    }

    void emptiedFieldKeepsTheByteForTheNextPress()
    {
        CvFields fields;
        fields.setValueText(QStringLiteral("6"));
        fields.setValueText(QString());
        QCOMPARE(int(fields.litBits()), 0);
        // The press works on the kept byte 6, so setting bit 0 gives 7, not 1.
        fields.toggleBit(0);
        QCOMPARE(fields.valueText(), QStringLiteral("7"));
    }

    void selectionToRange()
    {
        CvFields fields;
        fields.setStopCvText(QStringLiteral("99"));
        RangeSelection selection(fields);
        // Click on the row of CV 10 after another row was selected: the typed stop stays.
        selection.rowDeselected();
        selection.rowsSelected(10, 10);
        QCOMPARE(fields.startCvText(), QStringLiteral("10"));
        QCOMPARE(fields.stopCvText(), QStringLiteral("99"));
        QCOMPARE(selection.rangeAnchorCv(), 10);
        // Shift-click on the row of CV 14.
        selection.rowsSelected(10, 14);
        QCOMPARE(fields.startCvText(), QStringLiteral("10"));
        QCOMPARE(fields.stopCvText(), QStringLiteral("14"));
        // Extending upwards moves the start, not the stop past the block.
        selection.rowsSelected(7, 14);
        QCOMPARE(fields.startCvText(), QStringLiteral("7"));
        QCOMPARE(fields.stopCvText(), QStringLiteral("14"));
        selection.rowDeselected();
        QCOMPARE(selection.rangeAnchorCv(), 0);
    }
};

QTEST_GUILESS_MAIN(CvFieldsTest)
#include "tst_cvfields.moc"
