/*
 * Drives single CV reads and writes through a CvFixture that joins the fields, the single-CV
 * operation, the serial link, an emulated Programmer with its decoder, a clock, the CV table, the
 * logs and the prompts. Each test first sets fields, fixture status or emulator faults, then calls
 * readCvFromFields or writeCvFromFields once, and afterwards inspects the bytes written, the value
 * field, isLastCvOpOk, the CV and loco log lines, prompts and the table. The fixture clock
 * supplies the times compared here, and its onPump hook runs test code while an operation waits,
 * which is how polling and cancelling are injected mid-operation.
 */
#include "CvFixture.h"

#include <QTest>

namespace {

// How the decoder behind the emulated Programmer answers a CV command.
enum class Answer { Value, CutShort, Busy, None };

// Value leaves the emulator's faults untouched; each other answer sets exactly one reply fault for
// a single CV reply.
void setAnswer(EmulatorFaults &faults, Answer answer)
{
    switch (answer) {
    case Answer::Value:
        break;
    case Answer::CutShort:
        faults.cvReadReplyBytes = 2;
        break;
    case Answer::Busy:
        faults.busyCvReplies = 1;
        break;
    case Answer::None:
        faults.unansweredCvReplies = 1;
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Answer)

// Single CV read and write: the bytes on the wire, the evaluation of the replies, the log
// lines and what reaches the table.
class CvSingleTest : public QObject
{
    Q_OBJECT

private slots:
    void wireSequence_data()
    {
        QTest::addColumn<bool>("programmingTrack");
        QTest::addColumn<bool>("multiFunction");
        QTest::addColumn<bool>("read");
        QTest::addColumn<QString>("cv");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");

        // A read is the letter C followed by the CV number as high byte then low byte, so CV 300 =
        // 1 × 256 + 44 goes out as 0x01, 0x2C.
        QTest::newRow("read CV 1") << true << true << true << "1"
                                   << "0" << QByteArray("C\x00\x01", 3);
        QTest::newRow("read CV 300") << true << true << true << "300"
                                     << "0" << QByteArray("C\x01\x2C", 3);
        // A write on the programming track is W, the two CV bytes and the value byte, followed by
        // F and then D, which switch track power off and on again.
        QTest::newRow("write PT cycles power") << true << true << false << "29"
                                               << "6"
                                               << QByteArray("W\x00\x1D\x06"
                                                             "FD",
                                                             6);
        QTest::newRow("write PT CV 300") << true << true << false << "300"
                                         << "255"
                                         << QByteArray("W\x01\x2C\xFF"
                                                       "FD",
                                                       6);
        // On the main track the command starts with M, and its last three bytes are CV high, CV
        // low and value: CV 3 value 7 ends 0x00 0x03 0x07, CV 300 value 1 ends 0x01 0x2C 0x01.
        QTest::newRow("POM multi-function") << false << true << false << "3"
                                            << "7" << QByteArray("M\x00\x03\x00\x03\x07", 6);
        QTest::newRow("POM accessory") << false << false << false << "300"
                                       << "1" << QByteArray("M\x80\x05\x01\x2C\x01", 6);
    }

    void wireSequence()
    {
        QFETCH(bool, programmingTrack);
        QFETCH(bool, multiFunction);
        QFETCH(bool, read);
        QFETCH(QString, cv);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);

        CvFixture f;
        f.fields.setProgrammingTrackMode(programmingTrack);
        f.fields.setMultiFunctionDecoder(multiFunction);
        f.fields.setCvNumberText(cv);
        f.fields.setValueText(value);
        // Exactly one operation runs per row, chosen by the read column.
        read ? f.single.readCvFromFields() : f.single.writeCvFromFields();

        QCOMPARE(f.written(), expected);
        QVERIFY(f.single.isLastCvOpOk());
        // After a successful operation the link must be released, otherwise later commands would
        // find it busy.
        QVERIFY(!f.link.isLinkBusy());
        QVERIFY(f.prompts.messages.isEmpty());
    }

    void valueOf300IsSentAsItsLowByte()
    {
        CvFixture f;
        f.fields.setCvNumberText(QStringLiteral("300"));
        f.fields.setValueText(QStringLiteral("300"));
        // Setting the field already reduces the value to one byte: 300 − 256 = 44, which is 0x2C
        // on the wire below.
        QCOMPARE(f.fields.valueText(), QStringLiteral("44"));
        f.single.writeCvFromFields();
        QCOMPARE(f.written().left(4), QByteArray("W\x01\x2C\x2C", 4));
    }

    void readReply_data()
    {
        QTest::addColumn<int>("decoderValue");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<int>("ackDelayMs");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<QString>("tableValue");

        const QStringList done{"Read CV 8", "Done"};
        // CV 8 is read throughout; the table starts at "99" and the field at "5", so each row
        // shows whether the table and the field were overwritten.
        QTest::newRow("value read") << 13 << Answer::Value << 0 << "13" << true << done << "13";
        QTest::newRow("value above 127")
            << 200 << Answer::Value << 0 << "200" << true << done << "200";
        // A reply cut to two bytes still counts as a read, giving value 0 and an "OK" result.
        QTest::newRow("short d reply reads 0")
            << 13 << Answer::CutShort << 0 << "0" << true << done << "0";
        // A busy reply puts "NR" in the field but leaves the table alone and marks the operation
        // failed.
        QTest::newRow("busy") << 13 << Answer::Busy << 0 << "NR" << false
                              << QStringList{"Read CV 8", "Busy"} << "99";
        QTest::newRow("no reply") << 13 << Answer::None << 0 << "5" << false
                                  << QStringList{"Read CV 8", "NACK"} << "99";
        // The delays straddle a limit of ten 100 ms ticks: an acknowledgement at 1010 ms is
        // refused without any log line, while one at 990 ms is accepted.
        QTest::newRow("acknowledged at tick 10 is refused")
            << 13 << Answer::Value << 1010 << "5" << false << QStringList{} << "99";
        QTest::newRow("acknowledged at tick 9")
            << 13 << Answer::Value << 990 << "13" << true << done << "13";
    }

    void readReply()
    {
        QFETCH(int, decoderValue);
        QFETCH(Answer, answer);
        QFETCH(int, ackDelayMs);
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QStringList, log);
        QFETCH(QString, tableValue);

        CvFixture f;
        f.emulator.decoder().setCv(8, quint8(decoderValue));
        setAnswer(f.emulator.faults(), answer);
        f.emulator.faults().slowCommandMs = ackDelayMs;
        f.table.setValue(8, QStringLiteral("99"));
        f.fields.setValueText(QStringLiteral("5"));
        f.single.readCvFromFields();

        QCOMPARE(f.fields.valueText(), value);
        QCOMPARE(f.single.isLastCvOpOk(), ok);
        QCOMPARE(f.cvLog.lines, log);
        QCOMPARE(f.table.value(8), tableValue);
    }

