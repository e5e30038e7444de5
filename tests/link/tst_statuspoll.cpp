/*
 * Tests StatusPoll on a ScriptedRig whose port answers commands after set delays on a fake clock.
 * Each poll writes 'I', waits for a reply and shows it through DeviceStatus. A full twelve-byte
 * reply updates the status, while a short reply or a cancel during the wait leaves it unchanged. A
 * busy link skips the turn, and a port error is latched once and stops the poll for good.
 */
#include "DeviceStatus.h"
#include "ScriptedLine.h"
#include "StatusPoll.h"
#include "StatusReply.h"
#include "TrackPower.h"

#include <QSignalSpy>
#include <QTest>

class PollFixture : public ScriptedRig
{
public:
    // The reference is bound from the base's session, which is constructed before this member.
    StatusPoll &poll = session.poll();
};

class StatusPollTest : public QObject
{
    Q_OBJECT

private slots:
    void pollShowsAFullReply()
    {
        PollFixture f;
        // The scripted port answers 'I' 30 ms after it is written.
        f.answer('I', statusReply("1450", "025", '0'), 30);

        f.poll.pollOnce();

        QCOMPARE(f.writtenChunks(), QList<QByteArray>{"I"});
        // Each poll turn discards pending input once.
        QCOMPARE(f.port.clearCalls(), 1);
        QCOMPARE(f.status.voltageText, QStringLiteral("14.50"));
        // This reply is expected to give voltage state 2.
        QCOMPARE(f.status.voltageState, 2);
        // Twelve bytes end the wait; nothing more is read.
        QCOMPARE(f.clock.nowMs() - f.writeTime('I'), qint64(30));
        QVERIFY(!f.clock.replyTimerEnabled());
    }

    void cancelLeftOverFromAnIdleLinkDoesNotSilenceThePoll()
    {
        PollFixture f;
        // A cancel left over from before the poll must not end its wait.
        f.link.requestCancel();
        f.answer('I', statusReply("1199", "100", '1'), 30);

        f.poll.pollOnce();

        QCOMPARE(f.status.voltageText, QStringLiteral("11.99"));
        QVERIFY(f.status.highLoad);
    }

    void cancelDuringThePollEndsItsWait()
    {
        PollFixture f;
        f.answer('I', statusReply("1450", "025", '0'), 250);
        // onPump runs while the clock advances during the wait; it raises a cancel 100 ms after
        // the write, long before the 250 ms reply.
        f.clock.onPump = [&] {
            if (f.clock.nowMs() - f.writeTime('I') >= 100)
                f.link.requestCancel();
        };

        f.poll.pollOnce();

        QCOMPARE(f.status.voltageState, 0);
        QVERIFY(f.clock.nowMs() - f.writeTime('I') < 150);
    }

    void incompleteReplyChangesNothing()
    {
        PollFixture f;
        // Eleven bytes is one short of a full reply.
        f.answer('I', statusReply("1450", "025", '0').left(11), 30);
        QSignalSpy changed(&f.status, &DeviceStatus::changed);

        f.poll.pollOnce();

        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.status.voltageText, QStringLiteral("0.0"));
        QCOMPARE(f.status.voltageState, 0);
        // The full 300 ms wait runs out because the twelfth byte never comes.
        QCOMPARE(f.clock.nowMs() - f.writeTime('I'), qint64(300));
    }

    void busyLinkSkipsTheTurn()
    {
        PollFixture f;
        // While the test holds the link, the poll writes nothing, discards nothing and does not
        // advance the clock.
        const LinkHold hold(f.link);
        f.poll.pollOnce();
        QVERIFY(f.port.writes().isEmpty());
        QCOMPARE(f.port.clearCalls(), 0);
        QCOMPARE(f.clock.nowMs(), qint64(0));
    }

    void portErrorStopsThePollForGood_data()
    {
        QTest::addColumn<bool>("failWrites");
        QTest::addColumn<bool>("failClear");
        QTest::addColumn<bool>("duringPowerOn");
        QTest::addColumn<bool>("busyAfter");
        QTest::addColumn<ProgrammerLink::PortFault>("fault");

        // The poll holds the link like any operation, so it too hands it back at its end.
        QTest::newRow("write error in the poll")
            << true << false << false << false << ProgrammerLink::PortFault::Write;
        QTest::newRow("discard error in the poll")
            << false << true << false << false << ProgrammerLink::PortFault::Discard;
        // Power On is another operation on the same link, so its write failure must stop the poll
        // as well.
        QTest::newRow("write error during Power On")
            << true << false << true << false << ProgrammerLink::PortFault::Write;
    }

    void portErrorStopsThePollForGood()
    {
        QFETCH(bool, failWrites);
        QFETCH(bool, failClear);
        QFETCH(bool, duringPowerOn);
        QFETCH(bool, busyAfter);
        QFETCH(ProgrammerLink::PortFault, fault);

        PollFixture f;
        QSignalSpy latched(&f.link, &ProgrammerLink::portErrorLatched);
        // The poll is started before the failures are armed, so the failure itself is what must
        // make it inactive.
        f.poll.start();
        f.port.failWrites = failWrites;
        f.port.failClear = failClear;

        if (duringPowerOn)
            f.power.powerOn();
        else
            f.poll.pollOnce();

        QVERIFY(!f.poll.isActive());
        QVERIFY(f.link.isPortFailed());
        // The operation still releases the link at its end; the poll does not come back.
        QCOMPARE(f.link.isLinkBusy(), busyAfter);
        QCOMPARE(latched.count(), 1);
        // The latched signal carries the kind of fault as its only argument.
        QCOMPARE(latched.at(0).at(0).value<ProgrammerLink::PortFault>(), fault);
        // A port fault raises no prompt for the user.
        QVERIFY(f.prompts.messages.isEmpty());

        f.port.failWrites = false;
        f.port.failClear = false;
        // Even with the failures cleared and the reservation dropped, a later turn writes nothing.
        f.link.setReserved(false);
        f.poll.pollOnce();
        QVERIFY(!f.poll.isActive());
        QVERIFY(f.port.writes().isEmpty());
    }
};

QTEST_GUILESS_MAIN(StatusPollTest)
#include "tst_statuspoll.moc"
