/*
 * Checks how the CV page's widgets are bound, with a scripted port and a virtual clock in place of
 * a Programmer. Each test builds a PageFixture. The fixture opens the port and shows the page. The
 * test finds widgets by object name and drives them with QTest mouse and key events. Tests that
 * run an exchange hook clock.onPump so they can check button states or click Cancel while the
 * exchange waits. They check the page again once the click returns.
 */
#include "CvPage.h"
#include "DeviceSession.h"
#include "MemoryLog.h"
#include "NumericEdit.h"
#include "PageLog.h"
#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "VirtualLinkClock.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Members are built in the order declared: the port takes the clock, the session takes both, the
// link, status and power references point into the session, and the page needs all of them, so
// reordering members would hand a constructor an unbuilt object.
struct PageFixture
{
    PageFixture()
    {
        link.openPort(QStringLiteral("SCRIPTED"));
        // The page is shown at a fixed size so that table cells have geometry to click and widgets
        // can take focus.
        page.resize(1000, 700);
        page.show();
    }

    // qFatal ends the whole run at once if a widget name is not found, so a renamed widget fails
    // plainly instead of through a null pointer.
    template <typename T> T *child(const QString &name)
    {
        T *found = page.findChild<T *>(name);
        if (!found)
            qFatal("no child %s", qPrintable(name));
        return found;
    }

    // Clicks column 1 of the row, scrolling first so the cell lies inside the viewport; a cell
    // outside it would give a click point the viewport never receives.
    void clickRow(int row, Qt::KeyboardModifiers modifiers = {})
    {
        auto *view = child<QTableView>(QStringLiteral("CvTable"));
        view->scrollTo(view->model()->index(row, 1));
        const QRect cell = view->visualRect(view->model()->index(row, 1));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    VirtualLinkClock clock;
    ScriptedPort port{clock};
    RecordingPrompts prompts;
    DeviceSession session{port, clock};
    ProgrammerLink &link = session.link();
    DeviceStatus &status = session.status();
    MemoryLog locoLog;
    TrackPower &power = session.power();
    QMetaObject::Connection powerLines = logPowerLines(power, locoLog);
    // Like every page, the CV page takes the log it shows into its own widget tree.
    PageLog &log = *new PageLog(QStringLiteral("CV log"));
    CvPage page{session, prompts, log, {[] { return 3; }, [] { return 5; }}};
};

} // namespace

// The page's bindings: mouse selection, the fields and lamps, Enter keys and button states.
class CvPageTest : public QObject
{
    Q_OBJECT

private slots:
    // The default table shows row i as CV i + 1, so row 9 is CV 10 and the shift-click on row 13
    // extends the selection to CV 14.
    void selectingRowsSetsTheRange()
    {
        PageFixture f;
        f.clickRow(9);
        f.clickRow(13, Qt::ShiftModifier);
        QCOMPARE(f.child<NumericEdit>("StartCV")->text(), QStringLiteral("10"));
        QCOMPARE(f.child<NumericEdit>("StopCV")->text(), QStringLiteral("14"));
        // The click also loads the first selected row into the fields.
        QCOMPARE(f.child<NumericEdit>("CV Number")->text(), QStringLiteral("10"));
    }

    // Row 4 shows CV 5; its value 129 is 128 + 1, so the lamps must show bits 7 and 0 lit.
    void rowClickFillsTheFields()
    {
        PageFixture f;
        f.page.table().setDescription(5, "Acceleration");
        f.page.table().setValue(5, "129");
        f.clickRow(4);
        QCOMPARE(f.child<QLineEdit>("Description")->text(), QStringLiteral("Acceleration"));
        QCOMPARE(f.child<NumericEdit>("Value")->text(), QStringLiteral("129"));
        QCOMPARE(f.page.fields().litBits(), quint8(129));
    }

