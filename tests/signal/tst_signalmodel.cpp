/*
 * Tests the signal model behind the configurator: millimetre-to-pixel geometry, lamp colour codes,
 * controller and signal shapes from GRC items, automatic wiring of lamps to controller outputs,
 * aspect rows and their CV grid, and the writes of Write to CV. Signals come from the
 * SignalFixtures libraries. Among them, Three has three lamps and three aspects, Two has two of
 * each, and Bare has no pads and one aspect. SignalLayout puts them in slots 1 to 8 and wires
 * their lamps to free outputs in order. FakeCvTable records each CV write for the last test.
 */
#include "AspectCvs.h"
#include "GrcFixtures.h"
#include "LampColours.h"
#include "SignalFixtures.h"
#include "SignalLayout.h"

#include <QTest>

using namespace SignalFixtures;

namespace {

// Records what "Write to CV" hands to the CV table.
class FakeCvTable final : public CvTableWriter
{
public:
    // One recorded write; a later write to the same CV replaces it in rows.
    struct Row
    {
        int value;
        QString description;
        bool checked;
    };
    void setCv(int cv, int value, const QString &description, bool checked) override
    {
        rows[cv] = {value, description, checked};
        // order keeps every call in sequence, repeats included.
        order << cv;
    }
    std::map<int, Row> rows;
    QList<int> order;
};

constexpr QPoint kControllerCentre{500, 650};

} // namespace

class TestSignalModel : public QObject
{
    Q_OBJECT

private slots:
    void pixelRounding_data()
    {
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("px");
        // Halves go to the even neighbour, negative ones too; anything else goes to the nearest
        // integer.
        QTest::newRow("0.5 to even") << 0.5 << 0;
        QTest::newRow("1.5 to even") << 1.5 << 2;
        QTest::newRow("2.5 to even") << 2.5 << 2;
        QTest::newRow("-2.5 to even") << -2.5 << -2;
        QTest::newRow("below half") << 6.49 << 6;
        QTest::newRow("above half") << 6.51 << 7;
    }
    void pixelRounding()
    {
        QFETCH(double, points);
        QFETCH(int, px);
        QCOMPARE(SignalGeometry::roundHalfEven(points), px);
    }

    void mmToPx_data()
    {
        QTest::addColumn<double>("mm");
        QTest::addColumn<int>("px");
        // The expected pixels are a little under three per millimetre, rounded: 1 mm gives 3, 2.5
        // mm gives 7, 5 mm gives 14 and -4 mm gives -11.
        QTest::newRow("grid step 2.5 mm") << 2.5 << 7;
        QTest::newRow("pad 5 mm") << 5.0 << 14;
        QTest::newRow("1 mm") << 1.0 << 3;
        QTest::newRow("-4 mm") << -4.0 << -11;
    }
    void mmToPx()
    {
        QFETCH(double, mm);
        QFETCH(int, px);
        QCOMPARE(SignalGeometry::mmToPx(mm), px);
    }

    void lampColourCodes_data()
    {
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<int>("code");
        QTest::addColumn<QColor>("at100");
        // Only these exact colours get codes 1 to 6; the simulated colour is the code's colour
        // scaled to the given intensity, 100 here.
        QTest::newRow("white") << 255 << 255 << 255 << 1 << QColor(100, 100, 100);
        QTest::newRow("red") << 255 << 0 << 0 << 2 << QColor(100, 0, 0);
        QTest::newRow("green") << 0 << 255 << 0 << 3 << QColor(0, 100, 0);
        QTest::newRow("blue") << 0 << 0 << 255 << 4 << QColor(0, 0, 100);
        QTest::newRow("yellow") << 255 << 255 << 0 << 5 << QColor(100, 100, 0);
        QTest::newRow("orange") << 255 << 127 << 0 << 6 << QColor(100, 50, 0);
        // One step away from orange has no code, so it simulates as black.
        QTest::newRow("almost orange") << 255 << 128 << 0 << 0 << QColor(0, 0, 0);
        QTest::newRow("grey") << 128 << 128 << 128 << 0 << QColor(0, 0, 0);
    }
    void lampColourCodes()
    {
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(int, code);
        QFETCH(QColor, at100);
        QCOMPARE(LampColours::colourCode(grcColour(quint8(red), quint8(green), quint8(blue))),
                 code);
        QCOMPARE(LampColours::simulatedColour(code, 100), at100);
    }

