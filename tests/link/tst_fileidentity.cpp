/*
 * Checks FileIdentity::same and sameAsAny, which decide whether two paths reach one file: through
 * '..', a symbolic link, a hard link, a linked folder, a relative name, or for a file not yet
 * created. Each case of same() builds a fresh temporary folder holding a.ccv, b.ccv, sub/c.ccv, a
 * symbolic link to a.ccv, a symbolic link to sub and a hard link to a.ccv, then checks both
 * argument orders.
 */
#include "FileIdentity.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

// Two names reach the same file however they are spelled.
class FileIdentityTest : public QObject
{
    Q_OBJECT

private slots:
    void same_data()
    {
        QTest::addColumn<QString>("first"); // below the folder
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("one name") << "a.ccv"
                                  << "a.ccv" << true;
        QTest::newRow("two files") << "a.ccv"
                                   << "b.ccv" << false;
        QTest::newRow("dot-dot") << "a.ccv"
                                 << "sub/../a.ccv" << true;
        QTest::newRow("symbolic link") << "link.ccv"
                                       << "a.ccv" << true;
        QTest::newRow("hard link") << "hard.ccv"
                                   << "a.ccv" << true;
        QTest::newRow("folder through a link") << "linkedsub/c.ccv"
                                               << "sub/c.ccv" << true;
        // Names of files not yet created still match when their folders resolve to one place, as
        // the linked-folder row shows.
        QTest::newRow("not there yet, same name") << "new.trace"
                                                  << "sub/../new.trace" << true;
        QTest::newRow("not there yet, through a linked folder") << "linkedsub/new.trace"
                                                                << "sub/new.trace" << true;
        QTest::newRow("not there yet, other names") << "new.trace"
                                                    << "new.ccv" << false;
        // A file that exists does not match a name with nothing behind it.
        QTest::newRow("one there, one not") << "a.ccv"
                                            << "new.ccv" << false;
        // A.ccv is never created, so the row expects a name differing only in case to be another
        // file.
        QTest::newRow("case differs") << "a.ccv"
                                      << "A.ccv" << false;
    }
    void same()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QTemporaryDir dir;
        QDir folder(dir.path());
        QVERIFY(folder.mkdir("sub"));
        for (const QString &name :
             {QStringLiteral("a.ccv"), QStringLiteral("b.ccv"), QStringLiteral("sub/c.ccv")}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        // QFile::link makes a symbolic link; the second call links a whole folder, which the
        // linkedsub rows go through.
        QVERIFY(QFile::link(folder.filePath("a.ccv"), folder.filePath("link.ccv")));
        QVERIFY(QFile::link(folder.filePath("sub"), folder.filePath("linkedsub")));
        // POSIX link() makes a hard link and returns 0 on success; hard.ccv and a.ccv then share
        // one file with no link to follow.
        QCOMPARE(::link(QFile::encodeName(folder.filePath("a.ccv")).constData(),
                        QFile::encodeName(folder.filePath("hard.ccv")).constData()),
                 0);
        // Both orders are checked, so same() must give one answer whichever path comes first.
        QCOMPARE(FileIdentity::same(folder.filePath(first), folder.filePath(second)), same);
        QCOMPARE(FileIdentity::same(folder.filePath(second), folder.filePath(first)), same);
    }

    // Results are kept in variables and checked only after the current folder is restored, since a
    // failing QVERIFY returns at once and would leave the process in the temporary folder.
    void relativeAndAbsolute()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a.ccv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        const bool same = FileIdentity::same(QStringLiteral("a.ccv"), path);
        const bool notThereYet =
            FileIdentity::same(QStringLiteral("t.trace"), dir.filePath("t.trace"));
        QVERIFY(QDir::setCurrent(before));
        QVERIFY(same);
        QVERIFY(notThereYet);
    }

    // sameAsAny returns the first match in the order given and spelled as given: in the three-name
    // row it returns sub/../a.ccv, not the later a.ccv.
    void sameAsAny_data()
    {
        QTest::addColumn<QStringList>("others");
        QTest::addColumn<QString>("found"); // empty: none
        QTest::newRow("none given") << QStringList{} << QString();
        QTest::newRow("empty names are no file") << QStringList{"", ""} << QString();
        QTest::newRow("second of three")
            << QStringList{"b.ccv", "sub/../a.ccv", "a.ccv"} << "sub/../a.ccv";
        QTest::newRow("no match") << QStringList{"b.ccv"} << QString();
    }
    void sameAsAny()
    {
        QFETCH(QStringList, others);
        QFETCH(QString, found);
        QTemporaryDir dir;
        QDir folder(dir.path());
        QVERIFY(folder.mkdir("sub"));
        for (const QString &name : {QStringLiteral("a.ccv"), QStringLiteral("b.ccv")}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QStringList paths;
        for (const QString &other : others)
            paths << (other.isEmpty() ? other : folder.filePath(other));
        const std::optional<QString> match =
            FileIdentity::sameAsAny(folder.filePath("a.ccv"), paths);
        // An empty found column means no match is expected.
        QCOMPARE(match.value_or(QString()), found.isEmpty() ? QString() : folder.filePath(found));
    }
};

QTEST_GUILESS_MAIN(FileIdentityTest)
#include "tst_fileidentity.moc"
