// A protobuf-c message's fields read where its descriptor says they lie.
#pragma once

#include <protobuf-c/protobuf-c.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace db::ora::pb {

// Whether a field is the member set of its oneof (a field of no oneof is).
inline bool Active(const ProtobufCMessage* m, const ProtobufCFieldDescriptor& f) {
  if (!(f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF)) return true;
  uint32_t which = 0;
  std::memcpy(&which, reinterpret_cast<const char*>(m) + f.quantifier_offset, sizeof which);
  return which == f.id;
}

// The bytes one value of a number, enum or boolean field takes (0 for a
// string, a message or bytes).
inline size_t ScalarSize(ProtobufCType t) {
  switch (t) {
    case PROTOBUF_C_TYPE_INT64:
    case PROTOBUF_C_TYPE_SINT64:
    case PROTOBUF_C_TYPE_SFIXED64:
    case PROTOBUF_C_TYPE_UINT64:
    case PROTOBUF_C_TYPE_FIXED64:
    case PROTOBUF_C_TYPE_DOUBLE: return 8;
    case PROTOBUF_C_TYPE_STRING:
    case PROTOBUF_C_TYPE_MESSAGE:
    case PROTOBUF_C_TYPE_BYTES: return 0;
    default: return 4;  // the 32-bit numbers, enums and protobuf_c_boolean
  }
}

}  // namespace db::ora::pb
