#pragma once

#include <QString>

#include <optional>

// CV values and other small numbers as people type them and files hold them: ASCII decimal
// digits only. Other scripts' digits (Arabic-Indic, full-width) look like numbers but the
// conversions read them as 0, which would write a value nobody asked for.
namespace CvValueText {

inline constexpr int kLargestValue = 255;

// The number written in text, from 0 to largest: ASCII digits, leading zeros allowed, blanks
// (spaces and tabs) around them ignored; nothing else.
std::optional<int> decimal(const QString &text, int largest);

// A CV value: decimal from 0 to 255.
std::optional<int> value(const QString &text);

} // namespace CvValueText
