/*
 * Maps a path tag such as "Out3" to its lamp number 3; any other tag gives 0.
 */
#include "SignalTags.h"

int lampNumberOfTag(const QString &tag)
{
    if (!tag.startsWith(QLatin1String("Out")))
        return 0;
    bool isNumber = false;
    const int lamp = tag.mid(3).toInt(&isNumber);
    return isNumber && lamp >= 1 && lamp <= 8 ? lamp : 0;
}
