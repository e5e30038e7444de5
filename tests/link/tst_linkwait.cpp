/*
 * Drives the link's wait, pause and quiet-wait against a scripted port and clock, and checks how
 * and when each one ends. Each row schedules single bytes at fixed milliseconds on f.port. The
 * clock's onPump hook fires Cancel, or switches the port to failing reads, once that event's time
 * is due. After the wait returns, the tests compare the end reason, the bytes read and the clock
 * time. They also check that the reply timer is off, that the port is left failed only in rows
 * that set a failure, and they probe bytes left unread with awaitByte.
 */
#include "ScriptedLine.h"

#include <QTest>

// Registered so WaitEnd can serve as a QTest data column; Arrivals and WaitFor are registered
// below, once they are declared.
Q_DECLARE_METATYPE(WaitEnd)

namespace {

// Each byte of bytes arrives at the matching time.
struct Arrivals
{
    // bytes and atMs run in parallel: the loops look up atMs by each byte's position, so both
    // lists must hold the same number of entries.
    QByteArray bytes;
    QList<int> atMs;
};

// Sets only the four conditions that a row varies; cancellable, readBytes and pauseSliceMs keep
// their WaitFor defaults unless a test sets them. An empty std::optional means there is no limit
// of that kind.
WaitFor request(int byteCount, const QByteArray &letters, std::optional<int> tickLimit,
                std::optional<int> timeLimitMs)
{
    WaitFor wait;
    wait.byteCount = byteCount;
    wait.letters = letters;
    wait.tickLimit = tickLimit;
    wait.timeLimitMs = timeLimitMs;
    return wait;
}

} // namespace

Q_DECLARE_METATYPE(Arrivals)
Q_DECLARE_METATYPE(WaitFor)

class LinkWaitTest : public QObject
{
    Q_OBJECT

private slots:
    void endsOnItsCondition_data()
    {
        QTest::addColumn<WaitFor>("wait");
        QTest::addColumn<Arrivals>("arrivals");
        // When the user presses Cancel, the batch's Stop, or the port starts failing (-1: never).
        QTest::addColumn<int>("cancelAtMs");
        QTest::addColumn<int>("failAtMs");
        QTest::addColumn<WaitEnd>("end");
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<int>("endedAtMs");

        const Arrivals none;
        const Arrivals abc{"abc", {10, 20, 35}};
        const Arrivals nulls{QByteArray(2, '\0'), {10, 20}};

        // abc brings a at 10, b at 20 and c at 35, so a request for three bytes is complete at 35,
        // well inside the 20-tick limit.
        QTest::newRow("bytes collected") << request(3, {}, 20, {}) << abc << -1 << -1
                                         << WaitEnd::BytesCollected << QByteArray("abc") << 35;
        // Bytes that arrive before the letter stay in the result: waiting for c returns all of abc
        // at 35.
        QTest::newRow("letter seen after others") << request(0, "c", 20, {}) << abc << -1 << -1
                                                  << WaitEnd::LetterSeen << QByteArray("abc") << 35;
        // Any byte of letters ends the wait: q at 30 matches none of s, y or z, while z at 40
        // does.
        QTest::newRow("one of several letters")
            << request(0, "syz", {}, 500) << Arrivals{"qz", {30, 40}} << -1 << -1
            << WaitEnd::LetterSeen << QByteArray("qz") << 40;
        // Neither byte is the letter, so the wait ends at 300 on its two-tick limit and keeps both
        // bytes.
        QTest::newRow("tick limit") << request(0, "!", 2, {}) << Arrivals{"ab", {10, 20}} << -1
                                    << -1 << WaitEnd::TickLimit << QByteArray("ab") << 300;
        QTest::newRow("time limit") << request(5, {}, {}, 250) << none << -1 << -1
                                    << WaitEnd::TimeLimit << QByteArray() << 250;
        // A zero byte counts toward byteCount like any other byte, and it can also be the letter;
        // in that case the wait ends on the first zero at 10 and leaves the second unread.
        QTest::newRow("0x00 is a byte") << request(2, {}, {}, 250) << nulls << -1 << -1
                                        << WaitEnd::BytesCollected << QByteArray(2, '\0') << 20;
        QTest::newRow("0x00 as the letter")
            << request(0, QByteArray(1, '\0'), {}, 250) << nulls << -1 << -1 << WaitEnd::LetterSeen
            << QByteArray(1, '\0') << 10;
        // Cancel falls due at 20, before c arrives at 35, so only ab was read.
        QTest::newRow("Cancel") << request(0, "!", 20, {}) << abc << 20 << -1 << WaitEnd::Cancelled
                                << QByteArray("ab") << 20;
        QTest::newRow("Cancel before the time limit")
            << request(0, "!", {}, 900) << abc << 95 << -1 << WaitEnd::Cancelled
            << QByteArray("abc") << 95;
        QTest::newRow("Cancel without a limit") << request(0, "!", {}, {}) << none << 5000 << -1
                                                << WaitEnd::Cancelled << QByteArray() << 5000;
        // Reads fail from 10 onward, so only a is read. With a time limit the wait still runs to
        // 300; without one it ends at 10 as PortError.
        QTest::newRow("port error mid-wait runs the limit out")
            << request(0, "c", {}, 300) << abc << -1 << 10 << WaitEnd::TimeLimit << QByteArray("a")
            << 300;
        QTest::newRow("port error mid-wait without a limit")
            << request(0, "!", {}, {}) << abc << -1 << 10 << WaitEnd::PortError << QByteArray("a")
            << 10;
    }

