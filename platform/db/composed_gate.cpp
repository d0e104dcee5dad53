#include "platform/db/composed_gate.h"

#include <algorithm>
#include <string_view>

namespace db::ora {

namespace {

// The words that may call for the rewrite wherever they stand, in upper
// case and in order (for the binary search).
constexpr std::string_view kWords[] = {
    "CHAR_LENGTH", "DISTINCT", "EXCEPT",    "GREATEST",  "GROUP",  "HAVING", "INSTR",   "INSTR2",
    "INSTR4",      "INSTRB",   "INSTRC",    "INTERSECT", "KEEP",   "LEAST",  "LENGTH",  "LENGTH2",
    "LENGTH4",     "LENGTHB",  "LENGTHC",   "LISTAGG",   "LPAD",   "MAX",    "MIN",     "MINUS",
    "ORDER",       "OVER",     "PARTITION", "POS",       "RPAD",   "SUBSTR", "SUBSTR2", "SUBSTR4",
    "SUBSTRB",     "SUBSTRC",  "SUBSTRING", "UNION",     "UNIQUE", "WITHIN"};

// The words that compare or choose by a comparison: in a select list they
// may compare a text with a literal.
constexpr std::string_view kCompares[] = {"BETWEEN", "CASE", "DECODE", "IN", "LIKE"};

// The words after which a literal is compared wherever it stands (WHERE
// and ON included: the rewrite composes a filter no index serves).
constexpr std::string_view kBeforeLiteral[] = {"BETWEEN", "IN", "LIKE", "WHEN"};

bool Comparison(std::string_view op) {
  return op == "=" || op == "<>" || op == "!=" || op == "^=" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

bool Ascii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The name in upper case into `buffer`; false when it is longer than any word.
bool Upper(std::string_view name, char (&buffer)[16], std::string_view& out) {
  if (name.size() > sizeof buffer) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    buffer[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  }
  out = std::string_view(buffer, name.size());
  return true;
}

}  // namespace

bool MayNeedComposing(const std::vector<Token>& tokens) {
  static_assert(std::is_sorted(std::begin(kWords), std::end(kWords)));
  // The SELECTs open around a token: the depth of parentheses each stands
  // at, and whether its select list is still being read (up to its FROM).
  struct Select {
    int depth;
    bool list;
  };
  std::vector<Select> selects;
  int depth = 0;
  const auto inSelectList = [&] {
    return std::any_of(selects.begin(), selects.end(), [](const Select& s) { return s.list; });
  };
  char buffer[16];
  // The last token before this one, "(" aside, and whether it was a
  // literal (")" aside): a literal beside a comparison is compared.
  const Token* last = nullptr;
  bool lastLiteral = false;
  for (const Token& t : tokens) {
    const bool open = t.type == Tok::Op && t.text == "(";
    const bool close = t.type == Tok::Op && t.text == ")";
    const Token* before = last;
    const bool literalBefore = lastLiteral;
    if (!open) last = &t;
    if (!close) lastLiteral = t.type == Tok::String;
    switch (t.type) {
      case Tok::Ident:
      case Tok::QIdent: {
        std::string_view word;
        if (!Upper(t.text, buffer, word)) break;
        if (word.rfind("REGEXP_", 0) == 0) return true;
        if (std::binary_search(std::begin(kWords), std::end(kWords), word)) return true;
        if (t.type != Tok::Ident) break;
        if (word == "DECODE") return true;
        if (word == "SELECT") {
          selects.push_back({depth, true});
        } else if (word == "FROM") {
          if (!selects.empty() && selects.back().depth == depth) selects.back().list = false;
        } else if (std::find(std::begin(kCompares), std::end(kCompares), word) != std::end(kCompares) &&
                   inSelectList()) {
          return true;
        }
        break;
      }
      case Tok::String: {
        if (!Ascii(t.text)) return true;
        if (!before) break;
        if (before->type == Tok::Op && Comparison(before->text)) return true;
        std::string_view word;
        if (before->type == Tok::Ident && Upper(before->text, buffer, word) &&
            std::find(std::begin(kBeforeLiteral), std::end(kBeforeLiteral), word) != std::end(kBeforeLiteral))
          return true;
        break;
      }
      case Tok::Op:
        if (t.text == "(") {
          ++depth;
        } else if (t.text == ")") {
          --depth;
          while (!selects.empty() && selects.back().depth > depth) selects.pop_back();
        } else if (Comparison(t.text) && (literalBefore || inSelectList())) {
          return true;
        }
        break;
      default:
        break;
    }
  }
  return false;
}

}  // namespace db::ora
