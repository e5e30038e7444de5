/*
 * Drives whole decoder firmware writes against an emulated Programmer and decoder held in a
 * FirmwareRig. rig.clock supplies the time and an onPump hook that tests use to act while a write
 * waits. Each test sets emulator faults or a cancel trigger, runs one DecoderWrite job, and checks
 * the outcome, the message, the flash and the pages the emulated bootloader received, the log
 * lines, whether the CV reset was sent, and that the link is free and answers again. A plain job
 * goes straight to the bootloader start. A job with a coded origin first reads and compares the
 * decoder's model.
 */
#include "FirmwareFile.h"
#include "FirmwareRig.h"
#include "ModelCheck.h"
#include "PageFrames.h"
#include "PageTransfer.h"

#include <QSignalSpy>

#include <QTest>
#include <algorithm>

namespace {

// Used both when five pages go unanswered and when a cancel comes during the pages.
const QString kCorrupted =
    QStringLiteral("Flash Write Corrupted, ReFlash again the microprocessor");

// The CV reset after a write: power on, the write, its settling, power off.
constexpr qint64 kResetBoundMs = 10000;

// No coded origin and no file model, so no model check runs and the bootloader start is the first
// command.
DecoderWrite::Job plainJob(const QByteArray &image, int address = 0)
{
    return {FirmwareRig::hexText(image, address), std::nullopt, {}};
}

// The coded origin turns on the model check, which reads the decoder's model and compares it with
// model before anything is written.
DecoderWrite::Job codedJob(const QByteArray &image, const QString &model)
{
    return {FirmwareRig::hexText(image), ImageBuild::CodedOrigin{model, QStringLiteral("01.00")},
            model};
}

// The CV reset shows as a 'W' command with operands 00 08 01, which writes 1 to CV 8.
bool resetTheCvs(const FirmwareRig &rig)
{
    const auto commands = rig.emulator.commands();
    return std::any_of(commands.begin(), commands.end(), [](const ProgrammerEmulator::Command &c) {
        return c.letter == 'W' && c.operands == QByteArray("\x00\x08\x01", 3);
    });
}

// The Programmer takes commands again once a write has ended, however it ended.
bool answersCommands(FirmwareRig &rig)
{
    // A version request that succeeds shows the link was given back and the Programmer still
    // replies.
    return rig.link.requestVersion().isOk();
}

// Where a write is when the user cancels it before any page went out.
enum class CancelMoment { ReadingTheModel, ModelRead, TransferStart, Identification };

} // namespace

// Registered so that CancelMoment can be used as a QTest data column.
Q_DECLARE_METATYPE(CancelMoment)

class TestDecoderWrite : public QObject
{
    Q_OBJECT

private slots:
    void writesTheImageIntoTheDecoderFlash_data();
    void writesTheImageIntoTheDecoderFlash();
    void plainWriteLogsEveryStepInOrder();
    void modelCheck_data();
    void modelCheck();
    void failuresEndWithinTheirLimit_data();
    void failuresEndWithinTheirLimit();
    void cancelEndsEveryWaitAtOnce_data();
    void cancelEndsEveryWaitAtOnce();
    void cancelBeforeThePagesSendsNone_data();
    void cancelBeforeThePagesSendsNone();
    void cancelLeftFromBeforeIsNotHeard();
    void unusableImageSendsNothing_data();
    void unusableImageSendsNothing();
    void toolMadeFilesAreCheckedAgainstTheFlash_data();
    void toolMadeFilesAreCheckedAgainstTheFlash();
    void progressCountsPages();
};

// Pages are 128 bytes, so frames counts the pages the image touches. 300 and 257 bytes from 0
// touch pages 0 to 2. 200 bytes from 0x150 run to 0x217, which is pages 2 to 4. 14 KiB is 112
// pages. 0x3780 is the start of page 111.
void TestDecoderWrite::writesTheImageIntoTheDecoderFlash_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("frames");

    QTest::newRow("300 bytes, three pages") << 300 << 0 << 3;
    QTest::newRow("one byte over a page multiple") << 257 << 0 << 3;
    QTest::newRow("start inside a page") << 200 << 0x150 << 3;
    QTest::newRow("14 KiB, the whole application flash") << 14 * 1024 << 0 << 112;
    QTest::newRow("last application page") << 128 << 0x3780 << 1;
}