    void controllerGeometry_data()
    {
        QTest::addColumn<int>("outputs");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("commons");
        QTest::addColumn<int>("lastOutputLeft");
        // The last output's left edge is half the width in from the centre, plus 20 to the first
        // pin, plus 28 per pin. The commons come first, so with 8 outputs the last is pin index 8,
        // and with 16 it is index 17. For 8 outputs that gives -139 + 20 + 224 = 105.
        QTest::newRow("8 outputs") << 8 << 278 << 1 << -139 + 20 + 28 * 8;
        QTest::newRow("16 outputs") << 16 << 530 << 2 << -265 + 20 + 28 * 17;
        // Any count other than 16 gives the eight-output controller.
        QTest::newRow("anything else is 8") << 12 << 278 << 1 << -139 + 20 + 28 * 8;
    }
    void controllerGeometry()
    {
        QFETCH(int, outputs);
        QFETCH(int, width);
        QFETCH(int, commons);
        QFETCH(int, lastOutputLeft);
        const Controller controller({100, 200}, outputs);
        QCOMPARE(controller.width(), width);
        QCOMPARE(int(controller.commonPins().size()), commons);
        // The relative rect reaches 14 pixels above the body's 25-pixel half-height, for the pins.
        QCOMPARE(controller.relativeRect(), (PixelRect{-(width / 2), -14 - 25, width / 2, 25}));
        const Pad &last = controller.outputPins().back();
        QCOMPARE(last.rect.left, lastOutputLeft);
        QCOMPARE(last.rect.top, -25 - 14);
        // A pin's region is its rect moved by the controller centre 100, 200.
        QCOMPARE(last.region, last.rect.translated(100, 200));
        QCOMPARE(controller.commonPins().front().rect.left, -(width / 2) + 20);
        // The body's hit region starts below the pins.
        QCOMPARE(controller.region(), (PixelRect{100 - width / 2, 200 - 25, 100 + width / 2, 225}));
    }

    void signalFromItem()
    {
        const Libraries fixture;
        Signal signal(Qt::green);
        // Three has a common pad 0 and three lamp pads, and three aspects.
        signal.setGraphic(fixture.item("Three"), "Main");
        signal.moveTo(70, 140);
        QCOMPARE(signal.padCount(), 4);
        QCOMPARE(signal.pad(0).number, 0);
        QCOMPARE(signal.pad(3).number, 3);
        // Pad 1 spans -5..-2 mm by -4..-1 mm around the origin.
        QCOMPARE(signal.pad(1).rect, (PixelRect{-14, 3, -6, 11}));
        // By the rounding above, -5 and -2 mm become -14 and -6, and the y range flips sign to
        // become 3 to 11. The region adds the position 70, 140.
        QCOMPARE(signal.pad(1).region, (PixelRect{56, 143, 64, 151}));
        QCOMPARE(signal.padCentre(1), QPoint(60, 147));
        QCOMPARE(signal.pad(1).colourCode, 0); // grey pad
        QCOMPARE(signal.totalAspects(), 3);
        // Aspect 3: lamps 1 to 3 enabled (7), lamp 3 in the aspect-light and flash bytes (4), none
        // in phase B.
        QCOMPARE(signal.aspect(3).masks, (std::array<quint8, 4>{7, 4, 4, 0}));
        // Lamp 1 is red (code 2) and lamp 3 orange (code 6).
        QCOMPARE(signal.lightColourCode(1), 2);
        QCOMPARE(signal.lightColourCode(3), 6);
        QCOMPARE(signal.lightPaths(2).size(), 1);
        QCOMPARE(signal.lightPaths(4).size(), 0);
        // Outlines are the body plus one per pad, four pads here.
        QCOMPARE(signal.outlinePaths().size(), 1 + 4); // the body and the pads
        QCOMPARE(signal.textPaths().size(), 1);
        // The hit region leaves out the bottom 5 mm, where the pads are.
        QCOMPARE(signal.region().bottom, signal.rect().bottom + 140 - 14);
        QVERIFY(!signal.region().contains(signal.padCentre(1)));
    }

