#include "platform/db/table_keys.h"

#include <algorithm>

namespace db {

const char* const kTableKeysSql =
    "SELECT t.n, a.attname FROM unnest($1::text[]) WITH ORDINALITY t(n, p) "
    "CROSS JOIN LATERAL (SELECT i.indrelid, i.indkey FROM pg_catalog.pg_index i "
    "JOIN pg_catalog.pg_class c ON c.oid = i.indrelid "
    "WHERE i.indrelid = pg_catalog.to_regclass(t.n) AND i.indisunique AND i.indimmediate AND i.indisvalid "
    "AND i.indpred IS NULL AND i.indexprs IS NULL AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute x "
    "WHERE x.attrelid = i.indrelid AND x.attnum = ANY (i.indkey) AND NOT x.attnotnull) "
    "AND (c.relkind = 'p' OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_inherits h WHERE h.inhparent = c.oid)) "
    "ORDER BY i.indisprimary DESC, i.indnatts, i.indexrelid LIMIT 1) i "
    "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY k(attnum, o) "
    "JOIN pg_catalog.pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
    "ORDER BY t.p, k.o";

std::string TextArray(const std::vector<std::string>& names) {
  std::string list = "{";
  for (const std::string& t : names) {
    if (list.size() > 1) list += ',';
    list += '"';
    for (char ch : t) {
      if (ch == '"' || ch == '\\') list += '\\';
      list += ch;
    }
    list += '"';
  }
  return list + '}';
}

const std::vector<std::string>* TableKeys::Find(std::string_view table) const {
  auto it = keys_.find(table);
  return it == keys_.end() ? nullptr : &it->second;
}

std::vector<std::string> TableKeys::Unknown(const std::vector<std::string>& tables) const {
  std::vector<std::string> unknown;
  for (std::string& t : Distinct(tables))
    if (!Find(t)) unknown.push_back(std::move(t));
  return unknown;
}

std::vector<std::string> TableKeys::Distinct(const std::vector<std::string>& tables) {
  std::vector<std::string> distinct;
  for (const std::string& t : tables)
    if (std::find(distinct.begin(), distinct.end(), t) == distinct.end()) distinct.push_back(t);
  return distinct;
}

void TableKeys::Store(const std::vector<std::string>& tables, const KeyRows& rows) {
  // A session that names ever more tables starts over now and then.
  if (keys_.size() + tables.size() > 2000) keys_.clear();
  for (const std::string& t : tables) keys_[t].clear();
  for (const auto& [table, column] : rows) keys_[table].push_back(column);
}

void TableKeys::Forget(const std::vector<std::string>& tables) {
  for (const std::string& t : tables) keys_.erase(t);
}

std::vector<std::vector<std::string>> TableKeys::Of(const std::vector<std::string>& tables, const KeyRows& rows) {
  std::vector<std::vector<std::string>> out(tables.size());
  for (const auto& [table, column] : rows)
    for (size_t i = 0; i < tables.size(); ++i)
      if (tables[i] == table) out[i].push_back(column);
  return out;
}

}  // namespace db
