/*
 * Drives `zub flash decoder` and `zub flash programmer` through runCli against a
 * ProgrammerEmulator behind a SimulatedPort on a VirtualLinkClock, with stdout and stderr captured
 * in strings. Several tests repeat the same update through FirmwareRig, which runs the window's
 * DecoderWrite or ProgrammerUpdate, and require both emulators to receive identical bytes. Others
 * inject bootloader faults or a lost adapter, or call CliRunner::interrupt from the clock's onPump
 * hook at a chosen moment. They then check the exit code, the messages, which command letters were
 * sent, and that the port is back at 9600 baud. Input files are written into a QTemporaryDir per
 * test.
 */
#include "CliOptions.h"
#include "CliRunner.h"
#include "CodedEncoder.h"
#include "DecoderWrite.h"
#include "EmbeddedFirmware.h"
#include "FirmwareFile.h"
#include "FirmwareRig.h"
#include "FlashSession.h"
#include "ModelCheck.h"
#include "PageFrames.h"
#include "ProgrammerEmulator.h"
#include "RunCli.h"
#include "SimulatedPort.h"
#include "VirtualLinkClock.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Report texts looked for by the corruption rows: kDecoderCorrupted by the decoder row and
// kProgrammerCorrupted by the Programmer row.
const QString kDecoderCorrupted =
    QStringLiteral("Flash Write Corrupted, ReFlash again the microprocessor");
const QString kProgrammerCorrupted =
    QStringLiteral("Flash Write Corrupted, ReFlash again the microporcessor");

// `zub flash` against the emulated Programmer on virtual time.
struct FlashBench
{
    // Parses and runs the arguments as the command-line entry does, always on the port name "SIM".
    int run(const QStringList &arguments) { return runCli(runner, arguments); }

    // The command letters the emulator received, one byte each, in the order received; tests
    // search this for 'V', 'C', 'B', 'R' and 'W' to see which steps ran.
    QByteArray letters() const
    {
        QByteArray sent;
        for (const ProgrammerEmulator::Command &command : emulator.commands())
            sent.append(command.letter);
        return sent;
    }

    // Members are built in declaration order: clock and emulator exist before port refers to them,
    // and both strings exist before the streams and the runner that write to them.
    VirtualLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort port{emulator, clock};
    QString outText;
    QString errText;
    // Everything the runner prints lands in outText and errText; progress, notes and errors are
    // read from errText.
    QTextStream out{&outText};
    QTextStream err{&errText};
    CliRunner runner{port, clock, out, err, false};
};

// Writing a test input file; qFatal ends the whole run rather than let a test go on with a missing
// or partly written file.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// The image as Intel HEX text rendered by FirmwareRig, one record per line with a final newline,
// so the file holds the same records the window path is given.
QByteArray hexFileBytes(const QByteArray &image)
{
    return FirmwareRig::hexText(image).join(QLatin1Char('\n')).toLatin1() + '\n';
}

// The embedded Programmer image as the update writes it.
QByteArray embeddedImage()
{
    // Goes through the same ImageBuild::build, using the embedded coded firmware's model and
    // version and the current chip model.
    const CodedFile::Content firmware = EmbeddedFirmware::content();
    const ImageBuild::Result build =
        ImageBuild::build(HexImage::splitLines(firmware.text),
                          ImageBuild::CodedOrigin{firmware.modelName, firmware.firmwareVersion},
                          AtmegaModels::current());
    // Only the first length bytes of the built buffer are kept, and those are what the flash is
    // compared with.
    return build.image.bytes.left(build.image.length);
}

} // namespace

