#include "platform/db/list_order.h"

#include <algorithm>

#include "platform/db/oracle_translate.h"
#include "platform/rtl/sysutils.h"

namespace db::ora {

namespace {

bool IsName(const Token& t) { return t.type == Tok::Ident || t.type == Tok::QIdent; }

bool AnyWord(const Token& t, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (t.IsWord(w)) return true;
  return false;
}

// Words after which a name is not an alias.
bool IsReserved(const Token& t) {
  return AnyWord(t, {"FROM", "WHERE", "GROUP", "ORDER", "HAVING", "CONNECT", "START", "UNION", "INTERSECT", "MINUS",
                     "EXCEPT", "FOR", "JOIN", "LEFT", "RIGHT", "INNER", "FULL", "CROSS", "NATURAL", "ON", "USING",
                     "OUTER", "END", "AND", "OR", "NOT", "IS", "NULL", "IN", "AS", "ASC", "DESC", "NULLS", "BY",
                     "LIMIT", "OFFSET", "FETCH", "MODEL", "PIVOT", "UNPIVOT", "PARTITION", "SAMPLE", "WITH"});
}

// The server's name of a table written as these tokens (name or schema.name).
std::string ServerName(const std::vector<Token>& t, size_t from, size_t to) {
  std::string out;
  for (size_t i = from; i < to; ++i) {
    if (t[i].IsOp(".")) {
      out += '.';
    } else if (t[i].type == Tok::Ident) {
      out += rtl::LowerCase(t[i].text);
    } else {
      std::string q = t[i].text;
      bool plain = !q.empty();
      for (char c : q) plain = plain && ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
      if (plain) {
        out += rtl::LowerCase(q);
      } else {
        out += QuoteIdent(q);
      }
    }
  }
  return out;
}

struct Item {
  size_t from, to;  // tokens [from, to)
};

// The items of [from, to) split at the commas outside parentheses.
std::vector<Item> Split(const std::vector<Token>& t, size_t from, size_t to) {
  std::vector<Item> out;
  int depth = 0;
  size_t start = from;
  for (size_t i = from; i < to; ++i) {
    if (t[i].IsOp("(")) ++depth;
    if (t[i].IsOp(")")) --depth;
    if (depth == 0 && t[i].IsOp(",")) {
      out.push_back({start, i});
      start = i + 1;
    }
  }
  if (start < to) out.push_back({start, to});
  return out;
}

// A select item's name (its alias, or the column it is) and where its value ends.
struct SelectItem {
  std::string name;  // upper case unless quoted; "" for none
  size_t valueEnd = 0;
  bool star = false;
};

SelectItem Describe(const std::vector<Token>& t, Item it) {
  SelectItem s;
  s.valueEnd = it.to;
  if (it.to <= it.from || it.to > t.size()) return s;  // an empty item: no name, no value
  const size_t n = it.to - it.from;
  const Token& last = t[it.to - 1];
  if (last.IsOp("*")) {
    s.star = true;
    return s;
  }
  const Token* before = n >= 2 ? &t[it.to - 2] : nullptr;
  if (before && IsName(last) && !IsReserved(last) && !before->IsOp(".")) {
    s.name = last.type == Tok::QIdent ? last.text : rtl::UpperCase(last.text);
    s.valueEnd = before->IsWord("AS") ? it.to - 2 : it.to - 1;
    return s;
  }
  if (IsName(last) && (!before || before->IsOp(".")))
    s.name = last.type == Tok::QIdent ? last.text : rtl::UpperCase(last.text);
  return s;
}

// Whether each of the first n tokens stands in a sub-query: within the
// parentheses (both included) of one that holds SELECT or WITH at its own
// level. What a sub-query reads and aggregates is its own, not the outer
// query's rows. An unclosed one runs to the end.
std::vector<bool> InSubQuery(const std::vector<Token>& t, size_t n) {
  std::vector<bool> query(n, false), inside(n, false);
  std::vector<size_t> open;
  for (size_t i = 0; i < n; ++i) {
    if (t[i].IsOp("(")) open.push_back(i);
    if (t[i].IsOp(")") && !open.empty()) open.pop_back();
    if (!open.empty() && (t[i].IsWord("SELECT") || t[i].IsWord("WITH"))) query[open.back()] = true;
  }
  std::vector<bool> kinds;
  size_t queries = 0;
  for (size_t i = 0; i < n; ++i) {
    if (t[i].IsOp("(")) {
      kinds.push_back(query[i]);
      if (query[i]) ++queries;
    }
    inside[i] = queries > 0;
    if (t[i].IsOp(")") && !kinds.empty()) {
      if (kinds.back()) --queries;
      kinds.pop_back();
    }
  }
  return inside;
}

// A call of one of Oracle's aggregates at t[i]: its bare name (a schema's or
// a package's function may have the same one) and then "(".
bool IsAggregateCall(const std::vector<Token>& t, size_t i, size_t n) {
  return i + 1 < n && t[i + 1].IsOp("(") && (i == 0 || !t[i - 1].IsOp(".")) &&
         AnyWord(t[i], {"COUNT", "SUM", "MIN", "MAX", "AVG", "STDDEV", "VARIANCE", "LISTAGG", "MEDIAN"});
}

// A call at t[i] of a function of the server that returns a set, by its
// name whatever qualifies it: in a select list it gives a row per value.
// The server's own (pg_proc.proretset) and the compatibility extension's.
bool IsSetReturningCall(const std::vector<Token>& t, size_t i, size_t n) {
  static constexpr std::string_view kSets[] = {
      "ACLEXPLODE",
      "GENERATE_SERIES",
      "GENERATE_SUBSCRIPTS",
      "JSONB_ARRAY_ELEMENTS",
      "JSONB_ARRAY_ELEMENTS_TEXT",
      "JSONB_EACH",
      "JSONB_EACH_TEXT",
      "JSONB_OBJECT_KEYS",
      "JSONB_PATH_QUERY",
      "JSONB_PATH_QUERY_TZ",
      "JSONB_POPULATE_RECORDSET",
      "JSONB_TO_RECORDSET",
      "JSON_ARRAY_ELEMENTS",
      "JSON_ARRAY_ELEMENTS_TEXT",
      "JSON_EACH",
      "JSON_EACH_TEXT",
      "JSON_OBJECT_KEYS",
      "JSON_POPULATE_RECORDSET",
      "JSON_TO_RECORDSET",
      "PG_AVAILABLE_EXTENSIONS",
      "PG_AVAILABLE_EXTENSION_VERSIONS",
      "PG_CONFIG",
      "PG_CURSOR",
      "PG_EVENT_TRIGGER_DDL_COMMANDS",
      "PG_EVENT_TRIGGER_DROPPED_OBJECTS",
      "PG_EXTENSION_UPDATE_PATHS",
      "PG_GET_BACKEND_MEMORY_CONTEXTS",
      "PG_GET_CATALOG_FOREIGN_KEYS",
      "PG_GET_KEYWORDS",
      "PG_GET_MULTIXACT_MEMBERS",
      "PG_GET_PUBLICATION_TABLES",
      "PG_GET_REPLICATION_SLOTS",
      "PG_GET_SHMEM_ALLOCATIONS",
      "PG_GET_WAL_RESOURCE_MANAGERS",
      "PG_HBA_FILE_RULES",
      "PG_IDENT_FILE_MAPPINGS",
      "PG_LISTENING_CHANNELS",
      "PG_LOCK_STATUS",
      "PG_LOGICAL_SLOT_GET_BINARY_CHANGES",
      "PG_LOGICAL_SLOT_GET_CHANGES",
      "PG_LOGICAL_SLOT_PEEK_BINARY_CHANGES",
      "PG_LOGICAL_SLOT_PEEK_CHANGES",
      "PG_LS_ARCHIVE_STATUSDIR",
      "PG_LS_DIR",
      "PG_LS_LOGDIR",
      "PG_LS_LOGICALMAPDIR",
      "PG_LS_LOGICALSNAPDIR",
      "PG_LS_REPLSLOTDIR",
      "PG_LS_TMPDIR",
      "PG_LS_WALDIR",
      "PG_MCV_LIST_ITEMS",
      "PG_OPTIONS_TO_TABLE",
      "PG_PARTITION_ANCESTORS",
      "PG_PARTITION_TREE",
      "PG_PREPARED_STATEMENT",
      "PG_PREPARED_XACT",
      "PG_SHOW_ALL_FILE_SETTINGS",
      "PG_SHOW_ALL_SETTINGS",
      "PG_SHOW_REPLICATION_ORIGIN_STATUS",
      "PG_SNAPSHOT_XIP",
      "PG_STAT_GET_ACTIVITY",
      "PG_STAT_GET_BACKEND_IDSET",
      "PG_STAT_GET_PROGRESS_INFO",
      "PG_STAT_GET_RECOVERY_PREFETCH",
      "PG_STAT_GET_SLRU",
      "PG_STAT_GET_SUBSCRIPTION",
      "PG_STAT_GET_WAL_SENDERS",
      "PG_TABLESPACE_DATABASES",
      "PG_TIMEZONE_ABBREVS",
      "PG_TIMEZONE_NAMES",
      "REGEXP_MATCHES",
      "REGEXP_SPLIT_TO_TABLE",
      "STRING_TO_TABLE",
      "TOKENS",  // plvlex.tokens
      "TS_DEBUG",
      "TS_PARSE",
      "TS_STAT",
      "TS_TOKEN_TYPE",
      "TXID_SNAPSHOT_XIP",
      "UNNEST",
      "_PG_EXPANDARRAY",
      "__LIST_PIPES",  // dbms_pipe.__list_pipes
  };
  static_assert(std::is_sorted(std::begin(kSets), std::end(kSets)));
  if (i + 1 >= n || !t[i + 1].IsOp("(") || !IsName(t[i])) return false;
  const std::string name = rtl::UpperCase(t[i].text);
  return std::binary_search(std::begin(kSets), std::end(kSets), std::string_view(name));
}

// The number an ORDER BY by position names (0: none that fits a select list of `count` items).
size_t Position(const Token& t, size_t count) {
  size_t p = 0;
  for (char c : t.text) {
    if (c < '0' || c > '9' || p > count) return 0;
    p = p * 10 + static_cast<size_t>(c - '0');
  }
  return p >= 1 && p <= count ? p : 0;
}

}  // namespace

bool ShapeOfList(const std::vector<Token>& t, ListShape& out) {
  out = ListShape{};
  if (t.empty() || !t[0].IsWord("SELECT")) return false;
  size_t n = t.size();
  while (n > 0 && t[n - 1].IsOp(";")) --n;
  if (n > 1 && AnyWord(t[1], {"DISTINCT", "UNIQUE"})) return false;
  // Whatever numbers or groups the rows, anywhere in the text; a function
  // that gives a set outside a sub-query (rows that share a key).
  const std::vector<bool> sub = InSubQuery(t, n);
  for (size_t i = 0; i < n; ++i) {
    if (AnyWord(t[i], {"ROWNUM", "OVER", "LEVEL", "PRIOR", "CONNECT", "NEXTVAL", "CURRVAL"})) return false;
    if (t[i].type == Tok::Raw) return false;
    if (!sub[i] && IsSetReturningCall(t, i, n)) return false;
  }
  // The top-level clauses.
  size_t from = 0, where = 0, order = 0;
  int depth = 0;
  for (size_t i = 1; i < n; ++i) {
    if (t[i].IsOp("(")) ++depth;
    if (t[i].IsOp(")")) --depth;
    if (from == 0 && !sub[i] && IsAggregateCall(t, i, n)) return false;  // an aggregate over all the rows
    if (depth != 0) continue;
    if (t[i].IsWord("FROM") && from == 0) from = i;
    if (from == 0) continue;
    if (t[i].IsWord("WHERE") && where == 0) where = i;
    if (t[i].IsWord("ORDER") && i + 1 < n && t[i + 1].IsWord("BY")) order = i;
    if (AnyWord(t[i], {"GROUP", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT", "START", "FOR", "MODEL", "FETCH",
                       "OFFSET", "LIMIT", "WITH", "PIVOT", "UNPIVOT"}))
      return false;
  }
  if (from == 0) return false;
  if (order != 0 && where > order) return false;
  if (order != 0 && (order + 2 >= n || t[n - 1].IsOp(","))) return false;  // an ORDER BY without an item
  out.from = from;
  out.end = order != 0 ? order : n;
  const size_t fromEnd = where != 0 ? where : out.end;
  // The tables: "schema.name alias" items between commas and joins.
  bool outer = false;
  for (size_t i = 0; i < n; ++i)
    if (t[i].type == Tok::OuterJoin || AnyWord(t[i], {"RIGHT", "FULL"})) outer = true;
  out.firstAlwaysThere = !outer;
  size_t i = from + 1;
  while (i < fromEnd) {
    if (!IsName(t[i]) || IsReserved(t[i])) return false;  // a sub-query, a table function, ...
    size_t nameEnd = i + 1;
    while (nameEnd + 1 < fromEnd && t[nameEnd].IsOp(".") && IsName(t[nameEnd + 1])) nameEnd += 2;
    if (nameEnd < fromEnd && t[nameEnd].IsOp("@")) return false;  // a remote table
    std::string qualifier;
    size_t k = nameEnd;
    if (k < fromEnd && t[k].IsWord("AS")) ++k;
    if (k < fromEnd && IsName(t[k]) && !IsReserved(t[k])) {
      qualifier = t[k].type == Tok::QIdent ? "\"" + t[k].text + "\"" : t[k].text;
      ++k;
    } else {
      const Token& name = t[nameEnd - 1];  // a table without alias is named by its own name
      qualifier = name.type == Tok::QIdent ? "\"" + name.text + "\"" : name.text;
    }
    out.tables.push_back(ServerName(t, i, nameEnd));
    out.qualifiers.push_back(qualifier);
    // to the next table: after a comma, or after the join words (past ON / USING)
    int d = 0;
    bool next = false;
    for (; k < fromEnd; ++k) {
      if (t[k].IsOp("(")) ++d;
      if (t[k].IsOp(")")) --d;
      if (d != 0) continue;
      if (t[k].IsOp(",")) {
        ++k;
        next = true;
        break;
      }
      if (t[k].IsWord("JOIN")) {
        ++k;
        next = true;
        break;
      }
    }
    if (!next) break;
    i = k;
  }
  if (out.tables.empty()) return false;
  // The order, each item as the value it sorts by.
  std::vector<Item> selects = Split(t, 1, from);
  if (selects.empty() || t[from - 1].IsOp(",")) return false;  // no select list, or an empty item
  std::vector<SelectItem> described;
  for (const Item& s : selects) {
    if (s.to <= s.from) return false;
    described.push_back(Describe(t, s));
  }
  if (order != 0) {
    for (const Item& it : Split(t, order + 2, n)) {
      size_t to = it.to;
      OrderItem o;
      if (to - it.from >= 3 && t[to - 2].IsWord("NULLS") && AnyWord(t[to - 1], {"FIRST", "LAST"})) {
        o.nullsFirst = t[to - 1].IsWord("FIRST");
        to -= 2;
        if (to - it.from >= 2 && AnyWord(t[to - 1], {"ASC", "DESC"})) {
          o.desc = t[to - 1].IsWord("DESC");
          --to;
        }
      } else {
        if (to - it.from >= 2 && AnyWord(t[to - 1], {"ASC", "DESC"})) {
          o.desc = t[to - 1].IsWord("DESC");
          --to;
        }
        o.nullsFirst = o.desc;
      }
      if (to <= it.from) return false;
      size_t vFrom = it.from, vTo = to;
      if (to - it.from == 1 && t[it.from].type == Tok::Number) {
        const size_t p = Position(t[it.from], selects.size());
        if (p == 0 || described[p - 1].star) return false;
        vFrom = selects[p - 1].from;
        vTo = described[p - 1].valueEnd;
      } else if (to - it.from == 1 && IsName(t[it.from])) {
        const std::string name = t[it.from].type == Tok::QIdent ? t[it.from].text : rtl::UpperCase(t[it.from].text);
        for (size_t s = 0; s < selects.size(); ++s)
          if (described[s].name == name) {
            vFrom = selects[s].from;
            vTo = described[s].valueEnd;
            break;
          }
      }
      if (vTo <= vFrom) return false;
      o.value.assign(t.begin() + static_cast<std::ptrdiff_t>(vFrom), t.begin() + static_cast<std::ptrdiff_t>(vTo));
      out.order.push_back(o);
    }
  }
  return true;
}

namespace {

Token Word(std::string text) { return Token{Tok::Ident, std::move(text), true, 0}; }
Token Sign(std::string text) { return Token{Tok::Op, std::move(text), true, 0}; }

bool SameValue(const std::vector<Token>& a, const std::vector<Token>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].type != b[i].type) return false;
    if (a[i].type == Tok::Ident ? !rtl::SameText(a[i].text, b[i].text) : a[i].text != b[i].text) return false;
  }
  return true;
}

}  // namespace

