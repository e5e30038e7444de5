// What the link costs while the application idles with its status poll running against zub-sim
// on a pseudo-terminal, and how smoothly the event loop turns during the link's wait loops.

#include "DeviceStatus.h"
#include "ProgrammerLink.h"
#include "QtSerialPort.h"
#include "RealLinkClock.h"
#include "RecordingPrompts.h"
#include "SimProcess.h"
#include "StatusPoll.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

// Measures what the link costs in CPU while the status poll idles, and during each of its wait
// loops, and how long the event loop goes without turning during those waits. measure brackets any
// callable with process CPU time and wall time. GapMeter watches the loop with a 1 ms precise
// timer. main starts the paced simulator, opens the link on its pseudo-terminal, and runs the poll
// alone for kIdleMs. It then runs each wait twice while holding the link: once bare, and once with
// the gap meter. The exit code is 0 only if the simulator stops cleanly and no message was shown.
constexpr int kIdleMs = 10'000;
// Every wait is bounded by this: the cancel timer fires at it, and pauseMs and awaitByte take it
// as their limit.
constexpr int kWaitMs = 2'000;
constexpr int kGapTimerMs = 1;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Figures
{
    double cpuPercent = 0;
    qint64 wallMs = 0;
};

Figures measure(const std::function<void()> &run)
{
    QElapsedTimer wall;
    const double cpuBefore = cpuSeconds();
    wall.start();
    run();
    // Wall time is clamped to at least 1 ms so the share never divides by zero; 20 ms of CPU over
    // 2000 ms of wall gives 100 * 0.02 * 1000 / 2000 = 1 %.
    const qint64 wallMs = qMax<qint64>(1, wall.elapsed());
    return {100.0 * (cpuSeconds() - cpuBefore) * 1000.0 / double(wallMs), wallMs};
}

// Longest time between two turns of the event loop, seen by a 1 ms timer.
class GapMeter
{
public:
    GapMeter()
    {
        m_timer.setInterval(kGapTimerMs);
        m_timer.setTimerType(Qt::PreciseTimer);
        // Each timeout records the time since the previous one and restarts the clock, so a loop
        // held up for 30 ms shows as one 30 ms interval.
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longestMs = qMax(m_longestMs, m_sinceLast.restart()); });
    }
    void start()
    {
        m_longestMs = 0;
        m_sinceLast.start();
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        // The stretch since the last timeout also counts, so a block at the very end, which no
        // timeout closed, is not lost.
        return qMax(m_longestMs, m_sinceLast.elapsed());
    }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longestMs = 0;
};

void report(const char *what, const Figures &figures, const char *target)
{
    std::printf("%-50s cpu %5.2f %% of a core over %lld ms  %s\n", what, figures.cpuPercent,
                static_cast<long long>(figures.wallMs), target);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The wire trace would swamp the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("zub.*.debug=false"));

    SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {QStringLiteral("--paced")});
    if (const std::optional<QString> error = sim.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }

    QtSerialPort port;
    RealLinkClock clock;
    RecordingPrompts prompts;
    ProgrammerLink link(port, clock);
    if (!link.openPort(sim.portPath())) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(sim.portPath()));
        return 1;
    }
    DeviceStatus status;
    StatusPoll poll(link, status);
    int statusReplies = 0;
    QObject::connect(&status, &DeviceStatus::changed, [&statusReplies] { ++statusReplies; });

    poll.start();
    report("idle, status poll every 500 ms", measure([] {
               // The single shot quits the loop after kIdleMs, so exec returns and measure covers
               // exactly that stretch of polling.
               QTimer::singleShot(kIdleMs, qApp, &QCoreApplication::quit);
               QCoreApplication::exec();
           }),
           "(target <= 1 %)");
    std::printf("%-50s %d replies, %s V, %s A\n", "  status replies applied", statusReplies,
                qPrintable(status.voltageText), qPrintable(status.currentText));

    const auto unansweredExchange = [&link] {
        // The exchange itself sets no limit, so this cancel is what makes it return.
        QTimer::singleShot(kWaitMs, [&link] { link.requestCancel(); });
        link.exchange({.letter = 'Q', .ack = 'q'});
    };
    const auto pause = [&link] { link.pauseTicks(19); };
    const auto timedPause = [&link] { link.pauseMs(kWaitMs); };
    const auto unansweredByte = [&link] { link.awaitByte(kWaitMs); };
    const auto unansweredReply = [&link] {
        link.write(QByteArrayLiteral("Q"));
        WaitFor request;
        request.byteCount = ProgrammerCommands::kReadReplyLength;
        request.tickLimit = ProgrammerCommands::kReadReplyTicks;
        link.wait(request);
    };
    const std::pair<const char *, std::function<void()>> waits[] = {
        {"unanswered exchange, no limit, cancelled at 2 s", unansweredExchange},
        {"pauseTicks(19)", pause},
        {"pauseMs(2000)", timedPause},
        {"awaitByte(2000), unanswered", unansweredByte},
        {"reply collection, 21 ticks, unanswered", unansweredReply},
    };
    GapMeter gaps;
    // Each wait runs as an operation owning the link, so the poll stays out and a cancel
    // ends only the wait it was meant for.
    const auto measureHeld = [&link](const std::function<void()> &wait) {
        // The hold lives only as long as the measured wait, and is released before the next one
        // starts.
        const LinkHold hold(link);
        return measure(wait);
    };
    for (const auto &[name, wait] : waits) {
        report(name, measureHeld(wait), "(target <= 5 %)");
        gaps.start();
        // This is a second run rather than the first with the meter on, so that the meter's own 1
        // ms timeouts do not weigh on the bare CPU figure above.
        const Figures withMeter = measureHeld(wait);
        const qint64 longestGapMs = gaps.stop();
        report("  again, with a 1 ms timer watching the loop", withMeter, "");
        std::printf("%-50s %lld ms  (target <= 20 ms)\n", "  longest gap between loop turns",
                    static_cast<long long>(longestGapMs));
    }
    poll.stop();
    link.closePort();
    for (const QString &text : prompts.messages)
        std::printf("message shown: %s\n", qPrintable(text));
    // A failed simulator stop, or any message shown through the prompts, makes the run fail.
    return sim.stop() && prompts.messages.isEmpty() ? 0 : 1;
}
