/*
 * Unit tests of ProgrammerEmulator and SimulatedDecoder without any link: each test feeds host
 * bytes with explicit millisecond times through receive, then takes the replies due by a chosen
 * time with takeRepliesDueBy, which removes them. Besides replies, tests inspect the log of
 * commands (letter, operands, arrival time, completeness), the raw bytes received, track power and
 * the decoder's CVs. Faults are set on faults() before the bytes they affect; some are counters
 * the emulator decrements or flags it sets itself, so tests read them back too. Most tests send
 * 'D' first, because CV reads and writes are refused without track power.
 */
#include "DecoderIdentity.h"
#include "ProgrammerEmulator.h"

#include <QTest>

namespace {
// Later than any reply in these tests is due, so taking replies by this time collects all of them.
constexpr qint64 kLongAfterMs = 60'000;

// Builds bytes from ints so zero bytes and values above 127 can be written inline.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}
} // namespace

class TestProgrammerEmulator : public QObject
{
    Q_OBJECT

private slots:
    void answersEveryCommand_data();
    void answersEveryCommand();
    void statusReplyCarriesTheSetValues_data();
    void statusReplyCarriesTheSetValues();
    void cvReadAnswersAfterTheVerifyTime();
    void cvWriteProgramsTheDecoder();
    void decoderProgrammingRules_data();
    void decoderProgrammingRules();
    void cvOperationsNeedTrackPower();
    void lostAcknowledgementStillRunsTheCommand();
    void missingOperandsAreAbandoned();
    void operandsArrivingInTimeComplete();
    void lateAcknowledgement();
    void slowProgrammerAwaitsOperandsFromItsAcknowledgement();
    void cvReplyFaults();
    void noiseAheadOfAcknowledgements();
    void busyFaultAnswersTheNextCvOperations();
    void silentProgrammerHearsButNeverActs();
    void unacknowledgedLettersRunWithoutAnAck_data();
    void unacknowledgedLettersRunWithoutAnAck();
    void silentAfterSomeCommands();
    void disappearsAfterSomeBytes();
    void pacingTakesWireTimeBothWays();
    void purgeDropsOnlyArrivedReplies();
};

void TestProgrammerEmulator::answersEveryCommand_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("operands");
    QTest::addColumn<bool>("powerAfter");

    // Each row powers on first and drains 'd', so the reply column holds only the answer to the
    // row's command.
    QTest::newRow("power on") << QByteArray("D") << QByteArray("d") << QByteArray() << true;
    QTest::newRow("power off") << QByteArray("F") << QByteArray("f") << QByteArray() << false;
    // 'R' leaves track power off.
    QTest::newRow("reset") << QByteArray("R") << QByteArray("r") << QByteArray() << false;
    QTest::newRow("test") << QByteArray("O") << QByteArray("o") << QByteArray() << true;
    // Default readings: 14.50 V, 0.25 A, protection '0'.
    QTest::newRow("status") << QByteArray("I") << QByteArray("U1450I025P=0") << QByteArray()
                            << true;
    QTest::newRow("version") << QByteArray("V") << QByteArray("04.01") << QByteArray() << true;
    QTest::newRow("speed 128") << bytes({'S', 3, 255}) << QByteArray("s") << bytes({3, 255})
                               << true;
    QTest::newRow("speed 28") << bytes({'Y', 44, 6}) << QByteArray("y") << bytes({44, 6}) << true;
    QTest::newRow("speed 14") << bytes({'Z', 3, 119}) << QByteArray("z") << bytes({3, 119}) << true;
    QTest::newRow("function group")
        << bytes({'X', 3, 4, 5}) << QByteArray("x") << bytes({3, 4, 5}) << true;
    QTest::newRow("accessory") << bytes({'T', 7, 255, 0}) << QByteArray("t") << bytes({7, 255, 0})
                               << true;
    // A CV read answers 'c' at once, then 'd', the two CV bytes, '=' and the value; CV 8 holds
    // OwnMakerId and CV 1024 reads 0.
    QTest::newRow("read CV 8") << bytes({'C', 0, 8}) << bytes({'c', 'd', 0, 8, '=', OwnMakerId})
                               << bytes({0, 8}) << true;
    QTest::newRow("read CV 1024") << bytes({'C', 4, 0}) << bytes({'c', 'd', 4, 0, '=', 0})
                                  << bytes({4, 0}) << true;
    // CV 0 and CV 1025 lie outside 1 to 1024 and get 'e' after the 'c'.
    QTest::newRow("read CV 0") << bytes({'C', 0, 0}) << QByteArray("ce") << bytes({0, 0}) << true;
    QTest::newRow("read CV 1025") << bytes({'C', 4, 1}) << QByteArray("ce") << bytes({4, 1})
                                  << true;
    // Operands 1, 44 make CV 300 (1 × 256 + 44); the answer 'a' repeats the low byte and the
    // value.
    QTest::newRow("write CV 300") << bytes({'W', 1, 44, 7}) << bytes({'w', 'a', 44, 7})
                                  << bytes({1, 44, 7}) << true;
    QTest::newRow("write on main")
        << bytes({'M', 0x80, 5, 0, 1, 7}) << QByteArray("m") << bytes({0x80, 5, 0, 1, 7}) << true;
    // Only "b>" comes back; the bootloader opening is not followed further here.
    QTest::newRow("burst bootloader")
        << QByteArray("B") << QByteArray("b>") << QByteArray() << true;
}

