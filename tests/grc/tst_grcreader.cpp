#include "GrcFixtures.h"
#include "GrcLibraries.h"
#include "GrcWriter.h"

#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace GrcFixtures;

namespace {

constexpr double kMmPerPoint = 25.4 / 72.0;

std::unique_ptr<TGrcLibrary> load(const GrcDescLibrary &description)
{
    auto library = std::make_unique<TGrcLibrary>();
    const auto error = library->LoadFromBytes(encode(description));
    if (error)
        qWarning() << *error;
    return error ? nullptr : std::move(library);
}

} // namespace

class TestGrcReader : public QObject
{
    Q_OBJECT

private slots:
    void init() { QLocale::setDefault(QLocale::c()); }

    void readsHeader()
    {
        const auto loaded = load(library({sentinelItem()}));
        QVERIFY(loaded);
        QCOMPARE(loaded->LibraryStamp, QDateTime(QDate(2022, 12, 31), QTime(12, 30), Qt::UTC));
        QCOMPARE(loaded->HeaderValue, 4711);
        QCOMPARE(loaded->size(), 1);
        QCOMPARE(loaded->at(0).Owner, loaded.get());
    }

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

        const auto loaded = load(library({fullItem(itemVersion, dataVersion), sentinelItem()}));
        QVERIFY(loaded);
        QCOMPARE(loaded->size(), 2);

        // Whatever came before, the next item is read from the right place.
        const TGrcItem &sentinel = loaded->at(1);
        QCOMPARE(sentinel.Name, QStringLiteral("Sentinel"));
        QCOMPARE(sentinel.Paths.size(), 1);
        QCOMPARE(sentinel.Paths.at(0).tag(), QStringLiteral("Pad"));

