/*
 * Undoes the running-key XOR of coded firmware, then cuts the decoded bytes into header fields and
 * Intel HEX text.
 */
#include "CodedFile.h"

namespace CodedFile {

QByteArray decode(QByteArrayView coded)
{
    QByteArray plain(coded.size(), Qt::Uninitialized);
    quint16 key = kKey;
    for (qsizetype i = 0; i < coded.size(); ++i) {
        const auto c = quint8(coded[i]);
        // Each byte is XORed with the key's high byte, and the key then advances on the coded
        // byte, so bytes must be decoded in order from the start.
        plain[i] = char(c ^ quint8(key >> 8));
        key = nextKey(key, c);
    }
    return plain;
}

Content split(const QByteArray &decoded, int headerLength)
{
    constexpr int kModelAt = 4;
    constexpr int kModelLength = 8;
    constexpr int kVersionAt = 17;
    constexpr int kVersionLength = 5;

    Content content;
    content.header = QString::fromLatin1(decoded.left(headerLength));
    content.modelName = content.header.mid(kModelAt, kModelLength);
    content.firmwareVersion = content.header.mid(kVersionAt, kVersionLength);
    // A 10-byte stream with header length 23 gives a 10-character header, a six-character
    // modelName, an empty version and empty text.
    content.text = decoded.mid(qMin<qsizetype>(headerLength, decoded.size()));
    return content;
}

} // namespace CodedFile
