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
    explicit PtyServer(WireDevice &emulator, QObject *parent = nullptr);
    ~PtyServer() override;

    // Returns an error text when no pseudo-terminal could be set up.
    std::optional<QString> open();
    QString slavePath() const { return m_slavePath; }

private:
    void readFromHost();
    void sendDueReplies();
    void scheduleNextReply();
    // The emulated device was pulled out: hang the line up.
    void hangUp();

    WireDevice &m_emulator;
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QSocketNotifier *m_readNotifier = nullptr;
    QTimer m_replyTimer;
    QElapsedTimer m_clock;
};
