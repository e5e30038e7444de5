/*
 * Runs ProgrammerUpdate, the rewrite of the Programmer's own flash, end to end against
 * FirmwareRig, which bundles an emulated Programmer, a simulated clock, the serial port and the
 * link. Tests set emulator faults before a run, hook rig.clock.onPump to watch or cancel it at
 * chosen moments, then check the result, the firmware log, the emulator's flash and received
 * bytes, and that the line is back at 9600 baud and no longer busy. Further tests cover when
 * offer() asks before updating, and ProgrammerMaintenance's test and off commands with and without
 * an answer.
 */
#include "FirmwareRig.h"
#include "FlashSession.h"
#include "PageFrames.h"
#include "ProgrammerMaintenance.h"
#include "RecordingPrompts.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Must match the Programmer target's failure text from PageTransfer character for character.
const QString kCorrupted =
    QStringLiteral("Flash Write Corrupted, ReFlash again the microporcessor");
// The speed the pages travel at; the line starts and must end at 9600.
constexpr qint32 kBootloaderBaud = 115200;

} // namespace

class TestProgrammerUpdate : public QObject
{
    Q_OBJECT

private slots:
    void updateSwitchesSpeedAndWritesTheFlash();
    void failuresReturnTheLineTo9600_data();
    void failuresReturnTheLineTo9600();
    void cancelDuringThePages();
    void cancelBeforeThePagesSendsNone_data();
    void cancelBeforeThePagesSendsNone();
    void badImageTouchesNothing_data();
    void badImageTouchesNothing();
    void portLostAtTheRestartIsReported();
    void commandsWorkAfterAnUpdate();
    void offer_data();
    void offer();
    void testAndOff_data();
    void testAndOff();
};

void TestProgrammerUpdate::updateSwitchesSpeedAndWritesTheFlash()
{
    FirmwareRig rig;
    // 11 x 128 - 5 = 1403 bytes, so the last of 11 pages holds 123 bytes and the log reaches page
    // 000b.
    const QByteArray image = HexRecords::counting(11 * 128 - 5, 3);
    QList<qint32> speeds;
    // Runs on every clock pump; appending only on a change records each speed once, in the order
    // used.
    rig.clock.onPump = [&] {
        if (speeds.isEmpty() || speeds.last() != rig.port.baudRate())
            speeds << rig.port.baudRate();
    };

    const ProgrammerUpdate::Result result =
        rig.programmerUpdate.run(FirmwareRig::programmerFirmware(image, "04.02"));

    QCOMPARE(result.outcome, ProgrammerUpdate::Outcome::Written);
    QVERIFY(result.message.isEmpty());
    QCOMPARE(rig.emulator.completedProgrammerUpdates(), 1);
    QCOMPARE(rig.emulator.programmerFlash().left(image.size()), image);
    // The pages went at the bootloader's speed; the line ends where it began.
    QCOMPARE(speeds, (QList<qint32>{9600, kBootloaderBaud}));
    QCOMPARE(rig.port.baudRate(), 9600);
    QVERIFY(!rig.link.isLinkBusy());
    const QStringList &log = rig.firmwareLog.lines;
    // The first log line names the file's model and version, before any page is logged.
    QCOMPARE(log.first(), QStringLiteral("Update file for Model:00000000 Firmware Ver.:04.02"));
    // Page numbers of the Programmer's own bootloader are hexadecimal.
    QVERIFY(log.contains(QStringLiteral("Page Write OK000a")));
    // 11 pages log 0001 to 000b, so page 10 appears as 000a.
    QVERIFY(log.contains(QStringLiteral("Page Write OK000b")));
    // The run ends with exactly these two lines, in this order.
    QCOMPARE(log.mid(log.size() - 2), (QStringList{QStringLiteral("Write DONE !!!"),
                                                   QStringLiteral("Programmer Ready to Use")}));
}

void TestProgrammerUpdate::failuresReturnTheLineTo9600_data()
{
    QTest::addColumn<bool>("neverReturns");
    QTest::addColumn<QByteArray>("identification");
    QTest::addColumn<int>("unacknowledged");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("limitMs");

    using O = ProgrammerUpdate::Outcome;
    // limitMs bounds the simulated time each path takes, so a slower path fails even with the
    // right outcome.
    QTest::newRow("silent after 'R'") << true << QByteArray() << 0 << int(O::NoPrompt)
                                      << ProgrammerUpdate::kNoPromptMessage << qint64(10300);
    // Only the first byte differs from the ATmega168's NmcS!, which gives WrongMicroprocessor and
    // a message.
    QTest::newRow("other microprocessor")
        << false << QByteArray("XmcS!") << 0 << int(O::WrongMicroprocessor)
        << QStringLiteral("Microprocessor don't match !!!") << qint64(1500);
    // Only the last byte differs here, which ends as NotIdentified with no message.
    QTest::newRow("later identification byte wrong")
        << false << QByteArray("NmcS?") << 0 << int(O::NotIdentified) << QString() << qint64(3000);
    // 300 bytes make 3 pages; a third unanswered page exceeds the two the Programmer tolerates, so
    // the flash counts as corrupted.
    QTest::newRow("three pages unanswered")
        << false << QByteArray() << 3 << int(O::PagesFailed) << kCorrupted << qint64(4000);
    // Two failures are tolerated, so the update completes, within a longer limit for the retries.
    QTest::newRow("two unanswered, then on")
        << false << QByteArray() << 2 << int(O::Written) << QString() << qint64(7000);
}

