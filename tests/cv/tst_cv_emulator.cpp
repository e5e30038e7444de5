/*
 * Runs the CV read, write, range and burst operations through a rig whose line leads to an
 * emulated programmer and decoder on a virtual clock. After each operation it checks the fields,
 * the table, the logs and the CVs stored in the emulated decoder. Each test builds a fresh bench,
 * so fault settings and decoder contents never carry over. Faults are set on the emulator before
 * the operation runs. A cancel is injected from the clock's pump hook once a chosen virtual time
 * is reached.
 */
#include "CvRig.h"
#include "DecoderIdentity.h"
#include "EmulatorRig.h"

#include <QTest>

namespace {

// The CV operations against the emulated Programmer and its decoder, on virtual time.
using EmulatorBench = CvRig<EmulatedLine>;

} // namespace

class CvEmulatorTest : public QObject
{
    Q_OBJECT

private slots:
    void readsTheMakerId()
    {
        EmulatorBench b;
        // Power is not switched on first; the single POWER ON entry expected in the loco log shows
        // the read switches it on by itself.
        b.single.readCvFromFields();
        QVERIFY(b.single.isLastCvOpOk());
        QCOMPARE(b.fields.valueText(), QString::number(OwnMakerId));
        // A single read fills that CV's table row as well as the Value field.
        QCOMPARE(b.table.value(8), QString::number(OwnMakerId));
        QCOMPARE(b.locoLog.lines, QStringList{"POWER ON"});
    }

    void writeThenReadBack()
    {
        EmulatorBench b;
        b.power.powerOn();
        b.fields.setCvNumberText("3");
        b.fields.setValueText("17");
        b.single.writeCvFromFields();
        QVERIFY(b.single.isLastCvOpOk());
        QCOMPARE(int(b.emulator.decoder().cv(3)), 17);
        QVERIFY(b.status.trackPowerOn);

        // Setting the field to 0 first makes sure the 17 seen afterwards comes from the decoder,
        // not from what the write left in the field.
        b.fields.setValueText("0");
        b.single.readCvFromFields();
        QCOMPARE(b.fields.valueText(), QStringLiteral("17"));
    }

    void rangeReadFillsTheTable()
    {
        EmulatorBench b;
        b.emulator.decoder().setCv(2, 40);
        b.emulator.decoder().setCv(5, 200);
        b.power.powerOn();
        b.table.setCheckedRange(1, 6, true);
        b.fields.setStopCvText("6");
        b.range.readCvRange();
        QCOMPARE(b.table.value(2), QStringLiteral("40"));
        QCOMPARE(b.table.value(5), QStringLiteral("200"));
        // CV 1 was never set, so it reads back the emulated decoder's default address; all six CVs
        // were checked for the range.
        QCOMPARE(b.table.value(1), QString::number(SimulatedDecoder::kDefaultAddress));
    }

    void busyDecoderIsRetried()
    {
        EmulatorBench b;
        b.power.powerOn();
        // The emulator answers the next two CV requests as busy; the range read logs each Busy and
        // retries until a real answer arrives.
        b.emulator.faults().busyCvReplies = 2;
        b.table.setChecked(1, true);
        b.fields.setStopCvText("1");
        b.range.readCvRange();
        QCOMPARE(b.cvLog.lines.count("Busy"), 2);
        QCOMPARE(b.table.value(1), QString::number(SimulatedDecoder::kDefaultAddress));
    }

    // After an unanswered read the next one first waits for late answers to pass; Cancel
    // during that wait ends the read before its command goes out.
    void cancelWhileLateAnswersPass()
    {
        EmulatorBench b;
        b.power.powerOn();
        // With this fault the first read goes unanswered and ends NotAcknowledged, which is what
        // makes the second read wait for late answers.
        b.emulator.faults().unacknowledgedLetters = "C";
        QCOMPARE(b.operations.readCv(1).status, CvStatus::NotAcknowledged);
        b.emulator.faults().unacknowledgedLetters.clear();
        const qsizetype commandsBefore = b.emulator.commands().size();
        // The cancel moment is halfway through the quiet period that follows an unanswered read.
        const qint64 cancelAtMs = b.clock.nowMs() + CvOperations::kLateAnswerQuietMs / 2;
        // onPump runs each time the virtual clock is pumped, so the cancel lands during the wait
        // rather than before the read starts.
        b.clock.onPump = [&b, cancelAtMs] {
            if (b.clock.nowMs() >= cancelAtMs)
                b.link.requestCancel();
        };

        QCOMPARE(b.operations.readCv(1).status, CvStatus::Cancelled);
        // An unchanged command count shows the read command never went out.
        QCOMPARE(b.emulator.commands().size(), commandsBefore);
        // The read returns before a full quiet period has passed since the cancel, so it did not
        // sit out the wait.
        QVERIFY(b.clock.nowMs() < cancelAtMs + CvOperations::kLateAnswerQuietMs);
    }

    void burstWritesTheDecoder()
    {
        EmulatorBench b;
        for (int cv = 1; cv <= 20; ++cv) {
            // CV 8 is unchecked and holds the maker id, so only 19 of the 20 CVs are
            // burst-written.
            b.table.setChecked(cv, cv != 8);
            b.table.setValue(cv, QString::number(cv + 100));
        }
        b.table.setValue(8, QString::number(OwnMakerId));
        b.fields.setStopCvText("20");
        b.burst.burstWriteRange();

        // No prompt was raised, so the burst went ahead without asking or refusing.
        QVERIFY(b.prompts.messages.isEmpty());
        QCOMPARE(b.emulator.burstRecords().size(), 19);
        QCOMPARE(int(b.emulator.decoder().cv(1)), 101);
        QCOMPARE(int(b.emulator.decoder().cv(20)), 120);
        // After the burst the emulated decoder has left its bootloader.
        QVERIFY(!b.emulator.inBootloader());
        QCOMPARE(b.cvLog.lines.last(), QStringLiteral("Write DONE !!!"));
    }

    void lostRecordAnswersAreRepeated()
    {
        EmulatorBench b;
        // The next two burst records get no acknowledgement; each is logged as Write NOT Done and
        // sent again, and CV 2 still ends at 9.
        b.emulator.faults().unacknowledgedBurstRecords = 2;
        b.table.setCheckedRange(1, 3, true);
        b.table.setValue(2, "9");
        b.fields.setStopCvText("3");
        b.burst.burstWriteRange();
        QCOMPARE(b.cvLog.lines.count("Write NOT Done"), 2);
        QCOMPARE(int(b.emulator.decoder().cv(2)), 9);
    }
};

QTEST_GUILESS_MAIN(CvEmulatorTest)
#include "tst_cv_emulator.moc"
