#pragma once

#include <QObject>

class QSocketNotifier;

// Quits the application's event loop on SIGINT or SIGTERM. The handler only writes to a pipe;
// the quit itself happens in the event loop.
class SignalQuit : public QObject
{
    Q_OBJECT

public:
    explicit SignalQuit(QObject *parent = nullptr);
    ~SignalQuit() override;

private:
    static void onSignal(int signal);

    QSocketNotifier *m_notifier = nullptr;
};
