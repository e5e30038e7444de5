#pragma once

#include "CvRow.h"
#include "CvRowIndex.h"

#include <QList>
#include <QString>

#include <variant>

// One CV as a file holds it: the number its row shows, its check mark, description and value.
struct CvRecord
{
    int cv = 0;
    bool checked = false;
    QString description;
    QString value;

    bool operator==(const CvRecord &) const = default;
};

// A CV file or CSV file read into records, each row standing for the CV it shows (never for
// its position), as the CV table finds them.
struct CvRecordSet
{
    QList<CvRow> rows;       // every row, in file order
    QList<CvRecord> records; // the row standing for each CV, in file order
    CvRowIndex index;        // which row stands for which CV, the duplicates, the unnumbered

    // The window's message about CVs shown by more than one row, empty when there are none.
    QString duplicatesMessage() const;
};

namespace CvRecords {

enum class Format { CvFile, Csv };

// A name ending in ".csv" (any case) is CSV; every other name is a CV file.
Format formatOf(const QString &path);

CvRecordSet fromRows(QList<CvRow> rows);

// The file's records, or a message naming the file and what is wrong with it.
std::variant<CvRecordSet, QString> load(const QString &path, Format format);

} // namespace CvRecords
