/*
 * Copies speed curves between step texts and a CvTable, and tells the user through UserPrompts why
 * any copy is refused. Each public call validates first: the step monotony where it applies, then
 * the first-CV text, then that every target CV has a row. The table is touched only after every
 * check has passed. CV numbers stay qint64 until checked against the int range, so a huge first CV
 * is reported instead of wrapping.
 */
#include "CurveCvTransfer.h"

#include "CurveLog.h"
#include "CurveMath.h"
#include "CvTable.h"
#include "Monotony.h"
#include "UserPrompts.h"

#include <limits>

namespace {

// Wide, so that the steps of any typed first CV are numbered without overflow.
QList<qint64> stepCvs(int firstCv)
{
    // For example, first CV 67 gives CVs 67 to 94. A first CV near the int maximum gives numbers
    // past int's range, which allPresentOrTell then reports as missing.
    QList<qint64> cvs;
    for (qint64 cv = firstCv; cv < qint64(firstCv) + kSpeedSteps; ++cv)
        cvs << cv;
    return cvs;
}

} // namespace

CurveCvTransfer::CurveCvTransfer(CvTable &table, UserPrompts &prompts)
    : m_table(table), m_prompts(prompts)
{}

std::optional<CvRange> CurveCvTransfer::writeSteps(const QStringList &steps,
                                                   const QString &firstCvText)
{
    // Monotony is checked before the first-CV text, so a bad step is reported even when that text
    // is also bad.
    if (const std::optional<StepProblem> problem = findMonotonyProblem(steps)) {
        m_prompts.message(problem->message());
        return std::nullopt;
    }
    const std::optional<int> firstCv = integerOrTell(firstCvText);
    if (!firstCv)
        return std::nullopt;
    const QList<qint64> cvs = stepCvs(*firstCv);
    if (!allPresentOrTell(cvs))
        return std::nullopt;
    // QList::value gives an empty string past the list's end, so a list shorter than 28 writes
    // empty texts into the remaining CVs.
    for (int index = 0; index < cvs.size(); ++index)
        m_table.setValue(int(cvs.at(index)), steps.value(index));
    qCDebug(lcCurve) << "speed table written to CVs" << cvs.first() << "to" << cvs.last();
    // allPresentOrTell has already rejected any CV above the int maximum, so these casts keep the
    // value.
    return CvRange{int(cvs.first()), int(cvs.last())};
}

bool CurveCvTransfer::writeThreePoints(const QString &start, const QString &high,
                                       const QString &middle)
{
    // The texts are checked in the order start, high, middle, and only the first non-integer is
    // reported.
    for (const QString &text : {start, high, middle}) {
        if (!integerOrTell(text))
            return false;
    }
    // The three CVs are fixed, so this fails only when the table lacks one of those rows.
    if (!allPresentOrTell({kStartCv, kHighCv, kMiddleCv}))
        return false;
    m_table.setValue(kStartCv, start);
    m_table.setValue(kHighCv, high);
    m_table.setValue(kMiddleCv, middle);
    qCDebug(lcCurve) << "three-point curve written:" << start << middle << high;
    return true;
}

std::optional<QStringList> CurveCvTransfer::readSteps(const QString &firstCvText)
{
    const std::optional<int> firstCv = integerOrTell(firstCvText);
    if (!firstCv)
        return std::nullopt;
    const QList<qint64> cvs = stepCvs(*firstCv);
    if (!allPresentOrTell(cvs))
        return std::nullopt;
    QStringList values;
    for (const qint64 cv : cvs)
        values << m_table.value(int(cv));
    return values;
}

// Callers just return on nullopt, because the user has already been told here.
std::optional<int> CurveCvTransfer::integerOrTell(const QString &text)
{
    const std::optional<int> number = parseInteger(text);
    if (!number)
        m_prompts.message(notAnIntegerMessage(text));
    return number;
}

bool CurveCvTransfer::allPresentOrTell(const QList<qint64> &cvs)
{
    QList<qint64> missing;
    for (const qint64 cv : cvs) {
        // The range check comes first, so hasCv never sees a truncated number.
        if (cv > std::numeric_limits<int>::max() || !m_table.hasCv(int(cv)))
            missing << cv;
    }
    if (missing.isEmpty())
        return true;
    m_prompts.message(QStringLiteral("The CV table has no row for ") + describeCvs(missing));
    return false;
}

// For example, {2, 5, 6} gives the runs "2" and "5-6", so the result is "CV 2, 5-6". Only
// neighbours in list order that rise by exactly one join a run, so unsorted input is not merged.
QString describeCvs(const QList<qint64> &cvs)
{
    QStringList runs;
    for (int begin = 0; begin < cvs.size();) {
        int end = begin;
        while (end + 1 < cvs.size() && cvs.at(end + 1) == cvs.at(end) + 1)
            ++end;
        runs << (end == begin ? QString::number(cvs.at(begin))
                              : QStringLiteral("%1-%2").arg(cvs.at(begin)).arg(cvs.at(end)));
        begin = end + 1;
    }
    return QStringLiteral("CV ") + runs.join(QStringLiteral(", "));
}
