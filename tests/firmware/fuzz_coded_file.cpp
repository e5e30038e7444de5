// libFuzzer entry for coded firmware files: decode, split the header, read the HEX text.

#include "CodedFile.h"
#include "HexImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView coded(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray decoded = CodedFile::decode(coded);
    for (const int headerLength :
         {CodedFile::kFileHeaderLength, CodedFile::kEmbeddedHeaderLength}) {
        const CodedFile::Content content = CodedFile::split(decoded, headerLength);
        if (content.modelName.size() > 8 || content.firmwareVersion.size() > 5)
            std::abort();
        const HexImage::Result result = HexImage::parse(HexImage::splitLines(content.text));
        if (result.image.length > FirmwareImage::kSize)
            std::abort();
    }
    return 0;
}
