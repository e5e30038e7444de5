/*
 * Gives the short address the Multi-function Decoder page can drive, or a sentence saying why
 * there is none. The checks run accessory, then unknown address, then long address, so the first
 * that applies is the message shown.
 */
#include "LocomotivePageAddress.h"

#include "DecoderIdentityDecoding.h"

std::variant<int, QString> locomotivePageAddress(const DecoderIdentity &identity)
{
    if (identity.accessory)
        return QStringLiteral("An accessory decoder is not driven from the Multi-function "
                              "Decoder page");
    if (!identity.address)
        return QStringLiteral("The decoder's address is not known");
    if (identity.longAddress)
        return QStringLiteral("The decoder answers to long address %1; the Programmer drives "
                              "locomotives by a short address (1 to %2)")
            .arg(*identity.address)
            .arg(LocomotiveAddress::kHighestShort);
    return *identity.address;
}
