/*
 * Tests the two bootloader doubles, DecoderFlashBootloader and ProgrammerBootloader, by playing
 * the host side of a flash transfer byte by byte with the frames from PageFrames. Host holds both
 * doubles but talks only to the one chosen at construction. It keeps its own millisecond clock,
 * which every sent byte advances, so each reply can be checked against its due time. A transfer
 * goes in order: open() starts the bootloader and reads its identification, then one frame per
 * page, then the end bytes. The other tests drive a double directly to check its start dialogue,
 * speed change, injected faults and timeouts.
 */
#include "AtmegaModel.h"
#include "DecoderFlashBootloader.h"
#include "HexImage.h"
#include "HexRecords.h"
#include "PageFrames.h"
#include "ProgrammerBootloader.h"

#include <QFile>
#include <QTest>

using namespace HexRecords;

namespace {

enum class Device { Decoder, Programmer };

// Plays the host's side of a transfer byte by byte against either double, with the framing the
// program sends, and keeps every reply with its due time.
class Host
{
public:
    explicit Host(Device device) : m_device(device) {}

    // Feeds the bytes one at a time at the current time, advancing the clock by msPerByte after
    // each, and returns every reply in order; with the default 1 ms, an n-byte frame moves the
    // clock by n.
    DeviceReplies send(const QByteArray &bytes, int msPerByte = 1)
    {
        DeviceReplies replies;
        for (const char byte : bytes) {
            replies += m_device == Device::Decoder ? m_decoder.receive(quint8(byte), m_nowMs)
                                                   : m_programmer.receive(quint8(byte), m_nowMs);
            m_nowMs += msPerByte;
        }
        return replies;
    }
    void wait(qint64 ms) { m_nowMs += ms; }
    qint64 now() const { return m_nowMs; }

    // Up to the identification; returns what answered '<'.
    QByteArray open()
    {
        // Decoder: 'B' must answer "b" and one later reply, and the clock jumps past that reply's
        // due time so the '<' arrives after the restart. Programmer: 'R' must answer, and the
        // clock jumps past its due time. An empty result means the start failed.
        if (m_device == Device::Decoder) {
            const DeviceReplies started = send("B");
            if (started.isEmpty() || started.front().bytes != "b")
                return {};
            if (started.size() < 2)
                return {};
            m_nowMs = started[1].dueMs + 1;
        } else {
            const DeviceReplies prompt = send("R");
            if (prompt.isEmpty())
                return {};
            m_nowMs = prompt.front().dueMs + 1;
        }
        const DeviceReplies identification = send("<");
        return identification.isEmpty() ? QByteArray() : identification.front().bytes;
    }

    QByteArray frame(quint16 page, const QByteArray &data) const
    {
        return m_device == Device::Decoder ? PageFrames::decoderFrame(page, data)
                                           : PageFrames::programmerFrame(page, data);
    }
    QByteArray end() const
    {
        return m_device == Device::Decoder ? PageFrames::decoderEndFrame()
                                           : PageFrames::programmerEndBytes();
    }

    const QByteArray &flash() const
    {
        return m_device == Device::Decoder ? m_decoder.flash() : m_programmer.flash();
    }
    FlashFaults &faults()
    {
        return m_device == Device::Decoder ? m_decoder.faults() : m_programmer.faults();
    }
    bool finished() const
    {
        // The Programmer double has no finished flag, so a transfer counts as done when exactly
        // one update has completed.
        return m_device == Device::Decoder ? m_decoder.isFinished()
                                           : m_programmer.completedUpdates() == 1;
    }

