#pragma once

#include "FlashBootloader.h"

// The Programmer's own bootloader. 'R' at 9600 baud restarts the Programmer into it; it then
// listens at 115200 baud, prompts '>', answers '<' with "NmcS!", takes 131-byte page frames (page
// high, low, 128 data bytes, data sum) answered '!' each, and restarts the Programmer at 9600 baud
// on 0xFF 0xFF.
class ProgrammerBootloader
{
public:
    static constexpr int kPageSize = FlashPages::kPageSize;
    static constexpr int kApplicationBaud = 9600;
    static constexpr int kBootloaderBaud = 115200;
    static constexpr char kRestart = 'R';
    static constexpr char kPrompt = FlashBootloader::kPrompt;
    static constexpr int kFrameLength = kPageSize + 3;
    // From 'R' until the bootloader prompts: the host has reopened its port by then.
    static constexpr int kRestartMs = 300;
    static inline const QByteArray kEndBytes = QByteArrayLiteral("\xFF\xFF");

    DeviceReplies receive(quint8 byte, qint64 nowMs) { return m_loader.receive(byte, nowMs); }

    // True from 'R' until the end bytes restart the Programmer: the emulator hands it every byte.
    bool isActive() const { return m_loader.isActive(); }
    // The line speed the Programmer listens at now.
    int baud() const { return isActive() ? kBootloaderBaud : kApplicationBaud; }
    // False once a restart never came back (the resetNeverReturns fault).
    bool isAlive() const { return m_loader.isAlive(); }
    // Updates the end bytes closed after pages were written.
    int completedUpdates() const { return m_loader.completedTransfers(); }
    const QByteArray &flash() const { return m_loader.flash(); }
    const QList<FlashPages::Page> &pages() const { return m_loader.pages(); }
    FlashFaults &faults() { return m_loader.faults(); }
    // The restart after 'R' never comes back: the Programmer stays dark.
    void setResetNeverReturns(bool never) { m_loader.setStartNeverReturns(never); }

private:
    FlashBootloader m_loader{{.start = kRestart,
                              .startedReply = {},
                              .startMs = kRestartMs,
                              .pageNumberChecksum = false,
                              .endBytes = kEndBytes,
                              .idleMs = 0}};
};
