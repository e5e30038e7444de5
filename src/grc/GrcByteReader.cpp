#include "GrcByteReader.h"

#include <QtEndian>

#include <cstring>

GrcFormatError::GrcFormatError(const QString &reason, qint64 offset)
    : std::runtime_error(reason.toStdString()), m_reason(reason), m_offset(offset)
{}

void GrcByteReader::fail(const QString &reason) const
{
    throw GrcFormatError(reason, m_pos);
}

const char *GrcByteReader::take(qint64 length)
{
    if (length < 0 || length > remaining())
        fail(QStringLiteral("the file ends too early"));
    const char *data = m_bytes.constData() + m_pos;
    m_pos += length;
    return data;
}

quint8 GrcByteReader::readByte()
{
    return quint8(*take(1));
}

qint16 GrcByteReader::readInt16()
{
    return qFromLittleEndian<qint16>(take(2));
}

quint16 GrcByteReader::readUInt16()
{
    return qFromLittleEndian<quint16>(take(2));
}

qint32 GrcByteReader::readInt32()
{
    return qFromLittleEndian<qint32>(take(4));
}

double GrcByteReader::readDouble()
{
    const quint64 bits = qFromLittleEndian<quint64>(take(8));
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

GrcColour GrcByteReader::readColour()
{
    const char *rgb = take(3);
    return grcColour(quint8(rgb[0]), quint8(rgb[1]), quint8(rgb[2]));
}

QString GrcByteReader::readWideText()
{
    const qint32 length = readInt32();
    if (length < 0 || qint64(length) * 2 > remaining())
        fail(QStringLiteral("a text length of %1 characters does not fit the file").arg(length));
    const char *data = take(qint64(length) * 2);
    QString text(length, Qt::Uninitialized);
    for (qint32 i = 0; i < length; ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    return text;
}

QDateTime GrcByteReader::readStamp()
{
    const int year = readInt32() & 0xFFFF;
    const int month = readByte();
    const int day = readByte();
    const int hour = readByte();
    const int minute = readByte();
    const int second = readByte();
    const int millisecond = readUInt16();
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, millisecond);
    if (year < 1 || year > 9999 || !date.isValid() || !time.isValid()) {
        m_pos -= 11;
        fail(QStringLiteral("invalid date %1-%2-%3 %4:%5:%6.%7")
                 .arg(year)
                 .arg(month)
                 .arg(day)
                 .arg(hour)
                 .arg(minute)
                 .arg(second)
                 .arg(millisecond));
    }
    return QDateTime(date, time, Qt::UTC);
}

QByteArray GrcByteReader::readRaw(qint64 length)
{
    const char *data = take(length);
    return QByteArray(data, length);
}

qint32 GrcByteReader::readCount(const char *what, qint64 minBytesEach, qint64 trailingBytes)
{
    const qint32 count = readInt32();
    if (count < 0 || qint64(count) * minBytesEach + trailingBytes > remaining()) {
        m_pos -= 4;
        fail(QStringLiteral("a %1 count of %2 does not fit the file")
                 .arg(QLatin1String(what))
                 .arg(count));
    }
    return count;
}

qint64 GrcByteReader::readNextOffset()
{
    const qint32 offset = readInt32();
    if (offset < m_pos || offset > size()) {
        m_pos -= 4;
        fail(QStringLiteral("the next-record position %1 lies outside the file").arg(offset));
    }
    return offset;
}

void GrcByteReader::seek(qint64 position)
{
    if (position < 0 || position > size())
        fail(QStringLiteral("position %1 lies outside the file").arg(position));
    m_pos = position;
}
