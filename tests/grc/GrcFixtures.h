#pragma once

#include "GrcDescription.h"

#include <QByteArray>
#include <QString>

// Library descriptions for the tests, written with the library writer.
namespace GrcFixtures {

// A straight segment to (x, y).
GrcDescSegment line(double x, double y);

// A path with one figure from (x, y) through the given corner points.
GrcDescPath polygonPath(quint8 kind, std::initializer_list<double> points);

// An item of the given version exercising every field: a filled and outlined path tagged "Out1"
// (path data of `dataVersion`) with a curved segment, an open outlined path without data and a "CV"
// path whose figure must be dropped.
GrcDescItem fullItem(qint32 version, qint32 dataVersion);

// An item every reader version understands, written after the item under test.
GrcDescItem sentinelItem();

GrcDescLibrary library(std::vector<GrcDescItem> items);

QByteArray encode(const GrcDescLibrary &library);

// Writes the bytes to the file; returns its path.
QString writeFile(const QString &path, const QByteArray &bytes);

} // namespace GrcFixtures
