// Texts as a terminal shows them. A text may come from the database or a
// file (what another user wrote): a control byte in it would move the
// cursor, clear the screen or set the terminal's title, and a long one
// would bury what the message says. Shown, each control character is
// written out as its escape (a byte as "\x1B", a C1 character as "\u009B"),
// so that every byte of the text stays readable and none acts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

// The longest line shown, in characters; a longer one is cut, "…" at its end.
inline constexpr std::size_t kShownLineMax = 1000;

// The text with each control character escaped: C0, DEL, C1 (U+0080 ..
// U+009F) and every byte that is no UTF-8. A line break (LF, CR or CR LF,
// as a dialog's text breaks its lines) is a line feed; each line is cut to
// `max` characters as shown.
std::string ShownText(std::string_view text, std::size_t max = kShownLineMax);
// The same on one line: a line break is escaped too ("\x0D", "\x0A").
std::string ShownLine(std::string_view text, std::size_t max = kShownLineMax);
// Every control character escaped, line breaks too, and nothing cut (what
// a quoted dump of a value holds).
std::string EscapedText(std::string_view text);
// The text cut to `max` characters (never inside a character), "…" in place
// of the rest; as it is when it is no longer.
std::string CutText(std::string_view text, std::size_t max);

}  // namespace rtl
