/*
 * Builds the 'T' operands from a 1-based address: address 300 becomes offset 299, which gives the
 * bytes 1, 43 and then the coil.
 */
#include "AccessoryAddress.h"

QByteArray AccessoryAddress::operands(int address, Coil coil)
{
    const int offset = address - 1;
    QByteArray bytes;
    bytes.append(char(offset / 256));
    bytes.append(char(offset % 256));
    bytes.append(char(coil));
    return bytes;
}
