/*
 * Builds a record set from rows loaded from a CV file or a CSV file, indexed by the CV that each
 * row's caption shows. Also words the message about CVs shown by more than one row. load picks the
 * reader by format and passes the reader's error on unchanged.
 */
#include "CvRecords.h"

#include "CvCsv.h"
#include "CvFile.h"

#include <QStringList>

namespace {

// Enough numbers to find the rows; a file of thousands of repeats would not fit on screen.
constexpr int kListedDuplicates = 10;

} // namespace

QString CvRecordSet::duplicatesMessage() const
{
    const QList<int> &cvs = index.duplicateCvs();
    if (cvs.isEmpty())
        return {};
    QStringList numbers;
    // For example, 12 duplicate CVs are listed as their first 10 numbers followed by "...".
    for (const int cv : cvs.first(std::min<qsizetype>(cvs.size(), kListedDuplicates)))
        numbers << QString::number(cv);
    if (cvs.size() > kListedDuplicates)
        numbers << QStringLiteral("...");
    return QStringLiteral("More than one row shows CV %1: the first of these rows is used.")
        .arg(numbers.join(QStringLiteral(", ")));
}

namespace CvRecords {

Format formatOf(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive) ? Format::Csv : Format::CvFile;
}

CvRecordSet fromRows(QList<CvRow> rows)
{
    CvRecordSet set;
    set.rows = std::move(rows);
    set.index = CvRowIndex::of(set.rows);
    for (int position = 0; position < int(set.rows.size()); ++position) {
        const CvRow &row = set.rows.at(position);
        const std::optional<int> cv = CvRowIndex::cvOfCaption(row.caption);
        // Only the row the index chose for a CV becomes a record, so a duplicated CV gives one
        // record, and a row whose caption names no CV gives none.
        if (cv && set.index.rowOfCv(*cv) == position)
            set.records.append({*cv, row.checked, row.description, row.value});
    }
    return set;
}

std::variant<CvRecordSet, QString> load(const QString &path, Format format)
{
    auto parsed = format == Format::Csv ? CvCsv::load(path) : CvFile::load(path);
    if (QString *error = std::get_if<QString>(&parsed))
        return std::move(*error);
    return fromRows(std::move(std::get<QList<CvRow>>(parsed)));
}

} // namespace CvRecords
