#pragma once

#include "AtmegaModel.h"
#include "HexImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The bytes of a flash transfer, page by page. The decoder's bootloader takes a checksum of the
// page number and ends on 0xFF 0xFF 0xFE; the Programmer's own takes none and ends on 0xFF 0xFF.
namespace PageFrames {

// The first page sent holds image byte 0, so a start address inside a page counts from that page.
quint16 firstPage(quint32 startAddress, const AtmegaModel &model);
// Pages needed to cover every image byte; the last one is filled up with 0xFF.
int pageCount(int imageLength, const AtmegaModel &model);
// pageSize bytes from offset; bytes past the image read as erased flash.
QByteArray pageData(const FirmwareImage &image, int offset, const AtmegaModel &model);

QByteArray decoderFrame(quint16 page, QByteArrayView data);
QByteArray programmerFrame(quint16 page, QByteArrayView data);
QByteArray decoderEndFrame();
QByteArray programmerEndBytes();

// The bootloader's answer to '<': SignatureByte1, SignatureByte2, 'c', SignatureByte3, '!'.
QByteArray identification(const AtmegaModel &model);

// Log lines after an acknowledged page, naming the next page: decimal for a decoder, hexadecimal
// for the Programmer.
QString decoderPageWritten(quint16 nextPage);
QString programmerPageWritten(quint16 nextPage);

quint8 checksum(QByteArrayView bytes);

} // namespace PageFrames
