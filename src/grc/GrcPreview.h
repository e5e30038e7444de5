#pragma once

#include <QImage>

class GrcPathList;

// A preview bitmap of that size, solid white.
QImage createPreviewBitmap(int width, int height);

// Draws the paths into the bitmap so that a region 50 mm wide and 100 mm high, with the millimetre
// point (0, 0) at the bottom-left corner, fits the bitmap less 4 pixels.
void drawPreview(const GrcPathList &paths, QImage &bitmap);

// Pixels per millimetre of a preview of that size.
double previewFactor(int width, int height);
