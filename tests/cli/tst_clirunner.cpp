#include "CliOptions.h"
#include "CliRunner.h"
#include "CvSource.h"
#include "DecoderIdentity.h"
#include "ProgrammerEmulator.h"
#include "RunCli.h"
#include "SimulatedPort.h"
#include "SpeedEncoding.h"
#include "TraceFileWriter.h"
#include "TracingPort.h"
#include "VirtualLinkClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// `zub` against the emulated Programmer on virtual time: what it printed, what it returned and
// every command the Programmer received.
struct RunnerBench
{
    explicit RunnerBench(bool traced = false) : traced(traced) {}

    int run(const QStringList &arguments) { return runCli(runner, arguments); }

    // Each command as its letter and operand bytes in hex.
    QStringList commands() const
    {
        QStringList list;
        for (const ProgrammerEmulator::Command &command : emulator.commands()) {
            QString text(QLatin1Char(command.letter));
            if (!command.operands.isEmpty())
                text += QLatin1Char(' ') + QString::fromLatin1(command.operands.toHex(' '));
            list.append(text);
        }
        return list;
    }

    QStringList commandLetters() const
    {
        QStringList letters;
        for (const ProgrammerEmulator::Command &command : emulator.commands())
            letters.append(QString(QLatin1Char(command.letter)));
        return letters;
    }

    bool traced;
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort simulated{emulator, clock};
    TracingPort tracing{simulated, clock};
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
    CliRunner runner{traced ? static_cast<SerialPort &>(tracing) : simulated, clock, out, err,
                     false};
};

QString hex(int byte)
{
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
}

} // namespace