class CliFlashTest : public QObject
{
    Q_OBJECT

private slots:
    // The decoder hears byte for byte what "Write Device" sends for the same file, and its flash
    // ends up holding the image.
    void decoderWriteSendsWhatThePageSends_data()
    {
        QTest::addColumn<bool>("coded");
        QTest::newRow("plain HEX") << false;
        QTest::newRow("coded file, model checked") << true;
    }
    // Flashes one 200-byte image through the command line and through the window's DecoderWrite,
    // then compares everything each emulator received.
    void decoderWriteSendsWhatThePageSends()
    {
        QFETCH(bool, coded);
        const QByteArray image = HexRecords::counting(200, 3);
        const QString model = QStringLiteral("00004711");
        const QString version = QStringLiteral("01.02");
        QTemporaryDir dir;
        // The coded file's model "00004711" and the decoder's model number 4711 agree, so the
        // model check passes and the write goes ahead.
        const QString path =
            coded ? writeFile(dir, "decoder.cod",
                              *CodedEncoder::codedFile(model, version, hexFileBytes(image)))
                  : writeFile(dir, "decoder.hex", hexFileBytes(image));

        FlashBench b;
        b.emulator.decoder().setModelNumber(4711);
        QCOMPARE(b.run({"flash", "decoder", path}), int(CliRunner::Done));

        FirmwareRig window;
        window.emulator.decoder().setModelNumber(4711);
        // The version request is made and logged first on the window side too, so both byte
        // streams start alike.
        logVersion(window.link.requestVersion(), window.firmwareLog);
        // A plain job has no coded origin; the coded one carries model and version, so the window
        // also runs its model check.
        DecoderWrite::Job job{FirmwareRig::hexText(image), std::nullopt, {}};
        if (coded) {
            job.coded = ImageBuild::CodedOrigin{model, version};
            job.fileModel = model;
        }
        QCOMPARE(window.decoderWrite.run(job).outcome, DecoderWrite::Outcome::Written);
        // The whole conversation must match, not just the pages.
        QCOMPARE(b.emulator.receivedData(), window.emulator.receivedData());

        // Two whole pages, the second padded with erased flash, then the end frame.
        const AtmegaModel &chip = AtmegaModels::current();
        QCOMPARE(chip.pageSize, 128);
        // With 128-byte pages, 200 bytes split into page 0 holding bytes 0 to 127 and page 1
        // holding the other 72 bytes plus 56 bytes of 0xFF, since 72 + 56 = 128.
        const QByteArray pages =
            PageFrames::decoderFrame(0, image.left(128)) +
            PageFrames::decoderFrame(1, image.mid(128) + QByteArray(56, char(0xFF))) +
            PageFrames::decoderEndFrame();
        // The pages must follow "B<" directly, as one unbroken run ending with the end frame.
        QVERIFY(b.emulator.receivedData().contains(QByteArray("B<") + pages));
        QCOMPARE(b.emulator.decoderFlash().flash().left(image.size()), image);
        QVERIFY(b.emulator.decoderFlash().isFinished());
        // 'C' is sent only for the coded file, the case where the model is checked.
        QCOMPARE(b.letters().contains("C"), coded);
        // The write leaves track power off.
        QVERIFY(!b.emulator.trackPowerOn());
    }

    // Progress is written per page to stderr, and -q silences stderr entirely.
    void progressCountsPages()
    {
        QTemporaryDir dir;
        FlashBench b;
        // 300 bytes need three 128-byte pages (128 + 128 + 44), hence "of 3".
        const QString path = writeFile(dir, "d.hex", hexFileBytes(HexRecords::counting(300)));
        QCOMPARE(b.run({"flash", "decoder", path}), int(CliRunner::Done));
        QVERIFY2(b.errText.contains(QStringLiteral("writing page 1 of 3\n")),
                 qPrintable(b.errText));
        // The last progress line carries a time beginning "0:0" and ending in " left"; the note
        // for a plain HEX file is written as well.
        QVERIFY(b.errText.contains(QStringLiteral("writing page 3 of 3, 0:0")));
        QVERIFY(b.errText.contains(QStringLiteral(" left\n")));
        QVERIFY(b.errText.contains(FirmwareFile::kPlainHexMessage));

        FlashBench quiet;
        QCOMPARE(quiet.run({"flash", "decoder", path, "-q"}), int(CliRunner::Done));
        // With -q nothing at all reaches stderr, not even the plain-HEX note.
        QVERIFY2(quiet.errText.isEmpty(), qPrintable(quiet.errText));
    }

