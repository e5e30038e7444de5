#pragma once

#include <QString>

#include <optional>

// Whether to offer the embedded firmware to the Programmer, and in which words.
namespace UpgradeQuestion {

struct Situation
{
    QString firmwareVersion;   // of the embedded image
    QString programmerVersion; // the Programmer's last answer, empty if none
    bool programmerConnected = false;
    bool silentSameVersion = false;
    bool automatic = false; // the check after start-up or port set-up, not the button
    bool standIn = false;   // the embedded image is no real Programmer firmware
};

// The Yes/No question to ask, or nothing when the update ends here without a word.
std::optional<QString> question(const Situation &situation);

} // namespace UpgradeQuestion
