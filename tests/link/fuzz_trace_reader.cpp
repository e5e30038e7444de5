// libFuzzer entry for the wire trace reader: any bytes are read as a trace or refused cleanly.

#include "TraceChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!TraceChecks::readSound(
            QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size))))
        std::abort();
    return 0;
}