void TestProgrammerEmulator::answersEveryCommand()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, reply);
    QFETCH(QByteArray, operands);
    QFETCH(bool, powerAfter);

    ProgrammerEmulator emulator;
    emulator.receive("D", 0);
    emulator.takeRepliesDueBy(0);
    emulator.receive(host, 100);

    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs), reply);
    QCOMPARE(emulator.commands().size(), 2);
    const ProgrammerEmulator::Command &command = emulator.commands().last();
    QCOMPARE(command.letter, host.at(0));
    QCOMPARE(command.operands, operands);
    // The command's time is when its letter arrived, not when its operands ended.
    QCOMPARE(command.atMs, 100);
    QVERIFY(command.complete);
    QCOMPARE(emulator.trackPowerOn(), powerAfter);
    QCOMPARE(emulator.receivedData(), "D" + host);
}

void TestProgrammerEmulator::statusReplyCarriesTheSetValues_data()
{
    QTest::addColumn<double>("volts");
    QTest::addColumn<double>("amps");
    QTest::addColumn<char>("protection");
    QTest::addColumn<QByteArray>("reply");

    // Volts and amps go out as hundredths in four and three digits: 11.99 gives 1199 and 1.5 gives
    // 150.
    QTest::newRow("low voltage, high load") << 11.99 << 1.5 << '1' << QByteArray("U1199I150P=1");
    // 1200.4 hundredths round to 1200, and 5.6 round to 006.
    QTest::newRow("rounds to hundredths") << 12.004 << 0.056 << '0' << QByteArray("U1200I006P=0");
    QTest::newRow("no hardware") << 0.0 << 0.0 << '2' << QByteArray("U0000I000P=2");
    // Values beyond the digits become all nines, and negative values become zeros.
    QTest::newRow("clamped to the digits") << 150.0 << 12.0 << '0' << QByteArray("U9999I999P=0");
    QTest::newRow("negative is zero") << -3.0 << -1.0 << '0' << QByteArray("U0000I000P=0");
}