    // Both doubles always exist; m_device picks the one that every Host method uses.
    DecoderFlashBootloader m_decoder;
    ProgrammerBootloader m_programmer;

private:
    Device m_device;
    qint64 m_nowMs = 0;
};

// Joins the reply payloads and drops their due times, so a whole exchange compares as one byte
// string.
QByteArray replyBytes(const DeviceReplies &replies)
{
    QByteArray bytes;
    for (const TimedBytes &reply : replies)
        bytes += reply.bytes;
    return bytes;
}

// Reads the HEX file whose path the build defines; an unreadable file gives an empty image, which
// the length check in writeLeavesTheImageInFlash then rejects.
FirmwareImage standInImage()
{
    QFile file(QStringLiteral(ZUB_STAND_IN_FIRMWARE_HEX));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return HexImage::parse(HexImage::splitLines(file.readAll())).image;
}

FirmwareImage imageOf(const QStringList &lines)
{
    return HexImage::parse(lines).image;
}

} // namespace

Q_DECLARE_METATYPE(Device)
Q_DECLARE_METATYPE(FirmwareImage)

class TestFlashDoubles : public QObject
{
    Q_OBJECT

private slots:
    // Each of the four images runs against both doubles, giving eight rows: a real file, three
    // 100-byte records, a start at 0x0105 inside a page, and two 16-byte blocks with a gap from
    // 0x0210 to 0x0400.
    void writeLeavesTheImageInFlash_data()
    {
        QTest::addColumn<Device>("device");
        QTest::addColumn<FirmwareImage>("image");

        const QList<QPair<const char *, FirmwareImage>> images{
            {"stand-in image", standInImage()},
            {"300 bytes", imageOf({data(0, counting(100)), data(100, counting(100, 7)),
                                   data(200, counting(100, 9))})},
            {"start inside a page", imageOf({data(0x0105, counting(200, 3))})},
            {"gap", imageOf({data(0x0200, counting(16)), data(0x0400, counting(16, 1))})},
        };
        for (const auto &[name, image] : images) {
            QTest::addRow("decoder, %s", name) << Device::Decoder << image;
            QTest::addRow("Programmer, %s", name) << Device::Programmer << image;
        }
    }

    void writeLeavesTheImageInFlash()
    {
        QFETCH(Device, device);
        QFETCH(FirmwareImage, image);
        QVERIFY(image.length > 0);
        const AtmegaModel &model = AtmegaModels::current();
        Host host(device);
        QCOMPARE(host.open(), PageFrames::identification(model));

        // Page numbers run from the page that holds image.startAddress, so the frames carry the
        // flash page numbers, not indexes from zero.
        const quint16 first = PageFrames::firstPage(image.startAddress, model);
        for (int index = 0; index < PageFrames::pageCount(image, model); ++index) {
            const DeviceReplies replies = host.send(
                host.frame(quint16(first + index), PageFrames::pageData(image, index, model)));
            // Each page frame must be answered by exactly one '!'.
            QCOMPARE(replyBytes(replies), QByteArray("!"));
            // now() is one millisecond past the last byte sent, so a reply due before now() - 1
            // would have come before the frame was complete.
            QVERIFY(replies.front().dueMs >= host.now() - 1);
            // Gives each page 100 ms before the next frame goes out.
            host.wait(100);
        }
        // The end bytes get no reply, but they must leave the double finished.
        QVERIFY(replyBytes(host.send(host.end())).isEmpty());
        QVERIFY(host.finished());
        // Comparing as hex makes a failure print readable bytes.
        QCOMPARE(host.flash().mid(image.startAddress, image.length).toHex(),
                 image.bytes.left(image.length).toHex());
        // Nothing outside the image was programmed with anything but erased bytes.
        QByteArray expected(host.flash().size(), char(0xFF));
        expected.replace(image.startAddress, image.length, image.bytes.left(image.length));
        // Compared as a bool, so a failure reports true against false rather than printing two
        // whole flash arrays.
        QCOMPARE(host.flash() == expected, true);
    }

    void decoderDialogue()
    {
        DecoderFlashBootloader bootloader;
        // 'B' at t=1000 gives "b" at once and ">" kStartMs later.
        const DeviceReplies started = bootloader.receive('B', 1000);
        const DeviceReplies expected{{1000, "b"}, {1000 + DecoderFlashBootloader::kStartMs, ">"}};
        QCOMPARE(started, expected);
        // Still restarting: an early '<' goes unheard.
        QVERIFY(bootloader.receive('<', 1100).isEmpty());
        // By 1600 the restart is over, so '<' is answered at once with the identification.
        QCOMPARE(bootloader.receive('<', 1600), (DeviceReplies{{1600, "NmcS!"}}));
    }

