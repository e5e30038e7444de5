/*
 * Implements bounded whole-file reads over POSIX calls. readChecked stats the path and refuses
 * non-regular or oversize files. It then opens the file without blocking, checks the descriptor
 * again, and hands it to readBounded. readBounded reads in chunks until end of file or one byte
 * past the limit. read refuses a larger file, while readStart keeps its first maxBytes. sizeText
 * and reason turn a Refusal into message words.
 */
#include "BoundedFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {

namespace {

constexpr qint64 kChunkBytes = 64 * 1024;

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

Refusal fromErrno(Failure failure, int error)
{
    // A missing path, or a path running through a non-directory, is reported as Missing at
    // whatever step it failed.
    if (error == ENOENT || error == ENOTDIR)
        failure = Failure::Missing;
    return {failure, systemText(error), 0};
}

// What a path names when it is not a regular file, or nothing when it is one.
QString nonFileKind(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("a directory");
    if (S_ISFIFO(mode))
        return QStringLiteral("a named pipe");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("a device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a special file");
}

class Descriptor
{
public:
    // Closes the descriptor on every return from readChecked. A failed open (-1) is not closed.
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

enum class Larger { Refuse, KeepStart };

// Reads until the end, or until one byte more than maxBytes has come.
Result readBounded(int fd, qint64 knownSize, qint64 maxBytes, Larger larger)
{
    QByteArray bytes;
    // Reserves the smaller of the reported size and the limit, plus the probe byte. A /proc file
    // reporting 0 starts at one byte and grows chunk by chunk.
    bytes.reserve(qsizetype(qMin(knownSize, maxBytes) + 1));
    for (;;) {
        // room counts up to maxBytes + 1. With maxBytes 4096, a 4097th byte proves the file is
        // larger, while a file of exactly 4096 bytes reads to end of file and is accepted.
        const qint64 room = maxBytes + 1 - bytes.size();
        if (room <= 0 && larger == Larger::KeepStart) {
            bytes.truncate(qsizetype(maxBytes));
            return bytes;
        }
        if (room <= 0)
            return Refusal{Failure::TooLarge, {}, maxBytes};
        const qsizetype start = bytes.size();
        bytes.resize(start + qsizetype(qMin(room, kChunkBytes)));
        const ssize_t got = ::read(fd, bytes.data() + start, size_t(bytes.size() - start));
        if (got < 0) {
            bytes.resize(start);
            // An interrupted read is retried once the buffer has been shrunk back to the bytes
            // already read.
            if (errno == EINTR)
                continue;
            return fromErrno(Failure::CannotRead, errno);
        }
        // A got of 0 means end of file. A short read simply loops for more.
        bytes.resize(start + qsizetype(got));
        if (got == 0)
            return bytes;
    }
}

Result readChecked(const QString &path, qint64 maxBytes, Larger larger)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening: opening a device can have effects of its own.
    struct stat before
    {};
    if (::stat(name.constData(), &before) != 0)
        return fromErrno(Failure::CannotOpen, errno);
    if (const QString kind = nonFileKind(before.st_mode); !kind.isEmpty())
        return Refusal{Failure::NotRegular, kind, maxBytes};
    // KeepStart lets a large file through, to be read to maxBytes + 1 and then cut.
    if (before.st_size > maxBytes && larger == Larger::Refuse)
        return Refusal{Failure::TooLarge, {}, maxBytes};

    // Non-blocking, in case the path was swapped for a pipe since it was looked at.
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.fd() < 0)
        return fromErrno(Failure::CannotOpen, errno);
    struct stat opened
    {};
    // The checks are repeated on the descriptor because the path may name a different file now
    // than it did at stat.
    if (::fstat(file.fd(), &opened) != 0)
        return fromErrno(Failure::CannotRead, errno);
    if (const QString kind = nonFileKind(opened.st_mode); !kind.isEmpty())
        return Refusal{Failure::NotRegular, kind, maxBytes};
    if (opened.st_size > maxBytes && larger == Larger::Refuse)
        return Refusal{Failure::TooLarge, {}, maxBytes};
    return readBounded(file.fd(), opened.st_size, maxBytes, larger);
}

} // namespace

Result read(const QString &path, qint64 maxBytes)
{
    return readChecked(path, maxBytes, Larger::Refuse);
}

Result readStart(const QString &path, qint64 maxBytes)
{
    return readChecked(path, maxBytes, Larger::KeepStart);
}

QString sizeText(qint64 bytes)
{
    constexpr qint64 kKiB = 1024;
    constexpr qint64 kMiB = kKiB * 1024;
    constexpr qint64 kGiB = kMiB * 1024;
    // Whole units are used only when exact: 4194304 gives "4 MiB", while 1536 gives "1536 bytes".
    if (bytes >= kGiB && bytes % kGiB == 0)
        return QStringLiteral("%1 GiB").arg(bytes / kGiB);
    if (bytes >= kMiB && bytes % kMiB == 0)
        return QStringLiteral("%1 MiB").arg(bytes / kMiB);
    if (bytes >= kKiB && bytes % kKiB == 0)
        return QStringLiteral("%1 KiB").arg(bytes / kKiB);
    return bytes == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(bytes);
}

QString reason(const Refusal &refusal, const QString &what)
{
    switch (refusal.failure) {
    case Failure::NotRegular:
        return QStringLiteral("it is %1, not a file").arg(refusal.detail);
    case Failure::TooLarge:
        return QStringLiteral("it is larger than %1, more than any %2")
            .arg(sizeText(refusal.limit), what);
    case Failure::Missing:
    case Failure::CannotOpen:
    case Failure::CannotRead:
        break;
    }
    // Missing, CannotOpen and CannotRead carry the system's strerror text in detail.
    return refusal.detail;
}

} // namespace BoundedFile