void TestProgrammerEmulator::statusReplyCarriesTheSetValues()
{
    QFETCH(double, volts);
    QFETCH(double, amps);
    QFETCH(char, protection);
    QFETCH(QByteArray, reply);

    ProgrammerEmulator emulator;
    emulator.setVoltage(volts);
    emulator.setCurrent(amps);
    emulator.setProtection(protection);
    emulator.receive("I", 0);
    const QByteArray status = emulator.takeRepliesDueBy(0);
    QCOMPARE(status.size(), ProgrammerEmulator::kStatusReplyLength);
    QCOMPARE(status, reply);
}

void TestProgrammerEmulator::cvReadAnswersAfterTheVerifyTime()
{
    ProgrammerEmulator emulator;
    emulator.decoder().setCv(29, 0x22);
    emulator.receive("D", 0);
    emulator.receive("C", 1000);
    // 'C' is acknowledged as soon as it arrives, before the CV number.
    QCOMPARE(emulator.takeRepliesDueBy(1000), "dc");
    emulator.receive(bytes({0, 29}), 1010);

    // The answer is timed from the last operand, not from the letter.
    const qint64 answerAt = 1010 + ProgrammerEmulator::kCvReadMs;
    QCOMPARE(emulator.nextReplyDueMs(), answerAt);
    QVERIFY(emulator.takeRepliesDueBy(answerAt - 1).isEmpty());
    QCOMPARE(emulator.takeRepliesDueBy(answerAt), bytes({'d', 0, 29, '=', 0x22}));
    // The host collects for 21 ticks of 100 ms after the CV number.
    QVERIFY(ProgrammerEmulator::kCvReadMs < 2100);
}

void TestProgrammerEmulator::cvWriteProgramsTheDecoder()
{
    ProgrammerEmulator emulator;
    emulator.receive("D", 0);
    emulator.receive(bytes({'W', 0, 3, 40}), 100);
    // The decoder is written on receipt; only the 'a' answer waits kCvWriteMs.
    QCOMPARE(emulator.decoder().cv(3), 40);

    const qint64 answerAt = 100 + ProgrammerEmulator::kCvWriteMs;
    QCOMPARE(emulator.takeRepliesDueBy(answerAt - 1), "dw");
    QCOMPARE(emulator.takeRepliesDueBy(answerAt), bytes({'a', 3, 40}));

    // Reading back shows the written value.
    emulator.receive(bytes({'C', 0, 3}), 1000);
    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs), bytes({'c', 'd', 0, 3, '=', 40}));
}

void TestProgrammerEmulator::decoderProgrammingRules_data()
{
    QTest::addColumn<int>("cv");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("cv1After");
    QTest::addColumn<int>("cv7After");
    QTest::addColumn<int>("cv8After");

    // Each row starts from CV 1 = 55. Writing CV 1 changes the address; writing CV 7 is ignored,
    // leaving the default 10; writing CV 8 resets, restoring address 3 while CV 8 stays
    // OwnMakerId.
    QTest::newRow("address") << 1 << 44 << 44 << 10 << int(OwnMakerId);
    QTest::newRow("version is read-only") << 7 << 99 << 55 << 10 << int(OwnMakerId);
    QTest::newRow("maker write resets") << 8 << 1 << 3 << 10 << int(OwnMakerId);
}

void TestProgrammerEmulator::decoderProgrammingRules()
{
    QFETCH(int, cv);
    QFETCH(int, value);
    QFETCH(int, cv1After);
    QFETCH(int, cv7After);
    QFETCH(int, cv8After);

    SimulatedDecoder decoder;
    decoder.setCv(1, 55); // a programmed address, lost only by a factory reset
    decoder.programCv(cv, quint8(value));
    QCOMPARE(decoder.cv(1), cv1After);
    QCOMPARE(decoder.cv(7), cv7After);
    QCOMPARE(decoder.cv(8), cv8After);
    // << binds tighter than |, so this is low | middle << 8 | high << 16; the model number spread
    // over three CVs is unchanged in every row.
    QCOMPARE(decoder.cv(kModelCvLow) | decoder.cv(kModelCvMiddle) << 8 |
                 decoder.cv(kModelCvHigh) << 16,
             int(SimulatedDecoder::kDefaultModelNumber));
}

