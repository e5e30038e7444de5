#pragma once

#include <optional>
#include <string_view>

// One command of the Programmer: its letter, the acknowledgements accepted, whether the input is
// purged before it, the wait and accept limits in reply ticks (no wait limit: only the
// acknowledgement or Cancel end the wait) and how many operand bytes follow an acknowledgement.
struct ProgrammerCommand
{
    char letter = 0;
    std::string_view acks;
    bool purgeFirst = true;
    std::optional<int> waitTicks;
    int acceptTicks = 0;
    int operandCount = 0;
};

// Every command the Programmer knows, in one place.
namespace ProgrammerCommands {

inline constexpr ProgrammerCommand kPowerOn{'D', "d", true, 2, 2, 0};
inline constexpr ProgrammerCommand kPowerOff{'F', "f", true, 4, 4, 0};
inline constexpr ProgrammerCommand kReset{'R', "r", false, 4, 4, 0};
// Operands: CV high, CV low. The reply follows the operands.
inline constexpr ProgrammerCommand kReadCv{'C', "c", true, 10, 10, 2};
// Operands: CV high, CV low, value. The reply follows the operands.
inline constexpr ProgrammerCommand kWriteCv{'W', "w", false, 20, 20, 3};
// Operands: address high (bit 7: accessory decoder), address low, CV high, CV low, value.
inline constexpr ProgrammerCommand kWriteCvOnMain{'M', "m", false, 20, 20, 5};
// Operands: address, group, bits.
inline constexpr ProgrammerCommand kFunctionGroup{'X', "x", true, 10, 11, 3};
// Operands: address - 1 high, low, coil.
inline constexpr ProgrammerCommand kAccessory{'T', "t", false, 20, 20, 3};

// The speed letter depends on the speed-step mode ('S' 128, 'Y' 28, 'Z' 14 steps); any of the
// three acknowledgements is accepted. Operands: address, speed byte.
inline constexpr std::string_view kSpeedAcks = "syz";
inline constexpr ProgrammerCommand speedGo(char letter)
{
    return {letter, kSpeedAcks, true, 2, 3, 2};
}
inline constexpr ProgrammerCommand emergencyStop(char letter)
{
    return {letter, kSpeedAcks, true, 10, 11, 2};
}

// Reply-only requests: the letter, then a reply of fixed length within a few ticks.
inline constexpr char kStatus = 'I';
inline constexpr int kStatusReplyLength = 12;
inline constexpr int kStatusReplyTicks = 2;
inline constexpr char kVersion = 'V';
inline constexpr int kVersionDelayMs = 100;
inline constexpr int kMinVersionLength = 5;
inline constexpr int kVersionReplyTicks = 2;

// Replies that follow a CV command's operands.
inline constexpr char kReadDone = 'd';
inline constexpr int kReadReplyLength = 19;
inline constexpr int kReadReplyTicks = 20;
inline constexpr int kReadValueIndex = 4;
inline constexpr char kWriteDone = 'a';
inline constexpr int kWriteReplyLength = 3;
inline constexpr int kWriteReplyTicks = 10;

// The burst bootloader of our own decoders, reached through the Programmer.
namespace Burst {
inline constexpr char kEnter = 'B';
inline constexpr char kEnterAck = 'b';
inline constexpr char kPrompt = '>';
inline constexpr int kPromptTicks = 20;
inline constexpr char kOpen = '(';
inline constexpr char kOpenAck = ')';
inline constexpr char kReady = '!';
inline constexpr std::string_view kClose = "\xFF\xFF";
} // namespace Burst

} // namespace ProgrammerCommands
