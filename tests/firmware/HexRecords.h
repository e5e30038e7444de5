#pragma once

#include <QByteArray>
#include <QString>

// Builds Intel HEX record lines with correct checksums, so a table row reads as what it means.
namespace HexRecords {

inline QString record(int type, int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char(address >> 8));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes.append(data);
    quint8 sum = 0;
    for (const char byte : bytes)
        sum = quint8(sum + quint8(byte));
    bytes.append(char(quint8(-sum)));
    return QLatin1Char(':') + QString::fromLatin1(bytes.toHex().toUpper());
}

inline QString data(int address, const QByteArray &bytes)
{
    return record(0x00, address, bytes);
}

inline QString endOfFile()
{
    return QStringLiteral(":00000001FF");
}

inline QString extendedLinear(int upper)
{
    return record(0x04, 0, QByteArray{} + char(upper >> 8) + char(upper & 0xFF));
}

inline QString extendedSegment(int segment)
{
    return record(0x02, 0, QByteArray{} + char(segment >> 8) + char(segment & 0xFF));
}

// count bytes counting up from first, wrapping at 256.
inline QByteArray counting(int count, int first = 0)
{
    QByteArray bytes;
    for (int i = 0; i < count; ++i)
        bytes.append(char((first + i) & 0xFF));
    return bytes;
}

} // namespace HexRecords
