#include "GrcItem.h"

#include <QLocale>

namespace {

QString cvNumberText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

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
    for (const auto &path : paths) {
        if (path->data && path->data->tag == QLatin1String("CV"))
            cvList << cvNumberText(path->data->tagNumber) + u'=' +
                          cvNumberText(path->data->tagValue);
    }
}
