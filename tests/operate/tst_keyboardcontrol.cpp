/*
 * Drives KeyboardControl with real key events sent to the main window's window handle while the
 * locomotive page sits inside that window. A Bench wires an OperateRig, the page and a
 * KeyboardControl installed as an application-wide event filter, whose predicate reads pageShown
 * on each key. The rows pin the key map: F-keys toggle function boxes, Shift adds 12, Caps Lock
 * toggles F0 and Pause is an emergency stop. Other tests check that keys send nothing with track
 * power off, still reach the focused control, act once, and are ignored for other windows,
 * auto-repeats, another page and a busy link.
 */
#include "KeyboardControl.h"
#include "LocomotiveControl.h"
#include "LocomotivePage.h"
#include "OperateRig.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QSlider>
#include <QTest>

namespace {

// Counts the key presses a control receives after the window's key preview.
class KeyCounter : public QObject
{
public:
    // Number of KeyPress events that reached the watched object.
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++presses;
        // Returning false passes every event on, so the counter observes the slider without
        // changing what it receives.
        return false;
    }
};

} // namespace

// Keys pressed in the main window while the locomotive page shows, delivered as the window
// system delivers them: to the window first, which hands them to the focused control.
class KeyboardControlTest : public QObject
{
    Q_OBJECT

private:
    // Main window, page and keyboard control built in dependency order. Members are constructed
    // top to bottom, so rig and window exist before the page, and the page exists before keyboard
    // takes a reference to it.
    struct Bench
    {
        Bench()
        {
            // An application event filter sees events bound for any object, including the focused
            // child, before that object does.
            qApp->installEventFilter(&keyboard);
            window.show();
            QApplication::setActiveWindow(&window);
            // Keys are sent to the window handle, so an inactive window aborts the run here rather
            // than letting later comparisons fail for an unrelated reason.
            if (!QTest::qWaitForWindowActive(&window))
                qFatal("the main window did not become active");
        }
        // The destructor body runs before members are destroyed, so the filter is removed while
        // keyboard still exists.
        ~Bench() { qApp->removeEventFilter(&keyboard); }

        void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
        {
            QTest::keyClick(window.windowHandle(), key, modifiers);
        }
        // Collects checked boxes in ascending function order, so a single toggled function
        // compares equal to a one-element list.
        QList<int> checkedFunctions() const
        {
            QList<int> checked;
            for (int function = 0; function < LocomotivePage::kFunctionCount; ++function) {
                if (page.functionBox(function)->isChecked())
                    checked << function;
            }
            return checked;
        }

