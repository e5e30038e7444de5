#include "ScriptedLine.h"

#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(ProgrammerCommand)

namespace {

using namespace ProgrammerCommands;
constexpr ProgrammerCommand kSpeed28 = speedGo('Y');
constexpr ProgrammerCommand kEmergencyStop = emergencyStop('S');
constexpr ProgrammerCommand kProgrammerTest{'O', "o", false, std::nullopt, 0, 0};

QByteArray acksOf(const ProgrammerCommand &command)
{
    return QByteArray(command.acks.data(), qsizetype(command.acks.size()));
}

const QByteArray kOperands = QByteArrayLiteral("\x03\x7f");

} // namespace

class CommandExchangeTest : public QObject
{
    Q_OBJECT

private slots:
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
        QTest::newRow("O waits without a limit")
            << kProgrammerTest << QByteArray("o") << 5000 << true << 5000;
    }

    void acknowledgementWindow()
    {
        QFETCH(ProgrammerCommand, rules);
        QFETCH(QByteArray, reply);
        QFETCH(int, delayMs);
        QFETCH(bool, acknowledged);
        QFETCH(int, waitMs);

        ScriptedRig f;
        if (!reply.isEmpty())
            f.answer(rules.letter, reply, delayMs);

        QCOMPARE(f.link.exchange(rules, kOperands), acknowledged);

        const qint64 sentAt = f.writeTime(rules.letter);
        QVERIFY(sentAt >= 0);
        QCOMPARE(f.clock.nowMs() - sentAt, qint64(waitMs));
        QVERIFY(!f.clock.replyTimerEnabled());

        QList<QByteArray> expected{QByteArray(1, rules.letter)};
        if (acknowledged) {
            // One write per operand, none before the acknowledgement came.
            expected << QByteArray(1, kOperands.at(0)) << QByteArray(1, kOperands.at(1));
            for (qsizetype i = 1; i < f.port.writes().size(); ++i)
                QVERIFY(f.port.writes().at(i).atMs >= sentAt + delayMs);
        }
        QCOMPARE(f.writtenChunks(), expected);
    }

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
        f.port.reply(acksOf(rules));
        QCOMPARE(f.link.exchange(rules), acknowledged);
        QCOMPARE(f.port.clearCalls(), discards);
    }

    void cancelEndsTheWaitAtOnce_data()
    {
        QTest::addColumn<ProgrammerCommand>("rules");
        QTest::newRow("D with its limit") << kPowerOn;
        QTest::newRow("O without a limit") << kProgrammerTest;
    }

    void cancelEndsTheWaitAtOnce()
    {
        QFETCH(ProgrammerCommand, rules);
        ScriptedRig f;
        f.answer(rules.letter, acksOf(rules).left(1), 150);
        f.clock.onPump = [&f, &rules] {
            const qint64 sentAt = f.writeTime(rules.letter);
            if (sentAt >= 0 && f.clock.nowMs() - sentAt >= 50)
                f.link.setCancelRequested(true);
        };

        QVERIFY(!f.link.exchange(rules, kOperands));

        QCOMPARE(f.clock.nowMs() - f.writeTime(rules.letter), qint64(50));
        QCOMPARE(f.writtenChunks(), QList<QByteArray>{QByteArray(1, rules.letter)});
        QVERIFY(!f.clock.replyTimerEnabled());
    }

    void portErrorLatches_data()
    {
        QTest::addColumn<bool>("failWrites");
        QTest::addColumn<bool>("failReads");
        QTest::newRow("write error") << true << false;
        QTest::newRow("read error") << false << true;
    }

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
        QVERIFY(!f.link.exchange(kAccessory, kOperands));
        QCOMPARE(f.clock.nowMs() - start, qint64(0));
        QVERIFY(f.port.writes().isEmpty());
        QCOMPARE(latched.count(), 1);
    }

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
        QTest::newRow("speed command pause") << 2 << 300;
        QTest::newRow("accessory pause") << 3 << 400;
        QTest::newRow("emergency stop pause") << 10 << 1100;
    }

    void pauseReadsNothing()
    {
        QFETCH(int, limit);
        QFETCH(int, pauseMs);
        ScriptedRig f;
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
                f.link.setCancelRequested(true);
        };
        f.link.pauseTicks(10);
        QCOMPARE(f.clock.nowMs(), qint64(120));
    }
};

QTEST_GUILESS_MAIN(CommandExchangeTest)
#include "tst_commandexchange.moc"
