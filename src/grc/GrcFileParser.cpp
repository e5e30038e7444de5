/*
 * Reads a whole GRCLIB library from memory in one pass: a header, then a counted list of items,
 * each with counted paths, each path with counted figures, each figure with counted segments, and
 * an optional tag record after a path's outline. The nested read methods share one byte reader
 * whose position moves with every read, so they must run in file order. Reader failures are thrown
 * as GrcFormatError and caught only in parseGrcLibrary, which turns them into a message with the
 * byte offset. The item version decides which fields exist and whether older point values are
 * turned into millimetres.
 */
#include "GrcFileParser.h"

#include "GrcByteReader.h"
#include "GrcFileFormat.h"
#include "GrcItem.h"

using namespace GrcFormat;

namespace {

class Parser
{
public:
    Parser(const QByteArray &bytes, const GrcLibrary *owner) : m_reader(bytes), m_owner(owner) {}

    void readLibrary(GrcLibraryContents &contents)
    {
        // The header must be consumed first, because the item count follows it directly.
        readHeader(contents);
        const qint32 itemCount = m_reader.readCount("item", kMinItemBytes);
        for (qint32 i = 0; i < itemCount; ++i)
            contents.items.push_back(readItem());
    }

private:
    void readHeader(GrcLibraryContents &contents)
    {
        // The signature has a one-byte length in front of it. A length beyond the remaining bytes
        // fails before any view of the text is taken.
        const int signatureLength = m_reader.readByte();
        if (signatureLength > m_reader.remaining() ||
            m_reader.readView(signatureLength) != QByteArrayView(kSignature))
            m_reader.fail(QStringLiteral("not a signal library (no GRCLIB signature)"));
        const qint32 storedLength = m_reader.readInt32();
        // The stored length must equal the whole buffer, so files with trailing or missing bytes
        // are refused.
        if (storedLength != m_reader.size())
            m_reader.fail(QStringLiteral("its stored length of %1 bytes differs from its size of "
                                         "%2 bytes")
                              .arg(storedLength)
                              .arg(m_reader.size()));
        contents.libraryStamp = m_reader.readStamp();
        contents.headerValue = m_reader.readInt32();
    }

    std::unique_ptr<GrcItem> readItem()
    {
        auto item = std::make_unique<GrcItem>(m_owner);
        item->version = m_reader.readInt32();
        // From 1003 on, the offset of the next record follows the version. An item newer than 1004
        // is skipped by seeking to that offset, and it is kept with only its version set.
        if (item->version >= kItemWithNextOffset) {
            const qint64 next = m_reader.readNextOffset();
            if (item->version > kNewestItem) {
                m_reader.seek(next);
                return item;
            }
        }
        item->stamp1 = m_reader.readStamp();
        item->stamp2 = m_reader.readStamp();
        item->name = m_reader.readWideText();
        if (item->version >= kItemWithExtraInfo)
            item->extraInfo = m_reader.readWideText();
        item->info = m_reader.readWideText();
        item->originX = m_reader.readDouble();
        item->originY = m_reader.readDouble();
        // Older items stored their origin in points, so 72 points become 25.4 mm.
        if (item->version < kItemOriginInMm) {
            item->originX *= kMmPerPoint;
            item->originY *= kMmPerPoint;
        }
        item->itemFlag = m_reader.readByte();
        item->markerSize = m_reader.readDouble();
        item->itemColour = m_reader.readColour();
        const qint32 pathCount = m_reader.readCount("path", kMinPathBytes);
        item->paths.reserve(pathCount);
        for (qint32 i = 0; i < pathCount; ++i)
            item->paths.append(readPath(*item));
        return item;
    }

    std::unique_ptr<GrcPath> readPath(const GrcItem &item)
    {
        auto path = std::make_unique<GrcPath>();
        const qint32 figureCount = m_reader.readCount("figure", kMinFigureBytes, 2);
        path->figures.reserve(std::size_t(figureCount));
        for (qint32 i = 0; i < figureCount; ++i)
            path->figures.push_back(readFigure(item));
        // A colour follows only when the flag is exactly 1; any other value reads nothing more.
        path->hasFill = m_reader.readByte();
        if (path->hasFill == 1)
            path->fillColour = m_reader.readColour();
        path->hasOutline = m_reader.readByte();
        if (path->hasOutline == 1) {
            path->outlineColour = m_reader.readColour();
            path->outlineWidth = m_reader.readDouble();
            // Below 1002 the width is in points, so a width of 1 becomes about 0.353 mm.
            if (item.version < kPathWidthInMm)
                path->outlineWidth *= kMmPerPoint;
        }
        // The data flag byte exists only in items from 1001 on. The && keeps older items from
        // reading a byte that belongs to the next path.
        if (item.version >= kPathWithDataFlag && m_reader.readByte() == 1) {
            path->data = readPathData();
            // A "CV" path carries only its numbers.
            if (path->data->tag == QLatin1String("CV"))
                path->figures.clear();
        }
        return path;
    }

    GrcFigure readFigure(const GrcItem &item)
    {
        GrcFigure figure;
        const qint32 segmentCount = m_reader.readCount("segment", kMinSegmentBytes, 17);
        figure.kind = m_reader.readByte();
        // Start and end points are shifted by the item's origin, which readItem has already put in
        // millimetres. Control points are kept as read.
        figure.startX = m_reader.readDouble() + item.originX;
        figure.startY = m_reader.readDouble() + item.originY;
        figure.segments.reserve(std::size_t(segmentCount));
        for (qint32 i = 0; i < segmentCount; ++i) {
            GrcSegment segment;
            segment.kind = m_reader.readByte();
            segment.secondByte = m_reader.readByte();
            segment.endX = m_reader.readDouble() + item.originX;
            segment.endY = m_reader.readDouble() + item.originY;
            // Kinds 0 and 1 store only the end point; larger kinds add four doubles.
            if (segment.kind > 1) {
                segment.control1X = m_reader.readDouble();
                segment.control1Y = m_reader.readDouble();
                segment.control2X = m_reader.readDouble();
                segment.control2Y = m_reader.readDouble();
            }
            figure.segments.push_back(segment);
        }
        return figure;
    }

    std::unique_ptr<GrcPathData> readPathData()
    {
        auto data = std::make_unique<GrcPathData>();
        data->version = m_reader.readInt32();
        if (data->version >= kDataWithNumbers) {
            const qint64 next = m_reader.readNextOffset();
            if (data->version > kNewestData) {
                m_reader.seek(next);
                return data;
            }
        }
        data->tagKind = m_reader.readInt16();
        data->tag = m_reader.readWideText();
        data->tagColour = m_reader.readColour();
        if (data->version >= kDataWithNumbers) {
            data->tagNumber = m_reader.readDouble();
            data->tagValue = m_reader.readDouble();
        }
        // tagExtra is present only in version 1002 exactly.
        if (data->version == kDataWithExtra)
            data->tagExtra = m_reader.readInt32();
        return data;
    }

    GrcByteReader m_reader;
    const GrcLibrary *m_owner;
};

} // namespace

std::optional<QString> parseGrcLibrary(const QByteArray &bytes, const GrcLibrary *owner,
                                       GrcLibraryContents &contents)
{
    // The file is parsed into a local and moved out only on success, so the caller's contents stay
    // untouched when the reader throws.
    GrcLibraryContents parsed;
    try {
        Parser(bytes, owner).readLibrary(parsed);
    } catch (const GrcFormatError &error) {
        return QStringLiteral("%1 (at byte %2)").arg(error.reason()).arg(error.offset());
    }
    contents = std::move(parsed);
    return std::nullopt;
}
