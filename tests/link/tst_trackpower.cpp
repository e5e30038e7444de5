#include "DeviceStatus.h"
#include "ScriptedLine.h"
#include "TrackPower.h"

#include <QSignalSpy>
#include <QTest>

// The power operations on a scripted Programmer; they must hold the link through every wait,
// so the status poll cannot slip in between.
class PowerFixture : public ScriptedRig
{
public:
    PowerFixture()
    {
        clock.onPump = [this] {
            if (!link.isLinkBusy())
                linkFreedDuringRun = true;
        };
    }

    bool linkFreedDuringRun = false;
};

class TrackPowerTest : public QObject
{
    Q_OBJECT

private slots:
    void powerOn_data()
    {
        QTest::addColumn<int>("answerDelayMs");
        QTest::addColumn<bool>("powered");
        QTest::addColumn<QString>("logLine");

        QTest::newRow("acknowledged") << 40 << true << "POWER ON";
        QTest::newRow("acknowledged too late") << 250 << false << "NACK";
        QTest::newRow("unanswered") << -1 << false << "NACK";
    }

    void powerOn()
    {
        QFETCH(int, answerDelayMs);
        QFETCH(bool, powered);
        QFETCH(QString, logLine);

        PowerFixture f;
        if (answerDelayMs >= 0)
            f.answer('D', "d", answerDelayMs);
        QSignalSpy changed(&f.power, &TrackPower::powerChanged);
        // What depends on the power is reset while the old power state still holds.
        qsizetype writesWhenChanged = -1;
        connect(&f.power, &TrackPower::powerChanged, &f.link,
                [&f, &writesWhenChanged] { writesWhenChanged = f.port.writes().size(); });

        const PowerResult result = f.power.powerOn();

        QCOMPARE(f.writtenChunks(), QList<QByteArray>{"D"});
        QCOMPARE(f.locoLog.lines, QStringList{logLine});
        QCOMPARE(result.lines, QStringList{logLine});
        QCOMPARE(result.acknowledged, powered);
        QCOMPARE(writesWhenChanged, 0);
        QCOMPARE(f.status.trackPowerOn, powered);
        // The line panel follows the button, not the Programmer's answer.
        QVERIFY(f.status.lineIndicator);
        QCOMPARE(f.status.lineText, QStringLiteral("ON"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), true);
        QVERIFY(!f.linkFreedDuringRun);
        QVERIFY(!f.link.isLinkBusy());
    }

    void powerOnHoldsTheLinkAfterResettingOutputs()
    {
        // Unchecking function boxes may run exchanges whose holds end on their way out.
        PowerFixture f;
        f.answer('D', "d", 40);
        connect(&f.power, &TrackPower::powerChanged, &f.link,
                [&f] { const LinkHold inner(f.link); });

        f.power.powerOn();

        QVERIFY(!f.linkFreedDuringRun);
        QVERIFY(f.status.trackPowerOn);
    }

    void powerOff_data()
    {
        QTest::addColumn<bool>("answerF");
        QTest::addColumn<bool>("answerR");
        QTest::addColumn<QStringList>("logLines");
        QTest::addColumn<bool>("powered");

        QTest::newRow("both acknowledged")
            << true << true << QStringList{"POWER OFF", "RESET uC"} << false;
        QTest::newRow("f but not r") << true << false << QStringList{"POWER OFF", "NACK"} << false;
        QTest::newRow("r but not f") << false << true << QStringList{"NACK", "RESET uC"} << false;
        QTest::newRow("neither") << false << false << QStringList{"NACK", "NACK"} << true;
    }

    void powerOff()
    {
        QFETCH(bool, answerF);
        QFETCH(bool, answerR);
        QFETCH(QStringList, logLines);
        QFETCH(bool, powered);

        PowerFixture f;
        f.status.trackPowerOn = true;
        f.status.engineRunning = true;
        f.status.lineIndicator = true;
        if (answerF)
            f.answer('F', "f", 30);
        if (answerR)
            f.answer('R', "r", 30);
        QSignalSpy changed(&f.power, &TrackPower::powerChanged);
        f.link.requestCancel();

        const PowerResult result = f.power.powerOff();

        QCOMPARE(f.writtenChunks(), (QList<QByteArray>{"F", "R"}));
        QCOMPARE(f.locoLog.lines, logLines);
        QCOMPARE(result.lines, logLines);
        QCOMPARE(result.acknowledged, answerF && answerR);
        QCOMPARE(f.status.trackPowerOn, powered);
        QCOMPARE(f.status.engineRunning, powered);
        QVERIFY(!f.status.lineIndicator);
        QCOMPARE(f.status.lineText, QStringLiteral("OFF"));
        // Only the 'F' purges; the reset follows on the same input.
        QCOMPARE(f.port.clearCalls(), 1);
        // 'R' goes out once the wait for 'f' is over: at once when answered, 500 ms otherwise.
        QCOMPARE(f.writeTime('R') - f.writeTime('F'), qint64(answerF ? 30 : 500));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toBool(), false);
        QVERIFY(!f.linkFreedDuringRun);
        QVERIFY(!f.link.isLinkBusy());
    }
};

QTEST_GUILESS_MAIN(TrackPowerTest)
#include "tst_trackpower.moc"
