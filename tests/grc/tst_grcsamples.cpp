/*
 * Loads every library below the sample folder set at build time and checks each item's tags,
 * lamp-to-pad numbering, CV list shape and drawing extent.
 */
#include "GrcLibraries.h"

#include <QRegularExpression>
#include <QTest>

// The shipped libraries must give the configurator real signals: lamps with matching pads and
// complete aspects.
class TestGrcSamples : public QObject
{
    Q_OBJECT

private slots:
    void shippedLibrariesAreComplete()
    {
        GrcLibraries libraries;
        const QStringList errors =
            loadLibrariesBelow(libraries, {QStringLiteral(ZUB_SAMPLE_LIBRARY_PARENT)});
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('\n')));
        // At least three libraries and, at the end, twelve items must be found.
        QVERIFY(libraries.size() >= 3);

        const QRegularExpression lampTag(QStringLiteral("^Out([1-8])$"));
        int models = 0;
        for (const auto &library : libraries) {
            for (const auto &item : *library) {
                ++models;
                QSet<int> lamps;
                QList<int> pads;
                QSet<QString> tags;
                for (const auto &path : item->paths) {
                    tags << path->tag();
                    // Lamp numbers from Out1 to Out8 go into a set, so a repeated lamp counts
                    // once.
                    if (const auto match = lampTag.match(path->tag()); match.hasMatch())
                        lamps << match.captured(1).toInt();
                    if (path->tag() == QLatin1String("Pad"))
                        pads << qRound(path->data->tagNumber);
                }
                const QString where = library->name + '/' + item->name;
                QVERIFY2(tags.contains("Outline") && tags.contains("Text") &&
                             tags.contains("Texture") && tags.contains("CV"),
                         qPrintable(where));
                // Pads must run 0, 1, 2 and so on in order, one more than the distinct lamps; two
                // lamps need pads 0, 1 and 2.
                QCOMPARE(pads.size(), lamps.size() + 1);
                for (int pad = 0; pad < pads.size(); ++pad)
                    QCOMPARE(pads[pad], pad);
                // Entry n must start with "n=", so the list is numbered from 0 without gaps.
                QVERIFY2(item->cvList.size() >= 8 && item->cvList.size() % 4 == 0,
                         qPrintable(where));
                for (qsizetype entry = 0; entry < item->cvList.size(); ++entry)
                    QVERIFY(item->cvList[entry].startsWith(QString::number(entry) + '='));
                const GrcRect bounds = item->paths.bounds();
                // Y is the top edge, so these checks keep x within 0..50 and the drawing between 0
                // and 100 vertically.
                QVERIFY2(bounds.x >= 0 && bounds.right() <= 50 && bounds.bottom() >= 0 &&
                             bounds.y <= 100,
                         qPrintable(where));
            }
        }
        QVERIFY(models >= 12);
    }
};

QTEST_GUILESS_MAIN(TestGrcSamples)
#include "tst_grcsamples.moc"
