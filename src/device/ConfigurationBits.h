#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>

// The bits of CV 29, the decoder's configuration.
namespace ConfigurationBit {
inline constexpr quint8 kDirectionReversed = 0x01;
inline constexpr quint8 kSpeedSteps28 = 0x02; // clear: 14 speed steps
inline constexpr quint8 kAnalogOperation = 0x04;
inline constexpr quint8 kRailCom = 0x08;
inline constexpr quint8 kUserSpeedTable = 0x10;
inline constexpr quint8 kLongAddress = 0x20;
inline constexpr quint8 kOutputAddressing = 0x40; // accessory decoders only
inline constexpr quint8 kAccessoryDecoder = 0x80;
} // namespace ConfigurationBit

// A CV 29 bit a user switches by name ("reversed=on", "speedsteps=14").
struct ConfigurationSwitch
{
    quint8 bit = 0;
    QString key;
    QString label;
    QString onText;
    QString offText;

    QString textOf(quint8 configuration) const { return (configuration & bit) ? onText : offText; }
};

// The switches of a locomotive decoder. The long-address bit is not among them: it goes with
// the address CVs, and the decoder-type bit is not the user's to switch.
const QList<ConfigurationSwitch> &configurationSwitches();

// Bits to set and to clear in CV 29, all others kept.
struct ConfigurationChange
{
    quint8 setBits = 0;
    quint8 clearBits = 0;

    quint8 appliedTo(quint8 configuration) const
    {
        return quint8((configuration | setBits) & ~clearBits);
    }
    bool isEmpty() const { return setBits == 0 && clearBits == 0; }
    bool operator==(const ConfigurationChange &) const = default;
};

// "key=value" settings, each a switch's key and its on or off text (or "on"/"off"); a key given
// twice takes the last value. The error names the setting that cannot be used.
std::variant<ConfigurationChange, QString> parseConfigurationSettings(const QStringList &settings);
