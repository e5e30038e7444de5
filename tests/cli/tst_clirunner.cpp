/*
 * Tests the command-line runner by driving it against an emulated Programmer over a simulated
 * serial port on virtual time, then checking exit codes, printed text and the commands the
 * emulator logged. RunnerBench wires one clock, emulator, simulated port, optional tracing port
 * and two text streams into a CliRunner. Each test builds a fresh bench, seeds decoder CVs or
 * emulator faults, runs one argument list through runCli and inspects the result. Tests that must
 * act mid-run hook the clock's onPump to change the decoder, delete files or interrupt the runner
 * while it waits.
 */
#include "BurstBootloader.h"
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

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// `zub` against the emulated Programmer on virtual time: what it printed, what it returned and
// every command the Programmer received.
struct RunnerBench
{
    // With traced set, the runner talks through the tracing port, so listeners added to it see
    // every byte; otherwise it talks to the simulated port directly.
    explicit RunnerBench(bool traced = false) : traced(traced) {}

    // Returns the exit code, which tests compare with the CliRunner result values such as Done,
    // Failed, Usage and NoProgrammer.
    int run(const QStringList &arguments) { return runCli(runner, arguments); }

    // Each command as its letter and operand bytes in hex.
    QStringList commands() const
    {
        QStringList list;
        // Each entry is the letter, then a space and the operands as space-separated lowercase
        // hex, e.g. 'W' with operands 00 1d 06 gives "W 00 1d 06"; a command without operands is
        // just its letter, such as "V".
        for (const ProgrammerEmulator::Command &command : emulator.commands()) {
            QString text(QLatin1Char(command.letter));
            if (!command.operands.isEmpty())
                text += QLatin1Char(' ') + QString::fromLatin1(command.operands.toHex(' '));
            list.append(text);
        }
        return list;
    }

    // The CV reads and writes the Programmer received, then the burst's records.
    QStringList cvTraffic() const
    {
        // The regex needs a space after C or W, so only reads and writes that carry operands stay.
        // Burst records are appended after all of them whatever their real timing, and cvIndex is
        // zero-based, so index 0 prints as CV 1.
        QStringList traffic = commands().filter(QRegularExpression("^[CW] "));
        for (const BurstBootloader::Record &record : emulator.burstRecords())
            traffic.append(
                QStringLiteral("burst CV %1 = %2").arg(record.cvIndex + 1).arg(record.value));
        return traffic;
    }

    // Letters alone, so tests can count commands of one kind or find where one stands.
    QStringList commandLetters() const
    {
        QStringList letters;
        for (const ProgrammerEmulator::Command &command : emulator.commands())
            letters.append(QString(QLatin1Char(command.letter)));
        return letters;
    }

    // Declared before runner because runner's initializer reads it, and members are initialized in
    // declaration order; the same order puts clock and emulator ahead of the ports built on them.
    bool traced;
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort simulated{emulator, clock};
    TracingPort tracing{simulated, clock};
    QString outText;
    QString errText;
    QTextStream out{&outText};
    QTextStream err{&errText};
    // The cast gives both branches the common SerialPort reference type, so the conditional can
    // pick either port.
    CliRunner runner{traced ? static_cast<SerialPort &>(tracing) : simulated, clock, out, err,
                     false};
};

QString hex(int byte)
{
    // Two lowercase hex digits, zero-padded: 3 gives "03", 200 gives "c8".
    return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failing QVERIFY or QCOMPARE here returns only from this helper; the test is marked failed
    // but the caller carries on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// CV file records: caption, check mark, description, value.
QByteArray cvFileRecord(const char *caption, bool checked, const char *value)
{
    // Each field ends in CRLF and the description is always empty, so cvFileRecord("29", true,
    // "38") gives "29\r\n1\r\n\r\n38\r\n".
    return QByteArray(caption) + "\r\n" + (checked ? "1" : "0") + "\r\n\r\n" + value + "\r\n";
}

// Records showing CVs 29, 1 and 17, in that order, and an unchecked CV 2 that is not written.
const QByteArray kShuffledCvFile = cvFileRecord("29", true, "38") + cvFileRecord("1", true, "4") +
                                   cvFileRecord("2", false, "99") + cvFileRecord("17", true, "192");
// The description of CV 17 is quoted because it holds a comma; the parser must keep "speed, top"
// as one field so that 192 lands in the value column. The rows list 29 before 1.
const QByteArray kShuffledCsv = "cv,checked,description,value\r\n29,1,,38\r\n1,0,,4\r\n17,1,"
                                "\"speed, top\",192\r\n";

} // namespace

