/*
 * Builds coded firmware files. header() checks the model and version and lays out the header line,
 * codedFile() appends the HEX text to it, and encode() turns the whole buffer into coded bytes
 * with a rolling 16-bit key.
 */
#include "CodedEncoder.h"

#include "CodedFile.h"

namespace CodedEncoder {

namespace {

bool fits(const QString &field, int length)
{
    if (field.size() != length)
        return false;
    for (const QChar c : field) {
        // Only printable ASCII is accepted, so each character becomes one Latin-1 byte and both
        // fields stay at fixed offsets.
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

} // namespace

QByteArray encode(QByteArrayView plain)
{
    QByteArray coded(plain.size(), Qt::Uninitialized);
    quint16 key = CodedFile::kKey;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Each byte is XORed with the key's high byte. The key then advances from the coded byte,
        // so a reader holding only the coded bytes can follow the same key sequence.
        const auto c = quint8(quint8(plain[i]) ^ quint8(key >> 8));
        coded[i] = char(c);
        key = CodedFile::nextKey(key, c);
    }
    return coded;
}

std::optional<QByteArray> header(const QString &model, const QString &version)
{
    if (!fits(model, kModelLength) || !fits(version, kVersionLength))
        return std::nullopt;
    // 4 + 8 + 5 + 5 + 1 = 23 bytes, with the model at offsets 4..11 and the version at 17..21.
    return "Mdl:" + model.toLatin1() + " Ver:" + version.toLatin1() + '\n';
}

std::optional<QByteArray> codedFile(const QString &model, const QString &version,
                                    QByteArrayView hexText)
{
    const auto head = header(model, version);
    if (!head)
        return std::nullopt;
    return encode(*head + hexText.toByteArray());
}

} // namespace CodedEncoder
