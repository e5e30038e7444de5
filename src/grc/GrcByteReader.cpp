/*
 * Reads little-endian fields from a byte buffer at a moving position. Every failed check throws
 * GrcFormatError with the reason and the current position. The stamp, count and offset reads first
 * move that position back to the start of their field.
 */
#include "GrcByteReader.h"

GrcFormatError::GrcFormatError(const QString &reason, qint64 offset)
    : std::runtime_error(reason.toStdString()), m_reason(reason), m_offset(offset)
{}

void GrcByteReader::fail(const QString &reason) const
{
    throw GrcFormatError(reason, m_pos);
}

void GrcByteReader::failEarlyEnd() const
{
    fail(QStringLiteral("the file ends too early"));
}

QString GrcByteReader::readWideText()
{
    const qint32 length = readInt32();
    // The byte length is computed in 64 bits before the check, so a huge count cannot overflow. An
    // oversized text also fails before any string is allocated; for example, 3 characters need 6
    // bytes.
    if (length < 0 || qint64(length) * 2 > remaining())
        fail(QStringLiteral("a text length of %1 characters does not fit the file").arg(length));
    const char *data = take(qint64(length) * 2);
    QString text(length, Qt::Uninitialized);
    qFromLittleEndian<quint16>(data, length, text.data());
    return text;
}

QDateTime GrcByteReader::readStamp()
{
    // Only the low 16 bits of the four-byte year are used.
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
        // The stamp is 11 bytes: 4 for the year, five single bytes and 2 for the milliseconds.
        // Stepping back 11 makes the error point at the stamp's start.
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

qint32 GrcByteReader::readCount(const char *what, qint64 minBytesEach, qint64 trailingBytes)
{
    const qint32 count = readInt32();
    // For example, 10 records of at least 8 bytes with 4 trailing bytes need 84 bytes left. A
    // negative count fails as well.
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
    // The check runs after the four bytes are read, so the target must lie at or after the end of
    // this field.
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
