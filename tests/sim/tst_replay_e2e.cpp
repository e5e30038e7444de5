/*
 * Traces a short session (version request, power on, one status poll) against the emulator on
 * virtual time into a file, then starts the zub-sim binary in replay mode on that file and runs
 * the same session over QtSerialPort, expecting the same Outcome. The traced session ends with
 * Power Off, so a following Power On is not in the trace; the replay answers NACK and names the
 * differing byte on its error output. Two further cases check that zub-sim refuses to start on a
 * file that is not a trace, or when asked to trace into the very file it replays.
 */
#include "DeviceStatus.h"
#include "MemoryLog.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "QtSerialPort.h"
#include "RealLinkClock.h"
#include "SimProcess.h"
#include "SimulatedPort.h"
#include "StatusPoll.h"
#include "TraceFileWriter.h"
#include "TracingPort.h"
#include "TrackPower.h"
#include "VirtualLinkClock.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What the program learnt in a session: the version, track power and a status poll.
struct Outcome
{
    // The lines logVersion wrote for the version answer.
    QStringList firmwareLog;
    bool powerOn = false;
    QString voltage;

    // A defaulted comparison lets QCOMPARE check all three fields at once.
    bool operator==(const Outcome &) const = default;
};

// The same steps in the same order on either link: the replay only answers while the program's
// bytes match the trace, so reordering them breaks the replay.
Outcome runSession(ProgrammerLink &link)
{
    MemoryLog firmwareLog;
    DeviceStatus status;
    // A fresh DeviceStatus each call, so the outcome holds only what this session learnt.
    TrackPower power(link, status);
    StatusPoll poll(link, status);
    logVersion(link.requestVersion(), firmwareLog);
    power.powerOn();
    poll.pollOnce();
    return {firmwareLog.lines, status.trackPowerOn, status.voltageText};
}

} // namespace

// A session traced against the emulator, replayed by the zub-sim binary over the real serial
// path.
class TestReplayE2e : public QObject
{
    Q_OBJECT

private slots:
    void tracedSessionIsReplayedThenADivergenceSilencesIt()
    {
        QTemporaryDir dir;
        const QString tracePath = dir.filePath("bug-report.trace");
        Outcome recorded;
        {
            VirtualLinkClock clock;
            ProgrammerEmulator emulator;
            // Gives the status poll a known answer, checked as "13.20" below.
            emulator.setVoltage(13.2);
            SimulatedPort simulated(emulator, clock);
            TracingPort traced(simulated, clock);
            TraceFileWriter writer;
            // open returns an error on failure; the trace starts at the clock's current time.
            QVERIFY(!writer.open(tracePath, clock.nowMs()));
            traced.addListener(&writer);
            ProgrammerLink link(traced, clock);
            QVERIFY(link.openPort(QString::fromLatin1(SimulatedPort::kPortName)));
            recorded = runSession(link);
            DeviceStatus status;
            // Powered off after the outcome is taken, so the trace goes on past what runSession
            // does and ends with Power Off.
            TrackPower(link, status).powerOff();
        }
        QCOMPARE(recorded.voltage, QStringLiteral("13.20"));

        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {"--replay", tracePath});
        const std::optional<QString> startError = sim.start();
        // start gives an error message on failure and none on success.
        QVERIFY2(!startError, qPrintable(startError.value_or(QString())));
        QtSerialPort port;
        RealLinkClock clock;
        ProgrammerLink link(port, clock);
        // zub-sim reports the path of the serial port it serves.
        QVERIFY(link.openPort(sim.portPath()));
        QCOMPARE(runSession(link), recorded);

        // The trace goes on with Power Off; Power On again is not in it.
        DeviceStatus status;
        TrackPower power(link, status);
        // The byte the replay expects next is Power Off's, so Power On gets no acknowledgement.
        const PowerResult refused = power.powerOn();
        QVERIFY(!refused.acknowledged);
        QCOMPARE(refused.lines, QStringList{"NACK"});
        link.closePort();
        QVERIFY(sim.stop());
        // The error text is read once the process has stopped; 46 and 44 are the expected and
        // received bytes in hex.
        const QString errors = sim.errorOutput();
        QVERIFY2(errors.contains(QRegularExpression(
                     "replay: byte \\d+ from the program differs from the trace \\(line \\d+\\): "
                     "expected 46, received 44; the device stays silent")),
                 qPrintable(errors));
    }

    void unreadableTraceIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("not-a.trace");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[CV]\n");
        file.close();
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {"--replay", path});
        const std::optional<QString> startError = sim.start();
        QVERIFY(startError);
        QVERIFY2(startError->contains(path + ": line 1 is not a trace line"),
                 qPrintable(*startError));
    }

    // Tracing a replay into the trace it replays would empty the user's bug report.
    void traceOverTheReplayedTraceIsRefused()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("bug-report.trace");
        // Two trace lines, an open and one byte out.
        const QByteArray content = "       0 open SIM\n      12 out 56\n";
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        // A symbolic link to the trace, so the two paths differ while the file is the same.
        QVERIFY(QFile::link(path, dir.filePath("link.trace")));
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH),
                       {"--replay", path, "--trace", dir.filePath("link.trace")});
        const std::optional<QString> startError = sim.start();
        QVERIFY(startError);
        QVERIFY2(startError->contains(QStringLiteral("is the same file as %1").arg(path)),
                 qPrintable(*startError));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The refused start leaves the trace as it was.
        QCOMPARE(file.readAll(), content);
    }
};

QTEST_GUILESS_MAIN(TestReplayE2e)
#include "tst_replay_e2e.moc"
