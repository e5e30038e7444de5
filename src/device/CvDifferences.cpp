/*
 * Lists the CVs whose values differ between a decoder and a reference, in CV order because
 * CvValues is a QMap. For the identity CVs it decodes the identity twice, once with the
 * reference's values and once with the decoder's own. It then puts the difference into words as
 * the identity lines that changed. When no line changes, it names the CV as one not in use.
 */
#include "CvDifferences.h"

#include "DecoderIdentityDecoding.h"

namespace {

using namespace DecoderCv;

// What an identity CV is, for a difference that changes nothing the identity shows (a long
// address CV while the decoder uses its short address).
QString nameOfIdentityCv(int cv)
{
    // Only the address CVs that can be unused get a name here; any other CV gets an empty string.
    switch (cv) {
    case kShortAddress:
        return QStringLiteral("short address (not in use)");
    case kAccessoryAddressHigh:
        return QStringLiteral("accessory address, high bits (not in use)");
    case kLongAddressHigh:
        return QStringLiteral("long address, high byte (not in use)");
    case kLongAddressLow:
        return QStringLiteral("long address, low byte (not in use)");
    default:
        return {};
    }
}

// CV 9 is not in kIdentityCvs because only accessory decoders read it, so it is checked on its
// own.
bool isIdentityCv(int cv)
{
    return cv == kAccessoryAddressHigh ||
           std::find(kIdentityCvs.begin(), kIdentityCvs.end(), cv) != kIdentityCvs.end();
}

// The identity lines that read differently, among those that come from this CV.
QString wordsFor(int cv, const DecoderIdentity &before, const DecoderIdentity &now)
{
    QStringList changes;
    for (const IdentityField &field : now.fields) {
        if (!field.cvs.contains(cv))
            continue;
        const auto old = std::find_if(
            before.fields.begin(), before.fields.end(),
            [&field](const IdentityField &candidate) { return candidate.key == field.key; });
        // A line the reference identity lacks reads as "none", for example an accessory address
        // line that appears when the bit 7 of CV 29 differs.
        const QString oldText = old == before.fields.end() ? QStringLiteral("none") : old->text;
        if (oldText != field.text)
            changes << QStringLiteral("%1: %2 → %3").arg(field.label, oldText, field.text);
    }
    // An empty result here means the CV fed no line that changed, such as CV 17 while the short
    // address is in use.
    if (changes.isEmpty())
        return nameOfIdentityCv(cv);
    return changes.join(QStringLiteral("; "));
}

} // namespace

QList<CvDifference> compareCvs(const CvValues &decoder, const CvValues &reference,
                               const Manufacturers &manufacturers)
{
    // The reference's values replace only CVs the decoder also holds, so both decodings see the
    // same set of CVs and no "not read" line shows up as a change. Example: decoder {1: 3},
    // reference {1: 4, 17: 200} gives {1: 4}, and the words are "Address: 4 (short) → 3 (short)"
    // when CV 29 says short.
    CvValues asReferenced = decoder;
    for (auto it = reference.constBegin(); it != reference.constEnd(); ++it) {
        if (decoder.contains(it.key()))
            asReferenced.insert(it.key(), it.value());
    }
    const DecoderIdentity before = decodeIdentity(asReferenced, manufacturers);
    const DecoderIdentity now = decodeIdentity(decoder, manufacturers);

    QList<CvDifference> differences;
    for (auto it = decoder.constBegin(); it != decoder.constEnd(); ++it) {
        const auto referenced = reference.constFind(it.key());
        // CVs only the decoder holds, and equal values, are skipped.
        if (referenced == reference.constEnd() || *referenced == it.value())
            continue;
        CvDifference difference{it.key(), *referenced, it.value(), {}};
        if (isIdentityCv(it.key()))
            difference.words = wordsFor(it.key(), before, now);
        differences.append(difference);
    }
    return differences;
}
