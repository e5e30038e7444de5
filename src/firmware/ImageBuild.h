#pragma once

#include "HexImage.h"

#include <QString>
#include <QStringList>

#include <optional>

// BuildImage: parses the firmware text into a fresh image and says what it found, as the firmware
// log shows it, and what went wrong, as a message box shows it.
namespace ImageBuild {

inline const QString kFormatErrorMessage =
    QStringLiteral("Error in File format, CRC error or No Intel Hex!!!");
inline const QString kEmptyMessage = QStringLiteral("No Firmware file!!!");

struct CodedOrigin
{
    QString modelName;
    QString firmwareVersion;
};

struct Result
{
    FirmwareImage image;
    bool loadError = false;
    QString message; // empty when the image is good
    QStringList logLines;
};

// origin is set when the text came from a coded file or the embedded image.
Result build(const QStringList &firmwareText, const std::optional<CodedOrigin> &origin);

} // namespace ImageBuild