    void aspectsFromCvList_data()
    {
        QTest::addColumn<std::vector<AspectBytes>>("aspects");
        QTest::addColumn<int>("dropLastBytes");
        QTest::addColumn<int>("total");
        // Aspect bytes come four to an aspect; each dropped path removes one byte from the end of
        // the list.
        QTest::newRow("three complete")
            << std::vector<AspectBytes>{{1, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}} << 0 << 3;
        QTest::newRow("fourth has three bytes")
            << std::vector<AspectBytes>{{1, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 1, 0}, {1, 1, 1, 9}} << 1
            << 3;
        QTest::newRow("none") << std::vector<AspectBytes>{} << 0 << 0;
    }
    void aspectsFromCvList()
    {
        QFETCH(std::vector<AspectBytes>, aspects);
        QFETCH(int, dropLastBytes);
        QFETCH(int, total);
        GrcDescItem desc = signalItem("S", {{255, 0, 0}}, aspects);
        for (int i = 0; i < dropLastBytes; ++i)
            desc.paths.pop_back();
        GrcLibrary library;
        // The negation passes when loading reports nothing.
        QVERIFY(!library.loadFromBytes(GrcFixtures::encode(GrcFixtures::library({desc}))));
        Signal signal(Qt::black);
        signal.setGraphic(library.at(0), "F");
        QCOMPARE(signal.totalAspects(), total);
        if (dropLastBytes > 0)
            QCOMPARE(signal.aspect(4).masks, (std::array<quint8, 4>{1, 1, 1, 0}));
    }

    void lampTagsOutsideOneToEightBelongToNoLamp()
    {
        GrcDescItem desc = signalItem("S", {{255, 0, 0}}, {});
        // Path 1 carries the fixture's lamp tag; it is retagged Out9 and a copy tagged OutA is
        // added.
        desc.paths[1].data->tag = "Out9";
        desc.paths.push_back(desc.paths[1]);
        desc.paths.back().data->tag = "OutA";
        GrcLibrary library;
        QVERIFY(!library.loadFromBytes(GrcFixtures::encode(GrcFixtures::library({desc}))));
        Signal signal(Qt::black);
        signal.setGraphic(library.at(0), "F");
        // Neither tag names a lamp, so no lamp, not even lamp 1, has a light path.
        for (int lamp = 1; lamp <= 8; ++lamp)
            QCOMPARE(signal.lightPaths(lamp).size(), 0);
    }

