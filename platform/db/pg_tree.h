// Parse trees to and from libpg_query as protobuf-c messages held in memory,
// without the packing its interface goes through.
#pragma once

#include <pg_query/pg_query.pb-c.h>

#include <cstddef>
#include <string>

namespace db::ora {

enum class TreeParse {
  Read,     // `out` holds the tree
  Refused,  // the parser refuses the text
  TooDeep,  // the tree's messages nest deeper than the limit
  NotHere,  // not read here: the parser packs its tree in this process
};

// The parser's tree of `sql`, copied by `allocator` (never freed by the
// call: an arena's), its messages nested at most `limit` deep (the tree
// itself counted 1).
TreeParse ParseInPlace(const char* sql, ProtobufCAllocator* allocator, size_t limit, PgQuery__ParseResult*& out);

// Whether the parser's tree of `sql` answers `test`, which is handed the
// tree while the parser holds it (nothing is copied; `test` must not keep
// it), in `answer`: Read, Refused or NotHere as for ParseInPlace. No depth
// is bounded here: for texts whose depth is known (the deparser's text of a
// tree read within bounds).
TreeParse ParseAndTest(const char* sql, bool (*test)(const PgQuery__ParseResult*, void*), void* context,
                       bool& answer);

// The deparser's text of `tree`; "" where it refuses the tree. The tree is
// read, not changed.
std::string DeparseTree(PgQuery__ParseResult* tree);

// The same text by way of the tree packed (as the deparser's own interface
// takes it): what DeparseTree falls back on.
std::string DeparsePacked(PgQuery__ParseResult* tree);

// Whether DeparseTree hands trees to the deparser as they are in this
// process (known once it has been called; false before).
bool DeparsesInPlace();

}  // namespace db::ora
