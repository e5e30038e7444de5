#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <variant>

// One CV as a file gives it: its number, description and value text.
struct CvEntry
{
    int cv = 0;
    QString description;
    QString value;
};

namespace CvSource {

// The CVs of a CV file (.ccv: the checked rows) or a CSV file (every row), each the CV its row
// shows, or a message naming the file and what is wrong. A row given that shows no CV number,
// or a CV an earlier row shows too, refuses the file.
std::variant<QList<CvEntry>, QString> load(const QString &path);

bool isCsv(const QString &path);

// The entries as bytes to write: every value must be ASCII decimal from 0 to 255.
std::variant<QList<CvEntry>, QString> checkedValues(const QList<CvEntry> &entries,
                                                    const QString &path);

// Writes the CVs read: a CV file holds the whole table (the CVs read checked), CSV only them.
std::optional<QString> save(const QString &path, const QList<CvEntry> &entries);
// Whether save could write there, asked before the CVs are read.
std::optional<QString> checkSavable(const QString &path);

} // namespace CvSource
