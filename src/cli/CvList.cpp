/*
 * Turns the command line's CV lists and CV=VALUE assignments into numbers, or into a message that
 * quotes the faulty text. Every CV number goes through cvNumber, which takes only one to five
 * ASCII digits and then checks them against kFirstCv and kLastCv. parse gathers single CVs and
 * ranges in a set and then sorts it, so repeats and overlapping ranges collapse.
 */
#include "CvList.h"

#include "CvValueText.h"

#include <QSet>

#include <algorithm>
#include <optional>

namespace {

// At most five ASCII digits: signs, blanks, hex and other scripts' digits would make a typo
// look like a valid number.
bool isPlainNumber(const QString &text)
{
    return !text.isEmpty() && text.size() <= 5 &&
           std::all_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

std::optional<int> cvNumber(const QString &text)
{
    if (!isPlainNumber(text))
        return std::nullopt;
    // Five digits can still mean 0 or more than kLastCv, so a number comes back only if decimal
    // accepts it and it is at least kFirstCv; "0" fails the lower bound.
    const std::optional<int> number = CvValueText::decimal(text, CvList::kLastCv);
    if (!number || *number < CvList::kFirstCv)
        return std::nullopt;
    return number;
}

QString notACv(const QString &text)
{
    return QStringLiteral("\"%1\" is not a CV number from %2 to %3")
        .arg(text)
        .arg(CvList::kFirstCv)
        .arg(CvList::kLastCv);
}

} // namespace

namespace CvList {

std::variant<QList<int>, QString> parse(const QString &text)
{
    QSet<int> cvs;
    // Only input that is wholly empty gets this message; an empty part, as in "1,,2" or a trailing
    // comma, fails cvNumber below and is reported as "" not being a CV number.
    if (text.isEmpty())
        return QStringLiteral("the CV list is empty");
    for (const QString &part : text.split(QLatin1Char(','))) {
        // Only the first dash splits the part: "1-2-3" leaves "2-3" as the last number, and
        // cvNumber refuses it.
        const qsizetype dash = part.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            const std::optional<int> cv = cvNumber(part);
            if (!cv)
                return notACv(part);
            cvs.insert(*cv);
            continue;
        }
        const QString firstText = part.left(dash);
        const QString lastText = part.mid(dash + 1);
        const std::optional<int> first = cvNumber(firstText);
        const std::optional<int> last = cvNumber(lastText);
        if (!first)
            return notACv(firstText);
        if (!last)
            return notACv(lastText);
        // "10-5" is refused, while "5-5" gives CV 5 alone.
        if (*last < *first)
            return QStringLiteral("range \"%1\" ends before it starts").arg(part);
        // Each CV of the range goes into the set, so "1-10,5" still yields 1 to 10 once each.
        for (int cv = *first; cv <= *last; ++cv)
            cvs.insert(cv);
    }
    QList<int> sorted(cvs.cbegin(), cvs.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

std::variant<Assignment, QString> parseAssignment(const QString &text)
{
    // There must be exactly one '=', so "29" and "29=6=7" are both refused.
    const QStringList sides = text.split(QLatin1Char('='));
    if (sides.size() != 2)
        return QStringLiteral("\"%1\" is not CV=VALUE").arg(text);
    const std::optional<int> cv = cvNumber(sides.at(0));
    if (!cv)
        return notACv(sides.at(0));
    const QString &valueText = sides.at(1);
    // The value must be plain digits before CvValueText::value sees it, so "+6" or " 6" fail in
    // the same way a CV would.
    const std::optional<int> value =
        isPlainNumber(valueText) ? CvValueText::value(valueText) : std::nullopt;
    if (!value)
        return QStringLiteral("\"%1\" is not a value from 0 to 255").arg(sides.at(1));
    return Assignment{*cv, *value};
}

} // namespace CvList
