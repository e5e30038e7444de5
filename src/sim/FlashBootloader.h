#pragma once

#include "FlashPages.h"
#include "TimedBytes.h"

#include <QByteArray>
#include <QList>

// A flash bootloader as both the decoder's and the Programmer's behave: its start letter brings
// it up, it prompts '>' once it runs, '<' asks who it is, page frames are written and answered '!'
// each, and its end bytes start the firmware again. The end bytes are heard from the prompt on,
// so a host that gives up before the pages gets the device back too.
class FlashBootloader
{
public:
    static constexpr char kPrompt = '>';

    struct Style
    {
        char start = 0;
        // Sent the moment the start letter arrives, before the bootloader runs.
        QByteArray startedReply;
        // From the start letter until the prompt.
        int startMs = 0;
        // Page number bytes, and their checksum when the bootloader wants one.
        bool pageNumberChecksum = false;
        QByteArray endBytes;
        // A bootloader that hears nothing for this long starts the old firmware again (0: never).
        int idleMs = 0;
    };

    explicit FlashBootloader(const Style &style) : m_style(style) {}

    DeviceReplies receive(quint8 byte, qint64 nowMs);

    bool isActive() const { return m_state != State::Idle; }
    // False once a start never came back (see setStartNeverReturns).
    bool isAlive() const { return m_state != State::Dead; }
    // True once the end bytes closed the bootloader since it was last started.
    bool isFinished() const { return m_finished; }
    // Transfers closed by the end bytes after at least one page was written.
    int completedTransfers() const { return m_completedTransfers; }
    int frameLength() const;
    const QByteArray &flash() const { return m_flash.flash(); }
    const QList<FlashPages::Page> &pages() const { return m_flash.pages(); }
    FlashFaults &faults() { return m_flash.faults(); }
    // The start never comes back: the device stays dark.
    void setStartNeverReturns(bool never) { m_startNeverReturns = never; }

private:
    enum class State { Idle, Starting, AwaitingHello, Frames, Dead };

    DeviceReplies start(qint64 nowMs);
    // Collects bytes that may be the end bytes; true once they are complete.
    bool takeEndByte(quint8 byte, qint64 quietMs);
    void close();
    DeviceReplies completeFrame(qint64 nowMs);

    Style m_style;
    State m_state = State::Idle;
    FlashPages m_flash;
    QByteArray m_frame;
    bool m_startNeverReturns = false;
    bool m_finished = false;
    qint64 m_lastByteMs = 0;
    qint64 m_promptMs = 0;
    int m_pagesWritten = 0;
    int m_completedTransfers = 0;
};
