#pragma once

#include "BurstBootloader.h"
#include "DecoderFlashBootloader.h"
#include "EmulatorFaults.h"
#include "ProgrammerBootloader.h"
#include "SimulatedDecoder.h"
#include "WireDevice.h"
#include "WireTiming.h"

#include <QByteArray>
#include <QList>
#include <QLoggingCategory>

#include <deque>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcSim)

// The Programmer as the host sees it on the serial line: a state machine fed with the host's
// bytes and the time they were written, producing reply bytes with the time each is due. It keeps
// track power and the status values, runs a decoder on the programming track, and records every
// byte and every command it received so tests can assert exactly what reached the track.
class ProgrammerEmulator final : public WireDevice
{
public:
    static constexpr char kDefaultVersion[] = "04.01";
    static constexpr int kStatusReplyLength = 12;
    static constexpr double kDefaultVoltage = 14.5;
    static constexpr double kDefaultCurrent = 0.25;
    static constexpr char kProtectionNormal = '0';
    static constexpr char kProtectionHighLoad = '1';

    // Service-mode reads verify bit by bit; the answer comes well inside the host's 2.1 s window.
    static constexpr int kCvReadMs = 1600;
    static constexpr int kCvWriteMs = 400;
    static constexpr int kBootloaderStartMs = 500;
    // Operands that do not follow their command within this time are abandoned, so a lost
    // acknowledgement cannot make the next command letter be taken for an operand.
    static constexpr int kOperandTimeoutMs = 250;
    // A bootloader that hears nothing for this long hands the line back to the Programmer.
    static constexpr int kBootloaderIdleMs = 5000;
    static constexpr char kCvReadOk = 'd';
    static constexpr char kCvWriteOk = 'a';
    static constexpr char kCvBusy = 'e';
    static constexpr char kBootloaderPrompt = '>';

    struct ReceivedByte
    {
        qint64 atMs = 0;
        quint8 byte = 0;
    };

    struct Command
    {
        char letter = 0;
        QByteArray operands;
        qint64 atMs = 0;       // when the command letter arrived
        bool complete = false; // false: its operands stopped coming
    };

    struct ReplyByte
    {
        qint64 dueUs = 0;
        quint8 byte = 0;
        qint64 dueMs() const { return (dueUs + 999) / 1000; }
    };

    ProgrammerEmulator();

    // Host side: bytes written at nowMs.
    void receive(const QByteArray &bytes, qint64 nowMs) override;

    std::optional<qint64> nextReplyDueMs() const override;
    // The next reply byte when it is due by nowMs.
    std::optional<quint8> takeReply(qint64 nowMs) override;
    // The host discarded its receive buffer: bytes that had arrived by then are gone.
    void discardRepliesDueBy(qint64 nowMs) override;
    const std::deque<ReplyByte> &pendingReplies() const { return m_replies; }
    // Unsolicited bytes on the line, arriving at atMs.
    void injectNoise(const QByteArray &bytes, qint64 atMs);

    // Wire time of 8N1 bytes at this baud rate in both directions; 0 (the default) turns it off.
    void setPacingBaud(int baud);

    bool trackPowerOn() const { return m_trackPowerOn; }
    void setVoltage(double volts);
    void setCurrent(double amps);
    void setProtection(char state) { m_protection = state; }
    // Sent as set: the host takes up to five characters and treats fewer as no Programmer.
    void setVersion(const QByteArray &version) { m_version = version; }
    QByteArray version() const { return m_version; }
    QByteArray statusReply() const;

    SimulatedDecoder &decoder() { return m_decoder; }
    EmulatorFaults &faults() { return m_faults; }
    bool disappeared() const override { return m_faults.disappeared; }
    bool inBootloader() const { return m_bootloader.isActive(); }

    const QList<ReceivedByte> &receivedBytes() const { return m_received; }
    QByteArray receivedData() const;
    const QList<Command> &commands() const { return m_commands; }
    const QList<BurstBootloader::Record> &burstRecords() const { return m_bootloader.records(); }
    // Forgets the received bytes and commands, so a long run's memory reflects the host alone.
    void clearHistory();

    // The decoder's flash bootloader, reached by '<' once 'B' has brought up the prompt.
    DecoderFlashBootloader &decoderFlash() { return m_decoderFlash; }
    // The Programmer's own bootloader, entered by 'R'. It hears only bytes sent at its speed; a
    // byte at the application speed means the host never switched, and the Programmer restarts
    // into its commands. Faults set here apply to every later restart.
    const QByteArray &programmerFlash() const { return m_programmerFlash; }
    FlashFaults &programmerFlashFaults() { return m_programmerFaults; }
    void setProgrammerResetNeverReturns(bool never) { m_programmerResetNeverReturns = never; }
    int completedProgrammerUpdates() const { return m_completedProgrammerUpdates; }
    bool inProgrammerBootloader() const { return m_programmerLoader.has_value(); }
    // The speed the host's port is set to; bytes only get through at the speed the Programmer
    // listens at.
    void setLineBaud(int baud) override;

private:
    void receiveByte(quint8 byte, qint64 arrivalUs);
    void expireStaleInput(qint64 arrivalUs);
    void startCommand(char letter, qint64 arrivalUs);
    void finishCommand(qint64 arrivalUs);
    void execute(const Command &command, qint64 arrivalUs);
    void acknowledge(char letter, qint64 readyUs);
    bool takeDroppedAck(char letter);
    void countTowardsSilence();
    void answerCvRead(int cv, qint64 readyUs);
    void answerCvWrite(int cv, quint8 value, qint64 readyUs);
    // Uses up one event of a fault counter; false when it is spent.
    static bool takeFault(int &count);
    void send(const QByteArray &bytes, qint64 readyUs);
    void sendDeviceReplies(const DeviceReplies &replies);
    bool receiveByProgrammerBootloader(quint8 byte, qint64 arrivalUs);
    void startProgrammerBootloader(qint64 arrivalUs);
    void enterDecoderFlash(qint64 arrivalUs);

    SimulatedDecoder m_decoder;
    BurstBootloader m_bootloader{m_decoder};
    DecoderFlashBootloader m_decoderFlash;
    std::optional<ProgrammerBootloader> m_programmerLoader;
    QByteArray m_programmerFlash;
    // Sent at the bootloader's speed: they reach the host only once it has switched to it.
    DeviceReplies m_programmerPrompt;
    FlashFaults m_programmerFaults;
    bool m_programmerResetNeverReturns = false;
    bool m_programmerDark = false;
    // 'B' brought up the prompt: '(' opens the burst bootloader, '<' the flash bootloader.
    bool m_bootloaderChoicePending = false;
    int m_completedProgrammerUpdates = 0;
    int m_lineBaud = ProgrammerBootloader::kApplicationBaud;
    int m_pacingBaud = 0;
    EmulatorFaults m_faults;
    WireTiming m_toDevice;
    WireTiming m_toHost;

    bool m_trackPowerOn = false;
    int m_centivolts = 0;
    int m_centiamps = 0;
    char m_protection = kProtectionNormal;
    QByteArray m_version = kDefaultVersion;

    std::optional<Command> m_pending;
    int m_operandsExpected = 0;
    qint64 m_lastInputUs = 0;

    std::deque<ReplyByte> m_replies;
    QList<ReceivedByte> m_received;
    QList<Command> m_commands;
};
