#include "platform/db/read_on.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace db {

namespace {

constexpr uint64_t kPlaceBits = 48;
constexpr uint64_t kPlaceMask = (uint64_t{1} << kPlaceBits) - 1;

// Where a key is: its block, then where in it.
uint64_t Place(size_t block, size_t at) { return (static_cast<uint64_t>(block) << 32) | at; }

// A length in as few bytes as it takes, seven bits to a byte.
void AppendLength(std::string& to, size_t n) {
  for (; n >= 0x80; n >>= 7) to += static_cast<char>((n & 0x7f) | 0x80);
  to += static_cast<char>(n);
}

}  // namespace

void KeySet::AppendValue(std::string& key, std::string_view value) {
  key += '\1';
  AppendLength(key, value.size());
  key.append(value);
}

uint64_t KeySet::Mark() const { return blocks_.empty() ? 0 : Place(blocks_.size() - 1, used_); }

size_t KeySet::Bytes() const {
  size_t n = slots_.capacity() * sizeof(uint64_t) + blocks_.capacity() * sizeof(Block);
  for (const Block& b : blocks_) n += b.size;
  return n;
}

KeySet::Found KeySet::Insert(std::string_view key, uint64_t since) {
  if ((count_ + 1) * 5 > slots_.size() * 4) Grow();
  const size_t hash = Hash(key);
  const uint64_t tag = static_cast<uint64_t>(hash >> (sizeof(size_t) * 8 - 16)) << kPlaceBits;
  const size_t mask = slots_.size() - 1;
  size_t free = hash & mask;
  for (; slots_[free] != 0; free = (free + 1) & mask) {
    const uint64_t slot = slots_[free];
    if ((slot & ~kPlaceMask) == tag && At((slot & kPlaceMask) - 1) == key)
      return (slot & kPlaceMask) - 1 >= since ? Found::Since : Found::Before;
  }
  std::string length;
  AppendLength(length, key.size());
  const size_t need = length.size() + key.size();
  if (blocks_.empty() || blocks_.back().size - used_ < need) {
    if (blocks_.size() >= (size_t{1} << 16)) throw std::length_error("too many keys for one list");
    const size_t size = std::max(kBlock, need);
    blocks_.push_back(Block{std::make_unique<char[]>(size), size});
    used_ = 0;
  }
  const uint64_t place = Place(blocks_.size() - 1, used_);
  char* to = blocks_.back().bytes.get() + used_;
  std::memcpy(to, length.data(), length.size());
  std::memcpy(to + length.size(), key.data(), key.size());
  used_ += need;
  slots_[free] = tag | (place + 1);
  ++count_;
  return Found::New;
}

std::string_view KeySet::At(uint64_t place) const {
  const char* p = blocks_[place >> 32].bytes.get() + (place & 0xffffffff);
  size_t n = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(*p++);
    n |= static_cast<size_t>(b & 0x7f) << shift;
    if (b < 0x80) break;
  }
  return std::string_view(p, n);
}

void KeySet::Grow() {
  std::vector<uint64_t> old = std::move(slots_);
  slots_.assign(std::max<size_t>(64, old.size() * 2), 0);
  const size_t mask = slots_.size() - 1;
  for (uint64_t s : old) {
    if (s == 0) continue;
    size_t i = Hash(At((s & kPlaceMask) - 1)) & mask;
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
