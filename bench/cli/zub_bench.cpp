// `zub cv read LIST` and `zub cv write --burst` against the emulated Programmer paced at 9600
// baud on the real clock, next to the window's range read and burst write of the same CVs on
// the same core: the two figures must match.
#include "CliOptions.h"
#include "CliRunner.h"
#include "CvRig.h"
#include "EmulatorRig.h"
#include "RealLinkClock.h"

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
    CvRig<EmulatedLine, RealLinkClock> rig;
    rig.emulator.setPacingBaud(kBaud);

    rig.table.setCheckedRange(1, lastCv, true);
    for (int cv = 1; cv <= lastCv; ++cv)
        rig.table.setValue(cv, QString::number(cv % 200));
    rig.table.setValue(8, QStringLiteral("13"));
    rig.fields.setStartCvText(QStringLiteral("1"));
    rig.fields.setStopCvText(QString::number(lastCv));

    const qint64 start = rig.clock.nowMs();
    rig.link.requestVersion();
    if (burstWrite) {
        rig.burst.burstWriteRange();
    } else {
        rig.power.powerOn();
        rig.range.readCvRange();
    }
    return {rig.clock.nowMs() - start, rig.emulator.receivedData().size()};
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