    // After "256" is typed the field must read "0", not 256; each lamp click then adds one bit: 0
    // + 1 = 1, then 1 + 128 = 129.
    void valueFieldAndLamps()
    {
        PageFixture f;
        auto *value = f.child<NumericEdit>("Value");
        value->clear();
        QTest::keyClicks(value, "256");
        QCOMPARE(value->text(), QStringLiteral("0"));
        QWidget *bit0 = f.child<QWidget>("sp10");
        QTest::mouseClick(bit0, Qt::LeftButton);
        QCOMPARE(value->text(), QStringLiteral("1"));
        QTest::mouseClick(f.child<QWidget>("sp17"), Qt::RightButton);
        QCOMPARE(value->text(), QStringLiteral("129"));
    }

    // Enter selects the one row showing CV 40 (row 39) and gives the table focus, but unlike a
    // click it must leave Start CV at its default "1".
    void enterShowsTheRowWithoutMovingTheRange()
    {
        PageFixture f;
        auto *cvNumber = f.child<NumericEdit>("CV Number");
        cvNumber->setText("40");
        QTest::keyClick(cvNumber, Qt::Key_Return);
        auto *view = f.child<QTableView>("CvTable");
        QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(view->selectionModel()->selectedRows().constFirst().row(), 39);
        QCOMPARE(f.page.focusWidget(), view);
        QCOMPARE(f.page.fields().startCvText(), QStringLiteral("1"));
    }

    // A table whose rows are not in CV order: clicks, selections and Enter go by the numbers
    // the rows show.
    void reorderedRowsAreFoundByTheirNumber()
    {
        // Row 0 shows CV 29, so a click there sets Start to 29; the shift-click adds rows showing
        // 1 and 2, and the range becomes the lowest and highest shown numbers, 1 to 29, not row
        // positions.
        PageFixture f;
        f.page.table().replaceRows({{"29", false, "Configuration", "6"},
                                    {"1", false, "Address", "3"},
                                    {"2", false, "Start voltage", "9"}});
        f.clickRow(0);
        QCOMPARE(f.child<NumericEdit>("CV Number")->text(), QStringLiteral("29"));
        QCOMPARE(f.child<QLineEdit>("Description")->text(), QStringLiteral("Configuration"));
        QCOMPARE(f.child<NumericEdit>("Value")->text(), QStringLiteral("6"));
        QCOMPARE(f.page.fields().startCvText(), QStringLiteral("29"));
        f.clickRow(2, Qt::ShiftModifier);
        QCOMPARE(f.page.fields().startCvText(), QStringLiteral("1"));
        QCOMPARE(f.page.fields().stopCvText(), QStringLiteral("29"));

        auto *view = f.child<QTableView>("CvTable");
        auto *cvNumber = f.child<NumericEdit>("CV Number");
        for (const auto &[typed, row] : {std::pair{"1", 1}, {"2", 2}, {"3", 2}, {"29", 0}}) {
            cvNumber->setText(QString::fromLatin1(typed));
            QTest::keyClick(cvNumber, Qt::Key_Return);
            QCOMPARE(view->selectionModel()->selectedRows().size(), 1);
            QCOMPARE(view->selectionModel()->selectedRows().constFirst().row(), row);
        }
        QCOMPARE(f.page.fields().startCvText(), QStringLiteral("1"));
    }

    void commandButtonsFollowTheLink()
    {
        PageFixture f;
        auto *read = f.child<QPushButton>("CvRead");
        auto *cancel = f.child<QPushButton>("Cancel");
        QVERIFY(read->isEnabled());
        QVERIFY(!cancel->isEnabled());
        // The hold is made and released with no event loop in between, so the buttons must follow
        // the link's busy state at once.
        std::optional<LinkHold> hold(std::in_place, f.link);
        QVERIFY(!read->isEnabled());
        QVERIFY(!f.child<QPushButton>("BurstWriteRange")->isEnabled());
        hold.reset();
        QVERIFY(read->isEnabled());
    }