class CliRunnerTest : public QObject
{
    Q_OBJECT

private slots:
    // The Programmer hears exactly what the window's buttons send for the same operations.
    void wireBytes_data()
    {
        // Every row starts with "V", and all but the functions row then send "D", which the power
        // on row shows is track power on; F is power off. CV numbers go out as two bytes, e.g. 300
        // = 0x12c as "01 2c". Accessory 17 goes out as "00 10", one below the number given.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("info") << QStringList{"info"} << QStringList{"V", "I"};
        QTest::newRow("power on") << QStringList{"power", "on"} << QStringList{"V", "D"};
        QTest::newRow("power off") << QStringList{"power", "off"} << QStringList{"V", "F", "R"};
        QTest::newRow("cv read") << QStringList{"cv", "read", "1,29"}
                                 << QStringList{"V", "D", "C 00 01", "C 00 1d"};
        // Each write is followed by F then D, so power is cycled after every CV, including the
        // last.
        QTest::newRow("cv write, power cycled after each")
            << QStringList{"cv", "write", "29=6", "300=255"}
            << QStringList{"V", "D", "W 00 1d 06", "F", "D", "W 01 2c ff", "F", "D"};
        QTest::newRow("cv write on main, locomotive")
            << QStringList{"cv", "write", "--main", "--address", "3", "29=6"}
            << QStringList{"V", "D", "M 00 03 00 1d 06"};
        // Accessory address 300 is sent as 81 2c: the high byte 0x01 with 0x80 added, where
        // locomotive 3 on the main goes out as 00 03.
        QTest::newRow("cv write on main, accessory")
            << QStringList{"cv", "write", "--main", "--address", "300", "--accessory", "1=3"}
            << QStringList{"V", "D", "M 81 2c 00 01 03"};
        // The letter follows the step count: Y for 28 steps, S for 128 (the default when --steps
        // is absent) and Z for 14; the speed byte comes from speedByte.
        QTest::newRow("loco, 28 steps, reverse")
            << QStringList{"loco", "3", "--speed", "20", "--steps", "28", "--reverse"}
            << QStringList{"V", "D", "Y 03 " + hex(speedByte(28, 20, true))};
        QTest::newRow("loco, 128 steps")
            << QStringList{"loco", "200", "--speed", "126"}
            << QStringList{"V", "D", "S c8 " + hex(speedByte(126, 126, false))};
        QTest::newRow("loco stop, 14 steps")
            << QStringList{"loco", "3", "--stop", "--steps", "14"}
            << QStringList{"V", "D", "Z 03 " + hex(speedByte(14, 0, false))};
        // Emergency stop sends the fixed byte 81 with the S letter rather than a speedByte value.
        QTest::newRow("loco emergency stop")
            << QStringList{"loco", "3", "--estop"} << QStringList{"V", "D", "S 03 81"};
        // Functions are sent one X command each, in argument order, with no power-on D before
        // them.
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
        // The CVs are asked for as 29,1,8 yet print in ascending order. CV 8 was never seeded, so
        // 13 is the emulator's default for it.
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
        // Progress goes to the error stream, and CV 29 is the third and last read, so reads also
        // run in ascending order.
        QVERIFY(b.errText.contains(QStringLiteral("reading 3 of 3, CV 29")));
    }

