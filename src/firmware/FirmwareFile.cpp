#include "FirmwareFile.h"

#include "CodedFile.h"
#include "HexImage.h"

#include <QFile>
#include <QFileInfo>

namespace FirmwareFile {

bool isCodedName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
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
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Loaded failed;
        failed.readable = false;
        failed.message = QStringLiteral("Cannot open %1: %2").arg(fileName, file.errorString());
        return failed;
    }
    return fromBytes(fileName, file.readAll());
}

} // namespace FirmwareFile
