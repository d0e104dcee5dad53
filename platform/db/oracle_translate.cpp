/*
 * Turns an Oracle statement into PostgreSQL text, together with the parameters, sequences and
 * target table its execution and error messages need. TranslateTokens checks the nesting, settles
 * the sequence draws, classifies the statement, builds a tree of tokens and parenthesised groups,
 * and lets a Translator rewrite and print it. Inside the Translator, names, literals and binds are
 * rewritten first, inner groups before outer ones, and SELECT blocks are then rearranged, so later
 * steps meet raw nodes where a name was already translated. Bind numbers and generated aliases run
 * on through the whole statement. The hint functions read the source text itself, because the
 * lexer drops comments.
 */
#include "platform/db/oracle_translate.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include "platform/rtl/sysutils.h"

namespace db::ora {

namespace {

// A token, or a parenthesised group of nodes.
struct Node {
  // For a group this is its opening parenthesis, so tests of the token look at `group` first.
  Token t;
  bool group = false;
  // What stands between the parentheses; neither of the two is among them, and the printer writes
  // both.
  std::vector<Node> kids;
};
using Seq = std::vector<Node>;

// A raw node is printed as it stands. It no longer answers to IsWord, so a later step that must
// recognise one has to compare its text.
Node RawNode(std::string text, bool space = true) {
  Node n;
  n.t.type = Tok::Raw;
  n.t.text = std::move(text);
  n.t.spaceBefore = space;
  return n;
}

Node OpNode(std::string text) {
  Node n;
  n.t.type = Tok::Op;
  n.t.text = std::move(text);
  return n;
}

Node GroupNode(Seq kids) {
  Node n;
  n.group = true;
  n.t.type = Tok::Op;
  n.t.text = "(";
  n.kids = std::move(kids);
  return n;
}

// The index is shared by the whole recursion. A group's call stops at its ")" without taking it;
// the caller checks that it is there and steps over it. So "(a" ends in ORA-00907, and a ")" at
// the top level in ORA-00933. The depth of the recursion is bounded by CheckNesting, which has to
// run before.
Seq Build(const std::vector<Token>& toks, size_t& i, bool inGroup) {
  Seq out;
  while (i < toks.size()) {
    const Token& t = toks[i];
    if (t.IsOp("(")) {
      ++i;
      Node g;
      g.group = true;
      g.t = t;
      g.kids = Build(toks, i, true);
      if (i >= toks.size() || !toks[i].IsOp(")")) Raise(907, "missing right parenthesis");
      ++i;
      out.push_back(std::move(g));
      continue;
    }
    if (t.IsOp(")")) {
      if (!inGroup) Raise(933, "SQL command not properly ended");
      return out;
    }
    Node n;
    n.t = t;
    out.push_back(std::move(n));
    ++i;
  }
  return out;
}

bool IsWord(const Node& n, std::string_view w) { return !n.group && n.t.IsWord(w); }
bool IsOp(const Node& n, std::string_view w) { return !n.group && n.t.IsOp(w); }

bool StartsQuery(const Seq& s) { return !s.empty() && (IsWord(s[0], "SELECT") || IsWord(s[0], "WITH")); }

// Whether Oracle would keep the name the same without quotes: capitals, digits, _, $ and #, not
// starting with a digit, $ or #. CLIENTE passes; Cliente and 2X do not.
bool IsPlainName(std::string_view s) {
  if (s.empty()) return false;
  unsigned char c0 = static_cast<unsigned char>(s[0]);
  if (!((c0 >= 'A' && c0 <= 'Z') || c0 == '_')) return false;
  for (unsigned char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#')) return false;
  return true;
}

// `s` between quotes `q`, each q inside doubled.
std::string Quoted(std::string_view s, char q) {
  std::string r(1, q);
  for (char c : s) {
    // For a literal, it's becomes 'it''s'; for a name, a double quote inside is doubled in the
    // same way.
    if (c == q) r += q;
    r += c;
  }
  return r + q;
}

std::string QuoteLiteral(std::string_view s) { return Quoted(s, '\''); }

// The PostgreSQL spelling of one part of a name.
std::string NamePart(const Token& t) {
  if (t.type == Tok::QIdent) {
    // Oracle folds unquoted names to capitals and the server to small letters. So "TOTAL" is the
    // same name as total and is written in small letters, while "Total" names something else and
    // keeps its spelling.
    if (IsPlainName(t.text)) return QuoteIdent(rtl::LowerCase(t.text));
    return QuoteIdent(t.text);
  }
  // PostgreSQL does not accept # in an unquoted name. The quotes stop its folding, so the small
  // letters are made here.
  if (t.text.find('#') != std::string::npos) return QuoteIdent(rtl::LowerCase(t.text));
  return rtl::LowerCase(t.text);
}

bool IsClauseWord(const Node& n);

// A name that a parenthesised group after it makes a call (for spacing only).
bool IsFunctionName(const Node& n) {
  if (n.t.type == Tok::Raw) {
    for (char c : n.t.text)
      if (c >= 'A' && c <= 'Z') return false;  // our keywords are upper case
    return true;
  }
  return (n.t.type == Tok::Ident || n.t.type == Tok::QIdent) && !IsClauseWord(n) && !n.t.IsWord("IN") &&
         !n.t.IsWord("EXISTS") && !n.t.IsWord("AS") && !n.t.IsWord("NOT") && !n.t.IsWord("IS");
}

// Words that end a FROM item or clause (never an alias).
bool IsClauseWord(const Node& n) {
  static const char* const words[] = {"WHERE",  "GROUP",  "ORDER",     "HAVING", "CONNECT", "START", "UNION",
                                      "INTERSECT", "MINUS", "EXCEPT", "FOR",    "JOIN",    "LEFT",  "RIGHT",
                                      "INNER",  "FULL",   "CROSS",     "NATURAL", "ON",     "USING", "LIMIT",
                                      "OFFSET", "FETCH",  "WINDOW",    "RETURNING", "SET", "VALUES", "INTO",
                                      "OUTER",  "MODEL",  "PIVOT",     "UNPIVOT", "THEN", "ELSE", "END", "WHEN",
                                      "AND", "OR", "LOOP"};
  // A quoted name is never a clause word, so it can still be an alias.
  if (n.group || n.t.type != Tok::Ident) return false;
  for (const char* w : words)
    if (n.t.IsWord(w)) return true;
  return false;
}

// Serves one statement: its counters and its result are not reset between calls of Statement.
class Translator {
 public:
  // The type must be set before Statement runs, which chooses its steps by it.
  Translation result;

  // Rewrite has already passed the queries inside parentheses through Query, so what is left for
  // the branches below is the top level of the statement.
  void Statement(Seq& s) {
    Rewrite(s);
    if (result.type == StatementType::Query) {
      Query(s);
    } else if (result.type == StatementType::Insert) {
      // In INSERT ... SELECT just the part from the first top-level SELECT or WITH goes through
      // Query, since Block leaves alone what does not begin with SELECT. An INSERT with VALUES
      // finds no such word and stays as it is.
      for (size_t i = 0; i < s.size(); ++i)
        if (IsWord(s[i], "SELECT") || IsWord(s[i], "WITH")) {
          Seq tail(s.begin() + static_cast<long>(i), s.end());
          Query(tail);
          s.erase(s.begin() + static_cast<long>(i), s.end());
          s.insert(s.end(), tail.begin(), tail.end());
          break;
        }
    } else if (result.type == StatementType::Delete) {
      // Oracle allows DELETE t, PostgreSQL requires DELETE FROM t.
      if (s.size() > 1 && !IsWord(s[1], "FROM")) s.insert(s.begin() + 1, RawNode("FROM"));
    } else if (result.type == StatementType::Update) {
      UpdateSet(s);
    } else if (!s.empty() && (IsWord(s[0], "CREATE") || IsWord(s[0], "ALTER"))) {
      DdlTypes(s);
    }
    // The blocks have turned the (+) marks of their WHERE clauses into joins by now, so one still
    // found stands where it has no meaning.
    CheckLeftovers(s);
  }

  std::string Print(const Seq& s) {
    std::string out;
    PrintTo(s, out);
    return out;
  }

 private:
  // The number of each bind by its key; number n stands at params[n - 1].
  std::map<std::string, int> bindNumbers_;
  // Counts over the whole statement, so that quelm_sq1, quelm_sq2 and so on stay distinct between
  // nested queries.
  int aliasCount_ = 0;
  std::set<std::string> keep_;

  // A name met again gets its first number back: :A, :B, :a in this order give $1, $2, $1, and
  // params holds A and B. Whoever binds the values must follow params, not the order of the text.
  int BindNumber(const std::string& name) {
    std::string key = BindKey(name);
    auto it = bindNumbers_.find(key);
    if (it != bindNumbers_.end()) return it->second;
    result.params.push_back(key);
    int n = static_cast<int>(result.params.size());
    bindNumbers_[key] = n;
    return n;
  }

  static void PrintTo(const Seq& s, std::string& out) {
    const Node* prev = nullptr;
    for (const Node& n : s) {
      bool space = !out.empty();
      if (prev) {
        // No blank after a point, so that a name chain prints as t.x.
        if (IsOp(*prev, ".") || (prev->t.type == Tok::Op && !prev->group && prev->t.text == "(")) space = false;
      }
      if (!n.group && (n.t.IsOp(".") || n.t.IsOp(",") || n.t.IsOp(";"))) space = false;
      // A call prints as f(x), while a keyword such as IN keeps its blank before the parenthesis.
      if (n.group && prev && !prev->group && IsFunctionName(*prev)) space = false;  // f(x)
      // Raw text may itself end in an opening parenthesis, as "CAST(" does.
      if (space && !out.empty() && out.back() == '(') space = false;
      if (space) out += ' ';
      if (n.group) {
        out += '(';
        // The group is printed into a string of its own, which starts empty, so its first node
        // gets no blank before it.
        std::string inner;
        PrintTo(n.kids, inner);
        out += inner;
        out += ')';
        prev = &n;
        continue;
      }
      switch (n.t.type) {
        case Tok::String: out += QuoteLiteral(n.t.text); break;
        case Tok::QIdent:
        case Tok::Ident: out += NamePart(n.t); break;
        case Tok::OuterJoin: out += "(+)"; break;
        case Tok::Bind: out += ":" + n.t.text; break;
        default: out += n.t.text; break;
      }
      prev = &n;
    }
  }

  // ---- Token rewrites, inner groups first ------------------------------------
  void Rewrite(Seq& s) {
    for (Node& n : s)
      if (n.group) {
        Rewrite(n.kids);
        if (StartsQuery(n.kids)) Query(n.kids);
      }
    Seq out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
      Node& n = s[i];
      if (n.group) {
        out.push_back(std::move(n));
        continue;
      }
      Token& t = n.t;
      switch (t.type) {
        case Tok::String:
          // Oracle takes an empty literal as NULL, PostgreSQL as a text of no characters.
          if (t.text.empty()) {
            out.push_back(RawNode("NULL"));
            continue;
          }
          break;
        case Tok::Bind:
          out.push_back(RawNode("$" + std::to_string(BindNumber(t.text))));
          continue;
        case Tok::Op:
          if (t.text == "!=" || t.text == "^=") t.text = "<>";
          break;
        case Tok::QIdent:
        case Tok::Ident: {
          if (i > 0 && IsOp(s[i - 1], ".")) break;  // handled with its chain
          size_t consumed = Name(s, i, out);
          if (consumed) {
            // The loop adds one itself, so the step is one less than the nodes Name used.
            i += consumed - 1;
            continue;
          }
          break;
        }
        default: break;
      }
      out.push_back(std::move(n));
    }
    s = std::move(out);
    // This treats one level; the groups had their turn in their own call of Rewrite.
    LikeEscapes(s);
  }

  // Oracle's LIKE has no escape character unless the statement names one;
  // PostgreSQL's is the backslash unless told otherwise.
  static void LikeEscapes(Seq& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      if (!IsWord(s[i], "LIKE")) continue;
      const size_t end = PatternEnd(s, i + 1);
      // An escape the statement names itself is kept.
      if (end < s.size() && IsWord(s[end], "ESCAPE")) continue;
      // The clause must follow the whole pattern: for "x LIKE :P || '%' AND y = 1" it goes in just
      // before the AND.
      s.insert(s.begin() + static_cast<long>(end), RawNode("ESCAPE ''"));
      // Goes on from the inserted node, so the same LIKE is not met again.
      i = end;
    }
  }

