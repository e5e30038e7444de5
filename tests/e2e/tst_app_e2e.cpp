#include "SimProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

namespace {

struct RecordedCommand
{
    qint64 atMs;
    QChar letter;
};

QList<RecordedCommand> readRecord(const QString &path)
{
    QList<RecordedCommand> commands;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return commands;
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().split(' ');
        if (fields.size() >= 2 && !fields.at(1).isEmpty())
            commands.append({fields.at(0).toLongLong(), QLatin1Char(fields.at(1).at(0))});
    }
    return commands;
}

// A pseudo-terminal nobody answers on: a port with no Programmer behind it.
class SilentPty
{
public:
    SilentPty() : m_master(::posix_openpt(O_RDWR | O_NOCTTY))
    {
        if (m_master >= 0 && ::grantpt(m_master) == 0 && ::unlockpt(m_master) == 0)
            m_path = QString::fromLocal8Bit(::ptsname(m_master));
    }
    ~SilentPty()
    {
        if (m_master >= 0)
            ::close(m_master);
    }
    SilentPty(const SilentPty &) = delete;
    SilentPty &operator=(const SilentPty &) = delete;

    QString path() const { return m_path; }

    // Whether the letter arrived within limitMs.
    bool awaitLetter(char letter, int limitMs)
    {
        QElapsedTimer elapsed;
        elapsed.start();
        while (elapsed.elapsed() < limitMs) {
            pollfd ready{m_master, POLLIN, 0};
            if (::poll(&ready, 1, 50) <= 0)
                continue;
            char byte = 0;
            if (::read(m_master, &byte, 1) == 1 && byte == letter)
                return true;
        }
        return false;
    }

private:
    int m_master;
    QString m_path;
};

// A copy of the program keeps its settings file in a folder of the test's own.
QString copyProgram(const QTemporaryDir &folder)
{
    const QString program = folder.filePath(QStringLiteral("zub-programmer"));
    return QFile::copy(QStringLiteral(ZUB_APP_PATH), program) ? program : QString();
}

} // namespace

