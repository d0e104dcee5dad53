/*
 * Cuts an Oracle SQL or PL/SQL text into tokens in one pass from left to right. Lex tries the
 * branches in a fixed order at each byte: blanks and comments, then quoted forms, names, numbers,
 * binds, the outer join mark and last the operators, so a longer or more special form has to be
 * tested before the plain one it starts like. Each turn moves past at least one byte or raises an
 * ORA error. Comments leave no token behind, just a gap noted on the next one.
 */
#include "platform/db/oracle_lexer.h"

#include "platform/db/oracle_errors.h"
#include "platform/rtl/sysutils.h"

namespace db::ora {

namespace {

// The bytes of a valid UTF-8 character of two to four bytes at s[i]; 0 for
// any other byte. Only whole characters are letters of a name: a stray byte
// stands alone, so what follows it ("$2") is read as after any other sign.
size_t Utf8Letter(std::string_view s, size_t i) {
  // Past the end this reads as 0, which fails every range test below, so a character cut off by
  // the end of the text yields 0.
  const auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
  const unsigned c = at(0);
  const auto cont = [&](size_t k, unsigned lo = 0x80, unsigned hi = 0xBF) { return at(k) >= lo && at(k) <= hi; };
  // C0 and C1 could only spell an ASCII character in two bytes, which UTF-8 forbids, so the range
  // starts at C2.
  if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    // After E0 a second byte below A0 would be an overlong form, and after ED one above 9F would
    // be a surrogate; neither is valid UTF-8.
    const bool second = c == 0xE0 ? cont(1, 0xA0) : c == 0xED ? cont(1, 0x80, 0x9F) : cont(1);
    return second && cont(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    // After F0 a second byte below 90 is overlong, and after F4 one above 8F lies beyond U+10FFFF.
    const bool second = c == 0xF0 ? cont(1, 0x90) : c == 0xF4 ? cont(1, 0x80, 0x8F) : cont(1);
    return second && cont(2) && cont(3) ? 4 : 0;
  }
  return 0;
}

bool IsAsciiIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsAsciiIdentChar(unsigned char c) { return IsAsciiIdentStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }

// The bytes of the name character at s[i] (a letter when `start`); 0 when
// none begins there.
size_t IdentChar(std::string_view s, size_t i, bool start) {
  // The caller makes sure that i lies inside the text.
  const auto c = static_cast<unsigned char>(s[i]);
  if (c >= 0x80) return Utf8Letter(s, i);
  return (start ? IsAsciiIdentStart(c) : IsAsciiIdentChar(c)) ? 1 : 0;
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

bool Token::Is(Tok t, std::string_view s) const { return type == t && text == s; }

// Quoted names fail this test, so a column written "ORDER" is not taken for the keyword.
bool Token::IsWord(std::string_view keyword) const { return type == Tok::Ident && rtl::SameText(text, keyword); }

std::vector<Token> Lex(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0, n = s.size();
  bool gap = false;
  // The gap seen since the last token goes to this one and is then cleared.
  auto push = [&](Tok t, std::string text, size_t pos) {
    out.push_back(Token{t, std::move(text), gap, pos});
    gap = false;
  };
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (IsBlank(c)) {
      gap = true;
      ++i;
      continue;
    }
    if (c == '-' && i + 1 < n && s[i + 1] == '-') {
      while (i < n && s[i] != '\n') ++i;
      gap = true;
      continue;
    }
    if (c == '/' && i + 1 < n && s[i + 1] == '*') {
      size_t end = s.find("*/", i + 2);
      if (end == std::string_view::npos) Raise(1742, "comment not terminated properly");
      i = end + 2;
      gap = true;
      continue;
    }
    size_t start = i;
    if (c == '\'') {
      std::string text;
      ++i;
      for (;;) {
        if (i >= n) Raise(1756, "quoted string not properly terminated");
        if (s[i] == '\'') {
          // A doubled quote stands for one: 'it''s' gives the text it's.
          if (i + 1 < n && s[i + 1] == '\'') {
            text += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        text += s[i++];
      }
      push(Tok::String, std::move(text), start);
      continue;
    }
    if (c == '"') {
      // The name runs to the next double quote; doubling it is no escape here, unlike in a
      // literal.
      size_t end = s.find('"', i + 1);
      if (end == std::string_view::npos) Raise(1740, "missing double quote in identifier");
      push(Tok::QIdent, std::string(s.substr(i + 1, end - i - 1)), start);
      i = end + 1;
      continue;
    }
    // This must come before the name branch, which would read the N as a name. The prefix is
    // dropped and the next turn reads the literal.
    if ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'') {  // N'...' national literal
      ++i;
      continue;
    }
    if (size_t len = IdentChar(s, i, true)) {
      do i += len;
      while (i < n && (len = IdentChar(s, i, false)) != 0);
      push(Tok::Ident, std::string(s.substr(start, i - start)), start);
      continue;
    }
    if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < n && IsDigit(static_cast<unsigned char>(s[i]))) ++i;
      // A point followed by another is left alone, so the range 1..10 gives 1, two points and 10
      // rather than "1." and ".10".
      if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
        ++i;
        while (i < n && IsDigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
        // The exponent is taken only when a digit follows: 1e3 is one number, while 1em gives 1
        // and the name em.
        if (j < n && IsDigit(static_cast<unsigned char>(s[j]))) {
          i = j;
          while (i < n && IsDigit(static_cast<unsigned char>(s[i]))) ++i;
        }
      }
      push(Tok::Number, std::string(s.substr(start, i - start)), start);
      continue;
    }
    if (c == ':') {
      if (i + 1 < n && s[i + 1] == '=') {
        push(Tok::Op, ":=", start);
        i += 2;
        continue;
      }
      if (i + 1 < n && s[i + 1] == '"') {
        size_t end = s.find('"', i + 2);
        if (end == std::string_view::npos) Raise(1740, "missing double quote in identifier");
        push(Tok::Bind, std::string(s.substr(i + 2, end - i - 2)), start);
        i = end + 1;
        continue;
      }
      size_t j = i + 1;
      // Tested as inner characters, not as a first letter, so that :1 is a bind too.
      for (size_t len = 0; j < n && (len = IdentChar(s, j, false)) != 0;) j += len;
      if (j > i + 1) {
        push(Tok::Bind, std::string(s.substr(i + 1, j - i - 1)), start);
        i = j;
        continue;
      }
      push(Tok::Op, ":", start);
      ++i;
      continue;
    }
    if (c == '(') {
      // (+) with optional blanks inside
      size_t j = i + 1;
      while (j < n && IsBlank(static_cast<unsigned char>(s[j]))) ++j;
      // For "(+5)" the closing parenthesis does not follow the sign, so a plain "(" is pushed and
      // the rest is read again.
      if (j < n && s[j] == '+') {
        size_t k = j + 1;
        while (k < n && IsBlank(static_cast<unsigned char>(s[k]))) ++k;
        if (k < n && s[k] == ')') {
          push(Tok::OuterJoin, "(+)", start);
          i = k + 1;
          continue;
        }
      }
      push(Tok::Op, "(", start);
      ++i;
      continue;
    }
    auto two = s.substr(i, 2);
    if (two == "||" || two == "<>" || two == "!=" || two == "^=" || two == "<=" || two == ">=" || two == "=>") {
      push(Tok::Op, std::string(two), start);
      i += 2;
      continue;
    }
    // Whatever is left becomes a one-byte operator, a stray non-ASCII byte included.
    push(Tok::Op, std::string(1, static_cast<char>(c)), start);
    ++i;
  }
  return out;
}

}  // namespace db::ora
