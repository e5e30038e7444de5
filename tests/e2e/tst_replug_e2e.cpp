/*
 * Runs the real MainWindow with a port selector, real clock and recording prompts against a
 * zub-sim linked at a stable path that vanishes after kUnplugAfterSeconds and returns after
 * kDownSeconds. The test waits for the window to mark the Programmer lost, measures the process's
 * CPU use while it waits, then waits for the link and poll to resume. The firmware log must show
 * one loss and one return, and no prompt may have been raised.
 */
#include "AppSettings.h"
#include "DeviceStatus.h"
#include "MainWindow.h"
#include "PageLog.h"
#include "PortSelector.h"
#include "RealLinkClock.h"
#include "RecordingPrompts.h"
#include "SimProcess.h"
#include "StatusPoll.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {

// The simulator's vanish and replug times in seconds; the timeouts below are derived from them.
constexpr int kUnplugAfterSeconds = 2;
constexpr int kDownSeconds = 4;
// Measured inside the time away, after the loss was noticed.
constexpr int kCpuWindowMs = 2000;

// CPU time of the whole process in microseconds, e.g. 1 s and 250,000,000 ns give 1,250,000.
qint64 processCpuUs()
{
    timespec used{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return qint64(used.tv_sec) * 1'000'000 + used.tv_nsec / 1000;
}

} // namespace

// The window on the real serial path against a zub-sim that is unplugged and plugged in again
// at a stable path, as a USB adapter under its by-id name is.
class ReplugEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void unplugIsAStateAndReplugResumesThePoll()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString stableName = folder.filePath(QStringLiteral("ttyProgrammer"));
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH),
                       {"--link", stableName, "--vanish-after",
                        QString::number(kUnplugAfterSeconds), "--replug-after",
                        QString::number(kDownSeconds)});
        const std::optional<QString> simError = sim.start();
        QVERIFY2(!simError, qPrintable(simError.value_or(QString())));

        RealLinkClock clock;
        PortSelector port(clock);
        RecordingPrompts prompts;
        const QString programDir = folder.path() + '/';
        AppSettings settings(programDir, QStringLiteral("COM1"));
        settings.read();
        MainWindow window(MainWindowServices{port, clock, prompts, programDir, {}, stableName},
                          settings);
        window.show();
        window.connectProgrammer();
        QVERIFY(window.link().isProgrammerConnected());
        QTRY_COMPARE(window.status().voltageText, QStringLiteral("14.50"));

        // The loss may take up to 5000 ms: the 2 s before the sim vanishes plus 3 s to notice it.
        QTRY_VERIFY_WITH_TIMEOUT(window.status().programmerLost, kUnplugAfterSeconds * 1000 + 3000);
        QCOMPARE(window.status().lineText, DeviceStatus::kNoProgrammerText);
        QVERIFY(window.status().voltageText.isEmpty());
        QVERIFY(window.isReconnecting());

        const qint64 cpuBefore = processCpuUs();
        QElapsedTimer away;
        away.start();
        QTest::qWait(kCpuWindowMs);
        const qint64 cpuUs = processCpuUs() - cpuBefore;
        const qint64 wallMs = away.elapsed();
        QVERIFY2(window.status().programmerLost, "the device came back too early to measure");
        // CPU milliseconds over wall milliseconds, e.g. 300,000 µs over 2000 ms gives 0.15.
        const double share = double(cpuUs) / 1000.0 / double(wallMs);
        qInfo("CPU while unplugged: %lld ms over %lld ms (%.1f %% of a core)", cpuUs / 1000, wallMs,
              share * 100.0);
        // Idle with a reconnect check every second; a busy loop would take most of a core.
        QVERIFY2(share < 0.25, qPrintable(QString::number(share)));

        // The return may take up to 8000 ms: 4 s away plus 4 s for a reconnect check and
        // detection.
        QTRY_VERIFY_WITH_TIMEOUT(!window.status().programmerLost, kDownSeconds * 1000 + 4000);
        QTRY_VERIFY_WITH_TIMEOUT(window.link().isProgrammerConnected(), 4000);
        QVERIFY(window.poll().isActive());
        QTRY_COMPARE_WITH_TIMEOUT(window.status().voltageText, QStringLiteral("14.50"), 4000);
        QVERIFY(!window.isReconnecting());

        const QStringList lines = window.firmwareLog().lines();
        // Exactly one of each line shows that repeated reconnect checks do not log again.
        QCOMPARE(lines.count(QStringLiteral("Programmer port lost: %1").arg(stableName)), 1);
        QCOMPARE(lines.count(QStringLiteral("Programmer port back: %1").arg(stableName)), 1);
        QCOMPARE(lines.last(), QStringLiteral("Programmer Connected"));
        QVERIFY2(prompts.messages.isEmpty(), qPrintable(prompts.messages.join('\n')));

        window.close();
        QVERIFY(sim.stop());
    }
};

// A widget window needs a full application object, so this file uses QTEST_MAIN.
QTEST_MAIN(ReplugEndToEndTest)
#include "tst_replug_e2e.moc"
