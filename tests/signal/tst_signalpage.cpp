/*
 * Drives an LedSignePage end to end through Qt Test, with no dialogs shown: each test builds a
 * fresh page over the fixture libraries and a RecordingPrompts that collects messages, questions
 * and file filters and hands back queued answers. Tests place signal models through the models
 * list and addSignalAt, then press, move and release the mouse on the SignalSurface to move bodies
 * and to draw, move or drop wires, and check the SignalLayout's wiring entries and pad
 * connections. Other tests rebuild the CV grids, edit them through the bit editor, check marks and
 * header clicks, and check what WriteToCV passes to a FakeCvTable and what the light engine
 * computes on each simulation tick. The rest cover save, new and load through ProjectFile and the
 * prompts' queued file answers.
 */
#include "AspectCvPanel.h"
#include "CvGridModel.h"
#include "LedSignePage.h"
#include "ProjectFile.h"
#include "RecordingPrompts.h"
#include "SignalFixtures.h"
#include "SignalSurface.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

using namespace SignalFixtures;

namespace {

// Records what "Write to CV" sends through CvTableWriter, keyed by CV number, so a test can look
// up a row by its CV or confirm that a CV was never sent.
class FakeCvTable final : public CvTableWriter
{
public:
    void setCv(int cv, int value, const QString &description, bool checked) override
    {
        // A second write for the same CV replaces the first one, and std::map keeps the rows
        // sorted by CV.
        rows[cv] = {value, description, checked};
    }
    struct Row
    {
        int value;
        QString description;
        bool checked;
    };
    std::map<int, Row> rows;
};

} // namespace

// Every private slot is a test case, and each case runs between init() and cleanup(), so no state
// is carried over from one case to the next.
class TestSignalPage : public QObject
{
    Q_OBJECT

private slots:
    // The page is shown and waited on until exposed so that the QTest mouse events reach a live
    // window and the simulation counts as visible; reloadLists fills the signal models list that
    // choose() searches.
    void init()
    {
        m_fixture = std::make_unique<Libraries>();
        m_prompts = std::make_unique<RecordingPrompts>();
        m_page = std::make_unique<LedSignePage>(m_fixture->libraries, *m_prompts);
        m_page->resize(1012, 700);
        m_page->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
        m_page->reloadLists();
    }

    // The page is reset first so that it never outlives the prompts and libraries it was
    // constructed from.
    void cleanup()
    {
        m_page.reset();
        m_prompts.reset();
        m_fixture.reset();
    }

    // A pad lies inside the signal's region, so a press on it counts as grabbing the body: no wire
    // drag starts and the signal is marked moving. Releasing at the same point leaves pad 1 still
    // on output 1.
    void pressOnABodyNeverStartsAWire()
    {
        place("Inner", {140, 280});
        const Signal &signal = *layout().signalAt(1);
        const QPoint pad = signal.padCentre(1);
        QVERIFY(signal.region().contains(pad));
        QTest::mousePress(surface(), Qt::LeftButton, {}, pad);
        QCOMPARE(surface()->editor().wireDrag(), SurfaceEditor::WireDrag::None);
        QVERIFY(signal.isMoving());
        QTest::mouseRelease(surface(), Qt::LeftButton, {}, pad);
        QCOMPARE(layout().signalAt(1)->pad(1).connectedOutput, 1);
    }

    // The rows pick outputs that a freshly placed "Three" leaves wired (1 and 3) or free (4 and
    // 8).
    void onlyAFreeOutputPinStartsAWire_data()
    {
        QTest::addColumn<int>("output");
        QTest::addColumn<bool>("starts");
        QTest::newRow("wired output 1") << 1 << false;
        QTest::newRow("wired output 3") << 3 << false;
        QTest::newRow("free output 4") << 4 << true;
        QTest::newRow("free output 8") << 8 << true;
    }
    void onlyAFreeOutputPinStartsAWire()
    {
        QFETCH(int, output);
        QFETCH(bool, starts);
        place("Three", {140, 280});
        // Only a free pin enters the Output wire drag and records its number in draggedOutput; a
        // wired pin leaves draggedOutput at 0.
        QTest::mousePress(surface(), Qt::LeftButton, {}, controller().outputPinCentre(output));
        QCOMPARE(surface()->editor().wireDrag(),
                 starts ? SurfaceEditor::WireDrag::Output : SurfaceEditor::WireDrag::None);
        QCOMPARE(layout().draggedOutput, starts ? output : 0);
    }

