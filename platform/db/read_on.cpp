#include "platform/db/read_on.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

namespace db {

namespace {

// A place: the key's block, then where in it (a block of its own for a key
// longer than a megabyte starts at 0).
constexpr uint64_t kAtBits = 20;
constexpr uint64_t kPlaceBits = 36;
constexpr uint64_t kPlaceMask = (uint64_t{1} << kPlaceBits) - 1;
constexpr size_t kMaxBlocks = (size_t{1} << (kPlaceBits - kAtBits)) - 1;  // the last place plus one still fits
// The hash bits a slot keeps.
constexpr uint64_t kTagBits = 64 - kPlaceBits;
constexpr uint64_t kTagMask = (uint64_t{1} << kTagBits) - 1;
// The hash's top bits pick the part.
constexpr int kPartBits = 8;

static_assert(sizeof(size_t) == sizeof(uint64_t), "the hash picks the part by its top bits");

uint64_t Place(size_t block, size_t at) { return (static_cast<uint64_t>(block) << kAtBits) + at; }

// Where in a part of `size` slots a key of the hash bits `tag` goes first,
// and the slot after `i`.
size_t Home(uint64_t tag, uint32_t size) { return static_cast<size_t>((tag * size) >> kTagBits); }
size_t Next(size_t i, uint32_t size) { return i + 1 == size ? 0 : i + 1; }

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

uint64_t KeySet::Mark() const {
  static_assert(kBlock <= uint64_t{1} << kAtBits);
  if (blocks_.empty()) return 0;
  // A block filled (or one of a long key's own) is followed by a new one.
  return used_ >= kBlock ? Place(blocks_.size(), 0) : Place(blocks_.size() - 1, used_);
}

size_t KeySet::Bytes() const {
  size_t n = parts_.capacity() * sizeof(Part) + blocks_.capacity() * sizeof(Block);
  for (const Part& p : parts_) n += p.size * sizeof(uint64_t);
  for (const Block& b : blocks_) n += b.size;
  return n;
}

KeySet::Found KeySet::Insert(std::string_view key, uint64_t since) {
  if (parts_.empty()) parts_.resize(size_t{1} << kPartBits);
  const uint64_t hash = std::hash<std::string_view>{}(key);
  Part& part = parts_[hash >> (64 - kPartBits)];
  if ((uint64_t{part.count} + 1) * 5 > uint64_t{part.size} * 4) Grow(part);
  const uint64_t tag = (hash & kTagMask) << kPlaceBits;
  size_t free = Home(hash & kTagMask, part.size);
  for (; part.slots[free] != 0; free = Next(free, part.size)) {
    const uint64_t slot = part.slots[free];
    if ((slot & ~kPlaceMask) == tag && At((slot & kPlaceMask) - 1) == key)
      return (slot & kPlaceMask) - 1 >= since ? Found::Since : Found::Before;
  }
  std::string length;
  AppendLength(length, key.size());
  const size_t need = length.size() + key.size();
  if (blocks_.empty() || blocks_.back().size - used_ < need) {
    if (blocks_.size() >= kMaxBlocks) throw std::length_error("too many keys for one list");
    const size_t size = std::max(kBlock, need);
    // left unwritten (a key is written before it is read): the block's
    // pages are taken as its keys fill it, not all at once
    blocks_.push_back(Block{std::make_unique_for_overwrite<char[]>(size), size});
    used_ = 0;
  }
  const uint64_t place = Place(blocks_.size() - 1, used_);
  char* to = blocks_.back().bytes.get() + used_;
  std::memcpy(to, length.data(), length.size());
  std::memcpy(to + length.size(), key.data(), key.size());
  used_ += need;
  part.slots[free] = tag | (place + 1);
  ++part.count;
  return Found::New;
}

std::string_view KeySet::At(uint64_t place) const {
  const char* p = blocks_[place >> kAtBits].bytes.get() + (place & ((uint64_t{1} << kAtBits) - 1));
  size_t n = 0;
  for (int shift = 0;; shift += 7) {
    const auto b = static_cast<unsigned char>(*p++);
    n |= static_cast<size_t>(b & 0x7f) << shift;
    if (b < 0x80) break;
  }
  return std::string_view(p, n);
}

// The slots keep the bits that place a key: the keys are not read again.
void KeySet::Grow(Part& part) {
  const uint32_t size = part.size < 64 ? part.size + 16 : part.size + part.size / 4;
  auto slots = std::make_unique<uint64_t[]>(size);
  for (uint32_t i = 0; i < part.size; ++i) {
    const uint64_t s = part.slots[i];
    if (s == 0) continue;
    size_t j = Home(s >> kPlaceBits, size);
    while (slots[j] != 0) j = Next(j, size);
    slots[j] = s;
  }
  part.slots = std::move(slots);
  part.size = size;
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