    void readAsJson()
    {
        RunnerBench b;
        // -q keeps the error stream empty. simplified() collapses the JSON's whitespace, so only
        // tokens are compared; values are quoted strings and CV 8 holds OwnMakerId.
        QCOMPARE(b.run({"cv", "read", "8", "--format", "json", "-q"}), int(CliRunner::Done));
        QCOMPARE(b.outText.simplified(),
                 QStringLiteral("[ { \"cv\": \"8\", \"value\": \"%1\" } ]").arg(OwnMakerId));
        QVERIFY(b.errText.isEmpty());
    }

    // The window's retries: a read answered busy is tried again, four times in all.
    void readRetries_data()
    {
        // busyCvReplies is how many CV reads the emulator answers busy. Three busy replies and one
        // good one make four reads and Done; four busy replies use up all four tries, Failed,
        // still with no fifth read.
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
        // The value line appears only when the read succeeded, and the error naming CV 1 and Busy
        // only when it did not; CV 1 reads 3 when left unseeded.
        QCOMPARE(b.outText.contains(QStringLiteral("1   3")), exitCode == CliRunner::Done);
        QCOMPARE(b.errText.contains(QStringLiteral("CV 1 not read: Busy")),
                 exitCode != CliRunner::Done);
    }

    void noProgrammer()
    {
        RunnerBench b;
        // A silent emulator never answers, so the runner gives up with NoProgrammer before
        // printing anything to out.
        b.emulator.faults().silent = true;
        QCOMPARE(b.run({"cv", "read", "1"}), int(CliRunner::NoProgrammer));
        QVERIFY(b.errText.contains(QStringLiteral("Programmer not attached!!!")));
        QVERIFY(b.outText.isEmpty());
    }

    void onlyChangedWritesWhatDiffers_data()
    {
        QTest::addColumn<int>("decoderCv1");
        QTest::addColumn<QStringList>("writes");
        // CV 29 already holds 6 in both rows, so it is never written; CV 1 is written only when
        // the decoder holds 4 instead of the requested 3.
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
        // onPump runs while the runner waits on the virtual clock; whenever CV 29 holds 6 it is
        // put back to 0, so the write is acknowledged yet lost.
        b.clock.onPump = [&b] {
            if (b.emulator.decoder().cv(29) == 6)
                b.emulator.decoder().setCv(29, 0);
        };
        QStringList arguments{"cv", "write", "29=6", "1=3"};
        if (verify)
            arguments.append("--verify");
        QCOMPARE(b.run(arguments), exitCode);
        // Only --verify notices the lost write and fails the run; CV 1 keeps its value, so no
        // error ever names it.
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
            // With --out the values go to the file and nothing to out; the file's format follows
            // its extension.
            QCOMPARE(b.run({"cv", "read", "1-3,29", "--out", path}), int(CliRunner::Done));
            QVERIFY(b.outText.isEmpty());
        }
        RunnerBench fresh;
        // A fresh decoder holds 0 in CV 2 and 6 in CV 29, while CVs 1 and 3 match the backup, so
        // only two rows differ and any difference makes the diff Failed. The columns widen to fit
        // the two-digit values.
        QCOMPARE(fresh.run({"cv", "diff", path, "decoder"}), int(CliRunner::Failed));
        QCOMPARE(fresh.outText, QStringLiteral("cv  a   b\n2   40  0\n29  34  6\n"));

