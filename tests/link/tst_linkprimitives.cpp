/*
 * Checks the link's lower steps over the scripted port and simulated clock: purging the input,
 * awaitByte with a time limit, and requestVersion. Cases add a device that never stops sending, a
 * discard that fails, a Cancel during a wait, and stray bytes from an earlier command. Each check
 * compares what was read with how far the simulated clock moved, and the version cases also check
 * what the link remembers and what logVersion writes.
 */
#include "ScriptedLine.h"

#include <QSignalSpy>
#include <QTest>

// Lets VersionStatus be a QTest data column.
Q_DECLARE_METATYPE(VersionStatus)

class LinkPrimitivesTest : public QObject
{
    Q_OBJECT

private slots:
    void purgeDrainsTheInput()
    {
        // Three queued bytes are discarded with one clear call, leaving nothing for awaitByte(0)
        // to read.
        ScriptedRig f;
        f.port.reply("abc");
        f.link.purge(true, true);
        QCOMPARE(f.link.awaitByte(0), std::nullopt);
        QCOMPARE(f.port.clearCalls(), 1);
        QVERIFY(f.prompts.messages.isEmpty());
        QVERIFY(!f.link.isPortFailed());
    }

    void purgeOfABabblingDeviceEnds()
    {
        // A device that never stops sending (a wrong device on the port) must not freeze the
        // window inside the drain, which pumps no events.
        ScriptedRig f;
        // One '$' is queued for each millisecond of a minute; purge must still end within one
        // simulated second.
        constexpr int kBabbleMs = 60'000;
        for (int ms = 0; ms < kBabbleMs; ++ms)
            f.port.reply("$", ms);
        f.link.purge(true, true);
        QVERIFY2(f.clock.nowMs() < 1000, qPrintable(QString::number(f.clock.nowMs())));
        QCOMPARE(f.port.clearCalls(), 1);
    }

    void failingDiscardLatchesAPortError()
    {
        ScriptedRig f;
        QSignalSpy latched(&f.link, &ProgrammerLink::portErrorLatched);
        // failClear makes the port's discard fail, and the latch signal carries
        // PortFault::Discard.
        f.port.failClear = true;

        f.link.purge(true, true);

        QCOMPARE(latched.count(), 1);
        QCOMPARE(latched.at(0).at(0).value<ProgrammerLink::PortFault>(),
                 ProgrammerLink::PortFault::Discard);
        QVERIFY(f.link.isPortFailed());
        QVERIFY(f.link.isLinkBusy());

        // The discard step runs even on a failed port, so every later purge complains again.
        f.link.purge(true, true);
        QCOMPARE(latched.count(), 2);
        QVERIFY(f.prompts.messages.isEmpty());
    }

    void awaitByte_data()
    {
        // elapsedMs is the arrival time when a byte comes in time and the limit otherwise; a 0x00
        // byte is read like any other.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("delaysMs");
        QTest::addColumn<int>("limitMs");
        QTest::addColumn<int>("expected");
        QTest::addColumn<int>("elapsedMs");

        // expected: the byte read, or -1 for none.
        QTest::newRow("byte at 120 ms") << QByteArray("Z") << QList<int>{120} << 500 << 0x5A << 120;
        QTest::newRow("silence until 200 ms") << QByteArray() << QList<int>{} << 200 << -1 << 200;
        QTest::newRow("silence until 950 ms") << QByteArray() << QList<int>{} << 950 << -1 << 950;
        QTest::newRow("0x00 is a byte, not silence")
            << QByteArray("\x00\x41", 2) << QList<int>{50, 80} << 500 << 0x00 << 50;
        QTest::newRow("only 0x00 before the limit")
            << QByteArray("\x00", 1) << QList<int>{50} << 200 << 0x00 << 50;
        // A byte due at 600 ms is not read by a 500 ms wait, which ends at its limit.
        QTest::newRow("byte after the limit")
            << QByteArray("A") << QList<int>{600} << 500 << -1 << 500;
    }

