// The names the parts of a print's query read, as the server's parse
// analysis keeps them: each SELECT a level with the items of its FROM and
// the WITH queries it defines, each item with its name and, where they are
// known, its columns. The rewrite (composed_query.cpp) asks it whose a
// column is and what a FROM item's name reads.
//
// What is visible where, as the server has it:
// - a column is looked for level by level, from the query it is read in
//   outward; a qualified one in the nearest level with an item of that
//   name, a bare one in the nearest level with an item that has it;
// - a join is an item of its own, its columns those of its sides (a column
//   USING or NATURAL joins by once, first); with an alias only the join is
//   seen, without one its sides are seen by their names and the join alone
//   by bare column names;
// - while a level's FROM is read, its items are seen only by what stands
//   LATERAL (a LATERAL sub-query, a function, a join's ON);
// - a WITH query is seen by its level and the levels inside it (sub-queries,
//   the arms of a set operation, the WITH queries after it), and hides a
//   table of its name there; a qualified name is always a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/composed_query.h"

namespace db::ora::scope {

// Maps keyed by text, looked up by string_view.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// A column of a FROM item: a table's as the catalog tells it, or a
// sub-query's as its rewrite tells it.
struct Column {
  std::string name;
  bool text = true;      // a text (or a value not known to be none)
  bool fed = false;      // it reads a value that stands for rows of either form (a group, a distinct set)
};

// The columns of a FROM item, each found by its name.
struct ColumnSet {
  ColumnSet() = default;
  ColumnSet(const ColumnSet&) = delete;  // the index reads the columns' own names
  ColumnSet& operator=(const ColumnSet&) = delete;
  std::vector<Column> columns;
  void Add(Column c) {
    const Column* before = columns.data();
    columns.push_back(std::move(c));
    // the columns moved (a short name moves with its column), or the index
    // is half full: made again
    if (columns.data() != before || 2 * columns.size() > slots_.size()) {
      Index(columns.size());
    } else {
      Place(columns.size() - 1);
    }
  }
  void Reserve(size_t n) {
    columns.reserve(n);
    Index(n);
  }
  // the first column of the name
  const Column* Find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const uint32_t k = slots_[Slot(name)];
    return k == kEmpty ? nullptr : &columns[k];
  }

 private:
  static constexpr uint32_t kEmpty = UINT32_MAX;
  // An open-addressed index of the columns by name, at most half full.
  void Index(size_t n) {
    size_t size = 16;
    while (size < 2 * n) size *= 2;
    slots_.assign(size, kEmpty);
    for (size_t k = 0; k < columns.size(); ++k) Place(k);
  }
  // The slot of the name's column, or the free one where it would go.
  size_t Slot(std::string_view name) const {
    const size_t mask = slots_.size() - 1;
    size_t at = TextHash{}(name) & mask;
    while (slots_[at] != kEmpty && columns[slots_[at]].name != name) at = (at + 1) & mask;
    return at;
  }
  void Place(size_t k) {
    uint32_t& slot = slots_[Slot(columns[k].name)];
    if (slot == kEmpty) slot = static_cast<uint32_t>(k);  // the first of a name stays
  }
  std::vector<uint32_t> slots_;
};
using Columns = std::shared_ptr<const ColumnSet>;

// A table's columns as the catalog tells them.
Columns TableColumns(const std::vector<TableColumn>& columns);

// An item of FROM: how the text names it, whether it gives one row of each
// group or distinct set (its columns then compare composed), and all its
// columns when they are known (a table the catalog described, a sub-query
// without "*", a join of such items).
struct FromItem {
  std::string name;  // "" for none (a join without an alias)
  bool fed = false;
  Columns columns;
  bool named = true;         // a qualified column finds it by its name
  bool bare = true;          // a bare column finds it
  bool lateralOnly = false;  // seen only by what stands LATERAL (its level's FROM is being read)
  // A join's: for each of its columns, the item of its level that holds it
  // and where (its position there); npos where it is none alone (a FULL
  // join's merged column) or not known.
  std::vector<std::pair<size_t, size_t>> origins;
};
inline constexpr size_t npos = static_cast<size_t>(-1);

// A WITH query: its name, whether it gives one row of each group or
// distinct set, and its columns when they are known.
struct With {
  std::string name;
  bool fed = false;
  Columns columns;
};

// One SELECT's names (or a set operation's, for its WITH queries), and the
// level around it.
struct Level {
  Level* outer = nullptr;
  std::deque<FromItem> from;  // never moved: a column resolved keeps its item
  std::vector<With> with;     // as defined so far
  bool lateral = false;       // what is read now stands LATERAL: the items of `lateralOnly` are seen

  // An item added to the level's FROM, seen only LATERAL until FromRead;
  // its index.
  size_t Add(FromItem f);
  // A join of the items from `first` on (its sides' items, `left` and
  // `right` the index of each side's own), added as an item of its own; its
  // index. `alias` its name ("" for none), `merged` the columns it joins by
  // (USING, NATURAL's common columns), each one column of the side `mergedFrom`
  // (-1: a FULL join, of neither alone).
  size_t Join(size_t first, size_t left, size_t right, std::string alias, const std::vector<std::string>& merged,
              int mergedFrom, bool fed);
  // The FROM read: its items seen by all.
  void FromRead();
};

// The WITH query an unqualified FROM item of name `name` read in `at`
// reads (nullptr: a table of that name).
const With* FindWith(const Level* at, std::string_view name);

// Where a column stands: the query whose FROM item it names, and that item
// and column (item none: a column of more than one item, or of one whose
// columns are not known; column none: not known). A join's column is that
// of the item it comes from.
struct Resolved {
  const Level* scope = nullptr;
  const FromItem* item = nullptr;
  const Column* column = nullptr;
};

// Where a column read in `at` stands, as the server resolves it: a
// qualified one (`qualifier` its FROM item's name) in the nearest level
// with an item of that name; a bare one (`qualifier` nullptr) in the
// nearest level with an item that has that column. A level with an item
// whose columns are not known holds it as far as can be told.
Resolved Resolve(const Level* at, const char* qualifier, std::string_view name);

}  // namespace db::ora::scope
