#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// Paths a user may hand any reader by mistake or on purpose: a device that never ends, a named
// pipe nobody writes to, a directory, sparse files of a gigabyte and around the reader's limit.
// The sparse files take no room on the disk; a reader that reads them whole takes it in memory.
namespace HostileFiles {

enum class Kind { DevZero, NamedPipe, Directory, SparseGigabyte, OverLimitByOne, AtLimit };

// The data columns "kind" and "refusal": the text a reader's refusal must hold, or an empty
// text for the file at the limit, which must get past the reader's size check.
inline void addRows(const QString &tooLarge)
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("/dev/zero") << Kind::DevZero << QStringLiteral("it is a device, not a file");
    QTest::newRow("named pipe") << Kind::NamedPipe
                                << QStringLiteral("it is a named pipe, not a file");
    QTest::newRow("directory") << Kind::Directory
                               << QStringLiteral("it is a directory, not a file");
    QTest::newRow("1 GB sparse") << Kind::SparseGigabyte << tooLarge;
    QTest::newRow("over the limit by one byte") << Kind::OverLimitByOne << tooLarge;
    QTest::newRow("at the limit") << Kind::AtLimit << QString();
}

// A named pipe with a writer waiting to open it, again after each time. A reader that opens the
// pipe the blocking way is released by that writer (and sees an empty file) instead of hanging
// the test; wasOpened() then tells that a reader went as far as opening it.
class NamedPipe
{
public:
    explicit NamedPipe(const QString &path) : m_path(QFile::encodeName(path))
    {
        m_made = ::mkfifo(m_path.constData(), 0600) == 0;
        if (!m_made)
            return;
        m_writer = std::thread([this] {
            while (!m_releasing) {
                const int fd = ::open(m_path.constData(), O_WRONLY);
                if (fd < 0)
                    return;
                if (!m_releasing)
                    m_opened = true;
                ::close(fd);
            }
        });
    }
    ~NamedPipe()
    {
        if (!m_made)
            return;
        // Lets the waiting writer through when no reader did.
        m_releasing = true;
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK);
        m_writer.join();
        if (fd >= 0)
            ::close(fd);
    }
    NamedPipe(const NamedPipe &) = delete;
    NamedPipe &operator=(const NamedPipe &) = delete;

    bool isMade() const { return m_made; }
    bool wasOpened() const { return m_opened; }

private:
    QByteArray m_path;
    bool m_made = false;
    std::atomic<bool> m_releasing = false;
    std::atomic<bool> m_opened = false;
    std::thread m_writer;
};

// Makes the kind of path asked for, named fileName in a folder of its own, and keeps it (and
// any writer of the pipe) until it goes. Sparse files start with head, zeros after it.
class Maker
{
public:
    QString make(Kind kind, qint64 limit, const QString &fileName, const QByteArray &head = {})
    {
        const QString path = m_dir.filePath(fileName);
        switch (kind) {
        case Kind::DevZero:
            return QStringLiteral("/dev/zero");
        case Kind::NamedPipe:
            m_pipe = std::make_unique<NamedPipe>(path);
            return m_pipe->isMade() ? path : QString();
        case Kind::Directory:
            return QDir().mkpath(path) ? path : QString();
        case Kind::SparseGigabyte:
            return sparse(path, head, qint64(1) << 30);
        case Kind::OverLimitByOne:
            return sparse(path, head, limit + 1);
        case Kind::AtLimit:
            return sparse(path, head, limit);
        }
        return {};
    }

    // True when a reader opened the pipe the blocking way (and would have hung without us).
    bool pipeWasOpened() const { return m_pipe && m_pipe->wasOpened(); }

private:
    static QString sparse(const QString &path, const QByteArray &head, qint64 size)
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size() ||
            !file.resize(size)) {
            return {};
        }
        return path;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<NamedPipe> m_pipe;
};

} // namespace HostileFiles

Q_DECLARE_METATYPE(HostileFiles::Kind)
