/*
 * Tests the accessory decoder page through mouse clicks and typed keys against the emulated
 * Programmer. The Bench shows the page with the track powered on, finds controls by object name,
 * and reads the eight lamps of the selected group as a string. Lamp i shows bit i of that group,
 * so pair p lights lamp 2p − 1 for red and 2p for green. Typing a group moves the lamps to it, and
 * switching a coil selects the coil's group.
 */
#include "AccessoryControl.h"
#include "AccessoryPage.h"
#include "CoilLamp.h"
#include "LocomotivePage.h"
#include "NumericEdit.h"
#include "OperateRig.h"
#include "PageLog.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

// The "Accessory Decoder" page driven with mouse and keys, against the emulated Programmer.
class AccessoryPageTest : public QObject
{
    Q_OBJECT

private:
    struct Bench
    {
        Bench()
        {
            // The page is shown before powerOn, so it is visible when the power lines are logged.
            page.show();
            rig.powerOn();
        }

        template <typename T> T *find(const QString &name) const
        {
            T *found = page.findChild<T *>(name);
            // A missing control stops the whole run at once, rather than crashing later on a null
            // pointer.
            if (!found)
                qFatal("no control %s", qPrintable(name));
            return found;
        }
        void click(const QString &name) { QTest::mouseClick(find<QWidget>(name), Qt::LeftButton); }
        NumericEdit *addressEdit() const { return find<NumericEdit>("addressEdit"); }
        NumericEdit *groupEdit() const { return find<NumericEdit>("groupEdit"); }
        void typeInto(NumericEdit *edit, const QString &text)
        {
            // Clears whatever the field held, then types the new text as key presses.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Backspace);
            QTest::keyClicks(edit, text);
        }
        // Lamp colours, shapes 1 to 8 from left to right: 'r', 'g' or '.' for white.
        QString lamps() const
        {
            QString shown;
            for (int index = 0; index < AccessoryPage::kLampCount; ++index) {
                const QColor colour = page.lamp(index)->colour();
                // Any colour other than white is read as red or green by which of the two channels
                // is stronger.
                shown += colour == Qt::white ? '.' : colour.red() > colour.green() ? 'r' : 'g';
            }
            return shown;
        }

        OperateRig rig;
        // In the window the locomotive page logs the power lines; here they share the one log.
        QMetaObject::Connection powerLines = logPowerLines(rig.power, rig.log);
        AccessoryPage page{rig.link, rig.status, rig.power, rig.prompts, rig.log};
    };

private slots:
    void startsWithItsDefaults()
    {
        Bench bench;
        QCOMPARE(bench.addressEdit()->text(), QStringLiteral("5"));
        QCOMPARE(bench.addressEdit()->accessibleName(), QStringLiteral("Address (1-2048)"));
        // The defaults agree with each other: address 5 is group (5 − 1) / 4 = 1.
        QCOMPARE(bench.groupEdit()->text(), QStringLiteral("1"));
        QCOMPARE(bench.groupEdit()->accessibleName(), QStringLiteral("Group Address"));
        QCOMPARE(bench.lamps(), QStringLiteral("........"));
        QCOMPARE(bench.page.address(), 5);
    }

    void groupThreeG2SwitchesAddressFourteen()
    {
        Bench bench;
        bench.typeInto(bench.groupEdit(), "3");

        bench.click("G2Button");

        QCOMPARE(bench.addressEdit()->text(), QStringLiteral("14"));
        QCOMPARE(bench.rig.lastCommand().letter, 'T');
        QCOMPARE(bench.rig.lastCommand().operands, bytes({0, 13, 1}));
        QCOMPARE(bench.rig.log.lines(),
                 QStringList({"Accessory Do", "Address: 14 Activate Green Coil"}));
        // Group 3 pair 2 green is bit 3, so it lights the fourth lamp.
        QCOMPARE(bench.lamps(), QStringLiteral("...g...."));
    }

