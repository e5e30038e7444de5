#pragma once

#include <QString>

// Text that came from a file, made safe to print on a terminal: control characters (escape
// sequences that recolour, move the cursor or retitle the window, line breaks that forge
// lines) are shown as escapes instead of acting.
namespace TerminalText {

// Backslash as "\\", tab, line feed and carriage return as "\t", "\n", "\r", other C0 and C1
// controls and DEL as "\xNN", the line separators and direction controls as "\uNNNN";
// everything else as it is.
QString escaped(const QString &text);

} // namespace TerminalText
