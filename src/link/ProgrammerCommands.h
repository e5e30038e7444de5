#pragma once

#include <array>
#include <optional>
#include <string_view>

// One letter the program sends: the acknowledgement it waits for (none for a request answered
// by its reply), whether the input is purged before it, the wait and accept limits in reply ticks
// (no wait limit: only the acknowledgement or Cancel end the wait), how many operand bytes follow
// the acknowledgement and what the Wire view calls it.
struct ProgrammerCommand
{
    char letter = 0;
    std::optional<char> ack{};
    // Further acknowledgements taken in place of ack.
    std::string_view alsoAccepted{};
    bool purgeFirst = true;
    std::optional<int> waitTicks{};
    int acceptTicks = 0;
    int operands = 0;
    std::string_view name{};

    constexpr bool accepts(char byte) const
    {
        return (ack && *ack == byte) || alsoAccepted.find(byte) != std::string_view::npos;
    }
};

// Every letter the program sends, in one place.
namespace ProgrammerCommands {

inline constexpr ProgrammerCommand kPowerOn{
    .letter = 'D', .ack = 'd', .waitTicks = 2, .acceptTicks = 2, .name = "Power On"};
inline constexpr ProgrammerCommand kPowerOff{
    .letter = 'F', .ack = 'f', .waitTicks = 4, .acceptTicks = 4, .name = "Power Off"};
// Sent right after Power Off.
inline constexpr ProgrammerCommand kReset{.letter = 'R',
                                          .ack = 'r',
                                          .purgeFirst = false,
                                          .waitTicks = 4,
                                          .acceptTicks = 4,
                                          .name = "Reset"};
// Answered by a status reply of kStatusReplyLength bytes.
inline constexpr ProgrammerCommand kStatus{.letter = 'I', .waitTicks = 2, .name = "Status"};
// Answered by the version text.
inline constexpr ProgrammerCommand kVersion{.letter = 'V', .waitTicks = 2, .name = "Version"};
// The speed letter depends on the speed-step mode; the Programmer's answer to any of the three
// is taken. Operands: address, speed byte.
inline constexpr ProgrammerCommand kSpeed128{.letter = 'S',
                                             .ack = 's',
                                             .alsoAccepted = "yz",
                                             .waitTicks = 2,
                                             .acceptTicks = 3,
                                             .operands = 2,
                                             .name = "Speed, 128 steps"};
inline constexpr ProgrammerCommand kSpeed28{.letter = 'Y',
                                            .ack = 'y',
                                            .alsoAccepted = "sz",
                                            .waitTicks = 2,
                                            .acceptTicks = 3,
                                            .operands = 2,
                                            .name = "Speed, 28 steps"};
inline constexpr ProgrammerCommand kSpeed14{.letter = 'Z',
                                            .ack = 'z',
                                            .alsoAccepted = "sy",
                                            .waitTicks = 2,
                                            .acceptTicks = 3,
                                            .operands = 2,
                                            .name = "Speed, 14 steps"};
// Operands: address, group, bits.
inline constexpr ProgrammerCommand kFunctionGroup{.letter = 'X',
                                                  .ack = 'x',
                                                  .waitTicks = 10,
                                                  .acceptTicks = 11,
                                                  .operands = 3,
                                                  .name = "Functions"};
// Operands: address - 1 high, low, coil.
inline constexpr ProgrammerCommand kAccessory{.letter = 'T',
                                              .ack = 't',
                                              .purgeFirst = false,
                                              .waitTicks = 20,
                                              .acceptTicks = 20,
                                              .operands = 3,
                                              .name = "Accessory"};
// Operands: CV high, CV low. The reply follows the operands.
inline constexpr ProgrammerCommand kReadCv{.letter = 'C',
                                           .ack = 'c',
                                           .waitTicks = 10,
                                           .acceptTicks = 10,
                                           .operands = 2,
                                           .name = "CV Read"};
// Operands: CV high, CV low, value. The reply follows the operands.
inline constexpr ProgrammerCommand kWriteCv{.letter = 'W',
                                            .ack = 'w',
                                            .purgeFirst = false,
                                            .waitTicks = 20,
                                            .acceptTicks = 20,
                                            .operands = 3,
                                            .name = "CV Write"};
// Operands: address high (bit 7: accessory decoder), address low, CV high, CV low, value.
inline constexpr ProgrammerCommand kWriteCvOnMain{.letter = 'M',
                                                  .ack = 'm',
                                                  .purgeFirst = false,
                                                  .waitTicks = 20,
                                                  .acceptTicks = 20,
                                                  .operands = 5,
                                                  .name = "CV Write on main"};
// The firmware page's "Test".
inline constexpr ProgrammerCommand kTest{
    .letter = 'O', .ack = 'o', .purgeFirst = false, .name = "Programmer Test"};
// The firmware page's "Off": the power-off letter without its limits.
inline constexpr ProgrammerCommand kAllOff{
    .letter = 'F', .ack = 'f', .purgeFirst = false, .name = "All Off"};
// Starts the bootloader of a decoder on the programming track; the Programmer relays its prompt.
inline constexpr ProgrammerCommand kEnterBootloader{
    .letter = 'B', .ack = 'b', .purgeFirst = false, .name = "Bootloader"};
// The reset letter sent for an update: the Programmer restarts into its own bootloader, which
// prompts at the bootloader's speed.
inline constexpr ProgrammerCommand kRestartIntoBootloader{
    .letter = 'R', .ack = '>', .name = "Restart into bootloader"};

// What the Programmer takes in command mode. A letter listed twice means the first entry to the
// Programmer; the second differs only in how the program waits for its answer.
inline constexpr std::array kCommandSet{
    kPowerOn,
    kPowerOff,
    kReset,
    kStatus,
    kVersion,
    kSpeed128,
    kSpeed28,
    kSpeed14,
    kFunctionGroup,
    kAccessory,
    kReadCv,
    kWriteCv,
    kWriteCvOnMain,
    kTest,
    kAllOff,
    kEnterBootloader,
    kRestartIntoBootloader,
};

constexpr std::optional<ProgrammerCommand> find(char letter)
{
    for (const ProgrammerCommand &command : kCommandSet) {
        if (command.letter == letter)
            return command;
    }
    return std::nullopt;
}

constexpr ProgrammerCommand speedGo(char letter)
{
    for (const ProgrammerCommand &command : {kSpeed128, kSpeed28, kSpeed14}) {
        if (command.letter == letter)
            return command;
    }
    return kSpeed128;
}

constexpr ProgrammerCommand emergencyStop(char letter)
{
    ProgrammerCommand command = speedGo(letter);
    command.waitTicks = 10;
    command.acceptTicks = 11;
    return command;
}

// Reply-only requests: the letter, then a reply of fixed length within a few ticks.
inline constexpr int kStatusReplyLength = 12;
inline constexpr int kVersionDelayMs = 100;
inline constexpr int kVersionLength = 5;

// Replies that follow a CV command's operands.
inline constexpr char kReadDone = 'd';
inline constexpr int kReadReplyLength = 19;
inline constexpr int kReadReplyTicks = 20;
inline constexpr int kReadValueIndex = 4;
inline constexpr char kWriteDone = 'a';
inline constexpr int kWriteReplyLength = 3;
inline constexpr int kWriteReplyTicks = 10;

// Letters sent to a bootloader once it prompted, not to the Programmer's command mode.
namespace Bootloader {
// Asks a flash bootloader (the decoder's or the Programmer's) for its five identification bytes.
inline constexpr ProgrammerCommand kHello{.letter = '<', .purgeFirst = true, .name = "Hello"};
// Opens a burst of CV records in our own decoders' bootloader.
inline constexpr ProgrammerCommand kBurstOpen{
    .letter = '(', .ack = ')', .purgeFirst = false, .name = "Burst open"};
inline constexpr std::array kLetters{kHello, kBurstOpen};
} // namespace Bootloader

// The burst bootloader of our own decoders, reached through the Programmer.
namespace Burst {
inline constexpr char kEnter = kEnterBootloader.letter;
inline constexpr char kEnterAck = *kEnterBootloader.ack;
inline constexpr char kPrompt = '>';
inline constexpr int kPromptTicks = 20;
inline constexpr char kOpen = Bootloader::kBurstOpen.letter;
inline constexpr char kOpenAck = *Bootloader::kBurstOpen.ack;
inline constexpr char kReady = '!';
inline constexpr std::string_view kClose = "\xFF\xFF";
} // namespace Burst

} // namespace ProgrammerCommands
