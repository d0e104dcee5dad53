// The keys of tables as the server knows them, looked up for the tables a
// statement names (never the whole catalog) and kept per session.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace db {

// A table's key: its primary key, else its narrowest unique index of
// columns that are never NULL (immediate, valid, without a predicate or an
// expression). A table with children (INHERITS) has none: its rows include
// theirs, which its key does not cover; a partitioned table's key covers its
// partitions. The query takes the names as a text array ($1) and gives
// (name, column) rows in the order of the names and of each key's columns;
// a name it cannot find gives none.
extern const char* const kTableKeysSql;

// The text array literal of `names` (the lookup's $1).
std::string TextArray(const std::vector<std::string>& names);

// (table, column) rows of a lookup.
using KeyRows = std::vector<std::pair<std::string, std::string>>;

class TableKeys {
 public:
  // The key columns of a table looked up (empty: none the server knows);
  // null when it was not looked up.
  const std::vector<std::string>* Find(std::string_view table) const;
  // Those of `tables` not looked up yet, each once, in their order.
  std::vector<std::string> Unknown(const std::vector<std::string>& tables) const;
  // Each of `tables` once, in their order (a list may name a table twice).
  static std::vector<std::string> Distinct(const std::vector<std::string>& tables);
  // What a lookup of `tables` gave; a table without rows has no key.
  void Store(const std::vector<std::string>& tables, const KeyRows& rows);
  // The tables are looked up again when next named.
  void Forget(const std::vector<std::string>& tables);
  // The key columns of each of `tables` in a lookup's rows.
  static std::vector<std::vector<std::string>> Of(const std::vector<std::string>& tables, const KeyRows& rows);

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::vector<std::string>, Hash, std::equal_to<>> keys_;
};

}  // namespace db
