/*
 * Tests the GRC library reader by encoding fixture descriptions to bytes, loading them through
 * loadFromBytes and comparing the items, paths, figures and per-path data with the values the
 * fixtures wrote. Data-driven rows cover each item and data version, including conversion from
 * points to millimetres for older versions and skipping of versions treated as newer. Other tests
 * cover CV list text under different locales, library naming and discovery below folders, bounding
 * boxes of figures and items and their caching, and deep cloning. init resets the default locale
 * before each test because buildsCvList changes it.
 */
#include "GrcFixtures.h"
#include "GrcLibraries.h"
#include "GrcWriter.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace GrcFixtures;

namespace {

// Millimetres per typographic point: 25.4 mm per inch over 72 points per inch, so a stored 72
// becomes 25.4 mm.
constexpr double kMmPerPoint = 25.4 / 72.0;

// Encodes the description with the fixture encoder and loads it from memory; any load error is
// printed and becomes a null pointer, so callers only need QVERIFY on the result.
std::unique_ptr<GrcLibrary> load(const GrcDescLibrary &description)
{
    auto library = std::make_unique<GrcLibrary>();
    const auto error = library->loadFromBytes(encode(description));
    if (error)
        qWarning() << *error;
    return error ? nullptr : std::move(library);
}

} // namespace

