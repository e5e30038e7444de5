#include "GrcFileParser.h"

#include "GrcByteReader.h"
#include "GrcFileFormat.h"
#include "GrcItem.h"

using namespace GrcFormat;

namespace {

class Parser
{
public:
    Parser(const QByteArray &bytes, const TGrcLibrary *owner) : m_reader(bytes), m_owner(owner) {}

    void readLibrary(GrcLibraryContents &contents)
    {
        readHeader(contents);
        const qint32 itemCount = m_reader.readCount("item", kMinItemBytes);
        for (qint32 i = 0; i < itemCount; ++i)
            contents.Items.push_back(readItem());
    }

private:
    void readHeader(GrcLibraryContents &contents)
    {
        const int signatureLength = m_reader.readByte();
        if (signatureLength > m_reader.remaining() ||
            m_reader.readRaw(signatureLength) != QByteArrayView(kSignature))
            m_reader.fail(QStringLiteral("not a signal library (no GRCLIB signature)"));
        const qint32 storedLength = m_reader.readInt32();
        if (storedLength != m_reader.size())
            m_reader.fail(QStringLiteral("its stored length of %1 bytes differs from its size of "
                                         "%2 bytes")
                              .arg(storedLength)
                              .arg(m_reader.size()));
        contents.LibraryStamp = m_reader.readStamp();
        contents.HeaderValue = m_reader.readInt32();
    }

    std::unique_ptr<TGrcItem> readItem()
    {
        auto item = std::make_unique<TGrcItem>(m_owner);
        item->Version = m_reader.readInt32();
        if (item->Version >= kItemWithNextOffset) {
            const qint64 next = m_reader.readNextOffset();
            if (item->Version > kNewestItem) {
                m_reader.seek(next);
                return item;
            }
        }
        item->Stamp1 = m_reader.readStamp();
        item->Stamp2 = m_reader.readStamp();
        item->Name = m_reader.readWideText();
        if (item->Version >= kItemWithExtraInfo)
            item->ExtraInfo = m_reader.readWideText();
        item->Info = m_reader.readWideText();
        item->OriginX = m_reader.readDouble();
        item->OriginY = m_reader.readDouble();
        if (item->Version < kItemOriginInMm) {
            item->OriginX *= kMmPerPoint;
            item->OriginY *= kMmPerPoint;
        }
        item->ItemFlag = m_reader.readByte();
        item->MarkerSize = m_reader.readDouble();
        item->ItemColour = m_reader.readColour();
        const qint32 pathCount = m_reader.readCount("path", kMinPathBytes);
        for (qint32 i = 0; i < pathCount; ++i)
            item->Paths.append(readPath(*item));
        return item;
    }

    std::unique_ptr<TGrcPath> readPath(const TGrcItem &item)
    {
        auto path = std::make_unique<TGrcPath>();
        const qint32 figureCount = m_reader.readCount("figure", kMinFigureBytes, 2);
        for (qint32 i = 0; i < figureCount; ++i)
            path->Figures.push_back(readFigure(item));
        path->HasFill = m_reader.readByte();
        if (path->HasFill == 1)
            path->FillColour = m_reader.readColour();
        path->HasOutline = m_reader.readByte();
        if (path->HasOutline == 1) {
            path->OutlineColour = m_reader.readColour();
            path->OutlineWidth = m_reader.readDouble();
            if (item.Version < kPathWidthInMm)
                path->OutlineWidth *= kMmPerPoint;
        }
        if (item.Version >= kPathWithDataFlag && m_reader.readByte() == 1) {
            path->Data = readPathData();
            // A "CV" path carries only its numbers.
            if (path->Data->Tag == QLatin1String("CV"))
                path->Figures.clear();
        }
        return path;
    }

    GrcFigure readFigure(const TGrcItem &item)
    {
        GrcFigure figure;
        const qint32 segmentCount = m_reader.readCount("segment", kMinSegmentBytes, 17);
        figure.Kind = m_reader.readByte();
        figure.StartX = m_reader.readDouble() + item.OriginX;
        figure.StartY = m_reader.readDouble() + item.OriginY;
        figure.Segments.reserve(std::size_t(segmentCount));
        for (qint32 i = 0; i < segmentCount; ++i) {
            GrcSegment segment;
            segment.Kind = m_reader.readByte();
            segment.SecondByte = m_reader.readByte();
            segment.EndX = m_reader.readDouble() + item.OriginX;
            segment.EndY = m_reader.readDouble() + item.OriginY;
            if (segment.Kind > 1) {
                segment.Control1X = m_reader.readDouble();
                segment.Control1Y = m_reader.readDouble();
                segment.Control2X = m_reader.readDouble();
                segment.Control2Y = m_reader.readDouble();
            }
            figure.Segments.push_back(segment);
        }
        return figure;
    }

    std::unique_ptr<TGrcPathData> readPathData()
    {
        auto data = std::make_unique<TGrcPathData>();
        data->Version = m_reader.readInt32();
        if (data->Version >= kDataWithNumbers) {
            const qint64 next = m_reader.readNextOffset();
            if (data->Version > kNewestData) {
                m_reader.seek(next);
                return data;
            }
        }
        data->TagKind = m_reader.readInt16();
        data->Tag = m_reader.readWideText();
        data->TagColour = m_reader.readColour();
        if (data->Version >= kDataWithNumbers) {
            data->TagNumber = m_reader.readDouble();
            data->TagValue = m_reader.readDouble();
        }
        if (data->Version == kDataWithExtra)
            data->TagExtra = m_reader.readInt32();
        return data;
    }

    GrcByteReader m_reader;
    const TGrcLibrary *m_owner;
};

} // namespace

std::optional<QString> parseGrcLibrary(const QByteArray &bytes, const TGrcLibrary *owner,
                                       GrcLibraryContents &contents)
{
    GrcLibraryContents parsed;
    try {
        Parser(bytes, owner).readLibrary(parsed);
    } catch (const GrcFormatError &error) {
        return QStringLiteral("%1 (at byte %2)").arg(error.reason()).arg(error.offset());
    }
    contents = std::move(parsed);
    return std::nullopt;
}
