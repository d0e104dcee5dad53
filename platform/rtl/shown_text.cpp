#include "platform/rtl/shown_text.h"

#include <cstdio>

#include "platform/rtl/utf8.h"

namespace rtl {

namespace {

constexpr std::string_view kReticencias = "\u2026";

// One character of `s` at `i` (`len` bytes) as shown: itself, or its escape
// (written into `escape`).
std::string_view Piece(std::string_view s, std::size_t i, std::size_t len, char (&escape)[8]) {
  const auto b = static_cast<unsigned char>(s[i]);
  if (len == 1 && (b < 0x20 || b >= 0x7F)) {
    std::snprintf(escape, sizeof escape, "\\x%02X", b);
    return escape;
  }
  if (len == 2 && b == 0xC2 && static_cast<unsigned char>(s[i + 1]) <= 0x9F) {
    std::snprintf(escape, sizeof escape, "\\u00%02X", static_cast<unsigned char>(s[i + 1]) & 0xFFu);
    return escape;
  }
  return s.substr(i, len);
}

// The characters of a shown piece: an escape is ASCII, anything else one.
std::size_t Chars(std::string_view piece) { return piece.size() > 1 && piece.front() == '\\' ? piece.size() : 1; }

// One line as shown, cut to `max` characters: an escape goes whole or not at all.
void ShowLine(std::string_view line, std::size_t max, std::string& out) {
  char escape[8];
  std::size_t total = 0;
  if (max != std::string_view::npos)
    for (std::size_t i = 0; i < line.size() && total <= max;) {
      const std::size_t len = utf8::CharLen(line, i);
      total += Chars(Piece(line, i, len, escape));
      i += len;
    }
  const bool cortada = max != std::string_view::npos && total > max;
  const std::size_t limite = cortada ? max - 1 : std::string_view::npos;
  std::size_t shown = 0;
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t len = utf8::CharLen(line, i);
    const std::string_view p = Piece(line, i, len, escape);
    if (cortada && shown + Chars(p) > limite) break;
    out += p;
    shown += Chars(p);
    i += len;
  }
  if (cortada) out += kReticencias;
}

}  // namespace

std::string ShownText(std::string_view text, std::size_t max) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t inicio = 0;;) {
    const std::size_t fim = text.find_first_of("\r\n", inicio);
    ShowLine(text.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio), max, out);
    if (fim == std::string_view::npos) break;
    out += '\n';
    inicio = fim + (text.compare(fim, 2, "\r\n") == 0 ? 2 : 1);
  }
  return out;
}

std::string ShownLine(std::string_view text, std::size_t max) {
  std::string out;
  out.reserve(text.size());
  ShowLine(text, max, out);
  return out;
}

std::string EscapedText(std::string_view text) { return ShownLine(text, std::string_view::npos); }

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
