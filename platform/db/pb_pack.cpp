/*
 * Walks protobuf-c messages by their descriptors to pack them, copy them and tell whether an
 * unpack gives them back, and measures how deep packed bytes nest. Packing takes two passes: the
 * first adds up sizes into a list, the second writes into a string already of its final length.
 * Both choose fields through EachField and Values, so the message must not change between them, or
 * lengths and bytes no longer agree. The copy and the unpack check walk with EachField too, which
 * relies on a per-thread table of oneof runs. PackedDepth alone works on bytes, with a stack of
 * its own in place of recursion.
 */
#include "platform/db/pb_pack.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/db/pb_fields.h"

namespace db::ora {

namespace {

using Msg = ProtobufCMessage;
using Field = ProtobufCFieldDescriptor;

// Reads a T that lies `offset` bytes past `base`. The memcpy avoids reading a member through a
// pointer of another type; T must be trivially copyable.
template <class T>
T At(const void* base, size_t offset) {
  T v;
  std::memcpy(&v, static_cast<const char*>(base) + offset, sizeof v);
  return v;
}

// Seven bits go in a byte, so 0 takes one byte, 300 two (300 >> 7 is 2, below 0x80) and a full
// 64-bit value ten.
size_t VarintSize(uint64_t v) {
  size_t n = 1;
  for (; v >= 0x80; v >>= 7) ++n;
  return n;
}

// Low seven bits first, the top bit set on every byte but the last: 300 becomes 0xAC 0x02. Nothing
// checks for room; the caller must have VarintSize(v) bytes at `p`. Returns the place after the
// last byte.
uint8_t* Varint(uint64_t v, uint8_t* p) {
  for (; v >= 0x80; v >>= 7) *p++ = static_cast<uint8_t>(v | 0x80);
  *p++ = static_cast<uint8_t>(v);
  return p;
}

// The low three bits of a field's tag; the field's number stands above them.
enum Wire : uint32_t { kVarint = 0, k64 = 1, kPrefixed = 2, k32 = 5 };

Wire WireOf(ProtobufCType t) {
  switch (t) {
    case PROTOBUF_C_TYPE_SFIXED32:
    case PROTOBUF_C_TYPE_FIXED32:
    case PROTOBUF_C_TYPE_FLOAT:
      return k32;
    case PROTOBUF_C_TYPE_SFIXED64:
    case PROTOBUF_C_TYPE_FIXED64:
    case PROTOBUF_C_TYPE_DOUBLE:
      return k64;
    case PROTOBUF_C_TYPE_STRING:
    case PROTOBUF_C_TYPE_BYTES:
    case PROTOBUF_C_TYPE_MESSAGE:
      return kPrefixed;
    default:
      return kVarint;
  }
}

// The size of one element of a repeated field's array.
size_t ElementSize(ProtobufCType t) {
  // Lists of strings and messages hold pointers, while a list of bytes holds the length and
  // pointer structs themselves.
  switch (t) {
    case PROTOBUF_C_TYPE_STRING:
    case PROTOBUF_C_TYPE_MESSAGE: return sizeof(void*);
    case PROTOBUF_C_TYPE_BYTES: return sizeof(ProtobufCBinaryData);
    default: return pb::ScalarSize(t);
  }
}

// A varint scalar as protobuf-c writes it: a negative int32 or enum sign-
// extended to ten bytes, the sint types zigzagged.
uint64_t VarintOf(ProtobufCType t, const void* v) {
  switch (t) {
    case PROTOBUF_C_TYPE_INT32:
    case PROTOBUF_C_TYPE_ENUM:
      // Widened with its sign before the cast: -1 becomes 64 set bits, hence ten bytes.
      return static_cast<uint64_t>(static_cast<int64_t>(At<int32_t>(v, 0)));
    case PROTOBUF_C_TYPE_SINT32: {
      const int32_t x = At<int32_t>(v, 0);
      // Zigzag keeps small negatives short: for -3, 0xFFFFFFFA ^ 0xFFFFFFFF is 5, a single byte.
      // The unsigned 32-bit arithmetic keeps the result within five bytes.
      return (static_cast<uint32_t>(x) << 1) ^ static_cast<uint32_t>(x >> 31);
    }
    case PROTOBUF_C_TYPE_UINT32:
      return At<uint32_t>(v, 0);
    case PROTOBUF_C_TYPE_SINT64: {
      const int64_t x = At<int64_t>(v, 0);
      return (static_cast<uint64_t>(x) << 1) ^ static_cast<uint64_t>(x >> 63);
    }
    case PROTOBUF_C_TYPE_BOOL:
      return At<protobuf_c_boolean>(v, 0) ? 1 : 0;
    default:
      return At<uint64_t>(v, 0);  // INT64, UINT64
  }
}

// A field without a label that protobuf-c leaves out: its zero value.
bool Zeroish(const Field& f, const void* v) {
  switch (f.type) {
    case PROTOBUF_C_TYPE_BOOL:
      return At<protobuf_c_boolean>(v, 0) == 0;
    case PROTOBUF_C_TYPE_FLOAT:
      // Compared as a number, so -0.0 counts as zero and is left out too.
      return At<float>(v, 0) == 0;
    case PROTOBUF_C_TYPE_DOUBLE:
      return At<double>(v, 0) == 0;
    case PROTOBUF_C_TYPE_STRING: {
      const char* s = At<const char*>(v, 0);
      return !s || !*s;
    }
    case PROTOBUF_C_TYPE_BYTES:
      return At<ProtobufCBinaryData>(v, 0).len == 0;
    case PROTOBUF_C_TYPE_MESSAGE:
      return At<const void*>(v, 0) == nullptr;
    default:
      return ElementSize(f.type) == 8 ? At<uint64_t>(v, 0) == 0 : At<uint32_t>(v, 0) == 0;
  }
}

// For each field of a descriptor, the index past the run of members of one
// oneof it starts (the next index for any other field).
const std::vector<unsigned>& Runs(const ProtobufCMessageDescriptor* d) {
  // the last found of each slot first: a walk meets a few descriptors over
  // and over (the map's entries stay where they are)
  struct Slot {
    const ProtobufCMessageDescriptor* d;
    const std::vector<unsigned>* runs;
  };
  // A table indexed by address bits: two descriptors that share a slot replace each other here,
  // and the map below still has both. An empty slot's null `d` matches no descriptor, so `d` must
  // not be null.
  thread_local Slot slots[256] = {};
  Slot& slot = slots[(reinterpret_cast<uintptr_t>(d) >> 6) & 255];
  if (slot.d == d) return *slot.runs;
  thread_local std::unordered_map<const ProtobufCMessageDescriptor*, std::vector<unsigned>> runs;
  // A rehash of the map does not move its elements, which is why a slot may keep a pointer to this
  // vector.
  std::vector<unsigned>& r = runs[d];
  slot = {d, &r};
  if (r.size() != d->n_fields) {
    r.assign(d->n_fields, 0);
    // Backwards, so the end of the next field's run is already known. With field 0 plain, 1 to 3
    // of one oneof and 4 plain, the result is 1, 4, 4, 4, 5. Members of one oneof are known by the
    // quantifier offset they share.
    for (unsigned i = d->n_fields; i-- > 0;) {
      const Field& f = d->fields[i];
      const bool same = i + 1 < d->n_fields && (f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) &&
                        (d->fields[i + 1].flags & PROTOBUF_C_FIELD_FLAG_ONEOF) &&
                        d->fields[i + 1].quantifier_offset == f.quantifier_offset;
      r[i] = same ? r[i + 1] : i + 1;
    }
  }
  return r;
}

// The values of a field that pack, as protobuf-c decides: how many, and
// where the first is (a repeated field's array). -1: a packed repeated
// field, left to protobuf-c.
long Values(const Msg* m, const Field& f, const char** first) {
  const char* member = reinterpret_cast<const char*>(m) + f.offset;
  *first = member;
  const bool pointer = f.type == PROTOBUF_C_TYPE_MESSAGE || f.type == PROTOBUF_C_TYPE_STRING;
  // What lies at quantifier_offset depends on the field: a size_t count for a repeated one, the
  // number of the member set for a oneof, a has-flag for an optional scalar.
  switch (f.label) {
    case PROTOBUF_C_LABEL_REQUIRED:
      return 1;
    case PROTOBUF_C_LABEL_REPEATED: {
      const size_t n = At<size_t>(m, f.quantifier_offset);
      if (n == 0) return 0;
      // Only a packed field with elements stops the pack; an empty one has nothing to write and
      // passes above.
      if (f.flags & PROTOBUF_C_FIELD_FLAG_PACKED) return -1;
      *first = At<const char*>(member, 0);
      return static_cast<long>(n);
    }
    default:
      break;
  }
  // Must come before the optional case: a oneof member's quantifier is the oneof's case, not a
  // has-flag. A scalar that is set packs even when it is zero, since its presence is what tells
  // which member was chosen.
  if (f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) {
    if (!pb::Active(m, f)) return 0;
    if (pointer) {
      const void* p = At<const void*>(member, 0);
      // The default is recognised by its address, not by its text.
      if (!p || p == f.default_value) return 0;
    }
    return 1;
  }
  if (f.label == PROTOBUF_C_LABEL_OPTIONAL) {
    if (pointer) {
      const void* p = At<const void*>(member, 0);
      return p && p != f.default_value ? 1 : 0;
    }
    return At<protobuf_c_boolean>(m, f.quantifier_offset) ? 1 : 0;
  }
  return Zeroish(f, member) ? 0 : 1;  // no label
}

// Each field of m that may pack, in the descriptor's order, handed to
// `visit`; of a run of one oneof's members only the member set.
template <class Visit>
bool EachField(const Msg* m, Visit&& visit) {
  const ProtobufCMessageDescriptor* d = m->descriptor;
  const std::vector<unsigned>& runs = Runs(d);
  for (unsigned i = 0; i < d->n_fields;) {
    const Field& f = d->fields[i];
    // A run of one saves nothing by a lookup, so it is handed over without asking which member is
    // set; Values asks that for the packer.
    if (!(f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) || runs[i] == i + 1) {
      if (!visit(f)) return false;
      ++i;
      continue;
    }
    const uint32_t which = At<uint32_t>(m, f.quantifier_offset);
    const Field* set = which ? protobuf_c_message_descriptor_get_field(d, which) : nullptr;
    // The member set may lie outside this run when the oneof's members are not all neighbours in
    // the descriptor. It is visited only from the run that contains it, so it is not visited
    // twice.
    if (set && set >= &f && set < d->fields + runs[i] && !visit(*set)) return false;
    i = runs[i];
  }
  return true;
}

// Pack must finish Size for the whole tree before Body starts. The object keeps its state between
// calls, so the list of sizes reuses its memory, and one Packer serves one pack at a time.
class Packer {
 public:
  bool Pack(const Msg* m, std::string& out) {
    sizes_.clear();
    size_t size = 0;
    if (!Size(m, size)) return false;
    // The exact length from the first pass: Body writes through at_ without checking bounds.
    out.assign(size, '\0');
    at_ = reinterpret_cast<uint8_t*>(out.data());
    // Slot 0 is the outermost message's size, which is not written: only a message inside another
    // has a length before it.
    next_ = 1;
    Body(m);
    return true;
  }