    // The reply is collected for the whole window: 21 ticks after the CV number went out.
    void readWaitsTheFullCollectionWindow()
    {
        CvFixture f;
        f.single.readCvFromFields();
        const qint64 cvSentAt = f.lastByteTime();
        // 21 ticks of 100 ms make at least 2100 ms after the CV number, and less than one more
        // tick.
        QVERIFY(f.clock.nowMs() - cvSentAt >= 2100);
        QVERIFY(f.clock.nowMs() - cvSentAt < 2200);
    }

    void readRefusals_data()
    {
        QTest::addColumn<bool>("programmingTrack");
        QTest::addColumn<bool>("powerAnswers");
        QTest::addColumn<bool>("engineRunning");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("written");

        // In POM mode a read is refused before anything is sent.
        QTest::newRow("POM mode") << false << true << false << "In POM mode CV Read not available"
                                  << QByteArray();
        // Without power the read first sends D; if the Programmer does not acknowledge it, or an
        // engine is running, the read is refused with the same prompt and nothing else is sent.
        QTest::newRow("power stays off")
            << true << false << false << "First Enable DCC or Stop Runing Engine"
            << QByteArray("D");
        QTest::newRow("engine running")
            << true << true << true << "First Enable DCC or Stop Runing Engine" << QByteArray("D");
    }

