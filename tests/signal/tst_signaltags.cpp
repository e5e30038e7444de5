/*
 * Table-driven check of lampNumberOfTag: only "Out" followed by one digit from 1 to 8 gives a lamp
 * number, and every other tag, including wrong case, trailing text, two digits, 0 or 9, gives 0.
 */
#include "SignalTags.h"

#include <QTest>

class TestSignalTags : public QObject
{
    Q_OBJECT

private slots:
    void lampOfTag_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<int>("lamp");
        QTest::newRow("Out1") << "Out1" << 1;
        QTest::newRow("Out8") << "Out8" << 8;
        QTest::newRow("Out9") << "Out9" << 0;
        QTest::newRow("Out0") << "Out0" << 0;
        QTest::newRow("OutA") << "OutA" << 0;
        QTest::newRow("Out alone") << "Out" << 0;
        QTest::newRow("Out12") << "Out12" << 0;
        QTest::newRow("lower case") << "out1" << 0;
        QTest::newRow("Outline") << "Outline" << 0;
        QTest::newRow("Pad") << "Pad" << 0;
    }

    void lampOfTag()
    {
        QFETCH(QString, tag);
        QFETCH(int, lamp);
        QCOMPARE(lampNumberOfTag(tag), lamp);
    }
};

QTEST_GUILESS_MAIN(TestSignalTags)
#include "tst_signaltags.moc"
