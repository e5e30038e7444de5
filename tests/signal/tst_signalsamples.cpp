/*
 * Exercises the shipped signal libraries end to end: a fixture loads every library once, one test
 * builds each model alone on a fresh layout, and another drives a LedSignePage as a user would.
 * The session test depends on its order: three signals are placed, the first is rewired by mouse
 * drags, the CV grid is rebuilt, the simulation is stepped, and the project is saved, cleared and
 * reloaded. Dialog answers come from RecordingPrompts, so file names and yes answers are queued on
 * it before the call that asks for them, and its messages must stay empty. A screenshot of each
 * stage is written under /tmp.
 */
#include "AspectCvPanel.h"
#include "GrcLibraries.h"
#include "LedSignePage.h"
#include "ProjectFile.h"
#include "RecordingPrompts.h"
#include "SignalSurface.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

// The shipped families used the way a user would: place, rewire, rebuild, simulate, save, reload.
class TestSignalSamples : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Loads every library found below the sample directory into m_libraries, which all tests
        // share; any load error fails the fixture with every message listed, and then no test
        // runs.
        const QStringList errors =
            loadLibrariesBelow(m_libraries, {QStringLiteral(ZUB_SAMPLE_LIBRARY_PARENT)});
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
    }

    // Every shipped model, alone on an 8-output controller, is wired completely and has aspects.
    void everyModelIsUsableOnItsOwn()
    {
        bool flashes = false;
        bool orange = false;
        for (const auto &library : m_libraries) {
            for (const auto &item : *library) {
                // A fresh layout per model, so each is checked alone; signals are numbered from 1,
                // which is why signalAt(1) is the one just added.
                SignalLayout layout({490, 590});
                layout.addSignal(*item, library->name, {100, 300});
                const Signal &signal = *layout.signalAt(1);
                const QString where = library->name + '/' + item->name;
                QVERIFY2(signal.padCount() >= 2, qPrintable(where));
                QVERIFY2(signal.totalAspects() >= 2, qPrintable(where));
                // Every pad of the model must be connected to an output as placed, with no wiring
                // done by the test.
                QVERIFY2(layout.unwiredPadMessages().isEmpty(), qPrintable(where));
                // Aspects and lamps are numbered from 1. flashes and orange each need only one hit
                // across all libraries, so they check the shipped set as a whole, not each model.
                for (int a = 1; a <= signal.totalAspects(); ++a)
                    flashes = flashes || signal.aspect(a).masks[SignalAspect::Flash] != 0;
                for (int lamp = 1; lamp <= Signal::kLamps; ++lamp)
                    orange = orange || signal.lightColourCode(lamp) == 6;
            }
        }
        QVERIFY(flashes);
        QVERIFY(orange);
    }

    void aUserSession()
    {
        RecordingPrompts prompts;
        LedSignePage page(m_libraries, prompts);
        page.resize(1012, 700);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.reloadLists();
        SignalLayout &layout = page.layout();
        // Positions are in page coordinates for addSignalAt; three placements must give signals 1
        // to 3.
        place(page, "Main signals", "Entry 3 flashing", {301, 427});
        place(page, "Shunting signals", "Shunt flashing", {441, 427});
        place(page, "Distant signals", "Distant short", {581, 427});
        QCOMPARE(layout.highestSignal(), 3);
        page.findChild<QComboBox *>("AspectChooser")->setCurrentIndex(0);
        grab(page, "placed");

        // Swap the outputs of lamps 1 and 2 of the first signal.
        const Signal &first = *layout.signalAt(1);
        // The outputs are read before the drags so the swap can be checked against them.
        const int output1 = first.pad(1).connectedOutput;
        const int output2 = first.pad(2).connectedOutput;
        // Each pad is first dragged off to the corner, then each output pin is dragged onto the
        // other pad; the comparisons below show the two pads ended up with each other's outputs.
        drag(page, first.padCentre(1), {20, 20});
        drag(page, first.padCentre(2), {20, 20});
        drag(page, layout.controller().outputPinCentre(output2), first.padCentre(1));
        drag(page, layout.controller().outputPinCentre(output1), first.padCentre(2));
        QCOMPARE(first.pad(1).connectedOutput, output2);
        QCOMPARE(first.pad(2).connectedOutput, output1);
        grab(page, "rewired");

        page.rebuildCv();
        const int rows = page.cvPanel()->aspectGrid()->model()->rowCount();
        // The rebuilt aspect grid must hold at least 8 rows for the three signals together.
        QVERIFY(rows >= 8);

        page.findChild<QPushButton *>("Simulate")->setChecked(true);
        // Find a flashing aspect of the first signal and watch it over several frames.
        int flashingAspect = 0;
        // Stops at the first aspect whose flash mask is non-zero; flashingAspect stays 0 if there
        // is none, which the next check rejects.
        for (int a = 1; a <= first.totalAspects() && !flashingAspect; ++a)
            flashingAspect = first.aspect(a).masks[SignalAspect::Flash] ? a : 0;
        QVERIFY(flashingAspect > 0);
        page.findChild<QComboBox *>("AspectChooser")->setCurrentIndex(flashingAspect);
        QSet<QRgb> seen;
        // Forty-five ticks collect the RGB value of every lamp of the first signal; more than
        // three distinct values must be seen across all lamps and ticks.
        for (int frame = 0; frame < 45; ++frame) {
            page.simulationTick();
            for (int lamp = 1; lamp <= Signal::kLamps; ++lamp)
                seen << first.lightColour(lamp).rgb();
            if (frame == 10)
                grab(page, "flash-on");
            if (frame == 30)
                grab(page, "flash-off");
        }
        QVERIFY(seen.size() > 3);
        page.findChild<QPushButton *>("Simulate")->setChecked(false);

        QTemporaryDir dir;
        const QString file = dir.filePath("session.spj");
        // The encoding is taken before saving so the reloaded layout can be compared byte for byte
        // with what was in memory.
        const QByteArray saved = ProjectFile::encode(ProjectFile::contentsOf(layout));
        // saveProject takes its file name from this queue.
        prompts.fileAnswers = {file};
        page.saveProject();
        page.newProject();
        QVERIFY(!layout.hasSignals());
        // Both queues are set again so loadProject gets a yes and the file name whatever
        // saveProject consumed.
        prompts.answers = {true};
        prompts.fileAnswers = {file};
        page.loadProject();
        QCOMPARE(ProjectFile::encode(ProjectFile::contentsOf(layout)), saved);
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join('\n')));
        grab(page, "reloaded");
    }