void TestDecoderWrite::writesTheImageIntoTheDecoderFlash()
{
    QFETCH(int, length);
    QFETCH(int, address);
    QFETCH(int, frames);
    FirmwareRig rig;
    const QByteArray image = HexRecords::counting(length, 7);

    // run returns only after the write has ended, so every check below sees the final state.
    const DecoderWrite::Result result = rig.decoderWrite.run(plainJob(image, address));

    QCOMPARE(result.outcome, DecoderWrite::Outcome::Written);
    QVERIFY(result.message.isEmpty());
    const QByteArray &flash = rig.emulator.decoderFlash().flash();
    // Only the image range is compared here; the rest of its first page is checked below.
    QCOMPARE(flash.mid(address, length), image);
    QCOMPARE(rig.emulator.decoderFlash().pages().size(), frames);
    QVERIFY(rig.emulator.decoderFlash().isFinished());
    // Around the image the pages sent are erased flash.
    const int pageStart = address / 128 * 128;
    QCOMPARE(flash.mid(pageStart, address - pageStart), QByteArray(address - pageStart, '\xFF'));
    // A finished write must give the link back for other commands.
    QVERIFY(!rig.link.isLinkBusy());
    // The CV reset writes 1 to CV 8.
    const auto writes = rig.emulator.commands();
    QVERIFY(std::any_of(writes.begin(), writes.end(), [](const ProgrammerEmulator::Command &c) {
        return c.letter == 'W' && c.operands == QByteArray("\x00\x08\x01", 3);
    }));
}

void TestDecoderWrite::plainWriteLogsEveryStepInOrder()
{
    FirmwareRig rig;
    // A 300-byte image from address 0 is three pages, hence three page lines numbered from 0001.
    rig.decoderWrite.run(plainJob(HexRecords::counting(300)));

    const QStringList expected{
        QStringLiteral("Total Bytes 300"),
        QStringLiteral("Start Address 0"),
        QStringLiteral("Wait For Bootloader start"),
        QStringLiteral("Page Write OK0001"),
        QStringLiteral("Page Write OK0002"),
        QStringLiteral("Page Write OK0003"),
        QStringLiteral("Write DONE !!!"),
        QStringLiteral("Wait CV's Reset"),
        QStringLiteral("Reseting CV values ..."),
        QStringLiteral("Reset Done"),
    };
    // The log texts are compared verbatim, so any change to their wording must be matched here.
    QCOMPARE(rig.firmwareLog.lines, expected);
    // No model check for a plain HEX file: the bootloader start is the first command.
    QCOMPARE(rig.letters().left(1), QByteArray("B"));
}

void TestDecoderWrite::modelCheck_data()
{
    // Each row pairs the decoder's model number with the file's model string. busyReplies makes
    // the emulator answer that many CV reads as busy. One busy reply already refuses the write.
    QTest::addColumn<quint32>("decoderModel");
    QTest::addColumn<QString>("fileModel");
    QTest::addColumn<int>("busyReplies");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("same model") << quint32(4711) << QStringLiteral("00004711") << 0 << true
                                << QStringLiteral("Attached device Model:00004711");
    // 0xFFFFFF is logged as 16777215 and accepts a file of any model.
    QTest::newRow("no model takes any file")
        << quint32(0xFFFFFF) << QStringLiteral("00004711") << 0 << true
        << QStringLiteral("Attached device Model:16777215");
    QTest::newRow("other model") << quint32(4712) << QStringLiteral("00004711") << 0 << false
                                 << QStringLiteral("Attached device Model:00004712");
    QTest::newRow("model not readable")
        << quint32(4711) << QStringLiteral("00004711") << 1 << false << ModelCheck::kBusyLog;
    // An empty file model is refused even though the decoder's model was read and logged.
    QTest::newRow("empty file model after an update")
        << quint32(4711) << QString() << 0 << false
        << QStringLiteral("Attached device Model:00004711");
}

