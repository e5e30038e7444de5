#pragma once

#include "CvJob.h"
#include "DecoderAddresses.h"

#include <QLoggingCategory>
#include <QObject>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcCv)

class CvFields;
class CvJobRunner;
class CvTable;
class LineLog;
class UserPrompts;

// The CV page's single-CV buttons: builds a job from the fields and runs it, and shows every
// attempt's outcome (a range's too) in the fields, the table, the page's log and its boxes.
class CvSingleOperations : public QObject
{
    Q_OBJECT

public:
    CvSingleOperations(CvJobRunner &runner, UserPrompts &prompts, LineLog &cvLog, CvTable &table,
                       CvFields &fields, DecoderAddresses addresses, QObject *parent = nullptr);

    void readCvFromFields();
    void writeCvFromFields();
    // The read the button starts, for a CV the caller already has; the fields show it.
    void read(int cv);
    // The mode the fields choose, with the address the on-main write goes to.
    CvMode modeFromFields() const;
    bool isLastCvOpOk() const { return m_lastCvOpOk; }

private:
    // The CV Number field as a CV we can address, or nullopt after telling the user.
    std::optional<int> cvToUse();
    void run(const CvJob &job);
    void showRefusal(const CvOutcome &outcome);
    void logAccepted(const CvJob &job);
    void logAnswer(const CvJob &job, const CvOutcome &outcome);
    void showOutcome(const CvJob &job, const CvOutcome &outcome);

    CvJobRunner &m_runner;
    UserPrompts &m_prompts;
    LineLog &m_cvLog;
    CvTable &m_table;
    CvFields &m_fields;
    DecoderAddresses m_addresses;
    bool m_lastCvOpOk = false;
};
