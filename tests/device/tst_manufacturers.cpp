/*
 * Checks the manufacturer name table: the shipped list looked up by id, and tables parsed from
 * bytes by fromTable. An id with no entry yields unknown followed by the id in parentheses.
 * Parsing keeps lines of id, tab and name, accepts CR LF endings, skips comments and blank lines,
 * and passes over lines with no tab, an id outside 0 to 255 or not a number, or a blank name.
 */
#include "DecoderIdentity.h"
#include "Manufacturers.h"

#include <QTest>

class TestManufacturers : public QObject
{
    Q_OBJECT

private slots:
    void shippedNames_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");

        QTest::newRow("first") << 1 << "CML Systems";
        QTest::newRow("our own make") << int(OwnMakerId) << "Public-domain and DIY (our own make)";
        QTest::newRow("two names") << 161 << "Modelleisenbahn GmbH / Roco Modelspielwaren";
        QTest::newRow("non-ASCII") << 118 << "MÜT GmbH";
        QTest::newRow("last") << 238 << "NMRA Reserved";
        QTest::newRow("never given") << 3 << "unknown (3)";
        QTest::newRow("zero") << 0 << "unknown (0)";
        QTest::newRow("highest byte") << 255 << "unknown (255)";
    }

    void shippedNames()
    {
        QFETCH(int, id);
        QFETCH(QString, name);
        QCOMPARE(Manufacturers::shipped().nameOf(id), name);
    }

    // Every line of the shipped list but its heading names one manufacturer.
    void shippedTableIsWhole() { QCOMPARE(Manufacturers::shipped().count(), 144); }

    void damagedLinesArePassedOver_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");

        QTest::newRow("comment and blank")
            << QByteArray("# heading\n\n5\tFive\n") << 1 << 5 << "Five";
        QTest::newRow("CR LF") << QByteArray("5\tFive\r\n6\tSix\r\n") << 2 << 6 << "Six";
        // A space is not a separator: the first line is dropped while the tab-separated second
        // line is kept.
        QTest::newRow("no tab") << QByteArray("5 Five\n6\tSix\n") << 1 << 5 << "unknown (5)";
        QTest::newRow("id not a number") << QByteArray("x\tFive\n") << 0 << 5 << "unknown (5)";
        // 256 is rejected, so it does not wrap round to id 0.
        QTest::newRow("id above a byte") << QByteArray("256\tBig\n") << 0 << 0 << "unknown (0)";
        // A negative id is dropped rather than read as a byte, so id 255 stays unknown.
        QTest::newRow("negative id") << QByteArray("-1\tNeg\n") << 0 << 255 << "unknown (255)";
        QTest::newRow("no name") << QByteArray("7\t \n") << 0 << 7 << "unknown (7)";
    }

    void damagedLinesArePassedOver()
    {
        QFETCH(QByteArray, table);
        QFETCH(int, count);
        QFETCH(int, id);
        QFETCH(QString, name);
        const Manufacturers manufacturers = Manufacturers::fromTable(table);
        QCOMPARE(manufacturers.count(), count);
        QCOMPARE(manufacturers.nameOf(id), name);
    }
};

QTEST_GUILESS_MAIN(TestManufacturers)
#include "tst_manufacturers.moc"