 private:
  // The packed size of m's fields, kept in pre-order for the writing pass
  // (each message's slot before its messages').
  bool Size(const Msg* m, size_t& size) {
    if (m->n_unknown_fields) return false;
    // An index, not a reference: the messages inside push to the same vector, which may move. For
    // a root holding A (which holds B) and then C, the slots are root, A, B, C, the order in which
    // Body meets them.
    const size_t slot = sizes_.size();
    sizes_.push_back(0);
    size_t total = 0;
    const bool ok = EachField(m, [&](const Field& f) {
      const char* first = nullptr;
      const long n = Values(m, f, &first);
      if (n < 0) return false;
      // The wire type left out here sits in the low three bits and cannot change the length: field
      // 15 gives 120 and one byte, field 16 gives 128 and two.
      const size_t tag = VarintSize(static_cast<uint64_t>(f.id) << 3);
      const size_t step = f.label == PROTOBUF_C_LABEL_REPEATED ? ElementSize(f.type) : 0;
      for (long k = 0; k < n; ++k) {
        size_t v = 0;
        if (!ValueSize(f, first + static_cast<size_t>(k) * step, v)) return false;
        total += tag + v;
      }
      return true;
    });
    if (!ok) return false;
    sizes_[slot] = total;
    size = total;
    return true;
  }

