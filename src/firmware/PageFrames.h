#pragma once

#include "AtmegaModel.h"
#include "HexImage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The bytes of a flash transfer, page by page. The decoder's bootloader takes a checksum of the
// page number and ends on 0xFF 0xFF 0xFE; the Programmer's own takes none and ends on 0xFF 0xFF.
namespace PageFrames {

// Pages are whole flash pages: the first one is the page holding the start address, and every
// image byte lands at its own address inside the pages sent, whatever the start address.
quint16 firstPage(quint32 startAddress, const AtmegaModel &model);
// Pages needed to cover every image byte; flash around the image is sent erased (0xFF).
int pageCount(const FirmwareImage &image, const AtmegaModel &model);
// The data of the page at this index from the first page.
QByteArray pageData(const FirmwareImage &image, int pageIndex, const AtmegaModel &model);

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