class TestGrcReader : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function; buildsCvList sets other default locales, and resetting to C
    // here keeps number formatting in later tests independent of row order.
    void init() { QLocale::setDefault(QLocale::c()); }

    void readsHeader()
    {
        const auto loaded = load(library({sentinelItem()}));
        QVERIFY(loaded);
        QCOMPARE(loaded->libraryStamp, QDateTime(QDate(2022, 12, 31), QTime(12, 30), Qt::UTC));
        QCOMPARE(loaded->headerValue, 4711);
        QCOMPARE(loaded->size(), 1);
        // Each loaded item keeps a back-pointer to the library that owns it.
        QCOMPARE(loaded->at(0).owner, loaded.get());
    }

    // Versions up to 1002 store origins in points, and up to 1001 also outline widths; from 1003
    // both are millimetres. Extra info appears from 1004. Item 1005 and data 1003 are treated as
    // newer and must be skipped whole.
    void readsEveryItemVersion_data()
    {
        QTest::addColumn<int>("itemVersion");
        QTest::addColumn<int>("dataVersion");
        QTest::addColumn<double>("pointScale"); // origin: mm per stored unit
        QTest::addColumn<double>("widthScale"); // outline width: mm per stored unit
        QTest::addColumn<bool>("hasData");      // path data flag present
        QTest::addColumn<bool>("hasExtraInfo");
        QTest::addColumn<bool>("itemSkipped");
        QTest::addColumn<bool>("dataSkipped");

        QTest::newRow("item 1000, no data flag")
            << 1000 << 1002 << kMmPerPoint << kMmPerPoint << false << false << false << false;
        QTest::newRow("item 1001, data 1000")
            << 1001 << 1000 << kMmPerPoint << kMmPerPoint << true << false << false << false;
        QTest::newRow("item 1001, data 1001")
            << 1001 << 1001 << kMmPerPoint << kMmPerPoint << true << false << false << false;
        QTest::newRow("item 1002, data 1002")
            << 1002 << 1002 << kMmPerPoint << 1.0 << true << false << false << false;
        QTest::newRow("item 1003, data 1002")
            << 1003 << 1002 << 1.0 << 1.0 << true << false << false << false;
        QTest::newRow("item 1004, data 1002")
            << 1004 << 1002 << 1.0 << 1.0 << true << true << false << false;
        QTest::newRow("item 1004, newer data 1003")
            << 1004 << 1003 << 1.0 << 1.0 << true << true << false << true;
        QTest::newRow("newer item 1005")
            << 1005 << 1002 << 1.0 << 1.0 << true << true << true << false;
    }

    void readsEveryItemVersion()
    {
        QFETCH(int, itemVersion);
        QFETCH(int, dataVersion);
        QFETCH(double, pointScale);
        QFETCH(double, widthScale);
        QFETCH(bool, hasData);
        QFETCH(bool, hasExtraInfo);
        QFETCH(bool, itemSkipped);
        QFETCH(bool, dataSkipped);

        // The sentinel follows the item under test, so a reader that consumes too few or too many
        // bytes for any version shows up as a damaged second item.
        const auto loaded = load(library({fullItem(itemVersion, dataVersion), sentinelItem()}));
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), 2);

        // Whatever came before, the next item is read from the right place.
        const GrcItem &sentinel = loaded->at(1);
        QCOMPARE(sentinel.name, QStringLiteral("Sentinel"));
        QCOMPARE(sentinel.paths.size(), 1);
        QCOMPARE(sentinel.paths.at(0).tag(), QStringLiteral("Pad"));

        const GrcItem &item = loaded->at(0);
        QCOMPARE(item.version, itemVersion);
        // A skipped item keeps only its version; every other field stays default-constructed.
        if (itemSkipped) {
            QVERIFY(item.name.isEmpty());
            QVERIFY(item.paths.isEmpty());
            QVERIFY(!item.stamp1.isValid());
            return;
        }
        QCOMPARE(item.stamp1, QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8, 9), Qt::UTC));
        QCOMPARE(item.stamp2, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC));
        QCOMPARE(item.name, QStringLiteral("Home 3"));
        QCOMPARE(item.info, QStringLiteral("Three-light home signal"));
        QCOMPARE(item.extraInfo, hasExtraInfo ? QStringLiteral("extra") : QString());
        // A stored 72 at kMmPerPoint reads as 25.4 mm; at scale 1.0 it stays 72.
        QCOMPARE(item.originX, 72 * pointScale);
        QCOMPARE(item.originY, 36 * pointScale);
        QCOMPARE(item.itemFlag, quint8(3));
        QCOMPARE(item.markerSize, 2.5);
        QCOMPARE(item.itemColour, grcColour(10, 20, 30));
        QCOMPARE(item.paths.size(), 3);

        const GrcPath &lamp = item.paths.at(0);
        QCOMPARE(lamp.figures.size(), std::size_t(1));
        const GrcFigure &figure = lamp.figures.front();
        QCOMPARE(figure.kind, quint8(1));
        // Figure start and segment end points are stored relative to the item origin and come back
        // with originX and originY added.
        QCOMPARE(figure.startX, 1 + item.originX);
        QCOMPARE(figure.startY, 2 + item.originY);
        QCOMPARE(figure.segments.size(), std::size_t(3));
        QCOMPARE(figure.segments[1].endX, 11 + item.originX);
        QCOMPARE(figure.segments[1].endY, 12 + item.originY);
        const GrcSegment &curve = figure.segments[2];
        QCOMPARE(curve.kind, quint8(2));
        QCOMPARE(curve.secondByte, quint8(7));
        QCOMPARE(curve.endX, 1 + item.originX);
        // Control points stay as stored, without the origin.
        QCOMPARE(curve.control1X, 0.5);
        QCOMPARE(curve.control1Y, 0.25);
        QCOMPARE(curve.control2X, -1.0);
        QCOMPARE(curve.control2Y, 4.0);
        QCOMPARE(lamp.hasFill, quint8(1));
        QCOMPARE(lamp.fillColour, grcColour(255, 0, 0));
        QCOMPARE(lamp.hasOutline, quint8(1));
        QCOMPARE(lamp.outlineColour, grcColour(0, 0, 255));
        // A stored 7.2 reads as 2.54 mm for items 1000 and 1001 and stays 7.2 from 1002.
        QCOMPARE(lamp.outlineWidth, 7.2 * widthScale);

        const GrcPath &mast = item.paths.at(1);
        QCOMPARE(mast.figures.front().kind, quint8(0));
        QCOMPARE(mast.hasFill, quint8(0));
        QCOMPARE(mast.outlineColour, grcColour(1, 2, 3));
        // Only paths written with data get a data object; the mast has none even when the data
        // flag exists.
        QVERIFY(!mast.data);

        const GrcPath &cv = item.paths.at(2);
        // Without the data flag, as for item 1000, the CV path is read as a plain figure path and
        // no CV list is built.
        if (!hasData) {
            QVERIFY(!lamp.data);
            QVERIFY(!cv.data);
            QCOMPARE(cv.figures.size(), std::size_t(1));
            QVERIFY(item.cvList.isEmpty());
            return;
        }
        QVERIFY(lamp.data);
        QCOMPARE(lamp.data->version, dataVersion);
        // A skipped data block still records its version but leaves tag and numbers at their
        // defaults.
        if (dataSkipped) {
            QVERIFY(lamp.data->tag.isEmpty());
            QCOMPARE(lamp.data->tagNumber, 0.0);
            QCOMPARE(cv.figures.size(), std::size_t(1));
            return;
        }
        QCOMPARE(lamp.data->tagKind, qint16(5));
        QCOMPARE(lamp.data->tag, QStringLiteral("Out1"));
        QCOMPARE(lamp.data->tagColour, grcColour(255, 0, 0));
        // Number and value are read only from data version 1001, and tagExtra only at 1002; with
        // data 1000 both numbers stay zero, so the CV line becomes 0=0 instead of 29=6.
        const bool hasNumbers = dataVersion > 1000;
        QCOMPARE(lamp.data->tagNumber, hasNumbers ? 1.0 : 0.0);
        QCOMPARE(lamp.data->tagValue, hasNumbers ? 0.5 : 0.0);
        QCOMPARE(lamp.data->tagExtra, dataVersion == 1002 ? 77 : 0);
        QCOMPARE(cv.tag(), QStringLiteral("CV"));
        // A path tagged CV carries its settings in data, not in figures.
        QVERIFY(cv.figures.empty());
        QCOMPARE(item.cvList,
                 QStringList{hasNumbers ? QStringLiteral("29=6") : QStringLiteral("0=0")});
    }

    // Each CV entry joins number and value with '=' in the default locale's digits, decimal mark
    // and minus sign, without group separators. Negative zero prints as 0, at most 15 significant
    // digits are kept, and exponent form starts at 1e15.
    void buildsCvList_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("number");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("line");

        QTest::newRow("33=2") << "C" << 33.0 << 2.0 << "33=2";
        QTest::newRow("29=6") << "C" << 29.0 << 6.0 << "29=6";
        QTest::newRow("large value") << "C" << 191.0 << 255.0 << "191=255";
        QTest::newRow("fraction") << "C" << 4.0 << 0.5 << "4=0.5";
        QTest::newRow("no grouping") << "en_US" << 1234.0 << 1.0 << "1234=1";
        QTest::newRow("decimal comma") << "de_DE" << 4.0 << 0.5 << "4=0,5";
        QTest::newRow("negative whole") << "C" << -3.0 << 7.0 << "-3=7";
        QTest::newRow("negative fraction") << "C" << -2.5 << 0.0 << "-2.5=0";
        QTest::newRow("negative zero") << "C" << -0.0 << 1.0 << "0=1";
        QTest::newRow("widest whole without exponent")
            << "C" << 999999999999999.0 << 1.0 << "999999999999999=1";
        QTest::newRow("exponent from 1e15") << "C" << 1e15 << 1.0 << "1e+15=1";
        QTest::newRow("fifteen digits") << "C" << 0.1 << 1.0 / 3.0 << "0.1=0.333333333333333";
        QTest::newRow("own digits") << "ar_EG" << 33.0 << 2.0 << QString::fromUtf8("٣٣=٢");
        QTest::newRow("own minus sign") << "sv_SE" << -3.0 << 2.0 << QString::fromUtf8("−3=2");
    }

    void buildsCvList()
    {
        QFETCH(QString, locale);
        QFETCH(double, number);
        QFETCH(double, value);
        QFETCH(QString, line);
        // The reader formats CV numbers with the default locale; init restores C for the next
        // test.
        QLocale::setDefault(QLocale(locale));

        GrcDescItem item = sentinelItem();
        GrcDescPath cv;
        cv.data = GrcDescData{1002, 0, QStringLiteral("CV"), {}, number, value, 0};
        GrcDescPath other = cv;
        other.data->tag = QStringLiteral("cv"); // tags compare exactly
        // Both paths go before the sentinel's pad; the lower-case one must be ignored, leaving
        // exactly one CV line.
        item.paths.insert(item.paths.begin(), {cv, other});
        const auto loaded = load(library({item}));
        QVERIFY(loaded);
        GrcItem &cvItem = loaded->at(0);
        QCOMPARE(cvItem.cvList, QStringList{line});
        // Rebuilding after load must replace the list rather than append to it, so the result is
        // still one line.
        cvItem.buildCvList();
        QCOMPARE(cvItem.cvList, QStringList{line});
    }

    // The library name is the file name without its extension, whatever the extension's case; a
    // name without an extension is kept whole and spaces survive.
    void namesLibrariesAfterTheirFiles_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("Ab.dat") << "/x/Data/Ab.dat"
                                << "Ab";
        QTest::newRow("A.dat") << "/x/Data/A.dat"
                               << "A";
        QTest::newRow("four characters") << "/x/Data/Abcd"
                                         << "Abcd";
        QTest::newRow("spaces") << "/x/Data/Main signals.dat"
                                << "Main signals";
        QTest::newRow("upper-case extension") << "/x/Data/Block.DAT"
                                              << "Block";
    }

    void namesLibrariesAfterTheirFiles()
    {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QCOMPARE(grcLibraryName(path), name);
    }

    // Only .dat files directly inside a Data folder of each given root are loaded: notes.txt and
    // Outside.dat are passed over, and a root that does not exist adds no error.
    void loadsEveryLibraryBelowTheFolders()
    {
        QTemporaryDir program;
        QTemporaryDir installed;
        const QByteArray bytes = encode(library({sentinelItem()}));
        writeFile(program.filePath(QStringLiteral("Data/Ab.dat")), bytes);
        writeFile(program.filePath(QStringLiteral("Data/A.dat")), bytes);
        writeFile(program.filePath(QStringLiteral("Data/notes.txt")), "not a library");
        writeFile(program.filePath(QStringLiteral("Outside.dat")), bytes);
        writeFile(installed.filePath(QStringLiteral("Data/Zed.dat")), bytes);

        GrcLibraries libraries;
        const QStringList errors =
            loadLibrariesBelow(libraries, {program.path(), installed.path(), "/nonexistent"});
        QVERIFY(errors.isEmpty());
        // Names from both roots form one list in the order A, Ab, Zed, and at() follows that
        // order.
        QCOMPARE(libraries.names(), QStringList({"A", "Ab", "Zed"}));
        QCOMPARE(libraries.at(1).fileName, program.filePath(QStringLiteral("Data/Ab.dat")));
        QCOMPARE(libraries.findLibrary("Zed"), &libraries.at(2));
        QCOMPARE(libraries.at(0).findItem("Sentinel"), &libraries.at(0).at(0));
    }

    // Y is the top edge, the largest y. Points (0,0) and (10,5) give X 0, Y 5, width 10, height 5.
    // Adding (-3,-2) and (4,1) spreads x over -3..10 and y over -2..5, giving {-3, 5, 13, 7}.
    void boundsOfAFigure_data()
    {
        QTest::addColumn<QList<double>>("points");
        QTest::addColumn<QList<double>>("bounds"); // X, Y (top), Width, Height

        QTest::newRow("single point") << QList<double>{2, 3} << QList<double>{2, 3, 0, 0};
        QTest::newRow("grows right and up")
            << QList<double>{0, 0, 10, 5} << QList<double>{0, 5, 10, 5};
        QTest::newRow("grows left and down")
            << QList<double>{0, 0, -4, -6} << QList<double>{-4, 0, 4, 6};
        QTest::newRow("every side")
            << QList<double>{0, 0, 10, 5, -3, -2, 4, 1} << QList<double>{-3, 5, 13, 7};
    }

    void boundsOfAFigure()
    {
        QFETCH(QList<double>, points);
        QFETCH(QList<double>, bounds);
        // A start point plus one kind-1 segment for each later pair of coordinates.
        GrcFigure figure{1, points[0], points[1], {}};
        for (qsizetype i = 2; i < points.size(); i += 2)
            figure.segments.push_back(GrcSegment{1, 1, points[i], points[i + 1]});
        QCOMPARE(figure.bounds(), (GrcRect{bounds[0], bounds[1], bounds[2], bounds[3]}));
    }

    void boundsOfAnItem_data()
    {
        // Item bounds are the union of its figures, the origin and a marker square of side
        // markerSize centred on the origin. With marker 0 the origin still widens x to 10..15 and
        // y to 20..30.
        QTest::addColumn<double>("markerSize");
        QTest::addColumn<bool>("withFigures");
        QTest::addColumn<QList<double>>("bounds");

        // Origin (10, 20); the drawing spans x 12..15 and y 22..30.
        QTest::newRow("marker 0 keeps the origin") << 0.0 << true << QList<double>{10, 30, 5, 10};
        // A size-4 marker covers 8..12 by 18..22, so the union spans x 8..15 and y 18..30.
        QTest::newRow("marker centred on the origin") << 4.0 << true << QList<double>{8, 30, 7, 12};
        // With only the CV path the origin alone gives a zero-sized rect, and a size-2 marker
        // gives 9..11 by 19..21.
        QTest::newRow("no figures, marker 0") << 0.0 << false << QList<double>{10, 20, 0, 0};
        QTest::newRow("no figures, marker 2") << 2.0 << false << QList<double>{9, 21, 2, 2};
    }

    void boundsOfAnItem()
    {
        QFETCH(double, markerSize);
        QFETCH(bool, withFigures);
        QFETCH(QList<double>, bounds);

        GrcDescItem item = sentinelItem();
        item.originX = 10;
        item.originY = 20;
        item.markerSize = markerSize;
        item.paths = {polygonPath(1, {2, 2, 5, 10}), polygonPath(0, {4, 3, 3, 6})};
        GrcDescPath cv;
        cv.data = GrcDescData{1002, 0, QStringLiteral("CV"), {}, 1, 1, 0};
        item.paths.push_back(cv);
        // Replacing the paths leaves only the CV path, which has no figures.
        if (!withFigures)
            item.paths = {cv};
        const auto loaded = load(library({item}));
        QVERIFY(loaded);
        const GrcPathList &paths = loaded->at(0).paths;
        QCOMPARE(paths.bounds(), (GrcRect{bounds[0], bounds[1], bounds[2], bounds[3]}));
        // A path without figures reports an empty default rect.
        QCOMPARE(paths.at(paths.size() - 1).bounds(), GrcRect{});
    }

    // Bounds are computed once and cached. After a segment end moves to x 100, path and item still
    // report the old rect, while a clone recomputes and gives width 100 - 3 = 97.
    void boundsAreCachedButNotCloned()
    {
        const auto loaded = load(library({sentinelItem()}));
        QVERIFY(loaded);
        GrcItem &item = loaded->at(0);
        GrcPath &pad = item.paths.at(0);
        const GrcRect before = pad.bounds();
        QCOMPARE(before, (GrcRect{3, 8, 4, 4}));
        QCOMPARE(item.paths.bounds(), before);

        pad.figures.front().segments[1].endX = 100;
        QCOMPARE(pad.bounds(), before);
        QCOMPARE(item.paths.bounds(), before);
        const auto copy = item.clone();
        QCOMPARE(copy->paths.at(0).bounds().width, 97.0);
        QCOMPARE(copy->paths.bounds().width, 97.0);
    }

    // Clones copy the drawing and the data objects but not the owner, the extra info or the CV
    // list; the CV list stays empty until buildCvList runs on the clone.
    void clonesAreDeepAndIndependent()
    {
        auto loaded = load(library({fullItem(1004, 1002)}));
        QVERIFY(loaded);
        const GrcItem &original = loaded->at(0);
        auto first = original.clone();
        auto second = original.clone();

        QCOMPARE(first->owner, nullptr);
        // The clone's path list points at the clone, not at the original item.
        QCOMPARE(first->paths.owner(), first.get());
        QCOMPARE(first->name, original.name);
        QCOMPARE(first->info, original.info);
        QCOMPARE(first->stamp2, original.stamp2);
        QCOMPARE(first->originX, original.originX);
        QCOMPARE(first->markerSize, original.markerSize);
        QCOMPARE(first->itemColour, original.itemColour);
        QVERIFY(first->extraInfo.isEmpty());
        QVERIFY(first->cvList.isEmpty());
        QCOMPARE(first->paths.size(), original.paths.size());
        for (qsizetype i = 0; i < original.paths.size(); ++i) {
            const GrcPath &from = original.paths.at(i);
            const GrcPath &to = first->paths.at(i);
            QCOMPARE(to.figures, from.figures);
            QCOMPARE(to.hasFill, from.hasFill);
            QCOMPARE(to.fillColour, from.fillColour);
            QCOMPARE(to.outlineColour, from.outlineColour);
            QCOMPARE(to.outlineWidth, from.outlineWidth);
            QCOMPARE(bool(to.data), bool(from.data));
            if (from.data) {
                // Data is duplicated, not shared, so edits to one clone cannot reach another.
                QVERIFY(to.data.get() != from.data.get());
                QCOMPARE(to.data->tag, from.data->tag);
                QCOMPARE(to.data->tagExtra, from.data->tagExtra);
            }
        }
        first->buildCvList();
        QCOMPARE(first->cvList, QStringList{"29=6"});

        first->paths.at(0).figures.front().startX = -1;
        first->paths.at(0).data->tag = QStringLiteral("Out2");
        // Destroying the original library and the first clone must leave the second intact: startX
        // is still 1 plus origin 72, and the tag and the segments are unchanged.
        loaded.reset();
        first.reset();
        QCOMPARE(second->paths.at(0).figures.front().startX, 73.0);
        QCOMPARE(second->paths.at(0).data->tag, QStringLiteral("Out1"));
        QCOMPARE(second->paths.at(0).figures.front().segments.size(), std::size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestGrcReader)
#include "tst_grcreader.moc"
