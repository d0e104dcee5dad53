// The names the parts of a print's query read, as the server's parse
// analysis keeps them: each SELECT a level with the items of its FROM, each
// item with its name and, where they are known, its columns. The rewrite
// (composed_query.cpp) asks it whose a column is.
#pragma once

#include <cstddef>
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

// The columns of a FROM item, each found by its name.
struct ColumnSet {
  std::vector<TableColumn> columns;
  std::unordered_map<std::string, size_t, TextHash, std::equal_to<>> byName;  // the first of each name
  void Add(TableColumn c) {
    byName.emplace(c.name, columns.size());
    columns.push_back(std::move(c));
  }
  const TableColumn* Find(std::string_view name) const {
    auto it = byName.find(name);
    return it == byName.end() ? nullptr : &columns[it->second];
  }
};
using Columns = std::shared_ptr<const ColumnSet>;

// An item of FROM: how the text names it, whether it gives one row of each
// group or distinct set (its columns then compare composed), and all its
// columns when they are known (a table the catalog described, a sub-query
// without "*").
struct FromItem {
  std::string name;
  bool fed = false;
  Columns columns;
};

// One SELECT's names, and the level around it.
struct Level {
  Level* outer = nullptr;
  std::vector<FromItem> from;
};

// Where a column stands: the query whose FROM item it names, and that item
// (none: a column of more than one, or of one whose columns are not known).
struct Resolved {
  const Level* scope = nullptr;
  const FromItem* item = nullptr;
};

// Where a column read in `at` stands, as the server resolves it: a
// qualified one (`qualifier` its FROM item's name) in the nearest query
// with a FROM item of that name; a bare one (`qualifier` nullptr) in the
// nearest query with a FROM item that has that column. A query with an
// item whose columns are not known holds it as far as can be told.
Resolved Resolve(const Level* at, const char* qualifier, std::string_view name);

}  // namespace db::ora::scope
