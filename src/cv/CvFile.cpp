#include "CvFile.h"

#include <QFile>
#include <QSaveFile>

namespace CvFile {

namespace {

constexpr int kLinesPerRecord = 4;

// CR, LF and CR LF each end a line; a final line end does not start another line.
QList<QByteArray> splitLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.mid(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        lines.append(bytes.mid(start));
    return lines;
}

} // namespace

ParseResult parse(const QByteArray &bytes)
{
    const QList<QByteArray> lines = splitLines(bytes);
    const qsizetype lineCount = lines.size();
    QList<CvRow> rows;
    rows.reserve(lineCount / kLinesPerRecord);
    // A single extra line after the last whole record is ignored.
    for (qsizetype i = 0; i < lineCount - 1; i += kLinesPerRecord) {
        if (i + kLinesPerRecord > lineCount) {
            return QStringLiteral("The file ends inside the record that starts at line %1.")
                .arg(i + 1);
        }
        CvRow row;
        row.caption = QString::fromLatin1(lines.at(i));
        row.checked = lines.at(i + 1) == "1";
        row.description = QString::fromLatin1(lines.at(i + 2));
        row.value = QString::fromLatin1(lines.at(i + 3));
        rows.append(std::move(row));
    }
    if (rows.isEmpty())
        return QStringLiteral("The file holds no CV records.");
    return rows;
}

QByteArray serialize(const QList<CvRow> &rows)
{
    QByteArray bytes;
    bytes.reserve(rows.size() * 16);
    const auto line = [&bytes](const QString &text) {
        bytes += text.toLatin1();
        bytes += "\r\n";
    };
    for (const CvRow &row : rows) {
        line(row.caption);
        bytes += row.checked ? "1\r\n" : "0\r\n";
        line(row.description);
        line(row.value);
    }
    return bytes;
}

ParseResult load(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot open %1: %2").arg(path, file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("Cannot read %1: %2").arg(path, file.errorString());
    ParseResult result = parse(bytes);
    if (const QString *error = std::get_if<QString>(&result))
        return QStringLiteral("%1: %2").arg(path, *error);
    return result;
}

std::optional<QString> save(const QString &path, const QList<CvRow> &rows)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    const QByteArray bytes = serialize(rows);
    if (file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
    return std::nullopt;
}

} // namespace CvFile
