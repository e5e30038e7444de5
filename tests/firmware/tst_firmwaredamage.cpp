/*
 * Runs a seeded mutation test over Intel HEX text and over coded files built from it. hexSeeds
 * supplies valid inputs. Each round copies one, applies one to four random edits, decodes and
 * splits it when coded, and parses it. checkResult then asserts the bounds every result must keep,
 * good or bad. A failing round reports its number and the damaged bytes in hex so it can be
 * replayed.
 */
#include "CodedEncoder.h"
#include "CodedFile.h"
#include "HexImage.h"
#include "HexRecords.h"

#include <QFile>
#include <QTest>

#include <random>

using namespace HexRecords;

namespace {

QByteArray joined(const QStringList &lines)
{
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// The seeds cover a 2 KiB run of 32-byte records, mixed record types including an extended segment
// record and a type 05 record, data ending at 0xFFFF, and the shipped HEX file when it opens.
QList<QByteArray> hexSeeds()
{
    QStringList large{extendedLinear(0)};
    for (int address = 0; address < 0x800; address += 32)
        large << data(address, counting(32, address));
    large << endOfFile();
    QList<QByteArray> seeds{
        joined(large),
        joined({data(0x0100, counting(16)), extendedSegment(0x0100), data(0x0000, counting(8)),
                record(0x05, 0, counting(4)), endOfFile()}),
        joined({data(0xFFF0, counting(16)), endOfFile()}),
    };
    // If this file cannot be opened, only three seeds remain and seedsAreGood fails on its count
    // of four.
    QFile shipped(QStringLiteral(ZUB_STAND_IN_FIRMWARE_HEX));
    if (shipped.open(QIODevice::ReadOnly))
        seeds << shipped.readAll();
    return seeds;
}

// What must hold for any input, good or bad.
void checkResult(const HexImage::Result &result)
{
    QCOMPARE(result.image.bytes.size(), FirmwareImage::kSize);
    QVERIFY(result.image.length >= 0 && result.image.length <= FirmwareImage::kSize);
    // A line number is set exactly when the error is a format error.
    QCOMPARE(result.error == HexImage::Error::Format, result.errorLine >= 0);
    if (result.error == HexImage::Error::None)
        QVERIFY(result.image.length > 0);
}

} // namespace

class TestFirmwareDamage : public QObject
{
    Q_OBJECT

private slots:
    void seedsAreGood()
    {
        const QList<QByteArray> seeds = hexSeeds();
        QCOMPARE(seeds.size(), 4);
        for (const QByteArray &seed : seeds)
            QCOMPARE(HexImage::parse(HexImage::splitLines(seed)).error, HexImage::Error::None);
    }

    // A deterministic mutation run over HEX text and over coded files made from it: every damaged
    // input builds an image inside its bounds or is refused; the sanitizer build turns any memory
    // fault into a failure.
    void survivesSeededMutations_data()
    {
        QTest::addColumn<bool>("coded");
        QTest::newRow("HEX text") << false;
        QTest::newRow("coded file") << true;
    }

    void survivesSeededMutations()
    {
        QFETCH(bool, coded);
        QList<QByteArray> seeds;
        for (const QByteArray &hex : hexSeeds())
            seeds << (coded ? *CodedEncoder::codedFile("00001001", "01.23", hex) : hex);

        // Each mode has its own fixed seed, so a run repeats exactly.
        std::mt19937 random(coded ? 20261212 : 20261213);
        // Draws a value from 0 to limit minus 1. A limit of 0 or less is treated as 1, so it
        // returns 0 and the distribution is never given an empty range.
        const auto below = [&](qint64 limit) {
            return qint64(
                std::uniform_int_distribution<qint64>(0, std::max<qint64>(limit, 1) - 1)(random));
        };
        // Bytes that matter to the HEX reader: the record start, line ends, hex digits in both
        // cases, a non-hex letter, a space, NUL and 0xFF.
        const char interesting[] = {':', '\r', '\n', '0', 'F', 'f', 'g', ' ', '\0', char(0xFF)};

        int refused = 0;
        int built = 0;
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = seeds[below(seeds.size())];
            const int edits = 1 + int(below(4));
            // Stops early once truncation or removal has emptied the input.
            for (int edit = 0; edit < edits && !bytes.isEmpty(); ++edit) {
                const qint64 at = below(bytes.size());
                switch (below(5)) {
                case 0:
                    bytes[at] = char(bytes[at] ^ (1 << below(8)));
                    break;
                case 1:
                    bytes[at] = interesting[below(std::size(interesting))];
                    break;
                case 2:
                    bytes.truncate(at);
                    break;
                case 3:
                    // Inserts up to 63 bytes copied from another place in the same input.
                    bytes.insert(at, bytes.mid(below(bytes.size()), below(64)));
                    break;
                default:
                    // Removes up to 31 bytes from the edit point; removal past the end stops at
                    // the end.
                    bytes.remove(at, below(32));
                    break;
                }
            }
            // Coded rounds go through the same decode and split with the file header length that a
            // loaded file uses.
            const QByteArray text =
                coded
                    ? CodedFile::split(CodedFile::decode(bytes), CodedFile::kFileHeaderLength).text
                    : bytes;
            const HexImage::Result result = HexImage::parse(HexImage::splitLines(text));
            checkResult(result);
            // A failed QCOMPARE inside checkResult only returns from that helper, so the failure
            // is checked here to stop the loop and report the round.
            if (QTest::currentTestFailed())
                QFAIL(qPrintable(QStringLiteral("round %1: %2")
                                     .arg(round)
                                     .arg(QString::fromLatin1(bytes.toHex()))));
            ++(result.error == HexImage::Error::None ? built : refused);
        }
        // Both outcomes must occur, or the mutations miss the parser's paths.
        QVERIFY(built > 0);
        QVERIFY(refused > 0);
    }
};

QTEST_GUILESS_MAIN(TestFirmwareDamage)
#include "tst_firmwaredamage.moc"
