/*
 * Turns a chosen firmware file into HEX lines and a user message: load reads it under a size cap,
 * and fromBytes chooses plain HEX or the coded path by the file's extension alone, never by its
 * content.
 */
#include "FirmwareFile.h"

#include "BoundedFile.h"
#include "CodedFile.h"
#include "HexImage.h"

#include <QFileInfo>

namespace FirmwareFile {

bool isCodedName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // sliced(dot) keeps the dot, so "a.cod" gives ".cod" and matches, while "a.cod.bak" gives
    // ".bak"; the compare is case-sensitive.
    return dot >= 0 && name.sliced(dot) == QLatin1String(".cod");
}

Loaded fromBytes(const QString &fileName, const QByteArray &bytes)
{
    Loaded loaded;
    if (!isCodedName(fileName)) {
        loaded.text = HexImage::splitLines(bytes);
        loaded.message = kPlainHexMessage;
        return loaded;
    }
    // Coded files are split with the file header length, not the embedded length used for the
    // bundled image.
    const CodedFile::Content content =
        CodedFile::split(CodedFile::decode(bytes), CodedFile::kFileHeaderLength);
    loaded.coded = true;
    loaded.modelName = content.modelName;
    loaded.firmwareVersion = content.firmwareVersion;
    loaded.text = HexImage::splitLines(content.text);
    loaded.message = QStringLiteral("File for Model:") + loaded.modelName +
                     QStringLiteral(", Software Version:") + loaded.firmwareVersion +
                     QStringLiteral(", file opened!");
    return loaded;
}

Loaded load(const QString &fileName)
{
    const BoundedFile::Result bytes = BoundedFile::read(fileName, kMaxFileBytes);
    // A refused read becomes an unreadable result whose message names the file and the reason;
    // nothing is parsed.
    if (const auto *refusal = std::get_if<BoundedFile::Refusal>(&bytes)) {
        Loaded failed;
        failed.readable = false;
        failed.message =
            QStringLiteral("Cannot open %1: %2")
                .arg(fileName, BoundedFile::reason(*refusal, QStringLiteral("firmware file")));
        return failed;
    }
    return fromBytes(fileName, std::get<QByteArray>(bytes));
}

} // namespace FirmwareFile
