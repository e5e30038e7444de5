#pragma once

#include "CvRig.h"
#include "EmulatorRig.h"

// The CV operations on the emulated Programmer, on virtual time, track power on; what the set-up
// sent is forgotten, so the emulator's history holds the test's own traffic.
struct CvFixture : CvRig<EmulatedLine>
{
    CvFixture()
    {
        powerOn();
        emulator.clearHistory();
    }

    // Every byte the Programmer received.
    QByteArray written() const { return emulator.receivedData(); }
    // Bytes received from the first one equal to letter on.
    QByteArray writtenFrom(char letter) const
    {
        const QByteArray all = written();
        const qsizetype at = all.indexOf(letter);
        return at < 0 ? QByteArray() : all.mid(at);
    }
    // When the first command with this letter arrived; -1 when none did.
    qint64 commandTime(char letter) const
    {
        for (const ProgrammerEmulator::Command &command : emulator.commands()) {
            if (command.letter == letter)
                return command.atMs;
        }
        return -1;
    }
    // When the last byte reached the Programmer.
    qint64 lastByteTime() const { return emulator.receivedBytes().constLast().atMs; }
};
