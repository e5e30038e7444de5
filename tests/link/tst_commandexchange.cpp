/*
 * Checks ProgrammerLink::exchange against a scripted port and a simulated clock: the command
 * letter is written, the link waits for that command's acknowledgement within its own window, and
 * only then writes the operands one byte each. Data rows give the reply, when it lands and the
 * expected outcome, with every wait measured from the letter's write. Further cases cover a stale
 * reply already in the input, a Cancel during the wait, operand counts a command does not take, a
 * latching port error, a port that failed to open, and tick pauses that read nothing.
 */
#include "ScriptedLine.h"

#include <QSignalSpy>
#include <QTest>

// Lets ProgrammerCommand be a QTest data column, since addColumn and QFETCH need a registered
// metatype.
Q_DECLARE_METATYPE(ProgrammerCommand)

namespace {

using namespace ProgrammerCommands;
// The rows give this command a wider window than the speed command: a reply at 1050 ms is taken
// and silence ends the wait at 1100 ms.
constexpr ProgrammerCommand kEmergencyStop = emergencyStop('S');

// Dereferences command.ack without a check, so it is only called with commands that have an
// acknowledgement letter.
QByteArray ackOf(const ProgrammerCommand &command)
{
    return QByteArray(1, *command.ack);
}

// As many operand bytes as the command takes.
QByteArray operandsOf(const ProgrammerCommand &command)
{
    // left() cuts the fixed bytes to the count, so a command of three operands gets the first
    // three and a command of none gets an empty array.
    return QByteArrayLiteral("\x03\x7f\x01\x20\x05").left(command.operands);
}

} // namespace

class CommandExchangeTest : public QObject
{
    Q_OBJECT

private slots:
    // waitMs is the time from the letter's write to the end of exchange. For D and F a reply
    // inside the wait but past the command's cut-off still ends the wait yet is no acknowledgement
    // (D at 250 ms, F at 450 ms), while Y still takes a reply at 250 ms and misses one only after
    // its 300 ms limit.
    void acknowledgementWindow_data()
    {
        QTest::addColumn<ProgrammerCommand>("rules");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<int>("waitMs");

        QTest::newRow("D answered at 150 ms") << kPowerOn << QByteArray("d") << 150 << true << 150;
        QTest::newRow("D answered at 250 ms is late")
            << kPowerOn << QByteArray("d") << 250 << false << 250;
        QTest::newRow("D unanswered ends after 300 ms")
            << kPowerOn << QByteArray() << 0 << false << 300;
        // A letter that is not the acknowledgement does not end the wait: both wrong-letter rows
        // run the full 300 ms.
        QTest::newRow("D answered with a foreign letter")
            << kPowerOn << QByteArray("x") << 50 << false << 300;
        QTest::newRow("D answered with the upper-case echo")
            << kPowerOn << QByteArray("D") << 50 << false << 300;
        QTest::newRow("F answered at 350 ms") << kPowerOff << QByteArray("f") << 350 << true << 350;
        QTest::newRow("F answered at 450 ms is late")
            << kPowerOff << QByteArray("f") << 450 << false << 450;
        QTest::newRow("F unanswered ends after 500 ms")
            << kPowerOff << QByteArray() << 0 << false << 500;
        QTest::newRow("Y acknowledged by s") << kSpeed28 << QByteArray("s") << 20 << true << 20;
        QTest::newRow("Y acknowledged by y") << kSpeed28 << QByteArray("y") << 20 << true << 20;
        QTest::newRow("Y acknowledged by z") << kSpeed28 << QByteArray("z") << 20 << true << 20;
        QTest::newRow("Y answered at 250 ms is still accepted")
            << kSpeed28 << QByteArray("y") << 250 << true << 250;
        QTest::newRow("Y answered after 300 ms is missed")
            << kSpeed28 << QByteArray("y") << 310 << false << 300;
        QTest::newRow("E-STOP answered at 1050 ms")
            << kEmergencyStop << QByteArray("s") << 1050 << true << 1050;
        QTest::newRow("E-STOP unanswered ends after 1100 ms")
            << kEmergencyStop << QByteArray() << 0 << false << 1100;
        QTest::newRow("T answered at 1950 ms")
            << kAccessory << QByteArray("t") << 1950 << true << 1950;
        QTest::newRow("T unanswered ends after 2100 ms")
            << kAccessory << QByteArray() << 0 << false << 2100;
        // With no limit the wait lasts as long as the reply takes, here 5000 ms.
        QTest::newRow("O waits without a limit")
            << kTest << QByteArray("o") << 5000 << true << 5000;
    }

