#include "SimProcess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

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
        // A copy of the program keeps its settings file in a folder of the test's own.
        const QString program = folder.filePath(QStringLiteral("zub-programmer"));
        QVERIFY(QFile::copy(QStringLiteral(ZUB_APP_PATH), program));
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
};

QTEST_GUILESS_MAIN(AppEndToEndTest)
#include "tst_app_e2e.moc"