        RunnerBench restore;
        QCOMPARE(restore.run({"cv", "write", "--from", path, "--verify", "-q"}),
                 int(CliRunner::Done));
        QCOMPARE(int(restore.emulator.decoder().cv(2)), 40);
        QCOMPARE(int(restore.emulator.decoder().cv(29)), 34);
        // The same bench is run twice and its output stream appends, so the text is cleared before
        // the second run.
        restore.outText.clear();
        QCOMPARE(restore.run({"cv", "diff", path, "decoder"}), int(CliRunner::Done));
        // After the restore nothing differs, so only the header prints, with narrower columns, and
        // the run is Done.
        QCOMPARE(restore.outText, QStringLiteral("cv  a  b\n"));
    }

    // Each record of a file goes to the CV its row shows, wherever the row stands in the file.
    void cvFilesByNumber_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("traffic");

        // The decoder starts with CV 1 = 3, CV 17 = 192 and CV 29 = 6. Writes always come in
        // ascending CV order whatever order the file uses: 17 is 0x11 and 192 is c0, 29 is 0x1d
        // and 38 is 0x26.
        const QByteArray inOrder = cvFileRecord("1", true, "4") + cvFileRecord("17", true, "192") +
                                   cvFileRecord("29", true, "38");
        const QStringList writes{"W 00 01 04", "W 00 11 c0", "W 00 1d 26"};
        const QStringList reads{"C 00 01", "C 00 11", "C 00 1d"};
        QTest::newRow("write 1, 17, 29") << "loco.ccv" << inOrder << QStringList{} << writes;
        QTest::newRow("write 29 before 1")
            << "loco.ccv" << kShuffledCvFile << QStringList{} << writes;
        QTest::newRow("write CSV, 29 before 1")
            << "loco.csv" << kShuffledCsv << QStringList{} << writes;
        // Only-changed reads all three CVs first, then writes just 1 and 29, since CV 17 already
        // holds 192.
        QTest::newRow("only changed")
            << "loco.ccv" << kShuffledCvFile << QStringList{"--only-changed"}
            << reads + QStringList{"W 00 01 04", "W 00 1d 26"};
        // Verify writes all three, then reads each back.
        QTest::newRow("verify") << "loco.ccv" << kShuffledCvFile << QStringList{"--verify"}
                                << writes + reads;
        // A burst reads only CV 8 first, then sends a record for every CV, including the unchanged
        // CV 17.
        QTest::newRow("burst") << "loco.ccv" << kShuffledCvFile << QStringList{"--burst"}
                               << QStringList{"C 00 08", "burst CV 1 = 4", "burst CV 17 = 192",
                                              "burst CV 29 = 38"};
    }
    void cvFilesByNumber()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, options);
        QFETCH(QStringList, traffic);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        writeFile(path, bytes);
        RunnerBench b;
        b.emulator.decoder().setCv(1, 3);
        // CVs 2 and 3 start at 0 so that a write of the unchecked CV 2 row, value 99, would show
        // up in the checks below.
        b.emulator.decoder().setCv(2, 0);
        b.emulator.decoder().setCv(3, 0);
        b.emulator.decoder().setCv(17, 192);
        b.emulator.decoder().setCv(29, 6);
        QCOMPARE(b.run(QStringList{"cv", "write", "--from", path} + options), int(CliRunner::Done));
        QCOMPARE(b.cvTraffic(), traffic);
        QCOMPARE(int(b.emulator.decoder().cv(1)), 4);
        QCOMPARE(int(b.emulator.decoder().cv(2)), 0);
        QCOMPARE(int(b.emulator.decoder().cv(3)), 0);
        QCOMPARE(int(b.emulator.decoder().cv(17)), 192);
        QCOMPARE(int(b.emulator.decoder().cv(29)), 38);
    }

    // Two files are compared by the CVs their rows show, with no Programmer on the port.
    void diffOfTwoFilesByNumber_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("output");
        // kShuffledCvFile's unchecked CV 2 row takes no part in the comparison, so a file without
        // CV 2 still matches.
        QTest::newRow("the same CVs, other order")
            << cvFileRecord("1", true, "4") + cvFileRecord("17", true, "192") +
                   cvFileRecord("29", true, "38")
            << int(CliRunner::Done) << "cv,a,b\n";
        QTest::newRow("one value differs")
            << cvFileRecord("17", true, "192") + cvFileRecord("29", true, "6") +
                   cvFileRecord("1", true, "4")
            << int(CliRunner::Failed) << "cv,a,b\n29,38,6\n";
        // CV 17 is missing from the second file, so its b column is left empty.
        QTest::newRow("a CV only in one")
            << cvFileRecord("1", true, "4") + cvFileRecord("29", true, "38")
            << int(CliRunner::Failed) << "cv,a,b\n17,192,\n";
        // Values are compared as numbers, so 004 equals 4; contrast the CV number 029, which is
        // refused below.
        QTest::newRow("leading zeros are the same value")
            << cvFileRecord("1", true, "004") + cvFileRecord("17", true, "192") +
                   cvFileRecord("29", true, "038")
            << int(CliRunner::Done) << "cv,a,b\n";
    }
    void diffOfTwoFilesByNumber()
    {
        QFETCH(QByteArray, second);
        QFETCH(int, exitCode);
        QFETCH(QString, output);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.ccv");
        const QString b = dir.filePath("b.ccv");
        writeFile(a, kShuffledCvFile);
        writeFile(b, second);
        RunnerBench bench;
        // The emulator is silent and the diff still succeeds, and nothing at all reaches the port.
        bench.emulator.faults().silent = true;
        QCOMPARE(bench.run({"cv", "diff", a, b, "--format", "csv"}), exitCode);
        QCOMPARE(bench.outText, output);
        QVERIFY(bench.emulator.receivedData().isEmpty());
    }

    // A file whose rows do not say plainly which CV gets which value is refused whole.
    void ambiguousFilesWriteNothing_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::newRow("checked row shows no CV")
            << "a.ccv" << cvFileRecord("1", true, "4") + cvFileRecord("x17", true, "5")
            << "\"x17\" is not a CV number";
        // A repeated CV is refused when one of the rows is checked, even though the other row is
        // not.
        QTest::newRow("checked row repeats a CV")
            << "a.ccv" << cvFileRecord("29", false, "6") + cvFileRecord("29", true, "38")
            << "CV 29 appears twice";
        QTest::newRow("leading zero")
            << "a.csv" << QByteArray("cv,checked,description,value\n1,1,,4\n029,1,,38\n")
            << "\"029\" is not a CV number";
    }
    void ambiguousFilesWriteNothing()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        writeFile(path, bytes);
        RunnerBench b;
        QCOMPARE(b.run({"cv", "write", "--from", path}), int(CliRunner::Failed));
        QVERIFY2(b.errText.contains(error), qPrintable(b.errText));
        // Nothing is read, written or sent as a burst record, so the whole file is refused before
        // any CV traffic.
        QVERIFY(b.cvTraffic().isEmpty());
    }

    // Rows a CV file leaves unchecked, or that repeat an unchecked CV, are not written.
    void uncheckedRowsStayOut()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ccv");
        // Unchecked rows are skipped entirely, so their repeated CV 5 and non-numeric caption
        // raise no error; only CV 30 = 13, sent as 1e and 0d, is written.
        writeFile(path, cvFileRecord("5", false, "1") + cvFileRecord("5", false, "2") +
                            cvFileRecord("abc", false, "3") + cvFileRecord("30", true, "13"));
        RunnerBench b;
        QCOMPARE(b.run({"cv", "write", "--from", path}), int(CliRunner::Done));
        QCOMPARE(b.cvTraffic(), QStringList{"W 00 1e 0d"});
    }

    // A destination that cannot be written is found before any CV is read.
    void readOutUnwritableIsFoundFirst_data()
    {
        // The "folder" row names a directory made below, and the /proc row is an absolute path
        // kept as given.
        QTest::addColumn<QString>("outName"); // below a temporary folder, or absolute
        QTest::newRow("folder missing") << "none/loco.ccv";
        QTest::newRow("a folder, not a file") << "folder";
        QTest::newRow("CSV in a missing folder") << "none/loco.csv";
        QTest::newRow("folder nobody may write") << "/proc/zub-loco.ccv";
    }
    void readOutUnwritableIsFoundFirst()
    {
        QFETCH(QString, outName);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QString out = outName.startsWith('/') ? outName : dir.filePath(outName);
        RunnerBench b;
        QCOMPARE(b.run({"cv", "read", "1-3", "--out", out}), int(CliRunner::Failed));
        QVERIFY2(b.errText.contains(QStringLiteral("Cannot write %1").arg(out)),
                 qPrintable(b.errText));
        // No C command means the destination was checked before reading, and the next check shows
        // no file was left behind.
        QCOMPARE(b.commandLetters().count(QStringLiteral("C")), 0);
        QVERIFY(!QFileInfo(out).isFile());
    }

    // A destination lost while reading: the values read are printed rather than thrown away.
    void readOutLostLateShowsTheValues()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("stick");
        QVERIFY(QDir(dir.path()).mkdir("stick"));
        const QString out = folder + "/loco.ccv";
        RunnerBench b;
        b.emulator.decoder().setCv(1, 3);
        b.emulator.decoder().setCv(29, 6);
        // As soon as a CV read has been sent, the destination folder is removed; the exists check
        // makes that happen once, so the save at the end fails.
        b.clock.onPump = [&] {
            if (b.commandLetters().contains(QStringLiteral("C")) && QFileInfo::exists(folder))
                QDir(folder).removeRecursively();
        };
        QCOMPARE(b.run({"cv", "read", "1,29", "--out", out, "--format", "csv"}),
                 int(CliRunner::Failed));
        QVERIFY2(b.errText.contains(QStringLiteral("Cannot write %1").arg(out)),
                 qPrintable(b.errText));
        // The values read still reach out in the requested CSV format, even though the run fails.
        QCOMPARE(b.outText, QStringLiteral("cv,value\n1,3\n29,6\n"));
    }

    void diffOfTwoFiles()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.csv");
        const QString b = dir.filePath("b.ccv");
        // The negation expects save to report no error. The first file is CSV and the second a CV
        // file, so the diff also reads two formats.
        QVERIFY(!CvSource::save(a, {{1, "", "3"}, {29, "", "6"}, {30, "", "1"}}));
        QVERIFY(!CvSource::save(b, {{1, "", "3"}, {29, "", "38"}, {31, "", "2"}}));
        RunnerBench bench;
        QCOMPARE(bench.run({"cv", "diff", a, b, "--format", "csv"}), int(CliRunner::Failed));
        // Rows go in ascending CV order: 29 differs, 30 is only in a, leaving b empty, and 31 is
        // only in b, leaving a empty.
        QCOMPARE(bench.outText, QStringLiteral("cv,a,b\n29,6,38\n30,1,\n31,,2\n"));
        QCOMPARE(bench.commandLetters().count(QStringLiteral("C")), 0);
    }

    void badFileValuesWriteNothing()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.csv");
        QVERIFY(!CvSource::save(path, {{1, "", "3"}, {29, "", "NR"}}));
        RunnerBench b;
        // A value that is not a number is a Usage error rather than Failed, and no write goes out.
        QCOMPARE(b.run({"cv", "write", "--from", path}), int(CliRunner::Usage));
        QVERIFY(b.errText.contains(QStringLiteral("CV 29: value \"NR\"")));
        QCOMPARE(b.commandLetters().count(QStringLiteral("W")), 0);
    }

    // A value that is not ASCII decimal from 0 to 255 stops the whole batch, named with its row
    // or argument, before anything is sent.
    void badValuesSendNothing_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("fromFile");
        // The cases cover out-of-range numbers, a negative one, digits from other scripts that a
        // Unicode-aware number parser might accept, and a plus sign. Each case becomes a file row
        // and an argument row.
        const QList<std::pair<const char *, QString>> values{
            {"256", "256"},
            {"-1", "-1"},
            {"300", "300"},
            {"Arabic-Indic three", QString::fromUtf8("\u0663")},
            {"full-width three", QString::fromUtf8("\uff13")},
            {"plus sign", "+3"},
        };
        for (const auto &[name, value] : values) {
            QTest::addRow("file, %s", name) << value << true;
            QTest::addRow("argument, %s", name) << value << false;
        }
    }
    void badValuesSendNothing()
    {
        QFETCH(QString, value);
        QFETCH(bool, fromFile);
        QTemporaryDir dir;
        const QString path = dir.filePath("a.csv");
        RunnerBench b;
        QStringList arguments{"cv", "write"};
        if (fromFile) {
            QVERIFY(!CvSource::save(path, {{1, "", "3"}, {17, "", value}, {29, "", "6"}}));
            arguments << "--from" << path;
        } else {
            // Valid values stand before and after the bad one, so an empty traffic list shows that
            // every value is checked before the first is sent.
            arguments << "1=3"
                      << "17=" + value << "29=6";
        }
        QCOMPARE(b.run(arguments), int(CliRunner::Usage));
        QVERIFY(b.cvTraffic().isEmpty());
        if (fromFile)
            QVERIFY2(b.errText.contains(QStringLiteral("%1: CV 17: value \"%2\"").arg(path, value)),
                     qPrintable(b.errText));
    }

    void burstWritesEveryCv()
    {
        RunnerBench b;
        // A burst sends one record for each CV given, and the decoder holds the values afterwards.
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
        // The interrupt comes once the first record has arrived, so fewer than all five are sent.
        b.clock.onPump = [&b] {
            if (b.emulator.burstRecords().size() == 1)
                b.runner.interrupt();
        };
        QCOMPARE(b.run({"cv", "write", "--burst", "1=3", "2=4", "3=5", "4=6", "5=7"}),
                 int(CliRunner::Failed));
        QVERIFY(b.emulator.burstRecords().size() < 5);
        const QByteArray received = b.emulator.receivedData();
        // The burst's ff ff end bytes must appear after the start of the received data.
        const qsizetype closed = received.lastIndexOf(QByteArray("\xff\xff"));
        QVERIFY(closed > 0);
        // Some command from the last B onward is F, track power off.
        QVERIFY(b.commandLetters().mid(b.commandLetters().lastIndexOf("B")).contains("F"));
        QVERIFY(!b.emulator.trackPowerOn());
        QVERIFY(b.errText.contains(QStringLiteral("cancelled")));
    }

    void interruptedReadStopsBetweenCvs()
    {
        RunnerBench b;
        // The interrupt lands once the second read is logged, so at most one more read may
        // complete before the runner stops.
        b.clock.onPump = [&b] {
            if (b.commandLetters().count(QStringLiteral("C")) == 2)
                b.runner.interrupt();
        };
        QCOMPARE(b.run({"cv", "read", "1-10"}), int(CliRunner::Failed));
        QVERIFY(b.commandLetters().count(QStringLiteral("C")) <= 3);
        // The run ends with R, the command that also follows F in the power off row, and track
        // power is left off.
        QCOMPARE(b.commandLetters().last(), QStringLiteral("R"));
        QVERIFY(!b.emulator.trackPowerOn());
    }

    // The trace holds every byte sent, in order, and every byte received.
    void traceRecordsBothDirections()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("trace.txt");
        // Traced, so the runner goes through the tracing port that the writer listens on.
        RunnerBench b(true);
        TraceFileWriter writer;
        // The negation expects open to report no error; the trace starts at the virtual clock's
        // current time.
        QVERIFY(!writer.open(path, b.clock.nowMs()));
        b.tracing.addListener(&writer);
        QCOMPARE(b.run({"cv", "read", "8"}), int(CliRunner::Done));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QByteArray sent;
        QByteArray received;
        qint64 lastMs = 0;
        // Each byte line has three fields, time in ms, direction and hex byte; any other line is
        // skipped. Times must never go backwards.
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
        // Every byte sent appears in the trace, in order, and nothing more.
        QCOMPARE(sent, b.emulator.receivedData());
        // Replies start with the Programmer's version answer and include the CV 8 value,
        // OwnMakerId.
        QVERIFY(received.startsWith(b.emulator.version()));
        QVERIFY(received.contains(char(OwnMakerId)));
    }
};

// No GUI is needed; the moc include is required because the Q_OBJECT test class is defined in this
// .cpp file.
QTEST_GUILESS_MAIN(CliRunnerTest)
#include "tst_clirunner.moc"
