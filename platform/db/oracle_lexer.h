// Tokens of an Oracle SQL or PL/SQL text, for the dialect bridge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace db::ora {

enum class Tok {
  Ident,       // unquoted name; may hold $ and #
  QIdent,      // "quoted name" (text without the quotes)
  String,      // 'literal' (text without the quotes, '' undone)
  Number,      // 12, 1.5, .5, 1e3
  Bind,        // :NAME or :"NAME" or :1 (text is the name)
  OuterJoin,   // (+)
  Op,          // punctuation and operators: ( ) , . ; + - * / || = <> != ^= < > <= >= := % @
  Raw,         // already PostgreSQL text, produced by the translator
};

struct Token {
  Tok type = Tok::Op;
  std::string text;
  bool spaceBefore = false;  // blank or comment before it in the source
  size_t pos = 0;            // byte offset in the source

  bool Is(Tok t, std::string_view s) const;
  bool IsOp(std::string_view s) const { return type == Tok::Op && text == s; }
  // An unquoted name equal to the keyword (ASCII, case-insensitive).
  bool IsWord(std::string_view keyword) const;
};

// Splits the text; comments disappear (the next token records the gap). An
// unterminated literal, quoted name or comment raises EDatabaseError.
std::vector<Token> Lex(std::string_view sql);

}  // namespace db::ora
