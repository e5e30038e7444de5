#pragma once

#include <QObject>
#include <QString>

#include <optional>

class CvFields;
class CvTable;
class UserPrompts;

// What the user does to the CV table through the page, without the widgets: CV files, the
// start-up table, check ranges, the Enter keys of the fields and row clicks.
class CvTableActions : public QObject
{
    Q_OBJECT

public:
    CvTableActions(CvTable &table, CvFields &fields, UserPrompts &prompts,
                   QObject *parent = nullptr);

    // Replaces the table by the file's rows; a file that cannot be read or is malformed leaves
    // the table as it was and is reported, and so are CVs shown by more than one row.
    bool loadCvFile(const QString &name);
    // The "LoadCV" button: the remembered CvFileName stays as it is.
    void loadFromDialog();
    // The "SaveCV" button: the file saved becomes CvFileName.
    void saveToDialog();

    // The settings' CV file if it exists, else "default.ccv" in the program's folder, else the
    // default rows.
    void loadAtStartUp(const QString &settingsCvName, const QString &programDir);
    QString cvFileName() const { return m_cvFileName; }

    // "Check Range" / "Uncheck Range" over the rows from "StartCV" to "StopCV".
    void checkRange(bool checked);

    // Enter in "CV Number", "Description" or "Value": the CV whose row the table should show,
    // after copying the fields into that row as each key does.
    std::optional<int> cvNumberEntered();
    std::optional<int> descriptionEntered();
    std::optional<int> valueEntered();

    // A click on the table: the row at this position fills the fields.
    void rowClicked(int row);

private:
    std::optional<int> enteredCv() const;

    CvTable &m_table;
    CvFields &m_fields;
    UserPrompts &m_prompts;
    QString m_cvFileName;
};
