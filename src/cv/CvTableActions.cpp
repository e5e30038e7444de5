/*
 * Connects the CV page's user actions to the table and fields: loading and saving CV files through
 * dialogs, choosing the start-up table, checking ranges, copying field text into a row on Enter,
 * and filling the fields from a clicked row. It also keeps the remembered CV file name, which is
 * set at start-up and after each successful save, but not by a load from the dialog.
 */
#include "CvTableActions.h"

#include "CvFields.h"
#include "CvFile.h"
#include "CvRecords.h"
#include "CvTable.h"
#include "RangeBounds.h"
#include "UserPrompts.h"

#include <QFileInfo>

CvTableActions::CvTableActions(CvTable &table, CvFields &fields, UserPrompts &prompts,
                               QObject *parent)
    : QObject(parent), m_table(table), m_fields(fields), m_prompts(prompts)
{}

bool CvTableActions::loadCvFile(const QString &name)
{
    auto read = CvRecords::load(name, CvRecords::Format::CvFile);
    // The result holds either an error text or a record set; on an error the table is left
    // untouched.
    if (const QString *error = std::get_if<QString>(&read)) {
        m_prompts.message(*error);
        return false;
    }
    CvRecordSet &set = std::get<CvRecordSet>(read);
    // The message is built while the set still holds its rows, before they are moved into the
    // table, and it is shown only after the table has been replaced.
    const QString duplicates = set.duplicatesMessage();
    m_table.replaceRows(std::move(set.rows));
    if (!duplicates.isEmpty())
        m_prompts.message(duplicates);
    return true;
}

void CvTableActions::loadFromDialog()
{
    const QString name = m_prompts.openFileName(QLatin1String(CvFile::kDialogFilter), {});
    if (!name.isEmpty())
        loadCvFile(name);
}

void CvTableActions::saveToDialog()
{
    const QString name = m_prompts.saveFileName(QLatin1String(CvFile::kDialogFilter),
                                                QLatin1String(CvFile::kDefaultSuffix));
    if (name.isEmpty())
        return;
    if (const std::optional<QString> error = CvFile::save(name, m_table.rows())) {
        m_prompts.message(*error);
        return;
    }
    // Only a successful save changes the remembered name, which is stored as an absolute path.
    m_cvFileName = QFileInfo(name).absoluteFilePath();
}

void CvTableActions::loadAtStartUp(const QString &settingsCvName, const QString &programDir)
{
    const CvFile::StartUpSource source = CvFile::startUpSource(settingsCvName, programDir);
    // The remembered name comes from the source whether or not a file gets loaded; a failed load
    // leaves the table as it was.
    m_cvFileName = source.rememberedName;
    if (source.loadPath.isEmpty())
        m_table.replaceRows(CvTable::defaultRows());
    else
        loadCvFile(source.loadPath);
}

void CvTableActions::checkRange(bool checked)
{
    if (const std::optional<CvRange> range = readRangeBounds(m_fields, m_prompts))
        m_table.setCheckedRange(range->startCv, range->stopCv, checked);
}

std::optional<int> CvTableActions::enteredCv() const
{
    // An empty or unparsable field becomes 0. No row can show 0, because captions with a leading
    // zero are refused, so such input yields nullopt.
    const int cv = m_fields.cvNumber().value_or(0);
    if (m_table.hasCv(cv))
        return cv;
    return std::nullopt;
}

std::optional<int> CvTableActions::cvNumberEntered()
{
    return enteredCv();
}

std::optional<int> CvTableActions::descriptionEntered()
{
    const std::optional<int> cv = enteredCv();
    if (cv)
        m_table.setDescription(*cv, m_fields.descriptionText());
    return cv;
}

std::optional<int> CvTableActions::valueEntered()
{
    const std::optional<int> cv = enteredCv();
    if (cv) {
        // Enter in Value also stores the description field, so both typed fields reach the row.
        m_table.setDescription(*cv, m_fields.descriptionText());
        m_table.setValue(*cv, m_fields.valueText());
    }
    return cv;
}

void CvTableActions::rowClicked(int row)
{
    if (row < 0 || row >= m_table.cvCount())
        return;
    const CvRow &clicked = m_table.rows().at(row);
    // The caption is copied as text, so even a duplicate or unnumbered row fills the fields with
    // exactly what the table shows.
    m_fields.setCvNumberText(clicked.caption);
    m_fields.setDescriptionText(clicked.description);
    m_fields.setValueText(clicked.value);
}
