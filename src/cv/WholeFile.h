#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>

// Reading and writing a file of rows in one piece, shared by the CV file and its CSV form.
namespace WholeFile {

// The file's bytes, at most maxSize of them, or an error naming the file; a larger file is
// refused with tooLarge before anything is read.
std::variant<QByteArray, QString> read(const QString &path, qint64 maxSize,
                                       const QString &tooLarge);
// Writes atomically: on failure the previous file is left as it was. Returns the error, if any.
std::optional<QString> save(const QString &path, const QByteArray &bytes);
// Whether save could start: the folder takes a new file there. Nothing is left behind. Returns
// the error, if any, as save would word it.
std::optional<QString> checkSavable(const QString &path);

// Reads the file and parses it with parse (bytes → variant<rows, error>); an error names the
// file.
template <typename Result, typename Parse>
Result load(const QString &path, qint64 maxSize, const QString &tooLarge, Parse parse)
{
    std::variant<QByteArray, QString> bytes = read(path, maxSize, tooLarge);
    if (QString *error = std::get_if<QString>(&bytes))
        return *error;
    Result result = parse(std::get<QByteArray>(bytes));
    if (const QString *error = std::get_if<QString>(&result))
        return QStringLiteral("%1: %2").arg(path, *error);
    return result;
}

} // namespace WholeFile
