/*
 * Reads and writes CV files made of four-line records: caption, checked flag, description and
 * value, in Latin-1 with CR LF line ends. parse first rejects files by size and by line count,
 * then splits the lines and groups them in fours. startUpSource picks the file to load at start:
 * the remembered name if it is a file, otherwise a start-up file in the program directory.
 */
#include "CvFile.h"

#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CvFile {

namespace {

constexpr int kLinesPerRecord = 4;
// A whole number of records and one spare line.
constexpr qsizetype kMaxLines = qsizetype(kMaxRecords) * kLinesPerRecord + 1;

// As splitLines counts them, without building them.
qsizetype countLines(const QByteArray &bytes)
{
    qsizetype count = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        ++count;
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n')
            ++i;
    }
    // A last line without a line end counts as a line, as splitLines keeps it.
    if (size > 0 && bytes.back() != '\r' && bytes.back() != '\n')
        ++count;
    return count;
}

QString tooLargeMessage()
{
    return QStringLiteral("The file is larger than 64 MB; it is not a CV file.");
}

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
    if (bytes.size() > kMaxFileSize)
        return tooLargeMessage();
    // Lines are counted before splitting, so a file with too many lines never builds the list.
    if (countLines(bytes) > kMaxLines)
        return QStringLiteral("The file holds more than %1 CV records.").arg(kMaxRecords);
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
        // Only exactly "1" is checked; "yes" or " 1" read as unchecked.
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
        // toLatin1 writes characters outside Latin-1 as '?'.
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
    return WholeFile::load<ParseResult>(path, kMaxFileSize, tooLargeMessage(), parse);
}

std::optional<QString> save(const QString &path, const QList<CvRow> &rows)
{
    return WholeFile::save(path, serialize(rows));
}

std::optional<QString> StartUpSource::missingMessage() const
{
    if (missingName.isEmpty())
        return std::nullopt;
    return QStringLiteral("The CV file %1 was not found. The table starts without it, and it "
                          "is opened again at the next start.")
        .arg(QDir::toNativeSeparators(missingName));
}

StartUpSource startUpSource(const QString &rememberedName, const QString &programDir)
{
    StartUpSource source;
    source.rememberedName = rememberedName;
    if (!rememberedName.isEmpty()) {
        // isFile is false for a missing path and for a directory.
        if (QFileInfo(rememberedName).isFile()) {
            source.loadPath = rememberedName;
            return source;
        }
        // The missing name stays the remembered name, so the next start tries it again and
        // missingMessage can report it.
        source.missingName = rememberedName;
    }
    const QString startUpFile = QDir(programDir).filePath(QLatin1String(kStartUpFileName));
    if (QFileInfo(startUpFile).isFile()) {
        source.loadPath = startUpFile;
        // The start-up file becomes the remembered name only when none was remembered, so a
        // missing remembered file is not forgotten even when the start-up file is loaded.
        if (source.rememberedName.isEmpty())
            source.rememberedName = startUpFile;
    }
    return source;
}

} // namespace CvFile
