/*
 * Checks ProjectFile, which turns a SignalLayout into ProjectContents, encodes that as bytes,
 * decodes bytes back into either contents or a ReadError, and applies contents to a layout. The
 * helpers build the expected bytes by hand: little-endian 32-bit integers, texts as a 32-bit
 * length followed by two bytes per UTF-16 unit, and a header of a length-prefixed magic, version,
 * output count and centre. After the header come eight slot records and then a wiring block. The
 * tests cover exact bytes, round trips and items missing from the libraries. For damaged input,
 * decode must either refuse it or return contents that apply without fault.
 */
#include "ProjectFile.h"
#include "SignalFixtures.h"

#include <QTest>
#include <QtEndian>

#include <random>

using namespace SignalFixtures;

namespace {

// Matches the centre that header() writes, so a layout built on it encodes to that header.
constexpr QPoint kCentre{500, 650};

QByteArray int32(qint32 value)
{
    QByteArray bytes(4, '\0');
    // Little-endian, whatever the host's byte order.
    qToLittleEndian(value, bytes.data());
    return bytes;
}

QByteArray wstr(const QString &text)
{
    // The length counts UTF-16 units, not bytes.
    QByteArray bytes = int32(qint32(text.size()));
    for (QChar c : text) {
        // Low byte first, then high byte, for each UTF-16 unit.
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QByteArray header(qint32 version = 1, qint32 outputs = 8)
{
    // The first byte, 3, is the length of the magic text after it; then come the version, the
    // output count and the centre 500, 650.
    return QByteArray("\x03SPJ", 4) + int32(version) + int32(outputs) + int32(500) + int32(650);
}

QByteArray zeroWiring()
{
    // 72 zero integers: for each of eight outputs, three for its wire entry and three each for the
    // two commons of the slot with that number.
    return QByteArray(72 * 4, '\0');
}

// A snapshot of what a layout holds, to show that a refused file changed nothing.
QByteArray snapshot(const SignalLayout &layout)
{
    // Encoding the layout's contents gives a byte-for-byte picture to compare.
    return ProjectFile::encode(ProjectFile::contentsOf(layout));
}

} // namespace

class TestProjectFile : public QObject
{
    Q_OBJECT

private slots:
    void emptyProjectBytes()
    {
        const SignalLayout layout(kCentre);
        // Eight empty slot records of one zero integer each, then the empty wiring.
        QCOMPARE(snapshot(layout), header() + QByteArray(8 * 4, '\0') + zeroWiring());
    }

    void slotsTwoAndFiveOnly()
    {
        const Libraries fixture;
        SignalLayout layout(kCentre);
        // createSignal places a signal in a chosen slot, here 2 and 5, leaving the slots between
        // them empty.
        layout.createSignal(2, fixture.item("Two"), "Main", {70, 140});
        layout.createSignal(5, fixture.item("Three"), "Main", {-7, 280});
        // Slot records run in order 1 to 8. An empty slot is a single zero; an occupied one is its
        // number, family, item and position. The negative x is stored as it is.
        QByteArray expected = header() + int32(0) + int32(2) + wstr("Main") + wstr("Two") +
                              int32(70) + int32(140) + int32(0) + int32(0) + int32(5) +
                              wstr("Main") + wstr("Three") + int32(-7) + int32(280) + int32(0) +
                              int32(0) + int32(0);
        // Output k: value, signal, pad; then common 1 and common 2 of slot k.
        const QList<QList<int>> wiring = {{1, 2, 1}, {2, 2, 2}, {3, 5, 1}, {4, 5, 2},
                                          {5, 5, 3}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}};
        for (int k = 1; k <= 8; ++k) {
            for (int field : wiring.at(k - 1))
                expected += int32(field);
            const bool hasCommon = k == 2 || k == 5;
            // Only slots 2 and 5 hold a signal, so only their first common carries the slot number
            // twice; the second common is zero for every slot here.
            expected += hasCommon ? int32(k) + int32(k) + int32(0) : int32(0) + int32(0) + int32(0);
            expected += int32(0) + int32(0) + int32(0);
        }
        QCOMPARE(snapshot(layout), expected);
    }

    void roundTripKeepsPositionsAndManualWiring()
    {
        const Libraries fixture;
        SignalLayout saved(kCentre);
        saved.addSignal(fixture.item("Three"), "Main", {70, 140});
        saved.addSignal(fixture.item("Two"), "Main", {210, 140});
        saved.controller().moveTo(350, 600);
        // Lamp 2 of signal 1 moves from output 2 to output 8.
        saved.outputWiring(2) = {};
        saved.outputWiring(8) = {1, 2, 8};
        // The pad is pointed at output 8 as well, matching the wiring entry.
        saved.signalAt(1)->pad(2).connectedOutput = 8;

        const auto decoded = ProjectFile::decode(snapshot(saved));
        QVERIFY(std::holds_alternative<ProjectContents>(decoded));
        SignalLayout loaded({0, 0});
        // apply returns the problems it met, and none are expected here.
        QVERIFY(ProjectFile::apply(std::get<ProjectContents>(decoded), fixture.libraries, loaded)
                    .isEmpty());
        // The loaded layout must encode to exactly the saved bytes, positions and manual wiring
        // included.
        QCOMPARE(snapshot(loaded), snapshot(saved));
        QCOMPARE(loaded.signalAt(1)->pad(2).connectedOutput, 8);
        QCOMPARE(loaded.signalAt(2)->left(), 210);
        QCOMPARE(loaded.controller().left(), 350);
        QVERIFY(!loaded.outputWiring(2).isWired());
        // Lamp 2's bit in the second mask byte of aspect row 2 follows it to output 8: bit 7,
        // value 128.
        QCOMPARE(loaded.aspectRow(2).masks[1], quint8(128));
    }

    void sixteenOutputProjectRecreatesTheController()
    {
        const Libraries fixture;
        // The same empty project, but the header asks for 16 outputs.
        const QByteArray bytes = header(1, 16) + QByteArray(8 * 4, '\0') + zeroWiring();
        SignalLayout layout(kCentre);
        QVERIFY(ProjectFile::apply(std::get<ProjectContents>(ProjectFile::decode(bytes)),
                                   fixture.libraries, layout)
                    .isEmpty());
        QCOMPARE(layout.controller().outputs(), 16);
        // A 16-output controller is 530 pixels wide with two common pins.
        QCOMPARE(layout.controller().width(), 530);
        QCOMPARE(int(layout.controller().commonPins().size()), 2);
    }

    void missingModelOrFamilyLeavesItsSlotEmpty_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("item");
        QTest::newRow("unknown item") << "Main"
                                      << "Gone";
        QTest::newRow("unknown family") << "Elsewhere"
                                        << "Two";
    }
    void missingModelOrFamilyLeavesItsSlotEmpty()
    {
        QFETCH(QString, family);
        QFETCH(QString, item);
        const Libraries fixture;
        SignalLayout saved(kCentre);
        saved.addSignal(fixture.item("Two"), "Main", {0, 0});
        saved.addSignal(fixture.item("Three"), "Main", {70, 0});
        ProjectContents contents = ProjectFile::contentsOf(saved);
        // Slot 1 is pointed at something the libraries lack, then round-tripped through bytes
        // before it is applied.
        contents.slotRecords[0].family = family;
        contents.slotRecords[0].item = item;
        SignalLayout loaded(kCentre);
        const QStringList missing = ProjectFile::apply(
            std::get<ProjectContents>(ProjectFile::decode(ProjectFile::encode(contents))),
            fixture.libraries, loaded);
        // One message for the slot that could not be filled, naming its signal.
        QCOMPARE(missing.size(), 1);
        QVERIFY(missing.first().startsWith("Signal 1:"));
        QVERIFY(!loaded.signalAt(1));
        QCOMPARE(loaded.signalAt(2)->itemName(), QStringLiteral("Three"));
        // Signal 2's wiring is the stored one; the outputs that fed slot 1 are free again.
        QCOMPARE(loaded.outputWiring(3), (WireEntry{2, 1, 3}));
        QVERIFY(!loaded.outputWiring(1).isWired());
        // Slot 1's common wiring is cleared as well.
        QCOMPARE(loaded.commonWiring(1, 1), WireEntry{});
        QCOMPARE(loaded.signalAt(2)->pad(1).connectedOutput, 3);
        // Pad 0, the common pad, keeps its connection 1 from the file.
        QCOMPARE(loaded.signalAt(2)->pad(0).connectedOutput, 1);
    }

