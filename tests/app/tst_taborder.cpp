/*
 * Checks that pressing Tab on each page of the main window visits every focusable control exactly
 * once, in the listed reading order, and that each control's accessible name is its caption. Each
 * row builds a MainWindow on a simulated Programmer port and virtual clock, shows it and selects
 * one page by index. It then walks the page with real Tab key presses through tabChain. The walk
 * is compared twice: sorted, against tabbable's unordered list of controls that should take Tab,
 * which catches skipped or repeated controls; and unsorted, against the row's list, which catches
 * a wrong order.
 */
#include "AppSettings.h"
#include "MainWindow.h"
#include "ProgrammerEmulator.h"
#include "RecordingPrompts.h"
#include "SimulatedPort.h"
#include "VirtualLinkClock.h"

#include <QAccessible>
#include <QApplication>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What a screen reader says for the control: its caption, or the label it is the buddy of.
QString spoken(QWidget *widget)
{
    // A widget without an accessible interface counts as unnamed and falls through to the fallback
    // below.
    const QAccessibleInterface *control = QAccessible::queryAccessibleInterface(widget);
    const QString name = control ? control->text(QAccessible::Name) : QString();
    if (!name.isEmpty())
        return name;
    // A nameless control is shown as its class name and object name in angle brackets, so it still
    // appears in a failure listing and can never equal an expected caption.
    return QStringLiteral("<%1 %2>").arg(QLatin1String(widget->metaObject()->className()),
                                         widget->objectName());
}

// Decides whether Tab alone can land on the widget; tabChain and tabbable both use it, so the two
// lists are judged by the same rule.
bool takesTabFocus(const QWidget *widget)
{
    // A widget hidden within its window, disabled, without Qt::TabFocus in its policy, or handing
    // its focus to a proxy is not a Tab stop of its own.
    if (!widget->isVisibleTo(widget->window()) || !widget->isEnabled() ||
        !(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy())
        return false;
    // Tab enters a group of exclusive options at its checked one; arrows move within it.
    if (const auto *radio = qobject_cast<const QRadioButton *>(widget))
        return radio->isChecked() || !radio->autoExclusive();
    // Radio buttons that are not auto-exclusive behave like check boxes, so each of them is
    // counted above; any other widget that passed the first test is a stop.
    return true;
}

// The controls Tab visits on the page, in order, from the first one in its focus chain.
QStringList tabChain(QWidget *page)
{
    // The walk starts from the first Tab stop after the page in the focus chain, not from whatever
    // had focus before.
    QWidget *start = nullptr;
    // The focus chain is circular, so coming back to page means no descendant qualifies.
    for (QWidget *widget = page->nextInFocusChain(); widget != page;
         widget = widget->nextInFocusChain()) {
        if (page->isAncestorOf(widget) && takesTabFocus(widget)) {
            start = widget;
            break;
        }
    }
    // A page without any Tab stop yields an empty list.
    if (!start)
        return {};
    start->setFocus(Qt::TabFocusReason);
    QStringList names;
    // The focus widget is read back from QApplication rather than assumed to be start.
    QWidget *focused = QApplication::focusWidget();
    // Stops when no widget has focus or focus leaves the page, so controls outside it never enter
    // the list.
    while (focused && page->isAncestorOf(focused)) {
        names << spoken(focused);
        // A real key press, so Qt's own Tab handling decides the next stop, including widgets that
        // handle Tab themselves.
        QTest::keyClick(focused, Qt::Key_Tab);
        QWidget *next = QApplication::focusWidget();
        // Ends after one lap: either Tab did not move focus, or it came back to start. Without the
        // start check the circular chain would be walked forever.
        if (next == focused || next == start)
            break;
        focused = next;
    }
    return names;
}

// Every descendant of page that takes Tab focus, in findChildren order; callers sort it, since
// only which names occur, and how often, matters here.
QStringList tabbable(QWidget *page)
{
    QStringList names;
    for (QWidget *widget : page->findChildren<QWidget *>()) {
        if (takesTabFocus(widget))
            names << spoken(widget);
    }
    return names;
}

} // namespace

