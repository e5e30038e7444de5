#pragma once

#include "AtmegaModel.h"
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

// A refusal when a byte of the image lies outside the model's application flash: the address
// it would be written to, so the user can find it in the file.
std::optional<QString> outsideFlash(const FirmwareImage &image, const AtmegaModel &model);

// origin is set when the text came from a coded file or the embedded image. An image that does
// not fit the model's application flash is a load error too: nothing of it may be sent.
Result build(const QStringList &firmwareText, const std::optional<CodedOrigin> &origin,
             const AtmegaModel &model);

} // namespace ImageBuild
