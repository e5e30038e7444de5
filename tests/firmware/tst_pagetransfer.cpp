/*
 * Drives PageTransfer, which sends one page frame at a time and moves on or repeats it according
 * to the byte the bootloader answers. Each test alternates frame() and answer(), which returns the
 * log line, and reads pageIndex() and the running, finished and failed flags between calls. The
 * rows pin how many consecutive failed answers each target tolerates, how page numbers are logged,
 * and which closing bytes follow success or failure.
 */
#include "HexImage.h"
#include "HexRecords.h"
#include "PageFrames.h"
#include "PageTransfer.h"

#include <QTest>

using namespace HexRecords;

namespace {

// A reply outside 0..255, turned into std::nullopt before answer(), for a bootloader that said
// nothing.
constexpr int kSilence = -1;

// Whole pages from firstPage on, the last one holding a single image byte.
FirmwareImage pagesAt(int firstPage, int pages)
{
    QStringList lines;
    for (int page = 0; page < pages; ++page) {
        // With 128-byte pages, page n starts at n x 128.
        const int address = (firstPage + page) * 128;
        // Every page but the last is full and the last holds one byte, so pagesAt(0, 3) is 257
        // bytes yet three pages.
        lines << data(address, counting(page + 1 < pages ? 128 : 1, address));
    }
    return HexImage::parse(lines).image;
}

} // namespace

// Lets PageTransfer::Target be a QTest column and be read with QFETCH.
Q_DECLARE_METATYPE(PageTransfer::Target)

class TestPageTransfer : public QObject
{
    Q_OBJECT

private slots:
    void answersDriveTheTransfer_data()
    {
        QTest::addColumn<PageTransfer::Target>("target");
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<QList<int>>("replies");
        QTest::addColumn<QStringList>("log");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QByteArray>("closing");

        const auto decoder = PageTransfer::Target::Decoder;
        const auto programmer = PageTransfer::Target::Programmer;
        const QByteArray decoderEnd = QByteArray::fromHex("fffffe");
        const QString nack = "NACK";
        const QString notDone = "Page Write NOT Done";
        // Only '!' acknowledges a page; '?', 'x' and silence all count as failures.
        const int ok = '!';

        QTest::newRow("decoder, every page acknowledged")
            << decoder << 0 << QList<int>{ok, ok, ok}
            << QStringList{"Page Write OK0001", "Page Write OK0002", "Page Write OK0003"} << true
            << decoderEnd;
        // Two failures on page 2 followed by '!' still move on; each failure is logged as NACK,
        // without a page number.
        QTest::newRow("decoder, third attempt resets the count")
            << decoder << 0 << QList<int>{ok, kSilence, '?', ok, ok}
            << QStringList{"Page Write OK0001", nack, nack, "Page Write OK0002",
                           "Page Write OK0003"}
            << true << decoderEnd;
        // The decoder tolerates four consecutive failures on a page, and the count restarts after
        // each success, so two such runs still finish.
        QTest::newRow("decoder, four in a row twice is no failure")
            << decoder << 0 << QList<int>{kSilence, kSilence, kSilence, kSilence, ok, kSilence,
                                          kSilence, kSilence, kSilence, ok,       ok}
            << QStringList{nack,
                           nack,
                           nack,
                           nack,
                           "Page Write OK0001",
                           nack,
                           nack,
                           nack,
                           nack,
                           "Page Write OK0002",
                           "Page Write OK0003"}
            << true << decoderEnd;
        // The fifth consecutive failure stops the transfer, so the final '!' is never used; the
        // decoder end frame is returned even after failure.
        QTest::newRow("decoder, five in a row end it")
            << decoder << 0 << QList<int>{ok, kSilence, kSilence, 'x', kSilence, kSilence, ok}
            << QStringList{"Page Write OK0001", nack, nack, nack, nack, nack} << false
            << decoderEnd;
        // The logged number is one past the page written: first page 8 logs 0009, then 0010 and
        // 0011 in decimal.
        QTest::newRow("decoder, decimal page numbers")
            << decoder << 8 << QList<int>{ok, ok, ok}
            << QStringList{"Page Write OK0009", "Page Write OK0010", "Page Write OK0011"} << true
            << decoderEnd;
        QTest::newRow("Programmer, hexadecimal page numbers")
            << programmer << 8 << QList<int>{ok, ok, ok}
            << QStringList{"Page Write OK0009", "Page Write OK000a", "Page Write OK000b"} << true
            << QByteArray::fromHex("ffff");
        // The Programmer's third consecutive failure ends the transfer, and a failed Programmer
        // transfer returns no closing bytes.
        QTest::newRow("Programmer, three in a row end it")
            << programmer << 0 << QList<int>{ok, kSilence, kSilence, kSilence, ok}
            << QStringList{"Page Write OK0001", notDone, notDone, notDone} << false << QByteArray();
        QTest::newRow("Programmer, two in a row are no failure")
            << programmer << 0 << QList<int>{kSilence, kSilence, ok, ok, ok}
            << QStringList{notDone, notDone, "Page Write OK0001", "Page Write OK0002",
                           "Page Write OK0003"}
            << true << QByteArray::fromHex("ffff");
    }

