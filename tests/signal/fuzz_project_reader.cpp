// libFuzzer entry for the signal project reader: any byte string must be refused cleanly or give
// contents that apply to a layout without fault.

#include "GrcLibraries.h"
#include "ProjectFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The shipped families, so files naming their models build real signals.
    static const GrcLibraries *libraries = [] {
        auto *loaded = new GrcLibraries;
        loadLibrariesBelow(*loaded, {QStringLiteral(ZUB_SAMPLE_LIBRARY_PARENT)});
        return loaded;
    }();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto decoded = ProjectFile::decode(bytes);
    if (const auto *contents = std::get_if<ProjectContents>(&decoded)) {
        SignalLayout layout({500, 650});
        ProjectFile::apply(*contents, *libraries, layout);
        layout.buildAspectRows();
    }
    return 0;
}