  bool ValueSize(const Field& f, const char* v, size_t& size) {
    switch (f.type) {
      case PROTOBUF_C_TYPE_STRING: {
        const char* s = At<const char*>(v, 0);
        const size_t n = s ? std::strlen(s) : 0;
        size = VarintSize(n) + n;
        return true;
      }
      case PROTOBUF_C_TYPE_BYTES: {
        const size_t n = At<ProtobufCBinaryData>(v, 0).len;
        size = VarintSize(n) + n;
        return true;
      }
      case PROTOBUF_C_TYPE_MESSAGE: {
        const Msg* sub = At<const Msg*>(v, 0);
        // A null message is written as an empty one, a single zero length byte. It takes no slot,
        // and Value takes none for it either, so the two passes stay in step.
        if (!sub) {
          size = 1;
          return true;
        }
        size_t n = 0;
        if (!Size(sub, n)) return false;
        size = VarintSize(n) + n;
        return true;
      }
      default:
        switch (WireOf(f.type)) {
          case k32:
            size = 4;
            return true;
          case k64:
            size = 8;
            return true;
          default:
            size = VarintSize(VarintOf(f.type, v));
            return true;
        }
    }
  }

  void Body(const Msg* m) {
    // The visitor has no failure to report: whatever cannot be packed was refused by Size.
    EachField(m, [&](const Field& f) {
      const char* first = nullptr;
      const long n = Values(m, f, &first);
      const uint64_t tag = (static_cast<uint64_t>(f.id) << 3) | WireOf(f.type);
      const size_t step = f.label == PROTOBUF_C_LABEL_REPEATED ? ElementSize(f.type) : 0;
      for (long k = 0; k < n; ++k) {
        at_ = Varint(tag, at_);
        Value(f, first + static_cast<size_t>(k) * step);
      }
      return true;
    });
  }

