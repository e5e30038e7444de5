#include "PageFrames.h"

namespace PageFrames {

namespace {

QByteArray pageNumber(quint16 page)
{
    return QByteArray{} + char(page >> 8) + char(page & 0xFF);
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
    return quint16(startAddress >> model.pageShift);
}

int pageCount(int imageLength, const AtmegaModel &model)
{
    return (qMax(imageLength, 0) + model.pageSize - 1) / model.pageSize;
}

QByteArray pageData(const FirmwareImage &image, int offset, const AtmegaModel &model)
{
    QByteArray data(model.pageSize, char(0xFF));
    const int available = qBound(0, int(image.bytes.size()) - offset, model.pageSize);
    if (offset >= 0 && available > 0)
        data.replace(0, available, image.bytes.sliced(offset, available));
    return data;
}

QByteArray decoderFrame(quint16 page, QByteArrayView data)
{
    QByteArray frame = pageNumber(page);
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
    return QStringLiteral("Page Write OK") +
           QStringLiteral("%1").arg(nextPage, 4, 10, QLatin1Char('0'));
}

QString programmerPageWritten(quint16 nextPage)
{
    return QStringLiteral("Page Write OK") +
           QStringLiteral("%1").arg(nextPage, 4, 16, QLatin1Char('0'));
}

} // namespace PageFrames
