/*
 * Drives LocomotivePage with mouse clicks and key presses on child widgets found by object name,
 * against the emulated Programmer of an OperateRig. The Bench shows the page and aborts the run
 * with qFatal when a named control is missing. Tests check the slider range and ticks per
 * speed-step mode, syncing and colouring of the speed field, the direction caption and image,
 * function boxes and their reset by Power On, the long-address warning, disabling of controls
 * while the link is busy, the cancel button, arming of the slide timer, and the clear-log and
 * close buttons.
 */
#include "LocomotiveControl.h"
#include "LocomotivePage.h"
#include "NumericEdit.h"
#include "OperateRig.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

// The "Multi-function Decoder" page driven with mouse and keys, against the emulated Programmer.
class LocomotivePageTest : public QObject
{
    Q_OBJECT

private:
    struct Bench
    {
        // Shown so that mouse clicks land and isVisible reports the warning label's real state.
        Bench() { page.show(); }

        template <typename T> T *find(const char *name) const
        {
            T *found = page.findChild<T *>(QLatin1String(name));
            // A missing name stops the whole run instead of crashing on a null pointer later.
            if (!found)
                qFatal("no control %s", name);
            return found;
        }
        void click(const char *name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
        QSlider *slider() const { return find<QSlider>("speedSlider"); }
        NumericEdit *speedEdit() const { return find<NumericEdit>("speedEdit"); }
        // Reads the Base role of the palette, the field's background.
        QColor speedFieldColour() const { return speedEdit()->palette().color(QPalette::Base); }
        void typeInto(const char *name, const QString &text)
        {
            auto *edit = find<NumericEdit>(name);
            // Selecting first makes the typed text replace the old contents. Empty text leaves the
            // old text selected, so callers press Backspace to clear it.
            edit->selectAll();
            QTest::keyClicks(edit, text);
        }

        OperateRig rig;
        // Declared after rig because the page takes references to rig members.
        LocomotivePage page{rig.link, rig.status, rig.power, rig.prompts, rig.log};
    };

private slots:
    void choosingTwentyEightClampsTheSlider()
    {
        Bench bench;
        bench.slider()->setValue(100);
        QCOMPARE(bench.speedEdit()->text(), QStringLiteral("100"));

        // Choosing 28 clamps the slider and the field from 100 to 28, with ticks of 1 and a label
        // of 28, and sends nothing.
        bench.click("speedSteps28");

        QCOMPARE(bench.page.control().speedSteps(), 28);
        QCOMPARE(bench.slider()->maximum(), 28);
        QCOMPARE(bench.slider()->value(), 28);
        QCOMPARE(bench.slider()->tickInterval(), 1);
        QCOMPARE(bench.speedEdit()->text(), QStringLiteral("28"));
        QCOMPARE(bench.find<QLabel>("maxSpeedLabel")->text(), QStringLiteral("28"));
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());

        bench.click("speedSteps128");
        QCOMPARE(bench.slider()->maximum(), 126);
        // Back in 128-step mode the maximum is 126 with ticks every 6.
        QCOMPARE(bench.slider()->tickInterval(), 6);
        QCOMPARE(bench.find<QLabel>("maxSpeedLabel")->text(), QStringLiteral("126"));
    }

    void arrowKeysMoveTheSliderByThree()
    {
        Bench bench;
        QTest::keyClick(bench.slider(), Qt::Key_Right);
        QTest::keyClick(bench.slider(), Qt::Key_Right);
        // Each Right press moves the slider by 3, so two presses take it from 0 to 6.
        QCOMPARE(bench.slider()->value(), 6);
        QCOMPARE(bench.speedEdit()->text(), QStringLiteral("6"));
    }

