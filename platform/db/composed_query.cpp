#include "platform/db/composed_query.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "platform/db/oracle_translate.h"
#include "platform/rtl/sysutils.h"

namespace db::ora {

namespace {

// A token, or a parenthesised group of nodes (its parentheses kept).
struct Node {
  Token t;
  bool group = false;
  std::vector<Node> kids;
  Token close;
};
using Seq = std::vector<Node>;

Token Word(const char* text) { return Token{Tok::Ident, text, true, 0}; }
Token Sign(const char* text) { return Token{Tok::Op, text, false, 0}; }

Node Leaf(Token t) {
  Node n;
  n.t = std::move(t);
  return n;
}

Node Group(Seq kids) {
  Node n;
  n.group = true;
  n.t = Sign("(");
  n.close = Sign(")");
  n.kids = std::move(kids);
  return n;
}

// The tree of the tokens, moved into it; nothing (the tokens as they were)
// when their parentheses do not pair or nest deeper than the translator takes
// (it tells then).
std::optional<Seq> Build(std::vector<Token>& t) {
  int depth = 0;
  for (const Token& x : t) {
    if (x.IsOp("(") && ++depth > kMaxNesting) return std::nullopt;
    if (x.IsOp(")") && --depth < 0) return std::nullopt;
  }
  if (depth != 0) return std::nullopt;
  std::vector<Seq> open(1);
  std::vector<Token> opening;
  for (Token& x : t) {
    if (x.IsOp("(")) {
      opening.push_back(std::move(x));
      open.emplace_back();
    } else if (x.IsOp(")")) {
      Node g;
      g.group = true;
      g.t = std::move(opening.back());
      g.close = std::move(x);
      g.kids = std::move(open.back());
      opening.pop_back();
      open.pop_back();
      open.back().push_back(std::move(g));
    } else {
      open.back().push_back(Leaf(std::move(x)));
    }
  }
  return std::move(open.front());
}

void Flatten(Seq& s, std::vector<Token>& out) {
  for (Node& n : s) {
    out.push_back(std::move(n.t));
    if (!n.group) continue;
    Flatten(n.kids, out);
    out.push_back(std::move(n.close));
  }
}

bool IsWord(const Node& n, const char* w) { return !n.group && n.t.IsWord(w); }
bool IsOp(const Node& n, const char* w) { return !n.group && n.t.IsOp(w); }
bool IsName(const Node& n) { return !n.group && (n.t.type == Tok::Ident || n.t.type == Tok::QIdent); }
bool StartsQuery(const Seq& s) { return !s.empty() && (IsWord(s[0], "SELECT") || IsWord(s[0], "WITH")); }

bool AnyWord(const Node& n, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return IsWord(n, w); });
}

// Words after which a name is no alias.
bool IsReserved(const Node& n) {
  return AnyWord(
      n, {"FROM",      "WHERE", "GROUP",    "ORDER", "HAVING", "CONNECT", "START", "UNION", "INTERSECT", "MINUS",
          "EXCEPT",    "FOR",   "JOIN",     "LEFT",  "RIGHT",  "INNER",   "FULL",  "CROSS", "NATURAL",   "ON",
          "USING",     "OUTER", "END",      "AND",   "OR",     "NOT",     "IS",    "NULL",  "IN",        "AS",
          "ASC",       "DESC",  "NULLS",    "BY",    "LIMIT",  "OFFSET",  "FETCH", "MODEL", "PIVOT",     "UNPIVOT",
          "PARTITION", "WITH",  "DISTINCT", "ALL",   "FIRST",  "LAST",    "PRIOR"});
}

bool SameNode(const Node& a, const Node& b);
bool Same(Seq::const_iterator a, Seq::const_iterator aEnd, Seq::const_iterator b, Seq::const_iterator bEnd) {
  return std::equal(a, aEnd, b, bEnd, SameNode);
}
bool SameNode(const Node& a, const Node& b) {
  if (a.group != b.group) return false;
  if (a.group) return Same(a.kids.begin(), a.kids.end(), b.kids.begin(), b.kids.end());
  if (a.t.type != b.t.type) return false;
  return a.t.type == Tok::Ident ? rtl::SameText(a.t.text, b.t.text) : a.t.text == b.t.text;
}
bool Same(const Seq& a, const Seq& b) { return Same(a.begin(), a.end(), b.begin(), b.end()); }