  // Where the pattern that starts at s[i] ends: terms (a literal, a name, a
  // call, a parenthesised group, CASE ... END) joined by || + - * /.
  static size_t PatternEnd(const Seq& s, size_t i) {
    auto word = [&](size_t k, std::string_view w) {
      return !s[k].group && (s[k].t.IsWord(w) || (s[k].t.type == Tok::Raw && rtl::SameText(s[k].t.text, w)));
    };
    while (i < s.size()) {
      while (i < s.size() && (IsOp(s[i], "-") || IsOp(s[i], "+"))) ++i;
      if (i >= s.size()) break;
      if (word(i, "CASE")) {
        // CASE may stand inside CASE, so the pattern's own END is the one that brings the depth
        // back to 0.
        int depth = 0;
        for (; i < s.size(); ++i) {
          if (word(i, "CASE")) ++depth;
          if (word(i, "END") && --depth == 0) break;
        }
        if (i < s.size()) ++i;
      } else if (s[i].group) {
        ++i;
      } else if (s[i].t.type == Tok::Op || IsClauseWord(s[i]) || IsWord(s[i], "ESCAPE") || IsWord(s[i], "NOT") ||
                 IsWord(s[i], "IS") || IsWord(s[i], "BETWEEN") || IsWord(s[i], "IN") || IsWord(s[i], "LIKE")) {
        // None of these can begin a term: the pattern ends before it.
        break;
      } else {
        ++i;
        while (i + 1 < s.size() && IsOp(s[i], ".")) i += 2;
        if (i < s.size() && s[i].group) ++i;  // a call
      }
      // An operator means that another term follows; after anything else the pattern is complete.
      if (i < s.size() &&
          (IsOp(s[i], "||") || IsOp(s[i], "+") || IsOp(s[i], "-") || IsOp(s[i], "*") || IsOp(s[i], "/"))) {
        ++i;
        continue;
      }
      break;
    }
    return i;
  }

