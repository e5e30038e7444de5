/*
 * Tests the SystemFiles parsers for lock files, /etc/group lines, /proc/<pid>/comm, /proc entry
 * names and /proc/locks, each through a table of input bytes and the expected result. A seeded
 * ByteMutator then feeds mutated copies of sample files to the PortFileChecks soundness checks for
 * 20000 rounds. The last two tests run PortFacts and PortDiagnosis over a PortFixture fake system
 * holding hostile or damaged files. They check that reads stay bounded, that pipes are never
 * opened, and that a diagnosis always comes with a summary and a fix.
 */
#include "ByteMutator.h"
#include "HostileFiles.h"
#include "PortDiagnosis.h"
#include "PortFacts.h"
#include "PortFileChecks.h"
#include "PortFixture.h"
#include "SystemFiles.h"

#include <QTest>

namespace {

// Returns the four raw bytes of a 32-bit pid in host byte order, the binary form of a lock file.
QByteArray binaryPid(qint32 pid)
{
    return QByteArray(reinterpret_cast<const char *>(&pid), sizeof pid);
}

using OptionalPid = std::optional<qint64>;

} // namespace

// Registering the optional lets QTest use it as a data column and compare it.
Q_DECLARE_METATYPE(OptionalPid)

class PortSystemFilesTest : public QObject
{
    Q_OBJECT

private slots:
    void readsLockFilePid_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<OptionalPid>("pid");