    void programmerChangesSpeed()
    {
        ProgrammerBootloader bootloader;
        // The Programmer starts at 9600 baud, and a 'V' gets no answer.
        QCOMPARE(bootloader.baud(), 9600);
        QVERIFY(bootloader.receive('V', 0).isEmpty());
        // 'R' at t=10 schedules ">" for 10 + kRestartMs, and the baud is already 115200 when
        // checked right after.
        QCOMPARE(bootloader.receive('R', 10),
                 (DeviceReplies{{10 + ProgrammerBootloader::kRestartMs, ">"}}));
        QCOMPARE(bootloader.baud(), 115200);
        QCOMPARE(bootloader.receive('<', 400), (DeviceReplies{{400, "NmcS!"}}));
        // Page 0, all zero bytes: page number, data, data sum.
        DeviceReplies pageAnswer;
        // Only the reply to the last byte is kept: kFrameLength zero bytes form a frame for page
        // 0, and its '!' is due kPageWriteMs after that byte.
        for (int i = 0; i < ProgrammerBootloader::kFrameLength; ++i)
            pageAnswer = bootloader.receive(0x00, 450);
        QCOMPARE(pageAnswer, (DeviceReplies{{450 + FlashPages::kPageWriteMs, "!"}}));
        // The end is two 0xFF bytes: after the first the speed is still 115200; after the second
        // it is back to 9600 and one update counts as completed.
        bootloader.receive(0xFF, 500);
        QCOMPARE(bootloader.baud(), 115200);
        bootloader.receive(0xFF, 501);
        QCOMPARE(bootloader.baud(), 9600);
        QCOMPARE(bootloader.completedUpdates(), 1);
    }

    // End bytes before any page was written restart the Programmer on its old firmware: no update
    // was completed. They are heard from the prompt on, before the identification too.
    void programmerEndBytesWithoutPagesCompleteNothing_data()
    {
        QTest::addColumn<bool>("identified");
        QTest::newRow("after the identification") << true;
        QTest::newRow("before the identification") << false;
    }
    void programmerEndBytesWithoutPagesCompleteNothing()
    {
        // Both rows send 'R' and then the two 0xFF end bytes with no page in between; only the
        // first row also sends '<'.
        QFETCH(bool, identified);
        ProgrammerBootloader bootloader;
        bootloader.receive('R', 10);
        if (identified)
            bootloader.receive('<', 400);
        bootloader.receive(0xFF, 500);
        bootloader.receive(0xFF, 501);
        QCOMPARE(bootloader.baud(), 9600);
        QCOMPARE(bootloader.completedUpdates(), 0);
    }

    // Seven faults for each double, fourteen rows. Each row gives the expected identification, the
    // replies to the first and the repeated page frame, and whether page 2's data ends up in
    // flash.
    void faults_data()
    {
        QTest::addColumn<Device>("device");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QByteArray>("identification");
        QTest::addColumn<QByteArray>("firstReply");
        QTest::addColumn<QByteArray>("secondReply");
        QTest::addColumn<bool>("pageWritten");

        for (const Device device : {Device::Decoder, Device::Programmer}) {
            const char *name = device == Device::Decoder ? "decoder" : "Programmer";
            // A lambda with a deduced return type would return by value, so it returns the address
            // of the row addRow made; each call dereferences it to keep streaming into that same
            // row.
            const auto row = [&](const char *fault) {
                return &(QTest::addRow("%s, %s", name, fault) << device << QString(fault));
            };
            *row("none") << QByteArray("NmcS!") << QByteArray("!") << QByteArray("!") << true;
            *row("page not acknowledged once")
                << QByteArray("NmcS!") << QByteArray() << QByteArray("!") << true;
            *row("wrong signature")
                << QByteArray("MlcR!") << QByteArray("!") << QByteArray("!") << true;
            *row("bad data checksum")
                << QByteArray("NmcS!") << QByteArray("?") << QByteArray("?") << false;
            *row("page beyond flash")
                << QByteArray("NmcS!") << QByteArray("?") << QByteArray("?") << false;
            *row("line quiet mid-frame")
                << QByteArray("NmcS!") << QByteArray("!") << QByteArray("!") << true;
            *row("silent") << QByteArray() << QByteArray() << QByteArray() << false;
        }
    }

