#include "CvBatchReport.h"
#include "CvFixture.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// The decoder holds ten times its number in each CV the tests use.
void fillDecoder(CvFixture &f)
{
    for (int cv = 1; cv <= 10; ++cv)
        f.emulator.decoder().setCv(cv, quint8(cv * 10));
}

QList<CvJob> reads(int first, int last)
{
    QList<CvJob> jobs;
    for (int cv = first; cv <= last; ++cv)
        jobs.append(CvJob::read(cv));
    return jobs;
}

QList<CvStatus> statuses(const CvBatchOutcome &batch)
{
    QList<CvStatus> list;
    for (const CvOutcome &outcome : batch.outcomes)
        list.append(outcome.status);
    return list;
}

// Presses Cancel once the operation has run for atMs of virtual time; remembers when.
struct CancelAt
{
    CancelAt(CvFixture &f, int atMs) : m_f(f), m_startMs(f.clock.nowMs())
    {
        f.clock.onPump = [this, atMs] {
            if (pressedAtMs < 0 && m_f.clock.nowMs() - m_startMs >= atMs) {
                pressedAtMs = m_f.clock.nowMs();
                m_f.link.requestCancel();
            }
        };
    }

    CvFixture &m_f;
    qint64 m_startMs = 0;
    qint64 pressedAtMs = -1;
};

enum class Operation { Read, WritePt, WriteOnMain, RangeRead, RangeWrite };

void start(CvFixture &f, Operation operation)
{
    f.fields.setCvNumberText(QStringLiteral("3"));
    f.fields.setValueText(QStringLiteral("99"));
    f.table.setCheckedRange(1, 3, true);
    f.fields.setStartCvText(QStringLiteral("1"));
    f.fields.setStopCvText(QStringLiteral("3"));
    switch (operation) {
    case Operation::Read:
        f.single.readCvFromFields();
        break;
    case Operation::WritePt:
        f.single.writeCvFromFields();
        break;
    case Operation::WriteOnMain:
        f.fields.setProgrammingTrackMode(false);
        f.single.writeCvFromFields();
        break;
    case Operation::RangeRead:
        f.range.readCvRange();
        break;
    case Operation::RangeWrite:
        f.range.writeCvRange();
        break;
    }
}

const QStringList kDoneLines = {"Done", "Write CV:3 Value:99", "At address:3 Write CV:3 Value:99"};

} // namespace

Q_DECLARE_METATYPE(Operation)