// Whether the nodes hold (at any depth) a value that draws numbers: taken
// twice, it would draw them twice.
bool DrawsNumbers(const Seq& s) {
  return std::any_of(s.begin(), s.end(), [](const Node& n) {
    return n.group ? DrawsNumbers(n.kids) : AnyWord(n, {"ROWNUM", "NEXTVAL", "CURRVAL", "LEVEL"});
  });
}

bool IsComposed(const Seq& v) { return v.size() == 2 && IsWord(v[0], "COMPOSED") && v[1].group; }

// COMPOSED(v), the server's composing of a value.
Seq Composed(Seq v) {
  if (IsComposed(v)) return v;
  Seq out;
  out.push_back(Leaf(Word("COMPOSED")));
  out.push_back(Group(std::move(v)));
  return out;
}

// [from, to) of a sequence.
struct Range {
  size_t from = 0, to = 0;
};

// The items of s[from, to) split at its commas.
std::vector<Range> Split(const Seq& s, size_t from, size_t to) {
  std::vector<Range> out;
  size_t start = from;
  for (size_t i = from; i < to; ++i)
    if (IsOp(s[i], ",")) {
      out.push_back({start, i});
      start = i + 1;
    }
  out.push_back({start, to});
  return out;
}

Seq Part(const Seq& s, Range r) {
  return Seq(s.begin() + static_cast<std::ptrdiff_t>(r.from), s.begin() + static_cast<std::ptrdiff_t>(r.to));
}
// The same moved out of s (left to be put together again).
Seq Take(Seq& s, Range r) {
  return Seq(std::make_move_iterator(s.begin() + static_cast<std::ptrdiff_t>(r.from)),
             std::make_move_iterator(s.begin() + static_cast<std::ptrdiff_t>(r.to)));
}
void Append(Seq& out, Seq&& more) {
  out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

// Joins items with commas.
Seq Joined(std::vector<Seq> items) {
  Seq out;
  size_t n = items.size();
  for (const Seq& it : items) n += it.size();
  out.reserve(n);
  for (Seq& it : items) {
    if (!out.empty()) out.push_back(Leaf(Sign(",")));
    Append(out, std::move(it));
  }
  return out;
}

// ---- Calls that count or cut characters --------------------------------------

// The arguments (from 0) of a call at s[i] that take a text to count or cut;
// `nameLength` the nodes of its name. Empty for any other node.
std::vector<size_t> TextArguments(const Seq& s, size_t i, size_t& nameLength) {
  if (!IsName(s[i]) || s[i].t.type != Tok::Ident || (i > 0 && IsOp(s[i - 1], "."))) return {};
  if (i + 1 < s.size() && s[i + 1].group) {
    nameLength = 1;
    if (IsWord(s[i], "SUBSTR") || IsWord(s[i], "LENGTH")) return {0};
    if (IsWord(s[i], "INSTR")) return {0, 1};
    if (IsWord(s[i], "LPAD") || IsWord(s[i], "RPAD")) return {0, 2};
    return {};
  }
  if (i + 3 < s.size() && IsWord(s[i], "QUELM") && IsOp(s[i + 1], ".") && IsWord(s[i + 2], "POS") && s[i + 3].group) {
    nameLength = 3;
    return {0, 1};
  }
  return {};
}

void ComposeArguments(Seq& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    size_t nameLength = 0;
    const std::vector<size_t> which = TextArguments(s, i, nameLength);
    if (which.empty()) continue;
    Seq& args = s[i + nameLength].kids;
    const std::vector<Range> split = Split(args, 0, args.size());
    std::vector<Seq> out;
    for (size_t a = 0; a < split.size(); ++a) {
      Seq arg = Take(args, split[a]);
      // a literal of the text is as the statement's writer typed it
      const bool literal =
          arg.size() == 1 && !arg[0].group && (arg[0].t.type == Tok::Number || arg[0].t.type == Tok::String);
      if (!arg.empty() && !literal && std::find(which.begin(), which.end(), a) != which.end())
        arg = Composed(std::move(arg));
      out.push_back(std::move(arg));
    }
    args = Joined(std::move(out));
    i += nameLength;
  }
}

// ---- One SELECT block --------------------------------------------------------

// A select item: its value, and the name it gives its column ("" for none).
struct Item {
  Range value;
  Range whole;
  std::string name;  // upper case unless quoted
  bool alias = false;
  bool star = false;
};

std::string NameOf(const Node& n) { return n.t.type == Tok::QIdent ? n.t.text : rtl::UpperCase(n.t.text); }