    // Sends one page frame twice (a host repeats an unanswered page) under each fault.
    void faults()
    {
        QFETCH(Device, device);
        QFETCH(QString, fault);
        QFETCH(bool, pageWritten);
        Host host(device);
        // Each fault is set through the double's FlashFaults before open(), so the wrong signature
        // and the silence already show in the identification.
        if (fault == "page not acknowledged once")
            host.faults().unacknowledgedPages = 1;
        if (fault == "wrong signature")
            host.faults().identification = "MlcR!";
        if (fault == "silent")
            host.faults().silent = true;
        QTEST(host.open(), "identification");

        const QByteArray data = counting(FlashPages::kPageSize, 0x30);
        // Page 0x0080 is the page-beyond-flash row; every other row writes page 0x0002.
        QByteArray frame = host.frame(fault == "page beyond flash" ? 0x0080 : 0x0002, data);
        if (fault == "bad data checksum")
            frame.back() = char(frame.back() + 1);
        if (fault == "line quiet mid-frame") {
            // Sends the first 40 bytes and then stays quiet longer than kFrameGapMs, so the double
            // drops the partial frame and takes the full frame that follows as new.
            host.send(frame.left(40));
            host.wait(FlashPages::kFrameGapMs + 1);
        }
        QTEST(replyBytes(host.send(frame)), "firstReply");
        // 1050 ms between the two sends; the row that leaves one page unacknowledged expects the
        // repeat to be answered.
        host.wait(1050);
        QTEST(replyBytes(host.send(frame)), "secondReply");
        // Looks for the page-2 frame's data at 0x0100 to tell whether the page was written.
        QCOMPARE(host.flash().mid(0x0100, FlashPages::kPageSize) == data, pageWritten);
    }

    void decoderChecksPageNumberChecksum()
    {
        Host host(Device::Decoder);
        QVERIFY(!host.open().isEmpty());
        QByteArray frame = host.frame(0x0002, counting(FlashPages::kPageSize));
        // With byte 2 altered, the decoder must answer '?' and leave the whole flash erased.
        frame[2] = char(frame[2] + 1);
        QCOMPARE(replyBytes(host.send(frame)), QByteArray("?"));
        QCOMPARE(host.flash(), QByteArray(FlashPages::kFlashSize, char(0xFF)));
    }

    void resetThatNeverComesBack()
    {
        ProgrammerBootloader bootloader;
        // With the reset never returning, 'R' gets no prompt and the double stays dead to every
        // later byte.
        bootloader.setResetNeverReturns(true);
        QVERIFY(bootloader.receive('R', 0).isEmpty());
        QVERIFY(!bootloader.isAlive());
        QVERIFY(bootloader.receive('<', 1000).isEmpty());
        QVERIFY(bootloader.receive('R', 2000).isEmpty());
    }

    void idleDecoderBootloaderGivesUp()
    {
        DecoderFlashBootloader bootloader;
        bootloader.receive('B', 0);
        bootloader.receive('<', 600);
        QVERIFY(bootloader.isActive());
        // The idle time is seen only when a byte arrives: a byte more than kIdleMs after the last
        // one finds the bootloader given up, with no finished transfer.
        bootloader.receive(0x00, 600 + DecoderFlashBootloader::kIdleMs + 1);
        QVERIFY(!bootloader.isActive());
        QVERIFY(!bootloader.isFinished());
    }
};

QTEST_GUILESS_MAIN(TestFlashDoubles)
#include "tst_flashdoubles.moc"
