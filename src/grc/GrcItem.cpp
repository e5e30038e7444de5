#include "GrcItem.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace {

// Numbers as the user's locale writes them. CV numbers and values are small whole numbers, and
// those read the same in every locale whose digits and minus sign are the ASCII ones: they skip
// the costly general formatting.
class CvNumberFormat
{
public:
    CvNumberFormat()
        : m_asciiWholeNumbers(m_locale.zeroDigit() == QLatin1String("0") &&
                              m_locale.negativeSign() == QLatin1String("-"))
    {
        m_locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }

    QString text(double value) const
    {
        // Below 1e15 'g' with 15 digits writes a whole number without exponent or decimals.
        if (m_asciiWholeNumbers && std::abs(value) < 1e15 && value == std::trunc(value))
            return QString::number(qint64(value));
        return m_locale.toString(value, 'g', 15);
    }

private:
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
    std::optional<CvNumberFormat> format;
    for (const auto &path : paths) {
        if (!path->data || path->data->tag != QLatin1String("CV"))
            continue;
        if (!format)
            format.emplace();
        cvList << format->text(path->data->tagNumber) + u'=' + format->text(path->data->tagValue);
    }
}
