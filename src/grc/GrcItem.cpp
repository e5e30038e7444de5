#include "GrcItem.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

bool isCvPath(const GrcPath &path)
{
    return path.data && path.data->tag == QLatin1String("CV");
}

// "number=value" as the user's locale writes the numbers. CV numbers and values are small whole
// numbers, and those read the same in every locale whose digits and minus sign are the ASCII ones:
// they skip the costly general formatting and make one string each.
class CvLineFormat
{
public:
    CvLineFormat()
        : m_asciiWholeNumbers(m_locale.zeroDigit() == QLatin1String("0") &&
                              m_locale.negativeSign() == QLatin1String("-"))
    {
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }

    QString line(double number, double value) const
    {
        if (isPlainWhole(number) && isPlainWhole(value)) {
            // Each whole number below 1e15 takes at most 16 characters with its sign.
            std::array<char, 48> text;
            char *equals = std::to_chars(text.data(), text.data() + 20, qint64(number)).ptr;
            *equals = '=';
            char *end = std::to_chars(equals + 1, text.data() + text.size(), qint64(value)).ptr;
            return QString::fromLatin1(text.data(), end - text.data());
        }
        return m_locale.toString(number, 'g', 15) + u'=' + m_locale.toString(value, 'g', 15);
    }

private:
    // Below 1e15 'g' with 15 digits writes a whole number without exponent or decimals.
    bool isPlainWhole(double value) const
    {
        return m_asciiWholeNumbers && std::abs(value) < 1e15 && value == std::trunc(value);
    }

    QLocale m_locale;
    bool m_asciiWholeNumbers;
};

} // namespace

std::unique_ptr<GrcItem> GrcItem::clone() const
{
    auto copy = std::make_unique<GrcItem>();
    copy->version = version;
    copy->stamp1 = stamp1;
    copy->stamp2 = stamp2;
    copy->name = name;
    copy->info = info;
    copy->originX = originX;
    copy->originY = originY;
    copy->itemFlag = itemFlag;
    copy->markerSize = markerSize;
    copy->itemColour = itemColour;
    for (const auto &path : paths)
        copy->paths.append(path->clone());
    return copy;
}

void GrcItem::buildCvList()
{
    // Rebuilt rather than appended to, so building it again never duplicates lines.
    cvList.clear();
    const auto lines =
        std::count_if(paths.begin(), paths.end(), [](const auto &path) { return isCvPath(*path); });
    if (lines == 0)
        return;
    cvList.reserve(lines);
    const CvLineFormat format;
    for (const auto &path : paths) {
        if (isCvPath(*path))
            cvList << format.line(path->data->tagNumber, path->data->tagValue);
    }
}
