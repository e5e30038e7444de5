// A burst write of CVs 1 to 256 against the emulated Programmer paced at 9600 baud, on the real
// clock, compared with the floor set by the wire, the waits the exchange prescribes and the
// emulated decoder's own write time per record.
#include "BurstBootloader.h"
#include "CvRig.h"
#include "DecoderIdentity.h"
#include "EmulatorRig.h"
#include "RealLinkClock.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kBaud = 9600;
constexpr double kBytesPerSecond = kBaud / 10.0;
constexpr int kLastCv = 256;

// Waits written into the exchange: the power-on settles of the identity read (the bench starts
// with track power off), its settle and collection window, the power-off settle, the pause after
// it, the pause before the handshake answer and the pause after closing.
constexpr int kPrescribedWaitsMs = TrackPower::kPowerOnSettleMs + CvOperations::kPowerOnSettleMs +
                                   100 + 2100 + TrackPower::kPowerOffSettleMs +
                                   BurstWrite::kAfterPowerOffMs + BurstWrite::kHandshakeDelayMs +
                                   BurstWrite::kAfterCloseMs;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    CvRig<EmulatedLine, RealLinkClock> rig;
    ProgrammerEmulator &emulator = rig.emulator;
    CvTable &table = rig.table;
    rig.emulator.setPacingBaud(kBaud);

    table.setCheckedRange(1, kLastCv, true);
    for (int cv = 1; cv <= kLastCv; ++cv)
        table.setValue(cv, QString::number(cv % 200));
    table.setValue(8, QString::number(OwnMakerId));
    rig.fields.setStopCvText(QString::number(kLastCv));

    const qint64 start = rig.clock.nowMs();
    rig.burst.burstWriteRange();
    const qint64 elapsedMs = rig.clock.nowMs() - start;

    const qint64 hostBytes = emulator.receivedData().size();
    qint64 deviceBytes = 0;
    for (const ProgrammerEmulator::Command &command : emulator.commands())
        deviceBytes += command.letter == 'C' ? 6 : 1;
    deviceBytes += 3 + 2 + emulator.burstRecords().size();
    const double wireMs = (hostBytes + deviceBytes) * 1000.0 / kBytesPerSecond;
    // The emulated device's own time: its bootloader start and one EEPROM write per record.
    const qint64 decoderMs = ProgrammerEmulator::kBootloaderStartMs +
                             emulator.burstRecords().size() * BurstBootloader::kRecordWriteMs;
    const double floorMs = wireMs + kPrescribedWaitsMs + double(decoderMs);

    std::printf("burst of CVs 1-%d: %lld records, %s\n", kLastCv,
                qlonglong(emulator.burstRecords().size()),
                rig.prompts.messages.isEmpty() ? "no messages"
                                               : qPrintable(rig.prompts.messages.join("; ")));
    std::printf("bytes on the wire: %lld to the device, about %lld back\n", qlonglong(hostBytes),
                qlonglong(deviceBytes));
    std::printf("measured %lld ms; floor %.0f ms (wire %.0f ms + prescribed waits %d ms + "
                "decoder start and writes %lld ms); wall / floor %.3f (target <= 1.05)\n",
                qlonglong(elapsedMs), floorMs, wireMs, kPrescribedWaitsMs, qlonglong(decoderMs),
                elapsedMs / floorMs);
    return 0;
}
