/*
 * Qt tests for AspectCvModel, which keeps two CvGridModel tables: aspect rows built from a
 * SignalLayout and a fixed list of controller rows. Each test places fixture signals, calls
 * buildAspectRows on the layout and then rebuild on the model, in that order, before reading
 * cells. The tests cover column titles, cell text, check marks and editing flags, row replacement
 * on rebuild, and edits that reach aspectBytesFrom, maxIntensityValues and cvTableEntries. With
 * "Three" and "Two" placed there are five aspects of four rows each, so the aspect grid has 20
 * rows.
 */
#include "AspectCvModel.h"
#include "SignalFixtures.h"
#include "SignalLayout.h"

#include <QSignalSpy>
#include <QTest>

using namespace SignalFixtures;

namespace {

const QPoint kControllerCentre(400, 450);

// "Three" (aspects 1..3, lamps on outputs 1..3) and "Two" (aspects 4..5, outputs 4..5).
void placeThreeAndTwo(const Libraries &fixture, SignalLayout &layout)
{
    layout.addSignal(fixture.item("Three"), "Main", {70, 140});
    layout.addSignal(fixture.item("Two"), "Main", {210, 140});
    // The layout's aspect rows must be built before rebuild reads them.
    layout.buildAspectRows();
}

QString shown(const CvGridModel &grid, int row, int column)
{
    return grid.index(row, column).data().toString();
}

} // namespace

class TestAspectCvModel : public QObject
{
    Q_OBJECT

private slots:
    void titles_data()
    {
        QTest::addColumn<bool>("aspect");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("Aspect CV's")
            << true << QStringList{"CV", "Val", "Asp", "Out/Signal", "Description"};
        QTest::newRow("Controller CV's") << false << QStringList{"CV", "Description", "Val"};
    }
    void titles()
    {
        QFETCH(bool, aspect);
        QFETCH(QStringList, titles);
        const AspectCvModel model;
        // Each grid has its own column order: Val comes second in the aspect grid and last in the
        // controller grid.
        const CvGridModel &grid = aspect ? model.aspectGrid() : model.controllerGrid();
        QStringList shownTitles;
        for (int column = 0; column < grid.columnCount(); ++column)
            shownTitles << grid.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(shownTitles, titles);
    }

    // What each grid shows: the aspect rows after a rebuild, the controller rows from the start.
    void cellsShowTheRows_data()
    {
        QTest::addColumn<bool>("aspect");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("cells");
        QTest::newRow("aspect 1 enable")
            << true << 0 << QStringList{"129", "7", "1", "11100000", "1 Enable Light"};
        // Row 10 is the third row of aspect 3 (rows 8 to 11), so it is the Flash row; its value 4
        // is Three's third aspect byte.
        QTest::newRow("aspect 3 flash")
            << true << 10 << QStringList{"139", "4", "3", "11100000", "3 Flash Light"};
        // "Two" drives outputs 4 and 5, so its aspect byte 2 is shifted three outputs up: 2 × 8 =
        // 16.
        QTest::newRow("aspect 5 aspect")
            << true << 17 << QStringList{"146", "16", "5", "00022000", "5 Aspect Light"};
        QTest::newRow("aspect 5 phase B")
            << true << 19 << QStringList{"148", "0", "5", "00022000", "5 Flash Phase B Light"};
        // Controller rows have fixed CVs that don't follow the start CV: row 2 is CV 37 and row 9
        // is CV 51.
        QTest::newRow("fade in") << false << 2 << QStringList{"37", "Fade In", "10"};
        QTest::newRow("output 1") << false << 9 << QStringList{"51", "Out 1Max Intensity ", "127"};
        QTest::newRow("last") << false << 19 << QStringList{"61", "Default Aspect Flash B", "0"};
    }
    void cellsShowTheRows()
    {
        QFETCH(bool, aspect);
        QFETCH(int, row);
        QFETCH(QStringList, cells);
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        placeThreeAndTwo(fixture, layout);
        AspectCvModel model;
        model.rebuild(layout, AspectCvs::kDefaultStartCv);
        const CvGridModel &grid = aspect ? model.aspectGrid() : model.controllerGrid();
        QCOMPARE(grid.rowCount(), 20);
        QStringList shownCells;
        for (int column = 0; column < grid.columnCount(); ++column)
            shownCells << shown(grid, row, column);
        QCOMPARE(shownCells, cells);
        // Aspect rows start out checked and controller rows unchecked.
        QCOMPARE(grid.index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(),
                 aspect ? Qt::Checked : Qt::Unchecked);
        QVERIFY(!grid.index(row, 1).data(Qt::CheckStateRole).isValid());
        // Only column 0 holds a check box, and it cannot be edited as text.
        QVERIFY(grid.flags(grid.index(row, 0)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(grid.flags(grid.index(row, 1)) & Qt::ItemIsUserCheckable));
        QVERIFY(!(grid.flags(grid.index(row, 0)) & Qt::ItemIsEditable));
    }

    void rebuildStartsAtStartCvAndReplacesTheRows()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        placeThreeAndTwo(fixture, layout);
        AspectCvModel model;
        model.rebuild(layout, 300);
        QCOMPARE(model.aspectRowCount(), 20);
        QCOMPARE(shown(model.aspectGrid(), 0, 0), QStringLiteral("300"));
        // With start CV 300, the 20 rows run from CV 300 to 319.
        QCOMPARE(shown(model.aspectGrid(), 19, 0), QStringLiteral("319"));
        // Removes "Two", leaving Three's three aspects, or 12 rows.
        layout.deleteSignal(2);
        layout.buildAspectRows();
        QSignalSpy reset(&model.aspectGrid(), &QAbstractItemModel::modelReset);
        model.rebuild(layout, 129);
        QCOMPARE(model.aspectRowCount(), 12);
        // The grid holds the same rows that AspectCvs::aspectRows builds for the layout and start
        // CV.
        QCOMPARE(model.aspectGrid().rows(), AspectCvs::aspectRows(layout, 129));
        // rebuild and clearAspectRows each emit one modelReset.
        QCOMPARE(reset.size(), 1);
        model.clearAspectRows();
        QCOMPARE(model.aspectRowCount(), 0);
        QCOMPARE(reset.size(), 2);
        // Clearing the aspect rows leaves the controller rows as they were built.
        QCOMPARE(model.controllerGrid().rows(), AspectCvs::controllerRows());
    }