    void awaitByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, delaysMs);
        QFETCH(int, limitMs);
        QFETCH(int, expected);
        QFETCH(int, elapsedMs);

        ScriptedRig f;
        // Each byte gets its own reply at the delay of the same index, so delaysMs must be as long
        // as bytes.
        for (qsizetype i = 0; i < bytes.size(); ++i)
            f.port.reply(bytes.mid(i, 1), delaysMs.at(i));

        const std::optional<quint8> byte = f.link.awaitByte(limitMs);
        QCOMPARE(byte ? int(*byte) : -1, expected);
        QCOMPARE(f.clock.nowMs(), qint64(elapsedMs));
    }

    void cancelEndsAwaitByte()
    {
        ScriptedRig f;
        f.port.reply("A", 400);
        f.clock.onPump = [&f] {
            if (f.clock.nowMs() >= 30)
                f.link.requestCancel();
        };
        // The Cancel at 30 ms ends a 950 ms wait well before the byte due at 400 ms.
        QCOMPARE(f.link.awaitByte(950), std::nullopt);
        QCOMPARE(f.clock.nowMs(), qint64(30));
    }

    // Only a five-character answer counts: four give NoAnswer yet are still stored as the version,
    // and from six the first five are read. Answered rows end 100 ms after the V although the
    // reply lands at 20 ms; unanswered rows wait 400 ms. A failed answer keeps an earlier
    // connected flag, and bytes are read as Latin-1.
    void versionRequest_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("connectedBefore");
        QTest::addColumn<VersionStatus>("status");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("waitMs");

        QTest::newRow("five characters")
            << QByteArray("04.01") << false << VersionStatus::Ok << true << "04.01" << 100;
        QTest::newRow("four characters")
            << QByteArray("4.01") << false << VersionStatus::NoAnswer << false << "4.01" << 400;
        QTest::newRow("six characters, five read")
            << QByteArray("04.01Z") << false << VersionStatus::Ok << true << "04.01" << 100;
        QTest::newRow("no answer")
            << QByteArray() << false << VersionStatus::NoAnswer << false << "" << 400;
        QTest::newRow("short answer keeps an earlier detection")
            << QByteArray("4.01") << true << VersionStatus::NoAnswer << true << "4.01" << 400;
        QTest::newRow("Latin-1 byte") << QByteArray("V\xe9.01") << false << VersionStatus::Ok
                                      << true << QStringLiteral("V\u00e9.01") << 100;
    }

    void versionRequest()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, connectedBefore);
        QFETCH(VersionStatus, status);
        QFETCH(bool, connected);
        QFETCH(QString, version);
        QFETCH(int, waitMs);

        ScriptedRig f;
        // Sets the flag before asking, so the rows can show whether a failed answer clears it.
        f.link.setProgrammerConnected(connectedBefore);
        f.answer('V', reply, 20);

        const VersionResult result = f.link.requestVersion();

        QCOMPARE(result.status, status);
        QCOMPARE(result.version, version);
        QCOMPARE(f.link.isProgrammerConnected(), connected);
        QCOMPARE(f.link.programmerVersion(), version);
        MemoryLog firmwareLog;
        // logVersion writes the same line for each status here, an empty or partial version
        // included.
        logVersion(result, firmwareLog);
        QCOMPARE(firmwareLog.lines,
                 QStringList{QStringLiteral("Programmer FW Version:") + version});
        // Only the V is written, after one discard of the input, and the link is free again
        // afterwards.
        QCOMPARE(f.writtenChunks(), QList<QByteArray>{"V"});
        QCOMPARE(f.clock.nowMs() - f.writeTime('V'), qint64(waitMs));
        QCOMPARE(f.port.clearCalls(), 1);
        QVERIFY(!f.link.isLinkBusy());
    }

    // A late answer to a cancelled command (a CV read's 'd', CV number, '=', value) is no
    // version: the line is let fall quiet and the Programmer asked again.
    void lateReplyIsNoVersion_data()
    {
        // Control bytes in every answer give NoAnswer after two requests; a clean first answer is
        // taken without asking again.
        QTest::addColumn<QByteArray>("firstReply");
        QTest::addColumn<QByteArray>("laterReply");
        QTest::addColumn<VersionStatus>("status");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("requests");

        const QByteArray lateCvRead("d\x00\x01=\x05", 5);
        QTest::newRow("late CV read, then the version")
            << lateCvRead << QByteArray("04.01") << VersionStatus::Ok << "04.01" << 2;
        QTest::newRow("late CV read, then silence")
            << lateCvRead << QByteArray() << VersionStatus::NoAnswer << "" << 2;
        QTest::newRow("control characters every time")
            << QByteArray("\x01\x02\x03\x04\x05") << QByteArray("\x01\x02\x03\x04\x05")
            << VersionStatus::NoAnswer << "" << 2;
        QTest::newRow("a clean answer is asked once")
            << QByteArray("04.01") << QByteArray("04.02") << VersionStatus::Ok << "04.01" << 1;
    }

    void lateReplyIsNoVersion()
    {
        QFETCH(QByteArray, firstReply);
        QFETCH(QByteArray, laterReply);
        QFETCH(VersionStatus, status);
        QFETCH(QString, version);
        QFETCH(int, requests);

        ScriptedRig f;
        int asked = 0;
        // onWrite queues a reply each time a V goes out: the first request gets firstReply, every
        // later one laterReply, and asked counts the requests.
        f.port.onWrite = [&](const QByteArray &bytes) {
            if (bytes == "V")
                f.port.reply(++asked == 1 ? firstReply : laterReply, 20);
        };

        const VersionResult result = f.link.requestVersion();

        QCOMPARE(result.status, status);
        QCOMPARE(result.version, version);
        QCOMPARE(f.link.programmerVersion(), version);
        QCOMPARE(f.link.isProgrammerConnected(), status == VersionStatus::Ok);
        QCOMPARE(asked, requests);
    }

    void cancelledVersionRequestLogsNothing()
    {
        ScriptedRig f;
        f.answer('V', "04.01", 250);
        // Cancels at every pump, so the request's first wait is cut off before the reply due at
        // 250 ms.
        f.clock.onPump = [&f] { f.link.requestCancel(); };

        const VersionResult result = f.link.requestVersion();

        // A cancelled request logs nothing and leaves no version and no connection behind.
        QCOMPARE(result.status, VersionStatus::Cancelled);
        MemoryLog firmwareLog;
        logVersion(result, firmwareLog);
        QVERIFY(firmwareLog.lines.isEmpty());
        QVERIFY(f.link.programmerVersion().isEmpty());
        QVERIFY(!f.link.isProgrammerConnected());
    }
};

QTEST_GUILESS_MAIN(LinkPrimitivesTest)
#include "tst_linkprimitives.moc"