void TestProgrammerEmulator::cvOperationsNeedTrackPower()
{
    ProgrammerEmulator emulator;
    emulator.receive(bytes({'C', 0, 1}), 0);
    emulator.receive(bytes({'W', 0, 1, 9}), 3000);
    // Without 'D' each operation is acknowledged and then refused with 'e', and CV 1 keeps the
    // default address.
    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs), "cewe");
    QCOMPARE(emulator.decoder().cv(1), SimulatedDecoder::kDefaultAddress);
}

void TestProgrammerEmulator::lostAcknowledgementStillRunsTheCommand()
{
    ProgrammerEmulator emulator;
    emulator.faults().droppedAcks = 1;
    // The dropped 'd' still powers the track and uses up the one drop, so 'F' is answered
    // normally.
    emulator.receive("D", 0);
    QVERIFY(emulator.pendingReplies().empty());
    QVERIFY(emulator.trackPowerOn());
    QCOMPARE(emulator.faults().droppedAcks, 0);

    emulator.receive("F", 500);
    QCOMPARE(emulator.takeRepliesDueBy(500), "f");
}

void TestProgrammerEmulator::missingOperandsAreAbandoned()
{
    ProgrammerEmulator emulator;
    emulator.faults().droppedAcks = 1;
    // 'S' takes two operands; its acknowledgement is dropped.
    emulator.receive("S", 0);
    // The host gave up after its wait and sends the next command.
    emulator.receive("D", 300);
    // 'D' 300 ms later is logged as a command of its own, so 'S' stays incomplete.
    QCOMPARE(emulator.takeRepliesDueBy(300), "d");
    QCOMPARE(emulator.commands().size(), 2);
    QCOMPARE(emulator.commands().at(0).letter, 'S');
    QVERIFY(!emulator.commands().at(0).complete);
    QCOMPARE(emulator.commands().at(1).letter, 'D');
    QVERIFY(emulator.commands().at(1).complete);
}

void TestProgrammerEmulator::operandsArrivingInTimeComplete()
{
    ProgrammerEmulator emulator;
    // 'T' takes three operands; gaps of 200 ms between them are all accepted, giving one complete
    // command.
    emulator.receive("T", 0);
    emulator.receive(bytes({0}), 200);
    emulator.receive(bytes({4}), 400);
    emulator.receive(bytes({1}), 600);
    QCOMPARE(emulator.commands().size(), 1);
    QCOMPARE(emulator.commands().at(0).operands, bytes({0, 4, 1}));
    QVERIFY(emulator.commands().at(0).complete);
}

void TestProgrammerEmulator::lateAcknowledgement()
{
    ProgrammerEmulator emulator;
    emulator.faults().ackDelayMs = 250;
    emulator.receive("D", 40);
    // 40 + 250 = 290, so nothing is due at 289.
    QVERIFY(emulator.takeRepliesDueBy(289).isEmpty());
    QCOMPARE(emulator.takeRepliesDueBy(290), "d");
}

void TestProgrammerEmulator::slowProgrammerAwaitsOperandsFromItsAcknowledgement()
{
    ProgrammerEmulator emulator;
    // Every acknowledgement is 990 ms late: 'd' at 990 and 'c' at 1990.
    emulator.faults().slowCommandMs = 990;
    emulator.receive("D", 0);
    emulator.receive("C", 1000);
    QCOMPARE(emulator.takeRepliesDueBy(1989), "d");
    QCOMPARE(emulator.takeRepliesDueBy(1990), "c");
    // Far past the operand time-out counted from the letter, within it counted from the ack.
    emulator.receive(bytes({0, 1}), 2000);
    QCOMPARE(emulator.commands().constLast().operands, bytes({0, 1}));
    QVERIFY(emulator.commands().constLast().complete);
    // CV 1 reads 3, the default address.
    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs), bytes({'d', 0, 1, '=', 3}));
}

