/*
 * Builds the library descriptions that the reader tests encode and load: straight segments,
 * one-figure polygon paths, a full item that sets every field, a small sentinel item, and a
 * library with fixed header values around given items. encode keeps only the writer's bytes.
 * writeFile stores bytes on disk, creates the parent folders, and stops the test program if the
 * write fails.
 */
#include "GrcFixtures.h"

#include "GrcWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace GrcFixtures {

GrcDescSegment line(double x, double y)
{
    GrcDescSegment segment;
    segment.x = x;
    segment.y = y;
    return segment;
}

GrcDescPath polygonPath(quint8 kind, std::initializer_list<double> points)
{
    GrcDescFigure figure;
    figure.kind = kind;
    // Values are read in pairs, so an even count of at least two is expected: {1, 2, 11, 2, 11,
    // 12} gives start (1, 2) and straight segments to (11, 2) and (11, 12).
    auto value = points.begin();
    figure.startX = *value++;
    figure.startY = *value++;
    while (value != points.end()) {
        // x is read on its own line because the order in which two *value++ arguments of one call
        // are evaluated is unspecified.
        const double x = *value++;
        figure.segments.push_back(line(x, *value++));
    }
    GrcDescPath path;
    path.figures.push_back(figure);
    return path;
}

GrcDescItem fullItem(qint32 version, qint32 dataVersion)
{
    GrcDescItem item;
    item.version = version;
    item.stamp1 = {2023, 4, 5, 6, 7, 8, 9};
    item.stamp2 = {2024, 2, 29, 23, 59, 59, 999};
    item.name = QStringLiteral("Home 3");
    item.extraInfo = QStringLiteral("extra");
    item.info = QStringLiteral("Three-light home signal");
    item.originX = 72;
    item.originY = 36;
    item.flag = 3;
    item.markerSize = 2.5;
    item.colour = {10, 20, 30};

    GrcDescPath lamp = polygonPath(1, {1, 2, 11, 2, 11, 12});
    GrcDescSegment curve = line(1, 12);
    curve.kind = 2;
    curve.secondByte = 7;
    curve.controls[0] = 0.5;
    curve.controls[1] = 0.25;
    curve.controls[2] = -1;
    curve.controls[3] = 4;
    lamp.figures[0].segments.push_back(curve);
    lamp.fill = GrcDescColour{255, 0, 0};
    lamp.outline = GrcDescColour{0, 0, 255};
    lamp.outlineWidth = 7.2;
    // Only the lamp and CV data take dataVersion, so the same item can be written with several
    // path-data versions.
    lamp.data = GrcDescData{dataVersion, 5, QStringLiteral("Out1"), {255, 0, 0}, 1, 0.5, 77};

    GrcDescPath mast = polygonPath(0, {0, 0, 0, 30});
    mast.outline = GrcDescColour{1, 2, 3};
    mast.outlineWidth = 1;

    GrcDescPath cv = polygonPath(1, {0, 0, 5, 0, 5, 5});
    cv.data = GrcDescData{dataVersion, 0, QStringLiteral("CV"), {}, 29, 6, 0};

    item.paths = {lamp, mast, cv};
    return item;
}

GrcDescItem sentinelItem()
{
    GrcDescItem item;
    item.name = QStringLiteral("Sentinel");
    item.originX = 3;
    item.originY = 4;
    GrcDescPath pad = polygonPath(1, {0, 0, 4, 0, 4, 4, 0, 4});
    pad.fill = GrcDescColour{0, 255, 0};
    pad.data = GrcDescData{1002, 0, QStringLiteral("Pad"), {}, 1, 0, 0};
    item.paths = {pad};
    return item;
}

GrcDescLibrary library(std::vector<GrcDescItem> items)
{
    GrcDescLibrary result;
    // With fixed values, encoding the same items gives the same bytes each time, so the damage
    // tests can take field offsets from one encoding and patch another.
    result.stamp = {2022, 12, 31, 12, 30, 0, 0};
    result.headerValue = 4711;
    result.items = std::move(items);
    return result;
}

QByteArray encode(const GrcDescLibrary &library)
{
    return encodeGrcLibrary(library).bytes;
}

QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write fixture %s", qPrintable(path));
    return path;
}

} // namespace GrcFixtures
