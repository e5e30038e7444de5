// Signal library benchmark: parse speed of 100 libraries of 50 items against memcpy of the same
// bytes, the load speed of the same as files, and the time to draw one signal and one list
// preview. Prints its figures; not part of the test run.

#include "GrcDescriptionParser.h"
#include "GrcDraw.h"
#include "GrcLibraries.h"
#include "GrcPreview.h"
#include "GrcWriter.h"

#include "../common/BenchFigure.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Every run parses kFiles copies of the same kItemsPerFile-item library from memory and also loads
// them from disk.
constexpr int kFiles = 100;
constexpr int kItemsPerFile = 50;
// The number of interleaved runs behind each min / median / max spread.
constexpr int kLoadRuns = 7;
// Each draw figure is the mean over this many calls.
constexpr int kDrawRuns = 2000;

// Parses the sample description source, then refills its items cyclically up to kItemsPerFile.
// With three parsed items the list runs 0, 1, 2, 0, 1, 2, and so on. Failing to read or parse the
// source is fatal.
GrcDescLibrary fiftyItemLibrary()
{
    QFile source(QStringLiteral(ZUB_SAMPLE_SOURCE));
    if (!source.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", ZUB_SAMPLE_SOURCE);
    QString error;
    auto library = parseGrcDescription(QString::fromUtf8(source.readAll()), error);
    if (!library)
        qFatal("%s", qPrintable(error));
    // The items are copied out first because the library's own list is cleared before it is
    // refilled.
    const std::vector<GrcDescItem> models = library->items;
    library->items.clear();
    for (int i = 0; i < kItemsPerFile; ++i)
        library->items.push_back(models[std::size_t(i) % models.size()]);
    return *library;
}

// Returns the mean time of one call to work, in microseconds.
template <typename Work> double microsecondsPerRun(int runs, Work work)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i)
        work();
    return double(clock.nsecsElapsed()) / 1000.0 / runs;
}

// Keeps the compiler from dropping a copy nobody reads.
void escape(void *pointer)
{
    asm volatile("" : : "g"(pointer) : "memory");
}

// Reports an explicit platform choice, made either through QT_QPA_PLATFORM or a -platform /
// --platform flag. The loop skips argv[0], the program name.
bool platformChosen(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

// The benchmark draws into images only; without a display Qt would abort before the first figure.
void defaultToOffscreen(int argc, char *argv[])
{
    const bool hasDisplay =
        !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    // Offscreen is forced only when neither DISPLAY nor WAYLAND_DISPLAY is set and no platform was
    // chosen.
    if (!hasDisplay && !platformChosen(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char *argv[])
{
    // This has to run before QGuiApplication is built, because the platform is picked during its
    // construction.
    defaultToOffscreen(argc, argv);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir dir;
    // The library is encoded once, and every file and memory buffer gets these same bytes.
    const QByteArray bytes = encodeGrcLibrary(fiftyItemLibrary()).bytes;
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(dir.filePath(QStringLiteral("Library%1.dat").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark files");
        files << file.fileName();
    }

    // Parse speed from memory, interleaved run by run with a memcpy of the same bytes so that the
    // load of a shared machine falls on both alike.
    const double megabytes = double(bytes.size()) * kFiles / 1e6;
    // Each parse reads its own copy of the bytes, and the memcpy copies all kFiles buffers into
    // one contiguous target.
    std::vector<QByteArray> buffers(kFiles, bytes);
    std::vector<char> copyTarget(std::size_t(bytes.size()) * kFiles);
    std::vector<double> parseRates;
    std::vector<double> copyRates;
    std::vector<double> fileRates;
    for (int run = 0; run < kLoadRuns; ++run) {
        QElapsedTimer clock;
        clock.start();
        char *target = copyTarget.data();
        for (const QByteArray &buffer : buffers) {
            std::memcpy(target, buffer.constData(), std::size_t(buffer.size()));
            target += buffer.size();
        }
        // Clamping the time to at least 1 ns avoids dividing by zero if the copy finishes within
        // the timer's resolution.
        copyRates.push_back(megabytes / (double(std::max<qint64>(clock.nsecsElapsed(), 1)) / 1e9));
        escape(copyTarget.data());

        // The empty libraries are allocated before the clock restarts, so only loadFromBytes is
        // timed.
        std::vector<std::unique_ptr<GrcLibrary>> parsed;
        for (int i = 0; i < kFiles; ++i)
            parsed.push_back(std::make_unique<GrcLibrary>());
        clock.restart();
        for (int i = 0; i < kFiles; ++i) {
            // A true result from loadFromBytes is treated as failure here, and likewise a
            // non-empty result from loadAll below.
            if (parsed[std::size_t(i)]->loadFromBytes(buffers[std::size_t(i)]))
                qFatal("benchmark bytes did not parse");
        }
        parseRates.push_back(megabytes / (double(clock.nsecsElapsed()) / 1e9));

        GrcLibraries libraries;
        clock.restart();
        if (!libraries.loadAll(files).isEmpty())
            qFatal("benchmark files did not load");
        fileRates.push_back(megabytes / (double(clock.nsecsElapsed()) / 1e9));
    }
    const Bench::Spread parse = Bench::spreadOf(parseRates);
    const Bench::Spread copy = Bench::spreadOf(copyRates);
    out << kFiles << " libraries x " << kItemsPerFile << " items, " << megabytes << " MB, "
        << kLoadRuns << " interleaved runs, MB/s min / median / max:\n"
        << "  parse from memory     " << Bench::formatSpread(parse, 1) << "\n"
        << "  memcpy of the bytes   " << Bench::formatSpread(copy, 1) << "\n"
        << "  load from the files   " << Bench::formatSpread(Bench::spreadOf(fileRates), 1) << "\n"
        << "  parse / memcpy        " << parse.median / copy.median << " (medians)\n";
    // The figure passes when the parse median is at least 400 MB/s; the memcpy median from the
    // same runs is shown beside it as the reference.
    Bench::printFigure(out, QStringLiteral("signal library parse, MB/s"),
                       QStringLiteral("memcpy %1 MB/s").arg(copy.median, 0, 'f', 0),
                       Bench::Goal::AtLeast, 400, QStringLiteral("MB/s"), parse, 0);

    GrcLibrary library;
    if (library.loadFromBytes(bytes))
        qFatal("benchmark file did not load");
    // Both draw timings use the library's item at index 2.
    const GrcItem &signal = library.at(2);
    // The canvas is filled once and reused, so each later draw paints over the earlier ones.
    QImage canvas(200, 320, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    out << "draw one signal (" << signal.name << ", zoom 1): "
        << microsecondsPerRun(kDrawRuns, [&] { drawItem(signal, canvas, 100, 1.0, 300); })
        << " us\n";
    // Each timed preview run also includes creating a fresh 25 × 50 bitmap.
    out << "draw one 25 x 50 preview: " << microsecondsPerRun(kDrawRuns, [&] {
        QImage preview = createPreviewBitmap(25, 50);
        drawPreview(signal.paths, preview);
    }) << " us\n";
    return 0;
}
