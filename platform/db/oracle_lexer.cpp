#include "platform/db/oracle_lexer.h"

#include "platform/db/oracle_errors.h"
#include "platform/rtl/sysutils.h"

namespace db::ora {

namespace {

bool IsIdentStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return IsIdentStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

}  // namespace

bool Token::Is(Tok t, std::string_view s) const { return type == t && text == s; }

bool Token::IsWord(std::string_view keyword) const { return type == Tok::Ident && rtl::SameText(text, keyword); }

std::vector<Token> Lex(std::string_view s) {
  std::vector<Token> out;
  size_t i = 0, n = s.size();
  bool gap = false;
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
      size_t end = s.find('"', i + 1);
      if (end == std::string_view::npos) Raise(1740, "missing double quote in identifier");
      push(Tok::QIdent, std::string(s.substr(i + 1, end - i - 1)), start);
      i = end + 1;
      continue;
    }
    if ((c == 'N' || c == 'n') && i + 1 < n && s[i + 1] == '\'') {  // N'...' national literal
      ++i;
      continue;
    }
    if (IsIdentStart(c)) {
      while (i < n && IsIdentChar(static_cast<unsigned char>(s[i]))) ++i;
      push(Tok::Ident, std::string(s.substr(start, i - start)), start);
      continue;
    }
    if (IsDigit(c) || (c == '.' && i + 1 < n && IsDigit(static_cast<unsigned char>(s[i + 1])))) {
      while (i < n && IsDigit(static_cast<unsigned char>(s[i]))) ++i;
      if (i < n && s[i] == '.' && !(i + 1 < n && s[i + 1] == '.')) {
        ++i;
        while (i < n && IsDigit(static_cast<unsigned char>(s[i]))) ++i;
      }
      if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        size_t j = i + 1;
        if (j < n && (s[j] == '+' || s[j] == '-')) ++j;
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
      while (j < n && IsIdentChar(static_cast<unsigned char>(s[j]))) ++j;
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
    push(Tok::Op, std::string(1, static_cast<char>(c)), start);
    ++i;
  }
  return out;
}

}  // namespace db::ora