    void readRefusals()
    {
        QFETCH(bool, programmingTrack);
        QFETCH(bool, powerAnswers);
        QFETCH(bool, engineRunning);
        QFETCH(QString, message);
        QFETCH(QByteArray, written);

        CvFixture f;
        // Power starts off so every row reaches the power-on step.
        f.status.trackPowerOn = false;
        f.status.engineRunning = engineRunning;
        f.fields.setProgrammingTrackMode(programmingTrack);
        if (!powerAnswers)
            f.emulator.faults().unacknowledgedLetters = "D";
        f.single.readCvFromFields();

        QCOMPARE(f.prompts.messages, QStringList{message});
        QCOMPARE(f.written(), written);
        QVERIFY(!f.single.isLastCvOpOk());
        QVERIFY(!f.link.isLinkBusy());
    }

    void readSwitchesPowerOnFirst()
    {
        CvFixture f;
        f.status.trackPowerOn = false;
        // The poll's timer may fire at any pump, the power-on settle included; the read's hold
        // must keep it out throughout.
        bool releasedMidway = false;
        f.clock.onPump = [&f, &releasedMidway] {
            releasedMidway |= !f.link.isLinkBusy();
            f.poll.pollOnce();
        };
        f.single.readCvFromFields();
        f.clock.onPump = nullptr;
        QVERIFY(!releasedMidway);
        // Power goes on with D before the read command for CV 8, and the power change is logged to
        // the loco log, not the CV log.
        QCOMPARE(f.written(), QByteArray("DC\x00\x08", 4));
        QCOMPARE(f.locoLog.lines, QStringList{"POWER ON"});
        QVERIFY(f.single.isLastCvOpOk());
    }

    void programmingTrackWrite_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("ok");