    void aWireDrawnFromAPinToAFreePad()
    {
        place("Three", {140, 280});
        // Free lamp 2 by picking its wire up and dropping it on the empty surface.
        const QPoint lamp2 = layout().signalAt(1)->padCentre(2);
        // Dropping on the empty surface at (600, 100) unwires output 2, and pad 2 then reads 0,
        // which is the value of an unconnected pad.
        drag(lamp2, {600, 100});
        QVERIFY(!layout().outputWiring(2).isWired());
        QCOMPARE(layout().signalAt(1)->pad(2).connectedOutput, 0);
        // Then wire output 7 to it.
        drag(controller().outputPinCentre(7), lamp2);
        // The entry reads as signal, pad and output, so {1, 2, 7} is pad 2 of signal 1 on output
        // 7, which matches the pad check below.
        QCOMPARE(layout().outputWiring(7), (WireEntry{1, 2, 7}));
        QCOMPARE(layout().signalAt(1)->pad(2).connectedOutput, 7);
        QCOMPARE(surface()->editor().wireDrag(), SurfaceEditor::WireDrag::None);
        QVERIFY(layout().isModified());
        // A wire cannot be dropped on a pad that already has one.
        drag(controller().outputPinCentre(8), layout().signalAt(1)->padCentre(1));
        QVERIFY(!layout().outputWiring(8).isWired());
        QCOMPARE(layout().signalAt(1)->pad(1).connectedOutput, 1);
    }

    // For a common wire the pad's connectedOutput holds the common pin number. Signal 2's pad 0
    // starts on common pin 2, and dropping pin 1 on it changes both the entry's last field and the
    // pad to 1.
    void aCommonWireDroppedOnAWiredPadReplacesIt()
    {
        place("Two", {140, 280});
        place("Two", {280, 280});
        QCOMPARE(layout().commonWiring(1, 2), (WireEntry{2, 0, 2}));
        drag(controller().commonPinCentre(1), layout().signalAt(2)->padCentre(0));
        QCOMPARE(layout().commonWiring(1, 2), (WireEntry{2, 0, 1}));
        QCOMPARE(layout().signalAt(2)->pad(0).connectedOutput, 1);
        // Picked up at the pad and dropped nowhere: the common wire is gone.
        drag(layout().signalAt(1)->padCentre(0), {700, 70});
        QCOMPARE(layout().commonWiring(1, 1), WireEntry{});
        QCOMPARE(layout().signalAt(1)->pad(0).connectedOutput, 0);
    }

    // Each row gives a drop point, the expected signal top-left, and the expected controller
    // top-left after the controller is dragged 300 pixels lower. With ToGrid checked, a drop at
    // (300, 153) lands at (294, 147); unchecked, the top-left lands exactly on the drop point.
    void movingSnapsToTheGrid_data()
    {
        QTest::addColumn<bool>("toGrid");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<QPoint>("expected");
        QTest::addColumn<QPoint>("controllerAt");
        QTest::newRow("snapped") << true << QPoint(300, 153) << QPoint(294, 147)
                                 << QPoint(294, 448);
        QTest::newRow("free") << false << QPoint(300, 153) << QPoint(300, 153) << QPoint(300, 453);
    }
    void movingSnapsToTheGrid()
    {
        QFETCH(bool, toGrid);
        QFETCH(QPoint, to);
        QFETCH(QPoint, expected);
        QFETCH(QPoint, controllerAt);
        m_page->findChild<QCheckBox *>("ToGrid")->setChecked(toGrid);
        place("Two", {140, 280});
        // The press lands 3 pixels inside the region's top-left corner so that it hits the body.
        // The free row shows that the top-left is set to the release point and is not offset by
        // those 3 pixels.
        const QPoint body =
            QPoint(layout().signalAt(1)->region().left + 3, layout().signalAt(1)->region().top + 3);
        drag(body, to);
        QCOMPARE(QPoint(layout().signalAt(1)->left(), layout().signalAt(1)->top()), expected);
        // Pad centres are kept relative to the signal's top-left, so padCentre has to follow the
        // move.
        QCOMPARE(layout().signalAt(1)->padCentre(0),
                 expected + layout().signalAt(1)->pad(0).centre());
        // The controller is grabbed 10 pixels below its top edge, on its body.
        const QPoint controllerBody(controller().left(), controller().top() + 10);
        drag(controllerBody, to + QPoint(0, 300));
        QCOMPARE(QPoint(controller().left(), controller().top()), controllerAt);
        QCOMPARE(controller().outputPinCentre(1), QPoint(controller().left(), controller().top()) +
                                                      controller().outputPins().front().centre());
    }

    // With signals 1 to 3 placed, deleting 2 leaves a gap; the next add takes number 2 instead of
    // 4, and the Signal and Name fields follow the new current signal.
    void deletedSlotIsFilledByTheNextAdd()
    {
        for (int x : {70, 210, 350})
            place("Two", {x, 280});
        layout().setCurrentSignal(2);
        m_page->deleteCurrentSignal();
        QVERIFY(!layout().signalAt(2));
        place("Three", {490, 280});
        QCOMPARE(layout().signalAt(2)->itemName(), QStringLiteral("Three"));
        QCOMPARE(m_page->findChild<QLineEdit *>("Signal")->text(), QStringLiteral("2"));
        QCOMPARE(m_page->findChild<QLineEdit *>("Name")->text(), QStringLiteral("Three"));
    }