    void damagedFilesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("wrongType");
        // A single valid record for slot 1, used to build a file whose only damage is in the
        // wiring.
        const QByteArray slotTwo = int32(1) + wstr("Main") + wstr("Two") + int32(0) + int32(0);
        // wrongType marks data that is not a project file at all; the other rows are project files
        // that are damaged.
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("other magic") << QByteArray("\x03SPX", 4) + header().mid(4) << true;
        // Length byte 9 claims more magic text than the file holds.
        QTest::newRow("length byte beyond the file") << QByteArray("\x09SPJ", 4) << true;
        // A four-character magic is not this file type, even though it starts with SPJ.
        QTest::newRow("magic length 4") << QByteArray("\x04SPJ\x00", 5) << true;
        QTest::newRow("no version") << QByteArray("\x03SPJ", 4) << false;
        QTest::newRow("version 2") << header(2) + QByteArray(8 * 4, '\0') + zeroWiring() << false;
        // A header alone has no slot records.
        QTest::newRow("no slotRecords") << header() << false;
        // Slot numbers stop at 8.
        QTest::newRow("slot 9") << header() + int32(9) + wstr("Main") << false;
        QTest::newRow("text length beyond the file")
            << header() + int32(1) + int32(1000) + QByteArray(10, 'x') << false;
        QTest::newRow("negative text length") << header() + int32(1) + int32(-1) << false;
        // A length near the 32-bit maximum, with only eight bytes behind it.
        QTest::newRow("huge text length")
            << header() + int32(1) + int32(0x7FFFFFFF) + QByteArray(8, 'x') << false;
        QTest::newRow("wiring cut short")
            << header() + slotTwo + QByteArray(7 * 4, '\0') + zeroWiring().chopped(1) << false;
    }
    void damagedFilesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, wrongType);
        const auto decoded = ProjectFile::decode(bytes);
        QVERIFY(std::holds_alternative<ProjectFile::ReadError>(decoded));
        QCOMPARE(std::get<ProjectFile::ReadError>(decoded).wrongType, wrongType);
    }

    void everyTruncationIsRefused()
    {
        const Libraries fixture;
        SignalLayout layout(kCentre);
        layout.addSignal(fixture.item("Two"), "Main", {0, 0});
        layout.addSignal(fixture.item("Three"), "Main", {70, 0});
        const QByteArray whole = snapshot(layout);
        QVERIFY(std::holds_alternative<ProjectContents>(ProjectFile::decode(whole)));
        // Every shorter prefix, from empty up to one byte less than the whole, must be refused;
        // the failing size is printed.
        for (qsizetype size = 0; size < whole.size(); ++size)
            QVERIFY2(std::holds_alternative<ProjectFile::ReadError>(
                         ProjectFile::decode(whole.left(size))),
                     qPrintable(QString::number(size)));
    }

    // Random damage to a sound file: every result is either refused or a layout that applies
    // without fault. Seeded, so a failure repeats.
    void seededMutationRun()
    {
        const Libraries fixture;
        SignalLayout layout(kCentre);
        layout.addSignal(fixture.item("Two"), "Main", {0, 0});
        layout.addSignal(fixture.item("Three"), "Main", {70, 0});
        const QByteArray seed = snapshot(layout);
        // With a fixed seed, each run makes the same 3000 damaged files.
        std::mt19937 random(20261212);
        int applied = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = seed;
            // One to four edits per round.
            const int edits = 1 + int(random() % 4);
            for (int e = 0; e < edits; ++e) {
                // The modulo needs a non-empty array, which the break below keeps true for later
                // edits.
                const auto at = qsizetype(random() % quint32(bytes.size()));
                // Overwrite one byte, cut the file at that point, insert a byte, or overwrite up
                // to four bytes with a random integer clipped at the end so the length stays the
                // same.
                switch (random() % 4) {
                case 0:
                    bytes[at] = char(random());
                    break;
                case 1:
                    bytes.truncate(at);
                    break;
                case 2:
                    bytes.insert(at, char(random()));
                    break;
                default:
                    bytes.replace(at, std::min<qsizetype>(4, bytes.size() - at),
                                  int32(qint32(random())).left(bytes.size() - at));
                }
                // A cut at position 0 leaves nothing to edit, and the next modulo would divide by
                // zero.
                if (bytes.isEmpty())
                    break;
            }
            const auto decoded = ProjectFile::decode(bytes);
            if (const auto *contents = std::get_if<ProjectContents>(&decoded)) {
                SignalLayout target(kCentre);
                // The messages from apply are ignored: missing items are allowed, only a fault is
                // not.
                ProjectFile::apply(*contents, fixture.libraries, target);
                // Building aspect rows and unwired-pad messages walks the loaded slots and wiring,
                // so bad values surface here too.
                target.buildAspectRows();
                target.unwiredPadMessages();
                ++applied;
            }
        }
        // At least one damaged file must still decode, or the apply path would go untested.
        QVERIFY(applied > 0);
    }
};

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
