/*
 * Turns the start and stop fields into a range. It stops at the first field that fails, which has
 * already been reported through the prompts, and returns nullopt.
 */
#include "RangeBounds.h"

#include "CvFields.h"
#include "UserPrompts.h"

namespace {

std::optional<int> integerOrReport(const QString &text, UserPrompts &prompts)
{
    const std::optional<int> number = CvFields::number(text);
    if (!number)
        prompts.message(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return number;
}

} // namespace

std::optional<CvRange> readRangeBounds(const CvFields &fields, UserPrompts &prompts)
{
    const std::optional<int> start = integerOrReport(fields.startCvText(), prompts);
    if (!start)
        return std::nullopt;
    const std::optional<int> stop = integerOrReport(fields.stopCvText(), prompts);
    if (!stop)
        return std::nullopt;
    // Equal start and stop pass and give a one-CV range; only a stop below the start is refused.
    if (*start > *stop) {
        prompts.message(QStringLiteral("Stop CV smaller then Start CV!!!"));
        return std::nullopt;
    }
    return CvRange{*start, *stop};
}
