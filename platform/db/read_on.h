// A keyed list read on after the transaction it was opened in ended: its
// order made unique by its tables' keys (hidden columns after its own), the
// keys of the rows it gave, and the query of the rows after the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/list_order.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/table_keys.h"

namespace db {

// The keys of the rows a list gave, each once. A key is the values of the
// key columns of a row, each written by AppendValue or AppendNull. The keys
// are kept one after the other in blocks of a megabyte (a block is never
// moved, so the set grows by a block at a time) and found through slots,
// each the place of a key and a part of its hash. The slots are split by
// the hash into 256 parts, each at most four fifths full and grown by a
// quarter at a time: the set never holds two copies of more than one part,
// whatever its size. At 2,000,000 keys of a number the set holds about
// 43 MB.
class KeySet {
 public:
  enum class Found { New, Before, Since };
  // Where the keys inserted from now on start (for Insert's `since`).
  uint64_t Mark() const;
  // New when the key was not there (it is kept); Before when it was given
  // before `since` (a Mark), Since when at or after it.
  Found Insert(std::string_view key, uint64_t since = 0);
  // The bytes the set holds.
  size_t Bytes() const;

  static void AppendValue(std::string& key, std::string_view value);
  static void AppendNull(std::string& key) { key += '\0'; }

 private:
  static constexpr size_t kBlock = size_t{1} << 20;
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
  };
  // A slot is 0 when free; else the key's place (its block, then where in
  // it) plus one in the low bits, and the low bits of its hash, which also
  // tell where in its part it goes, in the high ones.
  struct Part {
    std::unique_ptr<uint64_t[]> slots;
    uint32_t size = 0;
    uint32_t count = 0;
  };
  std::string_view At(uint64_t place) const;
  static void Grow(Part& part);
  std::vector<Block> blocks_;
  size_t used_ = 0;  // of the last block
  std::vector<Part> parts_;  // none until the first key
};

// A query whose order is unique: the sort values and the keys of its tables
// come after its own columns as hidden columns, and it reads on after the
// last row read by those values.
struct Keyed {
  ora::Translation first;  // ordered by the hidden columns
  ora::Translation inner;  // the same without ORDER BY, for reading on
  std::vector<ora::OrderItem> items;
  std::vector<std::string> tables;             // the server's names of its tables
  std::vector<std::vector<std::string>> keys;  // the key columns of each, as the order took them
  ShapedBy by;
  // The order's columns when the tables were looked up as it was shaped
  // (`orderKnown`); else its first cursor's check tells them.
  KeyRows order;
  bool orderKnown = false;
};

// The query of the rows after the last one a keyed list gave, in its order
// (`inner` is Keyed::inner): one branch per way of coming after it (the same
// values up to a sort value, then a later one; NULLs after the others or
// before them), each a range the server can read by index from its start.
// With a `limit`, the first that many rows of them all in the order, each
// branch limited too: one branch or many, the text is the same, the branches
// in a sub-query of their own. Without one, all the rows of any branch in one
// pass over the query, ordered once (by an index that serves the order, or
// one sort). `lastNull` tells which of the last row's hidden values are NULL
// (none at all: no row was given yet); the others are the parameters
// $firstParam+1, ... in their order. "" when no row can come after it.
std::string ReadOnQuery(const std::string& inner, const std::vector<ora::OrderItem>& items,
                        const std::vector<bool>& lastNull, size_t firstParam, int64_t limit);

}  // namespace db
