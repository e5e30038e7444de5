#include "WholeFile.h"

#include "BoundedFile.h"

#include <QSaveFile>

namespace WholeFile {

std::variant<QByteArray, QString> read(const QString &path, qint64 maxSize, const QString &tooLarge)
{
    BoundedFile::Result bytes = BoundedFile::read(path, maxSize);
    if (const auto *refusal = std::get_if<BoundedFile::Refusal>(&bytes)) {
        switch (refusal->failure) {
        case BoundedFile::Failure::TooLarge:
            return QStringLiteral("%1: %2").arg(path, tooLarge);
        case BoundedFile::Failure::CannotRead:
            return QStringLiteral("Cannot read %1: %2").arg(path, refusal->detail);
        case BoundedFile::Failure::Missing:
        case BoundedFile::Failure::NotRegular:
        case BoundedFile::Failure::CannotOpen:
            break;
        }
        return QStringLiteral("Cannot open %1: %2").arg(path, BoundedFile::reason(*refusal, {}));
    }
    return std::get<QByteArray>(std::move(bytes));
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
