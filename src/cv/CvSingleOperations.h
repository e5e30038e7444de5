#pragma once

#include "CvOperations.h"
#include "DecoderAddresses.h"

#include <QLoggingCategory>
#include <QObject>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcCv)

class CvFields;
class CvTable;
class LineLog;
class UserPrompts;

// The CV page's single-CV buttons: takes the CV (and value) from the fields, runs the typed
// operation and shows its outcome in the fields, the table and the page's log.
class CvSingleOperations : public QObject
{
    Q_OBJECT

public:
    CvSingleOperations(CvOperations &operations, UserPrompts &prompts, LineLog &cvLog,
                       CvTable &table, CvFields &fields, DecoderAddresses addresses,
                       QObject *parent = nullptr);

    void readCvFromFields();
    void writeCvFromFields();
    // The read and write the buttons start, for a CV the caller already parsed; the fields
    // still show the CV and value, as the log lines quote them.
    void read(int cv);
    void write(int cv, int value);
    bool isLastCvOpOk() const { return m_lastCvOpOk; }

private:
    enum class Running { Read, WriteOnProgrammingTrack, WriteOnMain };

    // Reads need the programming track; tells the user otherwise.
    bool readAvailable();
    // The CV Number field as a CV we can address, or nullopt after telling the user.
    std::optional<int> cvToUse();
    // Tells the user why the operation could not start; false when it ran.
    bool refused(const CvResult &result);
    void logAccepted();
    void logAnswer(const CvResult &result);

    CvOperations &m_operations;
    UserPrompts &m_prompts;
    LineLog &m_cvLog;
    CvTable &m_table;
    CvFields &m_fields;
    DecoderAddresses m_addresses;
    Running m_running = Running::Read;
    int m_address = 0;
    bool m_lastCvOpOk = false;
};
