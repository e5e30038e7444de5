#pragma once

#include "GrcRecords.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QtEndian>

#include <cstring>
#include <stdexcept>

// Why a library file could not be read; carries the byte offset where reading stopped.
class GrcFormatError : public std::runtime_error
{
public:
    GrcFormatError(const QString &reason, qint64 offset);
    QString reason() const { return m_reason; }
    qint64 offset() const { return m_offset; }

private:
    QString m_reason;
    qint64 m_offset;
};

// Little-endian primitives of the library format. Every read and every declared count is checked
// against the bytes that remain, so a damaged file fails with GrcFormatError and never makes the
// reader run past the end or allocate more than the file could hold.
class GrcByteReader
{
public:
    explicit GrcByteReader(QByteArrayView bytes) : m_data(bytes.data()), m_size(bytes.size()) {}

    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_size; }
    qint64 remaining() const { return m_size - m_pos; }

    // The fixed-size reads sit in the header: a library is mostly numbers, and a call per field
    // would cost more than the read.
    quint8 readByte() { return quint8(*take(1)); }
    qint16 readInt16() { return qFromLittleEndian<qint16>(take(2)); }
    quint16 readUInt16() { return qFromLittleEndian<quint16>(take(2)); }
    qint32 readInt32() { return qFromLittleEndian<qint32>(take(4)); }
    double readDouble()
    {
        const quint64 bits = qFromLittleEndian<quint64>(take(8));
        double value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    GrcColour readColour()
    {
        const char *rgb = take(3);
        return grcColour(quint8(rgb[0]), quint8(rgb[1]), quint8(rgb[2]));
    }
    QString readWideText();
    QDateTime readStamp();
    // The next length bytes, without copying them; valid as long as the buffer read from.
    QByteArrayView readView(qint64 length) { return QByteArrayView(take(length), length); }

    // A count of records of at least minBytesEach bytes, with trailingBytes more to follow.
    qint32 readCount(const char *what, qint64 minBytesEach, qint64 trailingBytes = 0);
    // An absolute "next record" position; it must lie between here and the end of the file.
    qint64 readNextOffset();
    void seek(qint64 position);

    [[noreturn]] void fail(const QString &reason) const;

private:
    const char *take(qint64 length)
    {
        if (length < 0 || length > remaining())
            failEarlyEnd();
        const char *data = m_data + m_pos;
        m_pos += length;
        return data;
    }
    [[noreturn]] void failEarlyEnd() const;

    const char *m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};
