// The scan in front of the print-time rewrite (MayCompose): which texts go
// to the parser, told from their characters alone.
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>

#include "platform/db/composed_query.h"

namespace db::ora {

// Any two values compared may be texts, which compare composed: a
// comparison operator, or a word that compares (IN, LIKE, ILIKE, SIMILAR,
// BETWEEN, CASE ... WHEN, IS DISTINCT FROM), sends the text to the parser,
// wherever its operands stand (an IN list's later items, BETWEEN's upper
// bound, two columns). Literals, quoted names and comments are skipped; a
// text the scan cannot read to its end goes to the parser.
bool MayCompose(const std::string& sql) {
  static const std::unordered_set<std::string_view> words = {
      "substr", "length", "instr",   "lpad",      "rpad",   "pos",  "order", "group", "distinct", "min",
      "max",    "union",  "intersect", "except",  "over",   "in",   "like",  "ilike", "similar",  "between",
      "when"};
  const char* p = sql.data();
  const char* end = p + sql.size();
  char word[16];
  bool afterE = false;  // the last token was the word E (E'...' reads backslash escapes)
  while (p < end) {
    const char c = *p;
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++p;
      afterE = false;
    } else if (c == '-' && p + 1 < end && p[1] == '-') {
      while (p < end && *p != '\n') ++p;
    } else if (c == '/' && p + 1 < end && p[1] == '*') {
      const size_t close = sql.find("*/", static_cast<size_t>(p - sql.data()) + 2);
      p = close == std::string::npos ? end : sql.data() + close + 2;
    } else if (c == '"') {
      const char* close = static_cast<const char*>(std::memchr(p + 1, '"', static_cast<size_t>(end - p - 1)));
      if (!close) return true;
      p = close + 1;
    } else if (c == '\'') {
      const bool escapes = afterE;
      afterE = false;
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
      if (p >= end) return true;
      ++p;
    } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      size_t n = 0;
      bool fits = true;
      const char* start = p;
      while (p < end && (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '$')) {
        if (n < sizeof word)
          word[n++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        else
          fits = false;
        ++p;
      }
      if (fits && words.count(std::string_view(word, n))) return true;
      afterE = p - start == 1 && (*start == 'e' || *start == 'E');
    } else {
      if (c == '=' || c == '<' || c == '>' || (c == '!' && p + 1 < end && p[1] == '=')) return true;
      afterE = false;
      ++p;
    }
  }
  return false;
}

}  // namespace db::ora
