/*
 * Checks the page arithmetic for sending firmware to a flash bootloader: the table of chip models,
 * the byte layout of decoder and Programmer page frames, how a parsed hex image splits into whole
 * pages, and the text logged after each page. The split rows are built for the current model, so
 * their counts assume its 128-byte pages. Each check calls PageFrames directly, with no transfer
 * or port involved.
 */
#include "AtmegaModel.h"
#include "HexImage.h"
#include "HexRecords.h"
#include "PageFrames.h"

#include <QTest>

using namespace HexRecords;

class TestPageFrames : public QObject
{
    Q_OBJECT

private slots:
    void modelTable_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QByteArray>("identification");
        QTest::addColumn<QString>("flash");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("pageShift");

        QTest::newRow("ATmega88") << 0 << "ATmega88" << QByteArray("MlcR!") << "Flash 8K" << 64
                                  << 6;
        QTest::newRow("ATmega162")
            << 1 << "ATmega162" << QByteArray("FmcS!") << "Flash 16K" << 128 << 7;
        QTest::newRow("ATmega168")
            << 2 << "ATmega168" << QByteArray("NmcS!") << "Flash 16K" << 128 << 7;
    }

    void modelTable()
    {
        QFETCH(int, row);
        // The table must hold exactly three models, so adding a chip means adding a row here too.
        QCOMPARE(AtmegaModels::table().size(), 3);
        const AtmegaModel &model = AtmegaModels::table().at(row);
        QTEST(model.chipName, "chip");
        QTEST(PageFrames::identification(model), "identification");
        QTEST(model.flashText, "flash");
        QTEST(model.pageSize, "pageSize");
        QTEST(int(model.pageShift), "pageShift");
        // The shift must reproduce the size, e.g. 1 << 7 = 128, so either one can be used for page
        // arithmetic.
        QCOMPARE(1 << model.pageShift, model.pageSize);
    }

    void currentModelIsTheAtmega168()
    {
        // The page tests below take this model's 128-byte pages, so changing the current model
        // changes what they expect.
        QCOMPARE(AtmegaModels::current().chipName, QStringLiteral("ATmega168"));
    }

    void framesLayOutAPage()
    {
        const QByteArray data = counting(128, 0x40);
        const quint8 dataSum = PageFrames::checksum(data);

        const QByteArray decoder = PageFrames::decoderFrame(0x0102, data);
        // Decoder frame: two page-number bytes, a byte summing them, 128 data bytes and one
        // checksum byte, 3 + 128 + 1 = 132.
        QCOMPARE(decoder.size(), 132);
        // Page 0x0102 gives 01, 02 and 01 + 02 = 03.
        QCOMPARE(decoder.left(3).toHex(), QByteArray("010203"));
        QCOMPARE(decoder.mid(3, 128), data);
        QCOMPARE(quint8(decoder.back()), dataSum);

        const QByteArray programmer = PageFrames::programmerFrame(0x0102, data);
        // The Programmer frame has no header sum: 2 + 128 + 1 = 131.
        QCOMPARE(programmer.size(), 131);
        QCOMPARE(programmer.left(2).toHex(), QByteArray("0102"));
        QCOMPARE(programmer.mid(2, 128), data);
        QCOMPARE(quint8(programmer.back()), dataSum);

        // The page-number checksum wraps at 256.
        QCOMPARE(PageFrames::decoderFrame(0x80FF, {}).toHex(), QByteArray("80ff7f00"));
        // The end frame is page 0xFFFF with its sum FF + FF = 0x1FE kept as FE, and no data or
        // data checksum.
        QCOMPARE(PageFrames::decoderEndFrame().toHex(), QByteArray("fffffe"));
        QCOMPARE(PageFrames::programmerEndBytes().toHex(), QByteArray("ffff"));
    }

    void imagesSplitIntoPages_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("imageBytesInLastPage");

        QStringList threeHundred;
        for (int offset = 0; offset < 300; offset += 100)
            threeHundred << data(offset, counting(100, offset));
        // 300 bytes from address 0 need pages 0 to 2, the last holding 300 - 256 = 44.
        QTest::newRow("300 bytes in three pages") << threeHundred << 3 << 0 << 44;

        QStringList oneOver;
        for (int offset = 0; offset < 256; offset += 128)
            oneOver << data(offset, counting(128, offset));
        oneOver << data(256, counting(1, 0x5A));
        // 257 bytes: the single byte at 256 still costs a whole third page.
        QTest::newRow("one byte over two pages") << oneOver << 3 << 0 << 1;

        // 0x0180 = 384 = 3 x 128, so the image fills page 3 exactly.
        QTest::newRow("exact page") << QStringList{data(0x0180, counting(128, 3))} << 1 << 3 << 128;
        // Flash is written in whole pages: bytes keep their addresses inside them.
        QTest::newRow("start inside a page")
            << QStringList{data(0x0105, counting(10, 1))} << 1 << 2 << 15;
        // 0x105 + 128 = 389 ends in page 3, so pages 2 and 3 are sent and 389 - 384 = 5 bytes
        // reach into the last one.
        QTest::newRow("start inside a page, spilling into the next")
            << QStringList{data(0x0105, counting(128, 1))} << 2 << 2 << 5;
        // Data at 0 and 0x100 leaves page 1 empty, yet it is still counted and sent; the image
        // ends at 0x104, 4 bytes into page 2.
        QTest::newRow("gap of a whole page")
            << QStringList{data(0x0000, counting(4)), data(0x0100, counting(4))} << 3 << 0 << 4;
    }

    // Writes the frames' pages into a flash of their own and checks every image byte arrived at
    // its address, with erased flash everywhere else in the pages sent.
    void imagesSplitIntoPages()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, pages);
        QFETCH(int, firstPage);
        QFETCH(int, imageBytesInLastPage);
        const AtmegaModel &model = AtmegaModels::current();
        const HexImage::Result parsed = HexImage::parse(lines);
        QCOMPARE(parsed.error, HexImage::Error::None);
        const FirmwareImage &image = parsed.image;

        QCOMPARE(PageFrames::pageCount(image, model), pages);
        QCOMPARE(int(PageFrames::firstPage(image.startAddress, model)), firstPage);

        // Starts as all 0xFF, like erased flash, so any byte no page writes stays 0xFF.
        QByteArray flash(FirmwareImage::kSize * 2, char(0xFF));
        for (int index = 0; index < pages; ++index) {
            const QByteArray page = PageFrames::pageData(image, index, model);
            QCOMPARE(page.size(), model.pageSize);
            // Each page lands at its absolute address, firstPage + index pages in, not at the
            // buffer's start.
            flash.replace((firstPage + index) * model.pageSize, model.pageSize, page);
        }
        QCOMPARE(flash.mid(image.startAddress, image.length).toHex(),
                 image.bytes.left(image.length).toHex());
        const int pagesEnd = (firstPage + pages) * model.pageSize;
        // The first page's bytes before the image start must be padding, e.g. 0x105 - 0x100 = 5
        // bytes of 0xFF.
        QCOMPARE(
            flash.mid(firstPage * model.pageSize, image.startAddress - firstPage * model.pageSize),
            QByteArray(image.startAddress - firstPage * model.pageSize, char(0xFF)));
        // Everything past the image end, in the last page or beyond it, must also stay 0xFF.
        QCOMPARE(flash.mid(image.startAddress + image.length),
                 QByteArray(flash.size() - image.startAddress - image.length, char(0xFF)));
        // The last frame's meaningful bytes: up to the image's last byte.
        const int lastPageStart = pagesEnd - model.pageSize;
        // For 10 bytes at 0x105: 261 + 10 - 256 = 15, the 5 padding bytes plus the 10 image bytes.
        QCOMPARE(int(image.startAddress) + image.length - lastPageStart, imageBytesInLastPage);
    }

    void emptyImageHasNoPages()
    {
        // A default image has no bytes, so not even page 0 is sent.
        QCOMPARE(PageFrames::pageCount(FirmwareImage{}, AtmegaModels::current()), 0);
    }

    void pageLogLines_data()
    {
        QTest::addColumn<int>("nextPage");
        QTest::addColumn<QString>("decoder");
        QTest::addColumn<QString>("programmer");

        // Both texts append the page number in at least four digits: decimal for the decoder,
        // lowercase hexadecimal for the Programmer.
        QTest::newRow("1") << 1 << "Page Write OK0001"
                           << "Page Write OK0001";
        QTest::newRow("10") << 10 << "Page Write OK0010"
                            << "Page Write OK000a";
        QTest::newRow("255") << 255 << "Page Write OK0255"
                             << "Page Write OK00ff";
        // 65535 takes five decimal digits, so four is only the minimum width; in hexadecimal it
        // fits in ffff.
        QTest::newRow("65535") << 65535 << "Page Write OK65535"
                               << "Page Write OKffff";
    }

    void pageLogLines()
    {
        QFETCH(int, nextPage);
        QTEST(PageFrames::decoderPageWritten(quint16(nextPage)), "decoder");
        QTEST(PageFrames::programmerPageWritten(quint16(nextPage)), "programmer");
    }
};

QTEST_GUILESS_MAIN(TestPageFrames)
#include "tst_pageframes.moc"
