// Signal simulation benchmark: one light-engine tick plus a full repaint of a surface with eight
// signals, per frame, and the CPU that 10 s of simulation (625 frames of 16 ms) costs. Prints its
// figures; not part of the test run.

#include "GrcLibraries.h"
#include "LightEngine.h"
#include "SignalLayout.h"
#include "SurfaceRenderer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace {

constexpr QSize kSurface{980, 640};
constexpr int kWarmUpFrames = 50;
constexpr int kTimedFrames = 2000;
constexpr int kSimulatedSeconds = 10;

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // It paints into images only: no display is needed, so none is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    GrcLibraries libraries;
    loadLibrariesBelow(libraries, {QStringLiteral(ZUB_SAMPLE_LIBRARY_PARENT)});
    std::vector<std::pair<const GrcItem *, QString>> models;
    for (const auto &library : libraries) {
        for (const auto &item : *library)
            models.emplace_back(item.get(), library->name);
    }
    if (models.empty())
        qFatal("no signal libraries below %s", ZUB_SAMPLE_LIBRARY_PARENT);

    SignalLayout layout({kSurface.width() / 2, kSurface.height() - 50});
    for (int slot = 0; slot < SignalLayout::kSlots; ++slot) {
        const auto &[item, family] = models[std::size_t(slot) % models.size()];
        layout.addSignal(*item, family, {70 + 112 * slot, 420});
    }
    layout.buildAspectRows();

    // Every output flashing or fading keeps the engine and the lamps busy.
    LightEngine engine;
    std::array<int, 8> maxima;
    maxima.fill(127);
    engine.start(maxima);
    engine.applyAspect(0xFF, 0x0F, 0xAA);

    // The format of the widget's backing store, into which the surface really paints. (Plain
    // ARGB32 makes the raster engine's line drawing about 30 times slower.)
    QImage canvas(kSurface, QImage::Format_ARGB32_Premultiplied);
    SurfaceView view;
    view.size = kSurface;
    view.selectedAspect = 1;
    view.simulating = true;
    auto frame = [&] {
        engine.tick();
        layout.applyLightColours(engine);
        QPainter painter(&canvas);
        paintSurface(painter, layout, view);
    };

    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    std::vector<double> micros;
    micros.reserve(kTimedFrames);
    QElapsedTimer clock;
    for (int i = 0; i < kTimedFrames; ++i) {
        clock.start();
        frame();
        micros.push_back(double(clock.nsecsElapsed()) / 1000.0);
    }
    std::sort(micros.begin(), micros.end());
    double total = 0;
    for (double m : micros)
        total += m;
    out << "frame (tick + repaint of 8 signals, " << kSurface.width() << "x" << kSurface.height()
        << "): mean " << total / kTimedFrames / 1000.0 << " ms, median "
        << micros[micros.size() / 2] / 1000.0 << " ms, p99 "
        << micros[micros.size() * 99 / 100] / 1000.0 << " ms (goal <= 2 ms)\n";

    const int frames = kSimulatedSeconds * 1000 / LightEngine::kTickMs;
    const double cpuBefore = cpuSeconds();
    for (int i = 0; i < frames; ++i)
        frame();
    const double cpu = cpuSeconds() - cpuBefore;
    out << "CPU for " << kSimulatedSeconds << " s of simulation (" << frames << " frames): " << cpu
        << " s (" << 1000.0 * cpu / frames << " ms a frame), " << 100.0 * cpu / kSimulatedSeconds
        << " % of one core\n";
    return 0;
}