void TestDecoderWrite::modelCheck()
{
    QFETCH(quint32, decoderModel);
    QFETCH(QString, fileModel);
    QFETCH(int, busyReplies);
    QFETCH(bool, written);
    QFETCH(QString, logLine);
    FirmwareRig rig;
    rig.emulator.decoder().setModelNumber(decoderModel);
    rig.emulator.faults().busyCvReplies = busyReplies;
    // Counts transferStarted emissions; a transfer starts only when the model check passes.
    QSignalSpy started(&rig.decoderWrite, &DecoderWrite::transferStarted);
    const QByteArray image = HexRecords::counting(200);
    DecoderWrite::Job job = plainJob(image);
    // Giving the job a coded origin is what turns on the model check, as in codedJob.
    job.coded = ImageBuild::CodedOrigin{fileModel, QStringLiteral("01.00")};
    job.fileModel = fileModel;

    const DecoderWrite::Result result = rig.decoderWrite.run(job);

    // The model read is always logged first, then either the decoder's model or the busy line.
    QCOMPARE(rig.firmwareLog.lines.value(0), ModelCheck::kReadingLog);
    QCOMPARE(rig.firmwareLog.lines.value(1), logLine);
    // The first 200 flash bytes equal the image only if the write went ahead.
    QCOMPARE(rig.emulator.decoderFlash().flash().left(200) == image, written);
    QCOMPARE(started.size(), written ? 1 : 0);
    if (written) {
        QCOMPARE(result.outcome, DecoderWrite::Outcome::Written);
        return;
    }
    QCOMPARE(result.outcome, DecoderWrite::Outcome::ModelMismatch);
    QCOMPARE(result.message, ModelCheck::kMismatchMessage);
    // No 'B' command means the bootloader was never started after the refusal.
    QVERIFY(!rig.letters().contains('B'));
    // Nothing was written, so nothing is reset.
    QVERIFY(!rig.firmwareLog.lines.contains(QStringLiteral("Wait CV's Reset")));
    QVERIFY(!rig.link.isLinkBusy());
}

void TestDecoderWrite::failuresEndWithinTheirLimit_data()
{
    // droppedAcks drops Programmer acknowledgements, silent keeps the bootloader from prompting,
    // identification replaces its identification bytes, and unacknowledged is how many pages go
    // unanswered. limitMs bounds the time each failure may take before the reset margin is added.
    QTest::addColumn<int>("droppedAcks");
    QTest::addColumn<bool>("silentBootloader");
    QTest::addColumn<QByteArray>("identification");
    QTest::addColumn<int>("unacknowledged");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<qint64>("limitMs");

    using O = DecoderWrite::Outcome;
    QTest::newRow("no 'b'") << 1 << false << QByteArray() << 0 << int(O::NoBootloaderStart)
                            << DecoderWrite::kNoStartMessage << qint64(10100);
    QTest::newRow("no prompt") << 0 << true << QByteArray() << 0 << int(O::NoPrompt)
                               << DecoderWrite::kNoPromptMessage << qint64(10100);
    // A wrong first identification byte is reported as another microprocessor and carries a
    // message. A wrong later byte ends as NotIdentified with no message.
    QTest::newRow("other microprocessor")
        << 0 << false << QByteArray("XmcS!") << 0 << int(O::WrongMicroprocessor)
        << QStringLiteral("Microprocessor don't match !!!") << qint64(2000);
    QTest::newRow("later identification byte wrong")
        << 0 << false << QByteArray("NmXS!") << 0 << int(O::NotIdentified) << QString()
        << qint64(2000);
    // Five unanswered pages end the write. With four, the row name states that the third attempt
    // resets the count, and the image is written.
    QTest::newRow("five pages unanswered")
        << 0 << false << QByteArray() << 5 << int(O::PagesFailed) << kCorrupted << qint64(8000);
    QTest::newRow("third attempt resets the count")
        << 0 << false << QByteArray() << 4 << int(O::Written) << QString() << qint64(8000);
}

