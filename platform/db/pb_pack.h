// A protobuf-c message packed as protobuf_c_message_pack packs it, byte for
// byte, for the parse trees handed to libpg_query's deparser: protobuf-c
// looks at every field of every message, and a tree's Node is a oneof of a
// few hundred messages, of which this packer looks only at the one set.
#pragma once

#include <protobuf-c/protobuf-c.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace db::ora {

// The packed message in `out`; false, `out` untouched, for a message that
// holds what only protobuf-c packs (unknown fields, packed repeated fields).
bool PackMessage(const ProtobufCMessage* m, std::string& out);

// Whether protobuf_c_message_unpack gives m back from its packing field for
// field: no string and no oneof's member left null (they come back "" and
// unset), no message in a list null, nothing only protobuf-c packs.
bool UnpacksAsIs(const ProtobufCMessage* m);

// A deep copy of m, strings and all, allocated by `allocator` (and never
// freed by the copy): of a oneof only the member set. nullptr where
// messages nest deeper than `limit` (m itself counted 1), or for a message
// with unknown fields.
ProtobufCMessage* CopyMessage(const ProtobufCMessage* m, ProtobufCAllocator* allocator, size_t limit);

// How deep the messages of the packed message `data` (of descriptor `d`)
// nest, the message itself counted 1, read without recursion: how deep
// protobuf_c_message_unpack, which recurses, would go. Past `limit` it
// stops and answers limit + 1; so it answers for bytes that are no such
// message.
size_t PackedDepth(const ProtobufCMessageDescriptor* d, const uint8_t* data, size_t len, size_t limit);

}  // namespace db::ora
