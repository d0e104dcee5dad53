/*
 * Tells which FROM item and column a name in a query stands for, level by level. Add and Join
 * build a level's list of items; a join is appended after its sides and keeps, for each of its
 * columns, the index of the item and the position it came from. While the list is being read its
 * items are open to lateral lookups alone, until FromRead lifts that. Resolve then searches from
 * the innermost level outwards, and follows a join's column back to the item that holds it.
 */
#include "platform/db/composed_scope.h"

#include <algorithm>
#include <utility>

namespace db::ora::scope {

Columns TableColumns(const std::vector<TableColumn>& columns) {
  auto set = std::make_shared<ColumnSet>();
  set->Reserve(columns.size());
  for (const TableColumn& c : columns) set->Add({c.name, c.text, false});
  return set;
}

size_t Level::Add(FromItem f) {
  f.lateralOnly = true;
  from.push_back(std::move(f));
  return from.size() - 1;
}

namespace {

// Where column k of item `at` of `from` comes from: the item that holds it
// alone, and its position there.
std::pair<size_t, size_t> Origin(const std::deque<FromItem>& from, size_t at, size_t k) {
  const FromItem& f = from[at];
  // An item without origins holds its columns itself. Since Join stores what this returns, a join
  // of joins points straight at the innermost item, so one step back is enough.
  if (f.origins.empty()) return {at, k};
  return k < f.origins.size() ? f.origins[k] : std::pair{npos, npos};
}

}  // namespace

size_t Level::Join(size_t first, size_t left, size_t right, std::string alias, const std::vector<std::string>& merged,
                   int mergedFrom, bool fed) {
  const bool named = !alias.empty();
  // An alias on the join hides the names of all items from `first` on, so a qualifier can no
  // longer reach them.
  if (named)
    for (size_t i = first; i < from.size(); ++i) from[i].named = false;
  FromItem j;
  j.name = std::move(alias);
  j.named = named;
  j.fed = fed;
  const Columns& l = from[left].columns;
  const Columns& r = from[right].columns;
  if (l && r) {
    auto set = std::make_shared<ColumnSet>();
    set->Reserve(l->columns.size() + r->columns.size());
    j.origins.reserve(l->columns.size() + r->columns.size());
    const auto add = [&](size_t side, size_t k) {
      Column c = from[side].columns->columns[k];
      c.fed = c.fed || from[side].fed;
      set->Add(std::move(c));
      j.origins.push_back(Origin(from, side, k));
    };
    bool known = true;
    // Merged columns come first, then the rest of the left side, then of the right. With left (id,
    // a), right (id, b), id merged and mergedFrom 0, the set is id, a, b with origins (left, 0),
    // (left, 1), (right, 1), if both sides are plain items.
    for (const std::string& m : merged) {
      const Column* lc = l->Find(m);
      const Column* rc = r->Find(m);
      if (!lc || !rc) {
        known = false;
        break;
      }
      if (mergedFrom == 0) {
        add(left, static_cast<size_t>(lc - l->columns.data()));
      } else if (mergedFrom == 1) {
        add(right, static_cast<size_t>(rc - r->columns.data()));
      } else {
        // Taken from neither side alone, so it has no origin, and is text or fed if either side's
        // is.
        Column c = *lc;
        c.text = lc->text || rc->text;
        c.fed = lc->fed || rc->fed || from[left].fed || from[right].fed;
        set->Add(std::move(c));
        j.origins.emplace_back(npos, npos);
      }
    }
    const auto isMerged = [&](const std::string& name) {
      return std::find(merged.begin(), merged.end(), name) != merged.end();
    };
    for (size_t k = 0; known && k < l->columns.size(); ++k)
      if (!isMerged(l->columns[k].name)) add(left, k);
    for (size_t k = 0; known && k < r->columns.size(); ++k)
      if (!isMerged(r->columns[k].name)) add(right, k);
    if (known) {
      j.columns = std::move(set);
      // Left bare, a side's column would be found twice, in the side and in the join, and Resolve
      // would take it as ambiguous.
      for (size_t i = first; i < from.size(); ++i) from[i].bare = false;  // their columns are the join's
    } else {
      j.origins.clear();
    }
  }
  // With a side whose columns are not known, the join's are not either: a
  // bare name its other side has is taken for that side's, as far as can be
  // told.
  return Add(std::move(j));
}

void Level::FromRead() {
  for (FromItem& f : from) f.lateralOnly = false;
}

// The innermost level wins, so an inner WITH name hides an outer one.
const With* FindWith(const Level* at, std::string_view name) {
  for (; at; at = at->outer)
    for (const With& w : at->with)
      if (w.name == name) return &w;
  return nullptr;
}

namespace {

bool Seen(const FromItem& f, const Level& at) { return !f.lateralOnly || at.lateral; }

// Column `name` of item `f` of `at`: the item it comes from, for a join's.
Resolved Through(const Level& at, const FromItem& f, std::string_view name) {
  const Column* column = f.columns ? f.columns->Find(name) : nullptr;
  if (column && !f.origins.empty()) {
    // The origins run parallel to the set's columns, so the offset of the found column indexes
    // both.
    const auto [item, k] = f.origins[static_cast<size_t>(column - f.columns->columns.data())];
    if (item != npos && at.from[item].columns) return {&at, &at.from[item], &at.from[item].columns->columns[k]};
    return {&at, nullptr, column};
  }
  return {&at, &f, column};
}

}  // namespace

Resolved Resolve(const Level* sc, const char* qualifier, std::string_view name) {
  for (; sc; sc = sc->outer) {
    if (qualifier) {
      // The first visible item of that name ends the search, even if its columns are unknown or
      // lack `name`; the column is then null.
      for (const FromItem& f : sc->from)
        if (f.named && Seen(f, *sc) && f.name == qualifier) return Through(*sc, f, name);
      continue;
    }
    const FromItem* found = nullptr;
    size_t holders = 0;
    bool unknown = false;
    for (const FromItem& f : sc->from) {
      if (!f.bare || !Seen(f, *sc)) continue;
      if (!f.columns) {
        unknown = true;
      } else if (f.columns->Find(name)) {
        found = &f;
        ++holders;
      }
    }
    if (holders == 1) return Through(*sc, *found, name);
    // Several holders, or none beside an item of unknown columns, leave the name undecided: the
    // level is returned without item or column, and outer levels are not tried.
    if (holders > 0 || unknown) return {sc, nullptr, nullptr};
  }
  return {};
}

}  // namespace db::ora::scope