  void Value(const Field& f, const char* v) {
    switch (f.type) {
      case PROTOBUF_C_TYPE_STRING: {
        const char* s = At<const char*>(v, 0);
        const size_t n = s ? std::strlen(s) : 0;
        at_ = Varint(n, at_);
        // A null string has n == 0 here, and memcpy must not be given a null pointer.
        if (n) std::memcpy(at_, s, n);
        at_ += n;
        return;
      }
      case PROTOBUF_C_TYPE_BYTES: {
        const ProtobufCBinaryData b = At<ProtobufCBinaryData>(v, 0);
        at_ = Varint(b.len, at_);
        if (b.len) std::memcpy(at_, b.data, b.len);
        at_ += b.len;
        return;
      }
      case PROTOBUF_C_TYPE_MESSAGE: {
        const Msg* sub = At<const Msg*>(v, 0);
        if (!sub) {
          *at_++ = 0;
          return;
        }
        // Takes this message's slot before going into it, so that the messages inside find theirs
        // next.
        at_ = Varint(sizes_[next_++], at_);
        Body(sub);
        return;
      }
      default:
        switch (WireOf(f.type)) {
          case k32:  // little-endian, as protobuf-c writes on this machine
            std::memcpy(at_, v, 4);
            at_ += 4;
            return;
          case k64:
            std::memcpy(at_, v, 8);
            at_ += 8;
            return;
          default:
            at_ = Varint(VarintOf(f.type, v), at_);
            return;
        }
    }
  }

