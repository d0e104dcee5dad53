// libpg_query's parser gives its tree packed as protobuf, and its deparser
// takes one packed and unpacks it. protobuf-c's pack sizes each message once
// for every message around it, and its unpack and free look at every field
// of every message, where a Node is a oneof of some two hundred and fifty:
// for the deparser that costs ten times the deparse itself. libpg_query
// calls the pack, the unpack and the free of its parse result through the
// dynamic linker, and they are defined here as well, doing what libpg_query's
// own do except while a call of this file's is on: then the parser's tree is
// copied (or tested) as it is about to be packed (and nothing is packed), and the
// deparser's unpack answers with the caller's tree (and its free leaves it
// be). Where libpg_query is bound to its own (no such interposing in the
// process), the trees go packed.
#include "platform/db/pg_tree.h"

#include <pg_query.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/db/pb_pack.h"

namespace db::ora {

namespace {

struct HandOff {
  PgQuery__ParseResult* tree;
  bool taken;
};
thread_local HandOff* tHandOff = nullptr;
// What the deparser is handed in place of the packed tree: no bytes, at an
// address of its own. libpg_query's own unpack reads it as no statement.
uint8_t kHandOffBytes[1] = {0};

// The parser's tree, copied (by `allocator`, within `limit`) or tested.
struct Catch {
  ProtobufCAllocator* allocator = nullptr;
  size_t limit = 0;
  bool (*test)(const PgQuery__ParseResult*, void*) = nullptr;
  void* context = nullptr;
  bool seen = false;
  PgQuery__ParseResult* tree = nullptr;
  bool answer = false;
};
thread_local Catch* tCatch = nullptr;

// Whether the parse result's pack and unpack are this file's: 1 yes, 0 no,
// -1 not yet seen.
std::atomic<int> gDeparseHere{-1};
std::atomic<int> gParseHere{-1};

std::string Deparse(PgQueryProtobuf pb) {
  PgQueryDeparseResult deparsed = pg_query_deparse_protobuf(pb);
  std::string text = !deparsed.error && deparsed.query ? deparsed.query : "";
  pg_query_free_deparse_result(deparsed);
  return text;
}

TreeParse Parse(const char* sql, Catch& c) {
  if (gParseHere.load(std::memory_order_relaxed) == 0) return TreeParse::NotHere;
  tCatch = &c;
  PgQueryProtobufParseResult parsed = pg_query_parse_protobuf(sql);
  tCatch = nullptr;
  const bool refused = parsed.error != nullptr;
  pg_query_free_protobuf_parse_result(parsed);
  if (refused) return TreeParse::Refused;
  if (!c.seen) {
    gParseHere.store(0, std::memory_order_relaxed);
    return TreeParse::NotHere;
  }
  gParseHere.store(1, std::memory_order_relaxed);
  return TreeParse::Read;
}

}  // namespace

TreeParse ParseInPlace(const char* sql, ProtobufCAllocator* allocator, size_t limit, PgQuery__ParseResult*& out) {
  Catch c;
  c.allocator = allocator;
  c.limit = limit;
  const TreeParse parsed = Parse(sql, c);
  out = parsed == TreeParse::Read ? c.tree : nullptr;
  if (parsed != TreeParse::Read) return parsed;
  return out ? TreeParse::Read : TreeParse::TooDeep;
}

TreeParse ParseAndTest(const char* sql, bool (*test)(const PgQuery__ParseResult*, void*), void* context,
                       bool& answer) {
  Catch c;
  c.test = test;
  c.context = context;
  const TreeParse parsed = Parse(sql, c);
  answer = parsed == TreeParse::Read && c.answer;
  return parsed;
}

std::string DeparsePacked(PgQuery__ParseResult* tree) {
  std::string packed;
  if (!PackMessage(&tree->base, packed)) {
    packed.assign(pg_query__parse_result__get_packed_size(tree), '\0');
    pg_query__parse_result__pack(tree, reinterpret_cast<uint8_t*>(packed.data()));
  }
  return Deparse(PgQueryProtobuf{packed.size(), packed.data()});
}

bool DeparsesInPlace() { return gDeparseHere.load(std::memory_order_relaxed) == 1; }

std::string DeparseTree(PgQuery__ParseResult* tree) {
  // a tree that would unpack otherwise than it is goes packed
  if (gDeparseHere.load(std::memory_order_relaxed) != 0 && UnpacksAsIs(&tree->base)) {
    HandOff h{tree, false};
    tHandOff = &h;
    std::string text = Deparse(PgQueryProtobuf{0, reinterpret_cast<char*>(kHandOffBytes)});
    tHandOff = nullptr;
    if (h.taken) {
      gDeparseHere.store(1, std::memory_order_relaxed);
      return text;
    }
    gDeparseHere.store(0, std::memory_order_relaxed);
  }
  return DeparsePacked(tree);
}

}  // namespace db::ora

extern "C" {

// The parser sizes its tree, then packs it; a tree copied is packed as no
// bytes.
size_t pg_query__parse_result__get_packed_size(const PgQuery__ParseResult* message) {
  if (db::ora::Catch* c = db::ora::tCatch; c && !c->seen) {
    c->seen = true;
    if (c->test)
      c->answer = c->test(message, c->context);
    else
      c->tree = reinterpret_cast<PgQuery__ParseResult*>(db::ora::CopyMessage(&message->base, c->allocator, c->limit));
    return 0;
  }
  return protobuf_c_message_get_packed_size(&message->base);
}

size_t pg_query__parse_result__pack(const PgQuery__ParseResult* message, uint8_t* out) {
  if (db::ora::Catch* c = db::ora::tCatch; c && c->seen) return 0;
  return protobuf_c_message_pack(&message->base, out);
}

PgQuery__ParseResult* pg_query__parse_result__unpack(ProtobufCAllocator* allocator, size_t len,
                                                     const uint8_t* data) {
  if (db::ora::HandOff* h = db::ora::tHandOff; h && data == db::ora::kHandOffBytes) {
    h->taken = true;
    return h->tree;
  }
  return reinterpret_cast<PgQuery__ParseResult*>(
      protobuf_c_message_unpack(&pg_query__parse_result__descriptor, allocator, len, data));
}

void pg_query__parse_result__free_unpacked(PgQuery__ParseResult* message, ProtobufCAllocator* allocator) {
  if (!message) return;
  if (db::ora::HandOff* h = db::ora::tHandOff; h && message == h->tree) return;
  protobuf_c_message_free_unpacked(&message->base, allocator);
}

}  // extern "C"
