/*
 * Decides whether two names reach one file. On Unix, existing files are compared by stat device
 * and inode; elsewhere, canonical paths are compared without case. Names that do not exist yet
 * fall back to the path they would be created at. sameAsAny applies this to each candidate in turn
 * and skips empty names.
 */
#include "FileIdentity.h"

#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace FileIdentity {

namespace {

// The path a name would be created at: its folder resolved, its own name kept.
QString createdPath(const QString &name)
{
    const QFileInfo info(name);
    // canonicalPath resolves links and ".." in the folder; it is empty when the folder itself is
    // missing.
    const QString folder = info.absoluteDir().canonicalPath();
    if (folder.isEmpty())
        return QDir::cleanPath(info.absoluteFilePath());
    return QDir(folder).filePath(info.fileName());
}

} // namespace

bool same(const QString &first, const QString &second)
{
#ifdef Q_OS_UNIX
    struct stat a = {};
    struct stat b = {};
    const bool firstThere = ::stat(QFile::encodeName(first).constData(), &a) == 0;
    const bool secondThere = ::stat(QFile::encodeName(second).constData(), &b) == 0;
    if (firstThere && secondThere)
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // Only one exists, so they cannot be one file.
    if (firstThere != secondThere)
        return false;
#else
    const QString firstCanonical = QFileInfo(first).canonicalFilePath();
    const QString secondCanonical = QFileInfo(second).canonicalFilePath();
    // If only one canonical path is non-empty, comparing it with the empty one gives false.
    if (!firstCanonical.isEmpty() || !secondCanonical.isEmpty())
        return firstCanonical.compare(secondCanonical, Qt::CaseInsensitive) == 0;
#endif
    return createdPath(first) == createdPath(second);
}

std::optional<QString> sameAsAny(const QString &path, const QStringList &others)
{
    for (const QString &other : others)
        if (!other.isEmpty() && same(path, other))
            return other;
    return std::nullopt;
}

} // namespace FileIdentity