void TestDecoderWrite::failuresEndWithinTheirLimit()
{
    QFETCH(int, droppedAcks);
    QFETCH(bool, silentBootloader);
    QFETCH(QByteArray, identification);
    QFETCH(int, unacknowledged);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    QFETCH(qint64, limitMs);
    FirmwareRig rig;
    rig.emulator.faults().droppedAcks = droppedAcks;
    rig.emulator.decoderFlash().faults().silent = silentBootloader;
    rig.emulator.decoderFlash().faults().identification = identification;
    rig.emulator.decoderFlash().faults().unacknowledgedPages = unacknowledged;

    // Time is read from the rig's clock, so the bound is checked against its readings.
    const qint64 begin = rig.clock.nowMs();
    const DecoderWrite::Result result = rig.decoderWrite.run(plainJob(HexRecords::counting(300)));
    const QStringList &log = rig.firmwareLog.lines;

    QCOMPARE(int(result.outcome), outcome);
    QCOMPARE(result.message, message);
    // The reset margin is added for every row, written or not, so one bound covers both endings.
    QVERIFY2(rig.clock.nowMs() - begin <= limitMs + kResetBoundMs,
             qPrintable(QString::number(rig.clock.nowMs() - begin)));
    // Each unanswered page adds exactly one NACK line.
    QCOMPARE(log.count(QStringLiteral("NACK")), unacknowledged);
    QCOMPARE(log.contains(QStringLiteral("Write DONE !!!")),
             outcome == int(DecoderWrite::Outcome::Written));
    // Only a whole image resets the CVs; every way out after 'B' closes the bootloader.
    const bool written = outcome == int(DecoderWrite::Outcome::Written);
    QCOMPARE(log.last(), written ? QStringLiteral("Reset Done") : DecoderWrite::kCvsKeptLog);
    QCOMPARE(resetTheCvs(rig), written);
    // The end frame must have gone out even on the failures before any page, such as a missing
    // prompt.
    QVERIFY(rig.emulator.receivedData().contains(PageFrames::decoderEndFrame()));
    QVERIFY(!rig.link.isLinkBusy());
    QVERIFY(answersCommands(rig));
    // After failed pages the emulated bootloader must also have seen the transfer finish.
    if (outcome == int(DecoderWrite::Outcome::PagesFailed))
        QVERIFY(rig.emulator.decoderFlash().isFinished());
}

void TestDecoderWrite::cancelEndsEveryWaitAtOnce_data()
{
    QTest::addColumn<int>("droppedAcks");
    QTest::addColumn<bool>("silentBootloader");
    QTest::addColumn<int>("pagesBeforeCancel");
    QTest::addColumn<QString>("message");

    // A pagesBeforeCancel of -1 cancels by time, at 1000 ms. Otherwise the cancel comes once that
    // many pages have arrived. Only a cancel during the pages carries the corrupted-flash message.
    QTest::newRow("waiting for 'b'") << 1 << false << -1 << QString();
    QTest::newRow("waiting for '>'") << 0 << true << -1 << QString();
    QTest::newRow("during the pages") << 0 << false << 2 << kCorrupted;
}

