// What the Wire view costs over a long session on a fully loaded 9600 baud line, once it holds
// its 100,000 rows: the process's CPU time and resident memory for each 30 s of traffic. Both
// should stay flat once the view is full. Traffic time is simulated: the batches the view's
// timer would show every 100 ms are shown at once (Pause and resume), so ten minutes of
// traffic take seconds.

#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "TracingPort.h"
#include "VirtualLinkClock.h"
#include "WireView.h"

#include <QApplication>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>

namespace {

// 9600 baud, 10 bits a byte, shown every 100 ms.
constexpr int kBytesPerSecond = 960;
constexpr int kBatchesPerSecond = 1000 / WireView::kBatchIntervalMs;
constexpr int kReportSeconds = 30;
constexpr int kSessionSeconds = 10 * 60;

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

double cpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One batch of a CV read conversation, as the link sends and the Programmer answers it.
void sendBatch(TracingPort &port, ScriptedPort &scripted)
{
    for (int i = 0; i < kBytesPerSecond / kBatchesPerSecond / 4; ++i) {
        port.write(QByteArray("C\x00\x08", 3));
        scripted.reply("c", 1);
        port.readByte(5);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    VirtualLinkClock clock;
    ScriptedPort scripted(clock);
    scripted.open(QStringLiteral("SCRIPTED"));
    TracingPort port(scripted, clock);
    RecordingPrompts prompts;
    WireView view(port, prompts);
    view.resize(900, 400);
    view.show();
    view.setCapturing(true);
    QApplication::processEvents();

    std::printf("traffic (s)    rows  CPU per %d s (ms): all  adding rows  painting  RSS (KiB)\n",
                kReportSeconds);
    double lastCpu = cpuSeconds();
    double adding = 0;
    double painting = 0;
    for (int second = 1; second <= kSessionSeconds; ++second) {
        for (int batch = 0; batch < kBatchesPerSecond; ++batch) {
            view.pauseButton().setChecked(true);
            sendBatch(port, scripted);
            scripted.clearWrites();
            const double before = cpuSeconds();
            view.pauseButton().setChecked(false);
            const double added = cpuSeconds();
            QApplication::processEvents();
            adding += added - before;
            painting += cpuSeconds() - added;
        }
        if (second % kReportSeconds != 0)
            continue;
        const double cpu = cpuSeconds();
        std::printf("%11d  %6d  %26.0f  %11.0f  %8.0f  %9ld\n", second, view.model().rowCount(),
                    (cpu - lastCpu) * 1000, adding * 1000, painting * 1000, residentKiB());
        std::fflush(stdout);
        lastCpu = cpu;
        adding = 0;
        painting = 0;
    }
    return 0;
}
