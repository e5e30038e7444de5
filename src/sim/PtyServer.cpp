/*
 * Connects a WireDevice to a host program through a pseudo-terminal. The host's bytes are read
 * from the master as the notifier fires and handed to the device, stamped with a millisecond clock
 * that keeps running across hang-ups. After every read or write, a single-shot precise timer is
 * set for the device's next due reply. A 10 ms poll passes on whatever speed the program set on
 * the slave.
 */
#include "PtyServer.h"

#include "ProgrammerEmulator.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A speed change takes effect within this long; the program waits far longer for a prompt.
constexpr int kSpeedCheckMs = 10;

// Maps a termios speed constant to bits per second. Any other speed gives 0, which followLineSpeed
// ignores, so the device keeps its last speed.
int baudOf(speed_t speed)
{
    switch (speed) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    case B230400:
        return 230400;
    default:
        return 0;
    }
}

} // namespace

PtyServer::PtyServer(WireDevice &device, QObject *parent) : QObject(parent), m_device(device)
{
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replyTimer, &QTimer::timeout, this, &PtyServer::sendDueReplies);
    m_speedTimer.setInterval(kSpeedCheckMs);
    connect(&m_speedTimer, &QTimer::timeout, this, &PtyServer::followLineSpeed);
    m_clock.start();
}

PtyServer::~PtyServer()
{
    hangUp();
}

std::optional<QString> PtyServer::open()
{
    char name[256] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        return QStringLiteral("Cannot create a pseudo-terminal: %1")
            .arg(QString::fromLocal8Bit(std::strerror(errno)));
    // The slave starts raw at 9600 so no line discipline alters the bytes. The master is made
    // non-blocking so the read loop in readFromHost ends once the input is drained instead of
    // waiting.
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B9600);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);

    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyServer::readFromHost);
    // Resetting the remembered speed to 0 makes the call below report the slave's speed to the
    // device, even when a new pair comes up at the speed used before a hang-up.
    m_lineBaud = 0;
    followLineSpeed();
    m_speedTimer.start();
    return std::nullopt;
}

void PtyServer::followLineSpeed()
{
    termios settings{};
    if (m_slave < 0 || ::tcgetattr(m_slave, &settings) != 0)
        return;
    const int baud = baudOf(::cfgetospeed(&settings));
    if (baud == 0 || baud == m_lineBaud)
        return;
    m_lineBaud = baud;
    m_device.setLineBaud(baud);
    // A speed change can let waiting replies through, so they are sent now and the timer is set
    // again.
    sendDueReplies();
}

void PtyServer::readFromHost()
{
    // Bytes written right after a speed change were sent at the new speed.
    followLineSpeed();
    char buffer[256];
    ssize_t count = 0;
    // Reads until read returns 0 or -1, so a burst larger than the buffer reaches the device as
    // several receive calls with the same time.
    while ((count = ::read(m_master, buffer, sizeof buffer)) > 0)
        m_device.receive(QByteArray(buffer, int(count)), m_clock.elapsed());
    if (m_device.disappeared()) {
        hangUp();
        return;
    }
    sendDueReplies();
}

void PtyServer::sendDueReplies()
{
    const QByteArray due = m_device.takeRepliesDueBy(m_clock.elapsed());
    qsizetype written = 0;
    // A partial write resumes where it stopped, and EINTR retries. Any other error drops the rest
    // of this batch.
    while (written < due.size()) {
        const ssize_t count = ::write(m_master, due.constData() + written, due.size() - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            // A host that never reads overflows its input, as a real UART would.
            qCWarning(lcSim) << "reply bytes lost:" << std::strerror(errno);
            break;
        }
        written += count;
    }
    scheduleNextReply();
}

void PtyServer::scheduleNextReply()
{
    const std::optional<qint64> due = m_device.nextReplyDueMs();
    if (!due) {
        m_replyTimer.stop();
        return;
    }
    // A reply already overdue gets a wait of 0. For example, a reply due at 1005 with the clock at
    // 1000 waits 5 ms.
    m_replyTimer.start(int(qMax<qint64>(0, *due - m_clock.elapsed())));
}

void PtyServer::hangUp()
{
    m_replyTimer.stop();
    m_speedTimer.stop();
    delete m_readNotifier;
    m_readNotifier = nullptr;
    // Each descriptor is closed only while open and is then marked -1, so a second hangUp, such as
    // the destructor's after a vanish, closes nothing twice.
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}
