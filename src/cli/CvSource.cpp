#include "CvSource.h"

#include "CvCsv.h"
#include "CvFile.h"
#include "CvList.h"

#include <QSet>

#include <algorithm>

namespace CvSource {

bool isCsv(const QString &path)
{
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive);
}

namespace {

std::variant<QList<CvEntry>, QString> fromCsv(const QString &path)
{
    const CvCsv::ParseResult parsed = CvCsv::load(path);
    if (const QString *error = std::get_if<QString>(&parsed))
        return *error;
    QList<CvEntry> entries;
    QSet<int> seen;
    for (const CvRow &row : std::get<QList<CvRow>>(parsed)) {
        const auto cvs = CvList::parse(row.caption);
        const QList<int> *single = std::get_if<QList<int>>(&cvs);
        if (!single || single->size() != 1 || row.caption.contains(QLatin1Char('-')))
            return QStringLiteral("%1: \"%2\" is not a CV number").arg(path, row.caption);
        const int cv = single->first();
        if (seen.contains(cv))
            return QStringLiteral("%1: CV %2 appears twice").arg(path).arg(cv);
        seen.insert(cv);
        entries.append({cv, row.description, row.value});
    }
    return entries;
}

std::variant<QList<CvEntry>, QString> fromCvFile(const QString &path)
{
    const CvFile::ParseResult parsed = CvFile::load(path);
    if (const QString *error = std::get_if<QString>(&parsed))
        return *error;
    const QList<CvRow> &rows = std::get<QList<CvRow>>(parsed);
    QList<CvEntry> entries;
    for (qsizetype i = 0; i < rows.size() && i < CvList::kLastCv; ++i)
        if (rows.at(i).checked)
            entries.append({int(i + 1), rows.at(i).description, rows.at(i).value});
    return entries;
}

} // namespace

std::variant<QList<CvEntry>, QString> load(const QString &path)
{
    return isCsv(path) ? fromCsv(path) : fromCvFile(path);
}

std::variant<QList<CvEntry>, QString> checkedValues(const QList<CvEntry> &entries,
                                                    const QString &path)
{
    for (const CvEntry &entry : entries) {
        const auto parsed = CvList::parseAssignment(
            QStringLiteral("%1=%2").arg(entry.cv).arg(entry.value.trimmed()));
        if (std::holds_alternative<QString>(parsed))
            return QStringLiteral("%1: CV %2: value \"%3\" is not a number from 0 to 255")
                .arg(path)
                .arg(entry.cv)
                .arg(entry.value);
    }
    return entries;
}

std::optional<QString> save(const QString &path, const QList<CvEntry> &entries)
{
    if (!isCsv(path)) {
        int last = CvTable::kDefaultRowCount;
        for (const CvEntry &entry : entries)
            last = std::max(last, entry.cv);
        QList<CvRow> rows = CvTable::defaultRows(last);
        for (const CvEntry &entry : entries)
            rows[entry.cv - 1] = {QString::number(entry.cv), true, entry.description, entry.value};
        return CvFile::save(path, rows);
    }
    QList<CvRow> rows;
    for (const CvEntry &entry : entries)
        rows.append({QString::number(entry.cv), true, entry.description, entry.value});
    return CvCsv::save(path, rows);
}

} // namespace CvSource