// The real program on the real serial path: started against zub-sim on a pseudo-terminal, it
// detects the Programmer, polls it, and on SIGTERM switches power off and keeps its settings.
class AppEndToEndTest : public QObject
{
    Q_OBJECT

private slots:
    void runsPollsAndShutsDownOnSigterm()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = copyProgram(folder);
        QVERIFY(!program.isEmpty());
        const QString record = folder.filePath(QStringLiteral("record.txt"));

        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {QStringLiteral("--record"), record});
        const std::optional<QString> simError = sim.start();
        QVERIFY2(!simError, qPrintable(simError.value_or(QString())));

        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(program, {QStringLiteral("--port"), sim.portPath()});
        QVERIFY(app.waitForStarted());
        QTest::qWait(2200);
        QCOMPARE(app.state(), QProcess::Running);

        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(10000));
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(sim.stop());

        const QList<RecordedCommand> commands = readRecord(record);
        QVERIFY(commands.size() >= 5);
        QCOMPARE(commands.first().letter, QLatin1Char('V'));
        QList<qint64> polls;
        for (const RecordedCommand &command : commands) {
            if (command.letter == QLatin1Char('I'))
                polls << command.atMs;
        }
        QVERIFY2(polls.size() >= 2, "the status poll did not run");
        for (qsizetype i = 1; i < polls.size(); ++i) {
            const qint64 gap = polls.at(i) - polls.at(i - 1);
            // About every 500 ms; the margin allows for a busy machine.
            QVERIFY2(gap >= 350 && gap <= 1200, qPrintable(QString::number(gap)));
        }
        QCOMPARE(commands.at(commands.size() - 2).letter, QLatin1Char('F'));
        QCOMPARE(commands.last().letter, QLatin1Char('R'));

        QFile settings(folder.filePath(QStringLiteral("ZubProgrammer.INI")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        const QByteArray text = settings.readAll();
        QVERIFY(text.contains("[setup]\r\nComPort="));
        // The port named on the command line is for that run only.
        QVERIFY(!text.contains(sim.portPath().toLatin1()));
    }

    // A Programmer unplugged and plugged in again under the same stable name (a symbolic link
    // standing for a by-id name) is found again and polled, without anyone touching the window.
    void replugUnderTheSameNameResumesThePoll()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = copyProgram(folder);
        QVERIFY(!program.isEmpty());
        const QString stableName = folder.filePath(QStringLiteral("ttyProgrammer"));
        const QString firstRecord = folder.filePath(QStringLiteral("first.txt"));
        const QString secondRecord = folder.filePath(QStringLiteral("second.txt"));

        SimProcess first(QStringLiteral(ZUB_SIM_PATH), {QStringLiteral("--record"), firstRecord});
        const std::optional<QString> firstError = first.start();
        QVERIFY2(!firstError, qPrintable(firstError.value_or(QString())));
        QVERIFY(QFile::link(first.portPath(), stableName));

        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(program, {QStringLiteral("--port"), stableName});
        QVERIFY(app.waitForStarted());
        QTest::qWait(2000);
        QVERIFY(first.stop());
        QVERIFY(QFile::remove(stableName));
        QTest::qWait(1500);

        SimProcess second(QStringLiteral(ZUB_SIM_PATH), {QStringLiteral("--record"), secondRecord});
        const std::optional<QString> secondError = second.start();
        QVERIFY2(!secondError, qPrintable(secondError.value_or(QString())));
        QVERIFY(QFile::link(second.portPath(), stableName));
        // The port is looked for every second; detection and two polls follow.
        QTest::qWait(4000);
        QCOMPARE(app.state(), QProcess::Running);

        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
        QVERIFY(second.stop());

        QVERIFY(!readRecord(firstRecord).isEmpty());
        const QList<RecordedCommand> commands = readRecord(secondRecord);
        QVERIFY(!commands.isEmpty());
        QCOMPARE(commands.first().letter, QLatin1Char('V'));
        qsizetype polls = 0;
        for (const RecordedCommand &command : commands)
            polls += command.letter == QLatin1Char('I') ? 1 : 0;
        QVERIFY2(polls >= 2, "the status poll did not resume");
    }

    // Whatever box is up (or would have been), SIGTERM ends the program within its close
    // sequence plus a margin for a busy machine, and the settings are written.
    void sigtermEndsTheProgramWhateverIsShown_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<int>("waitMs");
        QTest::newRow("port that cannot open") << "missing port" << 1500;
        // The request lands while detection waits for the version, before its box is up.
        QTest::newRow("no Programmer answering, during detection") << "silent" << 0;
        QTest::newRow("no Programmer answering, box up") << "silent" << 2500;
        QTest::newRow("Programmer unplugged") << "unplugged" << 1500;
    }

    void sigtermEndsTheProgramWhateverIsShown()
    {
        QFETCH(QString, situation);
        QFETCH(int, waitMs);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString program = copyProgram(folder);
        QVERIFY(!program.isEmpty());

        SilentPty silent;
        SimProcess sim(QStringLiteral(ZUB_SIM_PATH), {});
        QString port = QStringLiteral("/dev/ttyUSB97-absent");
        if (situation == QLatin1String("silent")) {
            QVERIFY(!silent.path().isEmpty());
            port = silent.path();
        } else if (situation == QLatin1String("unplugged")) {
            const std::optional<QString> simError = sim.start();
            QVERIFY2(!simError, qPrintable(simError.value_or(QString())));
            port = sim.portPath();
        }

        QProcess app;
        app.setProcessChannelMode(QProcess::ForwardedChannels);
        app.start(program, {QStringLiteral("--port"), port});
        QVERIFY(app.waitForStarted());
        if (situation == QLatin1String("unplugged")) {
            QTest::qWait(2000);
            QVERIFY(sim.stop());
        }
        if (waitMs == 0)
            QVERIFY(silent.awaitLetter('V', 20000));
        QTest::qWait(waitMs);
        QCOMPARE(app.state(), QProcess::Running);

        ::kill(pid_t(app.processId()), SIGTERM);
        QVERIFY2(app.waitForFinished(15000), "still running after SIGTERM");
        QCOMPARE(app.exitStatus(), QProcess::NormalExit);
        QCOMPARE(app.exitCode(), 0);

        QFile settings(folder.filePath(QStringLiteral("ZubProgrammer.INI")));
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QVERIFY(settings.readAll().contains("[setup]\r\nComPort="));
    }
};

QTEST_GUILESS_MAIN(AppEndToEndTest)
#include "tst_app_e2e.moc"