  // A name chain at s[i] (a.b.c); appends its translation and returns the
  // nodes used, or 0 to keep the token as it is.
  size_t Name(Seq& s, size_t i, Seq& out) {
    std::vector<const Token*> parts{&s[i].t};
    size_t j = i + 1;
    // The chain takes names only, so for t.* it ends at t and the point stays outside.
    while (j + 1 < s.size() && IsOp(s[j], ".") && !s[j + 1].group &&
           (s[j + 1].t.type == Tok::Ident || s[j + 1].t.type == Tok::QIdent)) {
      parts.push_back(&s[j + 1].t);
      j += 2;
    }
    size_t used = j - i;
    bool call = j < s.size() && s[j].group;
    const Token& last = *parts.back();
    size_t np = parts.size();
    // Unquoted parts compare in capitals and quoted ones as written, so "dual" in quotes is not
    // taken for DUAL.
    auto up = [&](size_t k) { return parts[k]->type == Tok::Ident ? rtl::UpperCase(parts[k]->text) : parts[k]->text; };
    auto joined = [&](size_t from, size_t to) {
      std::string r;
      for (size_t k = from; k < to; ++k) {
        if (!r.empty()) r += '.';
        r += NamePart(*parts[k]);
      }
      return r;
    };
    // At least one part must precede the word, so a plain column called NEXTVAL is left alone.
    // quelm_ven.seq_x.NEXTVAL becomes nextval('quelm_ven.seq_x'), and the name is noted so that
    // FromServer can report a missing sequence as ORA-02289.
    if (np >= 2 && last.type == Tok::Ident && (last.IsWord("NEXTVAL") || last.IsWord("CURRVAL"))) {
      std::string seq = joined(0, np - 1);
      result.sequences.push_back(seq);
      out.push_back(RawNode((last.IsWord("NEXTVAL") ? "nextval(" : "currval(") + QuoteLiteral(seq) + ")"));
      return used;
    }
    if ((np == 1 && up(0) == "DUAL") || (np == 2 && up(1) == "DUAL" && (up(0) == "QUELM" || up(0) == "SYS" || up(0) == "PUBLIC"))) {
      out.push_back(RawNode("quelm_compat.dual"));
      return used;
    }
    // A packaged routine becomes one function of the schema: quelm_ven.PKG_X.Total(1) gives
    // quelm_ven.pkg_x__total(1). Oracle lets a call without arguments omit the parentheses;
    // PostgreSQL would read a column there, so an empty pair is added.
    if (np == 3 && parts[1]->type == Tok::Ident && up(1).rfind("PKG_", 0) == 0) {
      out.push_back(RawNode(NamePart(*parts[0]) + "." + rtl::LowerCase(parts[1]->text) + "__" + rtl::LowerCase(parts[2]->text) +
                            (call ? "" : "()")));
      return used;
    }
    // Works as above with a fixed schema: DBMS_OUTPUT.PUT_LINE becomes
    // quelm_compat.dbms_output__put_line.
    if (np == 2 && parts[0]->type == Tok::Ident && (up(0).rfind("DBMS_", 0) == 0 || up(0).rfind("UTL_", 0) == 0)) {
      out.push_back(RawNode("quelm_compat." + rtl::LowerCase(parts[0]->text) + "__" + rtl::LowerCase(parts[1]->text) +
                            (call ? "" : "()")));
      return used;
    }
    if (np == 1 && last.type == Tok::Ident) {
      std::string w = up(0);
      // USER, SYSDATE and SYSTIMESTAMP are written without parentheses in Oracle; followed by a
      // group, the name is something else and is kept.
      if (!call && w == "USER") {
        out.push_back(RawNode("quelm_compat.ora_user()"));
        return 1;
      }
      if (!call && w == "SYSDATE") {
        out.push_back(RawNode("quelm_compat.sysdate()"));
        return 1;
      }
      if (!call && w == "SYSTIMESTAMP") {
        out.push_back(RawNode("quelm_compat.systimestamp()"));
        return 1;
      }
      // As a raw node this is no longer a word, which is why Query also looks for the raw text
      // EXCEPT.
      if (w == "MINUS") {
        out.push_back(RawNode("EXCEPT"));
        return 1;
      }
      // Only the name is replaced and counted as used; the argument group that follows is copied
      // by Rewrite.
      if (call && w == "NVL") {
        out.push_back(RawNode("coalesce"));
        return 1;
      }
      if (call && (w == "GREATEST" || w == "LEAST")) {  // NULL when any argument is NULL
        out.push_back(RawNode(w == "GREATEST" ? "quelm_compat.ora_greatest" : "quelm_compat.ora_least"));
        return 1;
      }
      if (call && w == "RAISE_APPLICATION_ERROR") {
        out.push_back(RawNode("quelm_compat.raise_application_error"));
        return 1;
      }
      if (call && w == "TRIM") {
        // TRIM(LEADING '0' FROM x) is SQL syntax rather than an argument list, so with one of
        // these words inside the standard TRIM stays.
        bool plain = true;
        for (const Node& k : s[i + 1].kids)
          if (IsWord(k, "LEADING") || IsWord(k, "TRAILING") || IsWord(k, "BOTH") || IsWord(k, "FROM")) plain = false;
        if (plain) {
          out.push_back(RawNode("quelm_compat.trim"));
          return 1;
        }
      }
      if (call && (w == "DECODE" || w == "NVL2")) {
        // The arguments are moved out of the group, so the group must be counted as used as well,
        // hence the 2.
        std::vector<Seq> args = SplitArgs(s[i + 1].kids);
        out.push_back(w == "DECODE" ? Decode(args) : Nvl2(args));
        return 2;
      }
    }
    // A single name with no special meaning stays an ordinary token, and NamePart spells it when
    // it is printed.
    if (np == 1) return 0;
    // a plain chain: keep it, parts translated at print time
    for (size_t k = i; k < j; ++k) out.push_back(std::move(s[k]));
    return used;
  }

  // Moves the nodes out of `kids`, leaving it unfit for further use. Commas inside nested
  // parentheses belong to their own group and do not split.
  static std::vector<Seq> SplitArgs(Seq& kids) {
    std::vector<Seq> args(1);
    for (Node& k : kids) {
      if (IsOp(k, ",")) {
        args.emplace_back();
        continue;
      }
      args.back().push_back(std::move(k));
    }
    // An empty pair of parentheses means no arguments, not one empty argument.
    if (args.size() == 1 && args[0].empty()) args.clear();
    return args;
  }

  static bool IsSimpleLiteral(const Seq& a) {
    return a.size() == 1 && !a[0].group && (a[0].t.type == Tok::String || a[0].t.type == Tok::Number);
  }

  static bool IsNullLiteral(const Seq& a) {
    // NULL appears in two forms by now: the word itself, and the raw node Rewrite made of an empty
    // literal.
    return a.size() == 1 && !a[0].group && ((a[0].t.type == Tok::Raw && a[0].t.text == "NULL") || a[0].t.IsWord("NULL"));
  }

  // DECODE's value has the type of its first result that is not NULL: the
  // other results are converted to it when that first one is a literal.
  static void DecodeResultTypes(std::vector<Seq>& a) {
    std::vector<Seq*> results;
    // The results stand at 2, 4, 6 and so on, after the tested value and each search value. An
    // even count of arguments means that the last one is the default: with (x, a, r, d) the
    // results are r and d.
    for (size_t k = 2; k < a.size(); k += 2) results.push_back(&a[k]);
    if (a.size() % 2 == 0) results.push_back(&a.back());
    Tok kind = Tok::Op;
    for (Seq* r : results) {
      if (IsNullLiteral(*r)) continue;
      if (IsSimpleLiteral(*r)) kind = (*r)[0].t.type;
      // The first result that is not NULL decides. When it is a column or an expression, its type
      // is not known here and nothing is converted.
      break;
    }
    if (kind != Tok::String && kind != Tok::Number) return;
    for (Seq* r : results) {
      // In DECODE(t, 'A', 'x', 'B', n) the first result is a text, so n is wrapped in
      // quelm_compat.to_char, while a NULL or another text literal stays as it is.
      if (IsNullLiteral(*r) || (IsSimpleLiteral(*r) && (*r)[0].t.type == kind)) continue;
      Seq wrapped{RawNode(kind == Tok::String ? "quelm_compat.to_char" : "quelm_compat.to_number"), GroupNode(*r)};
      *r = std::move(wrapped);
    }
  }

  Node Decode(std::vector<Seq>& a) {
    if (a.size() < 3) Raise(938, "not enough arguments for function");
    DecodeResultTypes(a);
    Seq c{RawNode("CASE")};
    // Three arguments make one pair; four make one pair and a default; five make two pairs.
    size_t pairs = (a.size() - 1) / 2;
    for (size_t p = 0; p < pairs; ++p) {
      Seq& search = a[1 + 2 * p];
      Seq& res = a[2 + 2 * p];
      c.push_back(RawNode("WHEN"));
      // The tested value is copied into each WHEN, since the comparison may differ from one to the
      // next.
      c.push_back(GroupNode(a[0]));
      // DECODE holds NULL equal to NULL, which = does not. A literal cannot be NULL at this point,
      // as empty ones were replaced, so the simpler = selects the same rows there.
      c.push_back(RawNode(IsSimpleLiteral(search) ? "=" : "IS NOT DISTINCT FROM"));
      c.push_back(GroupNode(search));
      c.push_back(RawNode("THEN"));
      c.push_back(GroupNode(res));
    }
    // Without a default there is no ELSE, and CASE gives NULL when nothing matches, as DECODE
    // does.
    if (a.size() % 2 == 0) {
      c.push_back(RawNode("ELSE"));
      c.push_back(GroupNode(a.back()));
    }
    c.push_back(RawNode("END"));
    // The parentheses keep the CASE in one piece whatever operators stand around the call.
    return GroupNode(std::move(c));
  }

