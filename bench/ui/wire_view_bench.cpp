// What watching the wire costs the link: the time a byte takes through the traced port with and
// without the Wire view listening, how long the view takes to show a second of a fully loaded
// 9600 baud line once it holds its 100,000 rows, and the memory those rows take.

#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "TracingPort.h"
#include "VirtualLinkClock.h"
#include "WireView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

constexpr int kBytes = 200'000;
// 9600 baud, 10 bits a byte.
constexpr int kBytesPerSecond = 960;

double nsPerByte(TracingPort &port)
{
    const QByteArray command("C\x00\x08", 3);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kBytes / command.size(); ++i)
        port.write(command);
    return double(timer.nsecsElapsed()) / kBytes;
}

// Lets the view's batch fall due, then times the event loop until the rows are in the model.
qint64 showBatch(WireView &view)
{
    bool shown = false;
    const QMetaObject::Connection connection = QObject::connect(
        &view.model(), &QAbstractItemModel::rowsInserted, [&shown] { shown = true; });
    QThread::msleep(2 * WireView::kBatchIntervalMs);
    QElapsedTimer timer;
    timer.start();
    while (!shown && timer.elapsed() < 5000)
        QApplication::processEvents();
    QApplication::processEvents();
    QObject::disconnect(connection);
    return timer.elapsed();
}

long residentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // Figures need no display.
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

    scripted.clearWrites();
    const double bare = nsPerByte(port);
    const long before = residentKiB();
    view.setCapturing(true);
    scripted.clearWrites();
    const double watched = nsPerByte(port);
    std::printf("traced port, per byte sent: %.0f ns without the Wire view, %.0f ns with it "
                "(a byte lasts %d us on the wire)\n",
                bare, watched, 1'000'000 / kBytesPerSecond);

    const qint64 firstBatchMs = showBatch(view);
    std::printf("%d events shown at once: %lld ms; %d rows kept\n", kBytes, firstBatchMs,
                view.model().rowCount());
    std::printf("memory held by the rows: about %ld KiB\n", residentKiB() - before);

    for (int i = 0; i < kBytesPerSecond; ++i)
        port.write("I");
    std::printf("one second of a full line (%d bytes) shown in a full view: %lld ms\n",
                kBytesPerSecond, showBatch(view));
    return 0;
}
