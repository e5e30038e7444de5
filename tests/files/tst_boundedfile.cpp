/*
 * Tests the two bounded readers: read, which returns a whole file or refuses it past a byte limit,
 * and readStart, which keeps the first limit bytes instead. They are run against hostile paths
 * built by HostileFiles::Maker, small regular files, /proc files that report size zero, links and
 * paths the system cannot open. Each test calls a reader with a limit, then checks either the
 * bytes held in the Result variant or the Refusal's failure, limit and reason text. sizeText,
 * which turns byte counts into the text used in reasons, is checked last.
 */
#include "BoundedFile.h"
#include "HostileFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// The limit both readers get and the size the hostile files are made against.
constexpr qint64 kLimit = 4096;

// Gives an empty string when the Result holds bytes, so a success and a refusal row compare
// through the same string.
QString reasonOf(const BoundedFile::Result &result)
{
    const auto *refusal = std::get_if<BoundedFile::Refusal>(&result);
    return refusal ? BoundedFile::reason(*refusal, QStringLiteral("test file")) : QString();
}

} // namespace

class BoundedFileTest : public QObject
{
    Q_OBJECT

private slots:
    // Every kind of path that is not a small regular file is refused before it is read, and a
    // named pipe is never opened, so nothing waits for a writer.
    void refusesHostileFiles_data()
    {
        // This text is expected as the reason for the oversized file; readsTheStartOfHostileFiles
        // passes an empty one, which makes that row a success there.
        HostileFiles::addRows(QStringLiteral("it is larger than 4 KiB, more than any test file"));
    }

