/*
 * Drives the emulator's burst bootloader through its byte protocol on explicit millisecond
 * timestamps. openBurst runs the opening handshake and returns the time at which records may be
 * sent, or -1 if any reply is out of step. Each test then feeds records and checks the replies,
 * the decoder's CVs and the emulator's record log. A record is four bytes: a big-endian zero-based
 * CV index, the value, and the 8-bit sum of the first three.
 */
#include "ProgrammerEmulator.h"

#include <QTest>

namespace {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

// Index 0 is CV 1. For record(1023, 0xFD) the bytes are 0x03, 0xFF, 0xFD and their sum 511 wraps
// to 0xFF.
QByteArray record(int cvIndex, int value)
{
    QByteArray r = bytes({cvIndex >> 8, cvIndex & 0xFF, value});
    r.append(char(quint8(r.at(0)) + quint8(r.at(1)) + quint8(r.at(2))));
    return r;
}

// Runs the opening dialogue up to the first record: 'B' ['b'] ['>'] '(' [')' '!'].
qint64 openBurst(ProgrammerEmulator &emulator)
{
    // The 'b' must come at once, and the '>' prompt exactly at kBootloaderStartMs and not a
    // millisecond earlier.
    emulator.receive("B", 0);
    if (emulator.takeRepliesDueBy(0) != "b")
        return -1;
    const qint64 promptAt = ProgrammerEmulator::kBootloaderStartMs;
    if (emulator.takeRepliesDueBy(promptAt - 1) != "" || emulator.takeRepliesDueBy(promptAt) != ">")
        return -1;
    emulator.receive("(", promptAt + 10);
    if (emulator.takeRepliesDueBy(promptAt + 10) != ")!")
        return -1;
    // Leaves 10 ms after '(' before the first record.
    return promptAt + 20;
}

} // namespace

class TestBurstBootloader : public QObject
{
    Q_OBJECT

private slots:
    void recordsAreCheckedAndWritten_data();
    void recordsAreCheckedAndWritten();
    void closingHandsTheLineBackToTheProgrammer();
    void onlyTheOpeningByteOpensIt();
    void quietLineDropsAPartialRecord();
    void idleBootloaderGivesUp();
};

void TestBurstBootloader::recordsAreCheckedAndWritten_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<int>("unacknowledged");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("cv");
    QTest::addColumn<int>("valueAfter");

    // Index 0x1C is CV 29; 0x1C + 0x06 = 0x22 is the checksum.
    QTest::newRow("CV 29 value 6")
        << bytes({0x00, 0x1C, 0x06, 0x22}) << 0 << QByteArray("!") << 29 << 6;
    QTest::newRow("CV 1 value 0x80") << record(0, 0x80) << 0 << QByteArray("!") << 1 << 0x80;
    QTest::newRow("CV 1024, checksum wraps")
        << record(1023, 0xFD) << 0 << QByteArray("!") << 1024 << 0xFD;
    // The sum is 0x0B but 0x0A is sent, so the record is rejected and CV 3 stays 0.
    QTest::newRow("bad checksum") << bytes({0x00, 0x02, 0x09, 0x0A}) << 0 << QByteArray("?") << 3
                                  << 0;
    // Index 1024 would be CV 1025, past the last CV, so it is rejected.
    QTest::newRow("beyond the last CV") << record(1024, 1) << 0 << QByteArray("?") << 1024 << 0;
    // With one record set to go unacknowledged, this valid record gets no reply and CV 5 is not
    // written.
    QTest::newRow("record swallowed") << record(4, 0x11) << 1 << QByteArray() << 5 << 0;
}

void TestBurstBootloader::recordsAreCheckedAndWritten()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, unacknowledged);
    QFETCH(QByteArray, reply);
    QFETCH(int, cv);
    QFETCH(int, valueAfter);

    ProgrammerEmulator emulator;
    // CV 29 starts at 0 so the first row shows its write.
    emulator.decoder().setCv(29, 0);
    emulator.faults().unacknowledgedBurstRecords = unacknowledged;
    const qint64 at = openBurst(emulator);
    QVERIFY(at > 0);

    emulator.receive(sent, at);
    QCOMPARE(emulator.takeRepliesDueBy(at + 950), reply);
    QCOMPARE(emulator.decoder().cv(cv), valueAfter);
    QCOMPARE(emulator.burstRecords().size(), 1);
    QCOMPARE(emulator.burstRecords().at(0).acknowledged, reply == "!");

    // The next good record goes through whatever happened to this one.
    emulator.receive(record(6, 0x42), at + 1000);
    QCOMPARE(emulator.takeRepliesDueBy(at + 2000), "!");
    QCOMPARE(emulator.decoder().cv(7), SimulatedDecoder::kDefaultVersion);
    QCOMPARE(emulator.burstRecords().at(1).cvIndex, 6);
}

void TestBurstBootloader::closingHandsTheLineBackToTheProgrammer()
{
    ProgrammerEmulator emulator;
    const qint64 at = openBurst(emulator);
    QVERIFY(at > 0);
    emulator.receive(record(2, 5), at);
    // Two 0xFF bytes end the session; the 'V' after them is answered as a Programmer command, and
    // its "04.01" follows the '!' still pending for the record.
    emulator.receive(bytes({0xFF, 0xFF}), at + 100);
    QVERIFY(!emulator.inBootloader());
    emulator.receive("V", at + 200);
    QCOMPARE(emulator.takeRepliesDueBy(at + 200), "!04.01");
    QCOMPARE(emulator.decoder().cv(3), 5);
}

void TestBurstBootloader::onlyTheOpeningByteOpensIt()
{
    ProgrammerEmulator emulator;
    emulator.receive("B", 0);
    // Record bytes sent between '>' and '(' are ignored: no record is logged, nothing is written,
    // and '(' still gets ")!".
    emulator.receive(record(2, 5), 600);
    emulator.receive("(", 700);
    QCOMPARE(emulator.takeRepliesDueBy(700), "b>)!");
    QCOMPARE(emulator.decoder().cv(3), 0);
    QVERIFY(emulator.burstRecords().isEmpty());
}

void TestBurstBootloader::quietLineDropsAPartialRecord()
{
    ProgrammerEmulator emulator;
    const qint64 at = openBurst(emulator);
    QVERIFY(at > 0);
    // Two bytes and then a 1000 ms gap: the partial record is dropped, so the full record sent
    // next is read from its first byte.
    emulator.receive(record(9, 1).left(2), at);
    emulator.receive(record(9, 1), at + 1000);
    QCOMPARE(emulator.takeRepliesDueBy(at + 2000), "!");
    QCOMPARE(emulator.decoder().cv(10), 1);
}

void TestBurstBootloader::idleBootloaderGivesUp()
{
    ProgrammerEmulator emulator;
    const qint64 at = openBurst(emulator);
    QVERIFY(at > 0);
    // One millisecond past the idle limit the bootloader has left, so 'D' is answered as a
    // power-on with 'd'.
    const qint64 later = at + ProgrammerEmulator::kBootloaderIdleMs + 1;
    emulator.receive("D", later);
    QVERIFY(!emulator.inBootloader());
    QCOMPARE(emulator.takeRepliesDueBy(later), "d");
}

QTEST_GUILESS_MAIN(TestBurstBootloader)
#include "tst_burst_bootloader.moc"
