/*
 * Renders headers and rows as CSV, as JSON or as an aligned text table. CSV quotes only the fields
 * that need it. JSON gives one object per row, keyed by header. The table pads every column except
 * the last to its widest entry.
 */
#include "DataTable.h"

#include "CvCsv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A field holding a comma, quote, CR or LF is wrapped in quotes with each inner quote doubled, so
// a"b becomes "a""b"; any other field stays as it is.
QString csvField(const QString &field)
{
    static const QString kSpecial = QStringLiteral(",\"\r\n");
    if (!std::any_of(field.cbegin(), field.cend(), [](QChar c) { return kSpecial.contains(c); }))
        return field;
    return QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
           QLatin1Char('"');
}

} // namespace

QString DataTable::render(CliOptions::Format format) const
{
    QString text;
    switch (format) {
    case CliOptions::Format::Csv: {
        const auto line = [](const QStringList &fields) {
            QStringList quoted;
            for (const QString &field : fields)
                quoted.append(csvField(field));
            return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
        };
        text = line(headers);
        for (const QStringList &row : rows)
            text += line(row);
        return text;
    }
    case CliOptions::Format::Json: {
        QJsonArray array;
        for (const QStringList &row : rows) {
            QJsonObject object;
            for (qsizetype c = 0; c < headers.size(); ++c)
                object.insert(headers.at(c), row.value(c));
            array.append(object);
        }
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
    }
    case CliOptions::Format::Table:
        break;
    }
    QList<qsizetype> widths;
    for (const QString &header : headers)
        widths.append(header.size());
    // Fields beyond the header count widen no column; widths.value then pads them to 0.
    for (const QStringList &row : rows)
        for (qsizetype c = 0; c < row.size() && c < widths.size(); ++c)
            widths[c] = std::max(widths[c], row.at(c).size());
    const auto line = [&widths](const QStringList &fields) {
        QStringList padded;
        for (qsizetype c = 0; c < fields.size(); ++c)
            padded.append(c + 1 < fields.size() ? fields.at(c).leftJustified(widths.value(c))
                                                : fields.at(c));
        return padded.join(QStringLiteral("  ")) + QLatin1Char('\n');
    };
    text = line(headers);
    for (const QStringList &row : rows)
        text += line(row);
    return text;
}
