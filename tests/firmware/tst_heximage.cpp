/*
 * Tests HexImage's line splitting, its parsing of Intel HEX records into a fixed-size
 * FirmwareImage, and ImageBuild's messages and log lines. Records are built with the HexRecords
 * helpers and parsed. The image bytes are then compared against an all-0xFF buffer with the
 * expected pieces laid over it. Parsing places data by address, as offsets from startAddress, the
 * first data record's address. Bad text is refused with an error kind and the zero-based index of
 * the first bad line, or -1 for text with no data. ImageBuild must log the byte count and start
 * address even when it refuses the text.
 */
#include "HexImage.h"
#include "HexRecords.h"
#include "ImageBuild.h"

#include <QTest>

using namespace HexRecords;

namespace {

// An image whose bytes all lie at the given offsets with the given values; 0xFF elsewhere.
QByteArray imageWith(const QList<QPair<int, QByteArray>> &pieces)
{
    // Offsets are relative to startAddress, not absolute: a record at 0x0105 is piece 0 in the
    // unaligned row.
    QByteArray image(FirmwareImage::kSize, char(0xFF));
    for (const auto &[offset, bytes] : pieces)
        image.replace(offset, bytes.size(), bytes);
    return image;
}

using Pieces = QList<QPair<int, QByteArray>>;

} // namespace

Q_DECLARE_METATYPE(HexImage::Error)

class TestHexImage : public QObject
{
    Q_OBJECT

private slots:
    void splitsLines_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("lines");

