/*
 * Checks parseSimCommandLine, which turns zub-sim's arguments into options (emulator and decoder
 * faults, unplug timing, a link path, replay and trace paths, decoder CVs) plus an error text and
 * a help text. Data-driven slots pass argument lists through the parse helper and compare each
 * parsed field, or the exact error message, with the row. decoderIsSetUp goes one step further and
 * applies parsed options to a SimulatedDecoder through setUpDecoder, then programs CVs to see
 * which values hold. The help case checks that every option in its list is named in the help text.
 */
#include "SimOptions.h"
#include "SimulatedDecoder.h"

#include <QTest>

namespace {
// Puts a program name first, as a real argument list has one, so each row lists only options.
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
        // No arguments: no error, no help, and every fault at its neutral value.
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
        // No unplug is scheduled unless asked for.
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
        // -1 in the optional columns stands for "not set", matching value_or(-1) in
        // faultsAreTaken.
        QTest::addColumn<int>("vanishAfter");

        // A value may follow as the next argument.
        QTest::newRow("no ack") << QStringList{"--no-ack", "DC"} << QByteArray("DC") << 0 << 0
                                << QByteArray() << false << -1 << -1;
        // Or it may be joined to the option with '='.
        QTest::newRow("late ack") << QStringList{"--ack-delay=250"} << QByteArray() << 250 << 0
                                  << QByteArray() << false << -1 << -1;
        QTest::newRow("busy") << QStringList{"--busy", "3"} << QByteArray() << 0 << 3
                              << QByteArray() << false << -1 << -1;
        // Hex digits of either case; the bytes include a zero, so the expected array is given its
        // length.
        QTest::newRow("noise") << QStringList{"--noise", "ff7E00"} << QByteArray() << 0 << 0
                               << QByteArray("\xFF\x7E\x00", 3) << false << -1 << -1;
        // A positive count keeps the device talking for that many commands.
        QTest::newRow("silent after some") << QStringList{"--silent-after", "5"} << QByteArray()
                                           << 0 << 0 << QByteArray() << false << 5 << -1;
        // A count of 0 turns into silent from the start and leaves silentAfterCommands unset.
        QTest::newRow("silent from the start") << QStringList{"--silent-after", "0"} << QByteArray()
                                               << 0 << 0 << QByteArray() << true << -1 << -1;
        QTest::newRow("vanish") << QStringList{"--vanish-after", "30"} << QByteArray() << 0 << 0
                                << QByteArray() << false << -1 << 30;
        // Every fault at once, plus --paced, which sets no fault field; the noise byte 55 hex is
        // the 'U' expected.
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
        // Unset optionals read as -1, so they meet the row's -1.
        QCOMPARE(faults.silentAfterCommands.value_or(-1), silentAfter);
        QCOMPARE(line.options.vanishAfterSeconds.value_or(-1), vanishAfter);
    }

    void badArgumentsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");

        // Letters must be upper-case; a lower-case one refuses the whole option.
        QTest::newRow("lower-case letters")
            << QStringList{"--no-ack", "d"} << "--no-ack needs upper-case command letters";
        // An empty value after '=' counts as no letters.
        QTest::newRow("no letters")
            << QStringList{"--no-ack="} << "--no-ack needs upper-case command letters";
        // A negative delay is not a whole number of milliseconds here.
        QTest::newRow("negative delay") << QStringList{"--ack-delay", "-5"}
                                        << "--ack-delay needs a whole number of milliseconds";
        QTest::newRow("busy not a number")
            << QStringList{"--busy", "many"} << "--busy needs a count";
        QTest::newRow("odd hex") << QStringList{"--noise", "F"}
                                 << "--noise needs pairs of hex digits";
        // A space inside the digits is refused like any other character that is not hex.
        QTest::newRow("hex with a gap")
            << QStringList{"--noise", "FF 7E"} << "--noise needs pairs of hex digits";
        QTest::newRow("not hex") << QStringList{"--noise", "GG"}
                                 << "--noise needs pairs of hex digits";
        // A count must be whole; 1.5 is refused.
        QTest::newRow("silent fraction")
            << QStringList{"--silent-after", "1.5"} << "--silent-after needs a count";
        QTest::newRow("vanish negative") << QStringList{"--vanish-after", "-1"}
                                         << "--vanish-after needs a whole number of seconds";
        QTest::newRow("voltage") << QStringList{"--voltage", "high"} << "--voltage needs a number";
        // --replug-after alone is refused, since only a vanish has something to replug.
        QTest::newRow("replug without vanishing")
            << QStringList{"--replug-after", "2"} << "--replug-after needs --vanish-after";
        // With --vanish-after given, the fraction itself is what is refused.
        QTest::newRow("replug fraction")
            << QStringList{"--vanish-after", "1", "--replug-after", "0.5"}
            << "--replug-after needs a whole number of seconds";
        QTest::newRow("empty link") << QStringList{"--link="} << "--link needs a path";
        // The unknown option is quoted without its dashes.
        QTest::newRow("unknown option") << QStringList{"--drop"} << "Unknown option 'drop'.";
        QTest::newRow("missing value") << QStringList{"--busy"} << "Missing value after '--busy'.";
        // Positional arguments are not taken at all, not even a port name.
        QTest::newRow("stray argument") << QStringList{"COM3"} << "Unexpected argument: COM3";
        // Each emulator setting is refused beside --replay, whichever of the two comes first on
        // the line; the error names the setting, not --replay.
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
        QTest::newRow("replay with a CV") << QStringList{"--replay", "t.trace", "--cv", "8=145"}
                                          << "--cv cannot be used with --replay";
        QTest::newRow("replay with a read-only CV")
            << QStringList{"--read-only-cv", "18", "--replay", "t.trace"}
            << "--read-only-cv cannot be used with --replay";
    }

    // The error must match word for word.
    void badArgumentsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const SimCommandLine line = parse(arguments);
        QCOMPARE(line.error, error);
        // A refused line keeps these faults at their defaults, even in a row that names --no-ack.
        QVERIFY(!line.options.faults.silent);
        QVERIFY(line.options.faults.unacknowledgedLetters.isEmpty());
    }

    void unplugCycleAndLinkAreTaken()
    {
        // A full unplug cycle under a stable name: vanish after 3 seconds, replug 2 seconds later.
        const SimCommandLine line =
            parse({"--link", "/tmp/ttyProgrammer", "--vanish-after", "3", "--replug-after", "2"});
        QCOMPARE(line.error, QString());
        QCOMPARE(line.options.linkPath, QStringLiteral("/tmp/ttyProgrammer"));
        QCOMPARE(line.options.vanishAfterSeconds.value_or(-1), 3);
        QCOMPARE(line.options.replugAfterSeconds.value_or(-1), 2);
        // Without --link the path is empty, and without --replug-after the replug stays unset.
        QVERIFY(parse({}).options.linkPath.isEmpty());
        QVERIFY(!parse({"--vanish-after", "3"}).options.replugAfterSeconds);
    }

    // A replay may be paced, traced and unplugged like the emulator.
    void replayAndTraceAreTaken()
    {
        // Replay combined with the options it allows: a trace of its own, pacing and an unplug.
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
        // Decoder faults, with the value given as the next argument or after '='.
        const SimCommandLine line =
            parse({"--slow-commands", "990", "--no-cv-answer=2", "--refuse-records", "3"});
        QCOMPARE(line.error, QString());
        QCOMPARE(line.options.faults.slowCommandMs, 990);
        QCOMPARE(line.options.faults.unansweredCvReplies, 2);
        QCOMPARE(line.options.faults.refusedBurstRecords, 3);
    }

    void decoderCvsAreTaken_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // CVs as a map from the CV number as text to its value, so the map compares with ordinary
        // QCOMPARE.
        QTest::addColumn<QVariantMap>("cvs");
        QTest::addColumn<QList<int>>("readOnly");

        QTest::newRow("none") << QStringList{} << QVariantMap{} << QList<int>{};
        QTest::newRow("one CV") << QStringList{"--cv", "8=145"} << QVariantMap{{"8", 145}}
                                << QList<int>{};
        // CV 1 and CV 1024 with values 0 and 255 are the edges of the accepted ranges; all three
        // spellings of --cv mix freely.
        QTest::newRow("several, edges")
            << QStringList{"--cv", "1=0", "--cv=1024=255", "--cv", "29=38"}
            << QVariantMap{{"1", 0}, {"1024", 255}, {"29", 38}} << QList<int>{};
        // A later --cv for the same CV replaces the earlier value.
        QTest::newRow("the last of a CV wins") << QStringList{"--cv", "17=200", "--cv", "17=210"}
                                               << QVariantMap{{"17", 210}} << QList<int>{};
        QTest::newRow("read-only") << QStringList{"--read-only-cv", "18", "--read-only-cv=29"}
                                   << QVariantMap{} << QList<int>{18, 29};
        // One CV may be given a value and be read-only at the same time.
        QTest::newRow("both") << QStringList{"--cv", "18=7", "--read-only-cv", "18"}
                              << QVariantMap{{"18", 7}} << QList<int>{18};
    }

    void decoderCvsAreTaken()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QVariantMap, cvs);
        QFETCH(QList<int>, readOnly);

        const SimCommandLine line = parse(arguments);
        QCOMPARE(line.error, QString());
        QVariantMap taken;
        // Keys are turned into text and values into int to match the row's map.
        for (auto cv = line.options.decoderCvs.constBegin();
             cv != line.options.decoderCvs.constEnd(); ++cv)
            taken.insert(QString::number(cv.key()), int(cv.value()));
        QCOMPARE(taken, cvs);
        QList<int> readOnlyTaken = line.options.readOnlyCvs.values();
        // Sorted, so the comparison does not depend on the order in which readOnlyCvs hands out
        // its values.
        std::sort(readOnlyTaken.begin(), readOnlyTaken.end());
        QCOMPARE(readOnlyTaken, readOnly);
    }

    // The CVs given are the decoder's own: a factory reset (a write to CV 8) brings them back;
    // a read-only CV keeps its value through a write.
    void decoderIsSetUp()
    {
        const SimCommandLine line =
            parse({"--cv", "8=145", "--cv", "17=210", "--cv", "18=103", "--read-only-cv", "29"});
        QCOMPARE(line.error, QString());
        SimulatedDecoder decoder;
        setUpDecoder(decoder, line.options);
        QCOMPARE(int(decoder.cv(8)), 145);
        QCOMPARE(int(decoder.cv(17)), 210);
        QCOMPARE(int(decoder.cv(18)), 103);
        // CV 1 is not given, so it keeps the decoder's default address.
        QCOMPARE(int(decoder.cv(1)), int(SimulatedDecoder::kDefaultAddress));

        // CV 29 is read-only and was given no value, so the write leaves it at the default
        // configuration.
        decoder.programCv(29, 38);
        QCOMPARE(int(decoder.cv(29)), int(SimulatedDecoder::kDefaultConfiguration));
        // CV 17 takes a write like any CV; CV 1 is changed as well, to show the reset below undoes
        // it.
        decoder.programCv(17, 1);
        decoder.programCv(1, 9);
        QCOMPARE(int(decoder.cv(17)), 1);
        // Writing 8 to CV 8 is the factory reset: given CVs return to their command-line values
        // (CV 17 back to 210) and the rest to defaults (CV 1 back from 9 to the default address).
        decoder.programCv(8, 8);
        QCOMPARE(int(decoder.cv(8)), 145);
        QCOMPARE(int(decoder.cv(17)), 210);
        QCOMPARE(int(decoder.cv(1)), int(SimulatedDecoder::kDefaultAddress));
    }

    void badDecoderFaultsAreRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");

        // Times and counts must be whole, non-negative numbers.
        QTest::newRow("negative time")
            << QStringList{"--slow-commands", "-1"} << "--slow-commands needs a whole number";
        QTest::newRow("count not a number")
            << QStringList{"--no-cv-answer", "all"} << "--no-cv-answer needs a whole number";
        QTest::newRow("empty count")
            << QStringList{"--refuse-records="} << "--refuse-records needs a whole number";
        // %1 is the argument as given, so the message quotes exactly what was refused.
        const QString badCv = "--cv needs N=V, a CV from 1 to 1024 and a value from 0 to 255: %1";
        QTest::newRow("CV without a value") << QStringList{"--cv", "8"} << badCv.arg("8");
        // CV numbers start at 1; CV 0 is refused.
        QTest::newRow("CV 0") << QStringList{"--cv", "0=1"} << badCv.arg("0=1");
        QTest::newRow("CV beyond the decoder")
            << QStringList{"--cv", "1025=1"} << badCv.arg("1025=1");
        QTest::newRow("value above a byte") << QStringList{"--cv", "8=256"} << badCv.arg("8=256");
        // Values run from 0 to 255; 256 and -1 fall outside.
        QTest::newRow("negative value") << QStringList{"--cv", "8=-1"} << badCv.arg("8=-1");
        QTest::newRow("empty value") << QStringList{"--cv", "8="} << badCv.arg("8=");
        QTest::newRow("not numbers") << QStringList{"--cv", "a=b"} << badCv.arg("a=b");
        // When one --cv of several is bad, the message quotes the bad one.
        QTest::newRow("second one bad")
            << QStringList{"--cv", "1=3", "--cv", "29=x"} << badCv.arg("29=x");
        // The read-only CV is checked against the same range of 1 to 1024, and the text must be a
        // bare number.
        QTest::newRow("read-only CV 0")
            << QStringList{"--read-only-cv", "0"} << "--read-only-cv needs a CV from 1 to 1024: 0";
        QTest::newRow("read-only CV not a number")
            << QStringList{"--read-only-cv", "CV18"}
            << "--read-only-cv needs a CV from 1 to 1024: CV18";
    }

    void badDecoderFaultsAreRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const SimCommandLine line = parse(arguments);
        QCOMPARE(line.error, error);
        // A refused line leaves refusedBurstRecords at 0.
        QCOMPARE(line.options.faults.refusedBurstRecords, 0);
    }

    void helpNamesEveryFault()
    {
        // --help yields help text, not an error.
        const SimCommandLine line = parse({QStringLiteral("--help")});
        QVERIFY(line.error.isEmpty());
        // Each option in this list must be named in the help text; the failing name is shown when
        // one is missing.
        for (const char *option :
             {"--no-ack", "--ack-delay", "--busy", "--noise", "--silent-after", "--vanish-after",
              "--replug-after", "--link", "--paced", "--record", "--trace", "--replay",
              "--slow-commands", "--no-cv-answer", "--refuse-records"})
            QVERIFY2(line.helpText.contains(QLatin1String(option)), option);
    }
};

QTEST_GUILESS_MAIN(TestSimOptions)
#include "tst_sim_options.moc"
