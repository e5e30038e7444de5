/*
 * Checks that the signal library reader either loads a file or refuses it with a reason, and never
 * keeps part of it. The base is one encoded file holding every item version and path-data version
 * plus the sentinel. The writer's field map gives the offsets that tests overwrite with extreme
 * values, while the truncation and seeded-mutation tests damage the file in other ways. Libraries
 * that do load go through exercise(), which copies and draws each item so the sanitizer build can
 * catch faults in the loaded tree. Folder-level tests check that GrcLibraries keeps the good files
 * in order and reports each failure with its path and reason.
 */
#include "GrcDraw.h"
#include "GrcFixtures.h"
#include "GrcLibraries.h"
#include "GrcPreview.h"
#include "GrcWriter.h"
#include "HostileFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <random>

using namespace GrcFixtures;

namespace {

// Every version the reader knows, and the newer ones it skips, in one file.
GrcEncodedLibrary everyVersion()
{
    std::vector<GrcDescItem> items;
    // The order fixes the record names used below: the version 1005 item is item 5, the item with
    // path data 1003 is item 8, and the sentinel is the tenth item that fixtureLoads counts.
    for (int version : {1000, 1001, 1002, 1003, 1004, 1005})
        items.push_back(fullItem(version, 1002));
    for (int dataVersion : {1000, 1001, 1003})
        items.push_back(fullItem(1004, dataVersion));
    items.push_back(sentinelItem());
    return encodeGrcLibrary(library(items));
}

void setInt32(QByteArray &bytes, qint64 offset, qint32 value)
{
    // The four bytes at offset must lie inside the array; callers ensure this through the field
    // map, a minimum length of 11, or below(size - 4).
    qToLittleEndian(value, bytes.data() + offset);
}

// Fields of the records a reader of today skips through their next offset (see everyVersion()).
bool insideSkippedRecord(const QString &field)
{
    // The reader steps over damage inside these records, so it could not cause a refusal; these
    // records are left out of the damage rows. The exception is their next-offset field, which
    // drives the skip.
    for (const QString prefix : {"item 5 ", "item 8 path 0 data ", "item 8 path 2 data "}) {
        if (field.startsWith(prefix) && field != prefix + "next offset")
            return true;
    }
    return false;
}

std::optional<QString> loadBytes(const QByteArray &bytes)
{
    GrcLibrary library;
    return library.loadFromBytes(bytes);
}

// Uses a library the way the program does, so faults in the loaded tree show up under the
// sanitizers.
void exercise(const GrcLibrary &library)
{
    QImage canvas(64, 64, QImage::Format_ARGB32);
    // Drawing and the cv list work on a clone, and the canvas is never read: only memory faults
    // count here.
    for (const auto &item : library) {
        item->paths.bounds();
        const auto copy = item->clone();
        copy->buildCvList();
        drawItem(*copy, canvas, 32, 1.0, 60);
        drawPathsFilled(copy->paths, canvas, 32, Qt::yellow, 0.5, 60);
        QImage preview = createPreviewBitmap(25, 50);
        drawPreview(copy->paths, preview);
    }
}

QList<QByteArray> mutationSeeds()
{
    // The seeds are the generated fixture plus each *.dat file in the sample folder set at build
    // time; files that fail to open are left out.
    QList<QByteArray> seeds{everyVersion().bytes};
    const QDir samples(QStringLiteral(ZUB_SAMPLE_LIBRARY_DIR));
    for (const QFileInfo &file : samples.entryInfoList({QStringLiteral("*.dat")}, QDir::Files)) {
        QFile input(file.absoluteFilePath());
        if (input.open(QIODevice::ReadOnly))
            seeds << input.readAll();
    }
    return seeds;
}

} // namespace

class TestGrcDamage : public QObject
{
    Q_OBJECT

private slots:
    void fixtureLoads()
    {
        // Guards the base fixture: if it did not load, every refusal below would prove nothing.
        GrcLibrary library;
        const auto error = library.loadFromBytes(everyVersion().bytes);
        QVERIFY2(!error, qPrintable(error.value_or(QString())));
        QCOMPARE(library.size(), 10);
    }