    // Eight signals fill every slot, and no message appears until the ninth add, which is refused
    // with one message mentioning "eight".
    void aNinthSignalIsRefused()
    {
        for (int i = 0; i < 8; ++i)
            place("Bare", {70 * i, 70});
        QVERIFY(m_prompts->messages.isEmpty());
        place("Bare", {0, 300});
        QCOMPARE(m_prompts->messages.size(), 1);
        QVERIFY(m_prompts->messages.first().contains("eight"));
    }

    // The page has two radio buttons: index 0 is eight outputs and index 1 is sixteen. The switch
    // is refused while any signal exists, and the eight-output button stays checked.
    void controllerTypeNeedsAnEmptySurface()
    {
        QList<QRadioButton *> radios = m_page->findChildren<QRadioButton *>();
        QCOMPARE(radios.size(), 2);
        QRadioButton *sixteen = radios.at(1);
        place("Two", {140, 280});
        sixteen->click();
        QCOMPARE(m_prompts->messages,
                 QStringList{"To change Controller type, First Delete all Signals"});
        QCOMPARE(controller().outputs(), 8);
        QVERIFY(radios.at(0)->isChecked());
        // Placing a signal makes it current, so this deletes the only signal and empties the
        // surface.
        m_page->deleteCurrentSignal();
        sixteen->click();
        QCOMPARE(controller().outputs(), 16);
        // After the switch the controller sits at the horizontal middle of the surface, 50 pixels
        // above its bottom edge.
        QCOMPARE(controller().left(), SignalSurface::kSize.width() / 2);
        QCOMPARE(controller().top(), SignalSurface::kSize.height() - 50);
    }

    // Pad 1 of signal 2 is unwired before the rebuild, so the rebuild reports it as text joined
    // with no space. The grid then holds one row per CV from 129 to 148: 12 rows for "Three" (see
    // rebuildKeepsTheColumnWidths) plus 8 for "Two", which gives 20.
    void rebuildCvReportsUnwiredPadsAndFillsTheGrid()
    {
        place("Three", {70, 280});
        place("Two", {210, 280});
        drag(layout().signalAt(2)->padCentre(1), {700, 70});
        m_page->rebuildCv();
        QCOMPARE(m_prompts->messages, QStringList{"Signal 2Pad 1 not connected to Controller!!!"});
        QTableView *grid = panel()->aspectGrid();
        QCOMPARE(grid->model()->rowCount(), 20);
        // Column 0 shows the CV, column 1 the value and column 4 the description; row 10 belongs
        // to aspect 3 of the first signal.
        QCOMPARE(shown(grid, 0, 0), QStringLiteral("129"));
        QCOMPARE(shown(grid, 19, 0), QStringLiteral("148"));
        QCOMPARE(shown(grid, 10, 4), QStringLiteral("3 Flash Light"));
        QCOMPARE(shown(grid, 10, 1), QStringLiteral("4"));
        QCOMPARE(shown(grid, 12, 3), QStringLiteral("00002000"));
    }

    // The first rebuild uses the default start CV of 129. The second one, with "12a", is refused:
    // it shows a message, the grid keeps 129, and WriteToCV afterwards sends no rows at all.
    void aNonNumericStartCvChangesNothing()
    {
        place("Three", {70, 280});
        m_page->rebuildCv();
        auto *startCv = m_page->findChild<QLineEdit *>("StartCV");
        startCv->setText("12a");
        m_page->rebuildCv();
        QCOMPARE(m_prompts->messages, QStringList{"'12a' is not a valid integer value"});
        QCOMPARE(shown(panel()->aspectGrid(), 0, 0), QStringLiteral("129"));
        FakeCvTable table;
        m_page->setCvTableWriter(&table);
        m_page->findChild<QPushButton *>("WriteToCV")->click();
        QVERIFY(table.rows.empty());
    }

    void invalidKeysAreRefused_data()
    {
        QTest::addColumn<QString>("field");
        for (const char *name : {"StartCV", "AspectOffset", "Signal", "Val"})
            QTest::newRow(name) << QString(name);
    }
    // Every numeric field rejects a letter key on its own, with an "Invalid key" message and its
    // text unchanged.
    void invalidKeysAreRefused()
    {
        QFETCH(QString, field);
        auto *edit = m_page->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        const QString before = edit->text();
        QTest::keyClick(edit, Qt::Key_X);
        QCOMPARE(m_prompts->messages, QStringList{"Invalid key"});
        QCOMPARE(edit->text(), before);
    }