void TestDecoderWrite::cancelEndsEveryWaitAtOnce()
{
    QFETCH(int, droppedAcks);
    QFETCH(bool, silentBootloader);
    QFETCH(int, pagesBeforeCancel);
    QFETCH(QString, message);
    FirmwareRig rig;
    rig.emulator.faults().droppedAcks = droppedAcks;
    rig.emulator.decoderFlash().faults().silent = silentBootloader;
    const qint64 cancelAtMs = 1000;
    qint64 cancelledAt = -1;
    // Runs on each pump of the rig's clock. It requests the cancel at the first pump that meets
    // the condition and records that time, once only.
    rig.clock.onPump = [&] {
        const bool due = pagesBeforeCancel < 0
                             ? rig.clock.nowMs() >= cancelAtMs
                             : rig.emulator.decoderFlash().pages().size() >= pagesBeforeCancel;
        if (due && cancelledAt < 0) {
            cancelledAt = rig.clock.nowMs();
            rig.link.setCancelRequested(true);
        }
    };

    const DecoderWrite::Result result =
        rig.decoderWrite.run(plainJob(HexRecords::counting(16 * 128)));
    // The receive time of that last chunk marks when the write stopped.
    const qint64 stoppedAt = rig.emulator.receivedBytes().last().atMs; // the end frame

    QCOMPARE(result.outcome, DecoderWrite::Outcome::Cancelled);
    QCOMPARE(result.message, message);
    QVERIFY(cancelledAt >= 0);
    // Only the end frame and the page under way may follow the cancel.
    QVERIFY2(stoppedAt - cancelledAt < kResetBoundMs, qPrintable(QString::number(stoppedAt)));
    // A time-based cancel allows at most one page, the one under way. With two pages before the
    // cancel, at most three may arrive.
    QVERIFY(rig.emulator.decoderFlash().pages().size() <= qMax(0, pagesBeforeCancel) + 1);
    // A cancelled write leaves the CVs alone and gives the Programmer back.
    QCOMPARE(rig.firmwareLog.lines.last(), DecoderWrite::kCvsKeptLog);
    QVERIFY(!resetTheCvs(rig));
    // The end frame must be the very last data sent, so nothing follows it.
    QVERIFY(rig.emulator.receivedData().endsWith(PageFrames::decoderEndFrame()));
    QVERIFY(!rig.link.isLinkBusy());
    QVERIFY(answersCommands(rig));
}

void TestDecoderWrite::cancelBeforeThePagesSendsNone_data()
{
    QTest::addColumn<CancelMoment>("moment");
    QTest::addColumn<bool>("bootloaderEntered");
    QTest::addColumn<bool>("cvsReset");

    // No cancelled write resets the CVs.
    QTest::newRow("reading the model") << CancelMoment::ReadingTheModel << false << false;
    QTest::newRow("model read, power going off") << CancelMoment::ModelRead << false << false;
    QTest::newRow("as the transfer starts") << CancelMoment::TransferStart << false << false;
    QTest::newRow("during identification") << CancelMoment::Identification << true << false;
}

void TestDecoderWrite::cancelBeforeThePagesSendsNone()
{
    QFETCH(CancelMoment, moment);
    QFETCH(bool, bootloaderEntered);
    QFETCH(bool, cvsReset);
    FirmwareRig rig;
    rig.emulator.decoder().setModelNumber(4711);
    // The first two moments fall within the model check, which only a coded job performs.
    const bool coded = moment == CancelMoment::ReadingTheModel || moment == CancelMoment::ModelRead;
    bool cancelled = false;
    // Guarded so that the cancel is requested at most once, even if several triggers fire.
    const auto cancel = [&] {
        if (!cancelled)
            rig.link.setCancelRequested(true);
        cancelled = true;
    };
    rig.clock.onPump = [&] {
        // A 'C' command marks the model read under way, the model log line marks it done, and a
        // '<' in the received data marks identification.
        if ((moment == CancelMoment::ReadingTheModel && rig.letters().contains('C')) ||
            (moment == CancelMoment::ModelRead &&
             rig.firmwareLog.lines.contains(QStringLiteral("Attached device Model:00004711"))) ||
            (moment == CancelMoment::Identification && rig.emulator.receivedData().contains('<')))
            cancel();
    };
    // This moment has its own signal, so the cancel is hooked there rather than in the pump.
    if (moment == CancelMoment::TransferStart)
        connect(&rig.decoderWrite, &DecoderWrite::transferStarted, this, cancel);
    const QByteArray image = HexRecords::counting(300);

    const DecoderWrite::Result result =
        rig.decoderWrite.run(coded ? codedJob(image, QStringLiteral("00004711")) : plainJob(image));

    QVERIFY(cancelled);
    QCOMPARE(result.outcome, DecoderWrite::Outcome::Cancelled);
    QCOMPARE(result.message, QString());
    QCOMPARE(rig.emulator.decoderFlash().pages().size(), 0);
    // Only a cancel during identification comes after the 'B' bootloader start.
    QCOMPARE(rig.letters().contains('B'), bootloaderEntered);
    // A bootloader that prompted gets its end frame, so it stops waiting for pages.
    QCOMPARE(rig.emulator.decoderFlash().isFinished(), bootloaderEntered);
    QCOMPARE(rig.firmwareLog.lines.contains(QStringLiteral("Wait CV's Reset")), cvsReset);
    QCOMPARE(resetTheCvs(rig), cvsReset);
    QCOMPARE(rig.firmwareLog.lines.last(), DecoderWrite::kCvsKeptLog);
    QVERIFY(answersCommands(rig));
    // Track power must be off after any of these cancels.
    QVERIFY(!rig.emulator.trackPowerOn());
    QVERIFY(!rig.link.isLinkBusy());
}

