#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

// A zub-sim child process: started, asked for its pseudo-terminal path, and always ended with
// the owner (terminated, then killed if it does not go), and killed with it if the owner dies.
class SimProcess
{
public:
    static constexpr int kStartTimeoutMs = 5000;
    static constexpr int kStopTimeoutMs = 2000;

    SimProcess(const QString &program, const QStringList &arguments);
    ~SimProcess();
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // Starts the simulator and waits for the path it prints; returns an error text on failure.
    std::optional<QString> start();
    QString portPath() const { return m_portPath; }
    // What the simulator wrote to stderr so far.
    QString errorOutput() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }
    // Asks the simulator to quit (SIGTERM); kills it when it does not. True on a clean exit.
    bool stop();

private:
    QProcess m_process;
    QString m_portPath;
};
