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

namespace {

// Where a comment (-- to the line's end; /* */, which nest) or a
// dollar-quoted literal ($tag$ ... $tag$) begun at `i` ends: the character
// after it; `i` where none begins there; npos for one left open.
size_t SkipComment(std::string_view sql, size_t i) {
  const size_t n = sql.size();
  if (i + 1 >= n) return i;
  if (sql[i] == '-' && sql[i + 1] == '-') {
    while (i < n && sql[i] != '\n') ++i;
    return i;
  }
  if (sql[i] == '/' && sql[i + 1] == '*') {
    size_t open = 1;
    for (i += 2; open > 0;) {
      if (i + 1 >= n) return std::string_view::npos;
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
    return i;
  }
  if (sql[i] == '$' && !std::isdigit(static_cast<unsigned char>(sql[i + 1]))) {
    const size_t tagEnd = sql.find('$', i + 1);
    if (tagEnd == std::string_view::npos) return std::string_view::npos;
    const std::string_view tag = sql.substr(i, tagEnd + 1 - i);
    const size_t close = sql.find(tag, tagEnd + 1);
    return close == std::string_view::npos ? close : close + tag.size();
  }
  return i;
}

// Whether c goes on a word (a name or a keyword): letters of any script,
// digits, _ and $.
bool WordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '$' || c >= 0x80; }

// Where the word at `i` ends.
size_t WordEnd(std::string_view sql, size_t i) {
  while (i < sql.size() && WordChar(static_cast<unsigned char>(sql[i]))) ++i;
  return i;
}

// Where a literal or a quoted name opened at `i` closes ('' and "" inside;
// E'...' also takes \'): its closing quote; npos for one left open.
size_t CloseQuote(std::string_view sql, size_t i) {
  const size_t n = sql.size();
  const char q = sql[i];
  const bool escapes = q == '\'' && i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e');
  for (++i; i < n; ++i) {
    if (escapes && sql[i] == '\\') {
      ++i;
    } else if (sql[i] == q) {
      if (i + 1 < n && sql[i + 1] == q) {
        ++i;
      } else {
        return i;
      }
    }
  }
  return std::string_view::npos;
}

// Whether `w` is one of `words` (in lower case), in any case.
bool IsWord(std::string_view w, std::initializer_list<std::string_view> words) {
  for (std::string_view x : words)
    if (w.size() == x.size() && std::equal(w.begin(), w.end(), x.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == b;
        }))
      return true;
  return false;
}

}  // namespace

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
  const size_t n = sql.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (const size_t after = SkipComment(sql, i); after != i) {
      if (after == std::string_view::npos) return SIZE_MAX;
      i = after;
    } else if (c == '\'' || c == '"') {
      const size_t close = CloseQuote(sql, i);
      if (close == std::string_view::npos) return SIZE_MAX;
      i = close + 1;
    } else if (WordChar(c)) {
      const size_t start = i;
      i = WordEnd(sql, i);
      const std::string_view w = sql.substr(start, i - start);
      if (IsWord(w, {"and", "or", "when", "then", "else"})) {
        separate();
      } else if (IsWord(w, {"case"})) {
        groups.push_back({});
        groups.back().close = 'e';
      } else if (IsWord(w, {"end"})) {
        if (groups.size() < 2 || groups.back().close != 'e') return SIZE_MAX;
        const size_t d = groups.back().Depth();
        groups.pop_back();
        groups.back().inner = std::max(groups.back().inner, d);
      } else if (IsWord(w, {"union", "intersect", "except", "join"})) {
        groups.back().chain += 2 * kNode;
      } else if (IsWord(w, {"not", "is", "in", "like", "ilike", "similar", "between", "collate", "at", "overlaps",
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

std::vector<std::string> FromTables(std::string_view sql) {
  // the tokens that tell a FROM item: words (a quoted name as such), dots,
  // commas and parentheses; literals and comments skipped
  struct Token {
    enum Kind { Word, Quoted, Dot, Comma, Open, Close, Other } kind;
    std::string_view text;
  };
  std::vector<Token> tokens;
  const size_t n = sql.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = static_cast<unsigned char>(sql[i]);
    if (std::isspace(c)) {
      ++i;
    } else if (const size_t after = SkipComment(sql, i); after != i) {
      if (after == std::string_view::npos) break;
      i = after;
    } else if (c == '\'' || c == '"') {
      const size_t close = CloseQuote(sql, i);
      if (close == std::string_view::npos) break;
      tokens.push_back({c == '"' ? Token::Quoted : Token::Other, sql.substr(i + 1, close - i - 1)});
      i = close + 1;
    } else if (std::isalpha(c) || c == '_' || c >= 0x80) {
      const size_t start = i;
      i = WordEnd(sql, i);
      tokens.push_back({Token::Word, sql.substr(start, i - start)});
    } else {
      const Token::Kind k = c == '.' ? Token::Dot : c == ',' ? Token::Comma : c == '(' ? Token::Open
                                                                : c == ')' ? Token::Close : Token::Other;
      tokens.push_back({k, sql.substr(i, 1)});
      ++i;
    }
  }
  const auto is = [](const Token& t, std::initializer_list<std::string_view> words) {
    return t.kind == Token::Word && IsWord(t.text, words);
  };
  // a name's part as the parser reads it: a quoted one as written ("" a
  // quote), a bare one in lower case
  const auto part = [](const Token& t) {
    std::string out;
    if (t.kind == Token::Quoted) {
      for (size_t k = 0; k < t.text.size(); ++k) {
        out += t.text[k];
        if (t.text[k] == '"') ++k;
      }
    } else {
      for (char ch : t.text) out += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch;
    }
    return out;
  };
  std::vector<std::string> out, with;
  // for each parenthesis open: whether in a FROM list there, and in a WITH
  // list of queries
  std::vector<bool> inFrom(1, false), inWith(1, false);
  bool expect = false;      // a FROM item may begin here
  bool expectWith = false;  // a WITH query's name may come here
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (expectWith && (t.kind == Token::Word || t.kind == Token::Quoted) && !is(t, {"recursive"})) {
      with.push_back(QuoteIdent(part(t)));
      expectWith = false;
      continue;
    }
    if (t.kind == Token::Open) {
      inFrom.push_back(false);
      inWith.push_back(false);
      expect = false;
    } else if (t.kind == Token::Close) {
      if (inFrom.size() > 1) {
        inFrom.pop_back();
        inWith.pop_back();
      }
      expect = false;
    } else if (t.kind == Token::Comma) {
      expect = inFrom.back();
      expectWith = inWith.back();
    } else if (is(t, {"with"})) {
      inWith.back() = true;
      expectWith = true;
    } else if (is(t, {"from", "join"})) {
      inFrom.back() = true;
      expect = true;
    } else if (is(t, {"where", "group", "having", "order", "limit", "offset", "fetch", "union", "intersect",
                      "except", "window", "for", "returning", "select", "values", "into", "set"})) {
      inFrom.back() = false;
      inWith.back() = false;
      expect = false;
    } else if (expect && is(t, {"only", "lateral"})) {
      // the item follows
    } else if (expect && (t.kind == Token::Word || t.kind == Token::Quoted)) {
      // a name of one to three parts; one followed by "(" is a function
      std::vector<std::string> parts{part(t)};
      size_t k = i + 1;
      while (k + 1 < tokens.size() && tokens[k].kind == Token::Dot &&
             (tokens[k + 1].kind == Token::Word || tokens[k + 1].kind == Token::Quoted)) {
        parts.push_back(part(tokens[k + 1]));
        k += 2;
      }
      if (k >= tokens.size() || tokens[k].kind != Token::Open) {
        std::string name;
        for (size_t p = parts.size() > 2 ? parts.size() - 2 : 0; p < parts.size(); ++p) {
          if (!name.empty()) name += '.';
          name += QuoteIdent(parts[p]);
        }
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(std::move(name));
      }
      i = k - 1;
      expect = false;
    } else {
      expect = false;
    }
  }
  // a bare name a WITH query takes is no table
  out.erase(std::remove_if(out.begin(), out.end(),
                           [&](const std::string& n) { return std::find(with.begin(), with.end(), n) != with.end(); }),
            out.end());
  return out;
}

}  // namespace scan

}  // namespace db::ora
