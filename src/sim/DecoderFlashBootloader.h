#pragma once

#include "FlashBootloader.h"

// A decoder's flash bootloader together with the Programmer letter that starts it: 'B' is answered
// 'b', the bootloader prompts '>' once it runs, '<' asks who it is ("NmcS!"), then 132-byte page
// frames (page high, low, their sum, 128 data bytes, data sum) are written and answered '!' each,
// until the end frame 0xFF 0xFF 0xFE starts the new firmware.
class DecoderFlashBootloader
{
public:
    static constexpr int kPageSize = FlashPages::kPageSize;
    static constexpr char kStart = 'B';
    static constexpr char kStarted = 'b';
    static constexpr char kPrompt = FlashBootloader::kPrompt;
    static constexpr int kFrameLength = kPageSize + 4;
    static constexpr int kStartMs = 500; // from 'b' until the bootloader runs
    // A frame whose bytes stop coming for this long is dropped, so the next one starts clean.
    // A bootloader that hears nothing for this long starts the old firmware again.
    static constexpr int kIdleMs = 5000;
    static inline const QByteArray kEndFrame = QByteArrayLiteral("\xFF\xFF\xFE");

    DeviceReplies receive(quint8 byte, qint64 nowMs) { return m_loader.receive(byte, nowMs); }

    bool isActive() const { return m_loader.isActive(); }
    // True once the end frame closed the bootloader since it was started.
    bool isFinished() const { return m_loader.isFinished(); }
    const QByteArray &flash() const { return m_loader.flash(); }
    const QList<FlashPages::Page> &pages() const { return m_loader.pages(); }
    FlashFaults &faults() { return m_loader.faults(); }

private:
    FlashBootloader m_loader{{.start = kStart,
                              .startedReply = QByteArray(1, kStarted),
                              .startMs = kStartMs,
                              .pageNumberChecksum = true,
                              .endBytes = kEndFrame,
                              .idleMs = kIdleMs}};
};