    void graphicWithoutPadsCannotBeWired()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        // addSignal returns the slot it used.
        QCOMPARE(layout.addSignal(fixture.item("Bare"), "Main", {70, 140}), 1);
        QCOMPARE(layout.signalAt(1)->padCount(), 0);
        QCOMPARE(layout.commonWiring(1, 1), WireEntry{});
        for (int k = 1; k <= 16; ++k)
            QVERIFY(!layout.outputWiring(k).isWired());
        // No pads, so nothing is reported as unwired.
        QVERIFY(layout.unwiredPadMessages().isEmpty());
    }

    void automaticWiringFillsFreeOutputs()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        QCOMPARE(layout.addSignal(fixture.item("Three"), "Main", {70, 140}), 1);
        QCOMPARE(layout.addSignal(fixture.item("Two"), "Main", {210, 140}), 2);
        QCOMPARE(layout.addSignal(fixture.item("Three"), "Main", {350, 140}), 3);
        // Lamps take outputs 1 to 8 in the order their signals were added; each entry reads
        // signal, pad, output.
        const QList<WireEntry> expected = {{1, 1, 1}, {1, 2, 2}, {1, 3, 3}, {2, 1, 4},
                                           {2, 2, 5}, {3, 1, 6}, {3, 2, 7}, {3, 3, 8}};
        for (int k = 1; k <= 8; ++k)
            QCOMPARE(layout.outputWiring(k), expected.at(k - 1));
        // Signal 2's common pad 0 sits on common 1 under slot 2.
        QCOMPARE(layout.commonWiring(1, 2), (WireEntry{2, 0, 2}));
        QCOMPARE(layout.signalAt(3)->pad(3).connectedOutput, 8);
        QCOMPARE(layout.signalAt(3)->pad(0).connectedOutput, 1);
        // Each signal gets its own wire colour, and the second signal's is this green.
        QCOMPARE(layout.signalAt(2)->wireColour(), QColor(0, 128, 0));
        QCOMPARE(layout.currentSignal(), 3);
        QCOMPARE(layout.highestSignal(), 3);

        // No output left for a fourth signal's lamps: they stay unwired and are reported.
        QCOMPARE(layout.addSignal(fixture.item("Two"), "Main", {490, 140}), 4);
        // The messages name the signal and pad in the layout's own wording.
        QCOMPARE(layout.unwiredPadMessages(),
                 (QStringList{"Signal 4Pad 1 not connected to Controller!!!",
                              "Signal 4Pad 2 not connected to Controller!!!"}));
    }

    void sixteenOutputsTakeLampsBeyondTheFirstEight()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        QVERIFY(layout.recreateController(kControllerCentre, 16));
        for (int i = 0; i < 3; ++i)
            layout.addSignal(fixture.item("Three"), "Main", {70 * i, 140});
        // One wire per lamp: the ninth lamp takes output 9, nothing else goes past it.
        QCOMPARE(layout.outputWiring(9), (WireEntry{3, 3, 9}));
        QCOMPARE(layout.signalAt(3)->pad(3).connectedOutput, 9);
        QCOMPARE(layout.signalAt(1)->pad(1).connectedOutput, 1);
        QVERIFY(!layout.outputWiring(10).isWired());
        QVERIFY(layout.unwiredPadMessages().isEmpty());
        // Output 9 has no bit in the one-byte masks.
        QCOMPARE(layout.mapMask(3, 0x07), quint8(0x40 | 0x80));
    }

    void deletedSlotIsReusedAndANinthSignalRefused()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        for (int i = 0; i < 3; ++i)
            layout.addSignal(fixture.item("Two"), "Main", {70 * i, 140});
        // Deleting signal 2 frees its outputs 3 and 4 and its common entry, but the highest slot
        // stays 3.
        layout.deleteSignal(2);
        QVERIFY(!layout.signalAt(2));
        QVERIFY(!layout.outputWiring(3).isWired());
        QCOMPARE(layout.commonWiring(1, 2), WireEntry{});
        QCOMPARE(layout.highestSignal(), 3);
        // Aspect offsets count the aspects of the signals in lower slots, now only signal 1's two.
        QCOMPARE(layout.signalAt(3)->aspectOffset(), 2);
        // The freed slot 2 is the first one taken again.
        QCOMPARE(layout.addSignal(fixture.item("Two"), "Main", {0, 0}), 2);
        for (int i = 0; i < 5; ++i)
            QVERIFY(layout.addSignal(fixture.item("Bare"), "Main", {0, 0}));
        QCOMPARE(layout.highestSignal(), 8);
        // All eight slots are full, so a ninth signal gets no slot.
        QCOMPARE(layout.addSignal(fixture.item("Bare"), "Main", {0, 0}), std::nullopt);
    }

    void controllerTypeOnlyWithoutSignals()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        layout.addSignal(fixture.item("Two"), "Main", {0, 0});
        // The controller type can change only while the layout holds no signals.
        QVERIFY(!layout.recreateController(kControllerCentre, 16));
        QCOMPARE(layout.controller().outputs(), 8);
        layout.deleteSignal(1);
        QVERIFY(layout.recreateController(kControllerCentre, 16));
        QCOMPARE(layout.controller().outputs(), 16);
        QCOMPARE(layout.controller().width(), 530);
    }

    void aspectRowsAndGrid()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        layout.addSignal(fixture.item("Three"), "Main", {70, 140});
        layout.addSignal(fixture.item("Two"), "Main", {210, 140});
        QCOMPARE(layout.signalAt(1)->aspectOffset(), 0);
        // Signal 2's aspects follow signal 1's three.
        QCOMPARE(layout.signalAt(2)->aspectOffset(), 3);
        QCOMPARE(layout.aspectRowCount(), 5);
        const QList<CvGridRow> rows = AspectCvs::aspectRows(layout, AspectCvs::kDefaultStartCv);
        // Four CVs per aspect row, from CV 129: enable, aspect light, flash and phase B. Five rows
        // give 20 CVs, ending at 148.
        QCOMPARE(rows.size(), 20);
        QCOMPARE(rows.first().cv, 129);
        QCOMPARE(rows.last().cv, 148);
        // Aspect 3 of "Three" flashes lamp 3, wired to output 3: bit 2 of "Flash Light".
        QCOMPARE(rows.at(10).description, QStringLiteral("3 Flash Light"));
        QCOMPARE(rows.at(10).value, 4);
        // Aspect 2 of "Two" (row 5) lights its lamp 2, on output 5.
        QCOMPARE(rows.at(17).description, QStringLiteral("5 Aspect Light"));
        QCOMPARE(rows.at(17).value, 16);
        // Aspect 5's enable byte covers both of Two's lamps, outputs 4 and 5: 8 + 16.
        QCOMPARE(rows.at(16).value, 8 + 16);
        QCOMPARE(rows.at(19).description, QStringLiteral("5 Flash Phase B Light"));
        // outSignal shows, for outputs 1 to 8, which signal owns that output in the row, with 0
        // for none.
        QCOMPARE(rows.at(0).outSignal, QStringLiteral("11100000"));
        QCOMPARE(rows.at(12).outSignal, QStringLiteral("00022000"));
        QCOMPARE(rows.at(12).aspect, 4);
        QVERIFY(rows.at(12).checked);
    }

    void rewiredLampMovesItsBits()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        layout.addSignal(fixture.item("Three"), "Main", {70, 140});
        // Lamp 3 moves from output 3 to output 6.
        layout.outputWiring(3) = {};
        layout.outputWiring(6) = {1, 3, 6};
        layout.signalAt(1)->pad(3).connectedOutput = 6;
        // Lamp mask 4 (lamp 3) now maps to bit 5, output 6, and mask 7 maps to outputs 1, 2 and 6.
        QCOMPARE(layout.mapMask(1, 4), quint8(32));
        QCOMPARE(layout.mapMask(1, 7), quint8(1 + 2 + 32));
        // The aspect rows are rebuilt from the new wiring before they are read.
        layout.buildAspectRows();
        QCOMPARE(layout.aspectRow(3).masks[2], quint8(32));
        QCOMPARE(layout.aspectRow(3).owners, (std::array<int, 8>{1, 1, 0, 0, 0, 1, 0, 0}));
    }

    void singleAspectAtOffsetZeroLeavesTheGridEmpty()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        // An empty layout has no aspect rows to list.
        QVERIFY(AspectCvs::aspectRows(layout, 129).isEmpty());
        layout.addSignal(fixture.item("Bare"), "Main", {0, 0});
        QCOMPARE(layout.aspectRowCount(), 1);
        // One aspect row is counted, yet the grid stays empty.
        QVERIFY(AspectCvs::aspectRows(layout, 129).isEmpty());
    }

    void controllerRowsAsShipped()
    {
        const QList<CvGridRow> rows = AspectCvs::controllerRows();
        QCOMPARE(rows.size(), 20);
        // Descriptions are compared exactly, spelling and spaces included.
        QCOMPARE(rows.at(1).description, QStringLiteral("Flash Perriod mult 65ms"));
        QCOMPARE(rows.at(4).value, 30);
        QCOMPARE(rows.at(9).description, QStringLiteral("Out 1Max Intensity "));
        QCOMPARE(rows.at(10).description, QStringLiteral("Out 2 Max Intensity"));
        QCOMPARE(rows.at(16).cv, 58);
        QCOMPARE(rows.at(16).value, 127);
        QCOMPARE(rows.last().description, QStringLiteral("Default Aspect Flash B"));
        // No controller row starts checked.
        for (const CvGridRow &row : rows)
            QVERIFY(!row.checked);
    }

    void writeToCvClearsTheRestOfTheSpan()
    {
        const Libraries fixture;
        SignalLayout layout(kControllerCentre);
        for (const char *name : {"Three", "Three", "Two"})
            layout.addSignal(fixture.item(name), "Main", {0, 0});
        // Three, Three and Two give eight aspect rows, or 32 CVs from 300 to 331.
        QList<CvGridRow> aspect = AspectCvs::aspectRows(layout, 300);
        QCOMPARE(aspect.size(), 32);
        // Unchecking row 5 keeps CV 305 out of the writes.
        aspect[5].checked = false;
        QList<CvGridRow> controller = AspectCvs::controllerRows();
        // Checking controller row 2 is what gets CV 37 written, with the new value.
        controller[2].checked = true;
        controller[2].value = 99;
        FakeCvTable table;
        AspectCvs::writeToCvTable(AspectCvs::cvTableEntries(controller, aspect, 300), table);
        QCOMPARE(table.rows.at(37).value, 99);
        QCOMPARE(table.rows.at(37).description, QStringLiteral("Fade In"));
        // Unchecked controller rows, such as CV 35, are not written.
        QVERIFY(!table.rows.contains(35));
        QCOMPARE(table.rows.at(300).description, QStringLiteral("1 Enable Light"));
        QVERIFY(table.rows.at(300).checked);
        QVERIFY(!table.rows.contains(305));
        // Past the last aspect CV, CVs 332 to 491 are written as 0 with no text or check, and
        // nothing is written at 492 or beyond.
        for (int cv = 332; cv <= 491; ++cv) {
            QCOMPARE(table.rows.at(cv).value, 0);
            QVERIFY(table.rows.at(cv).description.isEmpty());
            QVERIFY(!table.rows.at(cv).checked);
        }
        QVERIFY(!table.rows.contains(492));
    }
};

QTEST_GUILESS_MAIN(TestSignalModel)
#include "tst_signalmodel.moc"
