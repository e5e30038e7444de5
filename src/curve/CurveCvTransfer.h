#pragma once

#include <QStringList>

#include <optional>

class CvTable;
class UserPrompts;

// The CVs a speed table occupies, both included.
struct CvRange
{
    int first = 0;
    int last = 0;

    bool operator==(const CvRange &) const = default;
};

// Moves a curve between the step grid and the CV table. Every CV is checked before anything is
// written, so a failed transfer leaves the table (or the grid) exactly as it was; the reason is
// shown to the user.
class CurveCvTransfer
{
public:
    // Three-point curves live in these CVs.
    static constexpr int kStartCv = 2;
    static constexpr int kHighCv = 5;
    static constexpr int kMiddleCv = 6;

    CurveCvTransfer(CvTable &table, UserPrompts &prompts);

    // Writes the 28 steps from the CV given by firstCvText on; the range written, or nullopt.
    std::optional<CvRange> writeSteps(const QStringList &steps, const QString &firstCvText);
    // Writes the three points into CVs 2, 5 and 6.
    bool writeThreePoints(const QString &start, const QString &high, const QString &middle);
    // The 28 values from the CV given by firstCvText on, or nullopt.
    std::optional<QStringList> readSteps(const QString &firstCvText);

private:
    std::optional<int> integerOrTell(const QString &text);
    bool allPresentOrTell(const QList<qint64> &cvs);

    CvTable &m_table;
    UserPrompts &m_prompts;
};

// "CV 2, 5-6": the CVs in order, runs of consecutive numbers joined.
QString describeCvs(const QList<qint64> &cvs);