void TestProgrammerUpdate::failuresReturnTheLineTo9600()
{
    QFETCH(bool, neverReturns);
    QFETCH(QByteArray, identification);
    QFETCH(int, unacknowledged);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(qint64, limitMs);
    FirmwareRig rig;
    rig.emulator.setProgrammerResetNeverReturns(neverReturns);
    rig.emulator.programmerFlashFaults().identification = identification;
    rig.emulator.programmerFlashFaults().unacknowledgedPages = unacknowledged;

    const ProgrammerUpdate::Result result = rig.programmerUpdate.run(
        FirmwareRig::programmerFirmware(HexRecords::counting(300), "04.02"));

    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.message, message);
    // On failure the message prints the simulated time reached.
    QVERIFY2(rig.clock.nowMs() <= limitMs, qPrintable(QString::number(rig.clock.nowMs())));
    // Each unanswered page logs one NOT Done line, so the count equals the faults injected.
    QCOMPARE(rig.firmwareLog.lines.count(QStringLiteral("Page Write NOT Done")), unacknowledged);
    QCOMPARE(rig.port.baudRate(), 9600);
    QVERIFY(rig.port.isOpen());
    QVERIFY(!rig.link.isPortFailed());
    QVERIFY(!rig.link.isLinkBusy());
    // A failed update sends no end bytes: the Programmer stays in its bootloader.
    QCOMPARE(rig.emulator.completedProgrammerUpdates(),
             outcome == int(ProgrammerUpdate::Outcome::Written) ? 1 : 0);
}

void TestProgrammerUpdate::cancelDuringThePages()
{
    FirmwareRig rig;
    qint64 cancelledAt = -1;
    // Cancels once, at the first pump after page 2 is logged, and records the simulated time.
    rig.clock.onPump = [&] {
        if (cancelledAt < 0 &&
            rig.firmwareLog.lines.contains(QStringLiteral("Page Write OK0002"))) {
            cancelledAt = rig.clock.nowMs();
            rig.link.setCancelRequested(true);
        }
    };

    const ProgrammerUpdate::Result result = rig.programmerUpdate.run(
        FirmwareRig::programmerFirmware(HexRecords::counting(20 * 128), "04.02"));

    QCOMPARE(result.outcome, ProgrammerUpdate::Outcome::Cancelled);
    // Pages were already written, so even a cancel reports the flash as corrupted.
    QCOMPARE(result.message, kCorrupted);
    QVERIFY(cancelledAt >= 0);
    // The transfer must stop within one simulated second of the request instead of sending the
    // remaining pages.
    QVERIFY2(rig.clock.nowMs() - cancelledAt < 1000,
             qPrintable(QString::number(rig.clock.nowMs())));
    QCOMPARE(rig.port.baudRate(), 9600);
    QVERIFY(!rig.link.isLinkBusy());
}

void TestProgrammerUpdate::cancelBeforeThePagesSendsNone_data()
{
    QTest::addColumn<char>("cancelAfter");

    // Cancels just after the restart byte reaches the emulator, before identification.
    QTest::newRow("restart") << ProgrammerUpdate::kRestart;
    // Cancels after the identification byte, still before any page frame.
    QTest::newRow("identification") << FlashSession::kHello;
}

