/*
 * Checks how PortDiagnosis turns a failed or intended port open into a PortProblem with a kind, a
 * summary and a fix. Each data row runs a Setup against a PortFixture, which fakes devices, the
 * group file, session groups, running processes with their open files, lock files and links. The
 * row then passes fake.system() to the diagnosis, together with the QSerialPort error and errno
 * that an open would report. explain must name the cause and give advice containing the expected
 * phrases, checkAccess must find the same problems before any open, and OpenFailure::from must
 * recover errno from the error text.
 */
#include "PortDiagnosis.h"
#include "PortFixture.h"

#include <QTest>

#include <cerrno>
#include <cstring>
#include <functional>
#include <unistd.h>

namespace {

using Kind = PortProblem::Kind;
using Setup = std::function<void(PortFixture &)>;

// kById is an absolute name in /dev/serial/by-id; rows make it lead to kUsb through either a
// relative or an absolute link.
const QString kUsb = QStringLiteral("/dev/ttyUSB0");
const QString kById = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A50285BI-if00-port0");

// Builds the error text the way the C library words it, so rows hand the diagnosis what a real
// open would report.
QString strerrorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The device in the group "dialout", which grants read and write; the user is not in it.
void dialoutDevice(PortFixture &fake)
{
    fake.device();
    // Only bob is listed as a member, so the fixture's user is outside the group.
    fake.group(kUsb, QStringLiteral("dialout"), QStringLiteral("bob"));
}

// The device as a member of its group sees it: any refusal is not about permission.
void usableDevice(PortFixture &fake)
{
    // joinSessionGroup takes what device() returns, which puts the device's group among the
    // session's groups.
    fake.joinSessionGroup(fake.device());
    fake.group(kUsb, QStringLiteral("dialout"), QStringLiteral("ana"));
}

bool advisesJoiningGroup(const PortProblem &problem)
{
    // Either word means the text tells the user to join a group; rows whose kind is not about
    // permission must contain neither.
    return problem.text().contains(QLatin1String("usermod")) ||
           problem.text().contains(QLatin1String("dialout"));
}

} // namespace

// Setup, Kind and the QSerialPort error serve as QTest data columns, which requires them to be
// registered.
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(PortProblem::Kind)
Q_DECLARE_METATYPE(QSerialPort::SerialPortError)

class PortDiagnosisTest : public QObject
{
    Q_OBJECT

private slots:
    void explainsOpenFailure_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("portName");
        QTest::addColumn<QSerialPort::SerialPortError>("error");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<QStringList>("phrases");

        const auto permission = QSerialPort::PermissionError;
        const auto notFound = QSerialPort::DeviceNotFoundError;
        const auto unknown = QSerialPort::UnknownError;
        const QString usermod = QStringLiteral("sudo usermod -aG dialout $USER");