    void acknowledgementWindow()
    {
        QFETCH(ProgrammerCommand, rules);
        QFETCH(QByteArray, reply);
        QFETCH(int, delayMs);
        QFETCH(bool, acknowledged);
        QFETCH(int, waitMs);

        ScriptedRig f;
        // An empty reply schedules nothing, so the port stays silent and the wait runs to its
        // limit.
        if (!reply.isEmpty())
            f.answer(rules.letter, reply, delayMs);

        const QByteArray operands = operandsOf(rules);
        QCOMPARE(f.link.exchange(rules, operands), acknowledged);

        // Timing starts at the letter's own write, so anything the link does before sending does
        // not count toward waitMs.
        const qint64 sentAt = f.writeTime(rules.letter);
        QVERIFY(sentAt >= 0);
        QCOMPARE(f.clock.nowMs() - sentAt, qint64(waitMs));
        // The reply timer is off again after every exchange, answered or not.
        QVERIFY(!f.clock.replyTimerEnabled());

        QList<QByteArray> expected{QByteArray(1, rules.letter)};
        if (acknowledged) {
            // One write per operand, none before the acknowledgement came.
            for (const char operand : operands)
                expected << QByteArray(1, operand);
            // Index 0 is the letter itself; every later write must come at or after the reply's
            // arrival.
            for (qsizetype i = 1; i < f.port.writes().size(); ++i)
                QVERIFY(f.port.writes().at(i).atMs >= sentAt + delayMs);
        }
        QCOMPARE(f.writtenChunks(), expected);
    }

    // A reply queued with no delay already sits in the input when the exchange starts: a purging
    // command discards it once and then hears nothing, while a non-purging one takes the stale
    // letter as its acknowledgement.
    void staleAcknowledgement_data()
    {
        QTest::addColumn<ProgrammerCommand>("rules");
        QTest::addColumn<bool>("acknowledged");
        QTest::addColumn<int>("discards");

        QTest::newRow("purging command drains a stale letter") << kPowerOn << false << 1;
        QTest::newRow("non-purging command takes a stale letter") << kAccessory << true << 0;
    }

    void staleAcknowledgement()
    {
        QFETCH(ProgrammerCommand, rules);
        QFETCH(bool, acknowledged);
        QFETCH(int, discards);

        ScriptedRig f;
        f.port.reply(ackOf(rules));
        QCOMPARE(f.link.exchange(rules, operandsOf(rules)), acknowledged);
        QCOMPARE(f.port.clearCalls(), discards);
    }

    void cancelEndsTheWaitAtOnce_data()
    {
        QTest::addColumn<ProgrammerCommand>("rules");
        QTest::newRow("D with its limit") << kPowerOn;
        QTest::newRow("O without a limit") << kTest;
    }

    void cancelEndsTheWaitAtOnce()
    {
        QFETCH(ProgrammerCommand, rules);
        ScriptedRig f;
        f.answer(rules.letter, ackOf(rules), 150);
        // onPump runs while the link waits; writeTime stays negative until the letter is out, so
        // the Cancel cannot land before the send.
        f.clock.onPump = [&f, &rules] {
            const qint64 sentAt = f.writeTime(rules.letter);
            if (sentAt >= 0 && f.clock.nowMs() - sentAt >= 50)
                f.link.requestCancel();
        };

        QVERIFY(!f.link.exchange(rules, operandsOf(rules)));

        // The wait ends at the pump that reached 50 ms, although a reply was due at 150 ms, and
        // nothing but the letter went out.
        QCOMPARE(f.clock.nowMs() - f.writeTime(rules.letter), qint64(50));
        QCOMPARE(f.writtenChunks(), QList<QByteArray>{QByteArray(1, rules.letter)});
        QVERIFY(!f.clock.replyTimerEnabled());
    }

    // The Programmer reads as many operands as its command takes, whatever comes: a short list
    // would swallow the next command's letter, a long one send a stray letter.
    void wrongOperandCountIsRefused_data()
    {
        // Each row pairs a command with an operand count it does not take.
        QTest::addColumn<ProgrammerCommand>("rules");
        QTest::addColumn<QByteArray>("operands");
        QTest::newRow("W with two") << kWriteCv << QByteArray("\x00\x08", 2);
        QTest::newRow("W with four") << kWriteCv << QByteArray("\x00\x08\x03\x56", 4);
        QTest::newRow("C with none") << kReadCv << QByteArray();
        QTest::newRow("D with one") << kPowerOn << QByteArray("\x01", 1);
        QTest::newRow("M with three") << kWriteCvOnMain << QByteArray("\x00\x03\x01", 3);
    }

    void wrongOperandCountIsRefused()
    {
        QFETCH(ProgrammerCommand, rules);
        QFETCH(QByteArray, operands);
        ScriptedRig f;
        f.answer(rules.letter, ackOf(rules), 10);

        // The count is checked before any port work: no write, no discard, and no time passes.
        QVERIFY(!f.link.exchange(rules, operands));

        QVERIFY(f.port.writes().isEmpty());
        QCOMPARE(f.port.clearCalls(), 0);
        QCOMPARE(f.clock.nowMs(), qint64(0));
    }