private:
    // Selects family and model by exact item text, then places that model at the given point; a
    // name missing from either list fails the check.
    static void place(LedSignePage &page, const QString &family, const QString &model, QPoint at)
    {
        const auto families = page.familiesList()->findItems(family, Qt::MatchExactly);
        QVERIFY(!families.isEmpty());
        page.familiesList()->setCurrentItem(families.first());
        const auto models = page.signalModelsList()->findItems(model, Qt::MatchExactly);
        QVERIFY(!models.isEmpty());
        page.signalModelsList()->setCurrentItem(models.first());
        page.addSignalAt(at);
    }
    // Press, move and release in surface coordinates, making one left-button drag.
    static void drag(LedSignePage &page, QPoint from, QPoint to)
    {
        QTest::mousePress(page.surface(), Qt::LeftButton, {}, from);
        QTest::mouseMove(page.surface(), to);
        QTest::mouseRelease(page.surface(), Qt::LeftButton, {}, to);
    }
    static void grab(LedSignePage &page, const QString &name)
    {
        // The same file names are overwritten on every run.
        page.grab().save(QStringLiteral("/tmp/signalsamples-%1.png").arg(name));
    }

    GrcLibraries m_libraries;
};

QTEST_MAIN(TestSignalSamples)
#include "tst_signalsamples.moc"