        QTest::newRow("accepted") << Answer::Value
                                  << QByteArray("W\x00\x1D\x06"
                                                "FD",
                                                6)
                                  << QStringList{"Write CV", "Write CV:29 Value:6"} << true;
        // A busy reply still goes on to cycle power with F and D, but marks the write failed.
        QTest::newRow("busy still cycles power") << Answer::Busy
                                                 << QByteArray("W\x00\x1D\x06"
                                                               "FD",
                                                               6)
                                                 << QStringList{"Write CV", "Busy"} << false;
        // With no reply at all the write stops after its four command bytes, so power is never
        // switched off.
        QTest::newRow("no reply leaves power alone")
            << Answer::None << QByteArray("W\x00\x1D\x06", 4) << QStringList{"Write CV", "NACK"}
            << false;
    }

    void programmingTrackWrite()
    {
        QFETCH(Answer, answer);
        QFETCH(QByteArray, written);
        QFETCH(QStringList, log);
        QFETCH(bool, ok);

        CvFixture f;
        setAnswer(f.emulator.faults(), answer);
        f.fields.setCvNumberText(QStringLiteral("29"));
        f.fields.setValueText(QStringLiteral("6"));
        f.single.writeCvFromFields();

        QCOMPARE(f.written(), written);
        QCOMPARE(f.cvLog.lines, log);
        QCOMPARE(f.single.isLastCvOpOk(), ok);
        // The typed value reaches the table whatever the decoder said.
        QCOMPARE(f.table.value(29), QStringLiteral("6"));
        // Every outcome must end with track power on and the link released.
        QVERIFY(f.status.trackPowerOn);
        QVERIFY(!f.link.isLinkBusy());
    }

    void powerCycleWaitsOneSecondAndLogsToTheDecoderLog()
    {
        CvFixture f;
        f.single.writeCvFromFields();
        // The power-off and power-on commands must be at least 1000 ms apart.
        QVERIFY(f.commandTime('D') - f.commandTime('F') >= 1000);
        QCOMPARE(f.locoLog.lines, (QStringList{"POWER OFF", "POWER ON"}));
        QVERIFY(!f.written().contains('R'));
    }

    void unacknowledgedWriteIsSilent()
    {
        CvFixture f;
        // When W is not acknowledged, the write ends with no log line, no prompt and no table
        // change; CV 8's row keeps its initial "0".
        f.emulator.faults().unacknowledgedLetters = "W";
        f.single.writeCvFromFields();
        QVERIFY(f.cvLog.lines.isEmpty());
        QVERIFY(f.prompts.messages.isEmpty());
        QCOMPARE(f.table.value(8), QStringLiteral("0"));
        QVERIFY(!f.link.isLinkBusy());
    }

    void onMainWriteLogsTheAddressAndLeavesTheTable()
    {
        CvFixture f;
        // POM mode with an engine running still writes; unlike the programming track, the table
        // keeps its "0" and the log names the address.
        f.fields.setProgrammingTrackMode(false);
        f.status.engineRunning = true;
        f.fields.setCvNumberText(QStringLiteral("3"));
        f.fields.setValueText(QStringLiteral("7"));
        f.single.writeCvFromFields();
        QCOMPARE(f.cvLog.lines,
                 (QStringList{"Write CV POM mode", "At address:3 Write CV:3 Value:7"}));
        QCOMPARE(f.table.value(3), QStringLiteral("0"));
        QVERIFY(f.single.isLastCvOpOk());
    }

    // Field contents that would otherwise go out as CV 0, value 0 or to every decoder.
    void unusableInputsAreRefused_data()
    {
        QTest::addColumn<bool>("programmingTrack");
        QTest::addColumn<QString>("cv");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("message");

        // Each row is refused with a prompt before any byte is sent; CV numbers outside 1 to 65535
        // and non-numeric values such as "NR" are refused.
        QTest::newRow("CV 0") << true << "0"
                              << "1" << 3 << "CV Number must be a number from 1 to 65535";
        QTest::newRow("empty CV") << true << ""
                                  << "1" << 3 << "CV Number must be a number from 1 to 65535";
        QTest::newRow("CV 65536") << true << "65536"
                                  << "1" << 3 << "CV Number must be a number from 1 to 65535";
        QTest::newRow("empty value") << true << "5"
                                     << "" << 3 << "Value must be a number";
        QTest::newRow("NR value") << true << "5"
                                  << "NR" << 3 << "Value must be a number";
        // Address 0 is refused only in POM mode, where the address goes into the command.
        QTest::newRow("broadcast address")
            << false << "5"
            << "1" << 0 << "Decoder address must be a number above 0";
    }

    void unusableInputsAreRefused()
    {
        QFETCH(bool, programmingTrack);
        QFETCH(QString, cv);
        QFETCH(QString, value);
        QFETCH(int, address);
        QFETCH(QString, message);

        CvFixture f;
        f.fields.setProgrammingTrackMode(programmingTrack);
        f.fields.setCvNumberText(cv);
        f.fields.setValueText(value);
        // The fixture's locomotiveAddress is what a POM command would be addressed to.
        f.locomotiveAddress = address;
        f.single.writeCvFromFields();
        QCOMPARE(f.prompts.messages, QStringList{message});
        QVERIFY(f.written().isEmpty());
        QVERIFY(!f.link.isLinkBusy());
    }

    void cvBeyondTheTableIsReadButNotStored()
    {
        CvFixture f;
        f.emulator.decoder().setCv(11, 42);
        // Ten rows leave CV 11 without a row, so the read succeeds and fills the field but adds no
        // row.
        f.table.replaceRows(CvTable::defaultRows(10));
        f.fields.setCvNumberText(QStringLiteral("11"));
        f.single.readCvFromFields();
        QVERIFY(f.single.isLastCvOpOk());
        QCOMPARE(f.table.cvCount(), 10);
        QCOMPARE(f.fields.valueText(), QStringLiteral("42"));
    }

    // A reply cut off by Cancel must not be taken for the value 0.
    void cancelledReadStoresNothing()
    {
        CvFixture f;
        f.emulator.faults().cvReadReplyBytes = 2;
        // The cut reply is in; the read still waits for the rest of it.
        f.clock.onPump = [&] {
            // The cancel is requested only once "Read CV 8" is logged and more than kCvReadMs +
            // 100 ms have passed since C, so the cut reply has already arrived.
            if (f.cvLog.lines.size() == 1 &&
                f.clock.nowMs() - f.commandTime('C') > ProgrammerEmulator::kCvReadMs + 100)
                f.link.requestCancel();
        };
        f.table.setValue(8, QStringLiteral("13"));
        f.single.readCvFromFields();
        QCOMPARE(f.cvLog.lines, (QStringList{"Read CV 8", "Cancelled"}));
        // The table keeps "13", proving the partial reply was not stored as 0.
        QCOMPARE(f.table.value(8), QStringLiteral("13"));
        QVERIFY(!f.single.isLastCvOpOk());
    }
};

QTEST_GUILESS_MAIN(CvSingleTest)
#include "tst_cvsingle.moc"