class CliRunnerTest : public QObject
{
    Q_OBJECT

private slots:
    // The Programmer hears exactly what the window's buttons send for the same operations.
    void wireBytes_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("info") << QStringList{"info"} << QStringList{"V", "I"};
        QTest::newRow("power on") << QStringList{"power", "on"} << QStringList{"V", "D"};
        QTest::newRow("power off") << QStringList{"power", "off"} << QStringList{"V", "F", "R"};
        QTest::newRow("cv read") << QStringList{"cv", "read", "1,29"}
                                 << QStringList{"V", "D", "C 00 01", "C 00 1d"};
        QTest::newRow("cv write, power cycled after each")
            << QStringList{"cv", "write", "29=6", "300=255"}
            << QStringList{"V", "D", "W 00 1d 06", "F", "D", "W 01 2c ff", "F", "D"};
        QTest::newRow("cv write on main, locomotive")
            << QStringList{"cv", "write", "--main", "--address", "3", "29=6"}
            << QStringList{"V", "D", "M 00 03 00 1d 06"};
        QTest::newRow("cv write on main, accessory")
            << QStringList{"cv", "write", "--main", "--address", "300", "--accessory", "1=3"}
            << QStringList{"V", "D", "M 81 2c 00 01 03"};
        QTest::newRow("loco, 28 steps, reverse")
            << QStringList{"loco", "3", "--speed", "20", "--steps", "28", "--reverse"}
            << QStringList{"V", "D", "Y 03 " + hex(speedByte(28, 20, true))};
        QTest::newRow("loco, 128 steps")
            << QStringList{"loco", "200", "--speed", "126"}
            << QStringList{"V", "D", "S c8 " + hex(speedByte(126, 126, false))};
        QTest::newRow("loco stop, 14 steps")
            << QStringList{"loco", "3", "--stop", "--steps", "14"}
            << QStringList{"V", "D", "Z 03 " + hex(speedByte(14, 0, false))};
        QTest::newRow("loco emergency stop")
            << QStringList{"loco", "3", "--estop"} << QStringList{"V", "D", "S 03 81"};
        QTest::newRow("functions") << QStringList{"fn", "3", "F3=on", "F13=on", "F0=on"}
                                   << QStringList{"V", "X 03 01 04", "X 03 04 01", "X 03 00 01"};
        QTest::newRow("accessory")
            << QStringList{"acc", "17", "green"} << QStringList{"V", "D", "T 00 10 01"};
    }
    void wireBytes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, commands);
        RunnerBench b;
        QCOMPARE(b.run(arguments), int(CliRunner::Done));
        QCOMPARE(b.commands(), commands);
    }

    void readPrintsTheValues_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("output");
        QTest::newRow("table") << "table"
                               << "cv  value\n1   3\n8   13\n29  6\n";
        QTest::newRow("csv") << "csv"
                             << "cv,value\n1,3\n8,13\n29,6\n";
    }
    void readPrintsTheValues()
    {
        QFETCH(QString, format);
        QFETCH(QString, output);
        RunnerBench b;
        b.emulator.decoder().setCv(1, 3);
        b.emulator.decoder().setCv(29, 6);
        QCOMPARE(b.run({"cv", "read", "29,1,8", "--format", format}), int(CliRunner::Done));
        QCOMPARE(b.outText, output);
        QVERIFY(b.errText.contains(QStringLiteral("reading 3 of 3, CV 29")));
    }

    void readAsJson()
    {
        RunnerBench b;
        QCOMPARE(b.run({"cv", "read", "8", "--format", "json", "-q"}), int(CliRunner::Done));
        QCOMPARE(b.outText.simplified(),
                 QStringLiteral("[ { \"cv\": \"8\", \"value\": \"%1\" } ]").arg(OwnMakerId));
        QVERIFY(b.errText.isEmpty());
    }

    // The window's retries: a read answered busy is tried again, four times in all.
    void readRetries_data()
    {
        QTest::addColumn<int>("busyReplies");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("reads");
        QTest::newRow("busy three times") << 3 << int(CliRunner::Done) << 4;
        QTest::newRow("busy four times") << 4 << int(CliRunner::Failed) << 4;
    }
    void readRetries()
    {
        QFETCH(int, busyReplies);
        QFETCH(int, exitCode);
        QFETCH(int, reads);
        RunnerBench b;
        b.emulator.faults().busyCvReplies = busyReplies;
        QCOMPARE(b.run({"cv", "read", "1"}), exitCode);
        QCOMPARE(b.commandLetters().count(QStringLiteral("C")), reads);
        QCOMPARE(b.outText.contains(QStringLiteral("1   3")), exitCode == CliRunner::Done);
        QCOMPARE(b.errText.contains(QStringLiteral("CV 1 not read: Busy")),
                 exitCode != CliRunner::Done);
    }

    void noProgrammer()
    {
        RunnerBench b;
        b.emulator.faults().silent = true;
        QCOMPARE(b.run({"cv", "read", "1"}), int(CliRunner::NoProgrammer));
        QVERIFY(b.errText.contains(QStringLiteral("Programmer not attached!!!")));
        QVERIFY(b.outText.isEmpty());
    }

    void onlyChangedWritesWhatDiffers_data()
    {
        QTest::addColumn<int>("decoderCv1");
        QTest::addColumn<QStringList>("writes");
        QTest::newRow("decoder already matches") << 3 << QStringList{};
        QTest::newRow("one CV differs") << 4 << QStringList{"W 00 01 03"};
    }
    void onlyChangedWritesWhatDiffers()
    {
        QFETCH(int, decoderCv1);
        QFETCH(QStringList, writes);
        RunnerBench b;
        b.emulator.decoder().setCv(1, quint8(decoderCv1));
        b.emulator.decoder().setCv(29, 6);
        QCOMPARE(b.run({"cv", "write", "--only-changed", "29=6", "1=3"}), int(CliRunner::Done));
        QCOMPARE(b.commands().filter(QRegularExpression("^W")), writes);
        QCOMPARE(int(b.emulator.decoder().cv(1)), 3);
    }

    // A decoder that acknowledges a write but keeps its old value.
    void verifyCatchesADroppedWrite_data()
    {
        QTest::addColumn<bool>("verify");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("verified") << true << int(CliRunner::Failed);
        QTest::newRow("not verified") << false << int(CliRunner::Done);
    }
    void verifyCatchesADroppedWrite()
    {
        QFETCH(bool, verify);
        QFETCH(int, exitCode);
        RunnerBench b;
        b.clock.onPump = [&b] {
            if (b.emulator.decoder().cv(29) == 6)
                b.emulator.decoder().setCv(29, 0);
        };
        QStringList arguments{"cv", "write", "29=6", "1=3"};
        if (verify)
            arguments.append("--verify");
        QCOMPARE(b.run(arguments), exitCode);
        QCOMPARE(b.errText.contains(QStringLiteral("verify failed: CV 29 read")), verify);
        QVERIFY(!b.errText.contains(QStringLiteral("CV 1 read")));
    }

    void backupRestoreAndDiff_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("CV file") << "backup.ccv";
        QTest::newRow("CSV") << "backup.csv";
    }
    void backupRestoreAndDiff()
    {
        QFETCH(QString, fileName);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        {
            RunnerBench b;
            b.emulator.decoder().setCv(2, 40);
            b.emulator.decoder().setCv(29, 34);
            QCOMPARE(b.run({"cv", "read", "1-3,29", "--out", path}), int(CliRunner::Done));
            QVERIFY(b.outText.isEmpty());
        }
        RunnerBench fresh;
        QCOMPARE(fresh.run({"cv", "diff", path, "decoder"}), int(CliRunner::Failed));
        QCOMPARE(fresh.outText, QStringLiteral("cv  a   b\n2   40  0\n29  34  6\n"));

        RunnerBench restore;
        QCOMPARE(restore.run({"cv", "write", "--from", path, "--verify", "-q"}),
                 int(CliRunner::Done));
        QCOMPARE(int(restore.emulator.decoder().cv(2)), 40);
        QCOMPARE(int(restore.emulator.decoder().cv(29)), 34);
        restore.outText.clear();
        QCOMPARE(restore.run({"cv", "diff", path, "decoder"}), int(CliRunner::Done));
        QCOMPARE(restore.outText, QStringLiteral("cv  a  b\n"));
    }

    void diffOfTwoFiles()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.csv");
        const QString b = dir.filePath("b.ccv");
        QVERIFY(!CvSource::save(a, {{1, "", "3"}, {29, "", "6"}, {30, "", "1"}}));
        QVERIFY(!CvSource::save(b, {{1, "", "3"}, {29, "", "38"}, {31, "", "2"}}));
        RunnerBench bench;
        QCOMPARE(bench.run({"cv", "diff", a, b, "--format", "csv"}), int(CliRunner::Failed));
        QCOMPARE(bench.outText, QStringLiteral("cv,a,b\n29,6,38\n30,1,\n31,,2\n"));
        QCOMPARE(bench.commandLetters().count(QStringLiteral("C")), 0);
    }

    void badFileValuesWriteNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.csv");
        QVERIFY(!CvSource::save(path, {{1, "", "3"}, {29, "", "NR"}}));
        RunnerBench b;
        QCOMPARE(b.run({"cv", "write", "--from", path}), int(CliRunner::Usage));
        QVERIFY(b.errText.contains(QStringLiteral("CV 29: value \"NR\"")));
        QCOMPARE(b.commandLetters().count(QStringLiteral("W")), 0);
    }

    void burstWritesEveryCv()
    {
        RunnerBench b;
        QCOMPARE(b.run({"cv", "write", "--burst", "1=3", "29=6", "30=7"}), int(CliRunner::Done));
        QCOMPARE(b.emulator.burstRecords().size(), 3);
        QCOMPARE(int(b.emulator.decoder().cv(29)), 6);
        QCOMPARE(int(b.emulator.decoder().cv(30)), 7);
    }

    // Ctrl-C during a burst: the records stop, the burst is still closed with its end bytes and
    // track power is left off, as the window leaves it at close.
    void interruptedBurstIsClosed()
    {
        RunnerBench b;
        b.clock.onPump = [&b] {
            if (b.emulator.burstRecords().size() == 1)
                b.runner.interrupt();
        };
        QCOMPARE(b.run({"cv", "write", "--burst", "1=3", "2=4", "3=5", "4=6", "5=7"}),
                 int(CliRunner::Failed));
        QVERIFY(b.emulator.burstRecords().size() < 5);
        const QByteArray received = b.emulator.receivedData();
        const qsizetype closed = received.lastIndexOf(QByteArray("\xff\xff"));
        QVERIFY(closed > 0);
        QVERIFY(b.commandLetters().mid(b.commandLetters().lastIndexOf("B")).contains("F"));
        QVERIFY(!b.emulator.trackPowerOn());
        QVERIFY(b.errText.contains(QStringLiteral("cancelled")));
    }

    void interruptedReadStopsBetweenCvs()
    {
        RunnerBench b;
        b.clock.onPump = [&b] {
            if (b.commandLetters().count(QStringLiteral("C")) == 2)
                b.runner.interrupt();
        };
        QCOMPARE(b.run({"cv", "read", "1-10"}), int(CliRunner::Failed));
        QVERIFY(b.commandLetters().count(QStringLiteral("C")) <= 3);
        QCOMPARE(b.commandLetters().last(), QStringLiteral("R"));
        QVERIFY(!b.emulator.trackPowerOn());
    }

    // The trace holds every byte sent, in order, and every byte received.
    void traceRecordsBothDirections()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("trace.txt");
        RunnerBench b(true);
        TraceFileWriter writer;
        QVERIFY(!writer.open(path, b.clock.nowMs()));
        b.tracing.addListener(&writer);
        QCOMPARE(b.run({"cv", "read", "8"}), int(CliRunner::Done));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QByteArray sent;
        QByteArray received;
        qint64 lastMs = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() != 3)
                continue;
            QVERIFY(fields.at(0).toLongLong() >= lastMs);
            lastMs = fields.at(0).toLongLong();
            if (fields.at(1) == "out")
                sent.append(char(fields.at(2).toInt(nullptr, 16)));
            else if (fields.at(1) == "in")
                received.append(char(fields.at(2).toInt(nullptr, 16)));
        }
        QCOMPARE(sent, b.emulator.receivedData());
        QVERIFY(received.startsWith(b.emulator.version()));
        QVERIFY(received.contains(char(OwnMakerId)));
    }
};

QTEST_GUILESS_MAIN(CliRunnerTest)
#include "tst_clirunner.moc"