    // A file that cannot be used starts no bootloader.
    void unusableFileIsRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("damaged HEX")
            << QByteArray(":10000000FFFF\n") << ImageBuild::kFormatErrorMessage;
        QTest::newRow("no data") << QByteArray(":00000001FF\n") << ImageBuild::kEmptyMessage;
        QTest::newRow("missing file") << QByteArray() << QStringLiteral("Cannot open");
        QTest::newRow("garbage") << QByteArray("garbage\n") << ImageBuild::kFormatErrorMessage;
        // Sixteen bytes placed at 0x3800 end at 0x3800 + 15 = 0x380F, the address the refusal must
        // name.
        QTest::newRow("into the boot section")
            << FirmwareRig::hexText(HexRecords::counting(16), 0x3800).join('\n').toLatin1()
            << QStringLiteral("address 0x380F");
    }
    void unusableFileIsRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir dir;
        // A row with empty content never creates its file, which gives the "Cannot open" case.
        const QString path =
            content.isEmpty() ? dir.filePath("missing.hex") : writeFile(dir, "bad.hex", content);
        FlashBench b;
        QCOMPARE(b.run({"flash", "decoder", path}), int(CliRunner::Failed));
        QVERIFY2(b.errText.contains(message), qPrintable(b.errText));
        // Nothing past the version request: no bootloader, no CV reset.
        QCOMPARE(b.letters(), QByteArray("V"));
        // A missing file skips this check; only a file that exists must produce kCvsKeptLog.
        if (!content.isEmpty())
            QVERIFY2(b.errText.contains(DecoderWrite::kCvsKeptLog), qPrintable(b.errText));
    }

    // Every bootloader fault ends the command with exit code 1 and what went wrong.
    void bootloaderFaults_data()
    {
        QTest::addColumn<bool>("programmer");
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QByteArray>("identification");
        QTest::addColumn<int>("unacknowledged");
        QTest::addColumn<QString>("message");
        QTest::newRow("decoder: pages not acknowledged")
            << false << false << QByteArray() << 5 << kDecoderCorrupted;
        QTest::newRow("decoder: bootloader silent")
            << false << true << QByteArray() << 0 << DecoderWrite::kNoPromptMessage;
        QTest::newRow("decoder: other microprocessor") << false << false << QByteArray("XmcS!") << 0
                                                       << FlashSession::kWrongMicroprocessorMessage;
        QTest::newRow("decoder: wrong signature")
            << false << false << QByteArray("NmcX!") << 0 << QStringLiteral("did not identify");
        QTest::newRow("Programmer: pages not acknowledged")
            << true << false << QByteArray() << 3 << kProgrammerCorrupted;
        QTest::newRow("Programmer: reset never comes back")
            << true << true << QByteArray() << 0 << ProgrammerUpdate::kNoPromptMessage;
        QTest::newRow("Programmer: wrong signature")
            << true << false << QByteArray("NmcX!") << 0 << QStringLiteral("did not identify");
    }
    // Each row arms one fault on the decoder's or the Programmer's bootloader, runs the matching
    // command, and expects exit code Failed with the row's message.
    void bootloaderFaults()
    {
        QFETCH(bool, programmer);
        QFETCH(bool, silent);
        QFETCH(QByteArray, identification);
        QFETCH(int, unacknowledged);
        QFETCH(QString, message);
        QTemporaryDir dir;
        FlashBench b;
        // The decoder and the Programmer keep separate fault sets; the reference picks the one the
        // row aims at.
        FlashFaults &faults =
            programmer ? b.emulator.programmerFlashFaults() : b.emulator.decoderFlash().faults();
        faults.identification = identification;
        faults.unacknowledgedPages = unacknowledged;
        // Silence is set differently for each: for the Programmer as a reset that never returns,
        // for the decoder through its own fault set.
        if (programmer)
            b.emulator.setProgrammerResetNeverReturns(silent);
        else
            faults.silent = silent;

        const int exitCode =
            programmer ? b.run({"flash", "programmer", "--yes"})
                       : b.run({"flash", "decoder",
                                writeFile(dir, "d.hex", hexFileBytes(HexRecords::counting(600)))});

        QCOMPARE(exitCode, int(CliRunner::Failed));
        QVERIFY2(b.errText.contains(message), qPrintable(b.errText));
        // Whatever the fault, the port ends at 9600 baud and no Programmer update counts as
        // completed.
        QCOMPARE(b.port.baudRate(), 9600);
        QCOMPARE(b.emulator.completedProgrammerUpdates(), 0);
    }

    // Ctrl-C while the updated Programmer restarts ends the wait for it at once.
    void interruptDuringTheRestartWaitIsHeard()
    {
        FlashBench b;
        qint64 interruptedAtMs = -1;
        // onPump runs while virtual time advances. The hook interrupts once, the first time a
        // completed Programmer update is seen, and records the virtual time; -1 means it has not
        // fired yet.
        b.clock.onPump = [&] {
            if (interruptedAtMs < 0 && b.emulator.completedProgrammerUpdates() == 1) {
                interruptedAtMs = b.clock.nowMs();
                b.runner.interrupt();
            }
        };

        b.run({"flash", "programmer", "--yes"});

        QVERIFY(interruptedAtMs >= 0);
        // Less than half the restart wait may pass after the interrupt, so the wait was cut short
        // rather than run out.
        QVERIFY2(b.clock.nowMs() - interruptedAtMs < ProgrammerUpdate::kRestartAfterUpdateMs / 2,
                 qPrintable(QString::number(b.clock.nowMs() - interruptedAtMs)));
        QCOMPARE(b.port.baudRate(), 9600);
    }

    // An adapter gone with the restart: zub tells what to do in its own terms, not the window's.
    void programmerLostAtTheRestartIsReportedForTheCommandLine()
    {
        FlashBench b;
        // The version request is the first byte, 'R' the second.
        b.emulator.faults().disappearAfterBytes = 2;

        // A lost adapter gets its own exit code, NoProgrammer, not Failed.
        QCOMPARE(b.run({"flash", "programmer", "--yes"}), int(CliRunner::NoProgrammer));

        QVERIFY2(b.errText.contains(QStringLiteral("could not be reopened at 115200 baud")),
                 qPrintable(b.errText));
        QVERIFY2(b.errText.contains(QStringLiteral("run the update again")), qPrintable(b.errText));
        // "Com. Setup" is the Firmware page's button, which a command-line user cannot press.
        QVERIFY2(!b.errText.contains(QStringLiteral("Com. Setup")), qPrintable(b.errText));
    }

    // "Programmer Update" asks first; zub takes the answer from --yes or the terminal, and
    // refuses when nobody is there to answer.
    void programmerUpdateQuestion_data()
    {
        // Columns: whether --yes is given, whether an answer stream stands in for the terminal,
        // what is typed, and the expected exit code.
        QTest::addColumn<bool>("yes");
        QTest::addColumn<bool>("terminal");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::newRow("--yes") << true << false << QString() << int(CliRunner::Done);
        QTest::newRow("answered y") << false << true << "y\n" << int(CliRunner::Done);
        // Answers are trimmed and case-blind, so " YES \n" counts; "n", an empty line and end of
        // input all refuse.
        QTest::newRow("answered yes") << false << true << " YES \n" << int(CliRunner::Done);
        QTest::newRow("answered n") << false << true << "n\n" << int(CliRunner::Failed);
        QTest::newRow("just Enter") << false << true << "\n" << int(CliRunner::Failed);
        QTest::newRow("end of input") << false << true << QString() << int(CliRunner::Failed);
        // With neither --yes nor a terminal the run is a usage error, and its message points to
        // --yes.
        QTest::newRow("no terminal") << false << false << QString() << int(CliRunner::Usage);
    }
    void programmerUpdateQuestion()
    {
        QFETCH(bool, yes);
        QFETCH(bool, terminal);
        QFETCH(QString, answer);
        QFETCH(int, exitCode);
        FlashBench b;
        QString input = answer;
        QTextStream answers(&input);
        // Without setAnswers the runner has no terminal to ask.
        if (terminal)
            b.runner.setAnswers(&answers);
        QStringList arguments{"flash", "programmer"};
        if (yes)
            arguments << "--yes";

        QCOMPARE(b.run(arguments), exitCode);

        const bool updated = exitCode == CliRunner::Done;
        QCOMPARE(b.emulator.completedProgrammerUpdates(), updated ? 1 : 0);
        // 'R' reaches the emulator only when the update went ahead.
        QCOMPARE(b.letters().contains('R'), updated);
        // The "Same Firmware version:" line with the embedded version is written whether or not
        // the update goes ahead.
        QVERIFY2(b.errText.contains(QStringLiteral("Same Firmware version:") +
                                    EmbeddedFirmware::content().firmwareVersion),
                 qPrintable(b.errText));
        if (exitCode == CliRunner::Usage)
            QVERIFY(b.errText.contains(QStringLiteral("--yes")));
    }

    // The update sends what "Programmer Update" sends, leaves the port at 9600 baud and the
    // Programmer's flash holding the embedded image.
    void programmerUpdateSendsWhatThePageSends()
    {
        // Same full comparison as for the decoder, with the embedded firmware on both sides.
        FlashBench b;
        QCOMPARE(b.run({"flash", "programmer", "--yes"}), int(CliRunner::Done));

        FirmwareRig window;
        logVersion(window.link.requestVersion(), window.firmwareLog);
        QCOMPARE(window.programmerUpdate.run(EmbeddedFirmware::content()).outcome,
                 ProgrammerUpdate::Outcome::Written);
        QCOMPARE(b.emulator.receivedData(), window.emulator.receivedData());

        const QByteArray image = embeddedImage();
        QVERIFY(!image.isEmpty());
        // Flash past the image length is not compared.
        QCOMPARE(b.emulator.programmerFlash().left(image.size()), image);
        QCOMPARE(b.emulator.completedProgrammerUpdates(), 1);
        QCOMPARE(b.port.baudRate(), 9600);
        QVERIFY(b.emulator.receivedData().endsWith(PageFrames::programmerEndBytes()));
    }

    // Ctrl-C during the model check: the bootloader is never started, and the cancelled read
    // is not reported as another model.
    void interruptDuringTheModelCheckStartsNoBootloader()
    {
        QTemporaryDir dir;
        const QByteArray image = HexRecords::counting(300);
        const QString path = writeFile(
            dir, "decoder.cod", *CodedEncoder::codedFile("00004711", "01.02", hexFileBytes(image)));
        FlashBench b;
        b.emulator.decoder().setModelNumber(4711);
        bool interrupted = false;
        // Interrupts once the 'C' command has been sent, that is, during the model check.
        b.clock.onPump = [&] {
            if (!interrupted && b.letters().contains('C')) {
                interrupted = true;
                b.runner.interrupt();
            }
        };

        QCOMPARE(b.run({"flash", "decoder", path}), int(CliRunner::Failed));

        QVERIFY(interrupted);
        // No 'B' was sent and the decoder's flash received no page.
        QVERIFY(!b.letters().contains('B'));
        QCOMPARE(b.emulator.decoderFlash().pages().size(), 0);
        QVERIFY2(b.errText.endsWith(QStringLiteral("zub: cancelled\n")), qPrintable(b.errText));
        // The cancelled read must not be reported as a different model.
        QVERIFY(!b.errText.contains(ModelCheck::kMismatchMessage));
    }

    // Ctrl-C during the pages: no page after the one under way, the decoder's end frame still
    // sent, the port back at 9600 baud.
    void interruptStopsBetweenPages_data()
    {
        QTest::addColumn<bool>("programmer");
        QTest::newRow("decoder") << false;
        QTest::newRow("Programmer") << true;
    }
    void interruptStopsBetweenPages()
    {
        QFETCH(bool, programmer);
        QTemporaryDir dir;
        FlashBench b;
        int pagesAtInterrupt = -1;
        // Pages are counted differently: for the Programmer from the "writing page" lines on
        // stderr, for the decoder from the pages its flash received. The interrupt fires once,
        // when two are counted.
        b.clock.onPump = [&] {
            const qsizetype pages = programmer ? b.errText.count(QStringLiteral("writing page"))
                                               : b.emulator.decoderFlash().pages().size();
            if (pagesAtInterrupt < 0 && pages >= 2) {
                pagesAtInterrupt = int(pages);
                b.runner.interrupt();
            }
        };
        // 16 × 128 = 2048 bytes make sixteen pages, so fewer than 16 pages received shows the
        // write stopped early.
        const QString path = writeFile(dir, "d.hex", hexFileBytes(HexRecords::counting(16 * 128)));
        const int exitCode = programmer ? b.run({"flash", "programmer", "--yes"})
                                        : b.run({"flash", "decoder", path});

        QCOMPARE(exitCode, int(CliRunner::Failed));
        QVERIFY(pagesAtInterrupt > 0);
        QVERIFY2(b.errText.contains(QStringLiteral("cancelled")), qPrintable(b.errText));
        QCOMPARE(b.port.baudRate(), 9600);
        if (programmer) {
            QCOMPARE(b.emulator.completedProgrammerUpdates(), 0);
            // At most one page may follow the interrupt: the one already under way.
            QVERIFY(b.errText.count(QStringLiteral("writing page")) <= pagesAtInterrupt + 1);
        } else {
            QVERIFY(b.emulator.decoderFlash().pages().size() <= pagesAtInterrupt + 1);
            QVERIFY(b.emulator.decoderFlash().pages().size() < 16);
            // The end frame follows the last page sent; the CVs are left alone, power off.
            const QByteArray received = b.emulator.receivedData();
            QVERIFY(received.endsWith(PageFrames::decoderEndFrame()));
            QVERIFY(b.emulator.decoderFlash().isFinished());
            QVERIFY(!b.emulator.trackPowerOn());
            // No 'W' is sent, so no CV is written after the cancel.
            QVERIFY(!b.letters().contains('W'));
        }
    }

    // Ctrl-C while the bootloader identifies itself: no page at all, and the cut-short answer
    // is not reported as another microprocessor.
    void interruptBeforeTheFirstPageSendsNone_data()
    {
        QTest::addColumn<bool>("programmer");
        QTest::newRow("decoder") << false;
        QTest::newRow("Programmer") << true;
    }
    void interruptBeforeTheFirstPageSendsNone()
    {
        QFETCH(bool, programmer);
        QTemporaryDir dir;
        FlashBench b;
        bool interrupted = false;
        b.clock.onPump = [&] {
            // Interrupts once kHello has reached the emulator, while the bootloader is still
            // identifying itself.
            if (!interrupted && b.emulator.receivedData().contains(FlashSession::kHello)) {
                interrupted = true;
                b.runner.interrupt();
            }
        };
        const QString path = writeFile(dir, "d.hex", hexFileBytes(HexRecords::counting(300)));
        const int exitCode = programmer ? b.run({"flash", "programmer", "--yes"})
                                        : b.run({"flash", "decoder", path});

        QCOMPARE(exitCode, int(CliRunner::Failed));
        QVERIFY(interrupted);
        QVERIFY2(b.errText.endsWith(QStringLiteral("zub: cancelled\n")), qPrintable(b.errText));
        QVERIFY2(!b.errText.contains(FlashSession::kWrongMicroprocessorMessage),
                 qPrintable(b.errText));
        QVERIFY2(!b.errText.contains(QStringLiteral("writing page")), qPrintable(b.errText));
        QCOMPARE(b.port.baudRate(), 9600);
        // Neither a decoder page nor a completed Programmer update.
        QCOMPARE(b.emulator.decoderFlash().pages().size(), 0);
        QCOMPARE(b.emulator.completedProgrammerUpdates(), 0);
        // Only a decoder's bootloader gets its end frame after a cancel.
        QCOMPARE(b.emulator.decoderFlash().isFinished(), !programmer);
    }

    // A coded file's model and version reach the terminal with their control characters shown,
    // not obeyed: they come from the file, not from the program.
    void headerTextIsEscaped()
    {
        QTemporaryDir dir;
        // Both header fields contain ESC and BEL bytes; the expected report spells each as a
        // backslash-x escape instead.
        const QByteArray header = "Mdl:\x1b[2J4711 Ver:\x1b]0;\x07\n";
        const QString path =
            writeFile(dir, "decoder.cod",
                      CodedEncoder::encode(header + hexFileBytes(HexRecords::counting(200))));
        FlashBench b;
        QCOMPARE(b.run({"flash", "decoder", path}), int(CliRunner::Failed));
        QVERIFY2(b.errText.contains(QStringLiteral("File for Model:\\x1b[2J4711, Software "
                                                   "Version:\\x1b]0;\\x07")),
                 qPrintable(b.errText));
        QVERIFY2(b.errText.contains(QStringLiteral("file model \\x1b[2J4711")),
                 qPrintable(b.errText));
        QVERIFY(!b.errText.contains(QChar(0x1b)));
        QVERIFY(!b.errText.contains(QChar(0x07)));
        QVERIFY(!b.letters().contains('B'));
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication only; no window is involved here.
QTEST_GUILESS_MAIN(CliFlashTest)
#include "tst_cliflash.moc"
