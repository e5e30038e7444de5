/*
 * Turns firmware text into an image checked against a model. build parses the text and maps each
 * parse error to a fixed message; when the parse succeeds, it applies the outsideFlash bound.
 * Summary log lines are appended in every case.
 */
#include "ImageBuild.h"

namespace ImageBuild {

std::optional<QString> outsideFlash(const FirmwareImage &image, const AtmegaModel &model)
{
    if (image.length <= 0)
        return std::nullopt;
    // The full address of the last written byte. For example, start 0x0000 with length 0x3801
    // gives 0x3800, which is refused when the application flash is 0x3800 bytes.
    const quint64 last = quint64(image.startAddress) + quint64(image.length) - 1;
    if (last < quint64(model.applicationFlashBytes))
        return std::nullopt;
    const auto hex = [](quint64 address) {
        // Addresses print as 0x followed by at least four uppercase digits, for example 0x00FF.
        return QStringLiteral("0x") + QString::number(address, 16).rightJustified(4, '0').toUpper();
    };
    return QStringLiteral("The firmware has a byte at address %1, outside the application flash "
                          "of the %2 (0x0000 to %3). Nothing was written.")
        .arg(hex(last), model.chipName, hex(quint64(model.applicationFlashBytes - 1)));
}

Result build(const QStringList &firmwareText, const std::optional<CodedOrigin> &origin,
             const AtmegaModel &model)
{
    HexImage::Result parsed = HexImage::parse(firmwareText);
    Result result;
    result.image = std::move(parsed.image);
    // Any parse error is a load error, and only a successful parse goes on to the flash bound
    // check.
    result.loadError = parsed.error != HexImage::Error::None;
    if (parsed.error == HexImage::Error::Format)
        result.message = kFormatErrorMessage;
    else if (parsed.error == HexImage::Error::Empty)
        result.message = kEmptyMessage;
    else if (const std::optional<QString> refusal = outsideFlash(result.image, model)) {
        result.loadError = true;
        result.message = *refusal;
    }

    // The summary is logged after an error too, so the user sees how far the parse got.
    if (origin) {
        result.logLines << QStringLiteral("Update file for Model:") + origin->modelName +
                               QStringLiteral(" Firmware Ver.:") + origin->firmwareVersion;
    }
    result.logLines << QStringLiteral("Total Bytes ") + QString::number(result.image.length)
                    << QStringLiteral("Start Address ") +
                           QString::number(result.image.startAddress);
    return result;
}

} // namespace ImageBuild