// The one runner of CV jobs: single attempts, batches with their retries, and the ways a batch
// ends early.
class CvJobsTest : public QObject
{
    Q_OBJECT

private slots:
    void batchReadsEveryJobInOrder()
    {
        CvFixture f;
        fillDecoder(f);
        QSignalSpy progress(&f.jobs, &CvJobRunner::progress);
        const CvBatchOutcome batch = f.jobs.runBatch(reads(2, 4));
        QCOMPARE(batch.end, CvBatchEnd::Completed);
        QCOMPARE(batch.outcomes.size(), 3);
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(batch.outcomes.at(index).cv, index + 2);
            QCOMPARE(int(batch.outcomes.at(index).value), (index + 2) * 10);
        }
        QVERIFY(batch.failedCvs().isEmpty());
        QCOMPARE(progress.size(), 3);
        QCOMPARE(progress.at(2).at(0).toInt(), 3);
        QVERIFY(!f.link.isLinkBusy());
        QVERIFY(!f.jobs.isRunning());
    }

    // A port lost under a batch ends it at once: no further attempt, nothing more sent.
    void lostPortEndsTheBatchAtOnce()
    {
        CvFixture f;
        fillDecoder(f);
        // CV 1's read is three bytes; the next command's letter is the last byte that arrives.
        f.emulator.faults().disappearAfterBytes = 4;
        const CvBatchOutcome batch = f.jobs.runBatch(reads(1, 5));
        QCOMPARE(batch.end, CvBatchEnd::PortLost);
        QCOMPARE(statuses(batch),
                 (QList<CvStatus>{CvStatus::Ok, CvStatus::NotAcknowledged, CvStatus::NotSent,
                                  CvStatus::NotSent, CvStatus::NotSent}));
        QCOMPARE(f.written(), QByteArray("C\x00\x01"
                                         "C",
                                         4));
        QCOMPARE(batchEndReport(batch, QStringLiteral("not read")),
                 QStringLiteral("the port to the Programmer was lost; not read: CV 2, 3, 4, 5"));
    }

    // A Programmer that answers nothing for three CVs in a row is given up, retries and all.
    void silentProgrammerEndsTheBatchAfterThreeCvs_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<int>("attempts");
        QTest::newRow("read") << true << CvJobRunner::kReadAttempts;
        QTest::newRow("write") << false << CvJobRunner::kWriteAttempts;
    }

    void silentProgrammerEndsTheBatchAfterThreeCvs()
    {
        QFETCH(bool, read);
        QFETCH(int, attempts);

        CvFixture f;
        fillDecoder(f);
        // CV 1 is done; then the Programmer locks up.
        f.emulator.faults().silentAfterCommands = read ? 1 : 3;
        QList<CvJob> jobs;
        for (int cv = 1; cv <= 7; ++cv)
            jobs.append(read ? CvJob::read(cv) : CvJob::write(cv, 5));
        const CvBatchOutcome batch = f.jobs.runBatch(jobs);
        QCOMPARE(batch.end, CvBatchEnd::ProgrammerSilent);
        QCOMPARE(batch.outcomes.at(0).status, CvStatus::Ok);
        for (int index = 1; index <= 3; ++index)
            QVERIFY(batch.outcomes.at(index).isUnanswered());
        for (int index = 4; index < 7; ++index)
            QCOMPARE(batch.outcomes.at(index).status, CvStatus::NotSent);
        const char letter = read ? 'C' : 'W';
        QCOMPARE(f.written().count(letter), 1 + 3 * attempts);
        QCOMPARE(
            batchEndReport(batch, QStringLiteral("not written")),
            QStringLiteral("the Programmer stopped answering; not written: CV 2, 3, 4, 5, 6, 7"));
    }

    // The CV page says the same in its log, once, after the attempts' own lines.
    void rangeUnderASilentProgrammerSaysWhichCvsWereNotWritten()
    {
        CvFixture f;
        // CV 1 is written (with its power cycle); then the Programmer locks up.
        f.emulator.faults().silentAfterCommands = 3;
        f.table.setCheckedRange(1, 5, true);
        f.fields.setStopCvText(QStringLiteral("5"));
        f.range.writeCvRange();
        QCOMPARE(f.cvLog.lines.constLast(),
                 QStringLiteral("the Programmer stopped answering; not written: CV 2, 3, 4, 5"));
        QCOMPARE(f.written().count('W'), 1 + 3 * CvJobRunner::kWriteAttempts);
        QVERIFY(f.prompts.messages.isEmpty());
        QVERIFY(!f.batch.isRunning());
    }

    // A cancelled read's reply may still come; it must not be taken for the next read's.
    void lateReplyOfACancelledReadAnswersNothing()
    {
        CvFixture f;
        fillDecoder(f);
        qint64 acceptedAtMs = -1;
        QObject::connect(&f.jobs, &CvJobRunner::accepted,
                         [&](const CvJob &) { acceptedAtMs = f.clock.nowMs(); });
        bool pressed = false;
        f.clock.onPump = [&] {
            if (!pressed && acceptedAtMs >= 0 && f.clock.nowMs() - acceptedAtMs >= 200) {
                pressed = true;
                f.link.requestCancel();
            }
        };
        QCOMPARE(f.jobs.runOne(CvJob::read(1)).status, CvStatus::Cancelled);
        const CvOutcome next = f.jobs.runOne(CvJob::read(2));
        QCOMPARE(next.status, CvStatus::Ok);
        QCOMPARE(int(next.value), 20);
    }

    // Cancel at any phase of a CV operation ends it within 100 ms, gives the link back, and
    // neither stores nor reports anything as done.
    void cancelAtEachPhase_data()
    {
        QTest::addColumn<Operation>("operation");
        QTest::addColumn<int>("cancelAtMs");

        const QList<std::pair<const char *, Operation>> operations = {
            {"read", Operation::Read},
            {"write", Operation::WritePt},
            {"write on main", Operation::WriteOnMain},
            {"range read", Operation::RangeRead},
            {"range write", Operation::RangeWrite}};
        // Settle, acknowledgement, early and late in the reply or on-main wait; a write on the
        // programming track is answered after 400 ms and is done from then on.
        for (const auto &[name, operation] : operations) {
            const bool answeredEarly =
                operation == Operation::WritePt || operation == Operation::RangeWrite;
            for (const int atMs : {0, 50, 101, 300, 900}) {
                if (!answeredEarly || atMs < ProgrammerEmulator::kCvWriteMs)
                    QTest::addRow("%s at %d ms", name, atMs) << operation << atMs;
            }
        }
        QTest::addRow("read late in the reply") << Operation::Read << 1500;
    }

    void cancelAtEachPhase()
    {
        QFETCH(Operation, operation);
        QFETCH(int, cancelAtMs);

        CvFixture f;
        fillDecoder(f);
        for (int cv = 1; cv <= 3; ++cv)
            f.table.setValue(cv, QStringLiteral("7"));
        const CancelAt cancel(f, cancelAtMs);
        start(f, operation);

        QVERIFY(cancel.pressedAtMs >= 0);
        QVERIFY2(f.clock.nowMs() - cancel.pressedAtMs <= 100,
                 qPrintable(QString::number(f.clock.nowMs() - cancel.pressedAtMs)));
        QVERIFY(!f.link.isLinkBusy());
        QVERIFY(!f.batch.isRunning());
        for (int cv = 1; cv <= 3; ++cv)
            QCOMPARE(f.table.value(cv), QStringLiteral("7"));
        for (const QString &line : kDoneLines)
            QVERIFY2(!f.cvLog.lines.contains(line), qPrintable(line));
        QVERIFY(!f.single.isLastCvOpOk());
        QVERIFY(f.cvLog.lines.contains(QStringLiteral("Cancelled")));
    }
};

QTEST_GUILESS_MAIN(CvJobsTest)
#include "tst_cvjobs.moc"
