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

std::unique_ptr<TGrcItem> TGrcItem::Clone() const
{
    auto copy = std::make_unique<TGrcItem>();
    copy->Version = Version;
    copy->Stamp1 = Stamp1;
    copy->Stamp2 = Stamp2;
    copy->Name = Name;
    copy->Info = Info;
    copy->OriginX = OriginX;
    copy->OriginY = OriginY;
    copy->ItemFlag = ItemFlag;
    copy->MarkerSize = MarkerSize;
    copy->ItemColour = ItemColour;
    for (const auto &path : Paths)
        copy->Paths.append(path->Clone());
    return copy;
}

void TGrcItem::BuildCvList()
{
    // Rebuilt rather than appended to, so building it again never duplicates lines.
    CvList.clear();
    for (const auto &path : Paths) {
        if (path->Data && path->Data->Tag == QLatin1String("CV"))
            CvList << cvNumberText(path->Data->TagNumber) + u'=' +
                          cvNumberText(path->Data->TagValue);
    }
}
