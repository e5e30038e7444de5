/*
 * Reads and writes CV tables as CSV. parse decodes the bytes as UTF-8, or as Latin-1 when they are
 * not valid UTF-8, and drops a leading BOM. It then splits the text with records, checks the
 * header and turns each four-field row into a CvRow. serialize writes the header and rows with CR
 * LF, quoting only fields that need it. load and save pass these through WholeFile with the same
 * 64 MB limit.
 */
#include "CvCsv.h"

#include "WholeFile.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString quoted(const QString &field)
{
    static const QString kSpecial = QStringLiteral(",\"\r\n");
    // A field is quoted only when it holds a comma, quote, CR or LF; for example, a"b is written
    // as "a""b" and plain text as is.
    if (!std::any_of(field.cbegin(), field.cend(), [](QChar c) { return kSpecial.contains(c); }))
        return field;
    QString escaped = field;
    escaped.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString decoded(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // A file saved by an older spreadsheet in 8-bit text keeps its accents.
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

QString lineError(int line, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

QString rowError(qsizetype row, const QString &what)
{
    return QStringLiteral("row %1: %2").arg(row).arg(what);
}

} // namespace

namespace CvCsv {

std::variant<QList<QStringList>, QString> records(const QString &text)
{
    QList<QStringList> result;
    QStringList fields;
    QString field;
    bool inQuotes = false;
    bool fieldWasQuoted = false;
    int line = 1;
    int recordLine = 1;
    // The pending field is always appended, so a blank line becomes a record of one empty field,
    // which parse skips.
    const auto endRecord = [&] {
        fields.append(field);
        field.clear();
        fieldWasQuoted = false;
        result.append(fields);
        fields.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                // Inside quotes, a doubled quote is one literal quote and both characters are
                // consumed; a single quote closes the field.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(c);
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // Lines are still counted inside quoted fields, so later errors name the right
                // line of the file.
                if (c == QLatin1Char('\n'))
                    ++line;
                field.append(c);
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            // A quote may only open an empty field, so ab"c and a second quoted part after a
            // closed one are both refused.
            if (!field.isEmpty() || fieldWasQuoted)
                return lineError(line, QStringLiteral("a quote inside an unquoted field"));
            inQuotes = true;
            fieldWasQuoted = true;
        } else if (c == QLatin1Char(',')) {
            fields.append(field);
            field.clear();
            fieldWasQuoted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF counts as one line end, so lines are not counted twice.
            if (c == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            endRecord();
            ++line;
            // recordLine remembers where the current record began, for the unclosed-quote error
            // that can only be found at the end.
            recordLine = line;
            // Checked after each record, so the error comes as soon as the count passes
            // kMaxRecords and before the rest is read.
            if (result.size() > kMaxRecords)
                return lineError(line, QStringLiteral("more than %1 rows").arg(kMaxRecords));
        } else {
            if (fieldWasQuoted)
                return lineError(line, QStringLiteral("text after a closing quote"));
            field.append(c);
        }
    }
    if (inQuotes)
        return lineError(recordLine, QStringLiteral("a quoted field is not closed"));
    // A last record without a line break is still kept, while text ending in a line break adds no
    // empty record.
    if (!field.isEmpty() || fieldWasQuoted || !fields.isEmpty())
        endRecord();
    return result;
}

ParseResult parse(const QByteArray &bytes)
{
    if (bytes.size() > kMaxFileSize)
        return QStringLiteral("the file is larger than 64 MB, more than any CV set");
    QString text = decoded(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    auto split = records(text);
    if (const QString *error = std::get_if<QString>(&split))
        return *error;
    const QList<QStringList> &all = std::get<QList<QStringList>>(split);
    // The header is compared after joining its fields with commas and trimming, so quoting its
    // fields or adding spaces around the line still matches.
    if (all.isEmpty() || all.first().join(QLatin1Char(',')).trimmed() != QLatin1String(kHeader))
        return QStringLiteral("line 1: the header is not \"%1\"").arg(QLatin1String(kHeader));
    QList<CvRow> rows;
    for (qsizetype r = 1; r < all.size(); ++r) {
        const QStringList &fields = all.at(r);
        // Spreadsheets leave empty lines at the end.
        if (fields.size() == 1 && fields.first().isEmpty())
            continue;
        if (fields.size() != 4)
            return rowError(r, QStringLiteral("%1 fields instead of 4").arg(fields.size()));
        const QString checked = fields.at(1).trimmed();
        if (checked != QLatin1String("1") && checked != QLatin1String("0"))
            return rowError(r, QStringLiteral("checked is \"%1\", not 1 or 0").arg(checked));
        // The description keeps its spaces; caption and value are trimmed.
        rows.append({fields.at(0).trimmed(), checked == QLatin1String("1"), fields.at(2),
                     fields.at(3).trimmed()});
    }
    return rows;
}

QByteArray serialize(const QList<CvRow> &rows)
{
    QString text = QLatin1String(kHeader) + QStringLiteral("\r\n");
    for (const CvRow &row : rows) {
        text += quoted(row.caption) + QLatin1Char(',') +
                (row.checked ? QLatin1Char('1') : QLatin1Char('0')) + QLatin1Char(',') +
                quoted(row.description) + QLatin1Char(',') + quoted(row.value) +
                QStringLiteral("\r\n");
    }
    return text.toUtf8();
}

ParseResult load(const QString &path)
{
    return WholeFile::load<ParseResult>(
        path, kMaxFileSize, QStringLiteral("the file is larger than 64 MB, more than any CV set"),
        parse);
}

std::optional<QString> save(const QString &path, const QList<CvRow> &rows)
{
    return WholeFile::save(path, serialize(rows));
}

} // namespace CvCsv