  Node Nvl2(std::vector<Seq>& a) {
    if (a.size() != 3) Raise(909, "invalid number of arguments");
    Seq c{RawNode("CASE WHEN"), GroupNode(a[0]), RawNode("IS NOT NULL THEN"), GroupNode(a[1]), RawNode("ELSE"),
          GroupNode(a[2]), RawNode("END")};
    return GroupNode(std::move(c));
  }

  // ---- Queries -------------------------------------------------------------------
  void Query(Seq& s) {
    // WITH x AS (...), y AS (...) SELECT ...: the main block starts at the
    // first SELECT of this level.
    size_t start = 0;
    // The bodies of the WITH queries are groups and were handled by Rewrite; the part before the
    // main SELECT is copied unchanged.
    if (!s.empty() && IsWord(s[0], "WITH")) {
      while (start < s.size() && !IsWord(s[start], "SELECT")) ++start;
    }
    // set operators split the blocks
    std::vector<std::pair<size_t, size_t>> arms;
    size_t a = start;
    for (size_t i = start; i < s.size(); ++i) {
      if (IsWord(s[i], "UNION") || IsWord(s[i], "INTERSECT") || IsWord(s[i], "EXCEPT") ||
          (s[i].t.type == Tok::Raw && s[i].t.text == "EXCEPT")) {
        arms.push_back({a, i});
        a = i + 1;
        // ALL or DISTINCT belongs to the operator. The next arm must begin at its SELECT, or Block
        // would pass it over.
        if (a < s.size() && (IsWord(s[a], "ALL") || IsWord(s[a], "DISTINCT"))) ++a;
      }
    }
    arms.push_back({a, s.size()});
    Seq out(s.begin(), s.begin() + static_cast<long>(start));
    size_t prevEnd = start;
    for (auto [b, e] : arms) {
      // Copies what stands between two arms, the set operator with its ALL or DISTINCT.
      for (size_t k = prevEnd; k < b; ++k) out.push_back(std::move(s[k]));
      Seq block(std::make_move_iterator(s.begin() + static_cast<long>(b)),
                std::make_move_iterator(s.begin() + static_cast<long>(e)));
      bool limited = Block(block);
      // Within a set operation a LIMIT without parentheses would not belong to its own arm.
      if (limited && arms.size() > 1) {
        out.push_back(GroupNode(std::move(block)));
      } else {
        for (Node& n : block) out.push_back(std::move(n));
      }
      prevEnd = e;
    }
    s = std::move(out);
  }

  // Positions in a block; an end lies one past the last node of its clause, and npos means that
  // the clause is absent.
  struct Clauses {
    size_t select = 0, from = npos, where = npos, fromEnd = npos, whereEnd = npos, end = 0, lockAt = npos;
    static constexpr size_t npos = static_cast<size_t>(-1);
  };

  static Clauses FindClauses(const Seq& b) {
    Clauses c;
    c.end = b.size();
    for (size_t i = 0; i < b.size(); ++i) {
      // Clauses of sub-queries lie inside groups and are passed over.
      if (b[i].group) continue;
      if (c.from == Clauses::npos && IsWord(b[i], "FROM")) c.from = i;
      else if (c.where == Clauses::npos && IsWord(b[i], "WHERE")) c.where = i;
      else if ((IsWord(b[i], "GROUP") || IsWord(b[i], "ORDER") || IsWord(b[i], "HAVING") || IsWord(b[i], "CONNECT") ||
                IsWord(b[i], "START") || IsWord(b[i], "FOR") || IsWord(b[i], "LIMIT") || IsWord(b[i], "OFFSET") ||
                IsWord(b[i], "FETCH") || IsWord(b[i], "WINDOW")) &&
               i + 1 < b.size() && c.from != Clauses::npos) {
        // The FROM list ends at the first later clause only when no WHERE came before it;
        // otherwise it ends at the WHERE, which is set after the loop.
        if (c.fromEnd == Clauses::npos && c.where == Clauses::npos) c.fromEnd = i;
        if (c.where != Clauses::npos && c.whereEnd == Clauses::npos) c.whereEnd = i;
        if (IsWord(b[i], "FOR") && c.lockAt == Clauses::npos) c.lockAt = i;
      }
    }
    // Without WHERE or a later clause the FROM list runs to the end of the block.
    if (c.from != Clauses::npos && c.fromEnd == Clauses::npos) c.fromEnd = c.where != Clauses::npos ? c.where : b.size();
    if (c.where != Clauses::npos && c.whereEnd == Clauses::npos) c.whereEnd = b.size();
    return c;
  }

  // Splits a condition into its top-level AND terms.
  static std::vector<Seq> Conjuncts(Seq cond) {
    std::vector<Seq> terms(1);
    int caseDepth = 0;
    bool between = false;
    for (Node& n : cond) {
      // An AND inside CASE ... END belongs to the CASE and does not split the condition.
      if (IsWord(n, "CASE")) ++caseDepth;
      else if (IsWord(n, "END") && caseDepth > 0) --caseDepth;
      else if (IsWord(n, "BETWEEN")) between = true;
      else if (IsWord(n, "AND") && caseDepth == 0) {
        // The first AND after BETWEEN joins its two bounds: "a BETWEEN 1 AND 5 AND b = 2" gives
        // two terms, not three.
        if (between) {
          between = false;
        } else {
          terms.emplace_back();
          continue;
        }
      }
      terms.back().push_back(std::move(n));
    }
    return terms;
  }

  static bool HasTopOr(const Seq& cond) {
    // An OR inside parentheses does not count, because its group is one term of the AND list.
    for (const Node& n : cond)
      if (IsWord(n, "OR")) return true;
    return false;
  }

  struct FromItem {
    Seq nodes;
    std::string name;   // what conditions call it: alias, or the table's last name part (upper case)
    std::string table;  // last part of the table's name, upper case
  };

  static std::string Upper(const Token& t) { return t.type == Tok::QIdent ? t.text : rtl::UpperCase(t.text); }

  FromItem ParseFromItem(Seq nodes) {
    FromItem it;
    it.nodes = std::move(nodes);
    Seq& n = it.nodes;
    if (n.empty()) return it;
    // a sub-query without alias gets one
    if (n[0].group && StartsQuery(n[0].kids) && n.size() == 1) n.push_back(RawNode("quelm_sq" + std::to_string(++aliasCount_)));
    // alias: the last node when it is a plain name and not the table's own
    const Node& last = n.back();
    bool lastIsName = !last.group && (last.t.type == Tok::Ident || last.t.type == Tok::QIdent || last.t.type == Tok::Raw);
    size_t tableEnd = n.size();
    // In quelm_ven.cliente the last name follows a point and is the table's own; in
    // "quelm_ven.cliente c" it is the alias, giving name C and table CLIENTE.
    if (n.size() >= 2 && lastIsName && !IsOp(n[n.size() - 2], ".")) {
      it.name = last.t.type == Tok::Raw ? rtl::UpperCase(last.t.text) : Upper(last.t);
      tableEnd = n.size() - 1;
      if (tableEnd >= 2 && IsWord(n[tableEnd - 1], "AS")) --tableEnd;
    }
    // table name: the last name part before the alias
    for (size_t k = tableEnd; k-- > 0;) {
      if (!n[k].group && (n[k].t.type == Tok::Ident || n[k].t.type == Tok::QIdent)) {
        it.table = Upper(n[k].t);
        break;
      }
      if (!n[k].group && n[k].t.type == Tok::Raw) {
        // A translated name is one raw node with its schema in it: quelm_compat.dual gives DUAL.
        std::string r = rtl::UpperCase(n[k].t.text);
        size_t dot = r.rfind('.');
        it.table = dot == std::string::npos ? r : r.substr(dot + 1);
        break;
      }
      // A sub-query or a call before the alias has no table name, so `table` stays empty.
      if (n[k].group) break;
    }
    if (it.name.empty()) it.name = it.table;
    return it;
  }

