/*
 * Checks ReadableColour in three ways. contrast() must give fixed ratios in either order. on()
 * must keep a signal colour that already reaches kMinimumContrast on its background, and otherwise
 * change it until it does while red stays above green or the reverse. setTextColour must apply
 * this to a widget's palette role. The rows cover light and dark button and window backgrounds.
 */
#include "ReadableColour.h"

#include <QPushButton>
#include <QTest>

// Red and green captions must stay readable, and still red and green, on light and dark themes.
class ReadableColourTest : public QObject
{
    Q_OBJECT

private slots:
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("first");
        QTest::addColumn<QColor>("second");
        QTest::addColumn<double>("ratio");
        // The expected values fix the scale: 21 for black on white, 1 for equal colours, the same
        // in either order.
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("same colour") << QColor(200, 0, 0) << QColor(200, 0, 0) << 1.0;
        QTest::newRow("either order") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("pure red on white") << QColor(Qt::red) << QColor(Qt::white) << 4.0;
    }

    void contrastRatio()
    {
        QFETCH(QColor, first);
        QFETCH(QColor, second);
        QFETCH(double, ratio);
        // The 0.01 tolerance allows for rounding; on failure the message shows the computed ratio.
        QVERIFY2(qAbs(ReadableColour::contrast(first, second) - ratio) < 0.01,
                 qPrintable(QString::number(ReadableColour::contrast(first, second))));
    }

    void signalColoursReadOnTheirBackground_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("unchanged");
        const QColor red(200, 0, 0);
        const QColor green(0, 140, 0);
        const QColor lightButton(0xef, 0xef, 0xef);
        const QColor darkButton(0x5e, 0x5c, 0x5b);
        const QColor darkBase(0x30, 0x2f, 0x2e);
        // Only red on a light button is expected to pass unchanged. Every other row must be
        // adjusted, including red on red, where the result may end up black or white.
        QTest::newRow("red on a light button") << red << lightButton << true;
        // Bold, but not large: a shade darker than before.
        QTest::newRow("green on a light button") << green << lightButton << false;
        QTest::newRow("red on a dark button") << red << darkButton << false;
        QTest::newRow("green on a dark button") << green << darkButton << false;
        QTest::newRow("red on a dark window") << red << darkBase << false;
        QTest::newRow("red on mid grey") << red << QColor(0x80, 0x80, 0x80) << false;
        QTest::newRow("red on red") << red << red << false;
    }

    void signalColoursReadOnTheirBackground()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, background);
        QFETCH(bool, unchanged);
        const QColor shown = ReadableColour::on(colour, background);
        QVERIFY2(ReadableColour::contrast(shown, background) >= ReadableColour::kMinimumContrast,
                 qPrintable(shown.name()));
        // shown == colour must match unchanged exactly, so an adjustment that was not needed fails
        // as much as one that is missing.
        QCOMPARE(shown == colour, unchanged);
        // Still recognisably the same signal colour: the strongest channel stays strongest.
        if (shown != QColor(Qt::white) && shown != QColor(Qt::black)) {
            const bool redWanted = colour.red() > colour.green();
            QCOMPARE(shown.red() > shown.green(), redWanted);
        }
    }

    void buttonCaptionFollowsItsPalette_data()
    {
        QTest::addColumn<QColor>("button");
        QTest::newRow("light") << QColor(0xef, 0xef, 0xef);
        QTest::newRow("dark") << QColor(0x42, 0x42, 0x45);
    }

    void buttonCaptionFollowsItsPalette()
    {
        QFETCH(QColor, button);
        QPushButton widget(QStringLiteral("E-STOP"));
        QPalette palette = widget.palette();
        palette.setColor(QPalette::Button, button);
        widget.setPalette(palette);
        ReadableColour::setTextColour(&widget, QPalette::ButtonText, QPalette::Button,
                                      QColor(200, 0, 0));
        // Reads the Active group, the one a focused window shows.
        const QColor text = widget.palette().color(QPalette::Active, QPalette::ButtonText);
        QVERIFY2(ReadableColour::contrast(text, button) >= ReadableColour::kMinimumContrast,
                 qPrintable(text.name()));
        // After any adjustment, the caption must still be more red than green on both light and
        // dark buttons.
        QVERIFY(text.red() > text.green());
    }
};

QTEST_MAIN(ReadableColourTest)
#include "tst_readablecolour.moc"