        // The user lacks the group that grants read and write, so the advice is to join dialout
        // with usermod and then log out and in so that the change takes effect.
        QTest::newRow("not in the device's group")
            << Setup(dialoutDevice) << kUsb << permission << EACCES << Kind::NotInGroup
            << QStringList{kUsb, QStringLiteral("\"dialout\""), usermod,
                           QStringLiteral("log out and in")};
        // A bare name is read as /dev/ttyUSB0, and the group check runs even with no errno.
        QTest::newRow("short name stands for /dev")
            << Setup(dialoutDevice) << QStringLiteral("ttyUSB0") << permission << 0
            << Kind::NotInGroup << QStringList{usermod};
        // The advice names the device's actual group, here uucp, rather than a fixed one.
        QTest::newRow("another group is named by its own name")
            << Setup([](PortFixture &fake) {
                   fake.device();
                   fake.group(kUsb, QStringLiteral("uucp"), QString());
               })
            << kUsb << permission << 0 << Kind::NotInGroup
            << QStringList{QStringLiteral("sudo usermod -aG uucp $USER")};
        // Compared with dialoutDevice, which lists only bob, adding ana to the members turns
        // NotInGroup into GroupNotActive: the group file names the user, but the session does not
        // yet carry the group.
        QTest::newRow("joined the group after log-in")
            << Setup([](PortFixture &fake) {
                   fake.device();
                   fake.group(kUsb, QStringLiteral("dialout"), QStringLiteral("bob,ana"));
               })
            << kUsb << permission << EACCES << Kind::GroupNotActive
            << QStringList{QStringLiteral("\"dialout\""), QStringLiteral("Log out and in")};
        // Mode 0640 gives the group no write access, so joining the group would not help; the fix
        // points to the device's permissions or a udev rule instead.
        QTest::newRow("group may not write")
            << Setup([](PortFixture &fake) {
                   fake.device(kUsb, 0640);
                   fake.group(kUsb, QStringLiteral("dialout"), QString());
               })
            << kUsb << permission << EACCES << Kind::NoAccess
            << QStringList{QStringLiteral("permissions"), QStringLiteral("udev rule")};
        // No join advice is expected for the root group, nor in the next row for a name containing
        // a semicolon that cannot go into a usermod command. Both rows fall back to NoAccess with
        // no phrase required.
        QTest::newRow("group root is never advised") << Setup([](PortFixture &fake) {
            fake.device();
            fake.group(kUsb, QStringLiteral("root"), QString());
        }) << kUsb << permission << EACCES << Kind::NoAccess
                                                     << QStringList{};
        QTest::newRow("group name unfit for a command") << Setup([](PortFixture &fake) {
            fake.device();
            fake.group(kUsb, QStringLiteral("x;reboot"), QString());
        }) << kUsb << permission << EACCES << Kind::NoAccess
                                                        << QStringList{};
        // Without an entry in the group file there is no group to name, so this row is NoAccess as
        // well.
        QTest::newRow("group missing from the group file")
            << Setup([](PortFixture &fake) { fake.device(); }) << kUsb << permission << EACCES
            << Kind::NoAccess << QStringList{};

