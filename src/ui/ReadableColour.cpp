/*
 * Measures how well one colour reads on another with the sRGB relative-luminance contrast ratio,
 * and moves a colour step by step towards white or black until that ratio reaches
 * kMinimumContrast. setTextColour applies this per palette group, matching each group's text to
 * that group's own background.
 */
#include "ReadableColour.h"

#include <QWidget>

#include <cmath>

namespace {

// Linearises one sRGB channel given in 0 to 1: a straight segment up to 0.04045, the 2.4 power
// curve above it.
double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &colour)
{
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}

QColor mixed(const QColor &from, const QColor &to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
                            float(from.greenF() + (to.greenF() - from.greenF()) * share),
                            float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

} // namespace

namespace ReadableColour {

double contrast(const QColor &first, const QColor &second)
{
    // The 0.05 offset keeps the ratio finite for black: black on white gives 1.05 / 0.05 = 21.
    const double a = luminance(first) + 0.05;
    const double b = luminance(second) + 0.05;
    return a > b ? a / b : b / a;
}

QColor on(const QColor &colour, const QColor &background)
{
    if (contrast(colour, background) >= kMinimumContrast)
        return colour;
    // Towards whichever end of the scale lies farther from the background.
    const QColor end = luminance(background) < 0.18 ? QColor(Qt::white) : QColor(Qt::black);
    // Twenty steps of 5% each, and the first candidate that reads is returned, so the colour moves
    // no further than one step past what it needs; if none from 5% to 95% reaches the ratio, the
    // pure end colour is returned.
    constexpr int kSteps = 20;
    for (int step = 1; step < kSteps; ++step) {
        const QColor candidate = mixed(colour, end, double(step) / kSteps);
        if (contrast(candidate, background) >= kMinimumContrast)
            return candidate;
    }
    return end;
}

void setTextColour(QWidget *widget, QPalette::ColorRole textRole,
                   QPalette::ColorRole backgroundRole, const QColor &colour)
{
    QPalette palette = widget->palette();
    // Only the Active and Inactive groups are set; the Disabled group keeps whatever text colour
    // the palette already had.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, textRole, on(colour, palette.color(group, backgroundRole)));
    }
    widget->setPalette(palette);
}

} // namespace ReadableColour
