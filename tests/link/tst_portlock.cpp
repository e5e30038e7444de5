/*
 * Tests that an open serial port keeps other openers out. A second QtSerialPort is refused the
 * same pseudo-terminal until the first one closes, whether it opens the path directly or through
 * one or two symlinks. Plain open() calls meet the device in exclusive mode. Given EBUSY on a
 * faked system, PortDiagnosis names the process holding a flock on the device in /proc/locks, not
 * the other processes that only have it open. Pty owns both pseudo-terminal descriptors, and
 * readMaster shows the bytes a port wrote to the slave side.
 */
#include "PortDiagnosis.h"
#include "PortFixture.h"
#include "QtSerialPort.h"

#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose slave stays open on our side, as the simulator keeps it.
class Pty
{
public:
    // openpty writes the slave's path into the zeroed buffer; if it fails, m_path stays empty,
    // which the tests check before going on.
    Pty()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_path = QString::fromLocal8Bit(name);
    }
    // Only descriptors that openpty set are closed; the -1 defaults mark ones never opened.
    ~Pty()
    {
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
    }
    // Copying is deleted because two copies would close the same descriptors twice.
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    QString path() const { return m_path; }
    // Makes a single read of at most 64 bytes and returns an empty array when read reports end of
    // file or an error.
    QByteArray readMaster()
    {
        char buffer[64];
        const ssize_t count = ::read(m_master, buffer, sizeof buffer);
        return count > 0 ? QByteArray(buffer, count) : QByteArray();
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_path;
};

} // namespace

class PortLockTest : public QObject
{
    Q_OBJECT

private slots:
    // Two programs on one device lose each other's bytes: whatever name the second one uses,
    // the device is the first one's until it lets go.
    void anotherNameOfAnOpenDeviceIsRefused_data()
    {
        // linkHops is the number of chained symlinks in front of the device; 0 makes the second
        // port open the pty path itself.
        QTest::addColumn<int>("linkHops");
        QTest::newRow("the same name") << 0;
        QTest::newRow("a symbolic link") << 1;
        QTest::newRow("a link to a link") << 2;
    }

    void anotherNameOfAnOpenDeviceIsRefused()
    {
        QFETCH(int, linkHops);
        Pty pty;
        QVERIFY(!pty.path().isEmpty());
        QTemporaryDir links;
        QString name = pty.path();
        // Each link points at the previous name, so with 2 hops link1 -> link0 -> the pty path,
        // and the second open must resolve both to find the device.
        for (int hop = 0; hop < linkHops; ++hop) {
            const QString link = links.filePath(QStringLiteral("link%1").arg(hop));
            QCOMPARE(
                ::symlink(QFile::encodeName(name).constData(), QFile::encodeName(link).constData()),
                0);
            name = link;
        }

        QtSerialPort first;
        // The first port opens the real path, so a refusal can only come from recognising the same
        // device behind another name.
        QCOMPARE(first.open(pty.path()), std::nullopt);
        QtSerialPort second;
        const std::optional<SerialPort::OpenError> refused = second.open(name);

        QVERIFY(refused);
        QVERIFY(!second.isOpen());
        // After the refusal the first port still owns the device: its byte arrives at the master
        // unchanged.
        QVERIFY(first.write("W"));
        QCOMPARE(pty.readMaster(), QByteArray("W"));

        first.close();
        // Once the first port closes, the same name opens, so the refusal came only from the first
        // port holding the device.
        QCOMPARE(second.open(name), std::nullopt);
    }

    // Exclusive mode keeps out even programs that take no lock (other than root's).
    void openDeviceIsInExclusiveMode()
    {
        Pty pty;
        QtSerialPort port;
        QCOMPARE(port.open(pty.path()), std::nullopt);

        // O_NONBLOCK keeps the open from waiting on the line, and O_NOCTTY stops the pty becoming
        // this process's controlling terminal.
        const int other =
            ::open(QFile::encodeName(pty.path()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        // A refused open with EBUSY already shows exclusive mode; only when the open succeeds is
        // the flag read back with TIOCGEXCL.
        if (other < 0) {
            QCOMPARE(errno, EBUSY);
            return;
        }
        int exclusive = 0;
        QCOMPARE(::ioctl(other, TIOCGEXCL, &exclusive), 0);
        ::close(other);
        QVERIFY(exclusive != 0);
    }

    // The refusal names the process holding the device's lock, as the user knows it, and not
    // the processes that merely have it open (the simulator serving a pseudo-terminal).
    void refusalNamesTheHolder_data()
    {
        QTest::addColumn<QByteArray>("holder");
        QTest::addColumn<QString>("named");
        // holder is the locking process's comm name; "zub-programmer" is expected to be shown as a
        // window name rather than as the raw name.
        QTest::newRow("zub") << QByteArray("zub") << QStringLiteral("zub (process 4711)");
        QTest::newRow("the window") << QByteArray("zub-programmer")
                                    << QStringLiteral("the Zub Programmer window (process 4711)");
        QTest::newRow("zub-sim") << QByteArray("zub-sim")
                                 << QStringLiteral("zub-sim (process 4711)");
    }

    void refusalNamesTheHolder()
    {
        QFETCH(QByteArray, holder);
        QFETCH(QString, named);
        const QString device = QStringLiteral("/dev/pts/7");
        PortFixture fake;
        fake.joinSessionGroup(fake.device(device));
        fake.process(4711, holder, {device});
        // Process 300 also has the device open but takes no lock, so it must never appear in the
        // summary.
        fake.process(300, "zub-sim", {device});
        struct stat info
        {};
        // The dev and inode of the host file behind the fake device fill the /proc/locks line:
        // major and minor as two hex digits each, the inode in decimal.
        QCOMPARE(::stat(QFile::encodeName(fake.host(device)).constData(), &info), 0);
        fake.file(QStringLiteral("/proc/locks"),
                  QStringLiteral("1: FLOCK  ADVISORY  WRITE 4711 %1:%2:%3 0 EOF\n")
                      .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                      .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                      .arg(quint64(info.st_ino))
                      .toLatin1());
        // An unknown Qt error carrying EBUSY and its strerror text stands for the busy refusal
        // that is handed to explain().
        const OpenFailure busy{QSerialPort::UnknownError, EBUSY,
                               QString::fromLocal8Bit(std::strerror(EBUSY))};

        const PortProblem problem = PortDiagnosis(fake.system()).explain(device, busy);

        QCOMPARE(problem.kind, PortProblem::Kind::HeldByProgram);
        QCOMPARE(problem.summary, QStringLiteral("%1 is in use by %2.").arg(device, named));
    }
};

QTEST_GUILESS_MAIN(PortLockTest)
#include "tst_portlock.moc"
