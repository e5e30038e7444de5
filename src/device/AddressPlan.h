#pragma once

#include "DecoderCvs.h"

#include <QList>
#include <QtGlobal>

// One CV and the value it is to hold.
struct CvWrite
{
    int cv = 0;
    quint8 value = 0;

    bool operator==(const CvWrite &) const = default;
};

// Which CVs make a locomotive decoder answer to an address.
namespace AddressPlan {

// Short: CV 1, CV 29 bit 5 clear. Long: CVs 17 and 18, bit 5 set.
enum class Form { Short, Long };

bool isValidAddress(int address);
// Addresses up to 127 fit the short form; a long form is possible for every address.
bool fits(int address, Form form);
// The form an address takes unless the user asks for a long one.
Form usualForm(int address);

// The writes, given CV 29 as read: the address CVs first, CV 29 last (its other bits kept), so
// the decoder switches over only once its new address is in place. CV 29 is left out when it
// already has the right bit. Empty when the address does not fit the form.
QList<CvWrite> writesFor(int address, Form form, quint8 configuration);

} // namespace AddressPlan
