#include "platform/db/table_keys.h"

#include <algorithm>

namespace db {

const char* const kTableKeysSql = "SELECT * FROM quelm_compat.table_keys($1, $2)";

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

std::vector<std::string> TableKey::Names() const {
  std::vector<std::string> names;
  for (const KeyColumn& c : columns) names.push_back(c.name);
  return names;
}

const TableKey* TableKeys::Find(std::string_view table) const {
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
  const std::vector<TableKey> found = Of(tables, rows);
  for (size_t i = 0; i < tables.size(); ++i) keys_[tables[i]] = found[i];
}

void TableKeys::Forget(const std::vector<std::string>& tables) {
  for (const std::string& t : tables) keys_.erase(t);
}

std::vector<TableKey> TableKeys::Of(const std::vector<std::string>& tables, const KeyRows& rows) {
  std::vector<TableKey> out(tables.size());
  for (const KeyRow& r : rows)
    for (size_t i = 0; i < tables.size(); ++i) {
      if (tables[i] != r.table) continue;
      if (r.section == 0) {
        out[i].oid = r.oid;
        out[i].keyable = r.oid != 0 && (r.name == "r" || r.name == "p" || r.name == "m");
      } else if (r.section == 1) {
        out[i].columns.push_back(r.column);
      }
    }
  return out;
}

KeyRows TableKeys::OrderOf(const KeyRows& rows) {
  KeyRows order;
  for (const KeyRow& r : rows)
    if (r.section == 2) order.push_back(r);
  return order;
}

}  // namespace db
