// libFuzzer entry for the signal library reader: any byte string must load or be refused cleanly.

#include "GrcLibrary.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    GrcLibrary library;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    if (library.loadFromBytes(bytes))
        return 0;
    for (const auto &item : library) {
        item->paths.bounds();
        item->clone()->buildCvList();
    }
    return 0;
}