// Every control of every page is reached with Tab, in reading order, and is read out by its
// caption.
class TabOrderTest : public QObject
{
    Q_OBJECT

private slots:
    // One row per page, indexed as in window.pages(); each expected list holds the spoken names in
    // the order Tab must visit them.
    void pagesAreWalkedInReadingOrder_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("expected");
        QStringList functions;
        // Builds "F1" to "F28", which row 0 places after "F0 Front/Rear" and before its log
        // controls.
        for (int function = 1; function <= 28; ++function)
            functions << QStringLiteral("F%1").arg(function);
        // Row 0 expects 14 captions, then the 28 function names, then 2 log controls: 44 Tab stops
        // in all.
        QTest::newRow("Multi-function Decoder")
            << 0
            << QStringList{"Power On",    "Power Off", "Close",        "Address",      "Speed",
                           "Slide Speed", "128",       "Speed slider", "Forward",      "GO",
                           "STOP",        "E-STOP",    "Cancel",       "F0 Front/Rear"} +
                   functions + QStringList{"Decoder Log", "Clear Log"};
        QTest::newRow("Accessory Decoder") << 1
                                           << QStringList{"Power On",
                                                          "Power Off",
                                                          "Close",
                                                          "Address (1-2048)",
                                                          "RED",
                                                          "GREEN",
                                                          "Group Address",
                                                          "Next group",
                                                          "Previous group",
                                                          "R1",
                                                          "G1",
                                                          "R2",
                                                          "G2",
                                                          "R3",
                                                          "G3",
                                                          "R4",
                                                          "G4",
                                                          "Accessory Log",
                                                          "Clear Log"};
        QTest::newRow("CV Operation") << 2 << QStringList{"PT",
                                                          "Multi-Function",
                                                          "Power On",
                                                          "Power Off",
                                                          "LoadCV",
                                                          "SaveCV",
                                                          "Close",
                                                          "CV table",
                                                          "CV Number",
                                                          "Description",
                                                          "Value",
                                                          "CV Read",
                                                          "CV Write",
                                                          "StartCV",
                                                          "StopCV",
                                                          "CV Read Range ",
                                                          "CV Write Range ",
                                                          "Burst Write Range",
                                                          "CV Log",
                                                          "Clear"};
        QTest::newRow("Speed Curve") << 3
                                     << QStringList{"Reset List",
                                                    "Write to CV Table",
                                                    "Read from CV Table",
                                                    "First Pos at CV",
                                                    "3 Point Curve",
                                                    "Start",
                                                    "High",
                                                    "Middle",
                                                    "Middle up",
                                                    "Middle down",
                                                    "Speed steps",
                                                    "Speed curve chart"};
        QTest::newRow("Led Signe") << 4
                                   << QStringList{"Families",
                                                  "Signal Models",
                                                  "New",
                                                  "Save",
                                                  "Load",
                                                  "ToGrid",
                                                  "All/Outline",
                                                  "Simulate",
                                                  "Signal surface",
                                                  "Signal",
                                                  "Previous signal",
                                                  "Next signal",
                                                  "Name",
                                                  "Aspect Offset",
                                                  "Total Aspects",
                                                  "Rebuild CV",
                                                  "08 Out",
                                                  "Aspect CV's",
                                                  "Controller CV's",
                                                  "CV",
                                                  "Val",
                                                  "7",
                                                  "6",
                                                  "5",
                                                  "4",
                                                  "3",
                                                  "2",
                                                  "1",
                                                  "0",
                                                  "Change",
                                                  "StartCV",
                                                  "Write to CV"};
        QTest::newRow("Firmware")
            << 5
            << QStringList{
                   "Load File", "Write Device",       "Write Cancel",      "Reset CVs",  "Test",
                   "Off",       "Programmer Version", "Programmer Update", "Com. Setup", "Model",
                   "Version",   "Firmware Log",       "Clear Log",         "About",      "Close"};
    }

    // Runs one row on a freshly built window, so no focus or settings state carries over between
    // pages.
    void pagesAreWalkedInReadingOrder()
    {
        QFETCH(int, page);
        QFETCH(QStringList, expected);
        // The program folder is a new temporary one, so settings.read() starts from an empty
        // folder.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        VirtualLinkClock clock;
        ProgrammerEmulator emulator;
        // The port answers through the emulator on virtual time, so no hardware is needed.
        SimulatedPort port(emulator, clock);
        RecordingPrompts prompts;
        const QString programDir = folder.path() + '/';
        AppSettings settings(programDir, QStringLiteral("SIM"));
        settings.read();
        // Port, clock, prompts and folder are handed in as the window's services; the two empty
        // braces leave the remaining two members value-initialised.
        MainWindow window(MainWindowServices{port, clock, prompts, programDir, {}, {}}, settings);
        // Set before show(), so the window is first shown with that setting already in force.
        window.setSignalPageVisible(true);
        window.show();
        window.activateWindow();
        // Focus changes and key presses only reach the active window; without this wait
        // focusWidget() in tabChain could be null and the walk would stop at once.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The row's page column must be a valid index into the tab widget; the rows use 0 to 5.
        window.pages().setCurrentIndex(page);
        QWidget *shown = window.pages().currentWidget();

        // tabChain presses Tab on the live window, so it must run after the page has been made
        // current.
        const QStringList chain = tabChain(shown);
        QStringList reached = chain;
        // Once both lists are sorted, the first comparison checks that Tab reached each stop
        // exactly once, whatever the order. For example, a control that Tab skips is missing from
        // reached but present in all.
        reached.sort();
        QStringList all = tabbable(shown);
        all.sort();
        QCOMPARE(reached, all);
        // Only then is the order checked against the row's reading order.
        QCOMPARE(chain, expected);
    }
};

// QTEST_MAIN creates a QApplication, which the window and its focus handling need.
QTEST_MAIN(TabOrderTest)
#include "tst_taborder.moc"