// A cancel that ended an earlier operation must not stop the next write.
void TestDecoderWrite::cancelLeftFromBeforeIsNotHeard()
{
    FirmwareRig rig;
    // This cancel is set before the write starts, so the write must not take it as its own and
    // still sends all three pages.
    rig.link.setCancelRequested(true);

    const DecoderWrite::Result result = rig.decoderWrite.run(plainJob(HexRecords::counting(300)));

    QCOMPARE(result.outcome, DecoderWrite::Outcome::Written);
    QCOMPARE(rig.emulator.decoderFlash().pages().size(), 3);
}

void TestDecoderWrite::unusableImageSendsNothing_data()
{
    QTest::addColumn<QStringList>("text");
    QTest::addColumn<bool>("coded");
    QTest::addColumn<QString>("message");

    // One full 128-byte page, for the rows that place data at high addresses.
    const QByteArray page = HexRecords::counting(128);
    QTest::newRow("no file loaded") << QStringList() << false << ImageBuild::kEmptyMessage;
    QTest::newRow("garbage") << QStringList{"garbage"} << false << ImageBuild::kFormatErrorMessage;
    QTest::newRow("garbage in a coded file")
        << QStringList{"garbage"} << true << ImageBuild::kFormatErrorMessage;
    QTest::newRow("only the end record")
        << QStringList{HexRecords::endOfFile()} << true << ImageBuild::kEmptyMessage;
    // 14 KiB plus one byte puts the last byte at 0x3800, one past the 0x37FF limit.
    QTest::newRow("one byte into the boot section")
        << FirmwareRig::hexText(HexRecords::counting(14 * 1024 + 1)) << false
        << QStringLiteral("The firmware has a byte at address 0x3800, outside the application "
                          "flash of the ATmega168 (0x0000 to 0x37FF). Nothing was written.");
    // An extended linear address of 0x0080 sets the upper 16 bits, so a page at offset 0 ends at
    // 0x80007F, the address reported.
    QTest::newRow("extended linear address 0x0080")
        << (QStringList{HexRecords::extendedLinear(0x0080)} + FirmwareRig::hexText(page)) << false
        << QStringLiteral("The firmware has a byte at address 0x80007F, outside the application "
                          "flash of the ATmega168 (0x0000 to 0x37FF). Nothing was written.");
    // An upper half of 0x007F with offset 0xFF80 puts the page at 0x7FFF80 to 0x7FFFFF. 0x7FFF80
    // divided by 128 is page 0xFFFF.
    QTest::newRow("page 0xFFFF, whose header is the end frame")
        << (QStringList{HexRecords::extendedLinear(0x007F)} + FirmwareRig::hexText(page, 0xFF80))
        << false
        << QStringLiteral("The firmware has a byte at address 0x7FFFFF, outside the application "
                          "flash of the ATmega168 (0x0000 to 0x37FF). Nothing was written.");
}

