#pragma once

#include "GrcRecords.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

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
    explicit GrcByteReader(const QByteArray &bytes) : m_bytes(bytes) {}

    qint64 pos() const { return m_pos; }
    qint64 size() const { return m_bytes.size(); }
    qint64 remaining() const { return size() - m_pos; }

    quint8 readByte();
    qint16 readInt16();
    quint16 readUInt16();
    qint32 readInt32();
    double readDouble();
    GrcColour readColour();
    QString readWideText();
    QDateTime readStamp();
    QByteArray readRaw(qint64 length);

    // A count of records of at least minBytesEach bytes, with trailingBytes more to follow.
    qint32 readCount(const char *what, qint64 minBytesEach, qint64 trailingBytes = 0);
    // An absolute "next record" position; it must lie between here and the end of the file.
    qint64 readNextOffset();
    void seek(qint64 position);

    [[noreturn]] void fail(const QString &reason) const;

private:
    const char *take(qint64 length);

    const QByteArray &m_bytes;
    qint64 m_pos = 0;
};
