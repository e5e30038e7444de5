/*
 * Holds the table of configuration switches, each with a bit, a key, a caption and its words for
 * on and off. It turns key=value settings into one change made of set and cleared bits. Each
 * setting is looked up by key and its value matched against the on and off words. The first
 * setting that fails ends the parse with a message listing what would have been accepted.
 */
#include "ConfigurationBits.h"

namespace {

const QString kOn = QStringLiteral("on");
const QString kOff = QStringLiteral("off");

const ConfigurationSwitch *switchOf(const QString &key)
{
    for (const ConfigurationSwitch &candidate : configurationSwitches()) {
        if (candidate.key == key)
            return &candidate;
    }
    return nullptr;
}

std::optional<bool> stateOf(const ConfigurationSwitch &target, const QString &value)
{
    // "28/128" is switched on by "28" as well as by "128".
    const auto names = [&value](const QString &text) {
        // A value matches the whole text or any part between slashes, case-sensitively; for
        // "28/128", the values "28", "128" and "28/128" all match.
        return value == text || text.split(QLatin1Char('/')).contains(value);
    };
    // "on" and "off" work for every switch beside its own words; the on words are checked first.
    if (names(target.onText) || value == kOn)
        return true;
    if (names(target.offText) || value == kOff)
        return false;
    return std::nullopt;
}

QString knownKeys()
{
    QStringList keys;
    for (const ConfigurationSwitch &candidate : configurationSwitches())
        keys << candidate.key;
    return keys.join(QStringLiteral(", "));
}

} // namespace

const QList<ConfigurationSwitch> &configurationSwitches()
{
    using namespace ConfigurationBit;
    static const QList<ConfigurationSwitch> switches = {
        {kDirectionReversed, QStringLiteral("reversed"), QStringLiteral("Direction"),
         QStringLiteral("reversed"), QStringLiteral("normal")},
        {kSpeedSteps28, QStringLiteral("speedsteps"), QStringLiteral("Speed steps"),
         QStringLiteral("28/128"), QStringLiteral("14")},
        {kAnalogOperation, QStringLiteral("analog"), QStringLiteral("Analog operation"), kOn, kOff},
        {kRailCom, QStringLiteral("railcom"), QStringLiteral("RailCom"), kOn, kOff},
        {kUserSpeedTable, QStringLiteral("speedtable"), QStringLiteral("Speed table"),
         QStringLiteral("user"), QStringLiteral("standard")},
    };
    return switches;
}

std::variant<ConfigurationChange, QString> parseConfigurationSettings(const QStringList &settings)
{
    ConfigurationChange change;
    for (const QString &setting : settings) {
        const qsizetype equals = setting.indexOf(QLatin1Char('='));
        // A setting without "=" is reported like an unknown key.
        const ConfigurationSwitch *target = equals < 0 ? nullptr : switchOf(setting.left(equals));
        if (!target)
            return QStringLiteral("%1: name one of %2, as key=value").arg(setting, knownKeys());
        const std::optional<bool> on = stateOf(*target, setting.mid(equals + 1));
        if (!on)
            return QStringLiteral("%1: %2 is %3 or %4")
                .arg(setting, target->key, target->onText, target->offText);
        // Each setting moves its bit into exactly one of the two masks, so a later setting of the
        // same key overrides an earlier one; analog=on followed by analog=off leaves the bit only
        // in clearBits.
        change.setBits = quint8(*on ? change.setBits | target->bit : change.setBits & ~target->bit);
        change.clearBits =
            quint8(*on ? change.clearBits & ~target->bit : change.clearBits | target->bit);
    }
    return change;
}
