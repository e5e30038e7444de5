#pragma once

#include <QColor>

class QPainter;
class QPaintDevice;
class TGrcItem;
class TGrcPathList;

// Main drawing of library items: (x, y) is the device position of the item's origin, zoom 1 draws
// one millimetre as 72 / 25.4 pixels, y points up the screen. Each figure is filled and outlined
// on its own, in file order. The QPainter forms draw through the caller's active painter (its
// state is restored afterwards); the QPaintDevice forms open a painter of their own.
void DrawItem(const TGrcItem &item, QPainter &painter, int x, double zoom, int y);
void DrawItem(const TGrcItem &item, QPaintDevice &canvas, int x, double zoom, int y);
void DrawPaths(const TGrcPathList &paths, QPainter &painter, int x, double zoom, int y);
void DrawPaths(const TGrcPathList &paths, QPaintDevice &canvas, int x, double zoom, int y);
// As DrawPaths, but paths that have a fill are filled with `fill` (a lit lamp).
void DrawPathsFilled(const TGrcPathList &paths, QPainter &painter, int x, const QColor &fill,
                     double zoom, int y);
void DrawPathsFilled(const TGrcPathList &paths, QPaintDevice &canvas, int x, const QColor &fill,
                     double zoom, int y);
