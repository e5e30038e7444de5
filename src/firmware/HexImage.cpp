/*
 * Parses Intel HEX lines into a FirmwareImage. readRecord checks one line's syntax and checksum
 * and decodes its data into a 255-byte buffer owned by the caller. ImageBuilder then applies each
 * record, tracking the extended base address and placing data relative to the first data record's
 * address. parse stops at the first bad line and reports its index, and it flags an image with no
 * data as empty. splitLines first turns raw bytes into Latin-1 lines.
 */
#include "HexImage.h"

#include <array>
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
constexpr qsizetype kMinimumLineLength = 11;
// Data digits follow ':' and the count, address and type pairs: 1+2+4+2 = 9.
constexpr qsizetype kDataAt = 9;
constexpr qint8 kNotHex = -1;

// Digit values of the ASCII range; upper and lower case read alike.
constexpr std::array<qint8, 128> kNibbles = [] {
    std::array<qint8, 128> table{};
    table.fill(kNotHex);
    for (int c = '0'; c <= '9'; ++c)
        table[std::size_t(c)] = qint8(c - '0');
    for (int c = 'a'; c <= 'f'; ++c)
        table[std::size_t(c)] = qint8(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c)
        table[std::size_t(c)] = qint8(c - 'A' + 10);
    return table;
}();

int nibble(char16_t c)
{
    // Characters outside ASCII, which the table does not cover, count as no digit.
    return c < kNibbles.size() ? kNibbles[c] : kNotHex;
}

// The byte written by the two digits at `at`, or a negative number when either is no digit.
int hexPair(const char16_t *text, qsizetype at)
{
    const int high = nibble(text[at]);
    const int low = nibble(text[at + 1]);
    // kNotHex is -1, so OR-ing the two nibbles is negative exactly when either one is; for example
    // 'A','5' give 10<<4|5 = 0xA5.
    return (high | low) < 0 ? -1 : high << 4 | low;
}

// A record's fields point into a buffer that lives as long as the parse: no allocation per line.
struct Record
{
    quint8 type = 0;
    quint16 address = 0;
    QByteArrayView data;
};

std::optional<Record> readRecord(QStringView line, std::array<char, 255> &buffer)
{
    const auto *text = reinterpret_cast<const char16_t *>(line.utf16());
    const qsizetype length = line.size();
    if (length < kMinimumLineLength || text[0] != u':')
        return std::nullopt;
    const int count = hexPair(text, 1);
    // Each data byte takes two digits, so a count of 0x10 needs at least 11+32 = 43 characters.
    // The count is at most 255, which fits the buffer.
    if (count < 0 || length < kMinimumLineLength + 2 * count)
        return std::nullopt;
    const int addressHigh = hexPair(text, 3);
    const int addressLow = hexPair(text, 5);
    const int type = hexPair(text, 7);
    // The checksum is taken from the end of the line, wherever that is.
    const int expected = hexPair(text, length - 2);
    if ((addressHigh | addressLow | type | expected) < 0)
        return std::nullopt;

    // The checksum makes the 8-bit sum of all record bytes zero, so it must equal the negated sum;
    // for example, bytes summing to 0x1F need 0xE1.
    quint8 sum = quint8(count + addressHigh + addressLow + type);
    for (int i = 0; i < count; ++i) {
        const int byte = hexPair(text, kDataAt + 2 * i);
        if (byte < 0)
            return std::nullopt;
        buffer[std::size_t(i)] = char(byte);
        sum = quint8(sum + byte);
    }
    if (quint8(-sum) != expected)
        return std::nullopt;
    // The data view points into the caller's buffer and stays valid only until the next readRecord
    // call.
    return Record{quint8(type), quint16(addressHigh << 8 | addressLow),
                  QByteArrayView(buffer.data(), count)};
}

quint32 addressValue(QByteArrayView data)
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
            // A segment base is the value times 16, for example 0x1000 becomes 0x10000; a linear
            // base is the value times 65536.
            m_base = addressValue(record.data) << 4;
            return true;
        case kExtendedLinearAddress:
            if (record.data.size() != 2)
                return false;
            m_base = addressValue(record.data) << 16;
            return true;
        // These records carry nothing the image needs. An end-of-file record does not stop the
        // parse, so later lines are still read.
        case kEndOfFile:
        case kStartSegmentAddress:
        case kStartLinearAddress:
            return true;
        default:
            return false;
        }
    }

private:
    bool place(quint32 address, QByteArrayView data)
    {
        // The first data record fixes startAddress; later data is placed relative to it, and data
        // below it is refused.
        if (!m_started) {
            m_started = true;
            m_image.startAddress = address;
        }
        if (address < m_image.startAddress)
            return false;
        const quint64 offset = address - m_image.startAddress;
        const quint64 end = offset + quint64(data.size());
        // Data must end within 64 KiB of the start address; for example, a start of 0x100 allows
        // bytes up to 0x100FF.
        if (end > quint64(FirmwareImage::kSize))
            return false;
        m_image.bytes.replace(qsizetype(offset), data.size(), data);
        // length only grows, so a record that fills an earlier gap leaves it unchanged, and
        // unwritten gaps stay 0xFF.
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
        // CR followed by LF counts as one break, while a lone CR or LF is also a break, so an
        // empty line between two breaks stays in the list.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes the final line.
    if (start < text.size())
        lines << QString::fromLatin1(text.sliced(start));
    return lines;
}

Result parse(const QStringList &lines)
{
    Result result;
    ImageBuilder builder(result.image);
    // One buffer serves every line, because each record is applied before the next line is read.
    std::array<char, 255> buffer;
    for (int i = 0; i < lines.size(); ++i) {
        // Blank lines are skipped rather than treated as errors, but errorLine still counts every
        // line of the list.
        if (lines[i].isEmpty())
            continue;
        const auto record = readRecord(lines[i], buffer);
        if (!record || !builder.add(*record)) {
            result.error = Error::Format;
            result.errorLine = i;
            return result;
        }
    }
    // Only data records raise length, so a file made only of valid non-data records is Empty.
    if (result.image.length == 0)
        result.error = Error::Empty;
    return result;
}

} // namespace HexImage