        // CR LF, LF and CR each end one line, and a final break adds no empty line.
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("LF") << QByteArray("a\nb") << QStringList{"a", "b"};
        QTest::newRow("CR") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("blank lines kept")
            << QByteArray("a\r\n\r\n\nb") << QStringList{"a", "", "", "b"};
        // LF followed by CR is not a pair, so it makes two breaks and one empty line.
        QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("empty") << QByteArray() << QStringList{};
    }

    void splitsLines()
    {
        QFETCH(QByteArray, text);
        QTEST(HexImage::splitLines(text), "lines");
    }

    void buildsTheImageByAddress_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<quint32>("startAddress");
        QTest::addColumn<int>("length");
        QTest::addColumn<Pieces>("pieces");

        // a, b and c count up from different seeds, so a misplaced piece shows.
        const QByteArray a = counting(16, 0x10);
        const QByteArray b = counting(16, 0x80);
        const QByteArray c = counting(4, 0xC0);

        QTest::newRow("contiguous records")
            << QStringList{data(0x0000, a), data(0x0010, b), endOfFile()} << 0u << 32
            << Pieces{{0, a + b}};
        QTest::newRow("extended linear address first adds no bytes")
            << QStringList{extendedLinear(0), data(0x0000, a), endOfFile()} << 0u << 16
            << Pieces{{0, a}};
        // Bytes 4 to 15 between the records stay 0xFF, and the length runs to the end of the
        // second record: 16 + 4 = 20.
        QTest::newRow("gap filled with erased bytes")
            << QStringList{data(0x0000, c), data(0x0010, c), endOfFile()} << 0u << 20
            << Pieces{{0, c}, {16, c}};
        // Placed by address at 0, 0x10 and 0x20, the bytes read a, b, c, and the length is 32 + 4
        // = 36.
        QTest::newRow("records out of order placed by address")
            << QStringList{data(0x0000, a), data(0x0020, c), data(0x0010, b)} << 0u << 36
            << Pieces{{0, a + b + c}};
        QTest::newRow("start address not page aligned")
            << QStringList{data(0x0105, c), endOfFile()} << 0x105u << 4 << Pieces{{0, c}};
        // Segment 0x0010 shifts later addresses by 0x0010 * 16 = 0x100, so data at 0x0008 lands at
        // 0x108: offset 8 from the start 0x100, for a length of 12.
        QTest::newRow("extended segment address moves the base")
            << QStringList{data(0x0100, c), extendedSegment(0x0010), data(0x0008, c)} << 0x100u
            << 12 << Pieces{{0, c}, {8, c}};
        // Linear address 1 sets the upper 16 bits, so data at 0 lies at 0x10000.
        QTest::newRow("extended linear address above 64 KiB")
            << QStringList{extendedLinear(1), data(0x0000, c)} << 0x10000u << 4 << Pieces{{0, c}};
        // Records of types 03 and 05 are accepted but put nothing in the image.
        QTest::newRow("start address records carry nothing")
            << QStringList{data(0x0000, c), record(0x03, 0, counting(4)),
                           record(0x05, 0, counting(4))}
            << 0u << 4 << Pieces{{0, c}};
        QTest::newRow("blank lines anywhere")
            << QStringList{"", data(0x0000, c), "", "", data(0x0004, c), ""} << 0u << 8
            << Pieces{{0, c + c}};
        QTest::newRow("lower-case digits")
            << QStringList{data(0x00AB, c).toLower()} << 0xABu << 4 << Pieces{{0, c}};
        // Hex digits are read in either case; the two bytes are 0xAB and 0xCD.
        QTest::newRow("mixed-case digits") << QStringList{QStringLiteral(":02000000aBcD86")} << 0u
                                           << 2 << Pieces{{0, QByteArray::fromHex("abcd")}};
        QTest::newRow("the record the wide letters spoil")
            << QStringList{QStringLiteral(":0100000041BE")} << 0u << 1
            << Pieces{{0, QByteArray("A")}};
        // Start 0 plus a byte at 0xFFFF makes the longest allowed image, 65536 bytes.
        QTest::newRow("exactly 64 KiB") << QStringList{data(0x0000, c), data(0xFFFF, counting(1))}
                                        << 0u << 65536 << Pieces{{0, c}, {65535, counting(1)}};
        // Parsing goes on after the end record.
        QTest::newRow("data after the end record still counts")
            << QStringList{data(0x0000, c), endOfFile(), data(0x0004, c)} << 0u << 8
            << Pieces{{0, c + c}};
    }

    void buildsTheImageByAddress()
    {
        QFETCH(QStringList, lines);
        QFETCH(Pieces, pieces);
        const HexImage::Result result = HexImage::parse(lines);
        QCOMPARE(result.error, HexImage::Error::None);
        QTEST(result.image.startAddress, "startAddress");
        QTEST(result.image.length, "length");
        // The buffer is always kSize long, whatever the length.
        QCOMPARE(result.image.bytes.size(), FirmwareImage::kSize);
        QCOMPARE(result.image.bytes.toHex(), imageWith(pieces).toHex());
    }

    // Without address records and gaps, placing by address and appending in file order agree.
    void gapFreeFileMatchesItsDataInFileOrder()
    {
        QStringList lines;
        QByteArray appended;
        int address = 0x0200;
        // Record sizes up to 255, the most a one-byte count allows, 327 bytes in all, each record
        // placed right after the last.
        for (int size : {16, 16, 7, 32, 1, 255}) {
            const QByteArray bytes = counting(size, address);
            lines << data(address, bytes);
            appended += bytes;
            address += size;
        }
        lines << endOfFile();
        const HexImage::Result result = HexImage::parse(lines);
        QCOMPARE(result.error, HexImage::Error::None);
        QCOMPARE(result.image.startAddress, 0x0200u);
        QCOMPARE(result.image.length, appended.size());
        QCOMPARE(result.image.bytes.left(appended.size()), appended);
    }

    void refusesBadText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<HexImage::Error>("error");
        QTest::addColumn<int>("errorLine");

        const QString good = data(0x0000, counting(4));
        const auto format = HexImage::Error::Format;
        // One trailing space is already a format error; error lines count from 0.
        QTest::newRow("trailing blank fails the checksum")
            << QStringList{good + ' '} << format << 0;
        QTest::newRow("wrong checksum") << QStringList{good.chopped(2) + "00"} << format << 0;
        QTest::newRow("no colon") << QStringList{good.mid(1)} << format << 0;
        QTest::newRow("blank only line is not empty") << QStringList{" "} << format << 0;
        QTest::newRow("shorter than a record") << QStringList{":00000001F"} << format << 0;
        QTest::newRow("colon only") << QStringList{":"} << format << 0;
        // The count claims 16 bytes, but the line holds far fewer.
        QTest::newRow("count beyond the line")
            << QStringList{QStringLiteral(":10000000000102F0")} << format << 0;
        QTest::newRow("bad digit in the count") << QStringList{":0G000000F9"} << format << 0;
        QTest::newRow("bad digit in the data")
            << QStringList{QStringLiteral(":02000000zz00")} << format << 0;
        QTest::newRow("sign where a digit belongs")
            << QStringList{QStringLiteral(":01000000+1FE")} << format << 0;
        QTest::newRow("bad digit in the checksum") << QStringList{":00000001FG"} << format << 0;
        // Letters beyond ASCII whose low byte is a digit: ":0100000041BE" is a sound record.
        QTest::newRow("wide letter over a data digit")
            << QStringList{QStringLiteral(":01000000") + QChar(0x0134) + QStringLiteral("1BE")}
            << format << 0;
        QTest::newRow("wide letter over a count digit")
            << QStringList{QStringLiteral(":0") + QChar(0x0131) + QStringLiteral("00000041BE")}
            << format << 0;
        QTest::newRow("fullwidth digit")
            << QStringList{QStringLiteral(":0100000041B") + QChar(0xFF25)} << format << 0;
        QTest::newRow("record below the start address")
            << QStringList{data(0x0010, counting(4)), data(0x0000, counting(4))} << format << 1;
        // Start 0 followed by data at 0x10000 would make the image longer than 64 KiB.
        QTest::newRow("image beyond 64 KiB")
            << QStringList{data(0x0000, counting(4)), extendedLinear(1), data(0x0000, counting(1))}
            << format << 2;
        // Start 1 allows bytes up to 0x10000, but four bytes at 0xFFFF run to 0x10002.
        QTest::newRow("record crossing 64 KiB")
            << QStringList{data(0x0001, counting(4)), data(0xFFFF, counting(4))} << format << 1;
        QTest::newRow("unknown record type")
            << QStringList{good, record(0x06, 0, counting(2))} << format << 1;
        // An address record of type 04 needs two data bytes; three is a format error.
        QTest::newRow("address record of the wrong size")
            << QStringList{record(0x04, 0, counting(3))} << format << 0;
        // The blank line at index 1 is skipped, "x" at index 2 stops the parse, and the good line
        // after it is never reached.
        QTest::newRow("stops at the first bad line")
            << QStringList{good, "", "x", good} << format << 2;
        // No data bytes at all is Empty, with no line to blame.
        QTest::newRow("end record only")
            << QStringList{endOfFile()} << HexImage::Error::Empty << -1;
        QTest::newRow("no lines") << QStringList{} << HexImage::Error::Empty << -1;
        QTest::newRow("address records only")
            << QStringList{extendedLinear(0), endOfFile()} << HexImage::Error::Empty << -1;
    }

    void refusesBadText()
    {
        QFETCH(QStringList, lines);
        const HexImage::Result result = HexImage::parse(lines);
        QTEST(result.error, "error");
        QTEST(result.errorLine, "errorLine");
    }

    // A coded file read as HEX text (an upper-case ".COD" name) is refused, not flashed.
    void codedBytesAreNoHex()
    {
        QByteArray coded;
        // 200 bytes spread over the byte range by a fixed formula, so every run sees the same
        // input.
        for (int i = 0; i < 200; ++i)
            coded.append(char((i * 73 + 11) & 0xFF));
        const ImageBuild::Result result =
            ImageBuild::build(HexImage::splitLines(coded), std::nullopt, AtmegaModels::current());
        QVERIFY(result.loadError);
        QCOMPARE(result.message, ImageBuild::kFormatErrorMessage);
    }

    void buildLogsWhatItFound_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("coded");
        QTest::addColumn<bool>("loadError");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("log");

        // 20 data bytes from 0x0100, which the log shows in decimal as 256.
        const QStringList twoRecords{data(0x0100, counting(16)), data(0x0110, counting(4))};
        QTest::newRow("plain HEX") << twoRecords << false << false << QString()
                                   << QStringList{"Total Bytes 20", "Start Address 256"};
        // A coded origin adds its model and version line ahead of the totals.
        QTest::newRow("coded file names model and version")
            << twoRecords << true << false << QString()
            << QStringList{"Update file for Model:00001001 Firmware Ver.:01.23", "Total Bytes 20",
                           "Start Address 256"};
        // The 16 bytes parsed before the bad line still appear in the log.
        QTest::newRow("format error still logs how far it got")
            << QStringList{data(0x0100, counting(16)), "bad"} << true << true
            << ImageBuild::kFormatErrorMessage
            << QStringList{"Update file for Model:00001001 Firmware Ver.:01.23", "Total Bytes 16",
                           "Start Address 256"};
        QTest::newRow("end record only")
            << QStringList{endOfFile()} << false << true << ImageBuild::kEmptyMessage
            << QStringList{"Total Bytes 0", "Start Address 0"};
    }

    void buildLogsWhatItFound()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, coded);
        // Only coded rows pass a CodedOrigin; plain rows pass nullopt.
        const auto origin = coded ? std::optional<ImageBuild::CodedOrigin>(
                                        ImageBuild::CodedOrigin{"00001001", "01.23"})
                                  : std::nullopt;
        const ImageBuild::Result result = ImageBuild::build(lines, origin, AtmegaModels::current());
        QTEST(result.loadError, "loadError");
        QTEST(result.message, "message");
        QTEST(result.logLines, "log");
    }
};

QTEST_GUILESS_MAIN(TestHexImage)
#include "tst_heximage.moc"
