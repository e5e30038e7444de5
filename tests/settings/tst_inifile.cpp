/*
 * Qt tests for IniFile, which reads settings bytes into sections and keys, rewrites one value in
 * place and saves the result to disk. Lookups match section and key names in any case and search
 * only the first section of a name, and rewritten files always come back with CR LF line ends.
 * setValue refuses names or values that would change the file's structure. Saving is checked
 * against a missing folder, a directory in the file's place, a size cap that cuts the write short,
 * read-only mode bits and the old file's permissions. A mutation loop checks that serialising is
 * stable, that a set key reads back and that setting one key leaves another unchanged.
 */
#include "ByteMutator.h"
#include "FileSizeLimit.h"
#include "IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A settings file of about 520 kB: many keys of a foreign section ahead of ours.
QByteArray bigSettings()
{
    // The changed key sits in the last section, so any write cut short by the size cap stops
    // before the changed line is reached.
    QByteArray content("[Foreign]\r\n");
    for (int key = 0; key < 20000; ++key)
        content += "Key" + QByteArray::number(key) + "=some value kept\r\n";
    return content + "[setup]\r\nComPort=COM1\r\n";
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an empty array, so a later comparison with the expected bytes fails
    // instead of crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as failure, so a test that uses this to prepare a file stops at once if
    // the preparation did not complete.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The file's mode bits, without the flags Qt adds for the current user.
QFile::Permissions modeBits(const QString &path)
{
    const QFile::Permissions mask = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                    QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Masking with the nine owner, group and other bits leaves only the file's mode to compare
    // with what the test set.
    return QFile::permissions(path) & mask;
}

} // namespace

class IniFileTest : public QObject
{
    Q_OBJECT

private slots:
    void lookup_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");

