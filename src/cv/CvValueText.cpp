/*
 * Parses decimal text for CV values. Spaces and tabs around the digits are ignored; a sign, an
 * inner blank, any other character or a number above the given largest gives nullopt.
 */
#include "CvValueText.h"

namespace CvValueText {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace

std::optional<int> decimal(const QString &text, int largest)
{
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && isBlank(text.at(first)))
        ++first;
    while (end > first && isBlank(text.at(end - 1)))
        --end;
    if (first == end)
        return std::nullopt;
    // For example, "  42\t" is trimmed to "42" and yields 42.
    qint64 number = 0;
    for (qsizetype i = first; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c - u'0');
        // Stops before a long run of digits could overflow.
        if (number > largest)
            return std::nullopt;
    }
    return int(number);
}

std::optional<int> value(const QString &text)
{
    return decimal(text, kLargestValue);
}

} // namespace CvValueText