    void enterInTheSpeedFieldMovesTheSlider_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("slider");
        QTest::newRow("within range") << "45" << 45;
        // 200 is clamped to 126, and 007 is rewritten as 7. With no number the slider keeps 12 and
        // the field shows 12 again.
        QTest::newRow("above the maximum") << "200" << 126;
        QTest::newRow("leading zeros") << "007" << 7;
        QTest::newRow("no number keeps the slider") << "" << 12;
    }

    void enterInTheSpeedFieldMovesTheSlider()
    {
        QFETCH(QString, typed);
        QFETCH(int, slider);
        Bench bench;
        bench.slider()->setValue(12);
        bench.typeInto("speedEdit", typed);
        if (typed.isEmpty())
            QTest::keyClick(bench.speedEdit(), Qt::Key_Backspace);

        QTest::keyClick(bench.speedEdit(), Qt::Key_Return);

        QCOMPARE(bench.slider()->value(), slider);
        QCOMPARE(bench.speedEdit()->text(), QString::number(slider));
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
    }

    void goAndStopColourTheSpeedField()
    {
        Bench bench;
        // The field is red while stopped and green after an acknowledged GO.
        QCOMPARE(bench.speedFieldColour(), QColor(Qt::red));
        bench.slider()->setValue(60);

        // Power is off, so GO sends D first and then S with speed 60 as byte 189. The log lists
        // all four lines.
        bench.click("goButton");

        QCOMPARE(bench.rig.lastCommand().letter, 'S');
        QCOMPARE(bench.rig.lastCommand().operands, bytes({3, 189}));
        QCOMPARE(bench.speedFieldColour(), QColor(Qt::green));
        QCOMPARE(bench.rig.log.lines(),
                 QStringList(
                     {"POWER ON", "Speed GO", "Speed Addr:3 Value:189", "Speed Addr:3 Value:60"}));

        bench.click("stopButton");

        QCOMPARE(bench.rig.lastCommand().operands, bytes({3, 128}));
        // STOP sends byte 128 and returns the slider and the field to 0.
        QCOMPARE(bench.slider()->value(), 0);
        QCOMPARE(bench.speedEdit()->text(), QStringLiteral("0"));
        QCOMPARE(bench.speedFieldColour(), QColor(Qt::red));
    }

    void goSendsTheTypedSpeed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("speedByte");
        QTest::addColumn<int>("slider");
        // GO reads the typed text even without Enter. 300 is clamped to 126, byte 255, and the
        // slider and field follow.
        QTest::newRow("typed without Enter") << "50" << 179 << 50;
        QTest::newRow("beyond the mode is clamped") << "300" << 255 << 126;
    }

    void goSendsTheTypedSpeed()
    {
        QFETCH(QString, typed);
        QFETCH(int, speedByte);
        QFETCH(int, slider);
        Bench bench;
        bench.rig.powerOn();
        bench.typeInto("speedEdit", typed);

        bench.click("goButton");

        QCOMPARE(bench.rig.lastCommand().operands, bytes({3, speedByte}));
        QCOMPARE(bench.slider()->value(), slider);
        QCOMPARE(bench.speedEdit()->text(), QString::number(slider));
    }

    void directionButtonTogglesCaptionImageAndNextGo()
    {
        Bench bench;
        bench.rig.powerOn();
        auto *direction = bench.find<QPushButton>("directionButton");
        QCOMPARE(direction->text(), QStringLiteral("Forward"));
        // The icon's cache key tells whether a different image is shown.
        const qint64 forwardImage = direction->icon().cacheKey();

        bench.click("directionButton");

        QCOMPARE(direction->text(), QStringLiteral("Reverse"));
        QCOMPARE(direction->accessibleName(), QStringLiteral("Reverse"));
        QVERIFY(direction->icon().cacheKey() != forwardImage);
        // Toggling direction sends nothing; only the D from powerOn has arrived.
        QVERIFY(bench.rig.emulator.receivedData() == "D");
        bench.slider()->setValue(10);
        bench.click("goButton");
        // In reverse, speed 10 goes out as byte 11, without the 128 that forward adds (forward 60
        // is 189).
        QCOMPARE(bench.rig.lastCommand().operands, bytes({3, 11}));

        bench.click("directionButton");
        QCOMPARE(direction->text(), QStringLiteral("Forward"));
    }

    void functionBoxWithPowerOffIsUncheckedByPowerOn()
    {
        Bench bench;
        QCheckBox *f3 = bench.page.functionBox(3);
        QCOMPARE(f3->text(), QStringLiteral("F3"));

        // With power off the box checks but nothing is sent, so Power On only unchecks it and
        // sends D alone.
        QTest::mouseClick(f3, Qt::LeftButton);
        QVERIFY(f3->isChecked());
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());

        bench.click("powerOnButton");

        QVERIFY(!f3->isChecked());
        QCOMPARE(bench.rig.emulator.receivedData(), QByteArray("D"));
    }

    void powerOnSwitchesCheckedFunctionsOff()
    {
        Bench bench;
        bench.rig.powerOn();
        QTest::mouseClick(bench.page.functionBox(3), Qt::LeftButton);
        QTest::mouseClick(bench.page.functionBox(5), Qt::LeftButton);
        const qsizetype before = bench.rig.emulator.commands().size();

        // Power On first switches off each checked group, group 1 and then group 2 with byte 0,
        // then sends D and clears every box.
        bench.click("powerOnButton");

        const auto sent = bench.rig.commandsFrom(before);
        QCOMPARE(sent.size(), 3);
        QCOMPARE(sent.at(0).operands, bytes({3, 1, 0}));
        QCOMPARE(sent.at(1).operands, bytes({3, 2, 0}));
        QCOMPARE(sent.at(2).letter, 'D');
        for (int function = 0; function < LocomotivePage::kFunctionCount; ++function)
            QVERIFY(!bench.page.functionBox(function)->isChecked());
        QVERIFY(bench.rig.status.trackPowerOn);
        QCOMPARE(bench.rig.log.lines().last(), QStringLiteral("POWER ON"));
    }

    void functionCaptionsAndGroups()
    {
        Bench bench;
        QCOMPARE(bench.page.functionBox(0)->text(), QStringLiteral("F0 Front/Rear"));
        QCOMPARE(bench.page.functionBox(0)->accessibleName(), QStringLiteral("F0 Front/Rear"));
        // Boxes up to F12 sit in the Basic Functions container and boxes from F13 on in Extended
        // Functions.
        QCOMPARE(bench.page.functionBox(12)->parentWidget()->accessibleName(),
                 QStringLiteral("Basic Functions"));
        QCOMPARE(bench.page.functionBox(13)->parentWidget()->accessibleName(),
                 QStringLiteral("Extended Functions"));
        QCOMPARE(bench.page.functionBox(28)->text(), QStringLiteral("F28"));
    }

    void speedStepChoiceFollowsTrackPower()
    {
        Bench bench;
        auto *choice = bench.find<QGroupBox>("speedStepChoice");
        // The speed-step choice is disabled while track power is on. Power off logs RESET uC after
        // POWER OFF.
        QVERIFY(choice->isEnabled());
        bench.click("powerOnButton");
        QVERIFY(!choice->isEnabled());
        bench.click("powerOffButton");
        QVERIFY(choice->isEnabled());
        QCOMPARE(bench.rig.log.lines(), QStringList({"POWER ON", "POWER OFF", "RESET uC"}));
    }

    void longAddressIsWarnedAbout_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("warned");
        // 255 passes without warning, while 256 and 300 warn. The warning names the address mod
        // 256, so 300 becomes 44 and 256 becomes 0. Empty text reads as address 0.
        QTest::newRow("300") << "300" << 300 << true;
        QTest::newRow("255") << "255" << 255 << false;
        QTest::newRow("256") << "256" << 256 << true;
        QTest::newRow("empty") << "" << 0 << false;
    }

    void longAddressIsWarnedAbout()
    {
        QFETCH(QString, typed);
        QFETCH(int, address);
        QFETCH(bool, warned);
        Bench bench;
        bench.typeInto("addressEdit", typed);
        if (typed.isEmpty())
            QTest::keyClick(bench.find<NumericEdit>("addressEdit"), Qt::Key_Backspace);
        QCOMPARE(bench.page.address(), address);
        auto *warning = bench.find<QLabel>("addressWarning");
        QCOMPARE(warning->isVisible(), warned);
        if (warned)
            QVERIFY(warning->text().endsWith(QStringLiteral("locomotive %1").arg(address % 256)));
    }

    void addressThreeHundredDrivesFortyFour()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.typeInto("addressEdit", "300");
        bench.click("goButton");
        // Address 300 goes out as 44, but the log keeps the typed 300.
        QCOMPARE(bench.rig.lastCommand().operands, bytes({44, 128}));
        QCOMPARE(bench.rig.log.lines().last(), QStringLiteral("Speed Addr:300 Value:0"));
    }

    void exchangeButtonsAreDisabledWhileTheLinkIsBusy()
    {
        Bench bench;
        bench.rig.powerOn();
        QList<bool> goEnabled;
        QList<bool> cancelEnabled;
        QList<bool> functionEnabled;
        // Samples the controls at every pump of the emergency stop. GO and the function box must
        // stay disabled throughout, while Cancel stays enabled.
        bench.rig.clock.onPump = [&] {
            goEnabled << bench.find<QWidget>("goButton")->isEnabled();
            cancelEnabled << bench.find<QWidget>("cancelButton")->isEnabled();
            functionEnabled << bench.page.functionBox(7)->isEnabled();
        };

        bench.click("emergencyButton");

        bench.rig.clock.onPump = nullptr;
        // A non-empty sample list proves the pumps ran at all.
        QVERIFY(!goEnabled.isEmpty());
        QVERIFY(!goEnabled.contains(true));
        QVERIFY(!functionEnabled.contains(true));
        QVERIFY(!cancelEnabled.contains(false));
        // Both controls are enabled again once the exchange ends.
        QVERIFY(bench.find<QWidget>("goButton")->isEnabled());
        QVERIFY(bench.page.functionBox(7)->isEnabled());
    }

    void cancelButtonEndsTheWait()
    {
        Bench bench;
        bench.rig.powerOn();
        bench.rig.emulator.faults().ackDelayMs = 800;
        bench.rig.clock.onPump = [&] {
            // Clicks Cancel once 150 ms have passed since the last byte, long before the 800 ms
            // acknowledgement. Only D and S arrive, and the log shows NACK.
            if (bench.rig.clock.nowMs() > bench.rig.emulator.receivedBytes().constLast().atMs + 150)
                bench.click("cancelButton");
        };

        bench.click("emergencyButton");

        bench.rig.clock.onPump = nullptr;
        QCOMPARE(bench.rig.log.lines(), QStringList({"NACK"}));
        QCOMPARE(bench.rig.emulator.receivedData(), QByteArray("DS"));
    }

    void sliderFocusArmsTheSlideTimer()
    {
        Bench bench;
        // The page must be the active window for setFocus to move focus and deliver the focus
        // events.
        QApplication::setActiveWindow(&bench.page);
        QVERIFY(QTest::qWaitForWindowActive(&bench.page));

        bench.slider()->setFocus();
        // Focus on the slider arms the slide timer, and moving focus elsewhere disarms it.
        QVERIFY(bench.page.control().slideTimerActive());
        bench.find<QWidget>("addressEdit")->setFocus();
        QVERIFY(!bench.page.control().slideTimerActive());
    }

    void slideSpeedBoxSetsSlideSpeed()
    {
        Bench bench;
        // Each click flips slide speed. While it is on, a slider move arms the timer.
        bench.click("slideSpeedBox");
        QVERIFY(bench.page.control().isSlideSpeed());
        bench.slider()->setValue(30);
        QVERIFY(bench.page.control().slideTimerActive());
        bench.click("slideSpeedBox");
        QVERIFY(!bench.page.control().isSlideSpeed());
    }

    void clearLogAndClose()
    {
        Bench bench;
        bench.rig.log.addLine(QStringLiteral("POWER ON"));
        QSignalSpy close(&bench.page, &LocomotivePage::closeRequested);
        // Clear Log empties the log, and Close emits closeRequested exactly once.
        bench.click("clearLogButton");
        QVERIFY(bench.rig.log.lines().isEmpty());
        bench.click("closeButton");
        QCOMPARE(close.count(), 1);
    }
};

QTEST_MAIN(LocomotivePageTest)
#include "tst_locomotivepage.moc"