void TestProgrammerUpdate::cancelBeforeThePagesSendsNone()
{
    QFETCH(char, cancelAfter);
    FirmwareRig rig;
    bool cancelled = false;
    rig.clock.onPump = [&] {
        // contains() searches every byte received so far, so the cancel fires at the first pump
        // after that byte arrived.
        if (!cancelled && rig.emulator.receivedData().contains(cancelAfter)) {
            cancelled = true;
            rig.link.setCancelRequested(true);
        }
    };
    const QByteArray flashBefore = rig.emulator.programmerFlash();

    const ProgrammerUpdate::Result result = rig.programmerUpdate.run(
        FirmwareRig::programmerFirmware(HexRecords::counting(300), "04.02"));

    QVERIFY(cancelled);
    QCOMPARE(result.outcome, ProgrammerUpdate::Outcome::Cancelled);
    // No page was written, so no corruption message is given.
    QCOMPARE(result.message, QString());
    QCOMPARE(rig.emulator.programmerFlash(), flashBefore);
    QCOMPARE(rig.firmwareLog.lines.filter(QStringLiteral("Page Write")), QStringList());
    // End bytes alone do not count as a completed update.
    QCOMPARE(rig.emulator.completedProgrammerUpdates(), 0);
    QCOMPARE(rig.port.baudRate(), 9600);
    QVERIFY(rig.port.isOpen());
    QVERIFY(!rig.link.isLinkBusy());
    // Its flash untouched, the bootloader got its end bytes: the Programmer runs as it was.
    QVERIFY(rig.emulator.receivedData().endsWith(PageFrames::programmerEndBytes()));
    // The Programmer must answer commands again after the cancel.
    QVERIFY(rig.link.requestVersion().isOk());
}

void TestProgrammerUpdate::badImageTouchesNothing_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message");
    // An end-of-file record alone is valid hex that holds no data.
    QTest::newRow("no data") << QByteArray(":00000001FF\n") << ImageBuild::kEmptyMessage;
    // A record cut off after its count, address and type fields is a format error.
    QTest::newRow("damaged") << QByteArray(":10000000\n") << ImageBuild::kFormatErrorMessage;
    // 128 bytes from 0x3800 end at 0x3800 + 127 = 0x387F, the address the message names, past the
    // ATmega168 limit of 0x37FF.
    QTest::newRow("into the boot section")
        << FirmwareRig::hexText(HexRecords::counting(128), 0x3800).join('\n').toLatin1()
        << QStringLiteral("The firmware has a byte at address 0x387F, outside the application "
                          "flash of the ATmega168 (0x0000 to 0x37FF). Nothing was written.");
}

// An image that cannot be written whole never restarts the Programmer nor reopens its port.
void TestProgrammerUpdate::badImageTouchesNothing()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    FirmwareRig rig;
    // Starts from a valid Programmer file and replaces only its text, so any rejection comes from
    // the hex content alone.
    CodedFile::Content firmware = FirmwareRig::programmerFirmware({}, "04.02");
    firmware.text = text;
    // Counts linkBusyChanged emissions: the link must never even be marked busy.
    QSignalSpy busy(&rig.link, &ProgrammerLink::linkBusyChanged);

    const ProgrammerUpdate::Result result = rig.programmerUpdate.run(firmware);

    QCOMPARE(result.outcome, ProgrammerUpdate::Outcome::BadImage);
    QCOMPARE(result.message, message);
    // Rejection happens before any byte is sent, the restart included.
    QCOMPARE(rig.emulator.receivedData(), QByteArray());
    QCOMPARE(busy.size(), 0);
    QVERIFY(rig.port.isOpen());
}

void TestProgrammerUpdate::portLostAtTheRestartIsReported()
{
    FirmwareRig rig;
    // The adapter goes with the restart: neither speed can be opened again.
    rig.emulator.faults().disappearAfterBytes = 1;

    const ProgrammerUpdate::Result result = rig.programmerUpdate.run(
        FirmwareRig::programmerFirmware(HexRecords::counting(300), "04.02"));

    QCOMPARE(result.outcome, ProgrammerUpdate::Outcome::PortFailed);
    // The message names both speeds, one for each reopening attempt.
    QVERIFY2(result.message.contains(QStringLiteral("at 115200 baud")), qPrintable(result.message));
    QVERIFY2(result.message.contains(QStringLiteral("at 9600 baud")), qPrintable(result.message));
    // The link stays marked port-failed and the port closed, though the port's stored speed is
    // back at 9600.
    QVERIFY(rig.link.isPortFailed());
    QVERIFY(!rig.port.isOpen());
    QCOMPARE(rig.port.baudRate(), 9600);
    QVERIFY(!rig.link.isLinkBusy());
    // Loss is reported within one simulated second, without waiting out a prompt timeout.
    QVERIFY(rig.clock.nowMs() < 1000);
}

void TestProgrammerUpdate::commandsWorkAfterAnUpdate()
{
    FirmwareRig rig;
    // The result is ignored; only the link's state after the update is checked.
    rig.programmerUpdate.run(FirmwareRig::programmerFirmware(HexRecords::counting(300), "04.02"));
    QCOMPARE(rig.link.requestVersion().version, QString::fromLatin1(rig.emulator.version()));
    // The link's stored version must also match the emulator's after the update.
    QCOMPARE(rig.link.programmerVersion(), QString::fromLatin1(rig.emulator.version()));
}

