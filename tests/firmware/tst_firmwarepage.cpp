/*
 * Drives FirmwarePage through its buttons against the FirmwareRig emulator, and checks the
 * controls, progress bar, prompts and log during and after a flash write. PageRig builds a page
 * with a recording prompter and a log. Its loadHex feeds a HEX file in through a queued file
 * answer. The tests hook rig.clock.onPump, which runs while a transfer is in progress, so they can
 * sample button states or press Write Cancel mid-transfer.
 */
#include "DecoderWrite.h"
#include "FirmwarePage.h"
#include "FirmwareRig.h"
#include "PageLog.h"
#include "RecordingPrompts.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The eight controls a running write must disable; BitBtn6, Write Cancel, is checked apart from
// them because it must stay enabled.
const QStringList kWriteControls{"BitBtn24", "BitBtn7", "BitBtn8", "BitBtn23",
                                 "BitBtn28", "BitBtn1", "BitBtn2", "BitBtn3"};

// Members are built in declaration order, so the folder, rig, prompts and log all exist before
// page, which takes references to them; page is also destroyed first.
struct PageRig
{
    // Every rig starts with a Programmer firmware of version 04.01 and an empty image.
    PageRig() { page.setProgrammerFirmware(FirmwareRig::programmerFirmware({}, "04.01"), false); }

    QPushButton *button(const QString &name) { return page.findChild<QPushButton *>(name); }

    // Which of the eight write controls are enabled, and whether Write Cancel is.
    QPair<int, bool> enabledControls()
    {
        int enabled = 0;
        for (const QString &name : kWriteControls)
            enabled += button(name)->isEnabled() ? 1 : 0;
        return {enabled, button(QStringLiteral("BitBtn6"))->isEnabled()};
    }

    void loadHex(const QByteArray &image)
    {
        const QString path = dir.filePath(QStringLiteral("image.hex"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(FirmwareRig::hexText(image).join(QLatin1Char('\n')).toLatin1());
        file.close();
        // Queues the path as the answer to the next file prompt, so the click on BitBtn1 picks up
        // this file.
        prompts.fileAnswers.push_back(path);
        button(QStringLiteral("BitBtn1"))->click();
    }

    QTemporaryDir dir;
    FirmwareRig rig;
    RecordingPrompts prompts;
    // The page takes the log into its layout and deletes it.
    PageLog &log = *new PageLog(QStringLiteral("Firmware Log"));
    FirmwarePage page{rig.link, rig.status, rig.power, prompts, log};
};

} // namespace

class TestFirmwarePage : public QObject
{
    Q_OBJECT

private slots:
    void writeDisablesTheControlsAndShowsProgress();
    void writeCancelStaysUsable();
    void progressEndsOnTheLastPage();
};

void TestFirmwarePage::writeDisablesTheControlsAndShowsProgress()
{
    PageRig f;
    // Five 128-byte pages, which give the progress values 0 to 5 and the "Page 5 of 5" text
    // checked below.
    const QByteArray image = HexRecords::counting(5 * 128);
    f.loadHex(image);
    QCOMPARE(f.prompts.messages.value(0),
             QStringLiteral("ATTENTION!!! General HEX file opened, no model specific file, use "
                            "with matched device!"));
    auto *progress = f.page.findChild<QProgressBar *>(QStringLiteral("writeProgress"));
    QList<QPair<int, bool>> states;
    QList<int> values;
    // Runs on each clock pump during the transfer. It records the control states every time, but a
    // progress value only when it changed, so values holds the distinct steps.
    f.rig.clock.onPump = [&] {
        states.append(f.enabledControls());
        if (values.isEmpty() || values.last() != progress->value())
            values.append(progress->value());
    };

    f.button(QStringLiteral("BitBtn3"))->click();

    QVERIFY(!states.isEmpty());
    for (const QPair<int, bool> &state : std::as_const(states))
        QCOMPARE(state, qMakePair(0, true));
    QCOMPARE(f.enabledControls(), qMakePair(8, true));
    QCOMPARE(values, (QList<int>{0, 1, 2, 3, 4, 5}));
    QCOMPARE(progress->maximum(), 5);
    QCOMPARE(progress->text(), QStringLiteral("Page 5 of 5"));
    QCOMPARE(f.rig.emulator.decoderFlash().flash().left(image.size()), image);
    QVERIFY(f.log.lines().contains(QStringLiteral("Write DONE !!!")));
}

void TestFirmwarePage::writeCancelStaysUsable()
{
    PageRig f;
    f.loadHex(HexRecords::counting(40 * 128));
    bool clicked = false;
    f.rig.clock.onPump = [&] {
        // Clicks Write Cancel once, when three pages have reached the decoder flash; clicked stops
        // a second click on later pumps.
        if (!clicked && f.rig.emulator.decoderFlash().pages().size() == 3) {
            clicked = true;
            QTest::mouseClick(f.button(QStringLiteral("BitBtn6")), Qt::LeftButton);
        }
    };

    f.button(QStringLiteral("BitBtn3"))->click();

    QVERIFY(clicked);
    QCOMPARE(f.prompts.messages.last(),
             QStringLiteral("Flash Write Corrupted, ReFlash again the microprocessor"));
    // At most one more page may land after the cancel.
    QVERIFY(f.rig.emulator.decoderFlash().pages().size() <= 4);
    QCOMPARE(f.enabledControls(), qMakePair(8, true));
    // A cancelled write leaves the CVs alone.
    QCOMPARE(f.log.lines().last(), DecoderWrite::kCvsKeptLog);
}

// The bar ends on the last page, and the commands run after a transfer do not take it back.
void TestFirmwarePage::progressEndsOnTheLastPage()
{
    PageRig f;
    f.page.setProgrammerFirmware(
        FirmwareRig::programmerFirmware(HexRecords::counting(10 * 128), QStringLiteral("04.02")),
        false);
    // The first question is answered yes, and every later one no.
    f.prompts.answers.push_back(true);
    f.prompts.defaultAnswer = false;
    auto *progress = f.page.findChild<QProgressBar *>(QStringLiteral("writeProgress"));

    // BitBtn28 runs the Programmer update with the ten-page image; it must complete once and leave
    // the bar on its last page.
    f.button(QStringLiteral("BitBtn28"))->click();
    QCOMPARE(f.rig.emulator.completedProgrammerUpdates(), 1);
    QCOMPARE(progress->text(), QStringLiteral("Page 10 of 10"));

    // BitBtn23, BitBtn7 and the automatic update check run further commands; none of them may move
    // the bar back.
    f.button(QStringLiteral("BitBtn23"))->click();
    f.button(QStringLiteral("BitBtn7"))->click();
    f.page.autoUpdateCheck(true);
    QCOMPARE(progress->text(), QStringLiteral("Page 10 of 10"));
}

QTEST_MAIN(TestFirmwarePage)
#include "tst_firmwarepage.moc"