Item Describe(const Seq& s, Range r) {
  Item it;
  it.whole = it.value = r;
  if (r.to <= r.from) return it;
  const Node& last = s[r.to - 1];
  if (IsOp(last, "*")) {
    it.star = true;
    return it;
  }
  const Node* before = r.to - r.from >= 2 ? &s[r.to - 2] : nullptr;
  if (before && IsName(last) && !IsReserved(last) && !IsOp(*before, ".")) {
    it.name = NameOf(last);
    it.alias = true;
    it.value.to = IsWord(*before, "AS") ? r.to - 2 : r.to - 1;
  } else if (IsName(last) && (!before || IsOp(*before, "."))) {
    it.name = NameOf(last);
  }
  return it;
}

// A column as written: name(.name)*.
bool IsColumn(const Seq& v) {
  if (v.empty() || v.size() % 2 == 0) return false;
  for (size_t i = 0; i < v.size(); ++i)
    if (i % 2 == 0 ? !IsName(v[i]) || IsReserved(v[i]) : !IsOp(v[i], ".")) return false;
  return true;
}

// Where the clauses of a block stand (npos: absent).
struct Clauses {
  static constexpr size_t npos = static_cast<size_t>(-1);
  size_t list = 1, from = npos, where = npos, group = npos, having = npos, order = npos, lock = npos, end = 0;
  bool distinct = false;
  bool plain = true;  // no clause it leaves alone (CONNECT BY, MODEL, ...)
};

Clauses FindClauses(const Seq& b) {
  Clauses c;
  c.end = b.size();
  if (b.size() > 1 && IsWord(b[1], "DISTINCT")) {
    c.distinct = true;
    c.list = 2;
  } else if (b.size() > 1 && (IsWord(b[1], "ALL") || IsWord(b[1], "UNIQUE"))) {
    c.list = 2;
    c.plain = !IsWord(b[1], "UNIQUE");
  }
  for (size_t i = c.list; i < b.size(); ++i) {
    const bool by = i + 1 < b.size() && IsWord(b[i + 1], "BY");
    if (c.from == Clauses::npos) {
      if (IsWord(b[i], "FROM")) c.from = i;
      continue;
    }
    if (IsWord(b[i], "WHERE") && c.where == Clauses::npos)
      c.where = i;
    else if (IsWord(b[i], "GROUP") && by && c.group == Clauses::npos)
      c.group = i;
    else if (IsWord(b[i], "HAVING") && c.having == Clauses::npos)
      c.having = i;
    else if (IsWord(b[i], "ORDER") && by && c.order == Clauses::npos)
      c.order = i;
    else if (IsWord(b[i], "FOR") && c.lock == Clauses::npos)
      c.lock = i;
    else if (AnyWord(b[i], {"CONNECT", "START", "MODEL", "PIVOT", "UNPIVOT", "SIBLINGS", "FETCH", "OFFSET", "LIMIT",
                            "WINDOW"}))
      c.plain = false;
  }
  if (c.from == Clauses::npos) c.plain = false;
  if (c.having != Clauses::npos && c.group != Clauses::npos && c.having < c.group) c.plain = false;
  if (c.order != Clauses::npos && c.lock != Clauses::npos && c.lock < c.order) c.plain = false;
  return c;
}

// Where the clause that starts at `at` ends: at the next one, or the end.
size_t ClauseEnd(const Clauses& c, size_t at) {
  size_t end = c.end;
  for (size_t k : {c.where, c.group, c.having, c.order, c.lock})
    if (k != Clauses::npos && k > at && k < end) end = k;
  return end;
}

// One item of an ORDER BY: its value and what follows it (ASC, DESC, NULLS ...).
struct OrderItem {
  Seq value, tail;
};

OrderItem Ordering(Seq item) {
  OrderItem o;
  size_t to = item.size();
  if (to >= 2 && IsWord(item[to - 2], "NULLS") && AnyWord(item[to - 1], {"FIRST", "LAST"})) to -= 2;
  if (to >= 1 && AnyWord(item[to - 1], {"ASC", "DESC"})) --to;
  o.tail.assign(item.begin() + static_cast<std::ptrdiff_t>(to), item.end());
  item.resize(to);
  o.value = std::move(item);
  return o;
}

