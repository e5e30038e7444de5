#pragma once

#include <QString>

#include <variant>

struct DecoderIdentity;

// The address "Use on the locomotive page" puts into the Multi-function Decoder page, or why
// it cannot: the Programmer drives a locomotive by a one-byte short address, so a decoder
// answering to its long address (or to none) cannot be driven from there.
std::variant<int, QString> locomotivePageAddress(const DecoderIdentity &identity);
