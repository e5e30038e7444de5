#pragma once

#include <QByteArray>

// A status reply as the Programmer sends it: voltage digits at 1-4, current digits at 6-8 and
// the protection state at 11; the other positions carry filler.
inline QByteArray statusReply(const QByteArray &voltageDigits, const QByteArray &currentDigits,
                              char protection)
{
    return '#' + voltageDigits + '#' + currentDigits + "##" + protection;
}
