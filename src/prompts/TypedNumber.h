#pragma once

#include <QString>

#include <optional>

// A whole number as the user typed it, blanks around it allowed; nullopt for anything else.
inline std::optional<int> typedNumber(const QString &text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}
