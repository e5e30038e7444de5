#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// "Load File": a coded file (.cod, exactly so) gives its model, version and HEX text; any other
// name is read as plain HEX text. Parsing into an image waits for the write.
namespace FirmwareFile {

inline const QString kOpenFilter = QStringLiteral("Code Encrypt files (*.cod);;Hex files (*.hex)");
inline const QString kPlainHexMessage = QStringLiteral(
    "ATTENTION!!! General HEX file opened, no model specific file, use with matched device!");

// A decoder's flash holds at most 128 KiB, under 400 KiB as HEX text; anything much larger is
// not a firmware file and is refused before it is read.
inline constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

struct Loaded
{
    bool readable = true;
    bool coded = false;
    QString modelName;       // coded files only
    QString firmwareVersion; // coded files only
    QStringList text;        // the HEX lines
    QString message;         // shown once loaded, or why nothing was
};

// A capital ".COD" is not a coded file: the name decides, byte for byte.
bool isCodedName(const QString &fileName);

Loaded fromBytes(const QString &fileName, const QByteArray &bytes);
Loaded load(const QString &fileName);

} // namespace FirmwareFile