  // Which FROM items a term names by qualifier (q.col or schema.t.col).
  static void Qualifiers(const Seq& term, const std::vector<FromItem>& items, std::set<size_t>& found) {
    for (size_t i = 0; i < term.size(); ++i) {
      if (term[i].group) {
        Qualifiers(term[i].kids, items, found);
        continue;
      }
      if (i + 1 < term.size() && IsOp(term[i + 1], ".") && (term[i].t.type == Tok::Ident || term[i].t.type == Tok::QIdent) &&
          (i == 0 || !IsOp(term[i - 1], "."))) {
        // chain a.b[.c]: the qualifier is the part before the column
        std::vector<std::string> parts{Upper(term[i].t)};
        size_t j = i + 1;
        while (j + 1 < term.size() && IsOp(term[j], ".") && !term[j + 1].group) {
          parts.push_back(Upper(term[j + 1].t));
          j += 2;
        }
        if (parts.size() >= 2) {
          // The part before the column is the qualifier: C in c.id, CLIENTE in
          // quelm_ven.cliente.id.
          const std::string& q = parts[parts.size() - 2];
          // An item is found by the name conditions use for it; with a schema in the chain, the
          // table's own name will do as well.
          for (size_t k = 0; k < items.size(); ++k)
            if (items[k].name == q || (parts.size() >= 3 && items[k].table == q)) found.insert(k);
        }
      }
    }
  }

  // The FROM item whose column carries a (+) in the term; removes the marks.
  static size_t OuterSide(Seq& term, const std::vector<FromItem>& items, bool& has) {
    size_t side = static_cast<size_t>(-1);
    for (size_t i = 0; i < term.size(); ++i) {
      if (term[i].group) {
        // The mark may stand inside a call, as in NVL(b.x(+), 0) = 1.
        size_t inner = OuterSide(term[i].kids, items, has);
        if (inner != static_cast<size_t>(-1)) side = inner;
        continue;
      }
      if (term[i].t.type != Tok::OuterJoin) continue;
      has = true;
      // the column before: q . col
      if (i < 3 || !IsOp(term[i - 2], ".")) Raise(904, "outer join (+) needs a qualified column");
      std::string q = Upper(term[i - 3].t);
      size_t found = static_cast<size_t>(-1);
      for (size_t k = 0; k < items.size(); ++k)
        if (items[k].name == q) found = k;
      if (found == static_cast<size_t>(-1)) Raise(904, "\"" + q + "\": invalid identifier");
      if (side != static_cast<size_t>(-1) && side != found) Raise(1468, "a predicate may reference only one outer-joined table");
      side = found;
      term.erase(term.begin() + static_cast<long>(i));
      // The erased mark's place is now taken by the next node, so the index steps back; it is at
      // least 3 here.
      --i;
    }
    return side;
  }

  static bool Contains(const Seq& s, Tok type) {
    for (const Node& n : s) {
      if (n.group ? Contains(n.kids, type) : n.t.type == type) return true;
    }
    return false;
  }

  static bool IsRownum(const Node& n) { return IsWord(n, "ROWNUM"); }

  // Whether the block groups its rows (aggregates, GROUP BY, DISTINCT), so
  // that a row limit must act before the grouping.
  static bool Aggregates(const Seq& b, const Clauses& c) {
    for (size_t i = 0; i < b.size(); ++i) {
      if (IsWord(b[i], "GROUP") || IsWord(b[i], "HAVING")) return true;
      // DISTINCT and the aggregates count only in the select list, before the FROM.
      if (i < c.from && (IsWord(b[i], "DISTINCT") || IsWord(b[i], "UNIQUE"))) return true;
      // With OVER after its arguments the function is analytic and keeps the rows apart, so it
      // does not group.
      if (i < c.from && i + 1 < b.size() && b[i + 1].group &&
          (IsWord(b[i], "COUNT") || IsWord(b[i], "SUM") || IsWord(b[i], "MAX") || IsWord(b[i], "MIN") ||
           IsWord(b[i], "AVG")) &&
          !(i + 2 < b.size() && IsWord(b[i + 2], "OVER")))
        return true;
    }
    return false;
  }

  // A ROWNUM condition as the row limit it means: Oracle numbers a row only
  // when it passes, so ROWNUM > 1 or ROWNUM = 2 let no row through, and
  // ROWNUM <> 3 stops at the third. The limit is an expression of the value
  // (NULL: no limit); an empty Seq when the term is no such condition.
  static Seq RownumLimit(const Seq& term) {
    if (term.size() < 3) return {};
    // The cast gives a bind a numeric type, which the server could not always tell from its place
    // in the expression.
    auto num = [](const Seq& v) { return Seq{RawNode("CAST("), GroupNode(v), RawNode("AS numeric)")}; };
    auto limitOf = [&](const std::string& op, const Seq& value) -> Seq {
      // A comparison of ROWNUM with an expression of itself has no fixed limit; the empty result
      // makes Block refuse it.
      if (value.empty() || Contains(value, Tok::Ident, "ROWNUM")) return {};
      Seq v = num(value);
      auto cat = [](std::initializer_list<Seq> parts) {
        Seq r;
        for (const Seq& p : parts)
          for (const Node& n : p) r.push_back(n);
        return Seq{GroupNode(std::move(r))};
      };
      auto raw = [](const char* t) { return Seq{RawNode(t)}; };
      // A value of 2.7 lets two rows through and a negative one none, since LIMIT takes no
      // negative number. PostgreSQL's GREATEST passes over NULL, so a NULL value gives 0, just as
      // the comparison would let no row through.
      if (op == "<=") return cat({raw("GREATEST(floor("), v, raw("), 0)")});
      // ROWNUM < 3 gives ceil(3) - 1 = 2, and ROWNUM < 2.5 also gives 3 - 1 = 2.
      if (op == "<") return cat({raw("GREATEST(ceil("), v, raw(") - 1, 0)")});
      if (op == "=") return cat({raw("CASE WHEN"), v, raw("= 1 THEN 1 ELSE 0 END")});
      // Either the first row passes and so do the rest, or none does: >= 1 sets no limit, >= 2
      // gives 0. A NULL value falls to the ELSE and gives 0 as well.
      if (op == ">=") return cat({raw("CASE WHEN"), v, raw("<= 1 THEN NULL ELSE 0 END")});
      if (op == ">") return cat({raw("CASE WHEN"), v, raw("< 1 THEN NULL ELSE 0 END")});
      // For <> 3 the limit is 2. A value below 1 or with a fraction equals no row number, so it
      // sets no limit, and NULL gives 0.
      if (op == "<>")
        return cat({raw("CASE WHEN"), v, raw("IS NULL THEN 0 WHEN"), v, raw("< 1 OR"), v, raw("<> floor("), v,
                    raw(") THEN NULL ELSE"), v, raw("- 1 END")});
      return {};
    };
    if (IsRownum(term[0]) && term.size() >= 5 && IsWord(term[1], "BETWEEN")) {
      size_t andAt = 0;
      // The bounds are split at the last AND of this level, and there must be at least one node on
      // either side.
      for (size_t k = 2; k < term.size(); ++k)
        if (IsWord(term[k], "AND")) andAt = k;
      if (andAt <= 2 || andAt + 1 >= term.size()) return {};
      Seq lo = limitOf(">=", Seq(term.begin() + 2, term.begin() + static_cast<long>(andAt)));
      Seq hi = limitOf("<=", Seq(term.begin() + static_cast<long>(andAt) + 1, term.end()));
      if (lo.empty() || hi.empty()) return {};
      // The lower bound gives NULL or 0: BETWEEN 1 AND 10 leaves 10, and BETWEEN 2 AND 10 gives 0,
      // because no row could become the first.
      return Least({std::move(lo), std::move(hi)});
    }
    if (IsRownum(term[0]) && !term[1].group && term[1].t.type == Tok::Op) {
      Seq value(term.begin() + 2, term.end());
      return limitOf(term[1].t.text, value);
    }
    if (IsRownum(term.back()) && !term[term.size() - 2].group && term[term.size() - 2].t.type == Tok::Op) {
      std::string op = term[term.size() - 2].t.text;
      // With ROWNUM on the right the comparison is turned round: 10 >= ROWNUM is read as ROWNUM <=
      // 10. The signs = and <> read the same both ways.
      std::string mirrored = op == ">=" ? "<=" : op == ">" ? "<" : op == "<=" ? ">=" : op == "<" ? ">" : op;
      Seq value(term.begin(), term.end() - 2);
      return limitOf(mirrored, value);
    }
    return {};
  }

