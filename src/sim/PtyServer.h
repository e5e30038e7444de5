#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class WireDevice;
class QSocketNotifier;

// Serves a device double (the emulator or a replay) on a pseudo-terminal in raw mode: whatever a
// program writes to the slave side reaches the device, and its replies are written back when they
// fall due. The server keeps the slave open itself, so clients may open and close it as often as
// they like.
class PtyServer : public QObject
{
    Q_OBJECT

public:
    explicit PtyServer(WireDevice &device, QObject *parent = nullptr);
    ~PtyServer() override;

    // Returns an error text when no pseudo-terminal could be set up. After a hang-up it sets up
    // a new one; the emulator's clock runs on across both.
    std::optional<QString> open();
    QString slavePath() const { return m_slavePath; }
    // The emulated device was pulled out: hang the line up.
    void hangUp();

private:
    void readFromHost();
    void sendDueReplies();
    void scheduleNextReply();
    // The program sets the line's speed on its side of the pseudo-terminal; the device hears
    // only what is sent at the speed it listens at, as the Programmer's UART does.
    void followLineSpeed();

    WireDevice &m_device;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier *m_readNotifier = nullptr;
    QTimer m_replyTimer;
    QTimer m_speedTimer;
    int m_lineBaud = 0;
    QElapsedTimer m_clock;
};
