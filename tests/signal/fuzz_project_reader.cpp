// libFuzzer entry for the signal project reader: any byte string must be refused cleanly or give
// contents that apply to a layout without fault.

#include "ProjectFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const GrcLibraries noLibraries;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = ProjectFile::decode(bytes);
    if (const auto *contents = std::get_if<ProjectContents>(&decoded)) {
        SignalLayout layout({500, 650});
        ProjectFile::apply(*contents, noLibraries, layout);
        layout.buildAspectRows();
    }
    return 0;
}
