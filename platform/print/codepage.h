// Code pages of the printer (PC 850) and of the PDF fonts (WinAnsi, CP 1252).
// A text is composed first (Unicode NFC, so "A" typed with a separate tilde
// is the one character "Ã"); then one output byte per character, so texts
// keep their columns: a letter the code page lacks becomes the nearest one it
// has (ệ -> ê, ő -> o, Ł -> L), typographic quotes and dashes their ASCII
// forms, anything else '?'; control characters become blanks, so a text can
// never carry printer commands.
#pragma once

#include <string>
#include <string_view>

namespace prn {

// The characters the printer prints for a text, one for each character of
// its composed form: PC 850's own, else the nearest it has; a control
// character and U+00A0 as a blank. The ESC/P stream and both previews take
// their characters from here.
std::u32string PrinterChars(std::string_view utf8);
std::string ToPC850(std::string_view utf8);
std::string FromPC850(std::string_view bytes);  // to UTF-8; control bytes kept as they are
// ESC ( t: PC 850 into character table 1; ESC t 1: print from table 1. What
// every job sends before its first text.
inline constexpr std::string_view kSelectPC850{"\x1b(t\x03\x00\x01\x03\x00\x1bt\x01", 11};
std::string ToWinAnsi(std::string_view utf8);
std::string ToWinAnsi(std::u32string_view chars);
// C0 and C1 control characters and DEL.
inline bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace prn