    void answersDriveTheTransfer()
    {
        QFETCH(PageTransfer::Target, target);
        QFETCH(int, firstPage);
        QFETCH(QList<int>, replies);
        QFETCH(bool, finished);
        const FirmwareImage image = pagesAt(firstPage, 3);
        PageTransfer transfer(target, image, AtmegaModels::current());
        QCOMPARE(transfer.pageCount(), 3);

        QStringList log;
        QByteArray previousFrame;
        bool previousFailed = false;
        // Replies left after the transfer stops are skipped, so a row may hold more replies than
        // are used.
        for (const int reply : replies) {
            if (!transfer.isRunning())
                break;
            const QByteArray frame = transfer.frame();
            // An unanswered page goes again, byte for byte.
            if (previousFailed)
                QCOMPARE(frame, previousFrame);
            const int before = transfer.pageIndex();
            log << transfer.answer(reply == kSilence ? std::nullopt
                                                     : std::optional<quint8>(quint8(reply)));
            // An answer that leaves pageIndex unchanged is a failure, and the next frame must
            // repeat this one.
            previousFailed = transfer.pageIndex() == before;
            previousFrame = frame;
        }
        QTEST(log, "log");
        QCOMPARE(transfer.isFinished(), finished);
        // Every row ends either finished or failed, never both.
        QCOMPARE(transfer.hasFailed(), !finished);
        QTEST(transfer.closingBytes(), "closing");
    }

    void framesCarryTheirPage_data()
    {
        QTest::addColumn<PageTransfer::Target>("target");
        QTest::addColumn<int>("headerLength");
        QTest::newRow("decoder") << PageTransfer::Target::Decoder << 3;
        QTest::newRow("Programmer") << PageTransfer::Target::Programmer << 2;
    }

    void framesCarryTheirPage()
    {
        QFETCH(PageTransfer::Target, target);
        QFETCH(int, headerLength);
        // Pages 0x101 and 0x102 need both page-number bytes, so the test sees the high byte too.
        const FirmwareImage image = pagesAt(0x101, 2);
        PageTransfer transfer(target, image, AtmegaModels::current());
        for (int index = 0; index < 2; ++index) {
            const QByteArray frame = transfer.frame();
            // Header, 128 data bytes and a checksum: 3 + 129 = 132 for the decoder, 2 + 129 = 131
            // for the Programmer.
            QCOMPARE(frame.size(), headerLength + 129);
            // Both targets start with the page number, high byte first; the decoder's sum byte
            // follows it.
            QCOMPARE(quint8(frame[0]) << 8 | quint8(frame[1]), 0x101 + index);
            QCOMPARE(frame.mid(headerLength, 128),
                     PageFrames::pageData(image, index, AtmegaModels::current()));
            transfer.answer('!');
        }
        QVERIFY(transfer.isFinished());
    }

    void failureMessages()
    {
        const FirmwareImage image = pagesAt(0, 1);
        const AtmegaModel &model = AtmegaModels::current();
        // Each target has its own failure text, compared character for character, so the two
        // strings cannot be shared.
        QCOMPARE(PageTransfer(PageTransfer::Target::Decoder, image, model).failureMessage(),
                 QStringLiteral("Flash Write Corrupted, ReFlash again the microprocessor"));
        QCOMPARE(PageTransfer(PageTransfer::Target::Programmer, image, model).failureMessage(),
                 QStringLiteral("Flash Write Corrupted, ReFlash again the microporcessor"));
    }

    void emptyImageIsFinishedAtOnce()
    {
        const FirmwareImage empty;
        PageTransfer transfer(PageTransfer::Target::Decoder, empty, AtmegaModels::current());
        // With no pages the transfer is finished before any frame is asked for.
        QVERIFY(transfer.isFinished());
        QVERIFY(!transfer.isRunning());
    }
};

QTEST_GUILESS_MAIN(TestPageTransfer)
#include "tst_pagetransfer.moc"