  // The smallest of the limits (a NULL one is no limit).
  static Seq Least(std::vector<Seq> limits) {
    if (limits.size() == 1) return std::move(limits[0]);
    Seq args;
    for (size_t k = 0; k < limits.size(); ++k) {
      if (k) args.push_back(OpNode(","));
      for (Node& n : limits[k]) args.push_back(std::move(n));
    }
    return Seq{RawNode("LEAST"), GroupNode(std::move(args))};
  }

  static bool Contains(const Seq& s, Tok type, const char* word) {
    for (const Node& n : s) {
      if (n.group ? Contains(n.kids, type, word) : (n.t.type == type && n.t.IsWord(word))) return true;
    }
    return false;
  }

  [[noreturn]] static void RownumRefused() {
    Raise(3001, "unimplemented feature: ROWNUM only as ROWNUM <, <=, =, >, >=, <> or BETWEEN a value, "
                "joined to the other conditions by AND");
  }

  // Serves the places where ROWNUM is a value rather than a limit, such as the select list.
  // Sub-queries had their own dealt with when their block was translated.
  static void ReplaceRownum(Seq& s) {
    for (Node& n : s) {
      if (n.group) {
        ReplaceRownum(n.kids);
      } else if (IsRownum(n)) {
        n = RawNode("quelm_compat.rownum()");
      }
    }
  }

  // One SELECT block; returns whether it got a LIMIT.
  bool Block(Seq& b) {
    if (b.empty() || !IsWord(b[0], "SELECT")) return false;
    Clauses c = FindClauses(b);
    if (c.from == Clauses::npos) {
      ReplaceRownum(b);
      return false;
    }
    // FROM items
    std::vector<FromItem> items;
    bool ansi = false;
    {
      Seq cur;
      // Only commas of this level separate items; a chain of ANSI joins stays one item.
      for (size_t i = c.from + 1; i < c.fromEnd; ++i) {
        if (IsOp(b[i], ",")) {
          items.push_back(ParseFromItem(std::move(cur)));
          cur.clear();
          continue;
        }
        if (IsWord(b[i], "JOIN")) ansi = true;
        cur.push_back(std::move(b[i]));
      }
      items.push_back(ParseFromItem(std::move(cur)));
    }
    if (ansi) {
      // ANSI joins: only sub-query aliases are added
      for (FromItem& it : items) {
        Seq& n = it.nodes;
        // ParseFromItem names a sub-query that stands alone in its item. Inside a chain of joins,
        // one followed by a join word or by nothing has no alias yet and gets one here.
        for (size_t k = 0; k < n.size(); ++k)
          if (n[k].group && StartsQuery(n[k].kids) && (k + 1 == n.size() || IsClauseWord(n[k + 1])))
            n.insert(n.begin() + static_cast<long>(k) + 1, RawNode("quelm_sq" + std::to_string(++aliasCount_)));
      }
    }
    // WHERE terms
    std::vector<Seq> terms;
    std::vector<Seq> limits;
    // These three run parallel to `items`: the terms for an item's ON clause, the items those
    // terms refer to, and whether the item is the optional side of an outer join.
    std::vector<std::vector<Seq>> onTerms(items.size());
    std::vector<std::set<size_t>> deps(items.size());
    std::vector<bool> outer(items.size(), false);
    bool anyOuter = false;
    if (c.where != Clauses::npos) {
      Seq cond(std::make_move_iterator(b.begin() + static_cast<long>(c.where) + 1),
               std::make_move_iterator(b.begin() + static_cast<long>(c.whereEnd)));
      bool outerMarks = Contains(cond, Tok::OuterJoin);
      bool rownum = Contains(cond, Tok::Ident, "ROWNUM");
      // A row limit can replace a term joined by AND; under an OR it would also cut rows that the
      // other side lets through.
      if (rownum && HasTopOr(cond)) RownumRefused();
      // The condition is split only when there is something to take out of it; otherwise it stays
      // one term, with its ORs.
      if ((outerMarks || rownum) && !HasTopOr(cond)) {
        for (Seq& t : Conjuncts(std::move(cond))) {
          if (rownum) {
            Seq l = RownumLimit(t);
            if (!l.empty()) {
              limits.push_back(std::move(l));
              continue;
            }
            // Any other use, such as MOD(ROWNUM, 2) = 0, cannot be put as a limit.
            if (Contains(t, Tok::Ident, "ROWNUM")) RownumRefused();
          }
          bool has = false;
          size_t side = outerMarks ? OuterSide(t, items, has) : static_cast<size_t>(-1);
          if (has) {
            if (ansi) Raise(25156, "old style outer join (+) cannot be used with ANSI joins");
            anyOuter = true;
            outer[side] = true;
            std::set<size_t> q;
            Qualifiers(t, items, q);
            q.erase(side);
            // For a.id = b.id(+) the side is b, which then waits for a. The term moves to the ON
            // clause of b. So does b.tipo(+) = 'X', which refers to no other table; left in WHERE
            // it would drop the rows without a match.
            deps[side].insert(q.begin(), q.end());
            onTerms[side].push_back(std::move(t));
            continue;
          }
          terms.push_back(std::move(t));
        }
      } else {
        if (outerMarks) Raise(1719, "outer join operator (+) not allowed in operand of OR or IN");
        terms.push_back(std::move(cond));
      }
    }
    Seq limit;
    if (!limits.empty()) {
      limit = Least(std::move(limits));
      if (Aggregates(b, c)) {
        // rows are numbered before grouping: the limit filters them as a term
        // (PostgreSQL puts the costly call after the cheap ones)
        terms.push_back(Seq{RawNode("quelm_compat.rownum() <= coalesce("), GroupNode(std::move(limit)),
                            RawNode(", 'Infinity'::numeric)")});
        // The limit is now a term of the WHERE, so no LIMIT may be added and the block reports
        // none.
        limit.clear();
      }
    }
    // rebuild FROM ... WHERE ...
    Seq head(std::make_move_iterator(b.begin()), std::make_move_iterator(b.begin() + static_cast<long>(c.from) + 1));
    Seq tail(std::make_move_iterator(b.begin() + static_cast<long>(c.where != Clauses::npos ? c.whereEnd : c.fromEnd)),
             std::make_move_iterator(b.end()));
    ReplaceRownum(head);
    ReplaceRownum(tail);
    Seq from;
    if (!anyOuter) {
      for (size_t k = 0; k < items.size(); ++k) {
        if (k) from.push_back(OpNode(","));
        for (Node& n : items[k].nodes) from.push_back(std::move(n));
      }
    } else {
      std::vector<bool> placed(items.size(), false);
      size_t count = 0;
      // An ON clause can refer only to tables already on its left, so an outer item waits for the
      // ones its terms name.
      auto ready = [&](size_t k) {
        for (size_t d : deps[k])
          if (!placed[d] && d != k) return false;
        return true;
      };
      while (count < items.size()) {
        bool progress = false;
        for (size_t k = 0; k < items.size(); ++k) {
          if (placed[k]) continue;
          if (outer[k] && !ready(k)) continue;
          if (outer[k] && count == 0) continue;  // an outer side needs something on its left
          // CROSS JOIN is used instead of a comma, which binds more loosely than JOIN and would
          // hide the earlier tables from a later ON. For a, b, c with a.id = b.id(+) this gives a
          // LEFT JOIN b ON ... CROSS JOIN c, and the conditions on c stay in the WHERE.
          if (count > 0) from.push_back(RawNode(outer[k] ? "LEFT JOIN" : "CROSS JOIN"));
          for (Node& n : items[k].nodes) from.push_back(std::move(n));
          if (outer[k]) {
            from.push_back(RawNode("ON"));
            Seq on;
            for (size_t t = 0; t < onTerms[k].size(); ++t) {
              if (t) on.push_back(RawNode("AND"));
              on.push_back(GroupNode(std::move(onTerms[k][t])));
            }
            from.push_back(GroupNode(std::move(on)));
          }
          placed[k] = true;
          ++count;
          progress = true;
          break;  // restart: keep the original order where possible
        }
        // Nothing could be placed in a full pass: the items left wait for one another, or there is
        // no item without a mark to begin with.
        if (!progress) Raise(1416, "two tables cannot be outer-joined to each other");
      }
    }
    Seq where;
    for (size_t t = 0; t < terms.size(); ++t) {
      if (terms[t].empty()) continue;
      where.push_back(RawNode(where.empty() ? "WHERE" : "AND"));
      // A lone term needs no parentheses; several get their own, so that joining them by AND does
      // not change how each is read.
      if (terms.size() == 1) {
        for (Node& n : terms[t]) where.push_back(std::move(n));
      } else {
        where.push_back(GroupNode(std::move(terms[t])));
      }
    }
    ReplaceRownum(where);
    Seq out = std::move(head);
    for (Node& n : from) out.push_back(std::move(n));
    for (Node& n : where) out.push_back(std::move(n));
    // LIMIT goes before FOR UPDATE
    size_t lockAt = tail.size();
    // The tail is split at FOR: ORDER BY and the like go before the LIMIT, the lock after it.
    for (size_t k = 0; k < tail.size(); ++k)
      if (IsWord(tail[k], "FOR")) {
        lockAt = k;
        break;
      }
    for (size_t k = 0; k < lockAt; ++k) out.push_back(std::move(tail[k]));
    bool limited = !limit.empty();
    if (limited) {
      out.push_back(RawNode("LIMIT"));
      out.push_back(GroupNode(std::move(limit)));
    }
    for (size_t k = lockAt; k < tail.size(); ++k) out.push_back(std::move(tail[k]));
    b = std::move(out);
    return limited;
  }

