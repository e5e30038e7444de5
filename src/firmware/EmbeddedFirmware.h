#pragma once

#include "CodedFile.h"

#include <QByteArray>

// The Programmer firmware carried inside the program as the resource ":/FIRMWARE".
namespace EmbeddedFirmware {

inline const QString kResourcePath = QStringLiteral(":/FIRMWARE");

QByteArray codedBytes();
// Decoded and split with the embedded image's 22-byte header.
CodedFile::Content content();
// A build without real Programmer firmware carries a stand-in that must never be offered as an
// upgrade by itself.
bool isStandIn();

} // namespace EmbeddedFirmware
