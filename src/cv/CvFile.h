#pragma once

#include "CvTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// CV files: 8-bit text, CR LF line ends, four lines a record (caption, "1"/"0" check mark,
// description, value), one record per table row in table order.
namespace CvFile {

inline constexpr auto kDialogFilter = "CV files (*.ccv);;Text files (*.txt)";
inline constexpr auto kDefaultSuffix = "ccv";
inline constexpr auto kStartUpFileName = "default.ccv";

// A decoder has at most 65,535 CVs; larger files are damage and are refused before their rows
// are built, as are files of a size no CV set reaches (a long description included).
inline constexpr int kMaxRecords = 65536;
inline constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

// Rows, or a message saying what is wrong with the text.
using ParseResult = std::variant<QList<CvRow>, QString>;

ParseResult parse(const QByteArray &bytes);
QByteArray serialize(const QList<CvRow> &rows);

// Reads and parses the whole file; the error names the file.
ParseResult load(const QString &path);
// Writes atomically: on failure the previous file is left as it was. Returns the error, if any.
std::optional<QString> save(const QString &path, const QList<CvRow> &rows);

// Where the table comes from at start-up and which file is remembered for the next one. A
// remembered file that is missing (on a stick not plugged in) stays remembered; the table then
// comes from default.ccv beside the program, or is the default table.
struct StartUpSource
{
    QString loadPath; // empty: the default table
    QString rememberedName;
    QString missingName; // the remembered file, when it was not there

    // What to tell the user when the remembered file was missing.
    std::optional<QString> missingMessage() const;
};

StartUpSource startUpSource(const QString &rememberedName, const QString &programDir);

} // namespace CvFile
