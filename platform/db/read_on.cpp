#include "platform/db/read_on.h"

#include <algorithm>
#include <cstring>

namespace db {

KeySet::Found KeySet::Insert(std::string_view key, size_t since) {
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  const size_t mask = slots_.size() - 1;
  for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
    if (slots_[i] == 0) {
      const uint32_t n = static_cast<uint32_t>(key.size());
      bytes_.append(reinterpret_cast<const char*>(&n), sizeof n);
      slots_[i] = bytes_.size() + 1;
      bytes_.append(key);
      ++count_;
      return Found::New;
    }
    if (At(slots_[i]) == key) return slots_[i] - 1 >= since + sizeof(uint32_t) ? Found::Since : Found::Before;
  }
}

std::string_view KeySet::At(uint64_t slot) const {
  uint32_t n = 0;
  std::memcpy(&n, bytes_.data() + slot - 1 - sizeof n, sizeof n);
  return std::string_view(bytes_).substr(slot - 1, n);
}

void KeySet::Grow() {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(std::max<size_t>(64, old.size() * 2), 0);
  const size_t mask = slots_.size() - 1;
  for (uint64_t s : old) {
    if (s == 0) continue;
    size_t i = Hash(At(s)) & mask;
    while (slots_[i] != 0) i = (i + 1) & mask;
    slots_[i] = s;
  }
}

std::string ReadOnQuery(const std::string& inner, const std::vector<ora::OrderItem>& items,
                        const std::vector<bool>& lastNull, size_t firstParam, int64_t limit) {
  auto column = [](size_t i) { return "quelm_o" + std::to_string(i + 1); };
  std::vector<std::string> param(items.size());
  size_t next = firstParam;
  for (size_t i = 0; i < items.size() && i < lastNull.size(); ++i)
    if (!lastNull[i]) param[i] = "$" + std::to_string(++next);
  std::vector<std::string> branches;
  if (lastNull.empty()) branches.push_back("TRUE");
  for (size_t i = items.size(); i-- > 0;) {
    if (i >= lastNull.size()) continue;
    std::string same;
    for (size_t j = 0; j < i; ++j) same += column(j) + (lastNull[j] ? " IS NULL" : " = " + param[j]) + " AND ";
    const ora::OrderItem& o = items[i];
    if (!lastNull[i]) {
      branches.push_back(same + column(i) + (o.desc ? " < " : " > ") + param[i]);
      if (o.nullable && !o.nullsFirst) branches.push_back(same + column(i) + " IS NULL");
    } else if (o.nullable && o.nullsFirst) {
      branches.push_back(same + column(i) + " IS NOT NULL");
    }
  }
  if (branches.empty()) return {};
  std::string order = " ORDER BY ";
  for (size_t i = 0; i < items.size(); ++i)
    order += (i ? ", " : "") + column(i) + (items[i].desc ? " DESC" : " ASC") +
             (items[i].nullsFirst ? " NULLS FIRST" : " NULLS LAST");
  if (limit == 0) {
    std::string where;
    for (const std::string& b : branches) where += (where.empty() ? "(" : " OR (") + b + ")";
    return "SELECT * FROM (\n" + inner + "\n) quelm_q WHERE " + where + order;
  }
  const std::string cap = " LIMIT " + std::to_string(limit);
  std::string sql;
  for (const std::string& b : branches) {
    sql += sql.empty() ? "SELECT * FROM (\n" : "\nUNION ALL\n";
    sql += "(SELECT * FROM (\n" + inner + "\n) quelm_q WHERE " + b + order + cap + ")";
  }
  return sql + "\n) quelm_r" + order + cap;
}

}  // namespace db
