/*
 * Parses bytes from serial lock files, /etc/group, /proc/<pid>/comm, /proc/locks and /proc entry
 * names. Small private number parsers reject anything that is not plain digits. Each public reader
 * looks at a capped amount of input and answers nullopt, or an empty name, when it cannot read the
 * input. Every pid returned lies in 1..kMaxPid.
 */
#include "SystemFiles.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace SystemFiles {

namespace {

std::optional<qint64> validPid(qint64 pid)
{
    if (pid < 1 || pid > kMaxPid)
        return std::nullopt;
    return pid;
}

// Decimal digits only, at most ten of them: the caller checks the range.
std::optional<qint64> digits(QByteArrayView text)
{
    // Ten digits at most keeps the value below 10^10, which fits in qint64. For example "0042"
    // gives 42, while "" and "4a" give nothing.
    if (text.isEmpty() || text.size() > 10)
        return std::nullopt;
    qint64 value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<qint64> asciiPid(QByteArrayView text)
{
    // Leading spaces and tabs are skipped, the digits are taken, and the character after them must
    // be whitespace or the end of the text. "  4711\n" gives 4711, "4711 x" also gives 4711, and
    // "4711x" gives nothing.
    qsizetype start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    qsizetype end = start;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end < text.size() && !QByteArrayView(" \t\r\n").contains(text[end]))
        return std::nullopt;
    const std::optional<qint64> pid = digits(text.sliced(start, end - start));
    return pid ? validPid(*pid) : std::nullopt;
}

} // namespace

std::optional<qint64> lockFilePid(const QByteArray &bytes)
{
    // The ASCII reading only looks at the first kLockFileLimit bytes.
    if (const std::optional<qint64> pid = asciiPid(bytes.left(kLockFileLimit)))
        return pid;
    // Four bytes that do not read as digits are the binary form.
    if (bytes.size() != 4)
        return std::nullopt;
    qint32 pid = 0;
    // The four bytes are read in native byte order. validPid() then rejects zero, negative and
    // too-large results.
    std::memcpy(&pid, bytes.constData(), sizeof pid);
    return validPid(pid);
}

std::optional<Group> groupById(const QByteArray &groupFile, uint gid)
{
    // Each line is name:password:gid:members. Lines with fewer than three fields, an empty name or
    // a leading '#' are skipped.
    for (const QByteArray &line : groupFile.left(kGroupFileLimit).split('\n')) {
        const QList<QByteArray> fields = line.split(':');
        if (fields.size() < 3 || fields.first().isEmpty() || fields.first().startsWith('#'))
            continue;
        const std::optional<qint64> lineGid = digits(fields.at(2).trimmed());
        if (!lineGid || *lineGid != qint64(gid))
            continue;
        Group group{QString::fromUtf8(fields.first()), gid, {}};
        if (fields.size() > 3) {
            // "dialout:x:20:u1,,u2 " gives the members u1 and u2. Empty entries and surrounding
            // blanks are dropped.
            for (const QByteArray &member : fields.at(3).trimmed().split(',')) {
                if (!member.trimmed().isEmpty())
                    group.members << QString::fromUtf8(member.trimmed());
            }
        }
        return group;
    }
    return std::nullopt;
}

QString processName(const QByteArray &comm)
{
    // trimmed() removes the line feed that ends a comm file. Each character that is not printable
    // is shown as '?'.
    QString name = QString::fromUtf8(comm.left(kCommLimit)).trimmed();
    for (QChar &c : name) {
        if (!c.isPrint())
            c = u'?';
    }
    return name;
}

namespace {

std::optional<quint64> number(QByteArrayView text, int base)
{
    // toULongLong() alone would accept a sign, blanks or a "0x" prefix. The all_of check allows
    // only digits, plus hex digits in base 16, and the 16-character cap keeps hex within 64 bits.
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    bool ok = false;
    const quint64 value = text.toByteArray().toULongLong(&ok, base);
    if (!ok || !std::all_of(text.begin(), text.end(), [base](char c) {
            return std::isdigit(uchar(c)) || (base == 16 && std::isxdigit(uchar(c)));
        }))
        return std::nullopt;
    return value;
}

bool sameFile(QByteArrayView field, const FileId &file)
{
    // The field is major:minor:inode, with the device numbers in hex and the inode in decimal.
    // "00:19:5" is major 0, minor 25, inode 5.
    const QList<QByteArray> parts = field.toByteArray().split(':');
    if (parts.size() != 3)
        return false;
    const std::optional<quint64> major = number(parts.at(0), 16);
    const std::optional<quint64> minor = number(parts.at(1), 16);
    const std::optional<quint64> inode = number(parts.at(2), 10);
    return major && minor && inode && *major == file.major && *minor == file.minor &&
           *inode == file.inode;
}

} // namespace

std::optional<qint64> lockHolder(const QByteArray &locks, const FileId &file)
{
    for (const QByteArray &line : locks.split('\n')) {
        // simplified() collapses the padding between columns so that split(' ') yields one field
        // per column. A waiter's line has "->" as its second field and is skipped.
        const QList<QByteArray> fields = line.simplified().split(' ');
        // number, class, mode, access, pid, file, start, end
        if (fields.size() < 6 || fields.at(1) == "->")
            continue;
        // Only FLOCK, POSIX and OFDLCK lines are considered. The first line on this file with a
        // pid in range wins.
        if (fields.at(1) != "FLOCK" && fields.at(1) != "POSIX" && fields.at(1) != "OFDLCK")
            continue;
        if (!sameFile(fields.at(5), file))
            continue;
        const std::optional<quint64> pid = number(fields.at(4), 10);
        if (pid && *pid >= 1 && *pid <= quint64(kMaxPid))
            return qint64(*pid);
    }
    return std::nullopt;
}

std::optional<qint64> pidFromName(const QString &name)
{
    // /proc writes pids without leading zeros; "0012" is some other entry.
    if (name.startsWith(u'0'))
        return std::nullopt;
    // toLatin1() turns characters outside Latin-1 into '?', which digits() rejects.
    const std::optional<qint64> pid = digits(name.toLatin1());
    return pid ? validPid(*pid) : std::nullopt;
}

} // namespace SystemFiles