std::vector<Token> KeyedList(const std::vector<Token>& t, const ListShape& shape,
                             const std::vector<std::vector<std::string>>& keys, bool ordered,
                             std::vector<OrderItem>& items) {
  items = shape.order;
  for (size_t i = 0; i < shape.tables.size() && i < shape.qualifiers.size() && i < keys.size(); ++i)
    for (const std::string& column : keys[i]) {
      OrderItem k;
      k.value = Lex(shape.qualifiers[i] + "." + OracleName(column));
      k.nullable = !(i == 0 && shape.firstAlwaysThere);
      k.key = true;
      const auto there = std::find_if(items.begin(), items.end(), [&](const OrderItem& o) {
        return SameValue(o.value, k.value) || (shape.tables.size() == 1 && SameValue(o.value, Lex(OracleName(column))));
      });
      if (there != items.end())
        there->key = true;
      else
        items.push_back(std::move(k));
    }
  const size_t from = std::min(shape.from, t.size()), end = std::clamp(shape.end, from, t.size());
  std::vector<Token> out(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(from));
  for (size_t k = 0; k < items.size(); ++k) {
    out.push_back(Sign(","));
    for (const Token& v : items[k].value) out.push_back(v);
    out.push_back(Word("QUELM_O" + std::to_string(k + 1)));
  }
  out.insert(out.end(), t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(end));
  if (!ordered) return out;
  out.push_back(Word("ORDER"));
  out.push_back(Word("BY"));
  for (size_t k = 0; k < items.size(); ++k) {
    if (k > 0) out.push_back(Sign(","));
    out.push_back(Word("QUELM_O" + std::to_string(k + 1)));
    out.push_back(Word(items[k].desc ? "DESC" : "ASC"));
    out.push_back(Word("NULLS"));
    out.push_back(Word(items[k].nullsFirst ? "FIRST" : "LAST"));
  }
  return out;
}