  // UPDATE t a SET a.x = ..., a.y = ... -> SET x = ..., y = ...
  static void UpdateSet(Seq& s) {
    size_t set = 0;
    while (set < s.size() && !IsWord(s[set], "SET")) ++set;
    bool atStart = true;
    for (size_t i = set + 1; i < s.size(); ++i) {
      // Past the assignments a qualifier is legal and may be needed, so the conditions keep
      // theirs.
      if (IsWord(s[i], "WHERE") || IsWord(s[i], "RETURNING")) break;
      if (IsOp(s[i], ",")) {
        atStart = true;
        continue;
      }
      // Just the target of an assignment loses its qualifier, which PostgreSQL does not accept
      // there: a.x = a.y + 1 becomes x = a.y + 1. Commas inside calls lie in groups and start no
      // new assignment.
      if (atStart && i + 3 < s.size() && !s[i].group && (s[i].t.type == Tok::Ident || s[i].t.type == Tok::QIdent) &&
          IsOp(s[i + 1], ".") && IsOp(s[i + 3], "=")) {
        s.erase(s.begin() + static_cast<long>(i), s.begin() + static_cast<long>(i) + 2);
      }
      atStart = false;
    }
  }

  // Oracle column types in CREATE/ALTER TABLE.
  static void DdlTypes(Seq& s) {
    for (size_t i = 0; i < s.size(); ++i) {
      Node& n = s[i];
      if (n.group) {
        DdlTypes(n.kids);
        continue;
      }
      // A quoted name or a part of a dotted one is taken for an object's name, not a type.
      if (n.t.type != Tok::Ident || (i > 0 && IsOp(s[i - 1], ".")) || (i + 1 < s.size() && IsOp(s[i + 1], "."))) continue;
      std::string w = rtl::UpperCase(n.t.text);
      bool sized = i + 1 < s.size() && s[i + 1].group;
      if (w == "NUMBER" || w == "INTEGER") {
        // The size group after NUMBER stays where it is, so NUMBER(10,2) becomes numeric(10,2).
        n = RawNode(w == "NUMBER" ? "numeric" : "numeric(38)");
      } else if (w == "VARCHAR2" || w == "NVARCHAR2" || w == "NCHAR") {
        n = RawNode(w == "NCHAR" ? "char" : "varchar");
        if (sized) {  // VARCHAR2(10 CHAR) / (10 BYTE)
          Seq& k = s[i + 1].kids;
          // PostgreSQL counts the length in characters and knows no unit, so the word is removed:
          // VARCHAR2(10 CHAR) becomes varchar(10).
          if (k.size() == 2 && (IsWord(k[1], "CHAR") || IsWord(k[1], "BYTE"))) k.pop_back();
        }
      } else if (w == "DATE") {
        // Oracle's DATE holds the time of day to the second, which PostgreSQL's date would lose.
        n = RawNode("timestamp(0)");
      } else if (w == "CLOB" || w == "NCLOB" || w == "LONG") {
        n = RawNode("text");
      } else if (w == "BLOB" || w == "RAW") {
        n = RawNode("bytea");
        // bytea takes no length, so RAW(16) loses its group.
        if (sized) s.erase(s.begin() + static_cast<long>(i) + 1);
      }
    }
  }

  // Without this a (+) in a select list or an ON clause would reach the server as it is written.
  static void CheckLeftovers(const Seq& s) {
    for (const Node& n : s) {
      if (n.group) {
        CheckLeftovers(n.kids);
        continue;
      }
      if (n.t.type == Tok::OuterJoin) Raise(1719, "outer join operator (+) not allowed here");
    }
  }
};

}  // namespace

std::string QuoteIdent(std::string_view s) { return Quoted(s, '"'); }

// Parameter names ignore letter case, so :cod and :COD are one parameter.
std::string BindKey(std::string_view name) { return rtl::AnsiUpperCase(name); }

namespace {

// Whether the /*+ ... */ comment right after a query's SELECT names the hint.
bool Hinted(std::string_view sql, std::string_view name) {
  static constexpr std::string_view kSpace = " \t\r\n";
  size_t i = sql.find_first_not_of(kSpace);
  // A text that begins with a comment, a parenthesis or WITH has no hint by this test.
  if (i == std::string_view::npos || rtl::UpperCase(std::string(sql.substr(i, 6))) != "SELECT") return false;
  i = sql.find_first_not_of(kSpace, i + 6);
  if (i == std::string_view::npos || sql.substr(i, 3) != "/*+") return false;
  const size_t end = sql.find("*/", i + 3);
  if (end == std::string_view::npos) return false;
  // The hint's words: names, with what they take in parentheses.
  const std::string hint = rtl::UpperCase(std::string(sql.substr(i + 3, end - i - 3)));
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#'; };
  // Names inside parentheses are arguments of a hint: INDEX(ORDERED) does not ask for ORDERED,
  // while FIRST_ROWS(10) does name FIRST_ROWS.
  int depth = 0;
  for (size_t k = 0; k < hint.size();) {
    if (hint[k] == '(' || hint[k] == ')') {
      depth += hint[k] == '(' ? 1 : -1;
      ++k;
      continue;
    }
    if (!word(hint[k])) {
      ++k;
      continue;
    }
    size_t e = k;
    while (e < hint.size() && word(hint[e])) ++e;
    // Whole words are compared, so FIRST_ROWS_X is not FIRST_ROWS. The hint was put in capitals,
    // so `name` must be given in capitals too.
    if (depth == 0 && hint.compare(k, e - k, name) == 0) return true;
    k = e;
  }
  return false;
}

}  // namespace

