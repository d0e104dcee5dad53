// The scans in front of the print-time rewrite: which texts go to the
// parser (MayCompose), and how deep a text may nest its tree (TextDepth),
// told from their characters alone.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/db/composed_query.h"
#include "platform/db/composed_scan.h"

namespace db::ora {

// Any two values compared may be texts, which compare composed: a
// comparison operator, or a word that compares (IN, LIKE, ILIKE, SIMILAR,
// BETWEEN, CASE ... WHEN, IS DISTINCT FROM, GREATEST and LEAST as the
// translation names them), sends the text to the parser, wherever its
// operands stand (an IN list's later items, BETWEEN's upper bound, two
// columns). Literals, quoted names and comments are skipped; a
// text the scan cannot read to its end goes to the parser.
bool MayCompose(const std::string& sql) {
  static const std::unordered_set<std::string_view> words = {
      "substr",   "length", "instr",   "lpad",    "rpad",      "pos",          "order",    "group",
      "distinct", "min",    "max",     "union",   "intersect", "except",       "over",     "in",
      "like",     "ilike",  "similar", "between", "when",      "ora_greatest", "ora_least"};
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

namespace scan {

size_t TextDepth(std::string_view sql) {
  constexpr size_t kNode = 2;   // a Node and the expression it holds
  constexpr size_t kGroup = 8;  // a sub-select's SubLink, SelectStmt, ResTarget and their Nodes; a call's
  struct Group {
    size_t run = 0;      // the nesting of the run of operators since the last separator
    size_t inner = 0;    // the deepest group within that run
    size_t deepest = 0;  // the deepest run before it
    size_t chain = 0;    // set operations and joins
    char close = ')';
    size_t Depth() const { return std::max(deepest, run + inner) + chain + kGroup; }
  };
  std::vector<Group> groups(1);
  const auto separate = [&] {
    Group& g = groups.back();
    g.deepest = std::max(g.deepest, g.run + g.inner);
    g.run = g.inner = 0;
  };
  const auto word = [](std::string_view w, std::initializer_list<std::string_view> words) {
    for (std::string_view x : words)
      if (w.size() == x.size() && std::equal(w.begin(), w.end(), x.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) == b;
          }))
        return true;
    return false;
  };
  const size_t n = sql.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      while (i < n && sql[i] != '\n') ++i;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      // comments nest
      size_t open = 1;
      for (i += 2; open > 0;) {
        if (i + 1 >= n) return SIZE_MAX;
        if (sql[i] == '/' && sql[i + 1] == '*') {
          ++open;
          i += 2;
        } else if (sql[i] == '*' && sql[i + 1] == '/') {
          --open;
          i += 2;
        } else {
          ++i;
        }
      }
    } else if (c == '\'' || c == '"') {
      // a literal or a quoted name ('' and "" inside); E'...' also takes \'
      const bool escapes = c == '\'' && i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e');
      for (++i;; ++i) {
        if (i >= n) return SIZE_MAX;
        if (escapes && sql[i] == '\\') {
          ++i;
        } else if (sql[i] == static_cast<char>(c)) {
          if (i + 1 < n && sql[i + 1] == static_cast<char>(c)) {
            ++i;
          } else {
            break;
          }
        }
      }
      ++i;
    } else if (c == '$' && i + 1 < n && !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
      // a dollar-quoted literal: $tag$ ... $tag$
      const size_t tagEnd = sql.find('$', i + 1);
      if (tagEnd == std::string_view::npos) return SIZE_MAX;
      const std::string_view tag = sql.substr(i, tagEnd + 1 - i);
      const size_t close = sql.find(tag, tagEnd + 1);
      if (close == std::string_view::npos) return SIZE_MAX;
      i = close + tag.size();
    } else if (std::isalnum(c) || c == '_' || c == '$' || c >= 0x80) {
      const size_t start = i;
      while (i < n && (std::isalnum(static_cast<unsigned char>(sql[i])) || sql[i] == '_' || sql[i] == '$' ||
                       static_cast<unsigned char>(sql[i]) >= 0x80))
        ++i;
      const std::string_view w = sql.substr(start, i - start);
      if (word(w, {"and", "or", "when", "then", "else"})) {
        separate();
      } else if (word(w, {"case"})) {
        groups.push_back({});
        groups.back().close = 'e';
      } else if (word(w, {"end"})) {
        if (groups.size() < 2 || groups.back().close != 'e') return SIZE_MAX;
        const size_t d = groups.back().Depth();
        groups.pop_back();
        groups.back().inner = std::max(groups.back().inner, d);
      } else if (word(w, {"union", "intersect", "except", "join"})) {
        groups.back().chain += 2 * kNode;
      } else if (word(w, {"not", "is", "in", "like", "ilike", "similar", "between", "collate", "at", "overlaps",
                          "isnull", "notnull", "escape", "operator", "any", "some", "all", "exists", "array"})) {
        groups.back().run += kNode;
      }
    } else if (c == '(' || c == '[') {
      groups.push_back({});
      groups.back().close = c == '(' ? ')' : ']';
      ++i;
    } else if (c == ')' || c == ']') {
      if (groups.size() < 2 || groups.back().close != static_cast<char>(c)) return SIZE_MAX;
      const size_t d = groups.back().Depth();
      groups.pop_back();
      groups.back().inner = std::max(groups.back().inner, d);
      ++i;
    } else if (c == ',' || c == ';') {
      separate();
      ++i;
    } else {
      // an operator: each of its characters may be one of a run of prefix operators
      if (std::strchr("+-*/<>=~!@#%^&|`?:", static_cast<char>(c))) groups.back().run += kNode;
      ++i;
    }
  }
  if (groups.size() != 1) return SIZE_MAX;
  return groups.back().Depth() + kGroup;
}

}  // namespace scan

}  // namespace db::ora
