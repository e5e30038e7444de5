/*
 * Moves the CV table to and from CSV through CvCsv. Export writes every row; import parses the
 * file and merges its rows into the existing table by CV number, never adding or removing rows.
 * Problems with single rows are collected and shown in one box, and an import fails only when the
 * file cannot be parsed.
 */
#include "CvTableCsv.h"

#include "CvCsv.h"
#include "UserPrompts.h"

#include <QSet>

void CvTableCsv::exportToDialog()
{
    const QString path =
        m_prompts.saveFileName(QLatin1String(kDialogFilter), QLatin1String(kDefaultSuffix));
    if (!path.isEmpty())
        exportFile(path);
}

void CvTableCsv::importFromDialog()
{
    const QString path = m_prompts.openFileName(QLatin1String(kDialogFilter), {});
    if (!path.isEmpty())
        importFile(path);
}

bool CvTableCsv::exportFile(const QString &path)
{
    if (const std::optional<QString> error = CvCsv::save(path, m_table.rows())) {
        m_prompts.message(*error);
        return false;
    }
    return true;
}

bool CvTableCsv::importFile(const QString &path)
{
    const CvCsv::ParseResult parsed = CvCsv::load(path);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        m_prompts.message(*error);
        return false;
    }
    const QList<CvRow> &rows = std::get<QList<CvRow>>(parsed);
    const QStringList problems = importRows(rows);
    if (!problems.isEmpty()) {
        // At most kListedProblems reasons are listed, with "..." when there are more; 25 problems
        // give 10 lines and "...", while the heading still counts 25.
        QStringList listed = problems.first(std::min<qsizetype>(problems.size(), kListedProblems));
        if (problems.size() > kListedProblems)
            listed << QStringLiteral("...");
        m_prompts.message(QStringLiteral("%1 of the %2 rows of %3 were not imported.")
                              .arg(problems.size())
                              .arg(rows.size())
                              .arg(path),
                          listed.join(QLatin1Char('\n')));
    }
    // The result is true once the file was parsed, even if every row in it was refused.
    return true;
}

QStringList CvTableCsv::importRows(const QList<CvRow> &rows)
{
    QStringList problems;
    // Only CVs taken from this file are tracked, so a CV already in the table is not a duplicate,
    // and the first file row naming a CV wins.
    QSet<int> imported;
    for (const CvRow &row : rows) {
        const std::optional<int> cv = CvTable::cvOfCaption(row.caption);
        if (!cv) {
            problems << QStringLiteral("\"%1\" is not a CV number").arg(row.caption);
        } else if (!m_table.hasCv(*cv)) {
            problems << QStringLiteral("CV %1 is not in the table").arg(*cv);
        } else if (imported.contains(*cv)) {
            problems
                << QStringLiteral("CV %1 appears more than once; the first row is used").arg(*cv);
        } else {
            imported.insert(*cv);
            // The file row's check state, description and value all overwrite the table's, in the
            // first table row showing that CV.
            m_table.setChecked(*cv, row.checked);
            m_table.setDescription(*cv, row.description);
            m_table.setValue(*cv, row.value);
        }
    }
    return problems;
}
