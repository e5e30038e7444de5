/*
 * Records a CV session against the emulator into a trace file, reads that file back, and runs the
 * same session against a ReplayDevice built from its entries, comparing the program's answers and
 * the bytes on the wire in each direction. Session builds the program's side on a virtual clock: a
 * SimulatedPort wrapped in a TracingPort, with a RecordingListener collecting every wire event.
 * Recording adds a TraceFileWriter as a second listener for a single run. The remaining cases
 * check that a replay refuses a program that diverges or sends past the trace's end, that it keeps
 * reply timing, and that a TracingDevice sees the program's bytes mirrored.
 */
#include "CvOperations.h"
#include "DeviceSession.h"
#include "DeviceStatus.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "ReplayDevice.h"
#include "SimulatedPort.h"
#include "StatusPoll.h"
#include "TraceFileWriter.h"
#include "TracingDevice.h"
#include "TracingPort.h"
#include "VirtualLinkClock.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// Keeps every event it is given, in arrival order, so two whole sessions can be compared
// afterwards.
struct RecordingListener final : WireListener
{
    void wireEvent(const WireEvent &event) override { events.append(event); }

    // The bytes in one direction, in order.
    QByteArray bytes(WireEvent::Kind kind) const
    {
        QByteArray result;
        // Events of the other direction and events that carry no byte are skipped; each byte is
        // narrowed to char, so values above 0x7F keep their bit pattern in the QByteArray.
        for (const WireEvent &event : events)
            if (event.kind == kind)
                result.append(char(event.byte));
        return result;
    }
    // Byte events with their kind and time kept, so a timed replay can be compared event by event
    // and not only as two byte strings.
    QList<WireEvent> byteEvents() const
    {
        QList<WireEvent> result;
        for (const WireEvent &event : events)
            if (event.isByte())
                result.append(event);
        return result;
    }

    // Filled only by wireEvent and never cleared, so it spans the listener's whole life.
    QList<WireEvent> events;
};

// The program's side of a session on virtual time, against any device double, traced.
struct Session
{
    // The port gets this session's own clock, which is declared before it and so built first.
    // openPort runs in the constructor, so a Session is connected before run is called.
    explicit Session(WireDevice &device) : port(device, clock)
    {
        // Added before the port is opened, so the listener sees the session from its start.
        tracing.addListener(&wire);
        link.openPort(QString::fromLatin1(SimulatedPort::kPortName));
    }

    // A CV range read, a write, status polls and a read-back, as the pages do them; each result
    // as text, so two sessions compare at a glance.
    QStringList run(const QList<int> &readCvs)
    {
        QStringList results;
        // Reads go first, in the order given; a replay must be driven with the same list, or the
        // program sends bytes the trace does not hold.
        for (const int cv : readCvs)
            results.append(describe(QStringLiteral("read %1").arg(cv), operations.readCv(cv)));
        results.append(describe(QStringLiteral("write 29"), operations.writeCv(29, 6)));
        // Three polls, each followed by a snapshot of the status texts as they stand right after
        // it.
        for (int turn = 0; turn < 3; ++turn) {
            poll.pollOnce();
            results.append(QStringLiteral("status %1 V %2 A %3")
                               .arg(status.voltageText, status.currentText, status.lineText));
        }
        // Reading CV 29 back puts the effect of the write into the results.
        results.append(describe(QStringLiteral("read 29"), operations.readCv(29)));
        return results;
    }

    // The status goes in as its integer, so a good read of CV 3 holding 17 reads "read 3: 0 17",
    // the form the tests search for.
    static QString describe(const QString &what, const CvOutcome &result)
    {
        return QStringLiteral("%1: %2 %3").arg(what).arg(int(result.status)).arg(result.value);
    }

    VirtualLinkClock clock;
    SimulatedPort port;
    TracingPort tracing{port, clock};
    RecordingListener wire;
    DeviceSession session{tracing, clock};
    // References into the DeviceSession, valid as long as this Session lives.
    ProgrammerLink &link = session.link();
    DeviceStatus &status = session.status();
    StatusPoll &poll = session.poll();
    CvOperations &operations = session.cvOperations();
};

// Read by both the recording and its replay; the recording gives CV 3 the value 17, so one answer
// is known in advance.
const QList<int> kRecordedCvs{1, 2, 3, 8};

