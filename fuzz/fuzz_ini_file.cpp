// libFuzzer entry for the settings file reader: any bytes read, and a key set in them reads back
// without disturbing the others.

#include "IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString setup = QStringLiteral("setup");
    const QString comPort = QStringLiteral("ComPort");
    const QString path = QStringLiteral("path");
    const QString initDir = QStringLiteral("InitDir");

    IniFile file =
        IniFile::fromBytes(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const QByteArray written = file.toBytes();
    if (IniFile::fromBytes(written).toBytes() != written)
        std::abort();

    const std::optional<QString> folder = file.value(path, initDir);
    if (!file.setValue(setup, comPort, QStringLiteral("COM7")))
        std::abort();
    const IniFile reread = IniFile::fromBytes(file.toBytes());
    if (reread.value(setup, comPort) != QStringLiteral("COM7") ||
        reread.value(path, initDir) != folder)
        std::abort();
    return 0;
}
