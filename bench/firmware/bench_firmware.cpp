// Firmware benchmark: reading a full 64 KiB HEX image and its coded file, and the least time a
// whole-application-flash decoder flash and Programmer update can take on the wire against the
// emulated bootloaders (frame bytes at the line's byte rate or the pause the transfer prescribes
// after a frame, whichever is longer, and the device's own acknowledgement time), against the time
// the real operations take for it on the wall clock against the emulator paced at those rates.
// Prints its figures; not part of the test run.

#include "AtmegaModel.h"
#include "CodedEncoder.h"
#include "CodedFile.h"
#include "CvOperations.h"
#include "DecoderFlashBootloader.h"
#include "DecoderWrite.h"
#include "DeviceStatus.h"
#include "HexImage.h"
#include "LineLog.h"
#include "PageFrames.h"
#include "ProgrammerBootloader.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "ProgrammerUpdate.h"
#include "RealLinkClock.h"
#include "SimulatedPort.h"
#include "TrackPower.h"

#include "../common/BenchFigure.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <cstring>
#include <vector>

namespace {

constexpr int kRuns = 20;
constexpr int kSpreadRuns = 7;
constexpr int kBitsPerByte = 10;
constexpr int kPageWaitMs = 100; // the decoder write's pause after each frame

QByteArray hexFile(int bytes)
{
    QByteArray text;
    for (int address = 0; address < bytes; address += 16) {
        QByteArray record;
        record.append(char(16));
        record.append(char(address >> 8));
        record.append(char(address & 0xFF));
        record.append(char(0));
        for (int i = 0; i < 16; ++i)
            record.append(char((address + i * 7) & 0xFF));
        quint8 sum = 0;
        for (const char byte : record)
            sum = quint8(sum + quint8(byte));
        record.append(char(quint8(-sum)));
        text += ':' + record.toHex().toUpper() + "\r\n";
    }
    return text + ":00000001FF\r\n";
}

// Keeps the compiler from dropping a copy nobody reads.
void escape(void *pointer)
{
    asm volatile("" : : "g"(pointer) : "memory");
}

template <typename Work> double millisecondsPerRun(Work work)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kRuns; ++i)
        work();
    return double(clock.nsecsElapsed()) / 1e6 / kRuns;
}

// Drives a bootloader double through a whole transfer in virtual microseconds, each byte taking
// its wire time, and returns the time from the first frame byte to the last acknowledgement.
template <typename Bootloader>
double transferFloorMs(Bootloader &bootloader, const FirmwareImage &image, int baud,
                       bool decoderFrames, int waitAfterFrameMs)
{
    const AtmegaModel &model = AtmegaModels::current();
    const double byteUs = kBitsPerByte * 1e6 / baud;
    double nowUs = 0;
    const auto send = [&](const QByteArray &bytes) {
        DeviceReplies replies;
        for (const char byte : bytes) {
            nowUs += byteUs;
            replies += bootloader.receive(quint8(byte), qint64(nowUs / 1000));
        }
        return replies;
    };
    send(decoderFrames ? QByteArray("B") : QByteArray("R"));
    nowUs += (decoderFrames ? DecoderFlashBootloader::kStartMs : ProgrammerBootloader::kRestartMs) *
                 1000.0 +
             byteUs;
    send("<");
    nowUs += 5 * byteUs;
    const double startUs = nowUs;
    const quint16 first = PageFrames::firstPage(image.startAddress, model);
    for (int index = 0; index < PageFrames::pageCount(image, model); ++index) {
        const QByteArray data = PageFrames::pageData(image, index, model);
        const quint16 page = quint16(first + index);
        const double frameWrittenUs = nowUs;
        const DeviceReplies replies = send(decoderFrames ? PageFrames::decoderFrame(page, data)
                                                         : PageFrames::programmerFrame(page, data));
        if (replies.isEmpty() || replies.front().bytes != "!")
            qFatal("page %d not acknowledged", index);
        // The host hands the frame to the port's buffer at once, so its pause after a frame runs
        // while the frame is on the wire. The acknowledgement comes once the device wrote the
        // page, then takes its own wire time; the host reads it after its pause.
        nowUs = qMax(frameWrittenUs + waitAfterFrameMs * 1000.0,
                     replies.front().dueMs * 1000.0 + byteUs);
    }
    return (nowUs - startUs) / 1000;
}

class SilentLog final : public LineLog
{
public:
    void addLine(const QString &) override {}
};

// The wall time from the first frame to the last acknowledgement, as the operation's progress
// reports them.
class PagePhase
{
public:
    void onProgress(int written, int count)
    {
        if (written == 0)
            m_timer.start();
        if (written == count)
            m_ms = double(m_timer.nsecsElapsed()) / 1e6;
    }
    double ms() const { return m_ms; }

private:
    QElapsedTimer m_timer;
    double m_ms = 0;
};

// The real operations on the wall clock against the emulator paced at the line's speed.
struct PacedRig
{
    PacedRig()
    {
        emulator.setPacingBaud(ProgrammerUpdate::kApplicationBaud);
        link.openPort(QString::fromLatin1(SimulatedPort::kPortName));
    }

    RealLinkClock clock;
    ProgrammerEmulator emulator;
    SimulatedPort port{emulator, clock};
    ProgrammerLink link{port, clock};
    DeviceStatus status;
    SilentLog log;
    TrackPower power{link, status};
    CvOperations cvs{link, status, power};
};