std::string OracleName(const std::string& serverName) {
  bool plain = !serverName.empty() && !(serverName[0] >= '0' && serverName[0] <= '9');
  for (char c : serverName) plain = plain && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  if (plain) return rtl::UpperCase(serverName);
  return QuoteIdent(serverName);
}

namespace {

// The server's name of a column written as this token.
std::string ColumnName(const Token& t) { return t.type == Tok::QIdent ? t.text : rtl::LowerCase(t.text); }

// Whether a qualifier of the shape names the table written as this token.
bool Names(const std::string& qualifier, const Token& t) {
  if (t.type == Tok::QIdent) return qualifier == "\"" + t.text + "\"";
  return !qualifier.empty() && qualifier[0] != '"' && rtl::UpperCase(qualifier) == rtl::UpperCase(t.text);
}

// Where the top-level WHERE of a list stands among its tokens (0: none).
size_t WhereOf(const std::vector<Token>& t, const ListShape& shape) {
  int depth = 0;
  for (size_t i = shape.from; i < shape.end && i < t.size(); ++i) {
    if (t[i].IsOp("(")) ++depth;
    if (t[i].IsOp(")")) --depth;
    if (depth == 0 && t[i].IsWord("WHERE")) return i;
  }
  return 0;
}

// A value as a condition compares it: a bind, a literal, a negative number.
bool IsValue(const Token& t) { return t.type == Tok::Bind || t.type == Tok::String || t.type == Tok::Number; }
bool IsValue(const std::vector<Token>& t, size_t from, size_t to) {
  return (to - from == 1 && IsValue(t[from])) ||
         (to - from == 2 && t[from].IsOp("-") && t[from + 1].type == Tok::Number);
}

// Calls each(from, to) for every condition joined by AND at the top level of
// the list's WHERE (tokens [from, to)); false when one is joined by OR.
template <class F>
bool EachCondition(const std::vector<Token>& t, const ListShape& shape, size_t where, F each) {
  int depth = 0;
  size_t start = where + 1;
  const size_t end = std::min(shape.end, t.size());
  for (size_t i = where + 1; i <= end; ++i) {
    if (i < end) {
      if (t[i].IsOp("(")) ++depth;
      if (t[i].IsOp(")")) --depth;
      if (depth != 0) continue;
      if (t[i].IsWord("OR")) return false;
      if (!t[i].IsWord("AND")) continue;
    }
    each(start, i);
    start = i + 1;
  }
  return true;
}

}  // namespace

