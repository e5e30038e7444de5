/*
 * Decodes the identity CVs into a DecoderIdentity. A Decoding object holds the CV map and the
 * manufacturer list. Its run() fills the identity in a fixed order: maker, version, then CV 29,
 * which picks the accessory or locomotive branch, then the configuration lines. Each step sets
 * typed members and also appends a text line with the CVs it came from, which lets a CV difference
 * be tied to lines. A missing CV gives "not read" instead of failing.
 */
#include "DecoderIdentityDecoding.h"

#include "ConfigurationBits.h"
#include "Manufacturers.h"

namespace {

using namespace DecoderCv;

// CV 19 holds the consist address in its low seven bits and the reversed direction in the top bit.
constexpr int kConsistAddressBits = 0x7F;
constexpr int kConsistReversedBit = 0x80;
// Decoder addressing puts three bits of CV 9 above six bits of CV 1: CV 1 = 5 and CV 9 = 2 give (2
// << 6) | 5 = 133.
constexpr int kAccessoryLowBits = 0x3F; // decoder addressing: six bits in CV 1
constexpr int kAccessoryHighBits = 0x07;
constexpr int kAccessoryHighShift = 6;
// Output addressing puts the same three bits above all eight bits of CV 1: CV 1 = 10 and CV 9 = 1
// give (1 << 8) | 10 = 266.
constexpr int kOutputHighShift = 8; // output addressing: all of CV 1 is the low byte

const QString kNotRead = QStringLiteral("not read");

class Decoding
{
public:
    Decoding(const CvValues &cvs, const Manufacturers &manufacturers)
        : m_cvs(cvs), m_manufacturers(manufacturers)
    {}

    // CV 29 has to be stored before the address and configuration steps, because they branch on
    // m_identity.configuration. When CV 29 was not read, accessory stays false and the locomotive
    // lines say "not read".
    DecoderIdentity run()
    {
        describeMaker();
        describeVersion();
        m_identity.configuration = value(kConfiguration);
        // Accessory is set only when CV 29 was read and has bit 7 set.
        m_identity.accessory = m_identity.configuration &&
                               (*m_identity.configuration & ConfigurationBit::kAccessoryDecoder);
        if (m_identity.accessory) {
            describeAccessoryAddress();
        } else {
            describeAddress();
            describeConsist();
        }
        describeConfiguration();
        return m_identity;
    }

private:
    // Returns nullopt for a CV not in the map, so a missing CV is kept apart from a CV that reads
    // 0.
    std::optional<int> value(int cv) const
    {
        const auto found = m_cvs.constFind(cv);
        if (found == m_cvs.constEnd())
            return std::nullopt;
        return *found;
    }

    void add(const QString &key, const QString &label, const QString &text, QList<int> cvs)
    {
        m_identity.fields.append({key, label, text, std::move(cvs)});
    }

    // The name and the id both come from CV 8, so one differing CV 8 can change two lines.
    void describeMaker()
    {
        m_identity.manufacturerId = value(kManufacturer);
        m_identity.manufacturer = m_identity.manufacturerId
                                      ? m_manufacturers.nameOf(*m_identity.manufacturerId)
                                      : kNotRead;
        add(QStringLiteral("manufacturer"), QStringLiteral("Manufacturer"), m_identity.manufacturer,
            {kManufacturer});
        add(QStringLiteral("manufacturerId"), QStringLiteral("Manufacturer id"),
            m_identity.manufacturerId ? QString::number(*m_identity.manufacturerId) : kNotRead,
            {kManufacturer});
    }

    void describeVersion()
    {
        m_identity.version = value(kVersion);
        add(QStringLiteral("version"), QStringLiteral("Version"),
            m_identity.version ? QString::number(*m_identity.version) : kNotRead, {kVersion});
    }

    // A CV 1 of 0 or above 127 leaves address unset and records the reason. CV 1 = 0 gives "none
    // (CV 1 is 0, outside 1 to 127: ...)".
    QString shortAddressText()
    {
        const std::optional<int> shortAddress = value(kShortAddress);
        if (!shortAddress)
            return kNotRead;
        if (*shortAddress < 1 || *shortAddress > LocomotiveAddress::kHighestShort) {
            m_identity.addressProblem =
                QStringLiteral("CV 1 is %1, outside 1 to %2: the decoder is in a bad state")
                    .arg(*shortAddress)
                    .arg(LocomotiveAddress::kHighestShort);
            return QStringLiteral("none (%1)").arg(m_identity.addressProblem);
        }
        m_identity.address = *shortAddress;
        return QStringLiteral("%1 (short)").arg(*shortAddress);
    }

    // Both CVs are needed. CV 17 = 210 and CV 18 = 159 give (210 - 192) * 256 + 159 = 4767, and
    // the top of the range, 231 and 255, gives 10239.
    QString longAddressText()
    {
        const std::optional<int> high = value(kLongAddressHigh);
        const std::optional<int> low = value(kLongAddressLow);
        if (!high || !low)
            return kNotRead;
        if (*high < LocomotiveAddress::kLongHighBase || *high > LocomotiveAddress::kLongHighTop) {
            m_identity.addressProblem =
                QStringLiteral("CV 17 is %1, outside %2 to %3: the decoder is in a bad state")
                    .arg(*high)
                    .arg(LocomotiveAddress::kLongHighBase)
                    .arg(LocomotiveAddress::kLongHighTop);
            return QStringLiteral("none (%1)").arg(m_identity.addressProblem);
        }
        const int address = (*high - LocomotiveAddress::kLongHighBase) * 256 + *low;
        // Only CV 17 = 192 with CV 18 = 0 reaches 0.
        if (address == 0) {
            m_identity.addressProblem =
                QStringLiteral("CVs 17 and 18 give address 0, which no decoder answers to: the "
                               "decoder is in a bad state");
            return QStringLiteral("none (%1)").arg(m_identity.addressProblem);
        }
        m_identity.address = address;
        return QStringLiteral("%1 (long)").arg(address);
    }