// A session against the emulator, written to a trace file and read back.
struct Recording
{
    explicit Recording(const QString &path)
    {
        // Set before the session runs, so the read of CV 3 answers 17.
        emulator.decoder().setCv(3, 17);
        TraceFileWriter writer;
        // open returns an error when it fails; the constructor then stops before any run, leaving
        // results and trace empty, which the tests' !trace.isEmpty() check catches.
        if (writer.open(path, 0))
            return;
        // The writer listens only for the run; the open done in Session's constructor came before
        // it.
        session.tracing.addListener(&writer);
        results = session.run(kRecordedCvs);
        session.tracing.removeListener(&writer);
        // The trace comes back from disk, not from memory, so the replay cases also go through the
        // file format.
        const TraceReadResult read = TraceReader::readFile(path);
        // On a read error trace stays empty.
        if (read.isOk())
            trace = read.entries;
    }

    // Declared before session, which holds it as its device, so it is built first and destroyed
    // last.
    ProgrammerEmulator emulator;
    Session session{emulator};
    QStringList results;
    QList<TraceEntry> trace;
};

} // namespace

// Each slot that needs a recording makes its own in a fresh temporary directory, so no two slots
// share a trace.
class ReplayTest : public QObject
{
    Q_OBJECT

private slots:
    // The program sees the same answers and puts the same bytes on the wire, in both directions;
    // with the trace's timing kept, even at the same times.
    void recordedSessionReplays_data()
    {
        QTest::addColumn<bool>("timed");
        QTest::newRow("at once") << false;
        QTest::newRow("timed as traced") << true;
    }
    void recordedSessionReplays()
    {
        QFETCH(bool, timed);
        QTemporaryDir dir;
        const Recording recording(dir.filePath("session.trace"));
        const QList<TraceEntry> &trace = recording.trace;
        const QStringList &recordedResults = recording.results;
        // Pointer to the recorded session's listener, whose wire events are the reference for the
        // replayed ones.
        const Session *recorded = &recording.session;
        // Preconditions: the recording worked, and it holds the known answer for CV 3.
        QVERIFY(!trace.isEmpty());
        QVERIFY(recordedResults.contains("read 3: 0 17"));

        // timed decides whether replies wait out their traced distance from the byte that caused
        // them or are due at once.
        ReplayDevice replay(trace, timed);
        Session replayed(replay);
        QCOMPARE(replayed.run(kRecordedCvs), recordedResults);
        QVERIFY(!replay.mismatch());
        QVERIFY(replay.isFinished());
        QCOMPARE(replayed.wire.bytes(WireEvent::Kind::Out),
                 recorded->wire.bytes(WireEvent::Kind::Out));
        QCOMPARE(replayed.wire.bytes(WireEvent::Kind::In),
                 recorded->wire.bytes(WireEvent::Kind::In));
        // Untimed replies come at other times than recorded, so only then are whole events, times
        // included, compared.
        if (timed)
            QCOMPARE(replayed.wire.byteEvents(), recorded->wire.byteEvents());
    }

    // A program that says something else is stopped at the first byte that differs, and then
    // hears nothing: its operation fails rather than taking answers meant for another.
    void divergingSessionIsRefused()
    {
        QTemporaryDir dir;
        const Recording recording(dir.filePath("session.trace"));
        const QList<TraceEntry> &trace = recording.trace;
        const QStringList &recordedResults = recording.results;
        const Session *recorded = &recording.session;

        ReplayDevice replay(trace, true);
        QList<ReplayDevice::Mismatch> reported;
        replay.setMismatchHandler(
            [&reported](const ReplayDevice::Mismatch &mismatch) { reported.append(mismatch); });
        Session replayed(replay);
        // Reading CV 4 where the trace read CV 3 is the first point at which the program says
        // something else.
        const QStringList results = replayed.run({1, 2, 4, 8});

        // The two reads before the divergence get the recorded answers.
        QCOMPARE(results.mid(0, 2), recordedResults.mid(0, 2));
        // The read of CV 4 does not come back with status 0, the status the recorded read of CV 3
        // had.
        QVERIFY(!results.at(2).startsWith("read 4: 0 "));
        // recordedResults.at(3) is the recorded "read 8: 0 N"; section(' ', -1) takes its last
        // field N, so the replay must not hand that value to the read of CV 8.
        QVERIFY(!results.contains("read 8: 0 " + recordedResults.at(3).section(' ', -1)));
        // The silent device reports the first differing byte once; the bytes after it add no
        // further reports.
        QCOMPARE(reported.size(), 1);

        const QByteArray expected = recorded->wire.bytes(WireEvent::Kind::Out);
        const QByteArray sent = replayed.wire.bytes(WireEvent::Kind::Out);
        // Index of the first outgoing byte that differs; mismatch.position counts from 1, so it
        // must equal first + 1.
        qsizetype first = 0;
        while (first < sent.size() && first < expected.size() && sent[first] == expected[first])
            ++first;
        const ReplayDevice::Mismatch &mismatch = reported.constFirst();
        QCOMPARE(mismatch.position, first + 1);
        // The trace expected byte 3 and got byte 4, the CV numbers of the two reads.
        QCOMPARE(mismatch.expected, std::optional<quint8>(3));
        QCOMPARE(mismatch.received, quint8(4));
        // mismatch.line counts trace entries from 1; the entry it names must be an Out of byte 3,
        // at whatever time it was traced.
        QCOMPARE(trace.at(mismatch.line - 1).event,
                 (WireEvent{trace.at(mismatch.line - 1).event.ms, WireEvent::Kind::Out, 3, {}}));
        QCOMPARE(mismatch.text(),
                 QStringLiteral("replay: byte %1 from the program differs from the trace (line "
                                "%2): expected 03, received 04; the device stays silent")
                     .arg(first + 1)
                     .arg(mismatch.line));
        // Silent from the mismatch on: nothing the program read came after it.
        const qsizetype readBeforeMismatch = replayed.wire.bytes(WireEvent::Kind::In).size();
        // What the program read is a prefix of the recorded input and shorter than all of it.
        QVERIFY(recorded->wire.bytes(WireEvent::Kind::In)
                    .startsWith(replayed.wire.bytes(WireEvent::Kind::In)));
        QVERIFY(readBeforeMismatch < recorded->wire.bytes(WireEvent::Kind::In).size());
        // No reply is scheduled once the device has gone silent.
        QCOMPARE(replay.nextReplyDueMs(), std::nullopt);
    }

