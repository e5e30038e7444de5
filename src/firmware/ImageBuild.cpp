#include "ImageBuild.h"

namespace ImageBuild {

Result build(const QStringList &firmwareText, const std::optional<CodedOrigin> &origin)
{
    HexImage::Result parsed = HexImage::parse(firmwareText);
    Result result;
    result.image = std::move(parsed.image);
    result.loadError = parsed.error != HexImage::Error::None;
    if (parsed.error == HexImage::Error::Format)
        result.message = kFormatErrorMessage;
    else if (parsed.error == HexImage::Error::Empty)
        result.message = kEmptyMessage;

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