    void refusesHostileFiles()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, refusal);
        HostileFiles::Maker maker;
        const QString path = maker.make(kind, kLimit, QStringLiteral("input"), "head");
        QVERIFY(!path.isEmpty());

        const BoundedFile::Result result = BoundedFile::read(path, kLimit);
        // The maker records whether its named pipe was opened, so a reader that blocked on a
        // writer or opened the pipe fails here.
        QVERIFY(!maker.pipeWasOpened());
        if (refusal.isEmpty()) {
            const QByteArray bytes = std::get<QByteArray>(result);
            // The accepted row yields exactly kLimit bytes from read, so a file the size of the
            // limit is not refused.
            QCOMPARE(bytes.size(), kLimit);
            QVERIFY(bytes.startsWith("head"));
            return;
        }
        QCOMPARE(reasonOf(result), refusal);
        // The Refusal carries the limit it was checked against, besides its reason.
        QCOMPARE(std::get<BoundedFile::Refusal>(result).limit, kLimit);
    }

    // The start of a file is all some readers want: larger files give it, the others are still
    // refused.
    void readsTheStartOfHostileFiles_data() { HostileFiles::addRows(QString()); }

    void readsTheStartOfHostileFiles()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, refusal);
        HostileFiles::Maker maker;
        const QString path = maker.make(kind, kLimit, QStringLiteral("input"), "head");
        QVERIFY(!path.isEmpty());

        const BoundedFile::Result result = BoundedFile::readStart(path, kLimit);
        QVERIFY(!maker.pipeWasOpened());
        if (refusal.isEmpty()) {
            const QByteArray bytes = std::get<QByteArray>(result);
            // The oversized file is cut to its first kLimit bytes, still starting with the marker
            // written first.
            QCOMPARE(bytes.size(), kLimit);
            QVERIFY(bytes.startsWith("head"));
            return;
        }
        QCOMPARE(reasonOf(result), refusal);
    }

    // Files that claim no size (as /proc files do) are cut off while read: at limit + 1 bytes
    // read, the file is refused, or its start kept.
    void boundsFilesThatReportNoSize()
    {
        const QString path = QStringLiteral("/proc/self/status");
        if (!QFile::exists(path))
            QSKIP("no /proc here");
        // A reported size of zero cannot be trusted, so the readers must count while reading: with
        // a limit of 16, read refuses as TooLarge, readStart keeps 16 bytes starting "Name:", and
        // a 1 MiB limit reads past the first line to "Pid:".
        QCOMPARE(QFileInfo(path).size(), 0);

        const BoundedFile::Result whole = BoundedFile::read(path, 16);
        QCOMPARE(std::get<BoundedFile::Refusal>(whole).failure, BoundedFile::Failure::TooLarge);
        const BoundedFile::Result start = BoundedFile::readStart(path, 16);
        QCOMPARE(std::get<QByteArray>(start).size(), 16);
        QVERIFY(std::get<QByteArray>(start).startsWith("Name:"));
        const BoundedFile::Result roomy = BoundedFile::read(path, 1024 * 1024);
        QVERIFY(std::get<QByteArray>(roomy).contains("\nPid:"));
    }

    void readsSmallFilesWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("x");
        // NUL, 0xFF, CR LF and 0x1A must come back unchanged, so no byte ends the read early or is
        // translated.
        QTest::newRow("binary") << QByteArray("\x00\xff\r\n\x1a", 5);
        QTest::newRow("several chunks") << QByteArray(200 * 1024 + 7, 'c');
    }

    void readsSmallFilesWhole()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("small"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        // The limit equals the file size, so both readers must accept the file whole; the empty
        // row passes a limit of 0 and expects empty bytes.
        QCOMPARE(std::get<QByteArray>(BoundedFile::read(path, bytes.size())), bytes);
        QCOMPARE(std::get<QByteArray>(BoundedFile::readStart(path, bytes.size())), bytes);
    }

    // A link is followed: what it points to decides.
    void followsLinks()
    {
        HostileFiles::Maker maker;
        const QString pipe = maker.make(HostileFiles::Kind::NamedPipe, kLimit, "pipe");
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("link"));
        // The link itself is not a pipe; the refusal below shows the readers judge the pipe it
        // points to.
        QVERIFY(QFile::link(pipe, link));
        QCOMPARE(reasonOf(BoundedFile::read(link, kLimit)),
                 QStringLiteral("it is a named pipe, not a file"));
        QVERIFY(!maker.pipeWasOpened());
    }

    void namesWhatTheSystemSaid_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QStringLiteral("missing") << int(BoundedFile::Failure::Missing)
                                 << QStringLiteral("No such file or directory");
        // A path running through a regular file fails with "Not a directory" yet counts as
        // Missing.
        QTest::newRow("below a file")
            << QStringLiteral("plain/inside") << int(BoundedFile::Failure::Missing)
            << QStringLiteral("Not a directory");
        QTest::newRow("unreadable")
            << QStringLiteral("locked") << int(BoundedFile::Failure::CannotOpen)
            << QStringLiteral("Permission denied");
    }

    void namesWhatTheSystemSaid()
    {
        QFETCH(QString, name);
        QFETCH(int, failure);
        QFETCH(QString, reason);
        // With an effective user id of 0 the permission check does not stop the read, so the row
        // could not fail as expected.
        if (name == u"locked" && ::geteuid() == 0)
            QSKIP("root reads any file");
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("plain")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QFile locked(dir.filePath(QStringLiteral("locked")));
        QVERIFY(locked.open(QIODevice::WriteOnly));
        locked.close();
        // Clearing every permission bit makes opening fail with "Permission denied", classed as
        // CannotOpen.
        QVERIFY(locked.setPermissions({}));

        const BoundedFile::Result result = BoundedFile::read(dir.filePath(name), kLimit);
        QCOMPARE(int(std::get<BoundedFile::Refusal>(result).failure), failure);
        QCOMPARE(reasonOf(result), reason);
    }

    void writesSizesAsPeopleReadThem_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 bytes");
        QTest::newRow("1") << qint64(1) << QStringLiteral("1 byte");
        QTest::newRow("256") << qint64(256) << QStringLiteral("256 bytes");
        QTest::newRow("1 KiB") << qint64(1024) << QStringLiteral("1 KiB");
        // A unit is used only when the count is a whole number of it: 1536 is not a whole KiB and
        // stays in bytes, while 1536 * 1024 is a whole 1536 KiB but not a whole MiB.
        QTest::newRow("1.5 KiB") << qint64(1536) << QStringLiteral("1536 bytes");
        QTest::newRow("1 MiB") << (qint64(1) << 20) << QStringLiteral("1 MiB");
        QTest::newRow("1 MiB + 1") << (qint64(1) << 20) + 1 << QStringLiteral("1048577 bytes");
        QTest::newRow("1.5 MiB") << qint64(1536 * 1024) << QStringLiteral("1536 KiB");
        QTest::newRow("256 MiB") << (qint64(256) << 20) << QStringLiteral("256 MiB");
        QTest::newRow("4 GiB") << (qint64(4) << 30) << QStringLiteral("4 GiB");
    }

    void writesSizesAsPeopleReadThem()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(BoundedFile::sizeText(bytes), text);
    }
};

// The tests need only an event loop, not a GUI application.
QTEST_GUILESS_MAIN(BoundedFileTest)
#include "tst_boundedfile.moc"
