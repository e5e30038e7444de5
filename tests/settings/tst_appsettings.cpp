/*
 * Tests AppSettings and SettingsLocation against real files in scratch folders. It covers reading
 * an INI-style file with CRLF lines and Latin-1 text into initDir, comPort, cvName and 28 speed
 * values, and writing changes back while keeping foreign lines byte for byte. It also covers
 * choosing between the program folder and the configuration folder. Folders builds a bin folder
 * and a config/zub folder under one QTemporaryDir and hands out an AppSettings bound to them, and
 * each test calls read() before write(). The failure tests check that write() and readProblem()
 * return a SettingsProblem naming the file, and that the file keeps its old bytes.
 */
#include "AppSettings.h"
#include "FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Passed to each AppSettings built by Folders, so a result equal to it means no port was taken
// from any file.
const QString kDefaultPort = QStringLiteral("/dev/ttyUSB0");

// As the program of old left it on Windows, with things we do not own around our keys.
const QByteArray kWindowsFile("; written by hand\r\n"
                              "[Path]\r\n"
                              "INITDIR=c:\\\r\n"
                              "[setup]\r\n"
                              "comport=COM1\r\n"
                              "Baud=9600\r\n"
                              "\r\n"
                              "[SPEED]\r\n"
                              "1=5\r\n"
                              "28=255\r\n");

// An absent or unopenable file reads as an empty array, the same as an empty file.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Succeeds only if the whole array was written. The QFile closes as it leaves scope, so the bytes
// are on disk before a test reads them back.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Needs the right to change the flag (root, mostly) and a file system that has it.
bool setImmutable(const QString &path, bool immutable)
{
    // Counts as success only on a normal exit with code 0; a program that fails to start or
    // crashes reports false.
    QProcess chattr;
    chattr.start(QStringLiteral("chattr"),
                 {immutable ? QStringLiteral("+i") : QStringLiteral("-i"), path});
    return chattr.waitForFinished() && chattr.exitStatus() == QProcess::NormalExit &&
           chattr.exitCode() == 0;
}

// A program folder and a configuration folder in a scratch directory.
class Folders
{
public:
    // Both paths sit under the scratch root, but create() makes only the bin folder, so the
    // configuration folder exists only once a test or a save creates it.
    QString programDir() const { return m_root.filePath(QStringLiteral("bin")); }
    QString configDir() const { return m_root.filePath(QStringLiteral("config/zub")); }
    QString programFile() const { return QDir(programDir()).filePath(AppSettings::kFileName); }
    QString configFile() const { return QDir(configDir()).filePath(AppSettings::kFileName); }

    // Fails if the temporary directory could not be made, which is why each test wraps this in
    // QVERIFY.
    bool create() { return m_root.isValid() && QDir().mkpath(programDir()); }
    // Passing false marks the program folder as read-only, which sends writes to the configuration
    // folder as the location rows define.
    AppSettings settings(bool programDirWritable = true) const
    {
        return AppSettings(SettingsLocation(programDir(), configDir(), programDirWritable),
                           kDefaultPort);
    }

private:
    QTemporaryDir m_root;
};

} // namespace

class AppSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutAFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("empty file") << QByteArray("");
        // These are eleven bytes including embedded NULs, so the length is given explicitly
        // instead of stopping at the first zero.
        QTest::newRow("binary junk") << QByteArray("\x00\xff[\x01=\r\x02\n\xfe]=", 11);
        // Each key is real but sits before any section or under the wrong one, so none may be
        // taken.
        QTest::newRow("keys outside their sections")
            << QByteArray("InitDir=d:\\\r\n[CV]\r\nComPort=COM9\r\n[setup]\r\nName=x.ccv\r\n");
    }

    void defaultsWithoutAFile()
    {
        QFETCH(QByteArray, content);
        Folders folders;
        QVERIFY(folders.create());
        // A null array means no file at all, while the empty but non-null row still writes a
        // zero-length file.
        if (!content.isNull())
            QVERIFY(writeBytes(folders.programFile(), content));

        AppSettings settings = folders.settings();
        settings.read();

        QCOMPARE(settings.values().initDir, QStringLiteral("c:\\"));
        QCOMPARE(settings.values().comPort, kDefaultPort);
        QCOMPARE(settings.values().cvName, QString());
        QCOMPARE(settings.values().speed, QStringList(28, QStringLiteral("0")));
    }

    // Section and key names differ in case from the ones the program writes ([SPEED], comport,
    // [cv], name), and unrelated sections surround them.
    void readsAWindowsFile()
    {
        Folders folders;
        QVERIFY(folders.create());
        // The name's 0xfc byte must come back as U+00FC, which shows the file is decoded as
        // Latin-1.
        QVERIFY(
            writeBytes(folders.programFile(), kWindowsFile + "[cv]\r\nname=C:\\Z\xfcge.ccv\r\n"));

        AppSettings settings = folders.settings();
        settings.read();

        QCOMPARE(settings.values().initDir, QStringLiteral("c:\\"));
        QCOMPARE(settings.values().comPort, QStringLiteral("COM1"));
        QCOMPARE(settings.values().cvName, QStringLiteral("C:\\Z\u00fcge.ccv"));
        QStringList speed(28, QStringLiteral("0"));
        speed[0] = QStringLiteral("5");
        // Key n fills index n − 1, so 1=5 and 28=255 land at the two ends.
        speed[27] = QStringLiteral("255");
        QCOMPARE(settings.values().speed, speed);
    }

    void malformedLinesAreIgnored()
    {
        Folders folders;
        QVERIFY(folders.create());
        // Lines without '=', an unclosed section header and a key with an empty name are skipped.
        // The later ComPort=COM2 still counts, so a bad line does not end parsing.
        QVERIFY(writeBytes(folders.programFile(), "garbage\r\n[setup\r\nComPort\r\n[setup]\r\n"
                                                  "=COM9\r\nComPort=COM2\r\n[SPEED]\r\nx\r\n"
                                                  "3=7\r\n"));
        AppSettings settings = folders.settings();
        settings.read();
        QCOMPARE(settings.values().comPort, QStringLiteral("COM2"));
        QCOMPARE(settings.values().initDir, QStringLiteral("c:\\"));
        QCOMPARE(settings.values().speed.at(2), QStringLiteral("7"));
        // 3=7 sets index 2 and the other 27 entries stay 0, so the stray x line changed nothing.
        QCOMPARE(settings.values().speed.count(QStringLiteral("0")), 27);
    }

    // before is the file's content ahead of read(), and after is the exact bytes expected once
    // write() returns; initDirGiven chooses between a value and std::nullopt.
    void write_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<bool>("initDirGiven");
        QTest::addColumn<QString>("initDir");
        QTest::addColumn<QString>("comPort");
        QTest::addColumn<QString>("cvName");
        QTest::addColumn<QByteArray>("after");

        // With no file, only the port is written; an unset folder and an empty CV name add no
        // lines.
        QTest::newRow("first run writes the port only")
            << QByteArray() << false << ""
            << "COM1"
            << "" << QByteArray("[setup]\r\nComPort=COM1\r\n");
        // A second section is separated by an empty line and uses the spellings [CV] and Name.
        QTest::newRow("first run with a CV file")
            << QByteArray() << false << ""
            << "COM1"
            << "c:\\cv\\default.ccv"
            << QByteArray("[setup]\r\nComPort=COM1\r\n\r\n[CV]\r\nName=c:\\cv\\default.ccv\r\n");
        // Writing unchanged values leaves the file identical, including CRLF endings, the comment
        // and the foreign sections.
        QTest::newRow("Windows file kept byte for byte") << kWindowsFile << false << ""
                                                         << "COM1"
                                                         << "" << kWindowsFile;
        // Changed values replace the text after '=' in the existing lines, keeping the file's own
        // key spellings INITDIR and comport.
        QTest::newRow("Windows file with a new port and folder")
            << kWindowsFile << true << "d:\\maps"
            << "COM7"
            << ""
            << QByteArray(kWindowsFile)
                   .replace("INITDIR=c:\\", "INITDIR=d:\\maps")
                   .replace("comport=COM1", "comport=COM7");
        // An empty cvName is not written as an empty value; the stored a.ccv stays.
        QTest::newRow("empty CV name keeps the stored one")
            << QByteArray("[CV]\r\nName=a.ccv\r\n[setup]\r\nComPort=COM1\r\n") << false << ""
            << "COM1"
            << "" << QByteArray("[CV]\r\nName=a.ccv\r\n[setup]\r\nComPort=COM1\r\n");
        // The ü goes out as the same single Latin-1 byte it came in as.
        QTest::newRow("Latin-1 name round trip")
            << QByteArray("[CV]\r\nName=C:\\Z\xfcge.ccv\r\n[setup]\r\nComPort=COM1\r\n") << false
            << ""
            << "COM1" << QStringLiteral("C:\\Z\u00fcge.ccv")
            << QByteArray("[CV]\r\nName=C:\\Z\xfcge.ccv\r\n[setup]\r\nComPort=COM1\r\n");
    }

    void write()
    {
        QFETCH(QByteArray, before);
        QFETCH(bool, initDirGiven);
        QFETCH(QString, initDir);
        QFETCH(QString, comPort);
        QFETCH(QString, cvName);
        QFETCH(QByteArray, after);

        Folders folders;
        QVERIFY(folders.create());
        if (!before.isNull())
            QVERIFY(writeBytes(folders.programFile(), before));

        AppSettings settings = folders.settings();
        settings.read();
        // write() returns a problem only on failure, so an empty optional means success.
        QVERIFY(
            !settings.write(initDirGiven ? std::optional(initDir) : std::nullopt, comPort, cvName));

        QCOMPARE(fileBytes(folders.programFile()), after);
        // While the program folder is writable, the configuration folder gets no file.
        QVERIFY(!QFile::exists(folders.configFile()));
    }

    void roundTrip()
    {
        Folders folders;
        QVERIFY(folders.create());
        QVERIFY(writeBytes(folders.programFile(), kWindowsFile));
        {
            AppSettings settings = folders.settings();
            settings.read();
            QVERIFY(!settings.write(QStringLiteral("/home/me/cv files"),
                                    QStringLiteral("/dev/ttyACM1"),
                                    QStringLiteral("/home/me/cv files/\u0442\u0435\u043f.ccv")));
        }
        AppSettings reread = folders.settings();
        reread.read();
        QCOMPARE(reread.values().initDir, QStringLiteral("/home/me/cv files"));
        QCOMPARE(reread.values().comPort, QStringLiteral("/dev/ttyACM1"));
        QCOMPARE(reread.values().cvName,
                 QStringLiteral("/home/me/cv files/\u0442\u0435\u043f.ccv"));
        // The speed section, which write() was not given, survives the rewrite.
        QCOMPARE(reread.values().speed.first(), QStringLiteral("5"));
    }

    void unwritableProgramFolderUsesTheConfigFolder()
    {
        Folders folders;
        QVERIFY(folders.create());
        QVERIFY(writeBytes(folders.programFile(), kWindowsFile));

        // The program folder counts as read-only here, yet its file is still read because the
        // configuration folder has none yet.
        AppSettings first = folders.settings(false);
        first.read();
        QCOMPARE(first.values().comPort, QStringLiteral("COM1"));
        QVERIFY(!first.write(std::nullopt, QStringLiteral("COM5"), QString()));

        // The program folder's file stays as it was; the copy carries the foreign keys along.
        QCOMPARE(fileBytes(folders.programFile()), kWindowsFile);
        QCOMPARE(fileBytes(folders.configFile()),
                 QByteArray(kWindowsFile).replace("comport=COM1", "comport=COM5"));

        // Now the configuration copy exists and is the one read, since it holds COM5.
        AppSettings next = folders.settings(false);
        next.read();
        QCOMPARE(next.values().comPort, QStringLiteral("COM5"));
        QCOMPARE(next.values().speed.first(), QStringLiteral("5"));
    }

    void location_data()
    {
        QTest::addColumn<bool>("programDirWritable");
        QTest::addColumn<bool>("programFile");
        QTest::addColumn<bool>("configFile");
        QTest::addColumn<bool>("readsConfig");
        QTest::addColumn<bool>("writesConfig");

        // A writable program folder keeps both paths there, even when the configuration folder
        // also has a file.
        QTest::newRow("writable, files in both") << true << true << true << false << false;
        QTest::newRow("writable, no file") << true << false << false << false << false;
        QTest::newRow("unwritable, no file") << false << false << false << true << true;
        // A file beside the program is still read, but writes go to the configuration folder.
        QTest::newRow("unwritable, file beside the program")
            << false << true << false << false << true;
        // Once the configuration folder has its own file, that file is read too.
        QTest::newRow("unwritable, files in both") << false << true << true << true << true;
    }

    void location()
    {
        QFETCH(bool, programDirWritable);
        QFETCH(bool, programFile);
        QFETCH(bool, configFile);
        QFETCH(bool, readsConfig);
        QFETCH(bool, writesConfig);

        Folders folders;
        QVERIFY(folders.create());
        // The configuration folder is made up front so that rows with a file there can write it.
        QVERIFY(QDir().mkpath(folders.configDir()));
        if (programFile)
            QVERIFY(writeBytes(folders.programFile(), "[setup]\r\n"));
        if (configFile)
            QVERIFY(writeBytes(folders.configFile(), "[setup]\r\n"));

        const SettingsLocation location(folders.programDir(), folders.configDir(),
                                        programDirWritable);
        QCOMPARE(location.readPath(AppSettings::kFileName),
                 readsConfig ? folders.configFile() : folders.programFile());
        QCOMPARE(location.writePath(AppSettings::kFileName),
                 writesConfig ? folders.configFile() : folders.programFile());
    }

    void writabilityProbe()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(isDirectoryWritable(dir.path()));
        // The probe answers false for a path that does not exist and for a plain file, not only
        // for read-only folders.
        QVERIFY(!isDirectoryWritable(dir.filePath(QStringLiteral("absent"))));
        QVERIFY(writeBytes(dir.filePath(QStringLiteral("file")), "x"));
        QVERIFY(!isDirectoryWritable(dir.filePath(QStringLiteral("file"))));
        // The probe leaves nothing behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("file")});
    }

    // The rows pin down that /usr/bin and /usr/local/bin count as installed, with or without a
    // trailing separator. /usr itself, a missing subfolder and the test's own build folder do not.
    void installedProgramFolder_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::addColumn<bool>("installed");
        QTest::newRow("/usr/bin") << "/usr/bin" << true;
        QTest::newRow("trailing separator") << "/usr/bin/" << true;
        QTest::newRow("/usr/local/bin") << "/usr/local/bin" << true;
        QTest::newRow("build folder") << QCoreApplication::applicationDirPath() << false;
        QTest::newRow("missing folder") << "/usr/bin/absent-folder" << false;
        QTest::newRow("/usr") << "/usr" << false;
    }

    void installedProgramFolder()
    {
        QFETCH(QString, dir);
        QFETCH(bool, installed);
        QCOMPARE(SettingsLocation::isInstalledProgramDir(dir), installed);
    }

    // Root may write /usr/bin, but an installed program's settings still belong to the user.
    void installedProgramKeepsSettingsInTheConfigFolder()
    {
        // The expected path comes from the same AppConfigLocation that Qt reports, so the check
        // holds for whichever user runs it.
        const QString configDir =
            QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        const SettingsLocation location = SettingsLocation::forProgram(QStringLiteral("/usr/bin/"));
        QCOMPARE(location.writePath(AppSettings::kFileName),
                 QDir(configDir).filePath(AppSettings::kFileName));
        // Reading must not fall back to /usr/bin either, whatever files exist there.
        QVERIFY(!location.readPath(AppSettings::kFileName).startsWith(QStringLiteral("/usr/bin")));
    }

    void failedWriteIsReported()
    {
        Folders folders;
        QVERIFY(folders.create());
        // The configuration folder cannot be created below a plain file.
        QVERIFY(writeBytes(QFileInfo(folders.configDir()).path(), "x"));
        // With the program folder marked read-only, the write must go to the configuration folder,
        // which cannot be created under the plain file just written.
        AppSettings settings = folders.settings(false);
        settings.read();
        QVERIFY(settings.write(std::nullopt, QStringLiteral("COM1"), QString()).has_value());
    }

    // The user learns which file kept its old content and why; the old content stays whole.
    void failedSaveNamesTheFile_data()
    {
        // cause picks how the save is made to fail; reasonPart is text the reported reason must
        // contain, and an empty reasonPart lets any reason pass.
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("reasonPart");
        QTest::newRow("read-only file") << "read-only"
                                        << "read-only";
        QTest::newRow("full disk") << "full"
                                   << "disk";
        // Only the rename over it fails; what the system says is passed on as it is.
        QTest::newRow("immutable file") << "immutable"
                                        << "";
    }

    void failedSaveNamesTheFile()
    {
        QFETCH(QString, cause);
        QFETCH(QString, reasonPart);
        Folders folders;
        QVERIFY(folders.create());
        QVERIFY(writeBytes(folders.programFile(), kWindowsFile));
        if (cause == QLatin1String("read-only"))
            QVERIFY(QFile::setPermissions(folders.programFile(), QFile::ReadOwner));
        const bool immutable = cause == QLatin1String("immutable");
        // Skips rather than fails where chattr is missing, the flag is refused without root, or
        // the file system lacks it.
        if (immutable && !setImmutable(folders.programFile(), true))
            QSKIP("chattr +i is not available here");
        // Clears the flag however the test ends, since a file with the flag set would block
        // removal of the scratch folder.
        const auto mutableAgain = qScopeGuard([&] {
            if (immutable)
                setImmutable(folders.programFile(), false);
        });

        AppSettings settings = folders.settings();
        settings.read();
        // The read itself must succeed, so any problem reported below comes from the write.
        QVERIFY(!settings.readProblem());
        std::optional<SettingsProblem> problem;
        {
            // Only the full row gets a 64-byte limit, well below the size of the rewritten file.
            // The others get RLIM_INFINITY, leaving their failure to the permission or the flag.
            const FileSizeLimit disk{cause == QLatin1String("full") ? rlim_t(64) : RLIM_INFINITY};
            QVERIFY(disk.isActive());
            problem = settings.write(QStringLiteral("/home/me"), QStringLiteral("COM7"),
                                     QStringLiteral("/media/stick/loco.ccv"));
        }
        QVERIFY(problem.has_value());
        // The problem names the program folder's file, since that folder stays writable and only
        // the file itself is blocked.
        QCOMPARE(problem->path, folders.programFile());
        QVERIFY2(problem->reason.contains(reasonPart), qPrintable(problem->reason));
        QVERIFY(problem->message().contains(QDir::toNativeSeparators(folders.programFile())));
        QVERIFY(problem->message().contains(problem->reason));
        // No partial write may remain: the file keeps exactly its old bytes.
        QCOMPARE(fileBytes(folders.programFile()), kWindowsFile);
    }

    // A settings file of unreasonable size is not read: it would hold up the first window.
    void oversizedFileIsLeftAlone_data()
    {
        // The limit sits exactly at 1 MB = 1048576 bytes: a file of that size is used, and one
        // byte more is refused.
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("used");
        QTest::newRow("1 MB") << qint64(1024 * 1024) << true;
        QTest::newRow("1 MB and a byte") << qint64(1024 * 1024 + 1) << false;
        QTest::newRow("50 MB") << qint64(50 * 1024 * 1024) << false;
    }

    void oversizedFileIsLeftAlone()
    {
        QFETCH(qint64, size);
        QFETCH(bool, used);
        const QByteArray keys("[setup]\r\nComPort=COM9\r\n");
        // The ';' filler makes the whole lead-in comment text, and its last two bytes become CRLF
        // so [setup] starts its own line. The keys take 23 bytes, so the 1 MB row gets 1048553
        // filler bytes.
        QByteArray content(size - keys.size(), ';');
        content[content.size() - 2] = '\r';
        content[content.size() - 1] = '\n';
        content += keys;
        QCOMPARE(content.size(), size);

        Folders folders;
        QVERIFY(folders.create());
        QVERIFY(writeBytes(folders.programFile(), content));
        AppSettings settings = folders.settings();
        settings.read();
        QCOMPARE(settings.values().comPort, used ? QStringLiteral("COM9") : kDefaultPort);
        QCOMPARE(settings.readProblem().has_value(), !used);

        // A refused read also blocks the write, so the oversized file is not replaced by one
        // holding only the new port.
        const std::optional<SettingsProblem> problem =
            settings.write(std::nullopt, QStringLiteral("COM3"), QString());
        QCOMPARE(problem.has_value(), !used);
        if (used)
            return;
        QCOMPARE(settings.readProblem()->path, folders.programFile());
        QVERIFY(settings.readProblem()->message().contains(
            QDir::toNativeSeparators(folders.programFile())));
        QVERIFY2(settings.readProblem()->reason.contains(QStringLiteral("1 MB")),
                 qPrintable(settings.readProblem()->reason));
        QCOMPARE(problem->path, folders.programFile());
        QCOMPARE(fileBytes(folders.programFile()), content);
    }

    // Reads only the speed points of a separate file given by path, without reading an AppSettings
    // file.
    void speedValuesOfAnotherFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("values");

        QStringList zeros(28, QStringLiteral("0"));
        QStringList some = zeros;
        some[0] = QStringLiteral("3");
        some[13] = QStringLiteral("60");
        QTest::newRow("missing file") << QByteArray() << zeros;
        // The lowercase [speed] section is accepted, while 29=99 lies beyond the 28 points and is
        // dropped.
        QTest::newRow("some points") << QByteArray("[speed]\r\n1=3\r\n14=60\r\n29=99\r\n") << some;
    }

    void speedValuesOfAnotherFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, values);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(AppSettings::kResetFileName);
        if (!content.isNull())
            QVERIFY(writeBytes(path, content));
        // A missing file yields 28 zeros rather than an empty list.
        QCOMPARE(AppSettings::readSpeedValues(path), values);
    }
};

QTEST_GUILESS_MAIN(AppSettingsTest)
#include "tst_appsettings.moc"
