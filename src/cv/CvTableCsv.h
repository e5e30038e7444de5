#pragma once

#include "CvTable.h"

#include <QString>
#include <QStringList>

class UserPrompts;

// The CV table to and from CSV files in the format `zub` reads and writes. An import replaces
// the rows it names by their CV number and nothing else; nothing goes to the decoder.
class CvTableCsv
{
public:
    static constexpr auto kDialogFilter = "CSV files (*.csv)";
    static constexpr auto kDefaultSuffix = "csv";
    // Enough reasons to find the rows; a file of thousands would not fit in a box.
    static constexpr int kListedProblems = 10;

    CvTableCsv(CvTable &table, UserPrompts &prompts) : m_table(table), m_prompts(prompts) {}

    void exportToDialog();
    void importFromDialog();

    bool exportFile(const QString &path);
    // A file that cannot be read leaves the table as it was; rows that cannot be used are
    // reported and the others imported.
    bool importFile(const QString &path);
    // Why each row left out was not used, in file order.
    QStringList importRows(const QList<CvRow> &rows);

private:
    CvTable &m_table;
    UserPrompts &m_prompts;
};
