// The keys of tables as the server knows them, looked up for the tables a
// statement names (never the whole catalog) and kept per session.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db {

// The lookup of the keys of the tables a statement names, through the
// compatibility schema's quelm_compat.table_keys (hostdb/compat/
// 20_table_keys.sql, which tells how a table's key is chosen): it takes
// the tables' names as a text array ($1) and the names of the columns a
// list's order reads ($2); for each table, in their order, it gives a row
// of the table itself (section 0: its OID and kind, none when not found),
// its key's columns in the key's order (section 1) and those of the columns
// named in $2 that it has (section 2), each with its position, type and
// collation: (name, section, oid, column or kind, position, type,
// collation).
extern const char* const kTableKeysSql;

// The text array literal of `names` (the lookup's $1 and $2).
std::string TextArray(const std::vector<std::string>& names);

// A column as a list's order depends on it.
struct KeyColumn {
  std::string name;
  int position = 0;
  uint32_t type = 0;
  uint32_t collation = 0;
  bool operator==(const KeyColumn&) const = default;
};

// One row of a lookup.
struct KeyRow {
  std::string table;
  int section = 0;  // 0: the table, 1: a column of its key, 2: a column of the list's order
  uint32_t oid = 0;
  std::string name;  // a column's name; the table's kind ("r", "p", "v", ...)
  KeyColumn column;
  bool operator==(const KeyRow&) const = default;
};
using KeyRows = std::vector<KeyRow>;

// A table as a lookup found it: which one (0: none by that name), whether
// it can have a key at all (a table, a partitioned table, a materialized
// view), and its key (none: no key the server knows).
struct TableKey {
  uint32_t oid = 0;
  bool keyable = false;
  std::vector<KeyColumn> columns;
  bool operator==(const TableKey&) const = default;
  std::vector<std::string> Names() const;
};

class TableKeys {
 public:
  // A table looked up; null when it was not.
  const TableKey* Find(std::string_view table) const;
  // Those of `tables` not looked up yet, each once, in their order.
  std::vector<std::string> Unknown(const std::vector<std::string>& tables) const;
  // Each of `tables` once, in their order (a list may name a table twice).
  static std::vector<std::string> Distinct(const std::vector<std::string>& tables);
  // What a lookup of `tables` gave.
  void Store(const std::vector<std::string>& tables, const KeyRows& rows);
  // The tables are looked up again when next named.
  void Forget(const std::vector<std::string>& tables);
  // Each of `tables` as a lookup's rows give it.
  static std::vector<TableKey> Of(const std::vector<std::string>& tables, const KeyRows& rows);
  // The rows of the order's columns (section 2) of a lookup.
  static KeyRows OrderOf(const KeyRows& rows);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, TableKey, Hash, std::equal_to<>> keys_;
};

// What a list over tables was shaped by, checked again when its cursors are
// declared: its tables, each once, their keys as they were then, and the
// columns its order reads.
struct ShapedBy {
  std::vector<std::string> tables;
  std::vector<TableKey> keys;
  std::vector<std::string> orderColumns;
};

}  // namespace db