void TestProgrammerEmulator::cvReplyFaults()
{
    ProgrammerEmulator emulator;
    // The first CV operation gets no answer after its acknowledgement, and read answers are cut to
    // two bytes.
    emulator.faults().unansweredCvReplies = 1;
    emulator.faults().cvReadReplyBytes = 2;
    emulator.receive("D", 0);
    emulator.receive(bytes({'W', 0, 1, 9}), 0);
    emulator.receive(bytes({'C', 0, 1}), 3000);
    // 'w' comes back but no 'a', and CV 1 keeps its default, so the unanswered write was not
    // applied; the read at 3000 gives 'c' and then only 'd' and the first CV byte.
    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs), bytes({'d', 'w', 'c', 'd', 0}));
    QCOMPARE(int(emulator.decoder().cv(1)), int(SimulatedDecoder::kDefaultAddress));
}

void TestProgrammerEmulator::noiseAheadOfAcknowledgements()
{
    ProgrammerEmulator emulator;
    emulator.faults().noiseBeforeAcks = bytes({0x00, 0x55});
    // Noise injected at 5 ms comes before the 'd' sent at 10.
    emulator.injectNoise("?", 5);
    emulator.receive("D", 10);
    emulator.receive("I", 20);
    // The noiseBeforeAcks bytes sit in front of 'd' but not in front of the status reply.
    QCOMPARE(emulator.takeRepliesDueBy(20), bytes({'?', 0x00, 0x55, 'd'}) + "U1450I025P=0");
}

void TestProgrammerEmulator::busyFaultAnswersTheNextCvOperations()
{
    ProgrammerEmulator emulator;
    // Two CV operations are refused with 'e' after their acknowledgement; the third runs and reads
    // 3 because the refused write never reached the decoder.
    emulator.faults().busyCvReplies = 2;
    emulator.receive("D", 0);
    emulator.receive(bytes({'C', 0, 1}), 0);
    emulator.receive(bytes({'W', 0, 1, 9}), 3000);
    emulator.receive(bytes({'C', 0, 1}), 6000);
    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs),
             bytes({'d', 'c', 'e', 'w', 'e', 'c', 'd', 0, 1, '=', 3}));
}

void TestProgrammerEmulator::silentProgrammerHearsButNeverActs()
{
    ProgrammerEmulator emulator;
    emulator.faults().silent = true;
    // The bytes are recorded, but no command is logged, no reply is queued and power stays off.
    emulator.receive("DIV", 0);
    QVERIFY(emulator.pendingReplies().empty());
    QVERIFY(!emulator.trackPowerOn());
    QVERIFY(emulator.commands().isEmpty());
    QCOMPARE(emulator.receivedData(), "DIV");

    // Clearing the flag restores normal handling for later bytes.
    emulator.faults().silent = false;
    emulator.receive("D", 100);
    QCOMPARE(emulator.takeRepliesDueBy(100), "d");
}

void TestProgrammerEmulator::unacknowledgedLettersRunWithoutAnAck_data()
{
    QTest::addColumn<QByteArray>("letters");
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("replies");

    // A listed letter gets no acknowledgement but still runs: 'D' powers on silently, 'Y' is sent
    // without 'y', and a listed 'C' still gives its CV answer.
    QTest::newRow("power on") << QByteArray("D") << QByteArray("DF") << QByteArray("f");
    QTest::newRow("speed 28 step")
        << QByteArray("Y") << bytes({'Y', 3, 4, 'S', 3, 4}) << QByteArray("s");
    QTest::newRow("cv read keeps its answer")
        << QByteArray("C") << bytes({'D', 'C', 0, 1}) << bytes({'d', 'd', 0, 1, '=', 3});
    QTest::newRow("other letters untouched")
        << QByteArray("W") << QByteArray("DFR") << QByteArray("dfr");
    // Matching is case-sensitive: listing 'd' leaves 'D' acknowledged.
    QTest::newRow("lower case names nothing")
        << QByteArray("d") << QByteArray("D") << QByteArray("d");
}