        // The text form accepts leading blanks, a missing newline and further lines after the pid;
        // the first number must lie between 1 and 4194304 inclusive.
        QTest::newRow("plain") << QByteArray("4711\n") << OptionalPid(4711);
        QTest::newRow("padded to ten") << QByteArray("      4711\n") << OptionalPid(4711);
        QTest::newRow("no newline") << QByteArray("4711") << OptionalPid(4711);
        QTest::newRow("pid, program, host lines")
            << QByteArray("4711\nminicom\nbench\n") << OptionalPid(4711);
        QTest::newRow("tab and CRLF") << QByteArray("\t12\r\n") << OptionalPid(12);
        QTest::newRow("largest pid") << QByteArray("4194304\n") << OptionalPid(4194304);
        QTest::newRow("binary") << binaryPid(31337) << OptionalPid(31337);
        // The row's name says its four bytes contain blanks; even so, a four-byte input is still
        // expected to read as binary.
        QTest::newRow("binary of blank bytes") << binaryPid(0x0a20) << OptionalPid(0x0a20);
        // Four ASCII digits could also be taken as a binary pid, but they are read as the text
        // 1234.
        QTest::newRow("four digits read as text") << QByteArray("1234") << OptionalPid(1234);
        // Binary pids must meet the same range as text pids, so zero, negative and over-range
        // values give no pid.
        QTest::newRow("binary zero") << binaryPid(0) << OptionalPid();
        QTest::newRow("binary negative") << binaryPid(-5) << OptionalPid();
        QTest::newRow("binary too large") << binaryPid(5000000) << OptionalPid();
        QTest::newRow("empty") << QByteArray() << OptionalPid();
        QTest::newRow("words") << QByteArray("owned by me\n") << OptionalPid();
        QTest::newRow("digits then letters") << QByteArray("12a\n") << OptionalPid();
        QTest::newRow("zero") << QByteArray("0\n") << OptionalPid();
        QTest::newRow("negative") << QByteArray("-5\n") << OptionalPid();
        QTest::newRow("above the largest pid") << QByteArray("4194305\n") << OptionalPid();
        QTest::newRow("eleven digits") << QByteArray("12345678901\n") << OptionalPid();
        // kLockFileLimit spaces push the digits past the part that is read, so no pid is found.
        QTest::newRow("pid past the read limit")
            << QByteArray(SystemFiles::kLockFileLimit, ' ') + "42\n"
            << OptionalPid();
        // Five bytes are too many for the binary form and are not digits, so neither reading
        // applies.
        QTest::newRow("five binary bytes") << binaryPid(31337) + '\0' << OptionalPid();
    }

    void readsLockFilePid()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(OptionalPid, pid);
        QCOMPARE(SystemFiles::lockFilePid(bytes), pid);
    }

    void findsGroup_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<uint>("gid");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("members");

        // Lines have the form name:x:gid:members; a gid that no line holds gives no group.
        const QByteArray usual("root:x:0:\ndialout:x:20:ana,bob\nuucp:x:10:\n");
        QTest::newRow("members") << usual << 20u << true << "dialout" << QStringList{"ana", "bob"};
        QTest::newRow("no members") << usual << 10u << true << "uucp" << QStringList{};
        QTest::newRow("absent") << usual << 30u << false << QString() << QStringList{};
        // When two lines share a gid, the first one is returned.
        QTest::newRow("first of two wins") << QByteArray("dialout:x:20:ana\nmodem:x:20:bob\n")
                                           << 20u << true << "dialout" << QStringList{"ana"};
        QTest::newRow("comment skipped") << QByteArray("#dialout:x:20:eve\ndialout:x:20:ana\n")
                                         << 20u << true << "dialout" << QStringList{"ana"};
        // Spaces around fields and members, and a trailing CR, are trimmed before comparing.
        QTest::newRow("CRLF and spaces") << QByteArray("dialout:x: 20 : ana , bob \r\n") << 20u
                                         << true << "dialout" << QStringList{"ana", "bob"};
        // Three fields are enough, giving no members; with only two, as in the next row, the line
        // is skipped.
        QTest::newRow("no member field")
            << QByteArray("dialout:x:20") << 20u << true << "dialout" << QStringList{};
        QTest::newRow("too few fields")
            << QByteArray("dialout:20\n") << 20u << false << QString() << QStringList{};
        QTest::newRow("empty name")
            << QByteArray(":x:20:ana\n") << 20u << false << QString() << QStringList{};
        // The letter O in place of a zero makes the gid not a number.
        QTest::newRow("gid not a number")
            << QByteArray("dialout:x:2O:ana\n") << 20u << false << QString() << QStringList{};
        // 4294967316 is 2^32 + 20, so the gid must be rejected rather than wrapped around to 20.
        QTest::newRow("gid overflowing") << QByteArray("dialout:x:4294967316:ana\n") << 20u << false
                                         << QString() << QStringList{};
        QTest::newRow("empty file") << QByteArray() << 20u << false << QString() << QStringList{};
        QTest::newRow("UTF-8 name") << QByteArray("g\xc3\xa4ste:x:20:\n") << 20u << true
                                    << QString::fromUtf8("g\xc3\xa4ste") << QStringList{};
    }

    void findsGroup()
    {
        QFETCH(QByteArray, file);
        QFETCH(uint, gid);
        QFETCH(bool, found);
        QFETCH(QString, name);
        QFETCH(QStringList, members);

        const std::optional<SystemFiles::Group> group = SystemFiles::groupById(file, gid);
        QCOMPARE(group.has_value(), found);
        if (!group)
            return;
        QCOMPARE(group->name, name);
        QCOMPARE(group->gid, gid);
        QCOMPARE(group->members, members);
    }

    void readsProcessNames_data()
    {
        QTest::addColumn<QByteArray>("comm");
        QTest::addColumn<QString>("name");

        // processName drops the trailing newline, shows each control byte as '?', and keeps at
        // most kCommLimit characters.
        QTest::newRow("with newline") << QByteArray("ModemManager\n") << "ModemManager";
        QTest::newRow("control bytes") << QByteArray("a\x01"
                                                     "b\x1b")
                                       << "a?b?";
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("cut at the limit")
            << QByteArray(200, 'z') << QString(SystemFiles::kCommLimit, u'z');
    }

    void readsProcessNames()
    {
        QFETCH(QByteArray, comm);
        QFETCH(QString, name);
        QCOMPARE(SystemFiles::processName(comm), name);
    }

    void readsProcEntryNames_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<OptionalPid>("pid");

        // Only plain ASCII digits with no leading zero that give a positive value in range count
        // as a pid; names such as "self" and non-ASCII digits give none.
        QTest::newRow("pid") << "1234" << OptionalPid(1234);
        QTest::newRow("self") << "self" << OptionalPid();
        QTest::newRow("zero") << "0" << OptionalPid();
        QTest::newRow("mixed") << "12a" << OptionalPid();
        QTest::newRow("leading zero") << "00575" << OptionalPid();
        QTest::newRow("empty") << QString() << OptionalPid();
        QTest::newRow("too large") << "99999999999" << OptionalPid();
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("\xd9\xa1\xd9\xa2") << OptionalPid();
    }

    void readsProcEntryNames()
    {
        QFETCH(QString, entry);
        QFETCH(OptionalPid, pid);
        QCOMPARE(SystemFiles::pidFromName(entry), pid);
    }

    void findsLockHolder_data()
    {
        QTest::addColumn<QByteArray>("locks");
        QTest::addColumn<OptionalPid>("pid");
        // The matching rows use device 00:19 and inode 5, and only an active FLOCK line on that
        // file names a holder.
        QTest::newRow("flock on the file")
            << QByteArray("1: FLOCK  ADVISORY  WRITE 4711 00:19:5 0 EOF\n") << OptionalPid(4711);
        QTest::newRow("among other locks")
            << QByteArray("1: POSIX  ADVISORY  WRITE 12 08:01:5 0 EOF\n"
                          "2: FLOCK  ADVISORY  WRITE 99 00:19:55 0 EOF\n"
                          "3: FLOCK  ADVISORY  WRITE 321 00:19:5 0 EOF\n")
            << OptionalPid(321);
        // A single-digit major field still matches the same device.
        QTest::newRow("hex minor")
            << QByteArray("1: FLOCK ADVISORY WRITE 7 0:19:5 0 EOF") << OptionalPid(7);
        // A "->" entry is a request waiting for the lock, so its pid holds nothing.
        QTest::newRow("a waiter holds nothing")
            << QByteArray("1: -> FLOCK  ADVISORY  WRITE 8 00:19:5 0 EOF\n") << OptionalPid();
        QTest::newRow("another inode")
            << QByteArray("1: FLOCK  ADVISORY  WRITE 4711 00:19:6 0 EOF\n") << OptionalPid();
        QTest::newRow("another device")
            << QByteArray("1: FLOCK  ADVISORY  WRITE 4711 00:20:5 0 EOF\n") << OptionalPid();
        QTest::newRow("pid out of range")
            << QByteArray("1: FLOCK  ADVISORY  WRITE 99999999 00:19:5 0 EOF\n") << OptionalPid();
        QTest::newRow("lease is no lock")
            << QByteArray("1: LEASE  ACTIVE    READ 4711 00:19:5 0 EOF\n") << OptionalPid();
        QTest::newRow("cut line") << QByteArray("1: FLOCK  ADVISORY  WRITE 4711") << OptionalPid();
        QTest::newRow("empty") << QByteArray() << OptionalPid();
    }

    void findsLockHolder()
    {
        QFETCH(QByteArray, locks);
        QFETCH(OptionalPid, pid);
        QCOMPARE(SystemFiles::lockHolder(locks, PortFileChecks::kLockedFile), pid);
    }

    // Each round mutates one sample of every format and calls each soundness check, reporting the
    // failing input as hex so it can be replayed.
    void survivesSeededMutations()
    {
        const QList<QByteArray> lockSeeds{"      4711\n", "4711\nminicom\nbench\n", binaryPid(321),
                                          "12"};
        const QList<QByteArray> groupSeeds{"root:x:0:\ndialout:x:20:ana,bob\nuucp:x:10:\n",
                                           "dialout:x:20\r\n#c:x:20:\n"};
        const QList<QByteArray> commSeeds{"ModemManager\n", "brltty\n", "a\x01\n"};
        const QList<QByteArray> locksSeeds{"1: FLOCK  ADVISORY  WRITE 4711 00:19:5 0 EOF\n",
                                           "1: -> FLOCK  ADVISORY  WRITE 8 00:19:5 0 EOF\n"
                                           "2: POSIX  ADVISORY  READ 12 00:19:5 0 EOF\n"};
        ByteMutator mutator(20261212, QByteArrayLiteral(":,\n\r 0123456789\x00\xff"));
        for (int round = 0; round < 20000; ++round) {
            const QByteArray lock = mutator.mutate(lockSeeds.at(mutator.below(lockSeeds.size())));
            QVERIFY2(PortFileChecks::lockPidSound(lock), lock.toHex().constData());
            const QByteArray group =
                mutator.mutate(groupSeeds.at(mutator.below(groupSeeds.size())));
            // Gids 0, 10 and 20 are the groups present in the seeds, so every mutated file is
            // queried for a group it may still contain.
            for (uint gid : {0u, 10u, 20u})
                QVERIFY2(PortFileChecks::groupSound(group, gid), group.toHex().constData());
            const QByteArray comm = mutator.mutate(commSeeds.at(mutator.below(commSeeds.size())));
            QVERIFY2(PortFileChecks::processNameSound(comm), comm.toHex().constData());
            // The same mutated comm bytes also serve as a /proc entry name.
            QVERIFY2(PortFileChecks::pidNameSound(comm), comm.toHex().constData());
            const QByteArray locks =
                mutator.mutate(locksSeeds.at(mutator.below(locksSeeds.size())));
            QVERIFY2(PortFileChecks::lockHolderSound(locks), locks.toHex().constData());
        }
    }

    // Anyone may put a named pipe or a device where a lock file goes: the diagnosis passes over
    // it at once instead of waiting for a writer. Of a regular lock file of any size only the
    // start is read, and it still counts as a lock.
    void hostileLockFilesNeverStallTheDiagnosis_data() { HostileFiles::addRows(QString()); }

    // An empty refusal marks a regular file, which must be read up to the limit; any other kind
    // must be refused without a read.
    void hostileLockFilesNeverStallTheDiagnosis()
    {
        QFETCH(HostileFiles::Kind, kind);
        QFETCH(QString, refusal);
        const QString lock = QStringLiteral("/var/lock/LCK..ttyUSB0");
        const QByteArray head("      4711\n");
        HostileFiles::Maker maker;
        // The hostile file is made kLockFileLimit bytes long where its kind allows, and starts
        // with a padded pid.
        const QString hostile =
            maker.make(kind, SystemFiles::kLockFileLimit, QStringLiteral("lock"), head);
        QVERIFY(!hostile.isEmpty());
        PortFixture fake;
        fake.device();
        // The lock file path of the fake system is made to point at the hostile file.
        fake.link(lock, hostile);

        const std::optional<QByteArray> bytes =
            fake.system().read(lock, SystemFiles::kLockFileLimit);
        const PortFacts facts = PortFacts::gather(fake.system(), QStringLiteral("/dev/ttyUSB0"));
        // Opening a FIFO for reading would wait for a writer, so the pipe must never have been
        // opened at all.
        QVERIFY(!maker.pipeWasOpened());
        if (!refusal.isEmpty()) {
            QVERIFY(!bytes);
            QVERIFY(!facts.staleLock);
            return;
        }
        // Exactly kLockFileLimit bytes come back, starting with the pid head, and the file is
        // reported as a stale lock at its path.
        QCOMPARE(bytes->size(), SystemFiles::kLockFileLimit);
        QVERIFY(bytes->startsWith(head));
        QVERIFY(facts.staleLock);
        QCOMPARE(facts.staleLock->path, lock);
    }

    // Damaged lock, group and comm files in a whole fake system: the diagnosis still names one
    // problem, and never a group for a user who is already in it.
    void diagnosisSurvivesDamagedFiles()
    {
        const QString device = QStringLiteral("/dev/ttyUSB0");
        PortFixture fake;
        fake.joinSessionGroup(fake.device());
        fake.process(4711, "ModemManager", {device});
        // The unmutated group line gives the device's own group with member ana, so any advice to
        // run usermod would name a group the user is already in.
        const QByteArray groupLine =
            "dialout:x:" + QByteArray::number(QFileInfo(fake.host(device)).groupId()) + ":ana\n";
        const PortDiagnosis diagnosis(fake.system());
        // A permission error with errno 0 is the refusal passed to explain in every round.
        const OpenFailure refused{QSerialPort::PermissionError, 0, QString()};
        ByteMutator mutator(4711, QByteArrayLiteral(":,\n 0123456789\x00\xff"));
        // Each round rewrites the group, lock and comm files with fresh mutations before asking
        // for a diagnosis.
        for (int round = 0; round < 300; ++round) {
            fake.file(QStringLiteral("/etc/group"), mutator.mutate(groupLine));
            fake.file(QStringLiteral("/var/lock/LCK..ttyUSB0"), mutator.mutate("  4711\n"));
            fake.file(QStringLiteral("/proc/4711/comm"), mutator.mutate("ModemManager\n"));
            const PortProblem problem = diagnosis.explain(device, refused);
            QVERIFY(!problem.summary.isEmpty());
            QVERIFY(!problem.fix.isEmpty());
            QVERIFY2(!problem.text().contains(QLatin1String("usermod")),
                     qPrintable(problem.text()));
        }
    }
};

QTEST_GUILESS_MAIN(PortSystemFilesTest)
#include "tst_portsystemfiles.moc"
