#include "UpgradeQuestion.h"

namespace UpgradeQuestion {

std::optional<QString> question(const Situation &situation)
{
    // Nothing is offered by itself to a Programmer that did not answer, nor is a stand-in image
    // ever offered unasked.
    if (situation.automatic && (situation.standIn || !situation.programmerConnected))
        return std::nullopt;

    QString text;
    if (situation.firmwareVersion != situation.programmerVersion) {
        text = QStringLiteral("Programmer ver.:") + situation.programmerVersion +
               QStringLiteral(", Update Firmware ver.:") + situation.firmwareVersion +
               QStringLiteral(" Proceed Upgrade?");
    } else if (situation.silentSameVersion) {
        return std::nullopt;
    } else {
        text = QStringLiteral("Same Firmware version:") + situation.firmwareVersion +
               QStringLiteral(" detected! Proceed Upgrade?");
    }
    if (situation.standIn) {
        text += QStringLiteral("\n\nThe embedded image is a demonstration image, not Programmer "
                               "firmware: the Programmer will not work after it.");
    }
    return text;
}

} // namespace UpgradeQuestion