        OperateRig rig;
        QWidget window;
        // The page is parented to window, which deletes it. The reference only gives tests direct
        // access.
        LocomotivePage &page =
            *new LocomotivePage(rig.link, rig.status, rig.power, rig.prompts, rig.log, &window);
        bool pageShown = true;
        // The lambda reads pageShown at each key, so a test can flip the flag after construction.
        KeyboardControl keyboard{page, [this] { return pageShown; }};
    };

private slots:
    void keyMap_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<int>("function");
        QTest::newRow("F3") << Qt::Key_F3 << Qt::KeyboardModifiers() << 3;
        // Shift moves F3 to F15 and F1 to F13 (12 more). With Control or Alt added, or with
        // Control alone, the key maps as the plain F-key.
        QTest::newRow("Shift+F3") << Qt::Key_F3 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 15;
        QTest::newRow("Ctrl+Shift+F3")
            << Qt::Key_F3 << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << 3;
        QTest::newRow("Alt+Shift+F1")
            << Qt::Key_F1 << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier) << 1;
        QTest::newRow("Ctrl+F1") << Qt::Key_F1 << Qt::KeyboardModifiers(Qt::ControlModifier) << 1;
        QTest::newRow("Shift+F1") << Qt::Key_F1 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 13;
        QTest::newRow("F12") << Qt::Key_F12 << Qt::KeyboardModifiers() << 12;
        QTest::newRow("Shift+F12") << Qt::Key_F12 << Qt::KeyboardModifiers(Qt::ShiftModifier) << 24;
        // Caps Lock toggles F0 whether or not Shift is held.
        QTest::newRow("Caps Lock") << Qt::Key_CapsLock << Qt::KeyboardModifiers() << 0;
        QTest::newRow("Shift+Caps Lock")
            << Qt::Key_CapsLock << Qt::KeyboardModifiers(Qt::ShiftModifier) << 0;
    }

    void keyMap()
    {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(int, function);
        Bench bench;
        bench.press(key, modifiers);
        // Exactly one box must change for each row.
        QCOMPARE(bench.checkedFunctions(), QList<int>{function});
        // Track power is off: only the box changes.
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
    }

    void keysThatDoNothing_data()
    {
        QTest::addColumn<Qt::Key>("key");
        // F13 lies beyond the mapped F-keys, and letters and arrows are not mapped.
        QTest::newRow("F13") << Qt::Key_F13;
        QTest::newRow("letter") << Qt::Key_A;
        QTest::newRow("arrow") << Qt::Key_Up;
    }

    void keysThatDoNothing()
    {
        QFETCH(Qt::Key, key);
        Bench bench;
        bench.press(key);
        QVERIFY(bench.checkedFunctions().isEmpty());
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
    }

    void shiftF3WithPowerOnSendsGroupFour()
    {
        Bench bench;
        bench.rig.powerOn();
        // Commands from the power-on are counted first so that only the key's own command is
        // compared.
        const qsizetype before = bench.rig.emulator.commands().size();

        bench.press(Qt::Key_F3, Qt::ShiftModifier);

        const auto sent = bench.rig.commandsFrom(before);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().letter, 'X');
        // F15 is bit 0x04 of group 4, so the X command carries address 3, group 4 and group byte
        // 4.
        QCOMPARE(sent.first().operands, bytes({3, 4, 4}));
        QVERIFY(bench.page.functionBox(15)->isChecked());
    }

    void f5TwiceSwitchesOnAndOff()
    {
        Bench bench;
        bench.rig.powerOn();
        const qsizetype before = bench.rig.emulator.commands().size();

        bench.press(Qt::Key_F5);
        QVERIFY(bench.page.functionBox(5)->isChecked());
        bench.press(Qt::Key_F5);

        QVERIFY(!bench.page.functionBox(5)->isChecked());
        const auto sent = bench.rig.commandsFrom(before);
        QCOMPARE(sent.size(), 2);
        // F5 is bit 0x01 of group 2. The first press sends byte 1 and the second clears it to 0,
        // so the box and the group byte end off.
        QCOMPARE(sent.at(0).operands, bytes({3, 2, 1}));
        QCOMPARE(sent.at(1).operands, bytes({3, 2, 0}));
    }

    void pauseIsAnEmergencyStop()
    {
        Bench bench;
        // With track power off, Pause first sends D and then S with address 3. The speed shown
        // drops to 0, while the log keeps the 50 that was showing before the stop.
        bench.page.control().setSpeed(50);
        bench.press(Qt::Key_Pause);
        QCOMPARE(bench.rig.emulator.receivedData(), QByteArray("DS\x03\x81"));
        QCOMPARE(bench.page.control().speed(), 0);
        QCOMPARE(bench.rig.log.lines().last(), QStringLiteral("Emergency Stop Addr:3 Value:50"));
    }

    void onAnotherPageKeysDoNothing()
    {
        Bench bench;
        // With the predicate false, Pause, F3 and Caps Lock all pass through untouched.
        bench.pageShown = false;
        bench.press(Qt::Key_Pause);
        bench.press(Qt::Key_F3);
        bench.press(Qt::Key_CapsLock);
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
        QVERIFY(bench.checkedFunctions().isEmpty());
    }

    void theFocusedControlStillGetsTheKey()
    {
        Bench bench;
        auto *slider = bench.page.findChild<QSlider *>(QStringLiteral("speedSlider"));
        slider->setFocus();
        KeyCounter counter;
        slider->installEventFilter(&counter);

        bench.press(Qt::Key_F7);

        // The slider still gets the F7 press once, and the function toggles as well, because the
        // filter does not consume the key.
        QCOMPARE(counter.presses, 1);
        QCOMPARE(bench.checkedFunctions(), QList<int>{7});
    }

    void eachPressActsOnceWhereverTheFocusIs()
    {
        Bench bench;
        // The slider ignores F-keys, so the press travels on to its parents.
        bench.page.findChild<QSlider *>(QStringLiteral("speedSlider"))->setFocus();
        // A second toggle as the press climbs through the parents would leave F2 unchecked, so a
        // single entry proves the key acted once.
        bench.press(Qt::Key_F2);
        QCOMPARE(bench.checkedFunctions(), QList<int>{2});
    }

    void heldKeyRepeatsDoNotToggleAgain()
    {
        Bench bench;
        // Press, auto-repeat press, release. Only the first press may toggle; a toggle on the
        // repeat would leave F4 unchecked again.
        QTest::simulateEvent(bench.window.windowHandle(), true, Qt::Key_F4, Qt::NoModifier,
                             QString(), false);
        QTest::simulateEvent(bench.window.windowHandle(), true, Qt::Key_F4, Qt::NoModifier,
                             QString(), true);
        QTest::simulateEvent(bench.window.windowHandle(), false, Qt::Key_F4, Qt::NoModifier,
                             QString(), false);
        QCOMPARE(bench.checkedFunctions(), QList<int>{4});
    }

    void keysOfOtherWindowsAreLeftAlone()
    {
        Bench bench;
        QWidget dialog;
        dialog.show();
        QApplication::setActiveWindow(&dialog);
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // The key goes to the active dialog, not the main window, so no box changes.
        QTest::keyClick(dialog.windowHandle(), Qt::Key_F3);
        QVERIFY(bench.checkedFunctions().isEmpty());
    }

    void keysWaitForABusyLink()
    {
        Bench bench;
        // While hold lives the link reads as busy. Neither F6 nor Pause checks a box or sends a
        // byte.
        const LinkHold hold(bench.rig.link);
        bench.press(Qt::Key_F6);
        bench.press(Qt::Key_Pause);
        QVERIFY(bench.checkedFunctions().isEmpty());
        QVERIFY(bench.rig.emulator.receivedBytes().isEmpty());
    }
};

QTEST_MAIN(KeyboardControlTest)
#include "tst_keyboardcontrol.moc"
