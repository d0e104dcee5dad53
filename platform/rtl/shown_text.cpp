#include "platform/rtl/shown_text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/rtl/utf8.h"

namespace rtl {

namespace {

constexpr std::string_view kReticencias = "\u2026";
constexpr std::size_t kSemCorte = std::string_view::npos;
// What a dump writes for these characters of a quoted text.
constexpr std::pair<unsigned char, std::string_view> kEscapesDeDump[] = {
    {'"', "\\\""}, {'\\', "\\\\"}, {'\r', "\\r"}, {'\n', "\\n"}, {'\t', "\\t"}};

// One character of `s` at `i` (`len` bytes) as shown: itself, or its escape
// (written into `escape`). Quoted, the quote, the backslash and the line
// breaks and tab have the escapes of a dump.
std::string_view Piece(std::string_view s, std::size_t i, std::size_t len, TShownAs as, char (&escape)[12]) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (len == 1) {
    if (as == TShownAs::Quoted)
      for (const auto& [c, e] : kEscapesDeDump)
        if (b == c) return e;
    if (b < 0x20 || b >= 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02X", b);
      return escape;
    }
    return s.substr(i, 1);
  }
  if (len <= 3) {
    std::size_t j = i;
    const char32_t c = utf8::Next(s, j);
    if ((c >= 0x80 && c <= 0x9F) || IsBidiControl(c) || IsLineSeparator(c)) {
      std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
      return escape;
    }
  }
  return s.substr(i, len);
}

// The characters of a shown piece: an escape is ASCII, anything else one.
std::size_t Chars(std::string_view piece) { return piece.size() > 1 && piece.front() == '\\' ? piece.size() : 1; }

std::size_t Characters(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); ++n) i += utf8::CharLen(s, i);
  return n;
}

// One line as shown, cut to `max` characters (quoted, the quotes counted):
// an escape goes whole or not at all.
void ShowLine(std::string_view line, std::size_t max, TShownAs as, std::string& out) {
  char escape[12];
  const std::size_t aspas = as == TShownAs::Quoted ? 2 : 0;
  std::size_t total = aspas;
  if (max != kSemCorte)
    for (std::size_t i = 0; i < line.size() && total <= max;) {
      const std::size_t len = utf8::CharLen(line, i);
      total += Chars(Piece(line, i, len, as, escape));
      i += len;
    }
  const bool cortada = max != kSemCorte && total > max;
  // What of the line fits beside "…" and the quotes.
  const std::size_t limite = !cortada ? kSemCorte : max > aspas + 1 ? max - aspas - 1 : 0;
  if (aspas > 0) out += '"';
  std::size_t shown = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t len = utf8::CharLen(line, i);
    const std::string_view p = Piece(line, i, len, as, escape);
    if (cortada && shown + Chars(p) > limite) break;
    out += p;
    shown += Chars(p);
    i += len;
  }
  if (cortada) out += kReticencias;
  if (aspas > 0) out += '"';
}

// Calls `f(line, last)` for each line of `text`: LF, CR or CR LF end one.
template <class F>
void EachLine(std::string_view text, F f) {
  for (std::size_t inicio = 0;;) {
    const std::size_t fim = text.find_first_of("\r\n", inicio);
    const bool ultima = fim == std::string_view::npos;
    f(text.substr(inicio, ultima ? std::string_view::npos : fim - inicio), ultima);
    if (ultima) break;
    inicio = fim + (text.compare(fim, 2, "\r\n") == 0 ? 2 : 1);
  }
}

}  // namespace

bool IsBidiControl(char32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsLineSeparator(char32_t c) { return c == 0x2028 || c == 0x2029; }

std::string ShownText(std::string_view text, std::size_t max) {
  std::string out;
  out.reserve(text.size());
  EachLine(text, [&](std::string_view linha, bool ultima) {
    ShowLine(linha, max, TShownAs::Plain, out);
    if (!ultima) out += '\n';
  });
  return out;
}

std::string ShownLine(std::string_view text, std::size_t max) {
  std::string out;
  out.reserve(text.size());
  ShowLine(text, max, TShownAs::Plain, out);
  return out;
}

std::string EscapedText(std::string_view text) { return ShownLine(text, kSemCorte); }

std::string QuotedLine(std::string_view text, std::size_t max) {
  std::string out;
  out.reserve(text.size() + 2);
  ShowLine(text, max, TShownAs::Quoted, out);
  return out;
}

std::string ShownLines(std::string_view head, std::string_view text, std::string_view tail, TShownAs as,
                       std::size_t max) {
  std::string out;
  out.reserve(text.size() + head.size() + tail.size() + 1);
  const std::size_t cabeca = Characters(head), cauda = Characters(tail);
  // The least a line of the text shows: "…", quoted "\"…\"".
  const std::size_t minimo = as == TShownAs::Quoted ? 3 : 1;
  EachLine(text, [&](std::string_view linha, bool ultima) {
    const std::size_t fixos = cabeca + (ultima ? cauda : 0);
    const std::size_t espaco = max == kSemCorte ? kSemCorte : std::max(fixos < max ? max - fixos : 0, minimo);
    std::string mostrada(head);
    ShowLine(linha, espaco, as, mostrada);
    if (ultima) mostrada += tail;
    // A head or tail that leaves the text no room is cut with it.
    out += max != kSemCorte && fixos + minimo > max ? CutText(mostrada, max) : mostrada;
    out += '\n';
  });
  return out;
}

std::string CutText(std::string_view text, std::size_t max) {
  std::size_t chars = 0, i = 0;
  for (; i < text.size() && chars < max; ++chars) i += utf8::CharLen(text, i);
  if (i >= text.size()) return std::string(text);
  // The last character that would fit gives way to "…".
  std::size_t corte = 0;
  for (std::size_t c = 0; c + 1 < max && corte < text.size(); ++c) corte += utf8::CharLen(text, corte);
  return std::string(text.substr(0, corte)) + std::string(kReticencias);
}

}  // namespace rtl
