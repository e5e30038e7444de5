#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace ReadableColour {

// The contrast asked of text: 4.5 to 1, what normal-sized text needs to be read comfortably.
inline constexpr double kMinimumContrast = 4.5;

// Contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(const QColor &first, const QColor &second);

// A signal colour (red for danger, green for go) made lighter or darker, keeping its hue, until
// it reads on the background: red stays red on a dark theme as on a light one.
QColor on(const QColor &colour, const QColor &background);

// Gives the widget's text role the colour, adjusted to the widget's own background role.
void setTextColour(QWidget *widget, QPalette::ColorRole textRole,
                   QPalette::ColorRole backgroundRole, const QColor &colour);

} // namespace ReadableColour
