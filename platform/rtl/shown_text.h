// Texts as a terminal shows them. A text may come from the database or a
// file (what another user wrote): a control byte in it would move the
// cursor, clear the screen or set the terminal's title, a bidirectional
// control would turn the rest of its line around, a line break would start
// a line that looks like the program's own, and a long line would bury
// what the message says. Shown, each control character is written out as
// its escape (a byte as "\x1B", a character as "\u009B" or "\u202E"), so
// that every byte of the text stays readable and none acts.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rtl {

// The longest line shown, in characters; a longer one is cut, "…" at its end.
inline constexpr std::size_t kShownLineMax = 1000;

// The characters that set the direction of what follows them on a line
// (U+061C, U+200E, U+200F, U+202A .. U+202E, U+2066 .. U+2069).
bool IsBidiControl(char32_t c);
// The line and paragraph separators (U+2028, U+2029): a line break to
// whatever reads Unicode's, none to the terminal.
bool IsLineSeparator(char32_t c);

// The text with each control character escaped: C0, DEL, C1 (U+0080 ..
// U+009F), the bidirectional controls, the line and paragraph separators
// and every byte that is no UTF-8. A
// line break (LF, CR or CR LF, as a dialog's text breaks its lines) is a
// line feed; each line is cut to `max` characters as shown.
std::string ShownText(std::string_view text, std::size_t max = kShownLineMax);
// The same on one line: a line break is escaped too ("\x0D", "\x0A").
std::string ShownLine(std::string_view text, std::size_t max = kShownLineMax);
// Every control character escaped, line breaks too, and nothing cut (what
// a quoted dump of a value holds).
std::string EscapedText(std::string_view text);
// The text between double quotes, as a dump quotes it: \" \\ \r \n \t, and
// every other control character escaped as ShownLine escapes it; cut to
// `max` characters, the quotes counted (the closing one stays, "…" before
// it).
std::string QuotedLine(std::string_view text, std::size_t max = std::string_view::npos);

// How ShownLines shows each line of a text: as ShownLine, or quoted (QuotedLine).
enum class TShownAs { Plain, Quoted };

// A text written a line for each of its lines (LF, CR or CR LF end one),
// each line `head`, the line as shown, and on the last line `tail`, ended
// by a line feed: no line break of the text starts a line that does not
// say whose it is. Each line of the text is cut so that its whole line
// keeps to `max` characters. `head` and `tail` are texts as shown (no
// control character of theirs is escaped).
std::string ShownLines(std::string_view head, std::string_view text, std::string_view tail = {},
                       TShownAs as = TShownAs::Plain, std::size_t max = kShownLineMax);

// The text cut to `max` characters (never inside a character), "…" in place
// of the rest; as it is when it is no longer.
std::string CutText(std::string_view text, std::size_t max);

}  // namespace rtl
