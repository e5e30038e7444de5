#include "PtyServer.h"

#include "ProgrammerEmulator.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

PtyServer::PtyServer(WireDevice &emulator, QObject *parent) : QObject(parent), m_emulator(emulator)
{
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_replyTimer, &QTimer::timeout, this, &PtyServer::sendDueReplies);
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
    termios raw{};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::cfsetspeed(&raw, B9600);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    m_slavePath = QString::fromLocal8Bit(name);

    m_clock.start();
    m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, &PtyServer::readFromHost);
    return std::nullopt;
}

void PtyServer::readFromHost()
{
    char buffer[256];
    ssize_t count = 0;
    while ((count = ::read(m_master, buffer, sizeof buffer)) > 0)
        m_emulator.receive(QByteArray(buffer, int(count)), m_clock.elapsed());
    if (m_emulator.disappeared()) {
        hangUp();
        return;
    }
    sendDueReplies();
}

void PtyServer::sendDueReplies()
{
    const QByteArray due = m_emulator.takeRepliesDueBy(m_clock.elapsed());
    qsizetype written = 0;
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
    const std::optional<qint64> due = m_emulator.nextReplyDueMs();
    if (!due) {
        m_replyTimer.stop();
        return;
    }
    m_replyTimer.start(int(qMax<qint64>(0, *due - m_clock.elapsed())));
}

void PtyServer::hangUp()
{
    m_replyTimer.stop();
    delete m_readNotifier;
    m_readNotifier = nullptr;
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
    m_master = m_slave = -1;
}
