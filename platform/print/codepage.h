// Code pages of the printer (PC 850) and of the PDF fonts (WinAnsi, CP 1252).
// One output byte per character, so texts keep their columns: a character
// the code page lacks becomes its plain letter (ŝ -> s), typographic quotes
// and dashes their ASCII forms, anything else '?'; control characters become
// blanks, so a text can never carry printer commands.
#pragma once

#include <string>
#include <string_view>

namespace prn {

// The characters the printer prints for a text, one for each: PC 850's own,
// else the fallback; a control character and U+00A0 as a blank. The ESC/P
// stream and both previews take their characters from here.
std::u32string PrinterChars(std::string_view utf8);
std::string ToPC850(std::string_view utf8);
std::string FromPC850(std::string_view bytes);  // to UTF-8; control bytes kept as they are
std::string ToWinAnsi(std::string_view utf8);
std::string ToWinAnsi(std::u32string_view chars);
// C0 and C1 control characters and DEL.
inline bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace prn
