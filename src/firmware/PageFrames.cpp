/*
 * Builds the bytes of a page-by-page flash. The image is laid over whole flash pages, starting at
 * the page that holds its start address. Each page becomes a framed record for either the decoder
 * or the Programmer bootloader, and fixed end and identification bytes complete the exchange.
 */
#include "PageFrames.h"

namespace PageFrames {

namespace {

QByteArray pageNumber(quint16 page)
{
    // The page number is sent high byte first.
    return QByteArray{} + char(page >> 8) + char(page & 0xFF);
}

// Image byte 0 sits this far into the first page.
int leadIn(const FirmwareImage &image, const AtmegaModel &model)
{
    // For example, a start of 0x0140 with 128-byte pages gives a lead-in of 0x40 = 64.
    return int(image.startAddress % quint32(model.pageSize));
}

} // namespace

quint8 checksum(QByteArrayView bytes)
{
    quint8 sum = 0;
    for (const char byte : bytes)
        sum = quint8(sum + quint8(byte));
    return sum;
}

quint16 firstPage(quint32 startAddress, const AtmegaModel &model)
{
    // For example, with pageShift 7 the address 0x0140 gives page 2.
    return quint16(startAddress >> model.pageShift);
}

int pageCount(const FirmwareImage &image, const AtmegaModel &model)
{
    const int bytes = image.length > 0 ? leadIn(image, model) + image.length : 0;
    // Rounds up: a lead-in of 64 plus 200 image bytes makes 264, which needs three 128-byte pages;
    // an empty image gives 0 pages.
    return (bytes + model.pageSize - 1) / model.pageSize;
}

QByteArray pageData(const FirmwareImage &image, int pageIndex, const AtmegaModel &model)
{
    QByteArray data(model.pageSize, char(0xFF));
    // Page 0 begins lead-in bytes before image byte 0, so its first positions get negative offsets
    // and stay 0xFF.
    const int firstOffset = pageIndex * model.pageSize - leadIn(image, model);
    for (int i = 0; i < model.pageSize; ++i) {
        const int offset = firstOffset + i;
        if (offset >= 0 && offset < image.length)
            data[i] = image.bytes[offset];
    }
    return data;
}

QByteArray decoderFrame(quint16 page, QByteArrayView data)
{
    QByteArray frame = pageNumber(page);
    // The decoder frame places an 8-bit sum of the two page-number bytes before the data; the data
    // gets its own sum at the end.
    frame.append(char(checksum(frame)));
    frame.append(data);
    frame.append(char(checksum(data)));
    return frame;
}

QByteArray programmerFrame(quint16 page, QByteArrayView data)
{
    QByteArray frame = pageNumber(page);
    frame.append(data);
    frame.append(char(checksum(data)));
    return frame;
}

QByteArray decoderEndFrame()
{
    return QByteArray::fromHex("fffffe");
}

QByteArray programmerEndBytes()
{
    return QByteArray::fromHex("ffff");
}

QByteArray identification(const AtmegaModel &model)
{
    return QByteArray{} + char(model.signatureByte1) + char(model.signatureByte2) + 'c' +
           char(model.signatureByte3) + '!';
}

QString decoderPageWritten(quint16 nextPage)
{
    // Both forms are padded to four digits, so page 26 logs "0026" for the decoder and "001a" for
    // the Programmer.
    return QStringLiteral("Page Write OK") +
           QStringLiteral("%1").arg(nextPage, 4, 10, QLatin1Char('0'));
}

QString programmerPageWritten(quint16 nextPage)
{
    return QStringLiteral("Page Write OK") +
           QStringLiteral("%1").arg(nextPage, 4, 16, QLatin1Char('0'));
}

} // namespace PageFrames
