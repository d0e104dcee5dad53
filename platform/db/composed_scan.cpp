// The scan in front of the print-time rewrite (MayCompose): which texts go
// to the parser, told from their characters alone.
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/db/composed_query.h"

namespace db::ora {

// A text literal is compared when it stands after or before a comparison,
// or after IN, LIKE, BETWEEN or WHEN.
bool MayCompose(const std::string& sql) {
  static const std::unordered_set<std::string_view> words = {
      "substr", "length", "instr", "lpad",  "rpad",      "pos",    "order", "group",
      "distinct", "min",  "max",   "union", "intersect", "except", "over"};
  static const std::unordered_set<std::string_view> comparing = {"in", "like", "ilike", "between", "when"};
  const char* p = sql.data();
  const char* end = p + sql.size();
  const auto comparison = [](char c) { return c == '=' || c == '<' || c == '>' || c == '!'; };
  char word[16];
  size_t wordLength = 0;  // the last token's, when it was a word that fits
  char last = 0;          // the last token's last character (blanks and "(" aside)
  while (p < end) {
    const char c = *p;
    if (std::isspace(static_cast<unsigned char>(c)) || c == '(') {
      ++p;
    } else if (c == '-' && p + 1 < end && p[1] == '-') {
      while (p < end && *p != '\n') ++p;
    } else if (c == '/' && p + 1 < end && p[1] == '*') {
      const size_t close = sql.find("*/", static_cast<size_t>(p - sql.data()) + 2);
      p = close == std::string::npos ? end : sql.data() + close + 2;
    } else if (c == '"') {
      const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
      p = close ? close + 1 : end;
      last = '"';
      wordLength = 0;
    } else if (c == '\'') {
      const bool escapes = last == 'e' && wordLength == 1 && p > sql.data() && (p[-1] == 'e' || p[-1] == 'E');
      if (comparison(last) || (wordLength && comparing.count(std::string_view(word, wordLength)))) return true;
      for (++p; p < end; ++p) {
        if (escapes && *p == '\\' && p + 1 < end) {
          ++p;
        } else if (*p == '\'') {
          if (p + 1 < end && p[1] == '\'') {
            ++p;
          } else {
            break;
          }
        }
      }
      if (p < end) ++p;
      const char* next = p;
      while (next < end && (std::isspace(static_cast<unsigned char>(*next)) || *next == ')')) ++next;
      if (next < end && comparison(*next)) return true;
      last = '\'';
      wordLength = 0;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t n = 0;
      bool fits = true;
      while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '$')) {
        if (n < sizeof word)
          word[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        else
          fits = false;
        ++p;
      }
      if (fits && words.count(std::string_view(word, n))) return true;
      wordLength = fits ? n : 0;
      last = word[fits ? n - 1 : 0];
    } else {
      last = c;
      wordLength = 0;
      ++p;
    }
  }
  return false;
}

}  // namespace db::ora
