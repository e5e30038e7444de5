/*
 * Checks how items are drawn onto images and previews. drawItem places item points relative to the
 * device origin given by its third and fifth arguments, with item y pointing up the screen. The
 * tests also cover pen widths rounded to whole pixels, even-odd filling, fill and outline drawn
 * only when flagged, open figures never filled, recolouring by drawPathsFilled, a caller's painter
 * left as it was, and preview bitmaps with their own scale. Items are built with addPath on white
 * images and judged by sampled pixels and counts of non-white ones.
 */
#include "GrcDraw.h"
#include "GrcGeometry.h"
#include "GrcItem.h"
#include "GrcPreview.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

constexpr GrcColour kRed = grcColour(255, 0, 0);
constexpr GrcColour kBlack = grcColour(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// Zoom at which one millimetre is exactly one pixel.
constexpr double kOnePixelPerMm = 25.4 / 72.0;

struct PathStyle
{
    // An unset colour clears the matching has-flag in addPath; width is the outline width in
    // millimetres.
    std::optional<GrcColour> fill;
    std::optional<GrcColour> outline;
    double width = 0;
};

// Adds one path of figures; each figure is a kind followed by its points (absolute mm).
GrcPath &addPath(GrcItem &item, const PathStyle &style,
                 std::initializer_list<std::pair<quint8, QList<double>>> figures)
{
    auto path = std::make_unique<GrcPath>();
    for (const auto &[kind, points] : figures) {
        // Each pair after the start becomes a straight segment, so a point list needs an even
        // count of at least two.
        GrcFigure figure{kind, points[0], points[1], {}};
        for (qsizetype i = 2; i < points.size(); i += 2)
            figure.segments.push_back(GrcSegment{1, 1, points[i], points[i + 1]});
        path->figures.push_back(figure);
    }
    // An unset colour is stored as 0 with its flag cleared, so drawing has to go by the flags.
    path->hasFill = style.fill ? 1 : 0;
    path->fillColour = style.fill.value_or(0);
    path->hasOutline = style.outline ? 1 : 0;
    path->outlineColour = style.outline.value_or(0);
    path->outlineWidth = style.width;
    // The reference stays valid after the move: only the unique_ptr moves into item.paths, not the
    // path it owns.
    GrcPath &added = *path;
    item.paths.append(std::move(path));
    return added;
}

// The helpers below count non-white pixels as painted, so each canvas starts white.
QImage whiteCanvas(int width = 100, int height = 100)
{
    QImage canvas(width, height, QImage::Format_ARGB32);
    canvas.fill(kWhite);
    return canvas;
}

// Measures a horizontal line's thickness in pixels.
int paintedInColumn(const QImage &image, int x)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += image.pixel(x, y) != kWhite ? 1 : 0;
    return count;
}

int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) != kWhite ? 1 : 0;
    }
    return count;
}

} // namespace

class TestGrcDraw : public QObject
{
    Q_OBJECT

private slots:
    void penWidthIsRoundedToWholePixels_data()
    {
        QTest::addColumn<double>("widthMm");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("pixels");

        // The rows agree with about 2.83 pixels per millimetre at zoom 1: 0.5 mm is 1.42 and
        // rounds to 1, 2 mm is 5.67 and rounds to 6, 0.7 mm is 1.98 and rounds to 2, and 0.1 mm
        // rounds to 0 yet draws one pixel.
        QTest::newRow("0.5 mm is 1 px") << 0.5 << 1.0 << 1;
        QTest::newRow("0.1 mm is a hairline") << 0.1 << 1.0 << 1;
        QTest::newRow("2 mm is 6 px") << 2.0 << 1.0 << 6;
        QTest::newRow("1 mm at zoom 2 is 6 px") << 1.0 << 2.0 << 6;
        QTest::newRow("0.7 mm is 2 px") << 0.7 << 1.0 << 2;
    }

    void penWidthIsRoundedToWholePixels()
    {
        QFETCH(double, widthMm);
        QFETCH(double, zoom);
        QFETCH(int, pixels);

        GrcItem item;
        const double f = GrcGeometry::drawFactor(zoom);
        // The line is 60 / f millimetres long, so with f as pixels per millimetre it runs from x
        // 20 to x 80 on row 50 at any zoom, and column 50 always cuts it.
        addPath(item, {std::nullopt, kBlack, widthMm}, {{0, {0, 0, 60 / f, 0}}});
        QImage canvas = whiteCanvas();
        drawItem(item, canvas, 20, zoom, 50);
        QCOMPARE(paintedInColumn(canvas, 50), pixels);
        QCOMPARE(canvas.pixel(50, 50), qRgb(0, 0, 0));
    }

