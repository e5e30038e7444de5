/*
 * Exercises LedSignePage, which lists the families of the loaded GRC libraries in one list and the
 * signal models of the chosen family in another. Each model is drawn with a preview of its graphic
 * and its name. Each test gets fresh data from init: a temporary folder with a Main library of
 * three items and a Shunting library of one, loaded into GrcLibraries and shown on a page that is
 * exposed on screen. The lists fill only on reloadLists, and cleanup resets the page, the
 * libraries and the folder in the reverse of the order init built them.
 */
#include "GrcFixtures.h"
#include "GrcLibraries.h"
#include "LedSignePage.h"
#include "RecordingPrompts.h"
#include "SignalModelDelegate.h"

#include <QListWidget>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace GrcFixtures;

namespace {

// An item whose preview is a red block 50 mm wide and 100 mm high: 21 x 42 pixels.
GrcDescItem blockItem(const QString &name)
{
    GrcDescItem item;
    item.name = name;
    // Corner list as x, y pairs in millimetres: a 50 by 100 rectangle from the origin.
    GrcDescPath block = polygonPath(1, {0, 0, 50, 0, 50, 100, 0, 100});
    // The fill makes the block red in the preview pixels that drawsEachEntryWithItsPreview checks.
    block.fill = GrcDescColour{255, 0, 0};
    item.paths = {block};
    return item;
}

} // namespace