    // After a Cancel the operation sends nothing more: a letter sent and then not waited for
    // would leave the Programmer reading the next command's bytes as its operands.
    void nothingIsSentAfterACancel()
    {
        ScriptedRig f;
        f.answer('W', "w", 10);
        // The Cancel comes inside the hold but before the exchange, so the exchange finds it
        // already set.
        const LinkHold hold(f.link);
        f.link.requestCancel();

        QVERIFY(!f.link.exchange(kWriteCv, operandsOf(kWriteCv)));

        QVERIFY(f.port.writes().isEmpty());
    }

    void portErrorLatches_data()
    {
        QTest::addColumn<bool>("failWrites");
        QTest::addColumn<bool>("failReads");
        QTest::newRow("write error") << true << false;
        QTest::newRow("read error") << false << true;
    }

    // Either failure makes exchange return false, latches the port as failed, keeps the link busy
    // and fires portErrorLatched once, with no prompt shown.
    void portErrorLatches()
    {
        QFETCH(bool, failWrites);
        QFETCH(bool, failReads);
        ScriptedRig f;
        QSignalSpy latched(&f.link, &ProgrammerLink::portErrorLatched);
        f.answer('D', "d", 10);
        f.port.failWrites = failWrites;
        f.port.failReads = failReads;

        QVERIFY(!f.link.exchange(kPowerOn));
        QVERIFY(f.link.isPortFailed());
        QVERIFY(f.link.isLinkBusy());
        QCOMPARE(latched.count(), 1);
        // The wait still ran its course and ended by time-out.
        QCOMPARE(f.link.replyTicks(), 3);
        QVERIFY(f.prompts.messages.isEmpty());

        // The port works again, but the latch keeps every write and read away from it: a stale
        // 't' that a healthy link would take at once stays unread, and the exchange refuses at
        // once instead of waiting out a reply that cannot come.
        f.port.failWrites = false;
        f.port.failReads = false;
        f.port.clearWrites();
        f.port.reply("t");
        const qint64 start = f.clock.nowMs();
        QVERIFY(!f.link.exchange(kAccessory, operandsOf(kAccessory)));
        QCOMPARE(f.clock.nowMs() - start, qint64(0));
        QVERIFY(f.port.writes().isEmpty());
        // The refused exchange does not raise the latch signal a second time.
        QCOMPARE(latched.count(), 1);
    }

    // A failed open marks the port failed with no prompt; exchange then refuses at once, and a
    // later open that succeeds clears the failed state.
    void missingPortRefusesQuietly()
    {
        ScriptedRig f;
        f.port.openError = SerialPort::OpenError{QStringLiteral("no such port")};
        QVERIFY(!f.link.openPort(QStringLiteral("COM9")));
        QVERIFY(f.link.isPortFailed());

        const qint64 start = f.clock.nowMs();
        QVERIFY(!f.link.exchange(kPowerOn));
        QCOMPARE(f.clock.nowMs() - start, qint64(0));
        QVERIFY(f.port.writes().isEmpty());
        QVERIFY(f.prompts.messages.isEmpty());

        f.port.openError.reset();
        QVERIFY(f.link.openPort(QStringLiteral("COM9")));
        QVERIFY(!f.link.isPortFailed());
    }

    void pauseReadsNothing_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("pauseMs");
        // The rows fit (limit + 1) × 100 ms: 2 ticks take 300 ms, 3 take 400 ms, 10 take 1100 ms.
        QTest::newRow("speed command pause") << 2 << 300;
        QTest::newRow("accessory pause") << 3 << 400;
        QTest::newRow("emergency stop pause") << 10 << 1100;
    }

    void pauseReadsNothing()
    {
        QFETCH(int, limit);
        QFETCH(int, pauseMs);
        ScriptedRig f;
        // The 'q' lands 20 ms into the pause and must stay unread; awaitByte(0) afterwards finds
        // it already waiting.
        f.port.reply("q", 20);

        f.link.pauseTicks(limit);

        QCOMPARE(f.clock.nowMs(), qint64(pauseMs));
        QVERIFY(!f.clock.replyTimerEnabled());
        QCOMPARE(f.link.awaitByte(0), std::optional<quint8>('q'));
    }

    void cancelEndsThePause()
    {
        ScriptedRig f;
        f.clock.onPump = [&f] {
            if (f.clock.nowMs() >= 120)
                f.link.requestCancel();
        };
        // Ten ticks would last 1100 ms; the Cancel at 120 ms ends the pause there.
        f.link.pauseTicks(10);
        QCOMPARE(f.clock.nowMs(), qint64(120));
    }
};

QTEST_GUILESS_MAIN(CommandExchangeTest)
#include "tst_commandexchange.moc"
