/*
 * Checks an address against the locomotive address limits and turns it into CV writes for the
 * short or long form. The configuration byte keeps every bit as read except the long-address bit.
 */
#include "AddressPlan.h"

#include "ConfigurationBits.h"
#include "DecoderCvs.h"

namespace AddressPlan {

bool isValidAddress(int address)
{
    return address >= LocomotiveAddress::kLowest && address <= LocomotiveAddress::kHighest;
}

bool fits(int address, Form form)
{
    if (form == Form::Short)
        return address >= LocomotiveAddress::kLowest && address <= LocomotiveAddress::kHighestShort;
    return isValidAddress(address);
}

Form usualForm(int address)
{
    return address <= LocomotiveAddress::kHighestShort ? Form::Short : Form::Long;
}

QList<CvWrite> writesFor(int address, Form form, quint8 configuration)
{
    if (!fits(address, form))
        return {};
    QList<CvWrite> writes;
    ConfigurationChange change;
    if (form == Form::Short) {
        writes.append({DecoderCv::kShortAddress, quint8(address)});
        change.clearBits = ConfigurationBit::kLongAddress;
    } else {
        // The high CV holds kLongHighBase plus address / 256; for example, address 1000 puts
        // kLongHighBase + 3 in the high CV and 232 in the low one.
        writes.append({DecoderCv::kLongAddressHigh,
                       quint8(LocomotiveAddress::kLongHighBase + address / 256)});
        writes.append({DecoderCv::kLongAddressLow, quint8(address % 256)});
        change.setBits = ConfigurationBit::kLongAddress;
    }
    const quint8 newConfiguration = change.appliedTo(configuration);
    if (newConfiguration != configuration)
        writes.append({DecoderCv::kConfiguration, newConfiguration});
    return writes;
}

} // namespace AddressPlan