  // One entry for each message that is not null, a message before those inside it; next_ is the
  // entry the writing pass reads next.
  std::vector<size_t> sizes_;
  size_t next_ = 0;
  uint8_t* at_ = nullptr;
};

// A varint read at `p` (before `end`) into `v`; false past the end or ten bytes.
bool ReadVarint(const uint8_t*& p, const uint8_t* end, uint64_t& v) {
  v = 0;
  // Shifts 0 to 63 make ten bytes at most; of the tenth only the lowest bit still fits in `v`. `p`
  // moves on even when the read fails, so a caller has to give up then.
  for (int shift = 0; shift < 70 && p < end; shift += 7) {
    const uint8_t b = *p++;
    v |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

}  // namespace

size_t PackedDepth(const ProtobufCMessageDescriptor* d, const uint8_t* data, size_t len, size_t limit) {
  struct Open {
    const ProtobufCMessageDescriptor* d;
    const uint8_t* end;
  };
  // The messages being read, outermost first: the size of the stack is the depth at hand.
  std::vector<Open> open{{d, data + len}};
  size_t deepest = 1;
  const uint8_t* p = data;
  while (!open.empty()) {
    // An empty message is closed at once, and several that end at the same byte are closed on
    // successive turns.
    if (p == open.back().end) {
      open.pop_back();
      continue;
    }
    uint64_t key = 0, n = 0;
    if (!ReadVarint(p, open.back().end, key)) return limit + 1;
    const uint8_t* end = open.back().end;
    switch (key & 7) {
      case kVarint:
        if (!ReadVarint(p, end, n)) return limit + 1;
        break;
      case k64:
      case k32: {
        const size_t width = (key & 7) == k64 ? 8 : 4;
        if (static_cast<size_t>(end - p) < width) return limit + 1;
        p += width;
        break;
      }
      case kPrefixed: {
        // The length is compared with the bytes left before any pointer is moved, so an inner
        // message never ends past the one around it.
        if (!ReadVarint(p, end, n) || n > static_cast<uint64_t>(end - p)) return limit + 1;
        const Field* f = key >> 3 <= UINT32_MAX
                             ? protobuf_c_message_descriptor_get_field(open.back().d, static_cast<unsigned>(key >> 3))
                             : nullptr;
        // `p` stays at the start of the inner message, whose fields are read next under its own
        // descriptor. A string, bytes or an unknown field is skipped whole. With a limit of 3, the
        // fourth message open at once ends the reading with 4.
        if (f && f->type == PROTOBUF_C_TYPE_MESSAGE) {
          open.push_back({static_cast<const ProtobufCMessageDescriptor*>(f->descriptor), p + n});
          deepest = std::max(deepest, open.size());
          if (deepest > limit) return limit + 1;
        } else {
          p += n;
        }
        break;
      }
      default:
        return limit + 1;  // groups: none in a parse tree
    }
  }
  return deepest;
}

namespace {

// A value protobuf_c_message_unpack gives back as it is from the packing: a
// string that is there (one left out comes back ""), a message that is there
// and so throughout.
bool ValueAsIs(const Field& f, const char* v) {
  // Calls UnpacksAsIs for a message, which calls back here for its members, so the recursion goes
  // as deep as the tree.
  switch (f.type) {
    case PROTOBUF_C_TYPE_STRING: return At<const char*>(v, 0) != nullptr;
    case PROTOBUF_C_TYPE_MESSAGE: {
      const Msg* sub = At<const Msg*>(v, 0);
      return sub && UnpacksAsIs(sub);
    }
    default: return true;
  }
}

}  // namespace

bool UnpacksAsIs(const ProtobufCMessage* m) {
  if (m->n_unknown_fields) return false;
  return EachField(m, [&](const Field& f) {
    const char* member = reinterpret_cast<const char*>(m) + f.offset;
    const bool pointer = f.type == PROTOBUF_C_TYPE_MESSAGE || f.type == PROTOBUF_C_TYPE_STRING;
    if (f.label == PROTOBUF_C_LABEL_REPEATED) {
      const size_t n = At<size_t>(m, f.quantifier_offset);
      // An empty list passes whatever its type; a list of scalars or bytes passes unless it is
      // packed.
      if (n == 0 || !pointer) return !(n && (f.flags & PROTOBUF_C_FIELD_FLAG_PACKED));
      const char* first = At<const char*>(member, 0);
      for (size_t k = 0; k < n; ++k)
        if (!ValueAsIs(f, first + k * sizeof(void*))) return false;
      return true;
    }
    if (!pointer) return true;
    const void* p = At<const void*>(member, 0);
    // a message left out comes back left out, but not a oneof's member
    if (!p) return f.type == PROTOBUF_C_TYPE_MESSAGE && !(f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF);
    // Values leaves such a member out of the packing, so the oneof would come back with nothing
    // set.
    if ((f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) && p == f.default_value) return false;
    return ValueAsIs(f, member);
  });
}

namespace {

// Copies depth first, with `depth` counting the message at hand. When any part fails the whole
// copy is given up, and what was allocated stays with the allocator.
class Copier {
 public:
  Copier(ProtobufCAllocator* a, size_t limit) : a_(a), limit_(limit) {}

  // nullptr past the depth, or for what only protobuf-c copies
  Msg* Copy(const Msg* m, size_t depth) {
    if (depth > limit_ || m->n_unknown_fields) return nullptr;
    const ProtobufCMessageDescriptor* d = m->descriptor;
    auto* c = static_cast<Msg*>(Alloc(d->sizeof_message));
    // Brings over scalars, counts and oneof cases at once. Pointers still lead into the source
    // until the walk below replaces them one by one.
    std::memcpy(static_cast<void*>(c), m, d->sizeof_message);
    const bool ok = EachField(m, [&](const Field& f) {
      if (f.type != PROTOBUF_C_TYPE_MESSAGE && f.type != PROTOBUF_C_TYPE_STRING && f.type != PROTOBUF_C_TYPE_BYTES)
        return true;
      char* member = reinterpret_cast<char*>(c) + f.offset;
      if (f.label != PROTOBUF_C_LABEL_REPEATED) return Value(f, member, depth);
      const size_t n = At<size_t>(c, f.quantifier_offset);
      if (n == 0) return true;
      const size_t size = ElementSize(f.type);
      char* items = static_cast<char*>(Alloc(n * size));
      // The new array first holds the source's pointers; Value then replaces each in place.
      std::memcpy(items, At<const char*>(member, 0), n * size);
      std::memcpy(member, &items, sizeof items);
      for (size_t k = 0; k < n; ++k)
        if (!Value(f, items + k * size, depth)) return false;
      return true;
    });
    return ok ? c : nullptr;
  }

 private:
  void* Alloc(size_t n) { return a_->alloc(a_->allocator_data, n); }

  // The value at `v` (in the copy) made the copy's own.
  bool Value(const Field& f, char* v, size_t depth) {
    switch (f.type) {
      case PROTOBUF_C_TYPE_MESSAGE: {
        const Msg* sub = At<const Msg*>(v, 0);
        if (!sub) return true;
        Msg* copy = Copy(sub, depth + 1);
        // Stored even when null: the failure returned next makes the callers drop the message that
        // holds it.
        std::memcpy(v, &copy, sizeof copy);
        return copy != nullptr;
      }
      case PROTOBUF_C_TYPE_STRING: {
        const char* s = At<const char*>(v, 0);
        // These shared strings are known by address, so the pointer is kept. A duplicate of a
        // default text would no longer match in Values, and the copy would pack a field the source
        // leaves out.
        if (!s || s == f.default_value || s == protobuf_c_empty_string) return true;
        const size_t n = std::strlen(s) + 1;
        char* copy = static_cast<char*>(Alloc(n));
        std::memcpy(copy, s, n);
        std::memcpy(v, &copy, sizeof copy);
        return true;
      }
      default: {  // bytes
        ProtobufCBinaryData b = At<ProtobufCBinaryData>(v, 0);
        if (!b.len) return true;
        auto* copy = static_cast<uint8_t*>(Alloc(b.len));
        std::memcpy(copy, b.data, b.len);
        b.data = copy;
        std::memcpy(v, &b, sizeof b);
        return true;
      }
    }
  }

  ProtobufCAllocator* a_;
  size_t limit_;
};

}  // namespace

ProtobufCMessage* CopyMessage(const ProtobufCMessage* m, ProtobufCAllocator* allocator, size_t limit) {
  // The outermost message is at depth 1, so a limit of 0 gives nullptr.
  return Copier(allocator, limit).Copy(m, 1);
}

bool PackMessage(const ProtobufCMessage* m, std::string& out) {
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "fixed-width fields are copied as they lie");
  // One for each thread, so threads do not share its state and later packs reuse the memory of its
  // size list.
  thread_local Packer packer;
  // Packed aside and moved over only on success, so `out` keeps its content even when an
  // allocation throws midway.
  std::string packed;
  if (!packer.Pack(m, packed)) return false;
  out = std::move(packed);
  return true;
}

}  // namespace db::ora
