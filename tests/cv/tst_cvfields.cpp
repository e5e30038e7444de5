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

        QTest::newRow("5") << "5"
                           << "5" << 5 << 5;
        QTest::newRow("255") << "255"
                             << "255" << 255 << 255;
        QTest::newRow("256 wraps to 0") << "256"
                                        << "0" << 0 << 0;
        QTest::newRow("300 keeps its low byte") << "300"
                                                << "44" << 44 << 44;
        QTest::newRow("not a number") << "abc"
                                      << "0" << 0 << 0;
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
        fields.setValueText(QStringLiteral("165"));
        fields.setValueText(typed);
        QCOMPARE(fields.valueText(), shown);
        QCOMPARE(int(fields.litBits()), lit);
        QCOMPARE(int(fields.valueByte()), byte);
    }

    void lampPressFlipsOneBit()
    {
        CvFields fields;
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
        fields.toggleBit(0);
        QCOMPARE(fields.valueText(), QStringLiteral("7"));
    }

    void selectionToRange()
    {
        CvFields fields;
        RangeSelection selection(fields);
        // Click on row 10 (position 9) after another row was selected.
        selection.rowDeselected();
        selection.rowSelected(1, 9);
        QCOMPARE(fields.startCvText(), QStringLiteral("10"));
        QCOMPARE(selection.RangeAnchorCV(), 10);
        // Shift-click on row 14: rows 11 to 14 join the selection.
        for (int i = 0; i < 4; ++i)
            selection.rowSelected(5, 9);
        QCOMPARE(fields.startCvText(), QStringLiteral("10"));
        QCOMPARE(fields.stopCvText(), QStringLiteral("14"));
        selection.rowDeselected();
        QCOMPARE(selection.RangeAnchorCV(), 0);
    }
};

QTEST_GUILESS_MAIN(CvFieldsTest)
#include "tst_cvfields.moc"