    void rejectsWrongHeaders_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray good = everyVersion().bytes;

        QTest::newRow("empty") << QByteArray() << "ends too early";
        QByteArray lower = good;
        // The length byte sits at offset 0, so bytes 1 to 6 hold the six signature letters, and
        // this lower-cases the last one.
        lower[6] = 'b';
        QTest::newRow("lower-case signature") << lower << "no GRCLIB signature";
        QByteArray shortSignature = good;
        shortSignature[0] = 5;
        QTest::newRow("signature length 5") << shortSignature << "no GRCLIB signature";
        QByteArray longSignature = good;
        // A length of 200 runs past the 100 bytes kept, so reading the signature itself runs
        // short.
        longSignature[0] = char(200);
        QTest::newRow("signature longer than the file")
            << longSignature.left(100) << "no GRCLIB signature";
        // One byte fewer or one byte more leaves the stored length one off from the real size.
        QTest::newRow("stored length too large") << good.chopped(1) << "stored length";
        QTest::newRow("stored length too small") << good + '\0' << "stored length";
    }

    void rejectsWrongHeaders()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const auto error = loadBytes(bytes);
        QVERIFY(error);
        QVERIFY2(error->contains(reason), qPrintable(*error));
    }

    void rejectsInvalidDates_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QList<int>>("stamp"); // year month day hour minute second millisecond
        QTest::addColumn<bool>("valid");

        // Each case runs on the library stamp and again on an item's second stamp, so both date
        // readings are checked.
        for (const char *where : {"library", "item"}) {
            const auto row = [&](const char *name, QList<int> stamp, bool valid) {
                QTest::addRow("%s %s", where, name) << QString::fromLatin1(where) << stamp << valid;
            };
            row("month 0", {2024, 0, 1, 0, 0, 0, 0}, false);
            row("month 13", {2024, 13, 1, 0, 0, 0, 0}, false);
            row("day 0", {2024, 1, 0, 0, 0, 0, 0}, false);
            row("30 February", {2024, 2, 30, 0, 0, 0, 0}, false);
            row("29 February 2023", {2023, 2, 29, 0, 0, 0, 0}, false);
            row("hour 24", {2024, 1, 1, 24, 0, 0, 0}, false);
            row("minute 60", {2024, 1, 1, 0, 60, 0, 0}, false);
            row("second 60", {2024, 1, 1, 0, 0, 60, 0}, false);
            row("millisecond 1000", {2024, 1, 1, 0, 0, 0, 1000}, false);
            row("year 0", {0, 1, 1, 0, 0, 0, 0}, false);
            row("year 10000", {10000, 1, 1, 0, 0, 0, 0}, false);
            row("29 February 2024", {2024, 2, 29, 0, 0, 0, 0}, true);
            row("year 9999 last moment", {9999, 12, 31, 23, 59, 59, 999}, true);
            // Expected to load: 65536 + 1 is 65537, and the row counts on only its low 16 bits
            // taking effect, which leaves year 1; year 10000 above is refused.
            row("year 1 above 16 bits", {65536 + 1, 1, 1, 0, 0, 0, 0}, true);
        }
    }

    void rejectsInvalidDates()
    {
        QFETCH(QString, where);
        QFETCH(QList<int>, stamp);
        QFETCH(bool, valid);
        const GrcDescStamp date{stamp[0], stamp[1], stamp[2], stamp[3],
                                stamp[4], stamp[5], stamp[6]};
        // The sentinel alone keeps the rest of the file valid, so the date is the only thing that
        // can fail.
        GrcDescLibrary description = library({sentinelItem()});
        if (where == QLatin1String("library"))
            description.stamp = date;
        else
            description.items[0].stamp2 = date;
        const auto error = loadBytes(encode(description));
        QCOMPARE(!error, valid);
        if (error)
            QVERIFY2(error->contains("invalid date"), qPrintable(*error));
    }

    void rejectsDamagedCountsAndLengths_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint32>("value");

        const GrcEncodedLibrary encoded = everyVersion();
        const auto size = qint32(encoded.bytes.size());
        // Each field in the writer's map gets INT32_MAX, INT32_MIN and -1. Counts and lengths also
        // get the file size, which is large yet still within the bytes. "file length" skips that
        // last value because the file size is its correct value. Every row must be refused.
        for (const GrcFieldSpan &field : encoded.fields) {
            if (insideSkippedRecord(field.name))
                continue;
            const QByteArray name = field.name.toUtf8();
            QTest::addRow("%s = max", name.constData()) << field.offset << qint32(INT32_MAX);
            QTest::addRow("%s = min", name.constData()) << field.offset << qint32(INT32_MIN);
            QTest::addRow("%s = -1", name.constData()) << field.offset << qint32(-1);
            if (field.name.endsWith(QLatin1String("count")) ||
                (field.name.endsWith(QLatin1String("length")) && field.name != "file length"))
                QTest::addRow("%s = file size", name.constData()) << field.offset << size;
        }
    }

    void rejectsDamagedCountsAndLengths()
    {
        QFETCH(qint64, offset);
        QFETCH(qint32, value);
        // A fresh encoding is made per row; the offsets from the data function fit it because the
        // same description encodes to the same bytes.
        QByteArray bytes = everyVersion().bytes;
        setInt32(bytes, offset, value);
        QVERIFY(loadBytes(bytes));
    }

    void rejectsEveryTruncation()
    {
        const QByteArray whole = everyVersion().bytes;
        // The stored file length sits right after the length byte and the six signature letters.
        const qint64 lengthOffset = 7;
        for (qsizetype length = 0; length < whole.size(); ++length) {
            QByteArray bytes = whole.left(length);
            // A consistent length field, so the reader itself meets the missing bytes.
            if (length >= lengthOffset + 4)
                setInt32(bytes, lengthOffset, qint32(length));
            GrcLibrary library;
            const auto error = library.loadFromBytes(bytes);
            QVERIFY2(error, qPrintable(QStringLiteral("prefix of %1 bytes loaded").arg(length)));
            QVERIFY(library.isEmpty());
        }
    }

    void skipsBadFilesAndReportsThem()
    {
        QTemporaryDir dir;
        const QByteArray good = encode(library({sentinelItem()}));
        GrcDescLibrary badDate = library({sentinelItem()});
        badDate.items[0].stamp1.month = 0;
        const QString first = writeFile(dir.filePath(QStringLiteral("Data/First.dat")), good);
        const QString broken =
            writeFile(dir.filePath(QStringLiteral("Data/Broken.dat")), encode(badDate));
        // Three bytes short of the length its header states.
        const QString truncated =
            writeFile(dir.filePath(QStringLiteral("Data/Cut.dat")), good.chopped(3));
        const QString last = writeFile(dir.filePath(QStringLiteral("Data/Last.dat")), good);
        const QString missing = dir.filePath(QStringLiteral("Data/Missing.dat"));

        GrcLibraries libraries;
        // Inputs in order are good, bad date, cut, missing, good. The two good files become
        // libraries named by their base names, and the three errors come back in input order, each
        // with its native path.
        const QStringList errors = libraries.loadAll({first, broken, truncated, missing, last});
        QCOMPARE(libraries.names(), QStringList({"First", "Last"}));
        QCOMPARE(errors.size(), 3);
        QVERIFY2(errors[0].contains(QDir::toNativeSeparators(broken)), qPrintable(errors[0]));
        QVERIFY(errors[0].contains("invalid date"));
        QVERIFY2(errors[1].contains(QDir::toNativeSeparators(truncated)), qPrintable(errors[1]));
        QVERIFY(errors[1].contains("stored length"));
        QVERIFY(errors[2].contains(QDir::toNativeSeparators(missing)));
    }

    // Libraries are read at start-up: one that is no file or far too large is skipped at once
    // with its log line, and the others still load. One at the limit is read and judged by its
    // contents (its stored length does not match the zeros after it).
    void skipsHostileFilesAtStartUp_data()
    {
        HostileFiles::addRows(
            QStringLiteral("it is larger than 16 MiB, more than any signal library"));
    }

    void skipsHostileFilesAtStartUp()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QByteArray good = encode(library({sentinelItem()}));
        const QString first = writeFile(dir.filePath(QStringLiteral("Data/First.dat")), good);
        const QString last = writeFile(dir.filePath(QStringLiteral("Data/Last.dat")), good);
        HostileFiles::Maker maker;
        const QString hostile =
            maker.make(kind, GrcLibrary::kMaxFileBytes, QStringLiteral("Hostile.dat"), good);
        QVERIFY(!hostile.isEmpty());

        // An empty refusal marks a file that is read in full and judged by its contents, whose
        // stored length does not match.
        const QString reason = refusal.isEmpty() ? QStringLiteral("stored length") : refusal;
        // The warning for the hostile file is expected; escaping makes the path's characters match
        // literally, and the text after the fixed prefix may vary.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QRegularExpression::escape(
                                 QStringLiteral("The signal library %1 was not loaded: ")
                                     .arg(QDir::toNativeSeparators(hostile)))));
        GrcLibraries libraries;
        const QStringList errors = libraries.loadAll({first, hostile, last});
        QVERIFY(!maker.pipeWasOpened());
        QCOMPARE(libraries.names(), QStringList({"First", "Last"}));
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].contains(QDir::toNativeSeparators(hostile)), qPrintable(errors[0]));
        QVERIFY2(errors[0].contains(reason), qPrintable(errors[0]));
    }

    // A deterministic mutation run over the fixtures and the shipped libraries: every damaged file
    // either loads or is refused with a reason; the sanitizer build turns any memory fault into a
    // failure.
    void survivesSeededMutations()
    {
        const QList<QByteArray> seeds = mutationSeeds();
        // At least one sample library must have been read besides the generated fixture.
        QVERIFY(seeds.size() > 1);
        // A fixed seed makes every run apply the same edits, so a failure repeats.
        std::mt19937 random(20240501);
        // The result is uniform in 0 to limit - 1, with limit raised to at least 1: below(4) gives
        // 0 to 3, so edits runs from 1 to 4.
        const auto below = [&](qint64 limit) {
            return qint64(
                std::uniform_int_distribution<qint64>(0, std::max<qint64>(limit, 1) - 1)(random));
        };
        // Each value is written whole into a 32-bit field: the edge values of the type, small
        // counts, and 1000 and 1005, the lowest and highest item versions in everyVersion().
        const qint32 interesting[] = {0, 1, -1, 255, 0x10000, INT32_MAX, INT32_MIN, 1000, 1005};

        int loaded = 0;
        int refused = 0;
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < 4000; ++round) {
            QByteArray bytes = seeds[below(seeds.size())];
            const int edits = 1 + int(below(4));
            // Edits stop at 16 bytes or fewer, which also keeps below(size - 4) a position with
            // four bytes after it.
            for (int edit = 0; edit < edits && bytes.size() > 16; ++edit) {
                const qint64 at = below(bytes.size() - 4);
                switch (below(5)) {
                case 0:
                    bytes[at] = char(bytes[at] ^ (1 << below(8)));
                    break;
                case 1:
                    setInt32(bytes, at, interesting[below(std::size(interesting))]);
                    break;
                case 2:
                    bytes.truncate(at);
                    break;
                case 3:
                    // Copies up to 63 bytes from a random position; mid() returns fewer bytes near
                    // the end.
                    bytes.insert(at, bytes.mid(below(bytes.size()), below(64)));
                    break;
                default:
                    bytes.remove(at, below(32));
                    break;
                }
            }
            // Most damaged files would fail the length check at once: repair it half of the time.
            if (bytes.size() >= 11 && below(2) == 0)
                setInt32(bytes, 7, qint32(bytes.size()));

            GrcLibrary library;
            if (const auto error = library.loadFromBytes(bytes)) {
                QVERIFY(!error->isEmpty());
                ++refused;
            } else {
                exercise(library);
                ++loaded;
            }
        }
        qInfo("%d mutated files loaded, %d refused, in %lld ms", loaded, refused, clock.elapsed());
        // Both outcomes must occur, which shows the run got past the first checks as well as being
        // refused.
        QVERIFY(loaded > 0);
        QVERIFY(refused > 0);
    }
};

QTEST_MAIN(TestGrcDamage)
#include "tst_grcdamage.moc"