void TestProgrammerUpdate::offer_data()
{
    QTest::addColumn<QString>("programmerVersion");
    QTest::addColumn<bool>("automatic");
    QTest::addColumn<bool>("silentSameVersion");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("updated");

    const QString differs =
        QStringLiteral("Programmer ver.:04.01, Update Firmware ver.:04.02 Proceed Upgrade?");
    const QString same = QStringLiteral("Same Firmware version:04.02 detected! Proceed Upgrade?");
    // At start-up, with silentSameVersion and equal versions, nothing is asked or written.
    QTest::newRow("equal at start-up: silent")
        << "04.02" << true << true << true << QString() << false;
    // From the button, an equal version is still asked about and, answered Yes, written.
    QTest::newRow("equal by the button: asked")
        << "04.02" << false << false << true << same << true;
    // Answered No, nothing is written and no command reaches the emulator.
    QTest::newRow("differs, answered No") << "04.01" << false << false << false << differs << false;
    QTest::newRow("differs at start-up, Yes") << "04.01" << true << true << true << differs << true;
}

void TestProgrammerUpdate::offer()
{
    QFETCH(QString, programmerVersion);
    QFETCH(bool, automatic);
    QFETCH(bool, silentSameVersion);
    QFETCH(bool, answer);
    QFETCH(QString, question);
    QFETCH(bool, updated);
    FirmwareRig rig;
    rig.emulator.setVersion(programmerVersion.toLatin1());
    // Lets the link learn the emulator's version before offer() compares it with the file's.
    rig.link.requestVersion();
    RecordingPrompts prompts;
    prompts.defaultAnswer = answer;
    // Commands sent so far, to prove that a declined or silent offer sends none.
    const int commandsBefore = rig.emulator.commands().size();

    ProgrammerUpdate::Offer offer;
    offer.automatic = automatic;
    offer.silentSameVersion = silentSameVersion;
    const auto outcome = rig.programmerUpdate.offer(
        FirmwareRig::programmerFirmware(HexRecords::counting(300), "04.02"), offer, prompts);

    QCOMPARE(prompts.questions, question.isEmpty() ? QStringList() : QStringList{question});
    // offer() returns a result only when it ran the update.
    QCOMPARE(outcome.has_value(), updated);
    QCOMPARE(rig.emulator.completedProgrammerUpdates(), updated ? 1 : 0);
    if (!updated)
        QCOMPARE(rig.emulator.commands().size(), commandsBefore);
    // No row may show a message, only the question.
    QVERIFY(prompts.messages.isEmpty());
}

void TestProgrammerUpdate::testAndOff_data()
{
    QTest::addColumn<bool>("off");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("logLine");
    QTest::addColumn<QString>("message");

    QTest::newRow("Test answered")
        << false << false << QStringLiteral("Programmer ON") << QString();
    QTest::newRow("Off answered") << true << false << QStringLiteral("All OFF") << QString();
    QTest::newRow("Test unanswered")
        << false << true << QString()
        << QStringLiteral("The Programmer did not answer 'O' within 10 seconds.");
    QTest::newRow("Off unanswered") << true << true << QString()
                                    << QStringLiteral("The Programmer did not answer 'F' within "
                                                      "10 seconds.");
}

void TestProgrammerUpdate::testAndOff()
{
    QFETCH(bool, off);
    QFETCH(bool, silent);
    QFETCH(QString, logLine);
    QFETCH(QString, message);
    FirmwareRig rig;
    // Both flags start set so that the off command's effect can be seen.
    rig.status.engineRunning = true;
    rig.status.trackPowerOn = true;
    // A silent emulator makes each command wait out kAnswerMs.
    rig.emulator.faults().silent = silent;
    ProgrammerMaintenance maintenance(rig.link, rig.status, rig.firmwareLog);

    const QString shown = off ? maintenance.off() : maintenance.test();

    QCOMPARE(shown, message);
    QCOMPARE(rig.firmwareLog.lines, logLine.isEmpty() ? QStringList() : QStringList{logLine});
    // No command may wait beyond its answer timeout plus 100 ms of simulated time.
    QVERIFY(rig.clock.nowMs() <= ProgrammerMaintenance::kAnswerMs + 100);
    // Only an answered off clears track power and engine; test, and an unanswered off, leave both
    // set.
    const bool switchedOff = off && !silent;
    QCOMPARE(rig.status.trackPowerOn, !switchedOff);
    QCOMPARE(rig.status.engineRunning, !switchedOff);
    QVERIFY(!rig.link.isLinkBusy());
}

QTEST_GUILESS_MAIN(TestProgrammerUpdate)
#include "tst_programmerupdate.moc"
