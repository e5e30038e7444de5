#pragma once

#include "FlashPages.h"
#include "TimedBytes.h"

#include <QByteArray>
#include <QList>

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
    static constexpr char kPrompt = '>';
    static constexpr int kFrameLength = kPageSize + 3;
    // From 'R' until the bootloader prompts: the host has reopened its port by then.
    static constexpr int kRestartMs = 300;
    static inline const QByteArray kEndBytes = QByteArrayLiteral("\xFF\xFF");

    DeviceReplies receive(quint8 byte, qint64 nowMs);

    // True from 'R' until the end bytes restart the Programmer: the emulator hands it every byte.
    bool isActive() const { return m_state != State::Application; }
    // The line speed the Programmer listens at now.
    int baud() const { return isActive() ? kBootloaderBaud : kApplicationBaud; }
    // False once a restart never came back (the resetNeverReturns fault).
    bool isAlive() const { return m_state != State::Dead; }
    int completedUpdates() const { return m_completedUpdates; }
    const QByteArray &flash() const { return m_flash.flash(); }
    const QList<FlashPages::Page> &pages() const { return m_flash.pages(); }
    FlashFaults &faults() { return m_flash.faults(); }
    // The restart after 'R' never comes back: the Programmer stays dark.
    void setResetNeverReturns(bool never) { m_resetNeverReturns = never; }

private:
    enum class State { Application, Restarting, AwaitingHello, Frames, Dead };

    DeviceReplies completeFrame(qint64 nowMs);

    State m_state = State::Application;
    FlashPages m_flash;
    QByteArray m_frame;
    bool m_resetNeverReturns = false;
    qint64 m_lastByteMs = 0;
    qint64 m_promptMs = 0;
    int m_completedUpdates = 0;
};