        const TGrcItem &item = loaded->at(0);
        QCOMPARE(item.Version, itemVersion);
        if (itemSkipped) {
            QVERIFY(item.Name.isEmpty());
            QVERIFY(item.Paths.isEmpty());
            QVERIFY(!item.Stamp1.isValid());
            return;
        }
        QCOMPARE(item.Stamp1, QDateTime(QDate(2023, 4, 5), QTime(6, 7, 8, 9), Qt::UTC));
        QCOMPARE(item.Stamp2, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC));
        QCOMPARE(item.Name, QStringLiteral("Home 3"));
        QCOMPARE(item.Info, QStringLiteral("Three-light home signal"));
        QCOMPARE(item.ExtraInfo, hasExtraInfo ? QStringLiteral("extra") : QString());
        QCOMPARE(item.OriginX, 72 * pointScale);
        QCOMPARE(item.OriginY, 36 * pointScale);
        QCOMPARE(item.ItemFlag, quint8(3));
        QCOMPARE(item.MarkerSize, 2.5);
        QCOMPARE(item.ItemColour, grcColour(10, 20, 30));
        QCOMPARE(item.Paths.size(), 3);

        const TGrcPath &lamp = item.Paths.at(0);
        QCOMPARE(lamp.Figures.size(), std::size_t(1));
        const GrcFigure &figure = lamp.Figures.front();
        QCOMPARE(figure.Kind, quint8(1));
        QCOMPARE(figure.StartX, 1 + item.OriginX);
        QCOMPARE(figure.StartY, 2 + item.OriginY);
        QCOMPARE(figure.Segments.size(), std::size_t(3));
        QCOMPARE(figure.Segments[1].EndX, 11 + item.OriginX);
        QCOMPARE(figure.Segments[1].EndY, 12 + item.OriginY);
        const GrcSegment &curve = figure.Segments[2];
        QCOMPARE(curve.Kind, quint8(2));
        QCOMPARE(curve.SecondByte, quint8(7));
        QCOMPARE(curve.EndX, 1 + item.OriginX);
        // Control points stay as stored, without the origin.
        QCOMPARE(curve.Control1X, 0.5);
        QCOMPARE(curve.Control1Y, 0.25);
        QCOMPARE(curve.Control2X, -1.0);
        QCOMPARE(curve.Control2Y, 4.0);
        QCOMPARE(lamp.HasFill, quint8(1));
        QCOMPARE(lamp.FillColour, grcColour(255, 0, 0));
        QCOMPARE(lamp.HasOutline, quint8(1));
        QCOMPARE(lamp.OutlineColour, grcColour(0, 0, 255));
        QCOMPARE(lamp.OutlineWidth, 7.2 * widthScale);

        const TGrcPath &mast = item.Paths.at(1);
        QCOMPARE(mast.Figures.front().Kind, quint8(0));
        QCOMPARE(mast.HasFill, quint8(0));
        QCOMPARE(mast.OutlineColour, grcColour(1, 2, 3));
        QVERIFY(!mast.Data);

        const TGrcPath &cv = item.Paths.at(2);
        if (!hasData) {
            QVERIFY(!lamp.Data);
            QVERIFY(!cv.Data);
            QCOMPARE(cv.Figures.size(), std::size_t(1));
            QVERIFY(item.CvList.isEmpty());
            return;
        }
        QVERIFY(lamp.Data);
        QCOMPARE(lamp.Data->Version, dataVersion);
        if (dataSkipped) {
            QVERIFY(lamp.Data->Tag.isEmpty());
            QCOMPARE(lamp.Data->TagNumber, 0.0);
            QCOMPARE(cv.Figures.size(), std::size_t(1));
            return;
        }
        QCOMPARE(lamp.Data->TagKind, qint16(5));
        QCOMPARE(lamp.Data->Tag, QStringLiteral("Out1"));
        QCOMPARE(lamp.Data->TagColour, grcColour(255, 0, 0));
        const bool hasNumbers = dataVersion > 1000;
        QCOMPARE(lamp.Data->TagNumber, hasNumbers ? 1.0 : 0.0);
        QCOMPARE(lamp.Data->TagValue, hasNumbers ? 0.5 : 0.0);
        QCOMPARE(lamp.Data->TagExtra, dataVersion == 1002 ? 77 : 0);
        QCOMPARE(cv.tag(), QStringLiteral("CV"));
        QVERIFY(cv.Figures.empty());
        QCOMPARE(item.CvList,
                 QStringList{hasNumbers ? QStringLiteral("29=6") : QStringLiteral("0=0")});
    }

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
    }

    void buildsCvList()
    {
        QFETCH(QString, locale);
        QFETCH(double, number);
        QFETCH(double, value);
        QFETCH(QString, line);
        QLocale::setDefault(QLocale(locale));

        GrcDescItem item = sentinelItem();
        GrcDescPath cv;
        cv.data = GrcDescData{1002, 0, QStringLiteral("CV"), {}, number, value, 0};
        GrcDescPath other = cv;
        other.data->tag = QStringLiteral("cv"); // tags compare exactly
        item.paths.insert(item.paths.begin(), {cv, other});
        const auto loaded = load(library({item}));
        QVERIFY(loaded);
        TGrcItem &cvItem = loaded->at(0);
        QCOMPARE(cvItem.CvList, QStringList{line});
        cvItem.BuildCvList();
        QCOMPARE(cvItem.CvList, QStringList{line});
    }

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
        QCOMPARE(GrcLibraryName(path), name);
    }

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

        TGrcLibraries libraries;
        const QStringList errors =
            LoadLibrariesBelow(libraries, {program.path(), installed.path(), "/nonexistent"});
        QVERIFY(errors.isEmpty());
        QCOMPARE(libraries.names(), QStringList({"A", "Ab", "Zed"}));
        QCOMPARE(libraries.at(1).FileName, program.filePath(QStringLiteral("Data/Ab.dat")));
        QCOMPARE(libraries.findLibrary("Zed"), &libraries.at(2));
        QCOMPARE(libraries.at(0).findItem("Sentinel"), &libraries.at(0).at(0));
    }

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
        GrcFigure figure{1, points[0], points[1], {}};
        for (qsizetype i = 2; i < points.size(); i += 2)
            figure.Segments.push_back(GrcSegment{1, 1, points[i], points[i + 1]});
        QCOMPARE(figure.bounds(), (GrcRect{bounds[0], bounds[1], bounds[2], bounds[3]}));
    }

    void boundsOfAnItem_data()
    {
        QTest::addColumn<double>("markerSize");
        QTest::addColumn<bool>("withFigures");
        QTest::addColumn<QList<double>>("bounds");

        // Origin (10, 20); the drawing spans x 12..15 and y 22..30.
        QTest::newRow("marker 0 keeps the origin") << 0.0 << true << QList<double>{10, 30, 5, 10};
        QTest::newRow("marker centred on the origin") << 4.0 << true << QList<double>{8, 30, 7, 12};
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
        if (!withFigures)
            item.paths = {cv};
        const auto loaded = load(library({item}));
        QVERIFY(loaded);
        const TGrcPathList &paths = loaded->at(0).Paths;
        QCOMPARE(paths.GetBounds(), (GrcRect{bounds[0], bounds[1], bounds[2], bounds[3]}));
        QCOMPARE(paths.at(paths.size() - 1).GetBounds(), GrcRect{});
    }

    void boundsAreCachedButNotCloned()
    {
        const auto loaded = load(library({sentinelItem()}));
        QVERIFY(loaded);
        TGrcItem &item = loaded->at(0);
        TGrcPath &pad = item.Paths.at(0);
        const GrcRect before = pad.GetBounds();
        QCOMPARE(before, (GrcRect{3, 8, 4, 4}));
        QCOMPARE(item.Paths.GetBounds(), before);

        pad.Figures.front().Segments[1].EndX = 100;
        QCOMPARE(pad.GetBounds(), before);
        QCOMPARE(item.Paths.GetBounds(), before);
        const auto copy = item.Clone();
        QCOMPARE(copy->Paths.at(0).GetBounds().Width, 97.0);
        QCOMPARE(copy->Paths.GetBounds().Width, 97.0);
    }

    void clonesAreDeepAndIndependent()
    {
        auto loaded = load(library({fullItem(1004, 1002)}));
        QVERIFY(loaded);
        const TGrcItem &original = loaded->at(0);
        auto first = original.Clone();
        auto second = original.Clone();

        QCOMPARE(first->Owner, nullptr);
        QCOMPARE(first->Paths.owner(), first.get());
        QCOMPARE(first->Name, original.Name);
        QCOMPARE(first->Info, original.Info);
        QCOMPARE(first->Stamp2, original.Stamp2);
        QCOMPARE(first->OriginX, original.OriginX);
        QCOMPARE(first->MarkerSize, original.MarkerSize);
        QCOMPARE(first->ItemColour, original.ItemColour);
        QVERIFY(first->ExtraInfo.isEmpty());
        QVERIFY(first->CvList.isEmpty());
        QCOMPARE(first->Paths.size(), original.Paths.size());
        for (qsizetype i = 0; i < original.Paths.size(); ++i) {
            const TGrcPath &from = original.Paths.at(i);
            const TGrcPath &to = first->Paths.at(i);
            QCOMPARE(to.Figures, from.Figures);
            QCOMPARE(to.HasFill, from.HasFill);
            QCOMPARE(to.FillColour, from.FillColour);
            QCOMPARE(to.OutlineColour, from.OutlineColour);
            QCOMPARE(to.OutlineWidth, from.OutlineWidth);
            QCOMPARE(bool(to.Data), bool(from.Data));
            if (from.Data) {
                QVERIFY(to.Data.get() != from.Data.get());
                QCOMPARE(to.Data->Tag, from.Data->Tag);
                QCOMPARE(to.Data->TagExtra, from.Data->TagExtra);
            }
        }
        first->BuildCvList();
        QCOMPARE(first->CvList, QStringList{"29=6"});

        first->Paths.at(0).Figures.front().StartX = -1;
        first->Paths.at(0).Data->Tag = QStringLiteral("Out2");
        loaded.reset();
        first.reset();
        QCOMPARE(second->Paths.at(0).Figures.front().StartX, 73.0);
        QCOMPARE(second->Paths.at(0).Data->Tag, QStringLiteral("Out1"));
        QCOMPARE(second->Paths.at(0).Figures.front().Segments.size(), std::size_t(3));
    }
};

QTEST_GUILESS_MAIN(TestGrcReader)
#include "tst_grcreader.moc"
