/*
 * Reads the firmware bundled as a Qt resource and decodes it with the embedded header length; an
 * unreadable resource yields empty bytes, and isStandIn reflects a build macro.
 */
#include "EmbeddedFirmware.h"

#include <QFile>

namespace EmbeddedFirmware {

QByteArray codedBytes()
{
    QFile resource(kResourcePath);
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    return resource.readAll();
}

CodedFile::Content content()
{
    return CodedFile::split(CodedFile::decode(codedBytes()), CodedFile::kEmbeddedHeaderLength);
}

bool isStandIn()
{
    return ZUB_FIRMWARE_STAND_IN != 0;
}

} // namespace EmbeddedFirmware
