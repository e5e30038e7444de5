#include "FaultRig.h"

#include <QMap>
#include <QTest>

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
    return {name,
            limitMs,
            std::move(prepare),
            std::move(run),
            std::move(typedValues),
            silentWithoutAck};
}

QList<Operation> operations()
{
    const auto nothing = [](FaultRig &) {};
    const auto speed20 = [](FaultRig &r) { r.locomotive.setSpeed(20); };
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
            3 * CvJobRunner::kReadAttempts * (3500 + CvOperations::kLateAnswerQuietMs),
            rangeOfThree, [](FaultRig &r) { r.range.readCvRange(); }, {}, true),
        operation(
            "range write", 3 * CvJobRunner::kWriteAttempts * 6000, rangeOfThree,
            [](FaultRig &r) { r.range.writeCvRange(); }, {}, true),
        operation("burst write", 30000, rangeOfThree,
                  [](FaultRig &r) { r.burst.burstWriteRange(); }),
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

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestFaultMatrix : public QObject
{
    Q_OBJECT

private slots:
    void everyOperationSurvivesEveryFault_data();
    void everyOperationSurvivesEveryFault();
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
    if (starvesTheHost(fault)) {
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
