/*
 * Runs the built zub command-line program as a child process and checks its exit code, standard
 * output and standard error. Most tests use the built-in SIM port; others start zub-sim on a
 * pseudo-terminal and pass its path with --port. Each zub run is a separate process, so state
 * carried between runs lives in the simulator. runZub collects a finished run's results, while
 * tests that must act mid-run drive QProcess themselves.
 */
#include "SimProcess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Exit code -1 marks a run that never finished or did not exit normally.
struct ZubRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

ZubRun runZub(const QStringList &arguments)
{
    QProcess zub;
    zub.start(QStringLiteral(ZUB_PATH), arguments);
    ZubRun run;
    // A run gets 60 s; on timeout it is killed and reaped, the error text says so and exitCode
    // stays -1.
    if (!zub.waitForFinished(60000)) {
        zub.kill();
        zub.waitForFinished();
        run.err = QStringLiteral("zub did not finish");
        return run;
    }
    // A crash gives -1 rather than whatever exitCode reports.
    run.exitCode = zub.exitStatus() == QProcess::NormalExit ? zub.exitCode() : -1;
    run.out = QString::fromUtf8(zub.readAllStandardOutput());
    run.err = QString::fromUtf8(zub.readAllStandardError());
    return run;
}

} // namespace

// The built zub program, on the built-in simulated Programmer and on zub-sim over a
// pseudo-terminal through the real serial port.
class ZubEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void exitCodesAndStreams_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        // Progress goes to standard error, leaving the CSV on standard output clean.
        QTest::newRow("read on SIM")
            << QStringList{"--port", "SIM", "cv", "read", "8", "--format", "csv"} << 0
            << "cv,value\n8,13\n"
            << "reading 1 of 1, CV 8";
        // Exit codes in these rows: 0 on success, 2 for a usage error, 3 when the port will not
        // open.
        QTest::newRow("usage error") << QStringList{"cv", "read", "0-3"} << 2 << ""
                                     << "\"0\" is not a CV number";
        QTest::newRow("no such port")
            << QStringList{"--port", "/dev/zub-no-such-port", "info"} << 3 << ""
            << "cannot open /dev/zub-no-such-port";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Usage: zub COMMAND"
                              << "";
    }
    void exitCodesAndStreams()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const ZubRun run = runZub(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // An empty expected text means the stream must be empty; otherwise output must start with
        // it and errors must contain it.
        QVERIFY2(out.isEmpty() ? run.out.isEmpty() : run.out.startsWith(out), qPrintable(run.out));
        QVERIFY2(err.isEmpty() ? run.err.isEmpty() : run.err.contains(err), qPrintable(run.err));
    }

    // A trace or --out that is one of the command's files is refused before it is opened, so
    // the file is left as it was.
    void traceNamingAnInputIsRefused_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "IN" is the input file, "LINK" a link to it
        QTest::addColumn<QString>("input");
        QTest::newRow("trace is the CV file written")
            << QStringList{"--trace", "IN", "cv", "write", "--from", "IN"} << "loco.ccv";
        QTest::newRow("trace is the CV file, through a link")
            << QStringList{"--trace", "LINK", "cv", "write", "--from", "IN"} << "loco.ccv";
        QTest::newRow("trace is a file compared")
            << QStringList{"--trace", "LINK", "cv", "diff", "IN", "decoder"} << "loco.ccv";
        QTest::newRow("trace is the firmware file")
            << QStringList{"--trace", "IN", "flash", "decoder", "LINK"} << "decoder.hex";
        QTest::newRow("trace is the --out file")
            << QStringList{"--trace", "LINK", "cv", "read", "1", "--out", "IN"} << "loco.ccv";
    }
    void traceNamingAnInputIsRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QTemporaryDir dir;
        const QString path = dir.filePath(input);
        // The content only has to suit the input's type; afterwards it must be byte-for-byte the
        // same.
        const QByteArray content = input.endsWith(".hex") ? QByteArray(":00000001FF\n")
                                                          : QByteArray("1\r\n1\r\n\r\n3\r\n");
        {
            // The inner scope closes the file so its bytes are on disk before zub runs.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QVERIFY(QFile::link(path, dir.filePath("link")));
        // Anchored patterns replace only arguments that are exactly IN or LINK, never part of a
        // longer word.
        arguments.replaceInStrings(QRegularExpression("^IN$"), path);
        arguments.replaceInStrings(QRegularExpression("^LINK$"), dir.filePath("link"));
        const ZubRun run = runZub(QStringList{"--port", "SIM"} + arguments);
        // Exit code 2 with an unchanged file shows the trace was never opened for writing.
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QStringLiteral("is the same file as")), qPrintable(run.err));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // A trace that cannot be written fails the command loudly.
    void traceOnAFullDisk()
    {
        // /dev/full fails every write with no space left, so the trace write must fail.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("this system has no /dev/full");
        const ZubRun run = runZub({"--port", "SIM", "--trace", "/dev/full", "cv", "read", "8"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("cannot write the trace /dev/full")),
                 qPrintable(run.err));
    }

    // Two files are compared with no Programmer anywhere.
    void diffOfTwoFilesNeedsNoPort()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.ccv");
        const QString b = dir.filePath("b.csv");
        for (const auto &[path, bytes] :
             {std::pair{a, QByteArray("29\r\n1\r\n\r\n6\r\n1\r\n1\r\n\r\n3\r\n")},
              std::pair{b, QByteArray("cv,checked,description,value\n1,1,,3\n29,1,,38\n")}}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const ZubRun run =
            runZub({"--port", "/dev/zub-no-such-port", "cv", "diff", a, b, "--format", "csv"});
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QStringLiteral("cv,a,b\n29,6,38\n"));
    }

    // A termination signal (Ctrl-C sends its sibling) stops a long read between CVs.
    void terminationStopsBetweenCvs()
    {
        QProcess zub;
        // Progress lines arrive on standard error, so that is the channel waited on.
        zub.setReadChannel(QProcess::StandardError);
        zub.start(QStringLiteral(ZUB_PATH), {"--port", "SIM", "cv", "read", "1-100"});
        QString err;
        // Reads until the second CV's progress line shows up or 10 s pass with no new output.
        while (!err.contains(QStringLiteral("reading 2 of 100")) && zub.waitForReadyRead(10000))
            err += QString::fromUtf8(zub.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("reading 2 of 100")), qPrintable(err));
        // On Unix terminate sends SIGTERM.
        zub.terminate();
        QVERIFY(zub.waitForFinished(20000));
        err += QString::fromUtf8(zub.readAllStandardError());
        QCOMPARE(zub.exitStatus(), QProcess::NormalExit);
        QCOMPARE(zub.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("cancelled; track power is off")), qPrintable(err));
        // Not reaching CV 4 shows the read stopped soon after the signal.
        QVERIFY(!err.contains(QStringLiteral("reading 4 of 100")));
    }

    void writeVerifyAndReadOverThePty()
    {
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {});
        const std::optional<QString> startError = sim.start();
        QVERIFY2(!startError, qPrintable(startError.value_or(QString())));

        // The write runs in its own zub process; the value stays in the simulator for the next
        // run.
        const ZubRun write = runZub({"--port", sim.portPath(), "cv", "write", "29=38", "--verify"});
        QVERIFY2(write.exitCode == 0, qPrintable(write.err));
        QVERIFY(write.err.contains(QStringLiteral("verified")));

        // With -q standard error stays empty, and the default table output separates columns with
        // two spaces.
        const ZubRun read = runZub({"--port", sim.portPath(), "cv", "read", "29", "-q"});
        QVERIFY2(read.exitCode == 0, qPrintable(read.err));
        QCOMPARE(read.out, QStringLiteral("cv  value\n29  38\n"));
        QVERIFY(read.err.isEmpty());
        QVERIFY(sim.stop());
    }

    // The update switches the line to the bootloader's speed and back: zub-sim must follow the
    // speed the program sets on the pseudo-terminal, as the Programmer follows its UART.
    void programmerUpdateOverThePty()
    {
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {});
        const std::optional<QString> startError = sim.start();
        QVERIFY2(!startError, qPrintable(startError.value_or(QString())));

        const ZubRun update = runZub({"--port", sim.portPath(), "flash", "programmer", "--yes"});
        QVERIFY2(update.exitCode == 0, qPrintable(update.err));

        // A fresh zub run reads the information back; after the update it is expected to contain
        // 04.01.
        const ZubRun info = runZub({"--port", sim.portPath(), "info", "--format", "csv"});
        QVERIFY2(info.exitCode == 0, qPrintable(info.err));
        QVERIFY2(info.out.contains(QStringLiteral("04.01")), qPrintable(info.out));
        QVERIFY(sim.stop());
    }
};

QTEST_GUILESS_MAIN(ZubEndToEndTest)
#include "tst_zub_e2e.moc"
