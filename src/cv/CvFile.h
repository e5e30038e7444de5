#pragma once

#include "CvTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <variant>

// CV files: 8-bit text, CR LF line ends, four lines a record (caption, "1"/"0" check mark,
// description, value), one record per table row in table order.
namespace CvFile {

inline constexpr auto kDialogFilter = "CV files (*.ccv);;Text files (*.txt)";
inline constexpr auto kDefaultSuffix = "ccv";
inline constexpr auto kStartUpFileName = "default.ccv";

// Rows, or a message saying what is wrong with the text.
using ParseResult = std::variant<QList<CvRow>, QString>;

ParseResult parse(const QByteArray &bytes);
QByteArray serialize(const QList<CvRow> &rows);

// Reads and parses the whole file; the error names the file.
ParseResult load(const QString &path);
// Writes atomically: on failure the previous file is left as it was. Returns the error, if any.
std::optional<QString> save(const QString &path, const QList<CvRow> &rows);

} // namespace CvFile