    void addressSelectsItsGroup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("afterGreen");
        // Address 1 is group 0, and green for pair 1 is bit 1. Addresses 8 and 2048 are pair 4,
        // whose green bit 7 is the last lamp.
        QTest::newRow("1 by Enter") << "1" << true << "0"
                                    << ".g......";
        QTest::newRow("8 by leaving the field") << "8" << false << "1"
                                                << ".......g";
        QTest::newRow("2048 by Enter") << "2048" << true << "511"
                                       << ".......g";
    }

    void addressSelectsItsGroup()
    {
        QFETCH(QString, typed);
        QFETCH(bool, byEnter);
        QFETCH(QString, group);
        QFETCH(QString, afterGreen);
        Bench bench;
        // The window must be active for focus to move, which both Enter and leaving the field
        // depend on to commit the address.
        QApplication::setActiveWindow(&bench.page);
        QVERIFY(QTest::qWaitForWindowActive(&bench.page));
        bench.addressEdit()->setFocus();
        bench.typeInto(bench.addressEdit(), typed);

        if (byEnter)
            QTest::keyClick(bench.addressEdit(), Qt::Key_Return);
        else
            bench.groupEdit()->setFocus();

        QCOMPARE(bench.groupEdit()->text(), group);
        bench.click("greenButton");
        QCOMPARE(bench.lamps(), afterGreen);
    }

    void redThenGreenLeavesOnlyGreen()
    {
        Bench bench;
        bench.typeInto(bench.addressEdit(), "2048");
        bench.click("redButton");
        QCOMPARE(bench.groupEdit()->text(), QStringLiteral("511"));
        QCOMPARE(bench.rig.lastCommand().operands, bytes({7, 255, 0}));
        // 2048 red is bit 6. Green then clears it and sets bit 7.
        QCOMPARE(bench.lamps(), QStringLiteral("......r."));

        bench.click("greenButton");

        QCOMPARE(bench.lamps(), QStringLiteral(".......g"));
    }

    void everyGroupButtonLightsItsShape()
    {
        Bench bench;
        bench.typeInto(bench.groupEdit(), "2");
        // In group 2, these buttons light bits 0, 3, 4 and 7. The last button sets the address to
        // 2 * 4 + 4 = 12.
        for (const char *button : {"R1Button", "G2Button", "R3Button", "G4Button"})
            bench.click(QString::fromLatin1(button));
        QCOMPARE(bench.lamps(), QStringLiteral("r..gr..g"));
        QCOMPARE(bench.addressEdit()->text(), QStringLiteral("12"));
    }

    void lampsFollowTheSelectedGroup()
    {
        Bench bench;
        bench.typeInto(bench.addressEdit(), "6");
        bench.click("greenButton");
        QCOMPARE(bench.lamps(), QStringLiteral("...g...."));

        // Group 2 has nothing recorded, and going back shows address 6 green again, because the
        // table keeps every group.
        bench.click("Next group");
        QCOMPARE(bench.groupEdit()->text(), QStringLiteral("2"));
        QCOMPARE(bench.lamps(), QStringLiteral("........"));

        bench.click("Previous group");
        QCOMPARE(bench.lamps(), QStringLiteral("...g...."));
    }

    void groupStaysWithinTheTable()
    {
        Bench bench;
        bench.typeInto(bench.groupEdit(), "0");
        bench.click("Previous group");
        QCOMPARE(bench.groupEdit()->text(), QStringLiteral("0"));
        QCOMPARE(bench.page.control().selectedGroup(), 0);

        // Typing a value above the table is clamped to 511 in the field as well.
        bench.typeInto(bench.groupEdit(), "999");
        QCOMPARE(bench.groupEdit()->text(), QStringLiteral("511"));
        QCOMPARE(bench.page.control().selectedGroup(), 511);
        bench.click("Next group");
        QCOMPARE(bench.page.control().selectedGroup(), 511);
    }

    void addressOutsideTheRangeIsRefused()
    {
        Bench bench;
        bench.typeInto(bench.addressEdit(), "3000");
        QTest::keyClick(bench.addressEdit(), Qt::Key_Return);
        // A refused address leaves the group as it was.
        QCOMPARE(bench.groupEdit()->text(), QStringLiteral("1"));

        bench.click("greenButton");

        QCOMPARE(bench.rig.prompts.messages, QStringList({"Accessory address must be 1 to 2048"}));
        // Only the powerOn byte was sent.
        QCOMPARE(bench.rig.emulator.receivedData(), QByteArray("D"));
        QCOMPARE(bench.lamps(), QStringLiteral("........"));
    }

    void powerOnClearsTheLowerGroups()
    {
        Bench bench;
        bench.typeInto(bench.addressEdit(), "1100");
        bench.click("redButton");
        bench.typeInto(bench.addressEdit(), "7");
        bench.click("redButton");
        // Address 7 red is group 1, pair 3, bit 4. Address 1100 is in group 274.
        QCOMPARE(bench.lamps(), QStringLiteral("....r..."));

        bench.click("powerOnButton");

        QCOMPARE(bench.lamps(), QStringLiteral("........"));
        QCOMPARE(bench.rig.log.lines().last(), QStringLiteral("POWER ON"));
        // Group 274 is above the cleared half, so its red lamp survives the power-on.
        bench.typeInto(bench.groupEdit(), "274");
        QCOMPARE(bench.lamps(), QStringLiteral("......r."));
    }

    void withPowerOffTheCoilIsStillShown()
    {
        Bench bench;
        bench.click("powerOffButton");
        // The log is cleared after the power-off, so the check below concerns only the refused
        // switch.
        bench.rig.log.clear();
        bench.typeInto(bench.addressEdit(), "5");

        bench.click("redButton");

        QCOMPARE(bench.rig.prompts.messages,
                 QStringList({"First Enable DCC or Stop Runing Engine"}));
        QVERIFY(bench.rig.log.lines().isEmpty());
        // The coil is lit although no command was sent.
        QCOMPARE(bench.lamps(), QStringLiteral("r......."));
    }

    void pageCanCloseWithTheAddressFieldFocused()
    {
        OperateRig rig;
        // Built on the heap so it can be deleted while its address field still holds focus and a
        // typed digit is not yet committed.
        auto *page = new AccessoryPage(rig.link, rig.status, rig.power, rig.prompts, rig.log);
        page->show();
        QApplication::setActiveWindow(page);
        QVERIFY(QTest::qWaitForWindowActive(page));
        auto *address = page->findChild<NumericEdit *>(QStringLiteral("addressEdit"));
        address->setFocus();
        QTest::keyClick(address, Qt::Key_7);
        QVERIFY(address->hasFocus());
        delete page;
    }

    void powerOnHereResetsBothPagesAndLogsOnceInTheLocomotiveLog()
    {
        // As in the window: the locomotive page logs the power lines, this page has its own log.
        OperateRig rig;
        QWidget holder;
        PageLog &accessoryLog = *new PageLog(QStringLiteral("Accessory log"), &holder);
        // Both pages share one power, and only the locomotive page writes to rig.log, which is why
        // the power lines go there.
        LocomotivePage locomotive{rig.link, rig.status, rig.power, rig.prompts, rig.log};
        AccessoryPage accessory{rig.link, rig.status, rig.power, rig.prompts, accessoryLog};
        locomotive.show();
        accessory.show();
        rig.powerOn();
        locomotive.functionBox(3)->setChecked(true);
        accessory.control().switchCoil(7, Coil::Red);
        rig.log.clear();
        accessoryLog.clear();

        QTest::mouseClick(accessory.findChild<QPushButton *>(QStringLiteral("powerOnButton")),
                          Qt::LeftButton);

        const QStringList lines = rig.log.lines();
        QCOMPARE(lines.count(QStringLiteral("POWER ON")), 1);
        // The function goes off while the power is still on, before the command.
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.constFirst().startsWith(QStringLiteral("Speed Addr:3 Group:")));
        QCOMPARE(lines.constLast(), QStringLiteral("POWER ON"));
        QVERIFY(accessoryLog.lines().isEmpty());
        QVERIFY(!locomotive.functionBox(3)->isChecked());
        // Address 7 is in group 1, a lower group, so it is cleared.
        QCOMPARE(int(accessory.control().outputs().group(1)), 0);
    }

    void clearLogAndClose()
    {
        Bench bench;
        QSignalSpy close(&bench.page, &AccessoryPage::closeRequested);
        bench.click("clearLogButton");
        QVERIFY(bench.rig.log.lines().isEmpty());
        bench.click("closeButton");
        // Closing emits closeRequested exactly once.
        QCOMPARE(close.count(), 1);
    }
};

// Widgets need the full application main.
QTEST_MAIN(AccessoryPageTest)
#include "tst_accessorypage.moc"