bool OrderedHint(std::string_view sql) { return Hinted(sql, "ORDERED"); }

bool FirstRowsHint(std::string_view sql) { return Hinted(sql, "FIRST_ROWS"); }

bool AllRowsHint(std::string_view sql) { return Hinted(sql, "ALL_ROWS"); }

StatementKind KindOf(StatementType t) {
  switch (t) {
    case StatementType::Query: return StatementKind::Select;
    case StatementType::Insert: return StatementKind::Insert;
    case StatementType::Update: return StatementKind::Update;
    case StatementType::Delete: return StatementKind::Delete;
    default: return StatementKind::Other;
  }
}

FailedStatement Failed(const Translation& tr) {
  // The result points at the sequence list of `tr` and must not outlive it.
  return FailedStatement{KindOf(tr.type), tr.targetSchema, tr.target, &tr.sequences};
}

namespace {

// The name of a table as the server keeps it.
std::string ServerName(const Token& t) {
  // Folds as NamePart does but adds no quotes, so that the name can be compared with the one in a
  // server error.
  return t.type == Tok::QIdent && !IsPlainName(t.text) ? t.text : rtl::LowerCase(t.text);
}

// The table the statement writes: the name after INSERT ... INTO, UPDATE or
// DELETE [FROM].
void Target(const std::vector<Token>& t, Translation& r) {
  size_t i = 1;
  if (r.type == StatementType::Insert) {
    while (i < t.size() && !t[i].IsWord("INTO")) ++i;
    ++i;
  } else if (r.type == StatementType::Delete) {
    if (i < t.size() && t[i].IsWord("FROM")) ++i;
  } else if (r.type != StatementType::Update) {
    return;
  }
  const auto name = [&](size_t k) { return k < t.size() && (t[k].type == Tok::Ident || t[k].type == Tok::QIdent); };
  // Where no name follows, as in UPDATE (SELECT ...), or the text ends early, the target stays
  // empty.
  if (!name(i)) return;
  if (i + 2 < t.size() && t[i + 1].IsOp(".") && name(i + 2)) {
    r.targetSchema = ServerName(t[i]);
    i += 2;
  }
  r.target = ServerName(t[i]);
}

}  // namespace

StatementType Classify(const std::vector<Token>& t) {
  if (t.empty()) return StatementType::Empty;
  const Token& a = t[0];
  // A query may open with parentheses, as in (SELECT ...) UNION (SELECT ...); the first other
  // token decides.
  if (a.IsOp("(")) {
    for (const Token& x : t)
      if (!x.IsOp("(")) return x.IsWord("SELECT") || x.IsWord("WITH") ? StatementType::Query : StatementType::Other;
  }
  if (a.IsWord("SELECT") || a.IsWord("WITH")) return StatementType::Query;
  if (a.IsWord("INSERT")) return StatementType::Insert;
  if (a.IsWord("UPDATE")) return StatementType::Update;
  if (a.IsWord("DELETE")) return StatementType::Delete;
  if (a.IsWord("BEGIN") || a.IsWord("DECLARE")) return StatementType::Block;
  if (a.IsWord("LOCK")) return StatementType::Lock;
  // Only the plain forms count; COMMIT or ROLLBACK followed by another word, such as ROLLBACK TO,
  // is left as Other.
  if (a.IsWord("COMMIT") && (t.size() == 1 || t[1].IsWord("WORK") || t[1].IsOp(";"))) return StatementType::Commit;
  if (a.IsWord("ROLLBACK") && (t.size() == 1 || t[1].IsWord("WORK") || t[1].IsOp(";"))) return StatementType::Rollback;
  if (a.IsWord("SET") && t.size() > 1 && t[1].IsWord("ROLE")) return StatementType::SetRole;
  return StatementType::Other;
}

namespace {

// Parentheses nested deeper than any real statement: refused before the
// translator's recursive walks can exhaust the stack.
void CheckNesting(const std::vector<Token>& tokens) {
  int depth = 0;
  for (const Token& t : tokens) {
    if (t.IsOp("(") && ++depth > kMaxNesting)
      throw MakeTooDeep("parentheses nested more than " + std::to_string(kMaxNesting) + " levels deep");
    if (t.IsOp(")")) --depth;
  }
}

// Oracle draws one value of a sequence per row: every NEXTVAL and CURRVAL of
// it in the statement gives that value. The first reference draws it, the
// others read it.
void OneValuePerRow(std::vector<Token>& tokens) {
  std::map<std::string, size_t> first;  // sequence -> index of its first NEXTVAL/CURRVAL word
  // Sequences with at least one NEXTVAL. One that is read by CURRVAL alone keeps its words, since
  // the statement draws nothing from it.
  std::set<std::string> drawn;
  std::vector<std::pair<std::string, size_t>> refs;
  // The word needs a name and a point before it, so the search starts at the third token.
  for (size_t i = 2; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (!(t.IsWord("NEXTVAL") || t.IsWord("CURRVAL")) || !tokens[i - 1].IsOp(".")) continue;
    std::string name;
    size_t k = i - 1;
    // Walks back over the chain to collect the sequence's name: quelm_ven.seq_x.NEXTVAL gives
    // QUELM_VEN.SEQ_X. The same sequence written with and without its schema counts as two names.
    while (k >= 1 && tokens[k].IsOp(".") && (tokens[k - 1].type == Tok::Ident || tokens[k - 1].type == Tok::QIdent)) {
      const Token& part = tokens[k - 1];
      name = (part.type == Tok::Ident ? rtl::UpperCase(part.text) : part.text) + (name.empty() ? "" : "." + name);
      // The index is unsigned, so the walk stops before it could drop below 0.
      if (k < 2) break;
      k -= 2;
    }
    if (name.empty()) continue;
    refs.emplace_back(name, i);
    if (t.IsWord("NEXTVAL")) drawn.insert(name);
  }
  for (const auto& [name, at] : refs) {
    if (!drawn.count(name)) continue;
    // Only the first insertion of a name succeeds, and `refs` is in text order: VALUES (s.CURRVAL,
    // s.NEXTVAL) becomes s.NEXTVAL, s.CURRVAL, so the draw stands before the read.
    bool isFirst = first.emplace(name, at).second;
    tokens[at].text = isFirst ? "NEXTVAL" : "CURRVAL";
  }
}

}  // namespace

Translation TranslateTokens(std::vector<Token> tokens) {
  while (!tokens.empty() && tokens.back().IsOp(";")) tokens.pop_back();
  // Must precede Build and the Translator, which go one call deeper for each parenthesis.
  CheckNesting(tokens);
  OneValuePerRow(tokens);
  Translator tr;
  tr.result.type = Classify(tokens);
  Target(tokens, tr.result);
  // Names whose exact spelling matters: quoted ones that folding would change, such as "Total".
  for (const Token& t : tokens)
    if (t.type == Tok::QIdent && !IsPlainName(t.text)) tr.result.keepNames.push_back(t.text);
  size_t i = 0;
  // Reads as the top level, so an unmatched closing parenthesis is refused here.
  Seq s = Build(tokens, i, false);
  tr.Statement(s);
  tr.result.sql = tr.Print(s);
  return std::move(tr.result);
}

Translation Translate(std::string_view oracleSql) { return TranslateTokens(Lex(oracleSql)); }

}  // namespace db::ora