class TestLedSignePage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // A new folder per test, so each test reads freshly written files.
        m_dir = std::make_unique<QTemporaryDir>();
        // Main gets three entries, the last being the fixture's sentinel item, which shows in the
        // list as Sentinel.
        writeFile(m_dir->filePath("Data/Main.dat"),
                  encode(library({blockItem("Home 2"), blockItem("Home 3"), sentinelItem()})));
        // A second file makes a second family, Shunting, with one model.
        writeFile(m_dir->filePath("Data/Shunting.dat"), encode(library({blockItem("Dwarf")})));
        m_libraries = std::make_unique<GrcLibraries>();
        // An empty result means both files loaded without a message.
        QVERIFY(loadLibrariesBelow(*m_libraries, {m_dir->path()}).isEmpty());
        m_page = std::make_unique<LedSignePage>(*m_libraries, m_prompts);
        m_page->resize(400, 500);
        m_page->show();
        // The pixel checks grab the viewport, so the window must be exposed before any test runs.
        QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    }

    void cleanup()
    {
        // Page first, then libraries, then folder: the reverse of the order init built them in.
        m_page.reset();
        m_libraries.reset();
        m_dir.reset();
    }

    void listsTheFamiliesAndTheFirstFamilysModels()
    {
        QListWidget *families = m_page->familiesList();
        QListWidget *models = m_page->signalModelsList();
        // Nothing is listed until reloadLists.
        QCOMPARE(families->count(), 0);
        m_page->reloadLists();
        QCOMPARE(families->objectName(), QStringLiteral("Families"));
        QCOMPARE(families->accessibleName(), QStringLiteral("Families"));
        QCOMPARE(models->accessibleName(), QStringLiteral("Signal Models"));
        QCOMPARE(families->count(), 2);
        QCOMPARE(families->item(0)->text(), QStringLiteral("Main"));
        QCOMPARE(families->item(1)->text(), QStringLiteral("Shunting"));
        // The models list shows the first family, Main, with its three entries.
        QCOMPARE(models->count(), 3);
        QCOMPARE(models->item(2)->text(), QStringLiteral("Sentinel"));
        // Each entry is 52 pixels high, which is room for a 50-pixel preview drawn one pixel in
        // from the top.
        QCOMPARE(models->visualItemRect(models->item(1)).height(), 52);
        QVERIFY(models->dragEnabled());
        // Filling the lists selects no model.
        QCOMPARE(m_page->selectedItem(), nullptr);
    }

    void clickingAFamilyShowsItsModels()
    {
        m_page->reloadLists();
        QListWidget *families = m_page->familiesList();
        // Clicking the second family row, Shunting, swaps the models list to its one entry.
        QTest::mouseClick(families->viewport(), Qt::LeftButton, {},
                          families->visualItemRect(families->item(1)).center());
        QListWidget *models = m_page->signalModelsList();
        QCOMPARE(models->count(), 1);
        QCOMPARE(models->item(0)->text(), QStringLiteral("Dwarf"));
    }

    void clickingAModelSelectsItsItem()
    {
        m_page->reloadLists();
        QSignalSpy changed(m_page.get(), &LedSignePage::selectedItemChanged);
        QListWidget *models = m_page->signalModelsList();
        QTest::mouseClick(models->viewport(), Qt::LeftButton, {},
                          models->visualItemRect(models->item(1)).center());
        // The selection is the library item itself: item 1 of library 0, Home 3.
        QCOMPARE(m_page->selectedItem(), &m_libraries->at(0).at(1));
        QCOMPARE(changed.count(), 1);

        // Reloading drops the choice: it points into the libraries being replaced.
        m_page->reloadLists();
        QCOMPARE(m_page->selectedItem(), nullptr);
        // Each change emits selectedItemChanged once, including the reload that clears the
        // selection.
        QCOMPARE(changed.count(), 2);
    }

    void drawsEachEntryWithItsPreview()
    {
        m_page->reloadLists();
        QListWidget *models = m_page->signalModelsList();
        const QRect entry = models->visualItemRect(models->item(1));
        const QImage shot = models->viewport()->grab().toImage();
        // The preview's top-left pixel sits one pixel inside the entry.
        const QPoint preview = entry.topLeft() + QPoint(1, 1);
        const QRgb red = qRgb(255, 0, 0);
        // The block stands on the preview's bottom edge: columns 0..20, rows 8..49.
        QCOMPARE(shot.pixel(preview + QPoint(0, 49)), red);
        QCOMPARE(shot.pixel(preview + QPoint(20, 8)), red);
        // Row 7 above the block and column 21 beside it stay white, so the block is exactly 21 by
        // 42 pixels.
        QCOMPARE(shot.pixel(preview + QPoint(10, 7)), qRgb(255, 255, 255));
        QCOMPARE(shot.pixel(preview + QPoint(21, 30)), qRgb(255, 255, 255));
        // The entry's own edge column holds no preview pixels.
        QVERIFY(shot.pixel(entry.topLeft() + QPoint(0, 30)) != red);
        // The name is written in the lower half, from 30 pixels in.
        bool textInLowerHalf = false;
        // Scan the lower half of the name columns for any dark pixel; some text must be there.
        for (int y = entry.top() + 26; y < entry.bottom(); ++y) {
            for (int x = entry.left() + 30; x < entry.left() + 90; ++x)
                textInLowerHalf |= qGray(shot.pixel(x, y)) < 128;
        }
        QVERIFY(textInLowerHalf);
        // The upper half of the same columns must be one colour throughout, so no text reaches
        // above the middle.
        for (int y = entry.top() + 2; y < entry.top() + 24; ++y) {
            for (int x = entry.left() + 30; x < entry.left() + 90; ++x)
                QCOMPARE(shot.pixel(x, y), shot.pixel(entry.left() + 30, entry.top() + 2));
        }
    }

    void emptyLibrariesGiveEmptyLists()
    {
        // With the libraries emptied, a reload leaves both lists empty.
        m_libraries->clear();
        m_page->reloadLists();
        QCOMPARE(m_page->familiesList()->count(), 0);
        QCOMPARE(m_page->signalModelsList()->count(), 0);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<GrcLibraries> m_libraries;
    RecordingPrompts m_prompts;
    std::unique_ptr<LedSignePage> m_page;
};

QTEST_MAIN(TestLedSignePage)
#include "tst_ledsignepage.moc"