    void placesPointsRelativeToTheOrigin()
    {
        GrcItem item;
        item.originX = 100;
        item.originY = 200;
        // 0.5 and 10.5 mm from the origin round to even: pixels 0 and 10.
        addPath(item, {kRed, std::nullopt, 0},
                {{1, {100.5, 205, 110.5, 205, 110.5, 215, 100.5, 215}}});
        QImage canvas = whiteCanvas();
        // The origin lands at device (50, 60), and each row is 60 minus the point's height above
        // the origin: 5 and 15 mm give rows 55 and 45.
        drawItem(item, canvas, 50, kOnePixelPerMm, 60);

        // Device square: x 50..60, y 45..55 (y of the item points up the screen).
        const QRgb red = qRgb(255, 0, 0);
        QCOMPARE(canvas.pixel(50, 50), red);
        QCOMPARE(canvas.pixel(59, 50), red);
        QCOMPARE(canvas.pixel(60, 50), kWhite);
        QCOMPARE(canvas.pixel(49, 50), kWhite);
        QCOMPARE(canvas.pixel(55, 45), red);
        QCOMPARE(canvas.pixel(55, 54), red);
        QCOMPARE(canvas.pixel(55, 44), kWhite);
        QCOMPARE(canvas.pixel(55, 56), kWhite);
        // 100 pixels is 10 by 10, so nothing beyond the square is painted.
        QCOMPARE(paintedPixels(canvas), 100);
    }

    void fillsEvenOdd()
    {
        GrcItem item;
        // One figure tracing an outer and an inner square in the same direction.
        addPath(item, {kRed, std::nullopt, 0},
                {{1, {0, 0, 30, 0, 30, 30, 0, 30, 0, 0, 10, 10, 20, 10, 20, 20, 10, 20, 10, 10}}});
        QImage canvas = whiteCanvas();
        drawItem(item, canvas, 10, kOnePixelPerMm, 50);
        // Device (15, 45) is item (5, 5) inside the ring, and (25, 35) is item (15, 15) inside the
        // hole. With both squares traced in the same direction, a nonzero rule would fill the hole
        // too.
        QCOMPARE(canvas.pixel(15, 45), qRgb(255, 0, 0));
        QCOMPARE(canvas.pixel(25, 35), kWhite);
    }

    void outlinesButNeverFillsAnOpenFigure()
    {
        GrcItem item;
        addPath(item, {kRed, kBlack, 0.1}, {{0, {0, 0, 40, 0, 40, 40}}});
        QImage canvas = whiteCanvas();
        // The path has a fill colour, so the inside stays white only because kind 0 marks the
        // figure open.
        drawItem(item, canvas, 10, kOnePixelPerMm, 60);
        QCOMPARE(canvas.pixel(40, 50), kWhite);        // inside the triangle
        QCOMPARE(canvas.pixel(30, 60), qRgb(0, 0, 0)); // first edge
        QCOMPARE(canvas.pixel(30, 40), qRgb(0, 0, 0)); // closing edge back to the start
    }

    void drawsFillAndOutlineOnlyWhenFlagged_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<bool>("outline");
        QTest::addColumn<QRgb>("inside");
        QTest::addColumn<QRgb>("edge");

