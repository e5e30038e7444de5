#pragma once

#include "CvTable.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// CV tables as CSV: a header "cv,checked,description,value", one row per CV, UTF-8, fields
// quoted as RFC 4180 does (commas, quotes and line breaks inside quotes).
namespace CvCsv {

inline constexpr auto kHeader = "cv,checked,description,value";
// The same bounds as the CV file: no decoder has more CVs, no CV set is larger.
inline constexpr int kMaxRecords = 65536;
inline constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

using ParseResult = std::variant<QList<CvRow>, QString>;

ParseResult parse(const QByteArray &bytes);
QByteArray serialize(const QList<CvRow> &rows);

// The file's rows, or what is wrong with it, naming the file.
ParseResult load(const QString &path);
// Saved whole or not at all; the error names the file.
std::optional<QString> save(const QString &path, const QList<CvRow> &rows);

// Splits CSV text into records of fields; the error names the line.
std::variant<QList<QStringList>, QString> records(const QString &text);

} // namespace CvCsv
