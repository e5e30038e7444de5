// A long run of what a session does all day: the status poll every 500 ms and CV reads and writes
// against the emulated Programmer, paced at 9600 baud on the real clock. Prints resident memory
// and CPU time as it goes, so growth shows.
//
//   soak_bench [--seconds N] [--cv-ops N]

#include "CvRig.h"
#include "EmulatorRig.h"
#include "RealLinkClock.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>

#include <cstdio>
#include <sys/resource.h>

namespace {

constexpr int kDefaultSeconds = 3600;
constexpr int kDefaultCvOps = 10'000;
constexpr int kLineBaud = 9600;
constexpr int kSamples = 10;
// Ordinary CVs only: the maker and version CVs do not keep what is written.
constexpr int kFirstCv = 33;
constexpr int kCvSpan = 64;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A "Vm...:  1234 kB" figure of /proc/self/status, in kB.
qint64 statusKb(const char *field)
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    // Files under /proc report no size, so read them whole rather than up to their end.
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct Options
{
    int seconds = kDefaultSeconds;
    int cvOps = kDefaultCvOps;
};

bool parseOptions(const QCoreApplication &app, Options &options)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Status polling plus CV reads and writes against the paced emulator."));
    parser.addHelpOption();
    const QCommandLineOption seconds(QStringLiteral("seconds"),
                                     QStringLiteral("How long to run (default 3600)."),
                                     QStringLiteral("n"));
    const QCommandLineOption cvOps(QStringLiteral("cv-ops"),
                                   QStringLiteral("CV reads and writes to run at most (default "
                                                  "10000)."),
                                   QStringLiteral("n"));
    parser.addOptions({seconds, cvOps});
    parser.process(app);
    bool ok = true;
    if (parser.isSet(seconds))
        options.seconds = parser.value(seconds).toInt(&ok);
    if (ok && parser.isSet(cvOps))
        options.cvOps = parser.value(cvOps).toInt(&ok);
    return ok && options.seconds > 0 && options.cvOps >= 0;
}

// Page logs that, like a user's, are read rather than kept: they count lines and keep the last.
struct Soak : CvRig<EmulatedLine, RealLinkClock>
{
    Soak()
    {
        emulator.setPacingBaud(kLineBaud);
        locoLog.keepLast = 1;
        cvLog.keepLast = 1;
    }
};

struct Counts
{
    qint64 polls = 0;
    qint64 pollsWithoutValues = 0;
    int cvOps = 0;
    int cvFailures = 0;
    int readMismatches = 0;
};

// Writes come in pairs with the read of the same CV, which must return what was written.
void runCvOp(Soak &soak, Counts &counts)
{
    const int pair = counts.cvOps / 2;
    const int cv = kFirstCv + pair % kCvSpan;
    const int value = (pair * 7) % 256;
    if (counts.cvOps % 2 == 0) {
        soak.jobs.runOne(CvJob::write(cv, quint8(value)));
    } else {
        soak.single.read(cv);
        if (soak.single.isLastCvOpOk() && soak.table.value(cv) != QString::number(value))
            ++counts.readMismatches;
    }
    if (!soak.single.isLastCvOpOk())
        ++counts.cvFailures;
    ++counts.cvOps;
}

void printSample(qint64 elapsedMs, double cpu, const Counts &counts)
{
    std::printf("%7.1f s  RSS %6lld kB  CPU %7.2f s  polls %6lld  CV ops %6d\n",
                double(elapsedMs) / 1000.0, statusKb("VmRSS"), cpu, counts.polls, counts.cvOps);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("zub.*.debug=false\nzub.*.info=false"));
    Options options;
    if (!parseOptions(app, options)) {
        std::fprintf(stderr, "--seconds needs a count above 0, --cv-ops a count\n");
        return 2;
    }

    Soak soak;
    soak.power.powerOn();
    const qint64 durationMs = qint64(options.seconds) * 1000;
    const qint64 sampleEveryMs = durationMs / kSamples;
    Counts counts;

    const qint64 startRssKb = statusKb("VmRSS");
    const double startCpu = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    std::printf("soak: %d s, up to %d CV ops, emulator paced at %d baud\n", options.seconds,
                options.cvOps, kLineBaud);
    printSample(0, 0, counts);

    qint64 lastPollMs = -StatusPoll::kPollIntervalMs;
    qint64 nextSampleMs = sampleEveryMs;
    // The first sample follows the first operations, which allocate what the run then reuses.
    qint64 warmRssKb = -1;
    while (wall.elapsed() < durationMs) {
        const qint64 now = wall.elapsed();
        if (now - lastPollMs >= StatusPoll::kPollIntervalMs) {
            // The poll's turn comes between operations, as the timer's does while they hold the
            // link.
            lastPollMs = now;
            soak.status.voltageText.clear();
            soak.poll.pollOnce();
            ++counts.polls;
            if (soak.status.voltageText.isEmpty())
                ++counts.pollsWithoutValues;
        } else if (counts.cvOps < options.cvOps) {
            runCvOp(soak, counts);
        } else {
            soak.clock.sleep(int(lastPollMs + StatusPoll::kPollIntervalMs - now));
        }
        if (wall.elapsed() >= nextSampleMs) {
            soak.emulator.clearHistory();
            if (warmRssKb < 0)
                warmRssKb = statusKb("VmRSS");
            printSample(wall.elapsed(), cpuSeconds() - startCpu, counts);
            while (nextSampleMs <= wall.elapsed())
                nextSampleMs += sampleEveryMs;
        }
    }

    const qint64 wallMs = wall.elapsed();
    const double cpu = cpuSeconds() - startCpu;
    const qint64 endRssKb = statusKb("VmRSS");
    std::printf("\nwall %.1f s, CPU %.2f s (%.2f %% of a core)\n", double(wallMs) / 1000.0, cpu,
                100.0 * cpu * 1000.0 / double(wallMs));
    std::printf("resident memory: start %lld kB, end %lld kB, growth %lld kB, peak %lld kB\n",
                startRssKb, endRssKb, endRssKb - startRssKb, statusKb("VmHWM"));
    std::printf("resident memory growth after the first sample: %lld kB\n",
                warmRssKb < 0 ? 0 : endRssKb - warmRssKb);
    std::printf("status polls %lld (%lld without values), CV ops %d (%d failed, %d read back "
                "wrong), %.2f s per CV op\n",
                counts.polls, counts.pollsWithoutValues, counts.cvOps, counts.cvFailures,
                counts.readMismatches, counts.cvOps ? double(wallMs) / 1000.0 / counts.cvOps : 0.0);
    std::printf("log lines: locomotive %lld, CV %lld; messages shown %lld\n", soak.locoLog.added,
                soak.cvLog.added, qint64(soak.prompts.messages.size()));
    return counts.cvFailures == 0 && counts.readMismatches == 0 ? 0 : 1;
}