        // The device is usable through its group, so EBUSY is traced to a process that has kUsb
        // among its open files. The text names that process with its pid and says to close it.
        QTest::newRow("busy, holder shown in /proc")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.process(321, "minicom", {QStringLiteral("/dev/pts/1"), kUsb});
               })
            << kUsb << permission << EBUSY << Kind::HeldByProgram
            << QStringList{QStringLiteral("minicom (process 321)"),
                           QStringLiteral("Close minicom")};
        // Even with errno 0 the holders are still looked up, and both holders must be named.
        QTest::newRow("two holders") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.process(321, "minicom", {kUsb});
            fake.process(400, "screen", {kUsb});
        }) << kUsb << permission << 0 << Kind::HeldByProgram
                                     << QStringList{QStringLiteral("minicom (process 321)"),
                                                    QStringLiteral("screen (process 400)")};
        // ModemManager and brltty get kinds of their own, with service commands that stop or mask
        // them, in place of the generic advice to close the program.
        QTest::newRow("held by ModemManager")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.process(77, "ModemManager", {kUsb});
               })
            << kUsb << permission << EBUSY << Kind::HeldByModemManager
            << QStringList{QStringLiteral("sudo systemctl stop ModemManager"),
                           QStringLiteral("mask")};
        QTest::newRow("held by brltty")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.process(88, "brltty", {kUsb});
               })
            << kUsb << permission << EBUSY << Kind::HeldByBrltty
            << QStringList{QStringLiteral("braille"), QStringLiteral("systemctl mask --now")};
        // When no process shows kUsb as open, a running ModemManager or brltty is still blamed by
        // name.
        QTest::newRow("holder hidden, ModemManager running")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.process(77, "ModemManager");
               })
            << kUsb << permission << EBUSY << Kind::HeldByModemManager
            << QStringList{QStringLiteral("ModemManager")};
        QTest::newRow("holder hidden, brltty running") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.process(88, "brltty");
        }) << kUsb << permission << EBUSY << Kind::HeldByBrltty
                                                       << QStringList{QStringLiteral("brltty")};
        // Nothing suspect is running, so the text speaks of another program and names both usual
        // suspects.
        QTest::newRow("holder hidden, no suspect running")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.process(12, "bash", {QStringLiteral("/dev/pts/0")});
               })
            << kUsb << permission << EBUSY << Kind::HeldByUnknown
            << QStringList{QStringLiteral("another program"), QStringLiteral("ModemManager"),
                           QStringLiteral("brltty")};
        // A process with the fixture's own pid that holds the port is not counted, which leaves an
        // unknown holder.
        QTest::newRow("this program's own descriptor is no holder") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.process(PortFixture::kOwnPid, "zub-programmer", {kUsb});
        }) << kUsb << permission << EBUSY << Kind::HeldByUnknown << QStringList{};
        // The by-id name is resolved through its relative link to /dev/ttyUSB0 before open files
        // are matched, so picocom is found as the holder.
        QTest::newRow("holder found through a by-id name")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.link(kById, QStringLiteral("../../ttyUSB0"));
                   fake.process(321, "picocom", {kUsb});
               })
            << kById << permission << EBUSY << Kind::HeldByProgram
            << QStringList{QStringLiteral("picocom (process 321)")};

        // A UUCP-style lock file LCK..<device> holds a pid, here as right-aligned ASCII followed
        // by a newline. Since pid 555 is running as cu, the lock counts as a live holder.
        QTest::newRow("lock of a live process") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.process(555, "cu");
            fake.file(QStringLiteral("/var/lock/LCK..ttyUSB0"), "       555\n");
        }) << kUsb << permission << 0 << Kind::HeldByProgram
                                                << QStringList{QStringLiteral("cu (process 555)")};
        // No process 4711 is running, so the lock is stale and the fix removes the named file with
        // sudo rm.
        QTest::newRow("stale ASCII lock")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.file(QStringLiteral("/var/lock/LCK..ttyUSB0"), "      4711\n");
               })
            << kUsb << permission << 0 << Kind::StaleLock
            << QStringList{QStringLiteral("/var/lock/LCK..ttyUSB0"), QStringLiteral("4711"),
                           QStringLiteral("has ended"),
                           QStringLiteral("sudo rm /var/lock/LCK..ttyUSB0")};
        // A lock may also hold the pid as a raw 4-byte integer in native byte order, and /run/lock
        // is searched as well as /var/lock.
        QTest::newRow("stale binary lock in /run/lock")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   const qint32 pid = 31337;
                   fake.file(QStringLiteral("/run/lock/LCK..ttyUSB0"),
                             QByteArray(reinterpret_cast<const char *>(&pid), sizeof pid));
               })
            << kUsb << permission << 0 << Kind::StaleLock
            << QStringList{QStringLiteral("/run/lock/LCK..ttyUSB0"), QStringLiteral("31337")};
        // A lock whose content yields no pid is treated as stale too.
        QTest::newRow("lock naming no process")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.file(QStringLiteral("/var/lock/LCK..ttyUSB0"), "garbage");
               })
            << kUsb << permission << 0 << Kind::StaleLock
            << QStringList{QStringLiteral("names no running program"), QStringLiteral("sudo rm")};
        // Here the link holds the absolute device path, and the lock is looked up by the device's
        // base name, LCK..ttyUSB0.
        QTest::newRow("lock of the device a by-id name leads to")
            << Setup([](PortFixture &fake) {
                   usableDevice(fake);
                   fake.link(kById, kUsb);
                   fake.file(QStringLiteral("/var/lock/LCK..ttyUSB0"), "4711");
               })
            << kById << permission << 0 << Kind::StaleLock
            << QStringList{QStringLiteral("LCK..ttyUSB0")};
        // With a process running at the fixture's own pid, this lock must not be reported as
        // stale; the row expects HeldByUnknown.
        QTest::newRow("this program's own lock is not stale") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.process(PortFixture::kOwnPid, "zub-programmer");
            fake.file(QStringLiteral("/var/lock/LCK..ttyUSB0"), "999\n");
        }) << kUsb << permission << 0 << Kind::HeldByUnknown << QStringList{};
        // When both a permission cause and a holder exist, the permission finding wins.
        QTest::newRow("permission beats a holder") << Setup([](PortFixture &fake) {
            dialoutDevice(fake);
            fake.process(321, "minicom", {kUsb});
        }) << kUsb << permission << EACCES << Kind::NotInGroup
                                                   << QStringList{usermod};

        // A node that does not exist is Missing, with advice that the adapter may be unplugged and
        // no advice to join a group.
        QTest::newRow("missing device")
            << Setup([](PortFixture &) {}) << kUsb << notFound << ENOENT << Kind::Missing
            << QStringList{QStringLiteral("/dev/ttyUSB0 is not there"),
                           QStringLiteral("unplugged")};
        // Even when the open reports a permission error, a node that does not exist comes back as
        // Missing, so existence is checked ahead of permissions.
        QTest::newRow("missing device reported as permission") << Setup([](PortFixture &fake) {
            fake.file(QStringLiteral("/etc/group"), "dialout:x:20:ana\n");
        }) << kUsb << permission << 0 << Kind::Missing << QStringList{};
        // A by-id link to an absent device is a DanglingLink; the text names the device it leads
        // to and calls the adapter by the link's own name.
        QTest::newRow("by-id name of an unplugged adapter")
            << Setup([](PortFixture &fake) { fake.link(kById, QStringLiteral("../../ttyUSB0")); })
            << kById << notFound << ENOENT << Kind::DanglingLink
            << QStringList{QStringLiteral("/dev/ttyUSB0"),
                           QStringLiteral("adapter usb-FTDI_FT232R_A50285BI-if00-port0")};
        // ENXIO on an existing node means there is no device behind the node.
        QTest::newRow("node without a device")
            << Setup(dialoutDevice) << QStringLiteral("/dev/ttyUSB0") << unknown << ENXIO
            << Kind::NoDevice << QStringList{QStringLiteral("no device")};
        // A 300-character last component gives NameTooLong from errno. In the next row, 1200
        // repeats of /abc make a 4804-character path that is judged too long from the name alone,
        // with errno 0. In the row after, a short name is still NameTooLong because errno says so.
        QTest::newRow("name too long for a file name")
            << Setup(dialoutDevice) << QStringLiteral("/dev/") + QString(300, u'x') << unknown
            << ENAMETOOLONG << Kind::NameTooLong << QStringList{QStringLiteral("too long")};
        QTest::newRow("name too long for a path")
            << Setup(dialoutDevice)
            << QStringLiteral("/dev") + QStringLiteral("/abc").repeated(1200) << permission << 0
            << Kind::NameTooLong << QStringList{QStringLiteral("too long")};
        QTest::newRow("too long as the system says")
            << Setup(dialoutDevice) << QStringLiteral("/dev/ttyS0") << unknown << ENAMETOOLONG
            << Kind::NameTooLong << QStringList{QStringLiteral("too long")};
        // An empty name is NoName, and in the next row a newline in the name is shown as ? in the
        // text.
        QTest::newRow("no name") << Setup(dialoutDevice) << QString() << permission << 0
                                 << Kind::NoName << QStringList{QStringLiteral("No port")};
        QTest::newRow("control character in the name")
            << Setup(dialoutDevice) << QStringLiteral("/dev/tty\nUSB0") << permission << 0
            << Kind::BadName << QStringList{QStringLiteral("/dev/tty?USB0")};
        // /dev is a folder, so it is reported as not a port.
        QTest::newRow("a folder") << Setup(dialoutDevice) << QStringLiteral("/dev") << permission
                                  << 0 << Kind::NotAPort << QStringList{QStringLiteral("folder")};
        // A cause that is not recognised keeps the system's own errno text.
        QTest::newRow("other failure keeps the system's text")
            << Setup(usableDevice) << kUsb << QSerialPort::ResourceError << EIO << Kind::OpenFailed
            << QStringList{QStringLiteral("Input/output error")};
    }

    void explainsOpenFailure()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, portName);
        QFETCH(QSerialPort::SerialPortError, error);
        QFETCH(int, systemError);
        QFETCH(Kind, kind);
        QFETCH(QStringList, phrases);

        PortFixture fake;
        setup(fake);
        // The text is filled in only when an errno is given, as a real open would report it; rows
        // with 0 pass an empty text.
        const OpenFailure failure{error, systemError,
                                  systemError ? strerrorText(systemError) : QString()};
        const PortProblem problem = PortDiagnosis(fake.system()).explain(portName, failure);

        QCOMPARE(problem.kind, kind);
        QVERIFY(!problem.summary.isEmpty());
        QVERIFY(!problem.fix.isEmpty());
        // QVERIFY2 prints the whole text when a phrase is missing.
        for (const QString &phrase : phrases)
            QVERIFY2(problem.text().contains(phrase), qPrintable(problem.text()));
        // For kinds not about permission, the text must not send the user toward group membership.
        const bool permissionKind =
            kind == Kind::NotInGroup || kind == Kind::GroupNotActive || kind == Kind::NoAccess;
        if (!permissionKind)
            QVERIFY2(!advisesJoiningGroup(problem), qPrintable(problem.text()));
    }

    void checksAccessWithoutOpening_data()
    {
        QTest::addColumn<Setup>("setup");
        QTest::addColumn<QString>("portName");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<Kind>("kind");

        // Kind{} only fills the column for usable rows and is never compared, because the kind is
        // checked only when a problem is returned.
        QTest::newRow("member of the group") << Setup(usableDevice) << kUsb << true << Kind{};
        // Mode 0666 lets anyone use the device, and in the next row root may use a device with
        // mode 0600.
        QTest::newRow("open to everyone")
            << Setup([](PortFixture &fake) { fake.device(kUsb, 0666); }) << kUsb << true << Kind{};
        QTest::newRow("root may use anything") << Setup([](PortFixture &fake) {
            fake.device(kUsb, 0600);
            fake.runAsRoot();
        }) << kUsb << true << Kind{};
        QTest::newRow("by-id name of a usable port") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.link(kById, QStringLiteral("../../ttyUSB0"));
        }) << kById << true << Kind{};
        QTest::newRow("not in the group")
            << Setup(dialoutDevice) << kUsb << false << Kind::NotInGroup;
        QTest::newRow("held by another program") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.process(321, "minicom", {kUsb});
        }) << kUsb << false << Kind::HeldByProgram;
        // A holder and a stale lock on ttyUSB1 must not block ttyUSB0.
        QTest::newRow("another port's holder does not count") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.process(321, "minicom", {QStringLiteral("/dev/ttyUSB1")});
            fake.file(QStringLiteral("/var/lock/LCK..ttyUSB1"), "4711\n");
        }) << kUsb << true << Kind{};
        QTest::newRow("stale lock") << Setup([](PortFixture &fake) {
            usableDevice(fake);
            fake.file(QStringLiteral("/var/lock/LCK..ttyUSB0"), "4711\n");
        }) << kUsb << false << Kind::StaleLock;
        QTest::newRow("missing") << Setup([](PortFixture &) {}) << kUsb << false << Kind::Missing;
    }

    void checksAccessWithoutOpening()
    {
        QFETCH(Setup, setup);
        QFETCH(QString, portName);
        QFETCH(bool, usable);
        QFETCH(Kind, kind);

        PortFixture fake;
        setup(fake);
        const std::optional<PortProblem> problem =
            PortDiagnosis(fake.system()).checkAccess(portName);
        // An empty optional means the port is usable.
        QCOMPARE(!problem.has_value(), usable);
        if (problem)
            QCOMPARE(problem->kind, kind);
    }

    void readsErrnoFromTheSerialText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("permissionDenied");
        QTest::addColumn<QSerialPort::SerialPortError>("error");
        QTest::addColumn<int>("systemError");

        // OpenFailure::from turns the text and permission flag of a SerialPort::OpenError into a
        // QSerialPort error and an errno. strerror texts for EBUSY or EACCES, with the flag set,
        // give PermissionError with that errno, and other recognised texts give UnknownError with
        // theirs. Wording that matches no errno text gives 0.
        QTest::newRow("busy") << strerrorText(EBUSY) << true << QSerialPort::PermissionError
                              << EBUSY;
        QTest::newRow("denied") << strerrorText(EACCES) << true << QSerialPort::PermissionError
                                << EACCES;
        QTest::newRow("too long") << strerrorText(ENAMETOOLONG) << false
                                  << QSerialPort::UnknownError << ENAMETOOLONG;
        QTest::newRow("no such device")
            << strerrorText(ENXIO) << false << QSerialPort::UnknownError << ENXIO;
        QTest::newRow("own wording") << QStringLiteral("Permission error while locking the device")
                                     << true << QSerialPort::PermissionError << 0;
        QTest::newRow("empty") << QString() << false << QSerialPort::UnknownError << 0;
    }

    void readsErrnoFromTheSerialText()
    {
        QFETCH(QString, text);
        QFETCH(bool, permissionDenied);
        QFETCH(QSerialPort::SerialPortError, error);
        QFETCH(int, systemError);

        const OpenFailure failure =
            OpenFailure::from(SerialPort::OpenError{text, permissionDenied});
        QCOMPARE(failure.error, error);
        QCOMPARE(failure.systemError, systemError);
        // The text is kept exactly as given, whatever was recognised in it.
        QCOMPARE(failure.text, text);
    }

    // The running system through the same code: who we are, and a port that cannot be there.
    void readsTheRunningSystem()
    {
        // UserIdentity::current must agree with the process's own uid and pid, and the effective
        // gid must be among its session groups.
        const UserIdentity user = UserIdentity::current();
        QCOMPARE(user.uid, uint(::getuid()));
        QCOMPARE(user.pid, qint64(::getpid()));
        QVERIFY(user.sessionGroups.contains(uint(::getegid())));

        // The pid in the name makes it one that no real device is expected to have.
        const QString name = QStringLiteral("/dev/zub-no-such-port-%1").arg(::getpid());
        const PortProblem problem =
            PortDiagnosis().explain(name, SerialPort::OpenError{strerrorText(ENOENT), false});
        QCOMPARE(problem.kind, Kind::Missing);
        QVERIFY(problem.summary.contains(name));
        // checkAccess is dereferenced directly because a missing port must yield a problem.
        QCOMPARE(PortDiagnosis().checkAccess(name)->kind, Kind::Missing);
    }

    void longNamesAreCutInMessages()
    {
        PortFixture fake;
        // A 5005-character name is NameTooLong from its length alone, even with an empty
        // OpenFailure, and the text must stay under 200 characters, so messages shorten the name.
        const QString name = QStringLiteral("/dev/") + QString(5000, u'x');
        const PortProblem problem = PortDiagnosis(fake.system()).explain(name, OpenFailure{});
        QCOMPARE(problem.kind, Kind::NameTooLong);
        QVERIFY(problem.text().size() < 200);
    }
};

QTEST_GUILESS_MAIN(PortDiagnosisTest)
#include "tst_portdiagnosis.moc"