        const QRgb red = qRgb(255, 0, 0);
        const QRgb black = qRgb(0, 0, 0);
        QTest::newRow("fill and outline") << true << true << red << black;
        QTest::newRow("fill without border") << true << false << red << red;
        QTest::newRow("outline only") << false << true << kWhite << black;
        QTest::newRow("neither") << false << false << kWhite << kWhite;
    }

    void drawsFillAndOutlineOnlyWhenFlagged()
    {
        QFETCH(bool, fill);
        QFETCH(bool, outline);
        QFETCH(QRgb, inside);
        QFETCH(QRgb, edge);

        GrcItem item;
        addPath(item,
                {fill ? std::optional(kRed) : std::nullopt,
                 outline ? std::optional(kBlack) : std::nullopt, 1.5},
                {{1, {0, 0, 40, 0, 40, 40, 0, 40}}});
        QImage canvas = whiteCanvas();
        drawItem(item, canvas, 10, kOnePixelPerMm, 60);
        // Device (30, 40) is item (20, 20) inside the square; (10, 40) lies on its left edge,
        // which shows the fill when no outline is drawn.
        QCOMPARE(canvas.pixel(30, 40), inside);
        QCOMPARE(canvas.pixel(10, 40), edge);
    }

    void filledDrawingRecoloursOnlyFilledPaths()
    {
        GrcItem item;
        addPath(item, {kRed, std::nullopt, 0}, {{1, {0, 0, 20, 0, 20, 20, 0, 20}}});
        addPath(item, {std::nullopt, kBlack, 0.1}, {{1, {40, 0, 60, 0, 60, 20, 40, 20}}});
        QImage canvas = whiteCanvas();
        drawPathsFilled(item.paths, canvas, 10, QColor(0, 0, 255), kOnePixelPerMm, 60);
        // The filled path takes the given blue instead of its red; the outline-only path keeps its
        // black edge at x 50 and stays empty inside.
        QCOMPARE(canvas.pixel(20, 50), qRgb(0, 0, 255));
        QCOMPARE(canvas.pixel(60, 50), kWhite);
        QCOMPARE(canvas.pixel(50, 50), qRgb(0, 0, 0));
    }

    void drawsThroughTheCallersPainter()
    {
        GrcItem item;
        addPath(item, {kRed, std::nullopt, 0}, {{1, {0, 0, 20, 0, 20, 20, 0, 20}}});
        QImage canvas = whiteCanvas();
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::green);
        drawItem(item, painter, 10, kOnePixelPerMm, 60);
        // After drawItem returns, the caller's antialiasing hint and green pen must still be set.
        QVERIFY(painter.testRenderHint(QPainter::Antialiasing));
        QCOMPARE(painter.pen().color(), QColor(Qt::green));
        painter.end();
        // Without smoothing every pixel is either the fill or the background.
        QCOMPARE(paintedPixels(canvas), 400);
    }

    void createsWhitePreviewBitmaps()
    {
        const QImage bitmap = createPreviewBitmap(25, 50);
        QCOMPARE(bitmap.size(), QSize(25, 50));
        QCOMPARE(bitmap.format(), QImage::Format_ARGB32);
        QCOMPARE(paintedPixels(bitmap), 0);
        QCOMPARE(bitmap.pixel(24, 49), qRgb(255, 255, 255));
    }

    void previewFitsFiftyByHundredMillimetres()
    {
        QCOMPARE(previewFactor(25, 50), 0.42);
        QCOMPARE(previewFactor(54, 54), 0.5);

        GrcItem item;
        item.originX = 30; // previews ignore the origin
        addPath(item, {kRed, std::nullopt, 0}, {{1, {0, 0, 50, 0, 50, 100, 0, 100}}});
        QImage bitmap = createPreviewBitmap(25, 50);
        drawPreview(item.paths, bitmap);
        // 50 mm is 21 pixels wide; 100 mm is 42 pixels high, standing on the bottom edge.
        const QRgb red = qRgb(255, 0, 0);
        // At factor 0.42, 50 mm is 21 pixels and 100 mm is 42 rows, so from bottom row 49 the fill
        // reaches row 8.
        QCOMPARE(bitmap.pixel(0, 49), red);
        QCOMPARE(bitmap.pixel(20, 49), red);
        QCOMPARE(bitmap.pixel(21, 49), kWhite);
        QCOMPARE(bitmap.pixel(10, 8), red);
        QCOMPARE(bitmap.pixel(10, 7), kWhite);
        QCOMPARE(paintedPixels(bitmap), 21 * 42);
    }

    void previewFillsAcrossFiguresEvenOdd()
    {
        GrcItem item;
        addPath(item, {kRed, std::nullopt, 0},
                {{1, {0, 0, 100, 0, 100, 100, 0, 100}}, {1, {25, 25, 75, 25, 75, 75, 25, 75}}});
        QImage bitmap = createPreviewBitmap(104, 104);
        drawPreview(item.paths, bitmap);
        // The inner square is a second figure of the same path, and even-odd filling across
        // figures leaves it empty.
        QCOMPARE(bitmap.pixel(5, 95), qRgb(255, 0, 0));
        QCOMPARE(bitmap.pixel(50, 54), kWhite);
    }

    void previewNeedsAClosedFirstFigureToFill()
    {
        GrcItem item;
        addPath(item, {kRed, std::nullopt, 0},
                {{0, {0, 0, 10, 0}}, {1, {20, 20, 80, 20, 80, 80, 20, 80}}});
        QImage bitmap = createPreviewBitmap(104, 104);
        drawPreview(item.paths, bitmap);
        // With the first figure open nothing is filled, not even the closed second figure, and
        // with no outline nothing is drawn.
        QCOMPARE(paintedPixels(bitmap), 0);
    }

    void previewDrawsOpenFiguresAsPolylines()
    {
        GrcItem item;
        addPath(item, {kRed, kBlack, 2}, {{0, {10, 10, 90, 10, 90, 90}}});
        QImage bitmap = createPreviewBitmap(104, 104);
        drawPreview(item.paths, bitmap);
        const QRgb black = qRgb(0, 0, 0);
        QCOMPARE(bitmap.pixel(50, 94), black);  // first line
        QCOMPARE(bitmap.pixel(90, 50), black);  // second line
        QCOMPARE(bitmap.pixel(50, 54), kWhite); // no closing line
        QCOMPARE(bitmap.pixel(80, 80), kWhite); // never filled
    }
};

QTEST_MAIN(TestGrcDraw)
#include "tst_grcdraw.moc"
