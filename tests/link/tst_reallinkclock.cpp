#include "RealLinkClock.h"

#include <QTest>

// The wall clock behind the real port: a sleep never ends before the clock has advanced by its
// length, wherever inside a millisecond it starts.
class RealLinkClockTest : public QObject
{
    Q_OBJECT

private slots:
    void sleepAdvancesTheClockByItsLength_data()
    {
        QTest::addColumn<int>("ms");
        QTest::newRow("one millisecond") << 1;
        QTest::newRow("a read slice") << 10;
    }

    void sleepAdvancesTheClockByItsLength()
    {
        QFETCH(int, ms);
        RealLinkClock clock;
        for (int round = 0; round < 20; ++round) {
            const qint64 before = clock.nowMs();
            clock.sleep(ms);
            QVERIFY2(clock.nowMs() - before >= ms, qPrintable(QString::number(round)));
        }
    }

    void nothingToSleep()
    {
        RealLinkClock clock;
        const qint64 before = clock.nowMs();
        clock.sleep(0);
        clock.sleep(-5);
        QVERIFY(clock.nowMs() - before < 5);
    }
};

QTEST_GUILESS_MAIN(RealLinkClockTest)
#include "tst_reallinkclock.moc"
