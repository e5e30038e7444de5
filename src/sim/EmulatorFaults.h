#pragma once

#include <QByteArray>

#include <optional>

// Faults a test can switch on in the emulated Programmer. Counters are used up one event at a
// time; the emulator decrements them.
struct EmulatorFaults
{
    // The next N acknowledgement letters are lost on the way back; the commands still run.
    int droppedAcks = 0;
    // Acknowledgements of these command letters (upper case) never come; the commands still run.
    QByteArray unacknowledgedLetters;
    // Every acknowledgement letter leaves this much later.
    int ackDelayMs = 0;
    // The Programmer is slow to take up each command: it acknowledges this much later and awaits
    // the operands from then on.
    int slowCommandMs = 0;
    // Bytes sent ahead of every acknowledgement letter, as line noise would.
    QByteArray noiseBeforeAcks;
    // The next N programming-track CV reads or writes are answered "busy".
    int busyCvReplies = 0;
    // The next N programming-track CV reads or writes are acknowledged but never answered, as
    // with no decoder on the track.
    int unansweredCvReplies = 0;
    // CV read replies break off after this many bytes.
    std::optional<int> cvReadReplyBytes;
    // The next N burst records are swallowed without an answer (and not written).
    int unacknowledgedBurstRecords = 0;
    // The next N burst records are refused with '?' (and not written).
    int refusedBurstRecords = 0;
    // The burst bootloader answers its opening with these bytes instead of ")!": another kind of
    // decoder, or a ready sign lost on the line.
    std::optional<QByteArray> burstOpenReply;
    // The Programmer hangs: it hears bytes but neither acts nor answers.
    bool silent = false;
    // Go silent once this many more commands have been received (a device that locks up).
    std::optional<int> silentAfterCommands;
    // The port is gone: the transports fail every read and write.
    bool disappeared = false;
    // Disappear once this many more bytes have been received (a device lost mid-transfer).
    std::optional<int> disappearAfterBytes;
};
