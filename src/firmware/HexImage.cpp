#include "HexImage.h"

#include <optional>

namespace HexImage {

namespace {

enum RecordType : quint8 {
    kData = 0x00,
    kEndOfFile = 0x01,
    kExtendedSegmentAddress = 0x02,
    kStartSegmentAddress = 0x03,
    kExtendedLinearAddress = 0x04,
    kStartLinearAddress = 0x05,
};

// The shortest record: ':' count(2) address(4) type(2) checksum(2).
constexpr int kMinimumLineLength = 11;
constexpr int kDataAt = 9;

int nibble(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    // Upper and lower case read alike.
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

std::optional<quint8> hexPair(const QString &line, int at)
{
    const int high = nibble(line.at(at));
    const int low = nibble(line.at(at + 1));
    if (high < 0 || low < 0)
        return std::nullopt;
    return quint8(high << 4 | low);
}

struct Record
{
    quint8 type = 0;
    quint16 address = 0;
    QByteArray data;
};

std::optional<Record> readRecord(const QString &line)
{
    if (!line.startsWith(QLatin1Char(':')) || line.size() < kMinimumLineLength)
        return std::nullopt;
    const auto count = hexPair(line, 1);
    if (!count || line.size() < kMinimumLineLength + 2 * *count)
        return std::nullopt;
    const auto addressHigh = hexPair(line, 3);
    const auto addressLow = hexPair(line, 5);
    const auto type = hexPair(line, 7);
    // The checksum is taken from the end of the line, wherever that is.
    const auto expected = hexPair(line, int(line.size()) - 2);
    if (!addressHigh || !addressLow || !type || !expected)
        return std::nullopt;

    Record record;
    record.type = *type;
    record.address = quint16(*addressHigh << 8 | *addressLow);
    quint8 sum = quint8(*count + *addressHigh + *addressLow + *type);
    for (int i = 0; i < *count; ++i) {
        const auto byte = hexPair(line, kDataAt + 2 * i);
        if (!byte)
            return std::nullopt;
        record.data.append(char(*byte));
        sum = quint8(sum + *byte);
    }
    if (quint8(-sum) != *expected)
        return std::nullopt;
    return record;
}

quint32 addressValue(const QByteArray &data)
{
    return quint32(quint8(data[0])) << 8 | quint8(data[1]);
}

class ImageBuilder
{
public:
    explicit ImageBuilder(FirmwareImage &image) : m_image(image) {}

    bool add(const Record &record)
    {
        switch (record.type) {
        case kData:
            return place(m_base + record.address, record.data);
        case kExtendedSegmentAddress:
            if (record.data.size() != 2)
                return false;
            m_base = addressValue(record.data) << 4;
            return true;
        case kExtendedLinearAddress:
            if (record.data.size() != 2)
                return false;
            m_base = addressValue(record.data) << 16;
            return true;
        case kEndOfFile:
        case kStartSegmentAddress:
        case kStartLinearAddress:
            return true;
        default:
            return false;
        }
    }

private:
    bool place(quint32 address, const QByteArray &data)
    {
        if (!m_started) {
            m_started = true;
            m_image.startAddress = address;
        }
        if (address < m_image.startAddress)
            return false;
        const quint64 offset = address - m_image.startAddress;
        const quint64 end = offset + quint64(data.size());
        if (end > quint64(FirmwareImage::kSize))
            return false;
        m_image.bytes.replace(qsizetype(offset), data.size(), data);
        m_image.length = qMax(m_image.length, int(end));
        return true;
    }

    FirmwareImage &m_image;
    quint32 m_base = 0;
    bool m_started = false;
};

} // namespace

QStringList splitLines(QByteArrayView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines << QString::fromLatin1(text.sliced(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines << QString::fromLatin1(text.sliced(start));
    return lines;
}

Result parse(const QStringList &lines)
{
    Result result;
    ImageBuilder builder(result.image);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].isEmpty())
            continue;
        const auto record = readRecord(lines[i]);
        if (!record || !builder.add(*record)) {
            result.error = Error::Format;
            result.errorLine = i;
            return result;
        }
    }
    if (result.image.length == 0)
        result.error = Error::Empty;
    return result;
}

} // namespace HexImage