QStringList hexLines(const QByteArray &text)
{
    return HexImage::splitLines(text);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QByteArray hex = hexFile(FirmwareImage::kSize);
    const QByteArray coded = *CodedEncoder::codedFile("00000000", "04.01", hex);

    // HEX text to the image as the program reads it (split into lines, then parsed), interleaved
    // run by run with a memcpy of the same bytes.
    HexImage::Result parsed;
    std::vector<double> parseRates;
    std::vector<double> copyRates;
    QByteArray copyTarget(hex.size(), Qt::Uninitialized);
    const double hexMegabytes = double(hex.size()) * kRuns / 1e6;
    for (int run = 0; run < kSpreadRuns; ++run) {
        const double copyMs = millisecondsPerRun([&] {
            std::memcpy(copyTarget.data(), hex.constData(), std::size_t(hex.size()));
            escape(copyTarget.data());
        });
        copyRates.push_back(hexMegabytes / (std::max(copyMs, 1e-6) * kRuns / 1000));
        const double parseMs =
            millisecondsPerRun([&] { parsed = HexImage::parse(HexImage::splitLines(hex)); });
        parseRates.push_back(hexMegabytes / (parseMs * kRuns / 1000));
    }
    QByteArray decoded;
    const double decodeMs = millisecondsPerRun([&] { decoded = CodedFile::decode(coded); });
    if (!decoded.endsWith(hex))
        qFatal("benchmark coded file does not decode");

    out << "64 KiB image, " << hex.size() << " bytes of HEX text:\n";
    const Bench::Spread parseSpread = Bench::spreadOf(parseRates);
    const Bench::Spread copySpread = Bench::spreadOf(copyRates);
    out << "  HEX parse into the image   " << Bench::formatSpread(parseSpread, 1)
        << " MB/s (min / median / max of " << kSpreadRuns << ")\n";
    out << "  memcpy of the same bytes   " << Bench::formatSpread(copySpread, 1) << " MB/s\n";
    out << "  coded file decode          " << QString::number(decodeMs, 'f', 2) << " ms ("
        << QString::number(coded.size() / decodeMs / 1000, 'f', 1) << " MB/s)\n";

    // The whole application flash: the most a firmware file may fill.
    const int flashBytes = AtmegaModels::current().applicationFlashBytes;
    const int flashPages = flashBytes / AtmegaModels::current().pageSize;
    FirmwareImage flashImage = parsed.image;
    flashImage.length = flashBytes;
    DecoderFlashBootloader decoder;
    ProgrammerBootloader programmer;
    const double decoderMs = transferFloorMs(decoder, flashImage, 9600, true, kPageWaitMs);
    const double programmerMs = transferFloorMs(programmer, flashImage, 115200, false, 0);
    if (decoder.flash().left(flashBytes) != flashImage.bytes.left(flashBytes) ||
        programmer.flash().left(flashBytes) != flashImage.bytes.left(flashBytes))
        qFatal("transfer did not reach flash");
    out << "Least wire time of a " << flashBytes / 1024 << " KiB transfer (" << flashPages
        << " pages) against the emulated bootloaders:\n";
    out << "  decoder flash at 9600 baud      " << QString::number(decoderMs / 1000, 'f', 2)
        << " s\n";
    out << "  Programmer update at 115200 baud " << QString::number(programmerMs / 1000, 'f', 2)
        << " s\n";
    Bench::printFigure(out, QStringLiteral("Intel HEX parse into the image, MB/s"),
                       QStringLiteral("memcpy %1 MB/s").arg(copySpread.median, 0, 'f', 0),
                       Bench::Goal::AtLeast, 400, QStringLiteral("MB/s"), parseSpread, 0);
    out.flush();

    const QByteArray flashHex = hexFile(flashBytes);
    PacedRig decoderRig;
    DecoderWrite write(decoderRig.link, decoderRig.power, decoderRig.cvs, decoderRig.log);
    PagePhase decoderPhase;
    QObject::connect(&write, &DecoderWrite::progress,
                     [&](int written, int count) { decoderPhase.onProgress(written, count); });
    const DecoderWrite::Result written = write.run({hexLines(flashHex), std::nullopt, {}});
    if (written.outcome != DecoderWrite::Outcome::Written ||
        decoderRig.emulator.decoderFlash().flash().left(flashBytes) !=
            flashImage.bytes.left(flashBytes))
        qFatal("paced decoder write failed");

    PacedRig programmerRig;
    ProgrammerUpdate update(programmerRig.link, programmerRig.log);
    PagePhase programmerPhase;
    QObject::connect(&update, &ProgrammerUpdate::progress,
                     [&](int written, int count) { programmerPhase.onProgress(written, count); });
    CodedFile::Content firmware;
    firmware.modelName = QStringLiteral("00000000");
    firmware.firmwareVersion = QStringLiteral("04.01");
    firmware.text = flashHex;
    if (update.run(firmware).outcome != ProgrammerUpdate::Outcome::Written ||
        programmerRig.emulator.programmerFlash().left(flashBytes) !=
            flashImage.bytes.left(flashBytes))
        qFatal("paced Programmer update failed");

    out << "The operations against the paced emulator, frames to last acknowledgement:\n";
    out << "  decoder write      " << QString::number(decoderPhase.ms() / 1000, 'f', 2)
        << " s, wall / floor " << QString::number(decoderPhase.ms() / decoderMs, 'f', 3) << "\n";
    out << "  Programmer update  " << QString::number(programmerPhase.ms() / 1000, 'f', 2)
        << " s, wall / floor " << QString::number(programmerPhase.ms() / programmerMs, 'f', 3)
        << "\n";
    return 0;
}