    // Without CV 29 the form is unknown, so the line claims all four address CVs. Once the form is
    // known it claims only the CVs that form uses, so a difference in the unused form's CVs finds
    // no line.
    void describeAddress()
    {
        const std::optional<quint8> configuration = m_identity.configuration;
        QString text = kNotRead;
        QList<int> cvs = {kConfiguration, kShortAddress, kLongAddressHigh, kLongAddressLow};
        if (configuration) {
            m_identity.longAddress = *configuration & ConfigurationBit::kLongAddress;
            text = m_identity.longAddress ? longAddressText() : shortAddressText();
            cvs = m_identity.longAddress
                      ? QList<int>{kConfiguration, kLongAddressHigh, kLongAddressLow}
                      : QList<int>{kConfiguration, kShortAddress};
        }
        add(QStringLiteral("address"), QStringLiteral("Address"), text, cvs);
    }

    // CV 19 = 0x85 gives "5, reversed". Any value whose address bits are 0, such as 0x80, gives
    // "none".
    void describeConsist()
    {
        const std::optional<int> consist = value(kConsistAddress);
        QString text = kNotRead;
        if (consist) {
            m_identity.consistAddress = *consist & kConsistAddressBits;
            m_identity.consistReversed = *consist & kConsistReversedBit;
            if (*m_identity.consistAddress == 0)
                text = QStringLiteral("none");
            else
                text = m_identity.consistReversed
                           ? QStringLiteral("%1, reversed").arg(*m_identity.consistAddress)
                           : QString::number(*m_identity.consistAddress);
        }
        add(QStringLiteral("consistAddress"), QStringLiteral("Consist address"), text,
            {kConsistAddress});
    }

    // Reached only when CV 29 was read with bit 7 set, so configuration holds a value here. The
    // line claims CV 29 because bit 6 picks the formula.
    void describeAccessoryAddress()
    {
        const bool outputAddressing =
            *m_identity.configuration & ConfigurationBit::kOutputAddressing;
        const std::optional<int> low = value(kShortAddress);
        const std::optional<int> high = value(kAccessoryAddressHigh);
        QString text = kNotRead;
        if (low && high) {
            const int highPart = *high & kAccessoryHighBits;
            m_identity.accessoryAddress =
                outputAddressing ? (highPart << kOutputHighShift) | *low
                                 : (highPart << kAccessoryHighShift) | (*low & kAccessoryLowBits);
            text = outputAddressing
                       ? QStringLiteral("output address %1").arg(*m_identity.accessoryAddress)
                       : QStringLiteral("decoder address %1").arg(*m_identity.accessoryAddress);
        }
        add(QStringLiteral("accessoryAddress"), QStringLiteral("Accessory address"), text,
            {kConfiguration, kShortAddress, kAccessoryAddressHigh});
    }

    // The decoder type line always comes first. Accessory decoders then get addressing and RailCom
    // and stop there. Locomotive decoders get each switch from configurationSwitches() and then
    // the long-address bit, which that list leaves out.
    void describeConfiguration()
    {
        const std::optional<quint8> configuration = m_identity.configuration;
        // The lambda copies the optional, so every line reads "not read" when CV 29 is missing.
        const auto bitText = [configuration](quint8 bit, const QString &on, const QString &off) {
            if (!configuration)
                return kNotRead;
            return (*configuration & bit) ? on : off;
        };
        const QString on = QStringLiteral("on");
        const QString off = QStringLiteral("off");
        add(QStringLiteral("decoderType"), QStringLiteral("Decoder type"),
            bitText(ConfigurationBit::kAccessoryDecoder, QStringLiteral("accessory"),
                    QStringLiteral("multi-function")),
            {kConfiguration});
        if (m_identity.accessory) {
            add(QStringLiteral("addressing"), QStringLiteral("Addressing"),
                bitText(ConfigurationBit::kOutputAddressing, QStringLiteral("output"),
                        QStringLiteral("decoder")),
                {kConfiguration});
            add(QStringLiteral("railcom"), QStringLiteral("RailCom"),
                bitText(ConfigurationBit::kRailCom, on, off), {kConfiguration});
            return;
        }
        for (const ConfigurationSwitch &entry : configurationSwitches())
            add(entry.key, entry.label, bitText(entry.bit, entry.onText, entry.offText),
                {kConfiguration});
        add(QStringLiteral("longAddress"), QStringLiteral("Long address"),
            bitText(ConfigurationBit::kLongAddress, on, off), {kConfiguration});
    }

    const CvValues &m_cvs;
    const Manufacturers &m_manufacturers;
    // Filled in by the describe steps in run's order. Field order follows that call order.
    DecoderIdentity m_identity;
};

} // namespace

DecoderIdentity decodeIdentity(const CvValues &cvs, const Manufacturers &manufacturers)
{
    return Decoding(cvs, manufacturers).run();
}

// Gives the seven identity CVs in their fixed order. CV 9 is added last, and only once alreadyRead
// holds CV 29 with bit 7 set, so the list grows after CV 29 has been read.
QList<int> identityCvsFor(const CvValues &alreadyRead)
{
    QList<int> cvs(kIdentityCvs.begin(), kIdentityCvs.end());
    const auto configuration = alreadyRead.constFind(kConfiguration);
    if (configuration != alreadyRead.constEnd() &&
        (*configuration & ConfigurationBit::kAccessoryDecoder))
        cvs.append(kAccessoryAddressHigh);
    return cvs;
}