        // Section and key are matched in any case: "SETUP" finds "[Setup]" and "ComPort" finds
        // "comport".
        QTest::newRow("names in other case") << QByteArray("[Setup]\r\ncomport=COM3\r\n") << "SETUP"
                                             << "ComPort" << true << "COM3";
        // The value "c:\" ends in a backslash; the row after this checks that the next line is
        // still read as its own key.
        QTest::newRow("trailing backslash is no continuation")
            << QByteArray("[path]\r\nInitDir=c:\\\r\nNext=1\r\n") << "path"
            << "InitDir" << true << "c:\\";
        QTest::newRow("key after a trailing backslash")
            << QByteArray("[path]\r\nInitDir=c:\\\r\nNext=1\r\n") << "path"
            << "Next" << true << "1";
        // Backslashes are kept as written, so "\n" and "\t" in the path stay two characters each.
        QTest::newRow("no escapes") << QByteArray("[CV]\nName=c:\\new\\table.ccv\n") << "CV"
                                    << "Name" << true << "c:\\new\\table.ccv";
        QTest::newRow("LF line ends") << QByteArray("[path]\nInitDir=d:\\maps\n") << "path"
                                      << "InitDir" << true << "d:\\maps";
        // Blanks and tabs around the section name, key and value are trimmed, so "  COM4  " reads
        // as "COM4".
        QTest::newRow("blanks around names and value")
            << QByteArray("[ setup ]\r\n\t ComPort =  COM4  \r\n") << "setup"
            << "ComPort" << true << "COM4";
        QTest::newRow("quotes around the value")
            << QByteArray("[setup]\r\nComPort=\"COM 5\"\r\n") << "setup"
            << "ComPort" << true << "COM 5";
        // Byte 0xFC is not valid UTF-8 on its own, so it is read as Latin-1; the next row shows
        // that valid UTF-8 is decoded as UTF-8.
        QTest::newRow("Latin-1 byte") << QByteArray("[CV]\r\nName=Z\xfcge\r\n") << "CV"
                                      << "Name" << true << QStringLiteral("Z\u00fcge");
        QTest::newRow("UTF-8 text") << QByteArray("[CV]\r\nName=\xd0\x9b\xd0\xbe\r\n") << "CV"
                                    << "Name" << true << QStringLiteral("\u041b\u043e");
        QTest::newRow("empty value") << QByteArray("[CV]\r\nName=\r\n") << "CV"
                                     << "Name" << true << "";
        // Keys that differ only in case are the same key, and the first one wins.
        QTest::newRow("first of two keys") << QByteArray("[a]\r\nk=1\r\nK=2\r\n") << "a"
                                           << "k" << true << "1";
        // "[A]" matches "[a]", but only the first section of that name is searched, so k in the
        // second is not found.
        QTest::newRow("first of two sections") << QByteArray("[a]\r\nx=1\r\n[A]\r\nk=2\r\n") << "a"
                                               << "k" << false << "";
        QTest::newRow("key of another section") << QByteArray("[a]\r\nk=1\r\n[b]\r\n") << "b"
                                                << "k" << false << "";
        // A key ahead of every section header belongs to no section.
        QTest::newRow("key before any section") << QByteArray("k=1\r\n[a]\r\n") << "a"
                                                << "k" << false << "";
        QTest::newRow("comment") << QByteArray("[a]\r\n;k=1\r\n") << "a"
                                 << "k" << false << "";
        // Lines without "=", an empty key and an unclosed header are skipped without ending the
        // current section, so k is still found in [a].
        QTest::newRow("malformed lines skipped")
            << QByteArray("[a]\r\ngarbage\r\n=x\r\n[broken\r\nk=2\r\n") << "a"
            << "k" << true << "2";
        // A leading UTF-8 mark is ignored, and a last line with no line end is still read.
        QTest::newRow("UTF-8 mark and no final line end")
            << QByteArray("\xef\xbb\xbf[a]\r\nk=1") << "a"
            << "k" << true << "1";
        QTest::newRow("empty file") << QByteArray() << "a"
                                    << "k" << false << "";
    }

    void lookup()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(bool, found);
        QFETCH(QString, value);

        // value returns an empty optional when nothing matches and an empty string for "Name=", so
        // the two cases stay apart.
        const std::optional<QString> read = IniFile::fromBytes(content).value(section, key);
        QCOMPARE(read.has_value(), found);
        if (found)
            QCOMPARE(*read, value);
    }

    void rewrite_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("expected");

        // The file's own spelling of section and key is kept, and comments, blank lines and the
        // other keys and sections pass through untouched.
        QTest::newRow("in place, keeping the file's spelling")
            << QByteArray("; kept\r\n[Path]\r\ninitdir=c:\\\r\nForeign=x\r\n\r\n[Other]\r\nA=1\r\n")
            << "path"
            << "InitDir"
            << "d:\\maps"
            << QByteArray(
                   "; kept\r\n[Path]\r\ninitdir=d:\\maps\r\nForeign=x\r\n\r\n[Other]\r\nA=1\r\n");
        // The new key goes after the section's last key and ahead of the blank line that separates
        // it from the next section.
        QTest::newRow("new key after the section's last key")
            << QByteArray("[setup]\r\nBaud=9600\r\n\r\n[CV]\r\nName=a\r\n") << "setup"
            << "ComPort"
            << "COM2"
            << QByteArray("[setup]\r\nBaud=9600\r\nComPort=COM2\r\n\r\n[CV]\r\nName=a\r\n");
        QTest::newRow("new key in an empty section")
            << QByteArray("[setup]\r\n[CV]\r\n") << "setup"
            << "ComPort"
            << "COM2" << QByteArray("[setup]\r\nComPort=COM2\r\n[CV]\r\n");
        // A new section is appended with a blank line before it, except in an empty file, as the
        // next row shows.
        QTest::newRow("new section at the end")
            << QByteArray("[setup]\r\nComPort=COM1\r\n") << "CV"
            << "Name"
            << "x.ccv" << QByteArray("[setup]\r\nComPort=COM1\r\n\r\n[CV]\r\nName=x.ccv\r\n");
        QTest::newRow("empty file") << QByteArray() << "CV"
                                    << "Name"
                                    << "x.ccv" << QByteArray("[CV]\r\nName=x.ccv\r\n");
        QTest::newRow("LF file comes back with CR LF")
            << QByteArray("[a]\nk=1\n;note\n") << "a"
            << "k"
            << "2" << QByteArray("[a]\r\nk=2\r\n;note\r\n");
        // A value that fits Latin-1 is written as Latin-1 bytes; the next row writes one outside
        // that range as UTF-8.
        QTest::newRow("Latin-1 value")
            << QByteArray() << "CV"
            << "Name" << QStringLiteral("Z\u00fcge") << QByteArray("[CV]\r\nName=Z\xfcge\r\n");
        QTest::newRow("value beyond Latin-1 kept as UTF-8")
            << QByteArray() << "CV"
            << "Name" << QStringLiteral("\u041b\u043e")
            << QByteArray("[CV]\r\nName=\xd0\x9b\xd0\xbe\r\n");
    }

    void rewrite()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QByteArray, expected);

        IniFile file = IniFile::fromBytes(content);
        QVERIFY(file.setValue(section, key, value));
        QCOMPARE(file.toBytes(), expected);
        // Reading the written bytes back must give the value just set, so whatever encoding the
        // writer chose is one the reader decodes.
        QCOMPARE(IniFile::fromBytes(file.toBytes()).value(section, key), value);
    }

    void refusesWhatWouldBreakTheFile_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("line break in the value") << "CV"
                                                 << "Name"
                                                 << "a.ccv\n[setup]";
        QTest::newRow("carriage return in the value") << "CV"
                                                      << "Name"
                                                      << "a\rb";
        QTest::newRow("equals sign in the key") << "CV"
                                                << "Na=me"
                                                << "x";
        QTest::newRow("bracket in the section") << "C]V"
                                                << "Name"
                                                << "x";
        // The key is only blanks, which trimming would turn into an empty key.
        QTest::newRow("empty key") << "CV"
                                   << " "
                                   << "x";
    }

    void refusesWhatWouldBreakTheFile()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QByteArray content("[setup]\r\nComPort=COM1\r\n");
        IniFile file = IniFile::fromBytes(content);
        // Each refusal returns false and leaves the bytes exactly as they were read.
        QVERIFY(!file.setValue(section, key, value));
        QCOMPARE(file.toBytes(), content);
    }

    void savesAndReads()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        // A file that does not exist yet still reads as a value, so a first save can start from
        // it.
        QVERIFY(IniFile::read(path).has_value());

        IniFile file = IniFile::fromBytes("[a]\nk=1\n");
        QString error;
        QVERIFY(file.save(path, &error));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The LF input is saved with CR LF line ends.
        QCOMPARE(saved.readAll(), QByteArray("[a]\r\nk=1\r\n"));
        // Reading back with "A" and "K" also checks that lookups after a save ignore case.
        QCOMPARE(IniFile::read(path)->value(QStringLiteral("A"), QStringLiteral("K")),
                 QStringLiteral("1"));
    }

    void failuresAreReported()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // A directory in the file's place cannot be read, and nothing can be saved there.
        QVERIFY(!IniFile::read(dir.path()).has_value());
        QString error;
        // The folder "missing" does not exist, so the save fails with a message and leaves no file
        // behind.
        QVERIFY(!IniFile::fromBytes("[a]\nk=1\n").save(dir.filePath("missing/a.ini"), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath("missing/a.ini")));
    }

    // A full disk cuts the write short: the save must say so and leave the old file whole.
    void fullDiskKeepsTheOldFile_data()
    {
        // before is both the file on disk and the source of the edit, so the old bytes are known
        // exactly.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<qint64>("roomLeft");
        const QByteArray big = bigSettings();
        const QByteArray small("[setup]\r\nComPort=COM1\r\nBaud=9600\r\n");
        QTest::newRow("no room at all") << big << qint64(0);
        QTest::newRow("room for a few bytes") << big << qint64(100);
        QTest::newRow("room for 64 kB") << big << qint64(64 * 1024);
        // COM22 makes the new file one byte longer than before, so a cap of the old size less 4
        // bytes leaves its last 5 bytes unwritten.
        QTest::newRow("room for all but the last line") << big << qint64(big.size() - 4);
        // Small files go through the write buffer, which only fails when it is flushed.
        QTest::newRow("small file, room for half of it") << small << qint64(small.size() / 2);
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(qint64, roomLeft);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        // The old file is written before any cap is set, so it is complete whatever the row
        // allows.
        QVERIFY(writeBytes(path, before));

        IniFile file = IniFile::fromBytes(before);
        QVERIFY(file.setValue(QStringLiteral("setup"), QStringLiteral("ComPort"),
                              QStringLiteral("COM22")));
        QString error;
        bool saved = true;
        {
            // The braces end disk's lifetime before the checks below, so reading the file back is
            // not limited by the cap.
            const FileSizeLimit disk{rlim_t(roomLeft)};
            QVERIFY(disk.isActive());
            saved = file.save(path, &error);
        }
        QVERIFY(!saved);
        QVERIFY(!error.isEmpty());
        // The old file must still hold every byte it had before the failed save.
        QCOMPARE(fileBytes(path), before);
        // Only a.ini is left in the folder, so the failed save left no other file behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.ini")});
    }

    // Permission bits are checked by us, so a read-only file stays even for root, who may
    // replace any file.
    void readOnlyFileIsNotReplaced()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        const QByteArray before("[setup]\r\nComPort=COM1\r\n");
        QVERIFY(writeBytes(path, before));
        // Owner and group may read, and nobody may write.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup));

        QString error;
        QVERIFY(!IniFile::fromBytes("[setup]\nComPort=COM2\n").save(path, &error));
        // QVERIFY2 prints the actual message when it lacks the word "read-only".
        QVERIFY2(error.contains(QStringLiteral("read-only")), qPrintable(error));
        QCOMPARE(fileBytes(path), before);
        // Refusing must not touch the mode bits either.
        QCOMPARE(modeBits(path), QFile::ReadOwner | QFile::ReadGroup);
    }

    void replacedFileKeepsItsPermissions_data()
    {
        // The permissions travel through the data table as an int and are turned back into flags
        // before use.
        QTest::addColumn<int>("permissions");
        QTest::newRow("owner only") << int(QFile::ReadOwner | QFile::WriteOwner);
        QTest::newRow("group reads")
            << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QTest::newRow("group writes, all read")
            << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup |
                   QFile::ReadOther);
    }

    void replacedFileKeepsItsPermissions()
    {
        QFETCH(int, permissions);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("a.ini"));
        QVERIFY(writeBytes(path, "[setup]\r\n"));
        const QFile::Permissions wanted(permissions);
        QVERIFY(QFile::setPermissions(path, wanted));

        QString error;
        QVERIFY2(IniFile::fromBytes("[setup]\nComPort=COM2\n").save(path, &error),
                 qPrintable(error));
        // The saved bytes are the new content with CR LF line ends, whatever the file held before.
        QCOMPARE(fileBytes(path), QByteArray("[setup]\r\nComPort=COM2\r\n"));
        // The replaced file must end up with the same mode bits as the old one, not those of a new
        // file.
        QCOMPARE(modeBits(path), wanted);
    }

    // Whatever the bytes, the reader keeps its promises: a rewrite is stable, a key set is read
    // back, and setting one key leaves the others as they were.
    void survivesSeededMutations()
    {
        // Three seeds: a hand-written file with quotes, a Latin-1 byte and differently spelled
        // names; one with a UTF-8 mark and LF ends; and one with duplicate sections, malformed
        // lines and no final line end.
        const QList<QByteArray> seeds{
            "; written by hand\r\n[Path]\r\nINITDIR=c:\\\r\n[setup]\r\ncomport=COM1\r\n"
            "Baud=9600\r\n\r\n[SPEED]\r\n1=5\r\n28=255\r\n[CV]\r\nName=\"C:\\Z\xfcge.ccv\"\r\n",
            "\xef\xbb\xbf[setup]\nComPort=/dev/ttyUSB0\n[path]\nInitDir=/home/me\n",
            "[a]\r\n[setup]\r\n[SETUP]\r\ncomport=1\r\n=x\r\n[broken\r\n;c=1\r\nk"};
        ByteMutator mutator(20261212, QByteArrayLiteral("[]=;\"\r\n \t\xef\xbb\xbf\x80\xff"));
        const QString setup = QStringLiteral("setup");
        const QString comPort = QStringLiteral("ComPort");
        const QString path = QStringLiteral("path");
        const QString initDir = QStringLiteral("InitDir");

        int changed = 0;
        int added = 0;
        QElapsedTimer clock;
        clock.start();
        for (int round = 0; round < 5000; ++round) {
            // Each round mutates one seed, picked by the mutator, so both the seed and the damage
            // vary from round to round.
            const QByteArray bytes = mutator.mutate(seeds.at(mutator.below(seeds.size())));
            IniFile file = IniFile::fromBytes(bytes);
            const QByteArray written = file.toBytes();
            // Serialising is stable: reading the written bytes and writing them again gives the
            // same bytes.
            QCOMPARE(IniFile::fromBytes(written).toBytes(), written);

            // InitDir is read before ComPort is set, so the check after the rewrite shows the edit
            // left it as it was, missing included.
            const std::optional<QString> folder = file.value(path, initDir);
            const bool hadPort = file.value(setup, comPort).has_value();
            // Every setValue must succeed here because the section, key and value are all ones the
            // writer accepts.
            QVERIFY(file.setValue(setup, comPort, QStringLiteral("COM7")));
            const IniFile reread = IniFile::fromBytes(file.toBytes());
            QCOMPARE(reread.value(setup, comPort), QStringLiteral("COM7"));
            QCOMPARE(reread.value(path, initDir), folder);
            // Counts whether the key was replaced in place or added, so both paths of setValue are
            // shown to have run.
            ++(hadPort ? changed : added);
        }
        qInfo("%d mutated files had the key changed, %d had it added, in %lld ms", changed, added,
              clock.elapsed());
        // Both counts must be nonzero, or the seeds and mutations never reached one of the two
        // paths.
        QVERIFY(changed > 0);
        QVERIFY(added > 0);
    }
};

QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
