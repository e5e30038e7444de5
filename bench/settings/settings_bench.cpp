// Start-up cost of the settings file: reading the largest accepted file, and refusing larger ones.
#include "AppSettings.h"
#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Times how long settings files of chosen sizes take to read and to write, and reports whether
// each one was refused. settingsOfSize builds the file to an exact byte count. measure writes that
// file into the program directory, reads it kRounds times through one AppSettings, then writes it
// once.
constexpr int kRounds = 5;

// Foreign keys filling the file up to size, then the program's own at the end.
QByteArray settingsOfSize(qint64 size)
{
    const QByteArray own("[setup]\r\nComPort=COM9\r\n");
    QByteArray bytes("[Foreign]\r\n");
    // Keys stop 40 bytes short of the room left for the program's own section, so the padding line
    // below always has a non-negative length.
    for (int key = 0; bytes.size() < size - own.size() - 40; ++key)
        bytes += "Key" + QByteArray::number(key) + "=some value kept\r\n";
    // The semicolons plus CRLF make up the rest, so the total is exactly size bytes.
    bytes += QByteArray(size - own.size() - bytes.size() - 2, ';') + "\r\n";
    return bytes + own;
}

void measure(const char *label, const QString &programDir, qint64 size)
{
    const QString path = QDir(programDir).filePath(AppSettings::kFileName);
    QFile file(path);
    const QByteArray bytes = settingsOfSize(size);
    // If the file cannot be written in full, that size is skipped and nothing is printed.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return;
    file.close();

    QElapsedTimer timer;
    qint64 readNs = 0;
    AppSettings settings(SettingsLocation(programDir, programDir, true), QStringLiteral("COM1"));
    for (int round = 0; round < kRounds; ++round) {
        timer.start();
        settings.read();
        readNs += timer.nsecsElapsed();
    }
    timer.start();
    // An empty result from write counts as saved.
    const bool saved = !settings.write(std::nullopt, QStringLiteral("COM3"), QString());
    const qint64 writeNs = timer.nsecsElapsed();
    std::printf("%-28s %8.2f MB  read %8.2f ms (mean of %d), %s, write %8.2f ms (%s)\n", label,
                size / 1048576.0, readNs / 1e6 / kRounds, kRounds,
                settings.readProblem() ? "refused" : "used", writeNs / 1e6,
                saved ? "saved" : "refused");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // All three runs share one directory, and each overwrites the file the previous run left.
    measure("largest accepted file", dir.path(), IniFile::kMaxFileSize);
    measure("a byte over the limit", dir.path(), IniFile::kMaxFileSize + 1);
    measure("50 MB file", dir.path(), 50 * 1024 * 1024);
    return 0;
}
