// Signal library benchmark: load speed of 100 library files of 50 items, and the time to draw one
// signal and one list preview. Prints its figures; not part of the test run.

#include "GrcDescriptionParser.h"
#include "GrcDraw.h"
#include "GrcLibraries.h"
#include "GrcPreview.h"
#include "GrcWriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr int kFiles = 100;
constexpr int kItemsPerFile = 50;
constexpr int kLoadRuns = 5;
constexpr int kDrawRuns = 2000;

GrcDescLibrary fiftyItemLibrary()
{
    QFile source(QStringLiteral(ZUB_SAMPLE_SOURCE));
    if (!source.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", ZUB_SAMPLE_SOURCE);
    QString error;
    auto library = parseGrcDescription(QString::fromUtf8(source.readAll()), error);
    if (!library)
        qFatal("%s", qPrintable(error));
    const std::vector<GrcDescItem> models = library->items;
    library->items.clear();
    for (int i = 0; i < kItemsPerFile; ++i)
        library->items.push_back(models[std::size_t(i) % models.size()]);
    return *library;
}

template <typename Work> double microsecondsPerRun(int runs, Work work)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < runs; ++i)
        work();
    return double(clock.nsecsElapsed()) / 1000.0 / runs;
}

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
    if (!hasDisplay && !platformChosen(argc, argv))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace

int main(int argc, char *argv[])
{
    defaultToOffscreen(argc, argv);
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QByteArray bytes = encodeGrcLibrary(fiftyItemLibrary()).bytes;
    QStringList files;
    for (int i = 0; i < kFiles; ++i) {
        QFile file(dir.filePath(QStringLiteral("Library%1.dat").arg(i)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the benchmark files");
        files << file.fileName();
    }

    double bestMs = 1e300;
    for (int run = 0; run < kLoadRuns; ++run) {
        GrcLibraries libraries;
        QElapsedTimer clock;
        clock.start();
        if (!libraries.loadAll(files).isEmpty())
            qFatal("benchmark files did not load");
        bestMs = std::min(bestMs, double(clock.nsecsElapsed()) / 1e6);
    }
    const double megabytes = double(bytes.size()) * kFiles / 1e6;
    out << "load: " << kFiles << " files x " << kItemsPerFile << " items, " << megabytes
        << " MB in " << bestMs << " ms (best of " << kLoadRuns << "): " << megabytes / bestMs * 1000
        << " MB/s\n";

    GrcLibrary library;
    if (library.loadFromBytes(bytes))
        qFatal("benchmark file did not load");
    const GrcItem &signal = library.at(2);
    QImage canvas(200, 320, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    out << "draw one signal (" << signal.name << ", zoom 1): "
        << microsecondsPerRun(kDrawRuns, [&] { drawItem(signal, canvas, 100, 1.0, 300); })
        << " us\n";
    out << "draw one 25 x 50 preview: " << microsecondsPerRun(kDrawRuns, [&] {
        QImage preview = createPreviewBitmap(25, 50);
        drawPreview(signal.paths, preview);
    }) << " us\n";
    return 0;
}