void TestProgrammerEmulator::unacknowledgedLettersRunWithoutAnAck()
{
    QFETCH(QByteArray, letters);
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, replies);

    ProgrammerEmulator emulator;
    emulator.faults().unacknowledgedLetters = letters;
    emulator.receive(host, 0);
    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs), replies);
    // The first command is complete in every row, including those whose acknowledgement was
    // withheld.
    QVERIFY(emulator.commands().constFirst().complete);
}

void TestProgrammerEmulator::silentAfterSomeCommands()
{
    ProgrammerEmulator emulator;
    // After the second command the emulator sets silent itself, so 'F' and 'I' are ignored: power
    // stays on and only two commands are logged.
    emulator.faults().silentAfterCommands = 2;
    emulator.receive("D", 0);
    QVERIFY(!emulator.faults().silent);
    emulator.receive(bytes({'S', 3, 9}), 100);
    QVERIFY(emulator.faults().silent);
    emulator.receive("FI", 200);
    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs), "ds");
    QVERIFY(emulator.trackPowerOn());
    QCOMPARE(emulator.commands().size(), 2);
}

void TestProgrammerEmulator::disappearsAfterSomeBytes()
{
    ProgrammerEmulator emulator;
    // The emulator disappears after its second received byte, so the 'V' in the same call is never
    // recorded.
    emulator.faults().disappearAfterBytes = 2;
    emulator.receive("D", 0);
    QVERIFY(!emulator.disappeared());
    emulator.receive("IV", 10);
    QVERIFY(emulator.disappeared());
    QCOMPARE(emulator.receivedData(), "DI");
}

void TestProgrammerEmulator::pacingTakesWireTimeBothWays()
{
    ProgrammerEmulator emulator;
    emulator.setPacingBaud(9600); // 1041 us per byte
    emulator.receive(bytes({'S', 3, 130}), 0);
    // 'S' arrives 1.041 ms after being sent and the third byte at 3.123 ms; atMs shows 1 and 3.
    QCOMPARE(emulator.receivedBytes().at(0).atMs, 1);
    QCOMPARE(emulator.receivedBytes().at(2).atMs, 3);
    emulator.receive("V", 100);
    // Takes everything due by 99 ms so only the version answer remains pending.
    emulator.takeRepliesDueBy(99);

    // 'V' arrives at 101.041 ms; the fifth character of the answer at 106.246 ms.
    const auto &replies = emulator.pendingReplies();
    QCOMPARE(replies.size(), std::size_t(5));
    // The first reply byte is due one byte time after 'V' arrives: 101041 + 1041 = 102082 µs.
    QCOMPARE(replies.front().dueUs, 102'082);
    // dueMs rounds up, so the last character counts as due only at 107, and by 106 only four have
    // arrived.
    QCOMPARE(replies.back().dueMs(), 107);
    QCOMPARE(emulator.takeRepliesDueBy(106), "04.0");
    QCOMPARE(emulator.takeRepliesDueBy(107), "1");
}

void TestProgrammerEmulator::purgeDropsOnlyArrivedReplies()
{
    ProgrammerEmulator emulator;
    emulator.receive("D", 0);
    emulator.receive(bytes({'C', 0, 8}), 10);
    // By 20 ms 'd' and 'c' have arrived and are dropped; the CV answer is not yet due and
    // survives.
    emulator.discardRepliesDueBy(20);
    QCOMPARE(emulator.takeRepliesDueBy(kLongAfterMs), bytes({'d', 0, 8, '=', OwnMakerId}));
}

QTEST_GUILESS_MAIN(TestProgrammerEmulator)
#include "tst_programmer_emulator.moc"