    void bytesAfterTheTraceAreRefused()
    {
        // Each entry is a wire event and its trace line: the program sends 'V' at 0 ms and the
        // device answers '0' at 3 ms.
        const QList<TraceEntry> trace{{{0, WireEvent::Kind::Out, 'V', {}}, 1},
                                      {{3, WireEvent::Kind::In, '0', {}}, 2}};
        // Untimed, so the answer is due as soon as 'V' arrives at 10.
        ReplayDevice replay(trace, false);
        replay.receive("V", 10);
        QCOMPARE(replay.takeRepliesDueBy(10), QByteArray("0"));
        QVERIFY(replay.isFinished());
        // 'I' is byte 2 from the program, past the last entry; the message gives it in hex as 49.
        replay.receive("I", 20);
        QVERIFY(replay.mismatch());
        QCOMPARE(replay.mismatch()->text(),
                 QStringLiteral("replay: byte 2 from the program (49) comes after the end of the "
                                "trace; the device stays silent"));
    }

    // What the device sent before the program said anything is waiting from the start, and a
    // timed reply keeps its distance from the byte that caused it.
    void repliesKeepTheirPlace()
    {
        // A device byte at 5 ms before the program has sent anything, then 'V' at 100 ms, answered
        // at 130 and 135 ms.
        const QList<TraceEntry> trace{{{5, WireEvent::Kind::In, 0x7E, {}}, 1},
                                      {{100, WireEvent::Kind::Out, 'V', {}}, 2},
                                      {{130, WireEvent::Kind::In, '0', {}}, 3},
                                      {{135, WireEvent::Kind::In, '4', {}}, 4}};
        ReplayDevice replay(trace, true);
        // Device bytes ahead of the program's first byte are due from time 0.
        QCOMPARE(replay.takeRepliesDueBy(0), QByteArray("\x7E"));
        // 'V' arrives at 1000 instead of 100, so its replies shift by 900: 130 becomes 1030 and
        // 135 becomes 1035.
        replay.receive("V", 1000);
        QCOMPARE(replay.nextReplyDueMs(), std::optional<qint64>(1030));
        // At 1029 the first reply is 1 ms early; at 1034 only it is due, and the second follows at
        // 1035.
        QCOMPARE(replay.takeRepliesDueBy(1029), QByteArray());
        QCOMPARE(replay.takeRepliesDueBy(1034), QByteArray("0"));
        QCOMPARE(replay.takeRepliesDueBy(1035), QByteArray("4"));
    }

    // zub-sim's own trace is the program's trace seen from the other end.
    void deviceSideTraceMirrorsTheProgramsTrace()
    {
        ProgrammerEmulator emulator;
        RecordingListener deviceSide;
        // deviceSide hears the device's own view: what the device receives is In, what it sends is
        // Out.
        TracingDevice device(emulator, deviceSide);
        Session session(device);
        session.run({8});
        QVERIFY(!session.wire.bytes(WireEvent::Kind::Out).isEmpty());
        // Each direction seen from one end equals the opposite direction seen from the other.
        QCOMPARE(deviceSide.bytes(WireEvent::Kind::In), session.wire.bytes(WireEvent::Kind::Out));
        QCOMPARE(deviceSide.bytes(WireEvent::Kind::Out), session.wire.bytes(WireEvent::Kind::In));
    }
};

QTEST_GUILESS_MAIN(ReplayTest)
#include "tst_replay.moc"