// A file that cannot be written whole is refused before a byte goes out: no model read, no
// bootloader, no CV reset.
void TestDecoderWrite::unusableImageSendsNothing()
{
    QFETCH(QStringList, text);
    QFETCH(bool, coded);
    QFETCH(QString, message);
    FirmwareRig rig;
    // Every row has a file model, but only the coded rows get an origin, so both kinds must be
    // refused before any model check.
    DecoderWrite::Job job{text, std::nullopt, QStringLiteral("00004711")};
    if (coded)
        job.coded = ImageBuild::CodedOrigin{job.fileModel, QStringLiteral("01.00")};

    const DecoderWrite::Result result = rig.decoderWrite.run(job);

    QCOMPARE(result.outcome, DecoderWrite::Outcome::BadImage);
    QCOMPARE(result.message, message);
    // Nothing at all reaches the emulator, not even a model read.
    QCOMPARE(rig.emulator.receivedData(), QByteArray());
    QCOMPARE(rig.firmwareLog.lines.last(), DecoderWrite::kCvsKeptLog);
    QVERIFY(!rig.firmwareLog.lines.contains(ModelCheck::kReadingLog));
    QVERIFY(!rig.link.isLinkBusy());
}

void TestDecoderWrite::toolMadeFilesAreCheckedAgainstTheFlash_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusedAt"); // empty: written

    // In each refusing row, refusedAt is the last byte of the out-of-range data.
    QTest::newRow("avr-objcopy, the whole application flash")
        << "whole-application-flash.hex" << QString();
    QTest::newRow("avr-objcopy, one page into the boot section") << "into-boot-section.hex"
                                                                 << "0x387F";
    QTest::newRow("srec_cat, at the EEPROM's address") << "eeprom-address.hex"
                                                       << "0x80007F";
    QTest::newRow("srec_cat, on page 0xFFFF") << "last-page-number.hex"
                                              << "0x7FFFFF";
}

void TestDecoderWrite::toolMadeFilesAreCheckedAgainstTheFlash()
{
    QFETCH(QString, file);
    QFETCH(QString, refusedAt);
    const FirmwareFile::Loaded loaded =
        FirmwareFile::load(QStringLiteral(ZUB_FIRMWARE_TEST_DATA "/") + file);
    QVERIFY(loaded.readable);
    FirmwareRig rig;

    const DecoderWrite::Result result = rig.decoderWrite.run({loaded.text, std::nullopt, {}});

    if (refusedAt.isEmpty()) {
        QCOMPARE(result.outcome, DecoderWrite::Outcome::Written);
        // The whole application flash is 112 pages, the last numbered 0x6F, which is 111.
        QCOMPARE(rig.emulator.decoderFlash().pages().size(), 112);
        QCOMPARE(rig.emulator.decoderFlash().pages().constLast().number, quint16(0x6F));
        return;
    }
    QCOMPARE(result.outcome, DecoderWrite::Outcome::BadImage);
    QVERIFY2(result.message.contains(QStringLiteral("address ") + refusedAt),
             qPrintable(result.message));
    QCOMPARE(rig.emulator.receivedData(), QByteArray());
}

void TestDecoderWrite::progressCountsPages()
{
    FirmwareRig rig;
    // progress carries the pages sent and the total, starting at 0 before any page goes out.
    QSignalSpy progress(&rig.decoderWrite, &DecoderWrite::progress);
    rig.decoderWrite.run(plainJob(HexRecords::counting(300)));

    QList<QPair<int, int>> seen;
    for (const QList<QVariant> &arguments : progress)
        seen.append({arguments.at(0).toInt(), arguments.at(1).toInt()});
    const QList<QPair<int, int>> expected{{0, 3}, {1, 3}, {2, 3}, {3, 3}};
    QCOMPARE(seen, expected);
}

QTEST_GUILESS_MAIN(TestDecoderWrite)
#include "tst_decoderwrite.moc"
