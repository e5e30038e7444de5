// libFuzzer entry for the Intel HEX reader: any text must build an image or be refused cleanly.

#include "HexImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    const HexImage::Result result = HexImage::parse(HexImage::splitLines(text));
    if (result.image.bytes.size() != FirmwareImage::kSize || result.image.length < 0 ||
        result.image.length > FirmwareImage::kSize)
        std::abort();
    return 0;
}
