#include "WholeFile.h"

#include <QFile>
#include <QSaveFile>

namespace WholeFile {

std::variant<QByteArray, QString> read(const QString &path, qint64 maxSize, const QString &tooLarge)
{
    QFile file(path);
    if (file.size() > maxSize)
        return QStringLiteral("%1: %2").arg(path, tooLarge);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
    // Bounded even here: a pipe or a growing file has no size to check beforehand.
    QByteArray bytes = file.read(maxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    return bytes;
}

std::optional<QString> save(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    // A full disk shows as a short write, or as a failed flush of a buffered one, neither of
    // which the commit notices. Leaving without a commit drops the temporary file.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        return QStringLiteral("Cannot write %1: only part of the file could be written (is the "
                              "disk full?)")
            .arg(path);
    }
    if (!file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

std::optional<QString> checkSavable(const QString &path)
{
    // Opening creates the temporary file beside the target; without a commit it is removed.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    file.cancelWriting();
    return std::nullopt;
}

} // namespace WholeFile
