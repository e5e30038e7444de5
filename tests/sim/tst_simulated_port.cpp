/*
 * Checks SimulatedPort, the port that stands in front of a ProgrammerEmulator and runs on a
 * VirtualLinkClock. Each test builds its own clock, emulator and port. Time moves only through
 * clock.sleep and through readByte waiting out its time-out, so the tests can compare exact clock
 * readings. Faults are set on the emulator, either before open or after it, to make open, read,
 * write and clear fail.
 */
#include "ProgrammerEmulator.h"
#include "SimulatedPort.h"
#include "VirtualLinkClock.h"

#include <QTest>

class TestSimulatedPort : public QObject
{
    Q_OBJECT

private slots:
    void opensOnlyItsOwnName_data();
    void opensOnlyItsOwnName();
    void readWaitsOnlyForBytesDueWithinTheTimeOut_data();
    void readWaitsOnlyForBytesDueWithinTheTimeOut();
    void writesReachTheEmulatorAtTheClocksTime();
    void clearingInputKeepsRepliesStillToCome();
    void disappearedProgrammerFailsEveryOperation();
};

void TestSimulatedPort::opensOnlyItsOwnName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("disappeared");
    QTest::addColumn<bool>("opens");

    // Only the exact, case-sensitive name "SIM" opens, and even that name fails once the emulator
    // is marked as disappeared.
    QTest::newRow("SIM") << "SIM" << false << true;
    QTest::newRow("other name") << "/dev/ttyUSB0" << false << false;
    QTest::newRow("lower case") << "sim" << false << false;
    QTest::newRow("unplugged") << "SIM" << true << false;
}

void TestSimulatedPort::opensOnlyItsOwnName()
{
    QFETCH(QString, name);
    QFETCH(bool, disappeared);
    QFETCH(bool, opens);

    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    emulator.faults().disappeared = disappeared;
    SimulatedPort port(emulator, clock);
    const std::optional<SerialPort::OpenError> error = port.open(name);
    // An empty optional means success, so !error must equal opens.
    QCOMPARE(!error, opens);
    QCOMPARE(port.isOpen(), opens);
    if (error)
        QVERIFY(!error->text.isEmpty());
    // The list of ports holds "SIM" whatever the name asked for and whether or not open succeeded.
    QCOMPARE(port.availablePorts(), QStringList{QStringLiteral("SIM")});
}

void TestSimulatedPort::readWaitsOnlyForBytesDueWithinTheTimeOut_data()
{
    QTest::addColumn<int>("ackDelayMs");
    QTest::addColumn<bool>("byteCame");
    QTest::addColumn<qint64>("clockAfter");

    // The clock reads 100 when "D" is written, and the read waits 10 ms. A 7 ms delay makes the
    // reply due at 107, so the read returns at 107. An 11 ms delay makes it due at 111, past 110,
    // so the read waits out the full time-out and stops at 110 with Silence.
    QTest::newRow("already due") << 0 << true << qint64(100);
    QTest::newRow("due within the time-out") << 7 << true << qint64(107);
    QTest::newRow("due at the time-out") << 10 << true << qint64(110);
    QTest::newRow("due after the time-out") << 11 << false << qint64(110);
}

void TestSimulatedPort::readWaitsOnlyForBytesDueWithinTheTimeOut()
{
    QFETCH(int, ackDelayMs);
    QFETCH(bool, byteCame);
    QFETCH(qint64, clockAfter);

    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    emulator.faults().ackDelayMs = ackDelayMs;
    SimulatedPort port(emulator, clock);
    QVERIFY(!port.open(QStringLiteral("SIM")));
    clock.sleep(100);
    QVERIFY(port.write("D"));

    const SerialPort::ReadResult result = port.readByte(10);
    QCOMPARE(result.status,
             byteCame ? SerialPort::ReadStatus::Byte : SerialPort::ReadStatus::Silence);
    if (byteCame)
        QCOMPARE(result.byte, quint8('d'));
    QCOMPARE(clock.nowMs(), clockAfter);
}

void TestSimulatedPort::writesReachTheEmulatorAtTheClocksTime()
{
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort port(emulator, clock);
    QVERIFY(!port.open(QStringLiteral("SIM")));
    clock.sleep(123);
    QVERIFY(port.write("S"));
    QCOMPARE(emulator.receivedBytes().size(), 1);
    // The emulator stamps the byte with the clock's time when the write happens, here 123.
    QCOMPARE(emulator.receivedBytes().at(0).atMs, 123);
}

void TestSimulatedPort::clearingInputKeepsRepliesStillToCome()
{
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort port(emulator, clock);
    QVERIFY(!port.open(QStringLiteral("SIM")));
    QVERIFY(port.write("D"));
    QVERIFY(port.write(QByteArray("C\x00\x01", 3)));
    // The clear runs at time 0, so the read right after it finds nothing in 10 ms. A reply still
    // to come survives the clear and arrives once kCvReadMs more has passed.
    QVERIFY(port.clear(true, true));
    QCOMPARE(port.readByte(10).status, SerialPort::ReadStatus::Silence);

    clock.sleep(ProgrammerEmulator::kCvReadMs);
    const SerialPort::ReadResult result = port.readByte(10);
    QCOMPARE(result.status, SerialPort::ReadStatus::Byte);
    QCOMPARE(result.byte, quint8('d'));
}

void TestSimulatedPort::disappearedProgrammerFailsEveryOperation()
{
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort port(emulator, clock);
    QVERIFY(!port.open(QStringLiteral("SIM")));
    // The emulator drops out after taking one byte. Of "DI", only "D" gets through (checked at the
    // end), and every later read, write and clear fails.
    emulator.faults().disappearAfterBytes = 1;
    QVERIFY(!port.write("DI"));
    QCOMPARE(port.readByte(10).status, SerialPort::ReadStatus::Error);
    QVERIFY(!port.write("D"));
    QVERIFY(!port.clear(true, true));
    QCOMPARE(emulator.receivedData(), "D");
}

QTEST_GUILESS_MAIN(TestSimulatedPort)
#include "tst_simulated_port.moc"
