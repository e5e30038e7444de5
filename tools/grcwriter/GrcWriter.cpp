/*
 * Serialises a GrcDescLibrary into the GRCLIB byte layout, little-endian throughout. Encoder
 * appends to one buffer in file order: the library header, then each item with its paths, figures
 * and segments. Some 32-bit fields are written as 0 and patched once the bytes they describe are
 * complete. Each count, length or offset goes through countField, which records its name and
 * offset in the result. Version fields decide which optional fields appear, so the layout depends
 * on them.
 */
#include "GrcWriter.h"

#include <QtEndian>

#include <cstring>

namespace {

constexpr char kSignature[] = "GRCLIB";

class Encoder
{
public:
    // Writes the signature, a file length patched at the end with the final buffer size, the
    // stamp, the header value and the item count. The result is moved out, so one Encoder encodes
    // one library.
    GrcEncodedLibrary encode(const GrcDescLibrary &library)
    {
        // The length byte leaves out the terminating NUL: 6, then the six letters.
        m_out.bytes.append(char(sizeof kSignature - 1));
        m_out.bytes.append(kSignature);
        const qint64 lengthField = countField(QStringLiteral("file length"), 0);
        writeStamp(library.stamp);
        writeInt32(library.headerValue);
        countField(QStringLiteral("item count"), qint32(library.items.size()));
        for (std::size_t i = 0; i < library.items.size(); ++i)
            writeItem(library.items[i], QStringLiteral("item %1").arg(i));
        patchInt32(lengthField, qint32(m_out.bytes.size()));
        return std::move(m_out);
    }

private:
    void writeItem(const GrcDescItem &item, const QString &name)
    {
        writeInt32(item.version);
        std::optional<qint64> nextField;
        // Items above version 1002 store the offset just past their own end, patched after the
        // paths are written; an item ending at byte 300 stores 300. Field names follow zero-based
        // positions, like "item 0 path 1 figure count".
        if (item.version > 1002)
            nextField = countField(name + QStringLiteral(" next offset"), 0);
        writeStamp(item.stamp1);
        writeStamp(item.stamp2);
        writeText(item.name, name + QStringLiteral(" name"));
        // Extra info exists only from version 1004, so it has no effect on older items.
        if (item.version >= 1004)
            writeText(item.extraInfo, name + QStringLiteral(" extra info"));
        writeText(item.info, name + QStringLiteral(" info"));
        writeDouble(item.originX);
        writeDouble(item.originY);
        writeByte(item.flag);
        writeDouble(item.markerSize);
        writeColour(item.colour);
        countField(name + QStringLiteral(" path count"), qint32(item.paths.size()));
        for (std::size_t i = 0; i < item.paths.size(); ++i)
            writePath(item.paths[i], item.version, name + QStringLiteral(" path %1").arg(i));
        if (nextField)
            patchInt32(*nextField, qint32(m_out.bytes.size()));
    }

    void writePath(const GrcDescPath &path, qint32 itemVersion, const QString &name)
    {
        countField(name + QStringLiteral(" figure count"), qint32(path.figures.size()));
        for (std::size_t i = 0; i < path.figures.size(); ++i)
            writeFigure(path.figures[i], name + QStringLiteral(" figure %1").arg(i));
        writeByte(path.fill ? 1 : 0);
        if (path.fill)
            writeColour(*path.fill);
        writeByte(path.outline ? 1 : 0);
        if (path.outline) {
            writeColour(*path.outline);
            writeDouble(path.outlineWidth);
        }
        // The data flag and record are written only for items above version 1000; for older items
        // a path's data is dropped.
        if (itemVersion > 1000) {
            writeByte(path.data ? 1 : 0);
            if (path.data)
                writeData(*path.data, name + QStringLiteral(" data"));
        }
    }

