/*
 * Checks the text description format that builds test libraries. A parsed description is written
 * by encodeGrcLibrary and loaded by GrcLibrary, and every value it states must come back, so the
 * writer and the reader are held to the same field order. Faulty texts must be refused with the
 * line number and reason of their first problem.
 */
#include "GrcDescriptionParser.h"
#include "GrcLibrary.h"
#include "GrcWriter.h"

#include <QTest>

class TestGrcDescription : public QObject
{
    Q_OBJECT

private slots:
    void writesWhatItDescribes()
    {
        // Covers comments, escaped quotes, dates with and without a time, open and closed
        // polygons, each figure statement and one cv entry.
        const QStringList lines{
            "# a test library",
            "stamp 2021-03-04T05:06:07.089",
            "header 12",
            "item \"Home \\\"2\\\"\"   # quoted text with an escape",
            "version 1003",
            "stamps 2020-01-02 2020-01-03T04:05:06",
            "info \"two lights\"",
            "origin 25 2",
            "flag 1",
            "marker 1.5",
            "colour 1 2 3",
            "path",
            "fill 255 0 0",
            "outline 0 0 0 0.35",
            "data tag \"Out1\" number 1 colour 255 0 0 kind 3 extra 9",
            "circle 0 40 3 8",
            "path",
            "poly open -1 0 -1 30 1 30",
            "figure closed 0 0",
            "line 4 0",
            "curve 4 4 1 2 3 4",
            "segment 5 6 0 4 9 9 9 9",
            "rect 10 10 2 3",
            "cv 0 3",
        };
        const QString text = lines.join(u'\n');
        QString error;
        const auto description = parseGrcDescription(text, error);
        QVERIFY2(description, qPrintable(error));

        GrcLibrary library;
        const auto loadError = library.loadFromBytes(encodeGrcLibrary(*description).bytes);
        QVERIFY2(!loadError, qPrintable(loadError.value_or(QString())));
        // The written ".089" arrives as 89 milliseconds, and dates are read as UTC.
        QCOMPARE(library.libraryStamp, QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 89), Qt::UTC));
        QCOMPARE(library.headerValue, 12);
        QCOMPARE(library.size(), 1);
        const GrcItem &item = library.at(0);
        QCOMPARE(item.name, QStringLiteral("Home \"2\""));
        QCOMPARE(item.version, 1003);
        // A date without a time is midnight.
        QCOMPARE(item.stamp1, QDateTime(QDate(2020, 1, 2), QTime(0, 0), Qt::UTC));
        QCOMPARE(item.stamp2, QDateTime(QDate(2020, 1, 3), QTime(4, 5, 6), Qt::UTC));
        QCOMPARE(item.info, QStringLiteral("two lights"));
        QCOMPARE(item.originX, 25.0);
        QCOMPARE(item.itemFlag, quint8(1));
        QCOMPARE(item.markerSize, 1.5);
        QCOMPARE(item.itemColour, grcColour(1, 2, 3));
        QCOMPARE(item.paths.size(), 3);

        const GrcPath &lamp = item.paths.at(0);
        QCOMPARE(lamp.fillColour, grcColour(255, 0, 0));
        QCOMPARE(lamp.outlineWidth, 0.35);
        QCOMPARE(lamp.data->tag, QStringLiteral("Out1"));
        QCOMPARE(lamp.data->tagKind, qint16(3));
        QCOMPARE(lamp.data->tagExtra, 9);
        // The circle becomes seven segments; its start (28, 42) is the centre (0, 40) moved by the
        // origin (25, 2), with x a further radius 3 out.
        QCOMPARE(lamp.figures.front().segments.size(), std::size_t(7));
        QCOMPARE(lamp.figures.front().startX, 28.0);
        QCOMPARE(lamp.figures.front().startY, 42.0);

        const GrcPath &mast = item.paths.at(1);
        QCOMPARE(mast.figures.size(), std::size_t(3));
        QCOMPARE(mast.figures[0].kind, quint8(0));
        // The open polygon's three points make a start and two segments.
        QCOMPARE(mast.figures[0].segments.size(), std::size_t(2));
        const auto &segments = mast.figures[1].segments;
        QCOMPARE(segments.size(), std::size_t(3));
        // Figure 1 is the "figure closed" statement with its line, curve and segment; the curve's
        // last control value arrives as control2Y.
        QCOMPARE(segments[1].kind, quint8(2));
        QCOMPARE(segments[1].control2Y, 4.0);
        // The segment statement sets the kind and second byte directly: 5 and 6.
        QCOMPARE(segments[2].kind, quint8(5));
        QCOMPARE(segments[2].secondByte, quint8(6));
        // x 35 is the rect's 10 plus the origin's 25.
        QCOMPARE(mast.figures[2].bounds(), (GrcRect{35, 15, 2, 3}));

        // "cv 0 3" is kept as the text "0=3".
        QCOMPARE(item.cvList, QStringList{"0=3"});
    }

    void reportsTheFirstProblemWithItsLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("error");

        QTest::newRow("unknown statement") << "item \"A\"\nwobble 3"
                                           << "line 2: unknown statement";
        QTest::newRow("path before item") << "path"
                                          << "line 1: no item started";
        QTest::newRow("figure before path") << "item \"A\"\nline 1 2"
                                            << "line 2: no path started";
        QTest::newRow("line before figure") << "item \"A\"\npath\nline 1 2"
                                            << "line 3: no figure started";
        QTest::newRow("not a number") << "item \"A\"\norigin 1 x"
                                      << "line 2: \"x\" is not a number";
        // 256 does not fit a colour byte and gets the whole-number message.
        QTest::newRow("colour out of range") << "item \"A\"\ncolour 1 2 256"
                                             << "line 2: \"256\" is not a whole number";
        QTest::newRow("unquoted name") << "item A"
                                       << "line 1: expected a quoted text";
        QTest::newRow("unterminated text") << "item \"A"
                                           << "line 1: unterminated text";
        // Values after a complete statement are refused, not ignored.
        QTest::newRow("trailing value") << "header 1 2"
                                        << "line 1: unexpected \"2\"";
        // Three values cannot be split into x and y pairs.
        QTest::newRow("odd polygon") << "item \"A\"\npath\npoly closed 1 2 3"
                                     << "line 3: a polygon needs pairs";
        QTest::newRow("bad date") << "stamp yesterday"
                                  << "line 1: \"yesterday\" is not a date";
        QTest::newRow("unknown data field") << "item \"A\"\npath\ndata colour 1 2 3 size 4"
                                            << "line 3: unknown data field \"size\"";
    }

    void reportsTheFirstProblemWithItsLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, error);
        QString reported;
        QVERIFY(!parseGrcDescription(text, reported));
        // Only the start is compared, so text after the expected reason may vary.
        QVERIFY2(reported.startsWith(error), qPrintable(reported));
    }
};

// Nothing here draws, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestGrcDescription)
#include "tst_grcdescription.moc"