// The select item an ORDER BY value names: by its position, or as a bare name
// by the item's name. -1: none.
int NamedItem(const Seq& value, const std::vector<Item>& items) {
  if (value.size() != 1 || value[0].group) return -1;
  const Token& t = value[0].t;
  if (t.type == Tok::Number) {
    if (t.text.empty() || !std::all_of(t.text.begin(), t.text.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return -1;
    const size_t p = t.text.size() > 6 ? 0 : static_cast<size_t>(std::stoul(t.text));
    return p >= 1 && p <= items.size() ? static_cast<int>(p - 1) : -1;
  }
  if (!IsName(value[0])) return -1;
  const std::string name = NameOf(value[0]);
  for (size_t k = 0; k < items.size(); ++k)
    if (!items[k].star && items[k].name == name) return static_cast<int>(k);
  return -1;
}

// A key of GROUP BY, and how a bare column may name it.
struct Key {
  Seq value;
  std::string column;  // the key's last name part when it is a column
};

bool IsAggregateCall(const Seq& s, size_t i) {
  return i + 1 < s.size() && s[i + 1].group && (i == 0 || !IsOp(s[i - 1], ".")) &&
         AnyWord(s[i], {"COUNT", "SUM", "MIN", "MAX", "AVG", "STDDEV", "VARIANCE", "LISTAGG", "MEDIAN"}) &&
         !(i + 2 < s.size() && IsWord(s[i + 2], "OVER"));
}

// The key the nodes at s[i] are, and how many they are; 0 for none. A name
// preceded or followed by "." or a call is part of something else.
size_t KeyAt(const Seq& s, size_t i, const std::vector<Key>& keys) {
  if (i > 0 && IsOp(s[i - 1], ".")) return 0;
  for (const Key& k : keys) {
    const size_t n = k.value.size();
    const bool whole =
        i + n <= s.size() && Same(s.begin() + static_cast<std::ptrdiff_t>(i),
                                  s.begin() + static_cast<std::ptrdiff_t>(i + n), k.value.begin(), k.value.end());
    const bool bare = !k.column.empty() && IsName(s[i]) && NameOf(s[i]) == k.column;
    const size_t used = whole ? n : bare ? 1 : 0;
    if (used == 0) continue;
    if (i + used < s.size() && (IsOp(s[i + used], ".") || (s[i + used].group && IsName(s[i + used - 1])))) continue;
    return used;
  }
  return 0;
}

// Every key read outside an aggregate as MIN(key): the group's value, one the
// database holds, whatever form each of its rows has.
void ReadKeys(Seq& s, const std::vector<Key>& keys) {
  for (size_t i = 0; i < s.size(); ++i) {
    if (IsAggregateCall(s, i)) {
      ++i;
      continue;
    }
    if (s[i].group) {
      if (!StartsQuery(s[i].kids)) ReadKeys(s[i].kids, keys);
      continue;
    }
    const size_t used = KeyAt(s, i, keys);
    if (used == 0) continue;
    Seq key(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(i + used));
    s.erase(s.begin() + static_cast<std::ptrdiff_t>(i), s.begin() + static_cast<std::ptrdiff_t>(i + used));
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(i), {Leaf(Word("MIN")), Group(std::move(key))});
    ++i;
  }
}

// The block's parts, taken apart and put together again.
struct Block {
  Seq head;                                 // SELECT [DISTINCT | ALL]
  std::vector<Seq> items;                   // the select list
  Seq body;                                 // FROM ... WHERE ...
  std::optional<Seq> group, having, order;  // their items, without the words
  Seq lock;                                 // FOR UPDATE ...
};

// The block put together again into `out` (its storage kept).
void Put(Block& b, Seq& out) {
  size_t n = b.head.size() + b.items.size() + b.body.size() + b.lock.size() + 5;
  for (const Seq& it : b.items) n += it.size();
  for (const std::optional<Seq>* c : {&b.group, &b.having, &b.order})
    if (*c) n += (*c)->size();
  out.clear();
  out.reserve(n);
  Append(out, std::move(b.head));
  Append(out, Joined(std::move(b.items)));
  Append(out, std::move(b.body));
  const auto clause = [&](std::optional<Seq>& c, std::initializer_list<const char*> words) {
    if (!c) return;
    for (const char* w : words) out.push_back(Leaf(Word(w)));
    Append(out, std::move(*c));
  };
  clause(b.group, {"GROUP", "BY"});
  clause(b.having, {"HAVING"});
  clause(b.order, {"ORDER", "BY"});
  Append(out, std::move(b.lock));
}

// The value of a select item.
Seq ValueOf(const Block& blk, const std::vector<Item>& described, size_t k) {
  const Seq& v = blk.items[k];
  return Seq(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(described[k].value.to - described[k].whole.from));
}

void GroupComposed(Block& blk, std::vector<Item>& described) {
  std::vector<Key> keys;
  for (const Range& r : Split(*blk.group, 0, blk.group->size())) {
    Seq v = Part(*blk.group, r);
    if (v.empty() || std::any_of(v.begin(), v.end(), [](const Node& n) {
          return AnyWord(n, {"ROLLUP", "CUBE", "GROUPING"});
        }))
      return;
    keys.push_back({std::move(v), {}});
  }
  // A whole item that is a key keeps its column's name; a key that is an
  // unnamed expression item stays as written (its column has no name to keep).
  std::vector<Key> composed;
  for (Key& k : keys) {
    if (IsColumn(k.value)) k.column = NameOf(k.value.back());
    const bool unnamed = std::any_of(described.begin(), described.end(), [&](const Item& it) {
      const Seq& v = blk.items[&it - described.data()];
      return !it.alias && !IsColumn(v) && Same(v, k.value);
    });
    if (!unnamed) composed.push_back(k);
  }
  if (composed.empty()) return;
  for (size_t k = 0; k < blk.items.size(); ++k) {
    Seq& v = blk.items[k];
    const bool whole = !described[k].alias && KeyAt(v, 0, composed) == v.size();
    Seq value = ValueOf(blk, described, k);
    Seq alias(v.begin() + static_cast<std::ptrdiff_t>(value.size()), v.end());
    ReadKeys(value, composed);
    if (whole && !described[k].name.empty()) alias = {Leaf(v.back().t)};
    v = std::move(value);
    v.insert(v.end(), alias.begin(), alias.end());
    described[k].value = {0, v.size() - alias.size()};
    described[k].whole = {0, v.size()};
  }
  if (blk.having) ReadKeys(*blk.having, composed);
  if (blk.order) {
    // a bare name or a position names a select item: the ORDER BY takes its value later
    std::vector<Seq> items;
    for (const Range& r : Split(*blk.order, 0, blk.order->size())) {
      Seq it = Take(*blk.order, r);
      OrderItem o = Ordering(it);
      if (NamedItem(o.value, described) < 0) ReadKeys(it, composed);
      items.push_back(std::move(it));
    }
    *blk.order = Joined(std::move(items));
  }
  std::vector<Seq> group;
  for (const Key& k : keys) {
    const bool composes =
        std::any_of(composed.begin(), composed.end(), [&](const Key& c) { return Same(c.value, k.value); });
    group.push_back(composes ? Composed(k.value) : k.value);
  }
  *blk.group = Joined(std::move(group));
}

void OrderComposed(Block& blk, const std::vector<Item>& described) {
  std::vector<Seq> items;
  for (const Range& r : Split(*blk.order, 0, blk.order->size())) {
    OrderItem o = Ordering(Take(*blk.order, r));
    const int named = NamedItem(o.value, described);
    Seq value = named >= 0 ? ValueOf(blk, described, static_cast<size_t>(named)) : o.value;
    Seq it;
    if (value.empty() || DrawsNumbers(value)) {
      it = std::move(o.value);
    } else {
      it = Composed(std::move(value));
    }
    it.insert(it.end(), o.tail.begin(), o.tail.end());
    items.push_back(std::move(it));
  }
  *blk.order = Joined(std::move(items));
}

// SELECT DISTINCT as DISTINCT ON the composed items, ordered by them: its
// ORDER BY items first, then the others.
void DistinctComposed(Block& blk, const std::vector<Item>& described) {
  for (size_t k = 0; k < described.size(); ++k)
    if (described[k].star || DrawsNumbers(blk.items[k])) return;
  std::vector<size_t> on;
  std::vector<Seq> order;
  if (blk.order) {
    for (const Range& r : Split(*blk.order, 0, blk.order->size())) {
      OrderItem o = Ordering(Part(*blk.order, r));
      int k = NamedItem(o.value, described);
      for (size_t j = 0; k < 0 && j < described.size(); ++j)
        if (Same(ValueOf(blk, described, j), o.value)) k = static_cast<int>(j);
      if (k < 0 || o.value.empty()) return;  // an order the select list does not hold
      if (std::find(on.begin(), on.end(), static_cast<size_t>(k)) != on.end()) continue;
      on.push_back(static_cast<size_t>(k));
      Seq it = Composed(ValueOf(blk, described, static_cast<size_t>(k)));
      it.insert(it.end(), o.tail.begin(), o.tail.end());
      order.push_back(std::move(it));
    }
  }
  std::vector<Seq> keys;
  for (size_t k : on) keys.push_back(Composed(ValueOf(blk, described, k)));
  for (size_t k = 0; k < described.size(); ++k) {
    if (std::find(on.begin(), on.end(), k) != on.end()) continue;
    keys.push_back(Composed(ValueOf(blk, described, k)));
    order.push_back(keys.back());
  }
  blk.head.push_back(Leaf(Word("ON")));
  blk.head.push_back(Group(Joined(std::move(keys))));
  blk.order = Joined(std::move(order));
}

// One SELECT block; `ordered`: its ORDER BY is its own (not a set operation's).
void BlockComposed(Seq& b, bool ordered) {
  if (b.empty() || !IsWord(b[0], "SELECT")) return;
  const Clauses c = FindClauses(b);
  if (!c.plain || (!c.distinct && c.group == Clauses::npos && c.order == Clauses::npos)) return;
  const std::vector<Range> list = Split(b, c.list, c.from);
  for (const Range& r : list)
    if (r.to <= r.from) return;  // an empty item: the translator tells
  if ((c.group != Clauses::npos && ClauseEnd(c, c.group) <= c.group + 2) ||
      (c.order != Clauses::npos && ClauseEnd(c, c.order) <= c.order + 2))
    return;
  // The block is taken apart (its nodes moved out) and put together again.
  Block blk;
  std::vector<Item> described;
  for (const Range& r : list) {
    Item it = Describe(b, r);
    it.value = {0, it.value.to - r.from};
    it.whole = {0, r.to - r.from};
    described.push_back(it);
  }
  blk.head = Take(b, {0, c.list});
  for (const Range& r : list) blk.items.push_back(Take(b, r));
  blk.body = Take(b, {c.from, ClauseEnd(c, c.from)});
  if (c.where != Clauses::npos) Append(blk.body, Take(b, {c.where, ClauseEnd(c, c.where)}));
  if (c.group != Clauses::npos) blk.group = Take(b, {c.group + 2, ClauseEnd(c, c.group)});
  if (c.having != Clauses::npos) blk.having = Take(b, {c.having + 1, ClauseEnd(c, c.having)});
  if (c.order != Clauses::npos) blk.order = Take(b, {c.order + 2, ClauseEnd(c, c.order)});
  if (c.lock != Clauses::npos) blk.lock = Take(b, {c.lock, c.end});
  if (blk.group) GroupComposed(blk, described);
  if (c.distinct && !blk.group) {
    if (ordered) DistinctComposed(blk, described);
  } else if (blk.order && !c.distinct) {
    OrderComposed(blk, described);
  }
  Put(blk, b);
}

// A set operation's ORDER BY names output columns: the whole is read as a
// sub-query and sorted by them composed.
void SetOrderComposed(Seq& q, size_t start, const Seq& first, size_t orderAt) {
  std::vector<Item> described;
  const Clauses c = FindClauses(first);
  if (c.from == Clauses::npos) return;
  for (const Range& r : Split(first, c.list, c.from)) described.push_back(Describe(first, r));
  const Seq order = Part(q, {orderAt + 2, q.size()});
  std::vector<Seq> items;
  for (const Range& r : Split(order, 0, order.size())) {
    OrderItem o = Ordering(Part(order, r));
    const int k = NamedItem(o.value, described);
    if (k < 0 || described[static_cast<size_t>(k)].name.empty()) return;
    const std::string& name = described[static_cast<size_t>(k)].name;
    if (std::count_if(described.begin(), described.end(), [&](const Item& it) { return it.name == name; }) != 1)
      return;  // a name two columns have
    const Token& written =
        o.value[0].t.type == Tok::Number ? first[described[static_cast<size_t>(k)].whole.to - 1].t : o.value[0].t;
    Token column = written;
    column.spaceBefore = false;
    Seq it = Composed({Leaf(Word("QUELM_CONJUNTO")), Leaf(Sign(".")), Leaf(column)});
    it.insert(it.end(), o.tail.begin(), o.tail.end());
    items.push_back(std::move(it));
  }
  Seq whole = Part(q, {start, orderAt});
  Seq out = Part(q, {0, start});
  for (const char* w : {"SELECT", "*", "FROM"}) out.push_back(Leaf(w[0] == '*' ? Sign(w) : Word(w)));
  out.push_back(Group(std::move(whole)));
  for (const char* w : {"QUELM_CONJUNTO", "ORDER", "BY"}) out.push_back(Leaf(Word(w)));
  const Seq list = Joined(items);
  out.insert(out.end(), list.begin(), list.end());
  q = std::move(out);
}

void Level(Seq& s);

// A query at one level: WITH ..., its blocks joined by set operators, an
// ORDER BY at the end.
void Query(Seq& q) {
  Level(q);
  size_t start = 0;
  if (!q.empty() && IsWord(q[0], "WITH")) {
    while (start < q.size() && !IsWord(q[start], "SELECT")) ++start;
    if (start == q.size()) return;
  }
  std::vector<Range> arms;
  size_t a = start;
  for (size_t i = start; i < q.size(); ++i)
    if (AnyWord(q[i], {"UNION", "INTERSECT", "MINUS", "EXCEPT"})) {
      arms.push_back({a, i});
      a = i + 1;
      if (a < q.size() && AnyWord(q[a], {"ALL", "DISTINCT"})) ++a;
      i = a - 1;
    }
  arms.push_back({a, q.size()});
  if (arms.size() == 1 && start == 0) {
    BlockComposed(q, true);
    return;
  }
  if (arms.size() == 1) {
    Seq b = Take(q, {start, q.size()});
    BlockComposed(b, true);
    q.resize(start);
    Append(q, std::move(b));
    return;
  }
  // The ORDER BY of the last arm is the whole's.
  size_t orderAt = q.size();
  for (size_t i = arms.back().from; i + 1 < q.size(); ++i)
    if (IsWord(q[i], "ORDER") && IsWord(q[i + 1], "BY")) orderAt = i;
  const bool sorted = orderAt < q.size();
  arms.back().to = orderAt;
  Seq out = Take(q, {0, start});
  size_t at = start;
  Seq first;
  for (const Range& r : arms) {
    Append(out, Take(q, {at, r.from}));
    Seq b = Take(q, r);
    BlockComposed(b, false);
    if (first.empty()) first = b;
    Append(out, std::move(b));
    at = r.to;
  }
  orderAt = out.size();  // where the whole's ORDER BY stands now
  Append(out, Take(q, {at, q.size()}));
  q = std::move(out);
  if (!sorted || first.empty()) return;
  SetOrderComposed(q, start, first, orderAt);
}

// Any sequence: its groups (sub-queries as queries), then its calls.
void Level(Seq& s) {
  for (Node& n : s)
    if (n.group) {
      if (StartsQuery(n.kids))
        Query(n.kids);
      else
        Level(n.kids);
    }
  ComposeArguments(s);
}

// Whether the statement has anything to compose: a call that counts or cuts
// characters, an ORDER BY, a GROUP BY or a DISTINCT.
bool Composes(const std::vector<Token>& tokens) {
  return std::any_of(tokens.begin(), tokens.end(), [](const Token& t) {
    if (t.type != Tok::Ident || t.text.size() < 3 || t.text.size() > 8) return false;
    for (const char* w : {"SUBSTR", "LENGTH", "INSTR", "LPAD", "RPAD", "POS", "ORDER", "GROUP", "DISTINCT"})
      if (t.IsWord(w)) return true;
    return false;
  });
}

}  // namespace

std::vector<Token> ComposedQuery(std::vector<Token> tokens) {
  if (!Composes(tokens)) return tokens;
  size_t n = tokens.size();
  while (n > 0 && tokens[n - 1].IsOp(";")) --n;
  tokens.resize(n);
  std::optional<Seq> tree = Build(tokens);  // moves the tokens into the tree, when it is one
  if (!tree) return tokens;
  Query(*tree);
  std::vector<Token> out;
  out.reserve(n + 16);
  Flatten(*tree, out);
  return out;
}

Translation TranslateComposed(const std::vector<Token>& tokens) {
  if (!Composes(tokens)) return TranslateTokens(tokens);
  try {
    return TranslateTokens(ComposedQuery(tokens));
  } catch (const EDatabaseError&) {
    // Refused as rewritten: as written it is either taken or refused in its own words.
  }
  return TranslateTokens(tokens);
}

}  // namespace db::ora
