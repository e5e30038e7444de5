#pragma once

#include <QColor>

class QPainter;
class QPaintDevice;
class GrcItem;
class GrcPathList;

// Main drawing of library items: (x, y) is the device position of the item's origin, zoom 1 draws
// one millimetre as 72 / 25.4 pixels, y points up the screen. Each figure is filled and outlined
// on its own, in file order. The QPainter forms draw through the caller's active painter (its
// state is restored afterwards); the QPaintDevice forms open a painter of their own.
void drawItem(const GrcItem &item, QPainter &painter, int x, double zoom, int y);
void drawItem(const GrcItem &item, QPaintDevice &canvas, int x, double zoom, int y);
void drawPaths(const GrcPathList &paths, QPainter &painter, int x, double zoom, int y);
void drawPaths(const GrcPathList &paths, QPaintDevice &canvas, int x, double zoom, int y);
// As drawPaths, but paths that have a fill are filled with `fill` (a lit lamp).
void drawPathsFilled(const GrcPathList &paths, QPainter &painter, int x, const QColor &fill,
                     double zoom, int y);
void drawPathsFilled(const GrcPathList &paths, QPaintDevice &canvas, int x, const QColor &fill,
                     double zoom, int y);