    // The field shows the offset of the current signal, signal 2, and typing replaces it right
    // away with no apply step. The rebuild then produces 28 rows instead of 20.
    void aspectOffsetFieldSetsTheCurrentSignalsOffset()
    {
        place("Three", {70, 280});
        place("Two", {210, 280});
        auto *offset = m_page->findChild<QLineEdit *>("AspectOffset");
        QCOMPARE(offset->text(), QStringLiteral("3"));
        offset->selectAll();
        QTest::keyClicks(offset, "5");
        QCOMPARE(layout().signalAt(2)->aspectOffset(), 5);
        m_page->rebuildCv();
        QCOMPARE(panel()->aspectGrid()->model()->rowCount(), 7 * 4);
    }

    // Row 5 of the aspect grid is CV 129 + 5 = 134, and its value 2 has bit 1 set (red) and bit 0
    // clear (white). Toggling bit 7 with sp7 gives 2 + 128 = 130, and Change writes that back to
    // the selected row.
    void bitEditorAndChange()
    {
        place("Three", {70, 280});
        m_page->rebuildCv();
        QTableView *grid = panel()->aspectGrid();
        grid->setCurrentIndex(grid->model()->index(5, 1));
        auto *cv = m_page->findChild<QLineEdit *>("CV");
        auto *val = m_page->findChild<QLineEdit *>("Val");
        QCOMPARE(cv->text(), QStringLiteral("134"));
        QCOMPARE(val->text(), QStringLiteral("2"));
        QVERIFY(m_page->findChild<QPushButton *>("sp1")->styleSheet().contains("red"));
        QVERIFY(m_page->findChild<QPushButton *>("sp0")->styleSheet().contains("white"));
        m_page->findChild<QPushButton *>("sp7")->click();
        QCOMPARE(val->text(), QStringLiteral("130"));
        m_page->findChild<QPushButton *>("Change")->click();
        QCOMPARE(shown(grid, 5, 1), QStringLiteral("130"));
        // Values are kept to a byte.
        val->setText("300");
        // The value is kept to a byte, so 300 shows as 300 - 256 = 44.
        QCOMPARE(val->text(), QStringLiteral("44"));

        QTableView *controllerGrid = panel()->controllerGrid();
        // Selecting a controller row loads CV 37 and value 10. Unlike the aspect grid, the
        // controller grid shows the value in column 2.
        controllerGrid->setCurrentIndex(controllerGrid->model()->index(2, 0));
        QCOMPARE(cv->text(), QStringLiteral("37"));
        QCOMPARE(val->text(), QStringLiteral("10"));
        // The flag is cleared first so that the check after Change proves the edit itself marks
        // the layout modified.
        layout().setModified(false);
        val->setText("12");
        m_page->findChild<QPushButton *>("Change")->click();
        QCOMPARE(shown(controllerGrid, 2, 2), QStringLiteral("12"));
        QVERIFY(layout().isModified());
    }

    // A click on section 0 inverts every row's check: the rows checked after the rebuild become
    // unchecked, and row 3, unchecked through the model beforehand, becomes checked. A click on
    // section 1 changes nothing, and controller rows start unchecked, so the same click checks row
    // 19 there.
    void headerClickInvertsTheChecks()
    {
        place("Three", {70, 280});
        m_page->rebuildCv();
        QTableView *grid = panel()->aspectGrid();
        grid->model()->setData(grid->model()->index(3, 0), Qt::Unchecked, Qt::CheckStateRole);
        emit grid->horizontalHeader()->sectionClicked(0);
        QCOMPARE(checkShown(grid, 0), Qt::Unchecked);
        QCOMPARE(checkShown(grid, 3), Qt::Checked);
        emit grid->horizontalHeader()->sectionClicked(1);
        QCOMPARE(checkShown(grid, 0), Qt::Unchecked);
        QTableView *controllerGrid = panel()->controllerGrid();
        emit controllerGrid->horizontalHeader()->sectionClicked(0);
        QCOMPARE(checkShown(controllerGrid, 19), Qt::Checked);
    }

    // All three signals are placed at the same point, which is accepted. The sent CVs run from 129
    // up to 320 and stop there, 320 arrives unchecked, and CV 161 has an empty description.
    void writeToCvFillsTheTable()
    {
        for (const char *name : {"Three", "Three", "Two"})
            place(name, {70, 280});
        m_page->rebuildCv();
        FakeCvTable table;
        m_page->setCvTableWriter(&table);
        m_page->findChild<QPushButton *>("WriteToCV")->click();
        QCOMPARE(table.rows.at(129).description, QStringLiteral("1 Enable Light"));
        QCOMPARE(table.rows.at(157).description, QStringLiteral("8 Enable Light"));
        QVERIFY(table.rows.at(160).checked);
        QCOMPARE(table.rows.at(161).description, QString());
        QVERIFY(!table.rows.at(320).checked);
        QVERIFY(!table.rows.contains(321));
        QVERIFY(!table.rows.contains(51)); // controller rows start unchecked
    }

