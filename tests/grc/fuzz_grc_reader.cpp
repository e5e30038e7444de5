// libFuzzer entry for the signal library reader: any byte string must load or be refused cleanly.

#include "GrcLibrary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    TGrcLibrary library;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (library.LoadFromBytes(bytes))
        return 0;
    for (const auto &item : library) {
        item->Paths.GetBounds();
        item->Clone()->BuildCvList();
    }
    return 0;
}
