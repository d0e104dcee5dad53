#include "platform/print/codepage.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"

namespace prn {
namespace {

// PC 850 bytes 0x80..0xFF as Unicode.
constexpr char16_t kPC850High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Unicode U+00A0..U+00FF in PC 850 (U+00A0 is sent as a plain blank).
constexpr uint8_t kLatin1ToPC850[96] = {
    0x20, 0xAD, 0xBD, 0x9C, 0xCF, 0xBE, 0xDD, 0xF5, 0xF9, 0xB8, 0xA6, 0xAE,
    0xAA, 0xF0, 0xA9, 0xEE, 0xF8, 0xF1, 0xFD, 0xFC, 0xEF, 0xE6, 0xF4, 0xFA,
    0xF7, 0xFB, 0xA7, 0xAF, 0xAC, 0xAB, 0xF3, 0xA8, 0xB7, 0xB5, 0xB6, 0xC7,
    0x8E, 0x8F, 0x92, 0x80, 0xD4, 0x90, 0xD2, 0xD3, 0xDE, 0xD6, 0xD7, 0xD8,
    0xD1, 0xA5, 0xE3, 0xE0, 0xE2, 0xE5, 0x99, 0x9E, 0x9D, 0xEB, 0xE9, 0xEA,
    0x9A, 0xED, 0xE8, 0xE1, 0x85, 0xA0, 0x83, 0xC6, 0x84, 0x86, 0x91, 0x87,
    0x8A, 0x82, 0x88, 0x89, 0x8D, 0xA1, 0x8C, 0x8B, 0xD0, 0xA4, 0x95, 0xA2,
    0x93, 0xE4, 0x94, 0xF6, 0x9B, 0x97, 0xA3, 0x96, 0x81, 0xEC, 0xE7, 0x98,
};

// CP 1252 bytes 0x80..0x9F as Unicode (0 where undefined).
constexpr char16_t kWinAnsiHigh[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// What is left of a character no letter stands for: the ASCII form of a
// typographic quote, dash or space, '?' for anything else.
char Fallback(char32_t c) {
  switch (c) {
    case 0x2018: case 0x2019: case 0x201A: case 0x201B: case 0x2032: case 0x2039: case 0x203A:
      return '\'';
    case 0x201C: case 0x201D: case 0x201E: case 0x201F: case 0x2033: case 0x00AB: case 0x00BB:
      return '"';
    case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
      return '-';
    case 0x2026:
      return '.';
    case 0x2022: case 0x2219:
      return '*';
    case 0x20AC:
      return 'E';
    case 0x2007: case 0x2009: case 0x200A: case 0x202F: case 0x2002: case 0x2003:
      return ' ';
    default:
      return '?';
  }
}

// The byte 0x80 + i of PC 850 that shows `c`; -1 when none does.
int PC850High(char32_t c) {
  for (int i = 0; i < 128; ++i)
    if (kPC850High[i] == c) return i;
  return -1;
}

// The byte 0x80 + i of CP 1252 that shows `c`; -1 when none does.
int WinAnsiHigh(char32_t c) {
  for (int i = 0; i < 32; ++i)
    if (kWinAnsiHigh[i] != 0 && kWinAnsiHigh[i] == c) return i;
  return -1;
}

// The printable characters of each table (U+00A0 goes as a blank).
bool InPC850(char32_t c) { return (c >= 0x20 && c < 0x7F) || (c > 0xA0 && c <= 0xFF) || PC850High(c) >= 0; }
bool InWinAnsi(char32_t c) { return (c >= 0x20 && c < 0x7F) || (c > 0xA0 && c <= 0xFF) || WinAnsiHigh(c) >= 0; }

const icu::Normalizer2& Normalizer(bool composing) {
  UErrorCode err = U_ZERO_ERROR;
  const icu::Normalizer2* n =
      composing ? icu::Normalizer2::getNFCInstance(err) : icu::Normalizer2::getNFDInstance(err);
  if (U_FAILURE(err) || n == nullptr) throw rtl::Exception("ICU: Unicode normalization data missing");
  return *n;
}

// ICU's ASCII spelling of the Latin letters (Ł -> L, Œ -> OE); one
// instance a thread, made the first time a letter needs it.
icu::Transliterator* LatinAscii() {
  thread_local const std::unique_ptr<icu::Transliterator> t = [] {
    UErrorCode err = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance("Latin-ASCII", UTRANS_FORWARD, err));
    if (U_FAILURE(err)) made.reset();
    return made;
  }();
  return t.get();
}

// The nearest character a table has for a composed one it lacks: its letter
// with those of its accents the table has it with (ệ -> ê, ő -> o), else the
// first letter of ICU's ASCII spelling (Ł -> L, Œ -> O), else the fallback.
char32_t Nearest(char32_t c, bool (*has)(char32_t)) {
  icu::UnicodeString parts;
  if (Normalizer(false).getDecomposition(static_cast<UChar32>(c), parts) && parts.length() > 0 &&
      has(static_cast<char32_t>(parts.char32At(0)))) {
    UChar32 letter = parts.char32At(0);
    for (int32_t i = parts.moveIndex32(0, 1); i < parts.length(); i = parts.moveIndex32(i, 1)) {
      const UChar32 with = Normalizer(true).composePair(letter, parts.char32At(i));
      if (with >= 0 && has(static_cast<char32_t>(with))) letter = with;
    }
    return static_cast<char32_t>(letter);
  }
  icu::Transliterator* latin = u_isalpha(static_cast<UChar32>(c)) ? LatinAscii() : nullptr;
  if (latin != nullptr) {
    icu::UnicodeString s(static_cast<UChar32>(c));
    latin->transliterate(s);
    const auto first = s.length() > 0 ? static_cast<char32_t>(s.char32At(0)) : c;
    if ((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')) return first;
  }
  return static_cast<unsigned char>(Fallback(c));
}

char32_t CharIn(char32_t c, bool (*has)(char32_t)) {
  if (IsControl(c) || c == 0xA0) return U' ';
  if (has(c)) return c;
  return Nearest(c, has);
}

}  // namespace

std::u32string PrinterChars(std::string_view utf8) {
  std::u32string cs = rtl::ComposedChars(rtl::ToChars(utf8));
  for (char32_t& c : cs) c = CharIn(c, InPC850);
  return cs;
}

std::string ToPC850(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char32_t c : PrinterChars(utf8)) {
    if (c < 0x80) out += static_cast<char>(c);
    else if (c <= 0xFF) out += static_cast<char>(kLatin1ToPC850[c - 0xA0]);
    else out += static_cast<char>(0x80 + PC850High(c));
  }
  return out;
}

std::string FromPC850(std::string_view bytes) {
  std::u32string cs;
  cs.reserve(bytes.size());
  for (char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    cs += b < 0x80 ? char32_t{b} : char32_t{kPC850High[b - 0x80]};
  }
  return rtl::FromChars(cs);
}

std::string ToWinAnsi(std::u32string_view chars) {
  std::string out;
  out.reserve(chars.size());
  for (char32_t c : chars) {
    const char32_t w = CharIn(c, InWinAnsi);
    out += static_cast<char>(w < 0x100 ? static_cast<int>(w) : 0x80 + WinAnsiHigh(w));
  }
  return out;
}

std::string ToWinAnsi(std::string_view utf8) { return ToWinAnsi(rtl::ComposedChars(rtl::ToChars(utf8))); }

}  // namespace prn