    void writeFigure(const GrcDescFigure &figure, const QString &name)
    {
        countField(name + QStringLiteral(" segment count"), qint32(figure.segments.size()));
        writeByte(figure.kind);
        writeDouble(figure.startX);
        writeDouble(figure.startY);
        for (const GrcDescSegment &segment : figure.segments) {
            writeByte(segment.kind);
            writeByte(segment.secondByte);
            writeDouble(segment.x);
            writeDouble(segment.y);
            if (segment.kind > 1) {
                for (double control : segment.controls)
                    writeDouble(control);
            }
        }
    }

    void writeData(const GrcDescData &data, const QString &name)
    {
        writeInt32(data.version);
        std::optional<qint64> nextField;
        // Versions above 1000 add a next offset and the two numbers, and the extra field needs
        // version 1002 or higher.
        if (data.version > 1000)
            nextField = countField(name + QStringLiteral(" next offset"), 0);
        // The kind takes two bytes, low byte first, so -2 becomes FE FF.
        const char kind[2] = {char(data.kind & 0xFF), char(data.kind >> 8 & 0xFF)};
        m_out.bytes.append(kind, 2);
        writeText(data.tag, name + QStringLiteral(" tag"));
        writeColour(data.colour);
        if (data.version > 1000) {
            writeDouble(data.number);
            writeDouble(data.value);
        }
        if (data.version >= 1002)
            writeInt32(data.extra);
        if (nextField)
            patchInt32(*nextField, qint32(m_out.bytes.size()));
    }

    // Takes eleven bytes: a 32-bit year, one byte each for month through second (cut to 8 bits),
    // and a two-byte millisecond.
    void writeStamp(const GrcDescStamp &stamp)
    {
        writeInt32(stamp.year);
        writeByte(quint8(stamp.month));
        writeByte(quint8(stamp.day));
        writeByte(quint8(stamp.hour));
        writeByte(quint8(stamp.minute));
        writeByte(quint8(stamp.second));
        const char millisecond[2] = {char(stamp.millisecond & 0xFF),
                                     char(stamp.millisecond >> 8 & 0xFF)};
        m_out.bytes.append(millisecond, 2);
    }

    // The length counts UTF-16 code units, and each unit is stored low byte first, so "Ab" becomes
    // 02 00 00 00 41 00 62 00.
    void writeText(const QString &text, const QString &name)
    {
        countField(name + QStringLiteral(" length"), qint32(text.size()));
        for (QChar c : text) {
            const char unit[2] = {char(c.unicode() & 0xFF), char(c.unicode() >> 8)};
            m_out.bytes.append(unit, 2);
        }
    }

    void writeColour(const GrcDescColour &colour)
    {
        writeByte(colour.red);
        writeByte(colour.green);
        writeByte(colour.blue);
    }

    void writeByte(quint8 value) { m_out.bytes.append(char(value)); }

    void writeInt32(qint32 value)
    {
        char bytes[4];
        qToLittleEndian(value, bytes);
        m_out.bytes.append(bytes, 4);
    }

    // Copies the IEEE bit pattern through memcpy, so the value's exact bits are stored.
    void writeDouble(double value)
    {
        quint64 bits;
        std::memcpy(&bits, &value, sizeof bits);
        char bytes[8];
        qToLittleEndian(bits, bytes);
        m_out.bytes.append(bytes, 8);
    }

    // Returns the offset so that a placeholder can be patched later. patchInt32 overwrites those
    // four bytes in place, so the offset must lie inside the buffer.
    qint64 countField(const QString &name, qint32 value)
    {
        const qint64 offset = m_out.bytes.size();
        m_out.fields.push_back({name, offset});
        writeInt32(value);
        return offset;
    }

    void patchInt32(qint64 offset, qint32 value)
    {
        qToLittleEndian(value, m_out.bytes.data() + offset);
    }

    GrcEncodedLibrary m_out;
};

} // namespace

GrcEncodedLibrary encodeGrcLibrary(const GrcDescLibrary &library)
{
    return Encoder().encode(library);
}
