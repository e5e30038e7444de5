#include "CvSource.h"

#include "CvCsv.h"
#include "CvFile.h"
#include "CvRecords.h"
#include "CvValueText.h"
#include "TerminalText.h"
#include "WholeFile.h"

#include <algorithm>

namespace CvSource {

bool isCsv(const QString &path)
{
    return CvRecords::formatOf(path) == CvRecords::Format::Csv;
}

namespace {

// A value the decoder could hold is compared and written as its plain number ("007" is 7);
// anything else keeps its text, so that it is shown and refused as the file has it.
QString plainValue(const QString &text)
{
    const std::optional<int> value = CvValueText::value(text);
    return value ? QString::number(*value) : text;
}

} // namespace

std::variant<QList<CvEntry>, QString> load(const QString &path)
{
    const CvRecords::Format format = CvRecords::formatOf(path);
    auto read = CvRecords::load(path, format);
    if (const QString *error = std::get_if<QString>(&read))
        return *error;
    const CvRecordSet &set = std::get<CvRecordSet>(read);
    // A CSV file gives every row, a CV file its checked rows. A row given that stands for no
    // CV, or for one an earlier row shows too, would not be written where the user sees it:
    // the whole file is refused rather than guessed at.
    const bool everyRow = format == CvRecords::Format::Csv;
    for (int position = 0; position < int(set.rows.size()); ++position) {
        const CvRow &row = set.rows.at(position);
        if (!everyRow && !row.checked)
            continue;
        const std::optional<int> cv = CvRowIndex::cvOfCaption(row.caption);
        if (!cv)
            return QStringLiteral("%1: \"%2\" is not a CV number")
                .arg(path, TerminalText::escaped(row.caption));
        if (set.index.rowOfCv(*cv) != position)
            return QStringLiteral("%1: CV %2 appears twice").arg(path).arg(*cv);
    }
    QList<CvEntry> entries;
    for (const CvRecord &record : set.records)
        if (everyRow || record.checked)
            entries.append({record.cv, record.description, plainValue(record.value)});
    return entries;
}

std::variant<QList<CvEntry>, QString> checkedValues(const QList<CvEntry> &entries,
                                                    const QString &path)
{
    QList<CvEntry> checked;
    checked.reserve(entries.size());
    for (const CvEntry &entry : entries) {
        const std::optional<int> value = CvValueText::value(entry.value);
        if (!value)
            return QStringLiteral("%1: CV %2: value \"%3\" is not a number from 0 to 255")
                .arg(path)
                .arg(entry.cv)
                .arg(TerminalText::escaped(entry.value));
        checked.append({entry.cv, entry.description, QString::number(*value)});
    }
    return checked;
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

std::optional<QString> checkSavable(const QString &path)
{
    return WholeFile::checkSavable(path);
}

} // namespace CvSource
