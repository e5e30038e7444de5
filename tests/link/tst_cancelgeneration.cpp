#include "ScriptedLine.h"

#include <QTest>

#include <functional>
#include <optional>

namespace {

using ScriptedRig = LinkRig<ScriptedLine>;

// What the operation does on the link once it holds it.
enum class Step { PauseMs, PauseTicks, AwaitByte, Exchange, PowerOnSettle };

// Runs the step on the rig and returns nothing; the test reads the clock and the writes.
void run(ScriptedRig &f, Step step)
{
    switch (step) {
    case Step::PauseMs:
        f.link.pauseMs(1000);
        break;
    case Step::PauseTicks:
        f.link.pauseTicks(10);
        break;
    case Step::AwaitByte:
        f.link.awaitByte(950);
        break;
    case Step::Exchange:
        f.link.exchange(ProgrammerCommands::kTest);
        break;
    case Step::PowerOnSettle:
        f.power.powerOn();
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Step)

class CancelGenerationTest : public QObject
{
    Q_OBJECT

private slots:
    // Every wait of an operation, pauses and settles included, ends within one pause slice of
    // the Cancel, and nothing goes out after it.
    void cancelEndsEveryWaitOfAnOperation_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("cancelAtMs");
        QTest::addColumn<QList<QByteArray>>("written");
        QTest::newRow("pause") << Step::PauseMs << 120 << QList<QByteArray>{};
        QTest::newRow("tick pause") << Step::PauseTicks << 120 << QList<QByteArray>{};
        QTest::newRow("byte wait") << Step::AwaitByte << 120 << QList<QByteArray>{};
        QTest::newRow("exchange without a limit")
            << Step::Exchange << 120 << QList<QByteArray>{"O"};
        QTest::newRow("settle before Power On") << Step::PowerOnSettle << 20 << QList<QByteArray>{};
    }

    void cancelEndsEveryWaitOfAnOperation()
    {
        QFETCH(Step, step);
        QFETCH(int, cancelAtMs);
        QFETCH(QList<QByteArray>, written);
        ScriptedRig f;
        f.answer('D', "d", 10);
        std::optional<qint64> cancelledAt;
        f.clock.onPump = [&] {
            if (!cancelledAt && f.clock.nowMs() >= cancelAtMs) {
                cancelledAt = f.clock.nowMs();
                f.link.requestCancel();
            }
        };

        {
            const LinkHold hold(f.link);
            run(f, step);
            QVERIFY(f.link.isCancelRequested());
        }

        QVERIFY(cancelledAt);
        QVERIFY2(f.clock.nowMs() - *cancelledAt <= ProgrammerLink::kReadTimeoutMs,
                 qPrintable(QString::number(f.clock.nowMs())));
        QCOMPARE(f.writtenChunks(), written);
        QVERIFY(!f.link.isLinkBusy());
        QVERIFY(!f.link.isCancelRequested());
    }

    // A cancel heard by an inner hold stays heard by the outer one: the next step of the
    // operation does not start as if nothing had happened.
    void nestedHoldsShareTheCancel()
    {
        ScriptedRig f;
        f.answer('D', "d", 10);
        const LinkHold outer(f.link);
        {
            const LinkHold inner(f.link);
            f.clock.onPump = [&f] {
                if (f.clock.nowMs() >= 30)
                    f.link.requestCancel();
            };
            f.link.pauseMs(500);
            QCOMPARE(f.clock.nowMs(), qint64(30));
        }
        f.clock.onPump = {};
        QVERIFY(f.link.isCancelRequested());
        const qint64 before = f.clock.nowMs();
        QVERIFY(!f.link.exchange(ProgrammerCommands::kPowerOn));
        QVERIFY(f.port.writes().isEmpty());
        QCOMPARE(f.clock.nowMs(), before);
    }

    // The cancel that ended one operation, or one asked for while the link was idle, is not
    // the next operation's.
    void aNewHoldStartsClean_data()
    {
        QTest::addColumn<bool>("cancelInsideAnOperation");
        QTest::newRow("after a cancelled operation") << true;
        QTest::newRow("after a cancel on an idle link") << false;
    }

    void aNewHoldStartsClean()
    {
        QFETCH(bool, cancelInsideAnOperation);
        ScriptedRig f;
        f.answer('D', "d", 10);
        if (cancelInsideAnOperation) {
            const LinkHold hold(f.link);
            f.link.requestCancel();
            QVERIFY(f.link.isCancelRequested());
        } else {
            f.link.requestCancel();
            QVERIFY(!f.link.isCancelRequested());
        }

        const LinkHold next(f.link);
        QVERIFY(!f.link.isCancelRequested());
        f.link.pauseMs(200);
        QCOMPARE(f.clock.nowMs(), qint64(200));
        QVERIFY(f.link.exchange(ProgrammerCommands::kPowerOn));
    }

    // A wait outside any operation hears a cancel that comes while it waits, not one before.
    void aWaitOutsideAHoldNotesItsOwnStart()
    {
        ScriptedRig f;
        f.link.requestCancel();
        f.link.pauseMs(100);
        QCOMPARE(f.clock.nowMs(), qint64(100));

        f.clock.onPump = [&f] {
            if (f.clock.nowMs() >= 150)
                f.link.requestCancel();
        };
        f.link.pauseMs(500);
        QCOMPARE(f.clock.nowMs(), qint64(150));
    }

    // The steps that make the device safe run whole; the operation hears the cancel after them.
    void aShieldLetsSafeStepsFinish()
    {
        ScriptedRig f;
        f.answer('D', "d", 30);
        const LinkHold hold(f.link);
        f.link.requestCancel();
        {
            const CancelShield shield(f.link);
            QVERIFY(!f.link.isCancelRequested());
            QVERIFY(f.link.exchange(ProgrammerCommands::kPowerOn));
            f.link.pauseMs(100);
        }
        QCOMPARE(f.writtenChunks(), QList<QByteArray>{"D"});
        QVERIFY(f.link.isCancelRequested());
        const qint64 before = f.clock.nowMs();
        f.link.pauseMs(100);
        QCOMPARE(f.clock.nowMs(), before + 10);
    }

    // Power Off is how an operation leaves the track safe: after a Cancel it still sends its
    // commands, only its settle is cut short.
    void powerOffAfterACancelStillSwitchesOff()
    {
        ScriptedRig f;
        f.answer('F', "f", 10);
        f.answer('R', "r", 10);
        f.status.trackPowerOn = true;
        const LinkHold hold(f.link);
        f.link.requestCancel();

        const PowerResult result = f.power.powerOff();

        QVERIFY(result.acknowledged);
        QCOMPARE(f.writtenChunks(), (QList<QByteArray>{"F", "R"}));
        QVERIFY(!f.status.trackPowerOn);
        QVERIFY(f.writeTime('F') < TrackPower::kPowerOffSettleMs);
    }
};

QTEST_GUILESS_MAIN(CancelGenerationTest)
#include "tst_cancelgeneration.moc"
