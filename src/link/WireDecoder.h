#pragma once

#include "WireEvent.h"

#include <QString>

// Says what each byte on the wire is, for a person watching it: the command a letter sent by
// the program stands for and the operands that follow it, the character a reply byte reads as.
// It follows the conversation, so feed it every event in order.
class WireDecoder
{
public:
    QString describe(const WireEvent &event);

private:
    QString describeOut(quint8 byte);
    void noteChanged(const QString &note);

    char m_letter = 0;
    int m_operandsLeft = 0;
    int m_operandCount = 0;
    // Bootloader transfers carry data, not commands.
    bool m_inBootloader = false;
    bool m_lastWasEndByte = false;
};