    // A check mark set through the grid (as a click does) is the row's.
    void checkMarksAreSetThroughTheGrid_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("role");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("check box") << 0 << int(Qt::CheckStateRole) << true;
        QTest::newRow("check box as text") << 0 << int(Qt::EditRole) << false;
        QTest::newRow("other column") << 2 << int(Qt::CheckStateRole) << false;
    }
    void checkMarksAreSetThroughTheGrid()
    {
        QFETCH(int, column);
        QFETCH(int, role);
        QFETCH(bool, accepted);
        AspectCvModel model;
        CvGridModel &grid = model.controllerGrid();
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        // Only CheckStateRole on column 0 changes a check mark; any other role or column is
        // refused without emitting dataChanged.
        QCOMPARE(grid.setData(grid.index(3, column), Qt::Checked, role), accepted);
        QCOMPARE(grid.row(3).checked, accepted);
        QCOMPARE(changed.size(), accepted ? 1 : 0);
        // A check mark never changes the row's value.
        QCOMPARE(grid.row(3).value, AspectCvs::controllerRows().at(3).value);
    }

    void valuesAndInvertedChecksAreShown()
    {
        AspectCvModel model;
        CvGridModel &grid = model.controllerGrid();
        QSignalSpy changed(&grid, &QAbstractItemModel::dataChanged);
        // Column 2 is the controller grid's Val column, so the value change is signalled for cell
        // (5, 2) alone.
        grid.setValue(5, 42);
        QCOMPARE(shown(grid, 5, 2), QStringLiteral("42"));
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), grid.index(5, 2));
        grid.setChecked(0, true);
        // Every row's check mark flips: row 0 is cleared and all the others are set.
        grid.invertChecks();
        QVERIFY(!grid.row(0).checked);
        for (int row = 1; row < grid.rowCount(); ++row)
            QVERIFY(grid.row(row).checked);
    }

    void aspectBytesNeedTheFlashRow_data()
    {
        QTest::addColumn<int>("firstRow");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("enable");
        QTest::addColumn<int>("aspect");
        QTest::addColumn<int>("flash");
        // A first row outside the rows, or one without three rows from it, gives no bytes.
        QTest::newRow("before the rows") << -4 << false << 0 << 0 << 0;
        QTest::newRow("aspect 1") << 0 << true << 7 << 1 << 0;
        QTest::newRow("aspect 3") << 8 << true << 7 << 4 << 4;
        // Row 16 starts aspect 5, which belongs to "Two": enable 3 and aspect 2 are shifted to
        // outputs 4 and 5, giving 24 and 16.
        QTest::newRow("aspect 5") << 16 << true << 24 << 16 << 0;
        // Row 18 leaves only rows 18 and 19, so the flash row at 20 is missing.
        QTest::newRow("flash row missing") << 18 << false << 0 << 0 << 0;
        QTest::newRow("past the rows") << 20 << false << 0 << 0 << 0;
    }
    void aspectBytesNeedTheFlashRow()
    {
        QFETCH(int, firstRow);
        QFETCH(bool, found);
        QFETCH(int, enable);
        QFETCH(int, aspect);
        QFETCH(int, flash);
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        placeThreeAndTwo(fixture, layout);
        AspectCvModel model;
        model.rebuild(layout, AspectCvs::kDefaultStartCv);
        const std::optional<AspectCvBytes> bytes = model.aspectBytesFrom(firstRow);
        QCOMPARE(bytes.has_value(), found);
        if (found)
            QCOMPARE(*bytes, (AspectCvBytes{quint8(enable), quint8(aspect), quint8(flash)}));
    }

    void editedValuesReachTheLightEngine()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        placeThreeAndTwo(fixture, layout);
        AspectCvModel model;
        model.rebuild(layout, AspectCvs::kDefaultStartCv);
        // Rows 4 and 5 are the enable and aspect rows of aspect 2; the flash row 6 keeps its built
        // value 0.
        model.aspectGrid().setValue(4, 255);
        model.aspectGrid().setValue(5, 128);
        QCOMPARE(*model.aspectBytesFrom(4), (AspectCvBytes{255, 128, 0}));
    }

    void maxIntensitiesAreFoundByTheirCvs()
    {
        AspectCvModel model;
        // Before any edit, every output's maximum intensity is 127.
        QCOMPARE(model.maxIntensityValues(),
                 (std::array<int, 8>{127, 127, 127, 127, 127, 127, 127, 127}));
        CvGridModel &grid = model.controllerGrid();
        for (int row = 0; row < grid.rowCount(); ++row) {
            const int cv = grid.row(row).cv;
            // Values are found by CV 51 to 58, not by row position; every other row is set to 1 to
            // show it is ignored. CV 51 gets 10 × (51 − 50) = 10.
            if (cv >= 51 && cv <= 58)
                grid.setValue(row, 10 * (cv - 50));
            else
                grid.setValue(row, 1);
        }
        QCOMPARE(model.maxIntensityValues(), (std::array<int, 8>{10, 20, 30, 40, 50, 60, 70, 80}));
    }

    // "Write to CV" sends the rows as they are now, edits included.
    void cvTableEntriesFollowTheEdits()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        placeThreeAndTwo(fixture, layout);
        AspectCvModel model;
        model.rebuild(layout, 129);
        // Row 0 (CV 129) is unchecked here, so it drops out of the entries.
        model.aspectGrid().setChecked(0, false);
        model.aspectGrid().setValue(1, 99);
        model.controllerGrid().setChecked(2, true);
        model.controllerGrid().setValue(2, 12);
        const QList<CvGridRow> entries = model.cvTableEntries(129);
        // The model's entries match the AspectCvs function fed with the grids' current rows, edits
        // included.
        QCOMPARE(entries, AspectCvs::cvTableEntries(model.controllerGrid().rows(),
                                                    model.aspectGrid().rows(), 129));
        // One checked controller row, the 19 aspect rows still checked, and the remaining CVs of
        // the aspect span after the 20 built rows.
        QCOMPARE(entries.size(), 1 + 19 + (AspectCvs::kAspectCvSpan - 20));
        // The controller entry comes first, then the checked aspect rows in CV order.
        QCOMPARE(entries.at(0).cv, 37);
        QCOMPARE(entries.at(0).value, 12);
        QCOMPARE(entries.at(0).description, QStringLiteral("Fade In"));
        QVERIFY(entries.at(0).checked);
        QCOMPARE(entries.at(1).cv, 130);
        QCOMPARE(entries.at(1).value, 99);
        QCOMPARE(entries.at(19).cv, 148);
        // Entries past the built aspect rows fill the span from CV 149 with value 0, no check mark
        // and no description.
        QCOMPARE(entries.at(20).cv, 149);
        QCOMPARE(entries.at(20).value, 0);
        QVERIFY(!entries.at(20).checked);
        QVERIFY(entries.at(20).description.isEmpty());
        QCOMPARE(entries.last().cv, 129 + AspectCvs::kAspectCvSpan - 1);
    }
};

QTEST_GUILESS_MAIN(TestAspectCvModel)
#include "tst_aspectcvmodel.moc"