    // During a single read every button that would start another exchange is off and Cancel is
    // on; Cancel ends the read at once and nothing is stored.
    void cancelEndsASingleRead()
    {
        PageFixture f;
        f.status.trackPowerOn = true;
        f.page.fields().setCvNumberText(QStringLiteral("8"));
        const QString valueBefore = f.page.table().value(8);
        // Only the command letter is answered; the CV number bytes get no reply, so the read stays
        // waiting until Cancel.
        f.port.onWrite = [&f](const QByteArray &bytes) {
            if (bytes == "C")
                f.port.reply("c", 20);
        };
        auto *read = f.child<QPushButton>("CvRead");
        auto *cancel = f.child<QPushButton>("Cancel");
        const QList<QPushButton *> starters{read,
                                            f.child<QPushButton>("CvWrite"),
                                            f.child<QPushButton>("CvReadRange"),
                                            f.child<QPushButton>("CvWriteRange"),
                                            f.child<QPushButton>("BurstWriteRange"),
                                            f.child<QPushButton>("PowerOn"),
                                            f.child<QPushButton>("PowerOff")};
        qint64 cancelledAt = -1;
        bool startersOff = false;
        // Runs on each pump of the virtual clock but acts once, at the first pump after exactly
        // "C" and the two CV bytes for CV 8 have gone out; it records whether all starters were
        // off, then clicks Cancel.
        f.clock.onPump = [&] {
            // The CV number went out: the read waits for its reply.
            if (cancelledAt >= 0 || f.port.writtenBytes() != QByteArray("C\x00\x08", 3))
                return;
            startersOff = std::none_of(starters.cbegin(), starters.cend(),
                                       [](QPushButton *b) { return b->isEnabled(); });
            QVERIFY(cancel->isEnabled());
            cancelledAt = f.clock.nowMs();
            cancel->click();
        };

        read->click();

        QVERIFY(cancelledAt >= 0);
        QVERIFY(startersOff);
        // Cancel must end the read within 100 ms of virtual time, and the table row must keep its
        // earlier value.
        QVERIFY(f.clock.nowMs() - cancelledAt <= 100);
        QCOMPARE(f.page.table().value(8), valueBefore);
        QVERIFY(!f.link.isLinkBusy());
        QVERIFY(read->isEnabled());
        QVERIFY(!cancel->isEnabled());
    }

    void focusReturnsToTheButtonPressedAfterItsExchange()
    {
        PageFixture f;
        // Focus only moves inside an active window, so the test waits for activation before
        // checking it.
        f.page.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.page));
        auto *read = f.child<QPushButton>("CvRead");
        read->setFocus();
        QVERIFY(read->hasFocus());
        std::optional<LinkHold> hold(std::in_place, f.link);
        // Disabled, the button hands the focus on; it must come back, not stay in a field.
        QVERIFY(!read->hasFocus());
        hold.reset();
        QVERIFY(read->hasFocus());
    }

    void cancelIsUsableWhileARangeRuns()
    {
        PageFixture f;
        f.status.trackPowerOn = true;
        f.page.table().setCheckedRange(1, 5, true);
        auto *cancel = f.child<QPushButton>("Cancel");
        bool cancelSeenEnabled = false;
        // Clicks Cancel at the first pump in which it is enabled, which comes before the range
        // sends any byte, so the wire stays empty.
        f.clock.onPump = [&] {
            if (cancel->isEnabled() && !cancelSeenEnabled) {
                cancelSeenEnabled = true;
                cancel->click();
            }
        };
        f.child<QPushButton>("CvReadRange")->click();
        QVERIFY(cancelSeenEnabled);
        QCOMPARE(f.port.writtenBytes(), QByteArray());
        QVERIFY(!cancel->isEnabled());
    }

    void captionsAreAccessibleNames()
    {
        PageFixture f;
        // Every caption must equal the button's accessible name; the CV Read Range caption keeps
        // its trailing space.
        for (const char *name :
             {"CvRead", "CvWrite", "CvReadRange", "CvWriteRange", "BurstWriteRange", "Cancel",
              "PowerOn", "PowerOff", "LoadCV", "SaveCV", "Close", "ClearLog"}) {
            auto *button = f.child<QPushButton>(QString::fromLatin1(name));
            QCOMPARE(button->accessibleName(), button->text());
        }
        QCOMPARE(f.child<QPushButton>("CvReadRange")->text(), QStringLiteral("CV Read Range "));
    }
};

QTEST_MAIN(CvPageTest)
#include "tst_cvpage.moc"
