#include "SimOptions.h"

#include <QTest>

namespace {
SimCommandLine parse(const QStringList &arguments)
{
    return parseSimCommandLine(QStringList{QStringLiteral("zub-sim")} + arguments);
}
} // namespace

class TestSimOptions : public QObject
{
    Q_OBJECT

private slots:
    void defaultsShowNoFault()
    {
        const SimCommandLine line = parse({});
        QVERIFY(line.error.isEmpty());
        QVERIFY(line.helpText.isEmpty());
        const EmulatorFaults &faults = line.options.faults;
        QVERIFY(faults.unacknowledgedLetters.isEmpty());
        QCOMPARE(faults.ackDelayMs, 0);
        QCOMPARE(faults.busyCvReplies, 0);
        QVERIFY(faults.noiseBeforeAcks.isEmpty());
        QVERIFY(!faults.silent);
        QVERIFY(!faults.silentAfterCommands);
        QVERIFY(!line.options.vanishAfterSeconds);
    }

    void faultsAreTaken_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("unacknowledged");
        QTest::addColumn<int>("ackDelayMs");
        QTest::addColumn<int>("busy");
        QTest::addColumn<QByteArray>("noise");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<int>("silentAfter");
        QTest::addColumn<int>("vanishAfter");

        QTest::newRow("no ack") << QStringList{"--no-ack", "DC"} << QByteArray("DC") << 0 << 0
                                << QByteArray() << false << -1 << -1;
        QTest::newRow("late ack") << QStringList{"--ack-delay=250"} << QByteArray() << 250 << 0
                                  << QByteArray() << false << -1 << -1;
        QTest::newRow("busy") << QStringList{"--busy", "3"} << QByteArray() << 0 << 3
                              << QByteArray() << false << -1 << -1;
        QTest::newRow("noise") << QStringList{"--noise", "ff7E00"} << QByteArray() << 0 << 0
                               << QByteArray("\xFF\x7E\x00", 3) << false << -1 << -1;
        QTest::newRow("silent after some") << QStringList{"--silent-after", "5"} << QByteArray()
                                           << 0 << 0 << QByteArray() << false << 5 << -1;
        QTest::newRow("silent from the start") << QStringList{"--silent-after", "0"} << QByteArray()
                                               << 0 << 0 << QByteArray() << true << -1 << -1;
        QTest::newRow("vanish") << QStringList{"--vanish-after", "30"} << QByteArray() << 0 << 0
                                << QByteArray() << false << -1 << 30;
        QTest::newRow("all at once")
            << QStringList{"--no-ack", "W",  "--ack-delay",    "90", "--busy",         "1",
                           "--noise",  "55", "--silent-after", "9",  "--vanish-after", "2",
                           "--paced"}
            << QByteArray("W") << 90 << 1 << QByteArray("U") << false << 9 << 2;
    }

    void faultsAreTaken()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, unacknowledged);
        QFETCH(int, ackDelayMs);
        QFETCH(int, busy);
        QFETCH(QByteArray, noise);
        QFETCH(bool, silent);
        QFETCH(int, silentAfter);
        QFETCH(int, vanishAfter);

        const SimCommandLine line = parse(arguments);
        QCOMPARE(line.error, QString());
        const EmulatorFaults &faults = line.options.faults;
        QCOMPARE(faults.unacknowledgedLetters, unacknowledged);
        QCOMPARE(faults.ackDelayMs, ackDelayMs);
        QCOMPARE(faults.busyCvReplies, busy);
        QCOMPARE(faults.noiseBeforeAcks, noise);
        QCOMPARE(faults.silent, silent);
        QCOMPARE(faults.silentAfterCommands.value_or(-1), silentAfter);
        QCOMPARE(line.options.vanishAfterSeconds.value_or(-1), vanishAfter);
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");

        QTest::newRow("lower-case letters")
            << QStringList{"--no-ack", "d"} << "--no-ack needs upper-case command letters";
        QTest::newRow("no letters")
            << QStringList{"--no-ack="} << "--no-ack needs upper-case command letters";
        QTest::newRow("negative delay") << QStringList{"--ack-delay", "-5"}
                                        << "--ack-delay needs a whole number of milliseconds";
        QTest::newRow("busy not a number")
            << QStringList{"--busy", "many"} << "--busy needs a count";
        QTest::newRow("odd hex") << QStringList{"--noise", "F"}
                                 << "--noise needs pairs of hex digits";
        QTest::newRow("hex with a gap")
            << QStringList{"--noise", "FF 7E"} << "--noise needs pairs of hex digits";
        QTest::newRow("not hex") << QStringList{"--noise", "GG"}
                                 << "--noise needs pairs of hex digits";
        QTest::newRow("silent fraction")
            << QStringList{"--silent-after", "1.5"} << "--silent-after needs a count";
        QTest::newRow("vanish negative") << QStringList{"--vanish-after", "-1"}
                                         << "--vanish-after needs a whole number of seconds";
        QTest::newRow("voltage") << QStringList{"--voltage", "high"} << "--voltage needs a number";
        QTest::newRow("replug without vanishing")
            << QStringList{"--replug-after", "2"} << "--replug-after needs --vanish-after";
        QTest::newRow("replug fraction")
            << QStringList{"--vanish-after", "1", "--replug-after", "0.5"}
            << "--replug-after needs a whole number of seconds";
        QTest::newRow("empty link") << QStringList{"--link="} << "--link needs a path";
        QTest::newRow("unknown option") << QStringList{"--drop"} << "Unknown option 'drop'.";
        QTest::newRow("missing value") << QStringList{"--busy"} << "Missing value after '--busy'.";
        QTest::newRow("stray argument") << QStringList{"COM3"} << "Unexpected argument: COM3";
        QTest::newRow("replay with a fault") << QStringList{"--replay", "t.trace", "--busy", "1"}
                                             << "--busy cannot be used with --replay";
        QTest::newRow("replay with a reported value")
            << QStringList{"--voltage", "12", "--replay", "t.trace"}
            << "--voltage cannot be used with --replay";
        QTest::newRow("replay with a record")
            << QStringList{"--replay", "t.trace", "--record", "r.txt"}
            << "--record cannot be used with --replay";
        QTest::newRow("replay with slow commands")
            << QStringList{"--replay", "t.trace", "--slow-commands", "300"}
            << "--slow-commands cannot be used with --replay";
        QTest::newRow("replay with unanswered CVs")
            << QStringList{"--no-cv-answer", "2", "--replay", "t.trace"}
            << "--no-cv-answer cannot be used with --replay";
        QTest::newRow("replay with refused records")
            << QStringList{"--replay", "t.trace", "--refuse-records", "1"}
            << "--refuse-records cannot be used with --replay";
    }

    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const SimCommandLine line = parse(arguments);
        QCOMPARE(line.error, error);
        QVERIFY(!line.options.faults.silent);
        QVERIFY(line.options.faults.unacknowledgedLetters.isEmpty());
    }

    void unplugCycleAndLinkAreTaken()
    {
        const SimCommandLine line =
            parse({"--link", "/tmp/ttyProgrammer", "--vanish-after", "3", "--replug-after", "2"});
        QCOMPARE(line.error, QString());
        QCOMPARE(line.options.linkPath, QStringLiteral("/tmp/ttyProgrammer"));
        QCOMPARE(line.options.vanishAfterSeconds.value_or(-1), 3);
        QCOMPARE(line.options.replugAfterSeconds.value_or(-1), 2);
        QVERIFY(parse({}).options.linkPath.isEmpty());
        QVERIFY(!parse({"--vanish-after", "3"}).options.replugAfterSeconds);
    }

    // A replay may be paced, traced and unplugged like the emulator.
    void replayAndTraceAreTaken()
    {
        const SimCommandLine line = parse(
            {"--replay", "bug.trace", "--trace", "sim.trace", "--paced", "--vanish-after", "3"});
        QCOMPARE(line.error, QString());
        QCOMPARE(line.options.replayPath, QStringLiteral("bug.trace"));
        QCOMPARE(line.options.tracePath, QStringLiteral("sim.trace"));
        QVERIFY(line.options.paced);
        QCOMPARE(line.options.vanishAfterSeconds, std::optional<int>(3));
    }

    void decoderFaultsAreTaken()
    {
        const SimCommandLine line =
            parse({"--slow-commands", "990", "--no-cv-answer=2", "--refuse-records", "3"});
        QCOMPARE(line.error, QString());
        QCOMPARE(line.options.faults.slowCommandMs, 990);
        QCOMPARE(line.options.faults.unansweredCvReplies, 2);
        QCOMPARE(line.options.faults.refusedBurstRecords, 3);
    }

    void badDecoderFaultsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");

        QTest::newRow("negative time")
            << QStringList{"--slow-commands", "-1"} << "--slow-commands needs a whole number";
        QTest::newRow("count not a number")
            << QStringList{"--no-cv-answer", "all"} << "--no-cv-answer needs a whole number";
        QTest::newRow("empty count")
            << QStringList{"--refuse-records="} << "--refuse-records needs a whole number";
    }

    void badDecoderFaultsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const SimCommandLine line = parse(arguments);
        QCOMPARE(line.error, error);
        QCOMPARE(line.options.faults.refusedBurstRecords, 0);
    }

    void helpNamesEveryFault()
    {
        const SimCommandLine line = parse({QStringLiteral("--help")});
        QVERIFY(line.error.isEmpty());
        for (const char *option :
             {"--no-ack", "--ack-delay", "--busy", "--noise", "--silent-after", "--vanish-after",
              "--replug-after", "--link", "--paced", "--record", "--trace", "--replay",
              "--slow-commands", "--no-cv-answer", "--refuse-records"})
            QVERIFY2(line.helpText.contains(QLatin1String(option)), option);
    }
};

QTEST_GUILESS_MAIN(TestSimOptions)
#include "tst_sim_options.moc"
