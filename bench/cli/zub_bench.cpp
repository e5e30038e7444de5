// `zub cv read LIST` and `zub cv write --burst` against the emulated Programmer paced at 9600
// baud on the real clock, next to the window's range read and burst write of the same CVs on
// the same core: the two figures must match.
#include "BatchControl.h"
#include "BurstWrite.h"
#include "CliOptions.h"
#include "CliRunner.h"
#include "CvFields.h"
#include "CvRangeOperations.h"
#include "CvSingleOperations.h"
#include "CvTable.h"
#include "DeviceStatus.h"
#include "MemoryLog.h"
#include "ProgrammerEmulator.h"
#include "ProgrammerLink.h"
#include "RealLinkClock.h"
#include "RecordingPrompts.h"
#include "SimulatedPort.h"
#include "StatusPoll.h"
#include "TrackPower.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int kBaud = 9600;

struct Figure
{
    qint64 ms = 0;
    qint64 bytesSent = 0;
};

Figure runZub(const QStringList &arguments)
{
    RealLinkClock clock;
    ProgrammerEmulator emulator;
    emulator.setPacingBaud(kBaud);
    SimulatedPort port(emulator, clock);
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    CliRunner runner(port, clock, out, err, false);
    const qint64 start = clock.nowMs();
    const int exitCode =
        runner.run(std::get<CliOptions>(parseCliArguments(arguments)), QStringLiteral("SIM"));
    const Figure figure{clock.nowMs() - start, emulator.receivedData().size()};
    if (exitCode != CliRunner::Done)
        std::printf("zub %s ended with %d: %s\n", qPrintable(arguments.join(' ')), exitCode,
                    qPrintable(errText));
    return figure;
}

// The window's way: detection, Power On, then the range button (or the burst button).
Figure runWindow(int lastCv, bool burstWrite)
{
    RealLinkClock clock;
    ProgrammerEmulator emulator;
    emulator.setPacingBaud(kBaud);
    SimulatedPort port(emulator, clock);
    RecordingPrompts prompts;
    ProgrammerLink link(port, clock);
    DeviceStatus status;
    MemoryLog locoLog;
    MemoryLog cvLog;
    MemoryLog firmwareLog;
    TrackPower power(link, status);
    logPowerLines(power, locoLog);
    StatusPoll poll(link, status);
    CvTable table;
    CvFields fields;
    CvOperations operations(link, status, power);
    CvSingleOperations single(operations, prompts, cvLog, table, fields,
                              {[] { return 3; }, [] { return 3; }});
    BatchControl batch;
    CvRangeOperations range(link, status, prompts, cvLog, table, fields, single, batch);
    BurstWrite burst(link, power, poll, prompts, cvLog, table, fields, single, batch);

    table.setCheckedRange(1, lastCv, true);
    for (int cv = 1; cv <= lastCv; ++cv)
        table.setValue(cv, QString::number(cv % 200));
    table.setValue(8, QStringLiteral("13"));
    fields.setStartCvText(QStringLiteral("1"));
    fields.setStopCvText(QString::number(lastCv));

    const qint64 start = clock.nowMs();
    link.openPort(QStringLiteral("SIM"));
    link.readVersion(firmwareLog);
    if (burstWrite) {
        burst.burstWriteRange();
    } else {
        power.powerOn();
        range.readCvRange();
    }
    return {clock.nowMs() - start, emulator.receivedData().size()};
}

void report(const char *what, const Figure &zub, const Figure &window)
{
    std::printf("%s: zub %lld ms (%lld bytes sent), window %lld ms (%lld bytes sent), "
                "zub / window %.3f\n",
                what, qlonglong(zub.ms), qlonglong(zub.bytesSent), qlonglong(window.ms),
                qlonglong(window.bytesSent),
                double(zub.ms) / double(std::max<qint64>(window.ms, 1)));
}

} // namespace

// zub_bench [LAST_CV]: CVs 1 to LAST_CV (default 256; a read takes about two seconds a CV).
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lastCv = argc > 1 ? std::clamp(QByteArray(argv[1]).toInt(), 8, 1024) : 256;
    const QString list = QStringLiteral("1-%1").arg(lastCv);

    QStringList burstArguments{"cv", "write", "--burst", "-q"};
    for (int cv = 1; cv <= lastCv; ++cv)
        burstArguments.append(QStringLiteral("%1=%2").arg(cv).arg(cv == 8 ? 13 : cv % 200));
    report(qPrintable("burst write " + list), runZub(burstArguments), runWindow(lastCv, true));
    report(qPrintable("read " + list), runZub({"cv", "read", list, "-q"}),
           runWindow(lastCv, false));
    return 0;
}