    void endsOnItsCondition()
    {
        QFETCH(WaitFor, wait);
        QFETCH(Arrivals, arrivals);
        QFETCH(int, cancelAtMs);
        QFETCH(int, failAtMs);
        QFETCH(WaitEnd, end);
        QFETCH(QByteArray, read);
        QFETCH(int, endedAtMs);

        ScriptedRig f;
        for (qsizetype i = 0; i < arrivals.bytes.size(); ++i)
            f.port.reply(arrivals.bytes.mid(i, 1), arrivals.atMs.at(i));
        // A negative time means the event never happens, so rows with -1 skip it.
        const auto due = [&f](int atMs) { return atMs >= 0 && f.clock.nowMs() >= atMs; };
        f.clock.onPump = [&] {
            if (due(cancelAtMs))
                f.link.requestCancel();
            if (due(failAtMs))
                f.port.failReads = true;
        };

        // onPump runs inside this call, which is how Cancel and the read failure strike in the
        // middle of the wait.
        const WaitResult result = f.link.wait(wait);

        QCOMPARE(result.end, end);
        QCOMPARE(result.bytes, read);
        QCOMPARE(f.clock.nowMs(), qint64(endedAtMs));
        // Every way out of the wait, including Cancel and port errors, must leave the reply timer
        // stopped.
        QVERIFY(!f.clock.replyTimerEnabled());
        QCOMPARE(f.link.isPortFailed(), failAtMs >= 0);
    }

    void uncancellableWaitIgnoresCancel()
    {
        ScriptedRig f;
        // Cancel is requested on every pump, yet a wait marked not cancellable still runs to its
        // 200 ms limit.
        f.clock.onPump = [&f] { f.link.requestCancel(); };
        WaitFor wait = request(0, {}, {}, 200);
        wait.cancellable = false;
        QCOMPARE(f.link.wait(wait).end, WaitEnd::TimeLimit);
        QCOMPARE(f.clock.nowMs(), qint64(200));
    }

    void pauseLeavesArrivedBytesUnread_data()
    {
        QTest::addColumn<WaitFor>("pause");
        QTest::addColumn<int>("endedAtMs");
        QTest::newRow("timed") << request(0, {}, {}, 125) << 125;
        QTest::newRow("ticks") << request(0, {}, 1, {}) << 200;
    }

    void pauseLeavesArrivedBytesUnread()
    {
        QFETCH(WaitFor, pause);
        QFETCH(int, endedAtMs);
        ScriptedRig f;
        f.port.reply("q", 20);
        // With readBytes off, the q that arrives at 20 must stay in the port and come back
        // afterwards from awaitByte(0).
        pause.readBytes = false;
        pause.pauseSliceMs = 1;
        int pumps = 0;
        f.clock.onPump = [&pumps] { ++pumps; };

        const WaitResult result = f.link.wait(pause);

        QVERIFY(result.bytes.isEmpty());
        QCOMPARE(f.clock.nowMs(), qint64(endedAtMs));
        // A pause keeps the window turning, at least every slice.
        QVERIFY(pumps >= endedAtMs);
        QCOMPARE(f.link.awaitByte(0), std::optional<quint8>('q'));
    }

    void awaitQuietDiscardsLateBytes_data()
    {
        QTest::addColumn<Arrivals>("arrivals");
        QTest::addColumn<int>("cancelAtMs");
        QTest::addColumn<bool>("fellQuiet");
        QTest::addColumn<int>("endedAtMs");
        // Every row calls awaitQuiet(500, 1500). c at 300 and d at 700 push the quiet end to 700 +
        // 500 = 1200. Bytes every 400 ms never leave 500 ms of quiet, so the call gives up at 1500
        // with false. Cancel at 450 returns false at once.
        QTest::newRow("quiet from the start") << Arrivals{} << -1 << true << 500;
        QTest::newRow("late bytes restart the quiet time")
            << Arrivals{"cd", {300, 700}} << -1 << true << 1200;
        QTest::newRow("a line that never falls quiet")
            << Arrivals{"abcde", {400, 800, 1200, 1600, 2000}} << -1 << false << 1500;
        QTest::newRow("Cancel") << Arrivals{"c", {300}} << 450 << false << 450;
    }

    void awaitQuietDiscardsLateBytes()
    {
        QFETCH(Arrivals, arrivals);
        QFETCH(int, cancelAtMs);
        QFETCH(bool, fellQuiet);
        QFETCH(int, endedAtMs);
        ScriptedRig f;
        for (qsizetype i = 0; i < arrivals.bytes.size(); ++i)
            f.port.reply(arrivals.bytes.mid(i, 1), arrivals.atMs.at(i));
        f.clock.onPump = [&] {
            if (cancelAtMs >= 0 && f.clock.nowMs() >= cancelAtMs)
                f.link.requestCancel();
        };

        QCOMPARE(f.link.awaitQuiet(500, 1500), fellQuiet);
        QCOMPARE(f.clock.nowMs(), qint64(endedAtMs));
        // What arrived during the wait is gone; what is still to come is not.
        const qsizetype arrived = std::count_if(arrivals.atMs.cbegin(), arrivals.atMs.cend(),
                                                [endedAtMs](int at) { return at <= endedAtMs; });
        // In the 1500 row, a, b and c arrived by then and were discarded, while d at 1600 is still
        // to come and is read here.
        const std::optional<quint8> next = f.link.awaitByte(5000);
        QCOMPARE(next.has_value(), arrived < arrivals.bytes.size());
    }
};

QTEST_GUILESS_MAIN(LinkWaitTest)
#include "tst_linkwait.moc"
