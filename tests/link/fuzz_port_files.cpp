// libFuzzer entry for the readers of lock files, /etc/group, /proc/<pid>/comm, /proc entry
// names and /proc/locks: the first byte picks the reader, the rest is the file.

#include "PortFileChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size - 1));
    bool sound = true;
    switch (data[0] % 5) {
    case 0:
        sound = PortFileChecks::lockPidSound(bytes);
        break;
    case 1:
        sound = PortFileChecks::groupSound(bytes, 20) && PortFileChecks::groupSound(bytes, 0);
        break;
    case 2:
        sound = PortFileChecks::processNameSound(bytes);
        break;
    case 3:
        sound = PortFileChecks::pidNameSound(bytes);
        break;
    default:
        sound = PortFileChecks::lockHolderSound(bytes);
        break;
    }
    if (!sound)
        std::abort();
    return 0;
}