    // The check marks and the bit editor change the rows the simulation and "Write to CV" use.
    void anEditInTheTableLandsInTheModel()
    {
        // Space on the focused grid toggles only the current row, both in the model and in the
        // view; row 3 keeps its check. Change stores the Val text in the model row selected in
        // whichever grid was last clicked.
        place("Three", {70, 280});
        m_page->rebuildCv();
        const CvGridModel &aspect = m_page->cvModel().aspectGrid();
        QTableView *grid = panel()->aspectGrid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(2, 0));
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(!aspect.row(2).checked);
        QCOMPARE(checkShown(grid, 2), Qt::Unchecked);
        QVERIFY(aspect.row(3).checked);

        auto *val = m_page->findChild<QLineEdit *>("Val");
        grid->setCurrentIndex(grid->model()->index(6, 1));
        val->setText("77");
        m_page->findChild<QPushButton *>("Change")->click();
        QCOMPARE(aspect.row(6).value, 77);

        const CvGridModel &controller = m_page->cvModel().controllerGrid();
        QTableView *controllerGrid = panel()->controllerGrid();
        controllerGrid->setCurrentIndex(controllerGrid->model()->index(4, 1));
        val->setText("3");
        m_page->findChild<QPushButton *>("Change")->click();
        QCOMPARE(controller.row(4).cv, 39);
        QCOMPARE(controller.row(4).value, 3);
        controllerGrid->setFocus();
        QTest::keyClick(controllerGrid, Qt::Key_Space);
        QVERIFY(controller.row(4).checked);
    }

    // A rebuild replaces the rows the bit editor was showing: "Change" has no row to change.
    void changeAfterARebuildChangesNothing()
    {
        // Rows are compared with AspectCvs::aspectRows called with start CV 129, which is the same
        // list rebuildCv produces, so a Change that had touched a row would make the comparison
        // fail.
        place("Three", {70, 280});
        m_page->rebuildCv();
        QTableView *grid = panel()->aspectGrid();
        grid->setCurrentIndex(grid->model()->index(5, 1));
        m_page->rebuildCv();
        m_page->findChild<QLineEdit *>("Val")->setText("99");
        m_page->findChild<QPushButton *>("Change")->click();
        const QList<CvGridRow> rebuilt = AspectCvs::aspectRows(layout(), 129);
        QCOMPARE(m_page->cvModel().aspectGrid().rows(), rebuilt);
    }

    // Each case changes the rows after "Rebuild CV"; lamp 1 of "Three" sits on output 1, lit by
    // aspect 1. Output 1 fades in from 63 by 32 a tick up to its maximum.
    void theLightEngineReadsTheModel_data()
    {
        // Intensity after ten ticks, starting from 63 and rising by 32 a tick: it is capped by the
        // controller value, so a cap of 127 is reached after 63 + 2 × 32 = 127, and 0 or a cleared
        // aspect light leaves it at 63.
        QTest::addColumn<int>("maxIntensityValue");
        QTest::addColumn<int>("aspectLight");
        QTest::addColumn<int>("intensity");
        QTest::newRow("as rebuilt") << 127 << 1 << 255;
        QTest::newRow("output dimmed to nothing") << 0 << 1 << 63;
        QTest::newRow("output at 3: maximum 111") << 3 << 1 << 127;
        QTest::newRow("aspect light cleared") << 127 << 0 << 63;
    }
    void theLightEngineReadsTheModel()
    {
        QFETCH(int, maxIntensityValue);
        QFETCH(int, aspectLight);
        QFETCH(int, intensity);
        place("Three", {140, 280});
        m_page->rebuildCv();
        AspectCvModel &model = m_page->cvModel();
        // Row 9 of the controller grid is CV 51, the max-intensity CV of output 1 (its
        // description, "Out 1Max Intensity ", is checked in writeToCvSendsTheModelsRows).
        QCOMPARE(model.controllerGrid().row(9).cv, 51);
        model.controllerGrid().setValue(9, maxIntensityValue);
        QCOMPARE(model.aspectGrid().row(1).description, QStringLiteral("1 Aspect Light"));
        model.aspectGrid().setValue(1, aspectLight);
        m_page->findChild<QPushButton *>("Simulate")->setChecked(true);
        // Ten ticks are enough, since 63 + 6 × 32 = 255 already reaches the top of the range.
        for (int i = 0; i < 10; ++i)
            m_page->simulationTick();
        QCOMPARE(int(m_page->lightEngine().intensity(1)), intensity);
    }

    void theChosenAspectComesFromTheModel()
    {
        place("Three", {140, 280});
        m_page->rebuildCv();
        m_page->findChild<QPushButton *>("Simulate")->setChecked(true);
        // Aspect 2 of "Three" does not flash; make it flash output 2 in phase B.
        AspectCvModel &model = m_page->cvModel();
        // Each aspect of "Three" takes four rows, so rows 4 to 7 belong to aspect 2 and row 6 is
        // its flash row. The engine must read these edits from the model when the chooser changes.
        QCOMPARE(model.aspectGrid().row(6).description, QStringLiteral("2 Flash Light"));
        model.aspectGrid().setValue(4, 2);
        model.aspectGrid().setValue(5, 0);
        model.aspectGrid().setValue(6, 2);
        m_page->findChild<QComboBox *>("AspectChooser")->setCurrentIndex(2);
        // A flash mask of 2 has only bit 1 set, which stands for output 2.
        QCOMPARE(m_page->lightEngine().flashMask(), quint8(2));
        QCOMPARE(m_page->lightEngine().output(2).counter, 21);
    }

    // Only checked rows are sent: unchecking row 0 drops CV 129, and checking controller row 9
    // sends CV 51 with its new value and description. CV 52 stays out because its row is still
    // unchecked.
    void writeToCvSendsTheModelsRows()
    {
        place("Three", {70, 280});
        m_page->rebuildCv();
        AspectCvModel &model = m_page->cvModel();
        model.aspectGrid().setChecked(0, false);
        model.aspectGrid().setValue(1, 200);
        model.controllerGrid().setChecked(9, true);
        model.controllerGrid().setValue(9, 50);
        FakeCvTable table;
        m_page->setCvTableWriter(&table);
        m_page->findChild<QPushButton *>("WriteToCV")->click();
        QVERIFY(!table.rows.contains(129));
        QCOMPARE(table.rows.at(130).value, 200);
        QCOMPARE(table.rows.at(130).description, QStringLiteral("1 Aspect Light"));
        QCOMPARE(table.rows.at(51).value, 50);
        QCOMPARE(table.rows.at(51).description, QStringLiteral("Out 1Max Intensity "));
        QVERIFY(table.rows.at(51).checked);
        QVERIFY(!table.rows.contains(52));
    }

    // New rows are shown in the columns as they were sized, not fitted to the new texts.
    void rebuildKeepsTheColumnWidths()
    {
        // The widths are recorded before any rows exist; the last check makes sure they were set
        // explicitly and are not just the header's default size.
        QTableView *grid = panel()->aspectGrid();
        QList<int> before;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            before << grid->columnWidth(column);
        place("Three", {70, 280});
        m_page->rebuildCv();
        QCOMPARE(grid->model()->rowCount(), 12);
        QList<int> after;
        for (int column = 0; column < grid->model()->columnCount(); ++column)
            after << grid->columnWidth(column);
        QCOMPARE(after, before);
        QVERIFY(before.first() != grid->horizontalHeader()->defaultSectionSize());
    }

    // Turning Simulate on chooses aspect 1 and runs one tick at once, so lamp 1 already reads 63 +
    // 32 = 95. Lamp 3, unlit, shows the dim colour (63, 31, 0).
    void simulationFlashesALampOverFrames()
    {
        place("Three", {140, 280});
        m_page->rebuildCv();
        auto *chooser = m_page->findChild<QComboBox *>("AspectChooser");
        m_page->findChild<QPushButton *>("Simulate")->setChecked(true);
        QCOMPARE(chooser->currentIndex(), 1);
        // Aspect 1 lights the red lamp 1: fading in from 63 (the first tick ran at once).
        QCOMPARE(m_page->lightEngine().intensity(1), quint8(95));
        for (int i = 0; i < 10; ++i)
            m_page->simulationTick();
        QCOMPARE(layout().signalAt(1)->lightColour(1), QColor(255, 0, 0));
        QCOMPARE(layout().signalAt(1)->lightColour(3), QColor(63, 31, 0));
        // Aspect 3 flashes the orange lamp 3.
        chooser->setCurrentIndex(3);
        QList<bool> lit;
        // Under aspect 3 the lamp is on for 20 ticks and off for the next 20, so ticks 0 and 19
        // are lit, 20 and 39 are dark, and 40 is lit again. Lamp 1 falls back to a red of 63.
        for (int i = 0; i < 60; ++i) {
            m_page->simulationTick();
            lit << m_page->lightEngine().isLit(3);
        }
        QVERIFY(lit.at(0) && lit.at(19) && !lit.at(20) && !lit.at(39) && lit.at(40));
        QCOMPARE(layout().signalAt(1)->lightColour(1).red(), 63);

        // "All/Outline" leaves the engine idle.
        chooser->setCurrentIndex(0);
        const quint8 before = m_page->lightEngine().intensity(3);
        const qint32 counter = m_page->lightEngine().output(3).counter;
        m_page->simulationTick();
        QCOMPARE(m_page->lightEngine().intensity(3), before);
        QCOMPARE(m_page->lightEngine().output(3).counter, counter);
        // Writes a picture of the page to a PNG named after the argument; the test does not check
        // the result.
        grab("simulating");
    }

    // Animation runs only while Simulate is on and the page is visible. Hiding pauses it, showing
    // resumes it, and once Simulate is off, showing the page does not start it.
    void simulationPausesWhileThePageIsHidden()
    {
        place("Three", {140, 280});
        m_page->rebuildCv();
        m_page->findChild<QPushButton *>("Simulate")->setChecked(true);
        QVERIFY(m_page->isAnimating());
        m_page->hide();
        QVERIFY(!m_page->isAnimating());
        m_page->show();
        QVERIFY(m_page->isAnimating());
        m_page->findChild<QPushButton *>("Simulate")->setChecked(false);
        m_page->hide();
        m_page->show();
        QVERIFY(!m_page->isAnimating());
    }

    // Without rebuildCv the grids are empty, so the ticks apply nothing and all eight outputs stay
    // at their starting 63.
    void simulationWithAnEmptyGridAppliesNothing()
    {
        place("Three", {140, 280});
        m_page->findChild<QPushButton *>("Simulate")->setChecked(true);
        for (int i = 0; i < 5; ++i)
            m_page->simulationTick();
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(m_page->lightEngine().intensity(k), quint8(63));
    }

    void saveNewLoad()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("bench.spj");
        place("Three", {140, 280});
        place("Two", {420, 280});
        // Pad 3 of signal 1 is moved to output 8 so that the saved bytes include a rewired pad.
        // The expected bytes are encoded before Save, straight from the layout.
        drag(layout().signalAt(1)->padCentre(3), {700, 70});
        drag(controller().outputPinCentre(8), layout().signalAt(1)->padCentre(3));
        const QByteArray saved = ProjectFile::encode(ProjectFile::contentsOf(layout()));
        m_prompts->fileAnswers = {file};
        m_page->findChild<QPushButton *>("Save")->click();
        QVERIFY(!layout().isModified());
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), saved);

        // Save has just cleared the modified flag, so New asks nothing. It still leaves the layout
        // modified, which is why Load then asks the question, answered with true.
        m_page->findChild<QPushButton *>("New")->click();
        QVERIFY(m_prompts->questions.isEmpty());
        QVERIFY(!layout().hasSignals());
        QVERIFY(layout().isModified());

        m_prompts->answers = {true};
        m_prompts->fileAnswers = {file};
        m_page->findChild<QPushButton *>("Load")->click();
        QCOMPARE(m_prompts->questions, QStringList{"Continue Without Saving"});
        QCOMPARE(ProjectFile::encode(ProjectFile::contentsOf(layout())), saved);
        QCOMPARE(layout().signalAt(1)->pad(3).connectedOutput, 8);
        grab("loaded");
    }

    // The project is discarded with a true answer. The saved file is then expected to hold a fixed
    // 12-byte header, the controller's left and top as little-endian 32-bit values, and (8 + 72) ×
    // 4 zero bytes.
    void newThenSaveWritesAnEmptyProject()
    {
        place("Three", {140, 280});
        QTemporaryDir dir;
        const QString file = dir.filePath("empty.spj");
        m_prompts->answers = {true};
        m_page->newProject();
        m_prompts->fileAnswers = {file};
        m_page->saveProject();
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QByteArray expected("\x03SPJ\x01\x00\x00\x00\x08\x00\x00\x00", 12);
        for (int value : {controller().left(), controller().top()}) {
            QByteArray raw(4, '\0');
            qToLittleEndian(qint32(value), raw.data());
            expected += raw;
        }
        expected += QByteArray((8 + 72) * 4, '\0');
        QCOMPARE(written.readAll(), expected);
        QCOMPARE(m_prompts->fileFilters, QStringList{"Signal Project file (*.spj)"});
    }

    // The wire is moved, not copied: output 1 ends up on pad 2 of signal 2, and pad 1 of signal 1
    // becomes unconnected.
    void aWireMovesFromOneSignalToAnother()
    {
        place("Three", {140, 280});
        place("Two", {420, 280});
        drag(layout().signalAt(2)->padCentre(2), {700, 70});
        drag(layout().signalAt(1)->padCentre(1), layout().signalAt(2)->padCentre(2));
        QCOMPARE(layout().outputWiring(1), (WireEntry{2, 2, 1}));
        QCOMPARE(layout().signalAt(2)->pad(2).connectedOutput, 1);
        QCOMPARE(layout().signalAt(1)->pad(1).connectedOutput, 0);
        QVERIFY(!layout().outputWiring(5).isWired());
    }

    void aFailedSaveSaysSoAndKeepsTheChanges()
    {
        QTemporaryDir dir;
        // A "folder" that is a file: nothing can be saved below it, whoever runs the test.
        const QString notAFolder = dir.filePath("plain");
        {
            QFile plain(notAFolder);
            QVERIFY(plain.open(QIODevice::WriteOnly));
        }
        // Saving below a plain file fails: the message is shown, the layout stays modified, and
        // the plain file keeps its 0 bytes.
        place("Three", {140, 280});
        m_prompts->fileAnswers = {notAFolder + "/bench.spj"};
        m_page->saveProject();
        QCOMPARE(m_prompts->messages, QStringList{"The signal project could not be saved."});
        QVERIFY(layout().isModified());
        QCOMPARE(QFileInfo(notAFolder).size(), 0);
    }

    // Answering no to the question keeps every signal in place.
    void newAskedNoKeepsTheProject()
    {
        place("Three", {140, 280});
        m_prompts->answers = {false};
        m_page->newProject();
        QCOMPARE(m_prompts->questions, QStringList{"Continue Without Saving"});
        QVERIFY(layout().signalAt(1));
    }

    // One file has a wrong leading signature and the other is cut short; each must be refused with
    // its own message.
    void aBadFileLeavesTheProjectAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong magic")
            << QByteArray("\x03XYZ\x01\x00\x00\x00", 8) << "Incorrect file type!!!";
        QTest::newRow("short") << QByteArray("\x03SPJ\x01\x00\x00\x00\x08\x00", 10)
                               << "The signal project could not be loaded: the file ends too "
                                  "early (at byte 8).";
    }
    void aBadFileLeavesTheProjectAsItWas()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QFile file(dir.filePath("bad.spj"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        place("Three", {140, 280});
        // The layout's encoded bytes from before the load are compared with those after it, so any
        // partial load would show as a difference.
        const QByteArray before = ProjectFile::encode(ProjectFile::contentsOf(layout()));
        m_prompts->fileAnswers = {file.fileName()};
        m_page->loadProject();
        QCOMPARE(m_prompts->messages, QStringList{message});
        QCOMPARE(ProjectFile::encode(ProjectFile::contentsOf(layout())), before);
    }

    // After signal 2 is deleted, typing 1 selects signal 1, while typing 2, an empty slot, is
    // refused and the field keeps 1. Next and Previous skip the gap and stop at the last and first
    // signal.
    void signalFieldAndStepping()
    {
        place("Two", {70, 280});
        place("Two", {210, 280});
        place("Two", {350, 280});
        layout().setCurrentSignal(2);
        m_page->deleteCurrentSignal();
        auto *field = m_page->findChild<QLineEdit *>("Signal");
        field->selectAll();
        QTest::keyClicks(field, "1");
        QCOMPARE(field->text(), QStringLiteral("1"));
        QCOMPARE(layout().currentSignal(), 1);
        field->selectAll();
        QTest::keyClicks(field, "2");
        QCOMPARE(field->text(), QStringLiteral("1"));
        auto buttons = m_page->findChildren<QToolButton *>();
        QToolButton *next = nullptr;
        for (QToolButton *button : buttons)
            if (button->accessibleName() == "Next signal")
                next = button;
        QVERIFY(next);
        next->click();
        QCOMPARE(field->text(), QStringLiteral("3"));
        next->click();
        QCOMPARE(field->text(), QStringLiteral("3"));
        QToolButton *previous = nullptr;
        for (QToolButton *button : buttons)
            if (button->accessibleName() == "Previous signal")
                previous = button;
        QVERIFY(previous);
        previous->click();
        QCOMPARE(field->text(), QStringLiteral("1"));
        QCOMPARE(layout().currentSignal(), 1);
        previous->click();
        QCOMPARE(field->text(), QStringLiteral("1"));
    }

private:
    SignalLayout &layout() { return m_page->layout(); }
    const Controller &controller() { return m_page->layout().controller(); }
    SignalSurface *surface() { return m_page->surface(); }
    AspectCvPanel *panel() { return m_page->cvPanel(); }

    // What a grid shows in a cell, as the user reads it.
    static QString shown(const QTableView *grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }
    // Reads the check state of column 0, the column that holds the check marks in both grids.
    static Qt::CheckState checkShown(const QTableView *grid, int row)
    {
        return grid->model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>();
    }

    // A failing QVERIFY here returns only from this helper, but the failure is still recorded for
    // the test.
    void choose(const QString &name)
    {
        QListWidget *models = m_page->signalModelsList();
        const auto found = models->findItems(name, Qt::MatchExactly);
        QVERIFY(!found.isEmpty());
        models->setCurrentItem(found.first());
    }
    // Adds the chosen model at the given point, and the new signal becomes the current one.
    void place(const QString &name, QPoint at)
    {
        choose(name);
        m_page->addSignalAt(at);
    }
    // A single move between press and release is enough for both body moves and wire drags to see
    // the drop point.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(surface(), Qt::LeftButton, {}, from);
        QTest::mouseMove(surface(), to);
        QTest::mouseRelease(surface(), Qt::LeftButton, {}, to);
    }
    void grab(const QString &name)
    {
        m_page->grab().save(QStringLiteral("/tmp/signalpage-%1.png").arg(name));
    }

    // The members are declared in construction order, so the default destruction order also tears
    // down the page first, as cleanup() does.
    std::unique_ptr<Libraries> m_fixture;
    std::unique_ptr<RecordingPrompts> m_prompts;
    std::unique_ptr<LedSignePage> m_page;
};

// QTEST_MAIN creates the application and runs each private slot as a test. The moc include is
// needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSignalPage)
#include "tst_signalpage.moc"
