#include "FaultRig.h"
#include "HexRecords.h"
#include "PageFrames.h"
#include "TerminationSignals.h"

#include <QMap>
#include <QTest>

#include <csignal>
#include <functional>

// Every operation a user can start, against every way the Programmer can misbehave: it must end
// within its limit, never claim a success that did not happen, give the link back, let the status
// poll run again, and put nothing into the CV table that was not read from the decoder.

namespace {

constexpr int kDecoderValueBase = 100;
constexpr int kCvsInPlay = 10;
const QString kTableMark = QStringLiteral("7");
// Late acknowledgements queue ahead of the status reply for up to 2.5 s.
constexpr int kPollTurnsToRecover = 8;

enum class Fault { NoAck, LateAck, Busy, Noise, Silent, Vanish };

struct Operation
{
    QString name;
    // The longest the exchanges may take by their own limits, with room for settle times.
    int limitMs = 0;
    std::function<void(FaultRig &)> prepare;
    std::function<void(FaultRig &)> run;
    // Rows a write may set to the value typed for them, whatever the decoder answered.
    QMap<int, QString> typedValues;
    // The CV page logs nothing when the Programmer does not take a single CV command.
    bool silentWithoutAck = false;
    // Waits for no acknowledgement of a command letter: the Programmer update talks to the
    // bootloader after a bare 'R'.
    bool ackless = false;
};

const QStringList kSuccessLines = {"POWER ON",       "POWER OFF",      "RESET uC",
                                   "Speed GO",       "Accessory Do",   "Emergency Stop",
                                   "Done",           "Write CV",       "Write CV POM mode",
                                   "Write DONE !!!", "Wait For Device"};

bool claimsSuccess(const QStringList &outcome)
{
    for (const QString &line : outcome) {
        if (kSuccessLines.contains(line) || line.startsWith(QLatin1String("Write CV:")) ||
            line.startsWith(QLatin1String("At address:")) ||
            line.startsWith(QLatin1String("Speed Addr:")))
            return true;
    }
    return false;
}

void applyFault(Fault fault, EmulatorFaults &faults)
{
    switch (fault) {
    case Fault::NoAck:
        faults.unacknowledgedLetters = "DFRSYZXTCWMBO";
        break;
    case Fault::LateAck:
        // Later than the longest acceptance limit (20 ticks).
        faults.ackDelayMs = 2500;
        break;
    case Fault::Busy:
        faults.busyCvReplies = 1000;
        break;
    case Fault::Noise:
        faults.noiseBeforeAcks = QByteArray("\xFF\x00\x7E", 3);
        break;
    case Fault::Silent:
        faults.silent = true;
        break;
    case Fault::Vanish:
        // Gone the moment the operation's first byte reaches it.
        faults.disappearAfterBytes = 1;
        break;
    }
}

// A fault under which nothing the host waits for arrives in time.
bool starvesTheHost(Fault fault)
{
    return fault == Fault::NoAck || fault == Fault::Silent || fault == Fault::Vanish;
}

void singleCv(FaultRig &rig, const QString &cv, const QString &value)
{
    rig.fields.setCvNumberText(cv);
    rig.fields.setValueText(value);
}

void rangeOfThree(FaultRig &rig)
{
    rig.table.setCheckedRange(1, 3, true);
    rig.fields.setStartCvText("1");
    rig.fields.setStopCvText("3");
}

Operation operation(const QString &name, int limitMs, std::function<void(FaultRig &)> prepare,
                    std::function<void(FaultRig &)> run, QMap<int, QString> typedValues = {},
                    bool silentWithoutAck = false)
{
    return {
        name, limitMs, std::move(prepare), std::move(run), std::move(typedValues), silentWithoutAck,
        false};
}

// Three pages, the model of the emulated decoder when coded.
DecoderWrite::Job flashJob(bool coded)
{
    QStringList text;
    const QByteArray image = HexRecords::counting(3 * 128 - 20);
    for (int at = 0; at < image.size(); at += 16)
        text << HexRecords::data(at, image.mid(at, 16));
    text << HexRecords::endOfFile();
    const QString model = QStringLiteral("00004711");
    DecoderWrite::Job job{text, std::nullopt, model};
    if (coded)
        job.coded = ImageBuild::CodedOrigin{model, QStringLiteral("01.00")};
    return job;
}

CodedFile::Content programmerFirmware()
{
    CodedFile::Content firmware;
    firmware.modelName = QStringLiteral("00000000");
    firmware.firmwareVersion = QStringLiteral("04.02");
    firmware.text = flashJob(false).firmwareText.join(QLatin1Char('\n')).toLatin1();
    return firmware;
}

// The Firmware page shows what a flash ended with.
void flashDecoder(FaultRig &rig, bool coded)
{
    rig.emulator.decoder().setModelNumber(4711);
    const DecoderWrite::Result result = rig.decoderWrite.run(flashJob(coded));
    if (!result.message.isEmpty())
        rig.prompts.message(result.message);
}

void updateProgrammer(FaultRig &rig)
{
    const ProgrammerUpdate::Result result = rig.programmerUpdate.run(programmerFirmware());
    if (!result.message.isEmpty())
        rig.prompts.message(result.message);
}

QList<Operation> operations()
{
    const auto nothing = [](FaultRig &) {};
    const auto speed20 = [](FaultRig &r) { r.locomotive.setSpeed(20); };
    Operation programmerUpdate = operation("Programmer update", 25000, nothing, updateProgrammer);
    programmerUpdate.ackless = true;
    // Each limit adds up the operation's settle times, acknowledgement waits, reply waits and
    // pauses, as the command table gives them.
    return {
        operation("power on", 1000, nothing, [](FaultRig &r) { r.power.powerOn(); }),
        operation("power off", 1500, nothing, [](FaultRig &r) { r.power.powerOff(); }),
        operation("speed GO", 1500, speed20, [](FaultRig &r) { r.locomotive.go(); }),
        operation("STOP", 1500, speed20, [](FaultRig &r) { r.locomotive.stopLoco(); }),
        operation("E-STOP", 2500, nothing, [](FaultRig &r) { r.locomotive.emergencyStop(); }),
        operation("function", 1500, nothing,
                  [](FaultRig &r) { r.locomotive.functionBoxToggled(1, true); }),
        operation("accessory", 3000, nothing,
                  [](FaultRig &r) { r.accessory.switchCoil(5, Coil::Green); }),
        operation(
            "CV read", 3500, [](FaultRig &r) { singleCv(r, "3", "0"); },
            [](FaultRig &r) { r.single.readCvFromFields(); }, {}, true),
        operation(
            "CV write PT", 6000, [](FaultRig &r) { singleCv(r, "3", "55"); },
            [](FaultRig &r) { r.single.writeCvFromFields(); }, {{3, "55"}}, true),
        operation(
            "CV write on main", 3500,
            [](FaultRig &r) {
                r.fields.setProgrammingTrackMode(false);
                singleCv(r, "3", "55");
            },
            [](FaultRig &r) { r.single.writeCvFromFields(); }, {}, true),
        operation(
            "range read",
            3 * CvRangeOperations::kReadAttempts * (3500 + CvOperations::kLateAnswerQuietMs),
            rangeOfThree, [](FaultRig &r) { r.range.readCvRange(); }, {}, true),
        operation(
            "range write", 3 * CvRangeOperations::kWriteAttempts * 6000, rangeOfThree,
            [](FaultRig &r) { r.range.writeCvRange(); }, {}, true),
        operation("burst write", 30000, rangeOfThree,
                  [](FaultRig &r) { r.burst.burstWriteRange(); }),
        operation("decoder flash", 40000, nothing, [](FaultRig &r) { flashDecoder(r, false); }),
        operation("decoder flash, coded", 55000, nothing,
                  [](FaultRig &r) { flashDecoder(r, true); }),
        programmerUpdate,
    };
}

QString faultName(Fault fault)
{
    switch (fault) {
    case Fault::NoAck:
        return QStringLiteral("no ack");
    case Fault::LateAck:
        return QStringLiteral("late ack");
    case Fault::Busy:
        return QStringLiteral("busy");
    case Fault::Noise:
        return QStringLiteral("noise");
    case Fault::Silent:
        return QStringLiteral("silent");
    case Fault::Vanish:
        return QStringLiteral("vanish");
    }
    return {};
}

const QList<Fault> kFaults = {Fault::NoAck, Fault::LateAck, Fault::Busy,
                              Fault::Noise, Fault::Silent,  Fault::Vanish};

constexpr qint64 kInterruptedFlashEndsMs = 2500;

enum class Flash { Decoder, CodedDecoder, Programmer };
enum class Phase { ModelCheck, BootloaderStart, Identification, Pages };
enum class Interrupt { Cancel, Sigint, Sigterm };

// Whether the flash has reached the phase, judged by what the emulator has heard.
bool reached(FaultRig &rig, Flash flash, Phase phase)
{
    const QByteArray heard = rig.emulator.receivedData();
    switch (phase) {
    case Phase::ModelCheck:
        return rig.letters().contains('C');
    case Phase::BootloaderStart:
        return heard.contains(flash == Flash::Programmer ? 'R' : 'B');
    case Phase::Identification:
        return heard.contains('<');
    case Phase::Pages:
        return !rig.firmwareLog.lines.filter(QStringLiteral("Page Write OK")).isEmpty();
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Fault)
Q_DECLARE_METATYPE(Flash)
Q_DECLARE_METATYPE(Phase)
Q_DECLARE_METATYPE(Interrupt)

class TestFaultMatrix : public QObject
{
    Q_OBJECT

private slots:
    void everyOperationSurvivesEveryFault_data();
    void everyOperationSurvivesEveryFault();
    void everyFlashEndsCleanlyWhenInterrupted_data();
    void everyFlashEndsCleanlyWhenInterrupted();
    void cleanupTestCase();

private:
    // operation -> fault -> what the user saw, for the log.
    QMap<QString, QMap<QString, QString>> m_outcomes;
};

void TestFaultMatrix::everyOperationSurvivesEveryFault_data()
{
    QTest::addColumn<int>("operation");
    QTest::addColumn<Fault>("fault");
    const QList<Operation> all = operations();
    for (int op = 0; op < all.size(); ++op) {
        for (const Fault fault : kFaults)
            QTest::addRow("%s, %s", qPrintable(all.at(op).name), qPrintable(faultName(fault)))
                << op << fault;
    }
}

void TestFaultMatrix::everyOperationSurvivesEveryFault()
{
    QFETCH(int, operation);
    QFETCH(Fault, fault);
    const Operation op = operations().at(operation);

    FaultRig rig;
    for (int cv = 1; cv <= kCvsInPlay; ++cv) {
        if (cv != BurstWrite::kIdentityCv) {
            rig.emulator.decoder().setCv(cv, quint8(kDecoderValueBase + cv));
            rig.table.setValue(cv, kTableMark);
        }
    }
    rig.power.powerOn();
    QVERIFY(rig.status.trackPowerOn);
    rig.poll.start();
    op.prepare(rig);
    rig.clearOutcome();
    const QList<CvRow> tableBefore = rig.table.rows();

    applyFault(fault, rig.emulator.faults());
    const qint64 startMs = rig.clock.nowMs();
    op.run(rig);
    const qint64 tookMs = rig.clock.nowMs() - startMs;
    const QStringList outcome = rig.outcome();
    m_outcomes[op.name][faultName(fault)] =
        (outcome.isEmpty() ? QStringLiteral("(nothing shown)")
                           : outcome.join(QLatin1String(" / "))) +
        QStringLiteral(" [%1 ms]").arg(tookMs);

    QVERIFY2(tookMs <= op.limitMs, qPrintable(QStringLiteral("took %1 ms").arg(tookMs)));
    if (starvesTheHost(fault) && !(op.ackless && fault == Fault::NoAck)) {
        QVERIFY2(!claimsSuccess(outcome), qPrintable(outcome.join(" / ")));
        if (!op.silentWithoutAck)
            QVERIFY(!outcome.isEmpty());
    }

    // The link comes back at the operation's end; a lost port stops the poll until the
    // Programmer is plugged in again and the port reopened.
    QVERIFY(!rig.link.isLinkBusy());
    rig.emulator.faults() = EmulatorFaults{};
    if (fault == Fault::Vanish) {
        QVERIFY(rig.link.isPortFailed());
        QVERIFY(!rig.poll.isActive());
        QVERIFY(rig.link.openPort(QString::fromLatin1(SimulatedPort::kPortName)));
        rig.poll.start();
    }
    QVERIFY(rig.poll.isActive());

    // The poll shows the Programmer's values again once the bytes it still owes have come.
    rig.status.voltageText = QStringLiteral("-");
    rig.status.protectionText = QStringLiteral("-");
    for (int turn = 0; turn < kPollTurnsToRecover && rig.status.voltageText == "-"; ++turn) {
        rig.clock.sleep(StatusPoll::kPollIntervalMs);
        rig.poll.pollOnce();
    }
    QCOMPARE(rig.status.voltageText, QStringLiteral("14.50"));
    QCOMPARE(rig.status.protectionText, QStringLiteral(" Normal Op."));

    // Only values read from the decoder, or typed for a write, may have entered the table.
    const QList<CvRow> &tableAfter = rig.table.rows();
    QCOMPARE(tableAfter.size(), tableBefore.size());
    QStringList unread;
    for (int row = 0; row < tableAfter.size(); ++row) {
        const int cv = row + 1;
        const QString value = tableAfter.at(row).value;
        if (value == tableBefore.at(row).value)
            continue;
        const bool read = value == QString::number(rig.emulator.decoder().cv(cv));
        const bool typed = op.typedValues.value(cv) == value;
        if (!read && !typed)
            unread << QStringLiteral("CV %1 took %2").arg(cv).arg(value);
    }
    QVERIFY2(unread.isEmpty(), qPrintable(unread.join(QLatin1String(", "))));
}

void TestFaultMatrix::everyFlashEndsCleanlyWhenInterrupted_data()
{
    QTest::addColumn<Flash>("flash");
    QTest::addColumn<Phase>("phase");
    QTest::addColumn<Interrupt>("interrupt");
    const QList<QPair<Flash, const char *>> flashes{{Flash::Decoder, "decoder flash"},
                                                    {Flash::CodedDecoder, "decoder flash, coded"},
                                                    {Flash::Programmer, "Programmer update"}};
    const QList<QPair<Phase, const char *>> phases{{Phase::ModelCheck, "model check"},
                                                   {Phase::BootloaderStart, "bootloader start"},
                                                   {Phase::Identification, "identification"},
                                                   {Phase::Pages, "pages"}};
    const QList<QPair<Interrupt, const char *>> interrupts{{Interrupt::Cancel, "Cancel"},
                                                           {Interrupt::Sigint, "SIGINT"},
                                                           {Interrupt::Sigterm, "SIGTERM"}};
    for (const auto &[flash, flashName] : flashes) {
        for (const auto &[phase, phaseName] : phases) {
            if (phase == Phase::ModelCheck && flash != Flash::CodedDecoder)
                continue;
            for (const auto &[interrupt, interruptName] : interrupts)
                QTest::addRow("%s, %s, %s", flashName, phaseName, interruptName)
                    << flash << phase << interrupt;
        }
    }
}

// However a flash is interrupted, it ends as cancelled, closes the bootloader it opened so the
// Programmer takes commands again, and resets no CV: nothing was written whole.
void TestFaultMatrix::everyFlashEndsCleanlyWhenInterrupted()
{
    QFETCH(Flash, flash);
    QFETCH(Phase, phase);
    QFETCH(Interrupt, interrupt);
    FaultRig rig;
    rig.emulator.decoder().setModelNumber(4711);
    // The signals come as the programs take them: through the pipe into the event loop.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::terminationRequested,
                     [&rig] { rig.link.setCancelRequested(true); });
    rig.clock.processQtEvents = true;
    bool interrupted = false;
    qint64 interruptedAtMs = 0;
    rig.clock.onPump = [&] {
        if (interrupted || !reached(rig, flash, phase))
            return;
        interrupted = true;
        interruptedAtMs = rig.clock.nowMs();
        if (interrupt == Interrupt::Cancel)
            rig.link.setCancelRequested(true);
        else
            std::raise(interrupt == Interrupt::Sigint ? SIGINT : SIGTERM);
    };

    const FlashResult result = flash == Flash::Programmer
                                   ? rig.programmerUpdate.run(programmerFirmware())
                                   : rig.decoderWrite.run(flashJob(flash == Flash::CodedDecoder));
    rig.clock.onPump = nullptr;
    const qint64 endedAfterMs = rig.clock.nowMs() - interruptedAtMs;

    QVERIFY(interrupted);
    QCOMPARE(result.outcome, FlashOutcome::Cancelled);
    // What still runs after the interrupt: the page or CV read under way, the power off and its
    // settle after a model check, a bootloader's prompt awaited before its end frame, the port's
    // reopening.
    QVERIFY2(endedAfterMs <= kInterruptedFlashEndsMs, qPrintable(QString::number(endedAfterMs)));
    QVERIFY(!rig.link.isLinkBusy());
    QCOMPARE(rig.port.baudRate(), 9600);
    const auto commands = rig.emulator.commands();
    QVERIFY(std::none_of(commands.begin(), commands.end(), [](const auto &command) {
        return command.letter == 'W' && command.operands == QByteArray("\x00\x08\x01", 3);
    }));
    if (flash != Flash::Programmer && phase != Phase::ModelCheck)
        QVERIFY(rig.emulator.receivedData().endsWith(PageFrames::decoderEndFrame()));
    QVERIFY(!rig.emulator.decoderFlash().isActive());
    QVERIFY(rig.link.requestVersion().isOk());
    QVERIFY(!rig.emulator.inProgrammerBootloader());
}

void TestFaultMatrix::cleanupTestCase()
{
    QString table = QStringLiteral("\n| operation | fault | outcome (page logs, then messages) "
                                   "[virtual time] |\n|---|---|---|\n");
    for (const Operation &op : operations()) {
        for (const Fault fault : kFaults) {
            const QString outcome = m_outcomes.value(op.name).value(faultName(fault));
            if (!outcome.isEmpty())
                table +=
                    QStringLiteral("| %1 | %2 | %3 |\n").arg(op.name, faultName(fault), outcome);
        }
    }
    qInfo().noquote() << table;
}

QTEST_GUILESS_MAIN(TestFaultMatrix)
#include "tst_fault_matrix.moc"