bool PinnedToOneRow(const std::vector<Token>& t, const ListShape& shape,
                    const std::vector<std::vector<std::string>>& keys) {
  if (shape.tables.empty() || keys.size() != shape.tables.size()) return false;
  const size_t where = WhereOf(t, shape);
  if (where == 0) return false;
  // A column as [qualifier.]name: its table (-1: not known) and name.
  struct Ref {
    int table = -1;
    std::string column;
  };
  auto ref = [&](size_t from, size_t to, Ref& r) {
    if (to - from == 1 && IsName(t[from]) && !IsReserved(t[from])) {
      if (shape.tables.size() != 1) return false;
      r = {0, ColumnName(t[from])};
      return true;
    }
    if (to - from != 3 || !IsName(t[from]) || !t[from + 1].IsOp(".") || !IsName(t[from + 2])) return false;
    for (size_t k = 0; k < shape.qualifiers.size(); ++k)
      if (Names(shape.qualifiers[k], t[from])) {
        r = {static_cast<int>(k), ColumnName(t[from + 2])};
        return true;
      }
    return false;
  };
  // The top-level conditions joined by AND: "column = value" pins the
  // column, "column = column" ties two tables.
  std::vector<std::vector<std::string>> pinned(shape.tables.size());
  std::vector<std::pair<Ref, Ref>> ties;
  const bool joinedByAnd = EachCondition(t, shape, where, [&](size_t start, size_t i) {
    size_t eq = start;
    while (eq < i && !t[eq].IsOp("=")) ++eq;
    if (eq > start && eq + 1 < i) {
      Ref a, b;
      const bool left = ref(start, eq, a), right = ref(eq + 1, i, b);
      if (left && right) {
        ties.push_back({a, b});
      } else if (left && IsValue(t, eq + 1, i)) {
        pinned[static_cast<size_t>(a.table)].push_back(a.column);
      } else if (right && IsValue(t, start, eq)) {
        pinned[static_cast<size_t>(b.table)].push_back(b.column);
      }
    }
  });
  if (!joinedByAnd) return false;
  auto whole = [&](size_t k) {
    for (const std::string& c : keys[k])
      if (std::find(pinned[k].begin(), pinned[k].end(), c) == pinned[k].end()) return false;
    return !keys[k].empty();
  };
  // A table pinned to one row pins the columns tied to its own.
  for (bool more = true; more;) {
    more = false;
    for (const auto& [a, b] : ties)
      for (const auto& [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
        std::vector<std::string>& p = pinned[static_cast<size_t>(to.table)];
        if (whole(static_cast<size_t>(from.table)) && std::find(p.begin(), p.end(), to.column) == p.end()) {
          p.push_back(to.column);
          more = true;
        }
      }
  }
  for (size_t k = 0; k < shape.tables.size(); ++k)
    if (!whole(k)) return false;
  return true;
}

bool GivesOneRow(const std::vector<Token>& t) {
  if (t.empty() || !t[0].IsWord("SELECT")) return false;
  size_t n = t.size();
  while (n > 0 && t[n - 1].IsOp(";")) --n;
  for (size_t i = 0; i < n; ++i) {
    if (AnyWord(t[i], {"OVER", "CONNECT", "LEVEL", "PRIOR", "MODEL"})) return false;
    if (t[i].type == Tok::Raw) return false;
  }
  // A sub-query gives one value to the row it stands in; what it aggregates
  // is its own rows. Outside them, a function that gives a set gives rows.
  const std::vector<bool> sub = InSubQuery(t, n);
  size_t from = 0;
  bool aggregate = false;
  int depth = 0;
  for (size_t i = 1; i < n; ++i) {
    if (t[i].IsOp("(")) ++depth;
    if (t[i].IsOp(")")) --depth;
    if (sub[i]) continue;
    if (IsSetReturningCall(t, i, n)) return false;
    if (depth == 0 && AnyWord(t[i], {"GROUP", "UNION", "INTERSECT", "MINUS", "EXCEPT"})) return false;
    if (depth == 0 && t[i].IsWord("FROM") && from == 0) from = i;
    if (from == 0 && IsAggregateCall(t, i, n)) aggregate = true;
  }
  if (from == 0 || from == 1) return false;
  if (aggregate) return true;
  // FROM DUAL and nothing else at the top level but a WHERE
  size_t k = from + 1;
  if (k + 2 < n && t[k].IsWord("QUELM_COMPAT") && t[k + 1].IsOp(".")) k += 2;
  if (k >= n || !t[k].IsWord("DUAL")) return false;
  ++k;
  return k == n || t[k].IsWord("WHERE");
}

bool NarrowedToAValue(const std::vector<Token>& t, const ListShape& shape) {
  const size_t where = WhereOf(t, shape);
  if (where == 0) return false;
  const size_t end = std::min(shape.end, t.size());
  for (size_t i = where + 1; i < end; ++i)
    if (t[i].IsWord("LIKE")) return false;
  // "[qualifier.]column = value" or "value = [qualifier.]column"
  auto column = [&](size_t from, size_t to) {
    return (to - from == 1 && IsName(t[from]) && !IsReserved(t[from])) ||
           (to - from == 3 && IsName(t[from]) && t[from + 1].IsOp(".") && IsName(t[from + 2]));
  };
  bool value = false;
  const bool joinedByAnd = EachCondition(t, shape, where, [&](size_t start, size_t i) {
    for (size_t eq = start; eq < i && !value; ++eq) {
      if (!t[eq].IsOp("=")) continue;
      value = (column(start, eq) && IsValue(t, eq + 1, i)) || (IsValue(t, start, eq) && column(eq + 1, i));
    }
  });
  return joinedByAnd && value;
}

std::vector<std::string> ColumnsRead(const std::vector<OrderItem>& order) {
  std::vector<std::string> names;
  for (const OrderItem& o : order)
    for (size_t i = 0; i < o.value.size(); ++i) {
      const Token& v = o.value[i];
      const bool call = i + 1 < o.value.size() && (o.value[i + 1].IsOp("(") || o.value[i + 1].IsOp("."));
      if (IsName(v) && !call) names.push_back(ColumnName(v));
    }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

}  // namespace db::ora
