#pragma once

#include <QString>

// Texts several operations show alike.
namespace CommonMessages {

// Track power is off, or a locomotive still runs where the operation needs it stopped.
inline QString firstEnableDcc()
{
    return QStringLiteral("First Enable DCC or Stop Runing Engine");
}

} // namespace CommonMessages
