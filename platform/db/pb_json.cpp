#include "platform/db/pb_json.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/db/pb_fields.h"

namespace db::ora {

namespace {

using Msg = ProtobufCMessage;
using Field = ProtobufCFieldDescriptor;
using Desc = ProtobufCMessageDescriptor;

// The keys of a message's fields. libpg_query writes a field by the name of
// the PostgreSQL member it comes from ("targetList", "sortby_dir"), which
// the field's own name spells in snake case ("target_list"): either
// spelling is taken. A message of one oneof of messages only (a Node) is
// written as {"TypeName": {...}}: its members by their messages' names.
struct Keys {
  struct Key {
    std::string camel;
    const Field* field;
    const Keys* child = nullptr;  // a message field's message
  };
  const Desc* desc = nullptr;
  std::vector<Key> fields;                            // in the descriptor's order
  std::unordered_map<std::string_view, Key> wrapped;  // a Node's members
  bool wrapper = false;
};

std::string Camel(const char* snake) {
  std::string out;
  bool up = false;
  for (const char* p = snake; *p; ++p) {
    if (*p == '_') {
      up = true;
      continue;
    }
    out += up && *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 'a' + 'A') : *p;
    up = false;
  }
  return out;
}

// Whether every field of `d` is a member of one oneof, each a message.
bool IsWrapper(const Desc* d) {
  if (d->n_fields == 0) return false;
  for (unsigned i = 0; i < d->n_fields; ++i) {
    const Field& f = d->fields[i];
    if (!(f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF) || f.type != PROTOBUF_C_TYPE_MESSAGE ||
        f.quantifier_offset != d->fields[0].quantifier_offset)
      return false;
  }
  return true;
}

// The keys of every message reachable from a root's descriptor.
class Catalog {
 public:
  explicit Catalog(const Desc* root) {
    std::vector<const Desc*> todo{root};
    while (!todo.empty()) {
      const Desc* d = todo.back();
      todo.pop_back();
      if (keys_.count(d)) continue;
      auto k = std::make_unique<Keys>();
      k->desc = d;
      k->wrapper = IsWrapper(d);
      for (unsigned i = 0; i < d->n_fields; ++i) {
        const Field& f = d->fields[i];
        if (f.type == PROTOBUF_C_TYPE_MESSAGE) todo.push_back(static_cast<const Desc*>(f.descriptor));
        if (k->wrapper) {
          // by the message's name in its package ("A_Const": protobuf-c's
          // short name is "AConst")
          const std::string_view full = static_cast<const Desc*>(f.descriptor)->name;
          k->wrapped.emplace(full.substr(full.rfind('.') + 1), Keys::Key{"", &f});
        } else {
          k->fields.push_back({Camel(f.name), &f});
        }
      }
      keys_.emplace(d, std::move(k));
      const std::string_view name = d->name;
      if (name == "pg_query.A_Const") {
        constants.aConst = d;
        constants.ival = protobuf_c_message_descriptor_get_field_by_name(d, "ival");
        constants.location = protobuf_c_message_descriptor_get_field_by_name(d, "location");
      } else if (name == "pg_query.Integer") {
        constants.integer = d;
        constants.number = protobuf_c_message_descriptor_get_field_by_name(d, "ival");
      }
    }
    // each message field's keys, found once
    for (auto& [d, k] : keys_) {
      for (Keys::Key& f : k->fields)
        if (f.field->type == PROTOBUF_C_TYPE_MESSAGE) f.child = Of(static_cast<const Desc*>(f.field->descriptor));
      for (auto& [name, f] : k->wrapped) f.child = Of(static_cast<const Desc*>(f.field->descriptor));
    }
    const Constants& c = constants;
    if (!c.aConst || !c.integer || !c.ival || !c.location || !c.number || c.ival->descriptor != c.integer ||
        c.location->type != PROTOBUF_C_TYPE_INT32 || c.number->type != PROTOBUF_C_TYPE_INT32)
      constants = {};
  }
  // libpg_query's JSON writes an Integer's number only when it is positive:
  // a constant's zero or negative number is read from the text (its
  // A_Const's location), any other Integer's is not read.
  struct Constants {
    const Desc* aConst = nullptr;
    const Desc* integer = nullptr;
    const Field* ival = nullptr;      // A_Const's Integer
    const Field* location = nullptr;  // A_Const's
    const Field* number = nullptr;    // Integer's ival
  } constants;

  const Keys* Of(const Desc* d) const {
    auto it = keys_.find(d);
    return it == keys_.end() ? nullptr : it->second.get();
  }

 private:
  std::unordered_map<const Desc*, std::unique_ptr<Keys>> keys_;
};

const Catalog& CatalogOf(const Desc* root) {
  static std::mutex mutex;
  static std::unordered_map<const Desc*, std::unique_ptr<Catalog>> catalogs;
  std::lock_guard<std::mutex> lock(mutex);
  std::unique_ptr<Catalog>& c = catalogs[root];
  if (!c) c = std::make_unique<Catalog>(root);
  return *c;
}

template <class T>
T& At(Msg* m, size_t offset) {
  return *reinterpret_cast<T*>(reinterpret_cast<char*>(m) + offset);
}

class Reader {
 public:
  Reader(std::string_view json, std::string_view source, ProtobufCAllocator* allocator, size_t limit,
         const Catalog& catalog)
      : p_(json.data()),
        end_(json.data() + json.size()),
        source_(source),
        allocator_(allocator),
        limit_(limit),
        catalog_(catalog) {}

  JsonRead Root(const Desc* d, Msg*& out) {
    const Keys* keys = catalog_.Of(d);
    if (!catalog_.constants.aConst || !keys) return JsonRead::Unknown;
    out = Message(keys, 1);
    if (out) {
      Space();
      if (p_ != end_) out = nullptr;
    }
    return out ? JsonRead::Read : tooDeep_ ? JsonRead::TooDeep : JsonRead::Unknown;
  }

 private:
  void Space() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }
  bool Take(char c) {
    Space();
    if (p_ == end_ || *p_ != c) return false;
    ++p_;
    return true;
  }
  bool Peek(char c) {
    Space();
    return p_ < end_ && *p_ == c;
  }

  void* Alloc(size_t n) { return allocator_->alloc(allocator_->allocator_data, n); }

  // A string's bytes, its escapes read, into `out`.
  bool Text(std::string& out) {
    out.clear();
    if (!Take('"')) return false;
    while (p_ < end_) {
      const char* run = p_;
      while (p_ < end_ && *p_ != '"' && *p_ != '\\') ++p_;
      out.append(run, p_);
      if (p_ == end_) return false;
      if (*p_++ == '"') return true;
      if (p_ == end_) return false;
      const char e = *p_++;
      static constexpr std::string_view kEscaped = "\"\\/bfnrt", kMeant = "\"\\/\b\f\n\r\t";
      if (const size_t at = kEscaped.find(e); at != std::string_view::npos) {
        out += kMeant[at];
        continue;
      }
      if (e != 'u') return false;
      uint32_t c = 0;
      if (!Hex4(c)) return false;
      if (c >= 0xD800 && c <= 0xDBFF) {
        uint32_t low = 0;
        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
        p_ += 2;
        if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      } else if (c >= 0xDC00 && c <= 0xDFFF) {
        return false;
      }
      if (c == 0) return false;  // no C string holds it
      Utf8(c, out);
    }
    return false;
  }
  bool Hex4(uint32_t& c) {
    if (end_ - p_ < 4) return false;
    for (int i = 0; i < 4; ++i) {
      const char h = *p_++;
      c <<= 4;
      if (h >= '0' && h <= '9')
        c |= static_cast<uint32_t>(h - '0');
      else if (h >= 'a' && h <= 'f')
        c |= static_cast<uint32_t>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F')
        c |= static_cast<uint32_t>(h - 'A' + 10);
      else
        return false;
    }
    return true;
  }
  static void Utf8(uint32_t c, std::string& out) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  // A string's bytes as they stand in the JSON where it has no escape
  // (every key), else read into key_.
  bool Key(std::string_view& out) {
    Space();
    if (p_ == end_ || *p_ != '"') return false;
    const char* from = p_ + 1;
    const char* q = from;
    while (q < end_ && *q != '"' && *q != '\\') ++q;
    if (q < end_ && *q == '"') {
      out = std::string_view(from, static_cast<size_t>(q - from));
      p_ = q + 1;
      return true;
    }
    if (!Text(key_)) return false;
    out = key_;
    return true;
  }
  char* CString() {
    std::string_view text;
    if (!Key(text) || std::memchr(text.data(), '\0', text.size())) return nullptr;
    auto* s = static_cast<char*>(Alloc(text.size() + 1));
    std::memcpy(s, text.data(), text.size());
    s[text.size()] = '\0';
    return s;
  }

  // A whole number (no fraction, no exponent) within [lo, hi].
  bool Number(int64_t lo, uint64_t hi, uint64_t& bits) {
    Space();
    const bool negative = p_ < end_ && *p_ == '-';
    if (negative) ++p_;
    if (p_ == end_ || *p_ < '0' || *p_ > '9') return false;
    uint64_t v = 0;
    while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
      const auto digit = static_cast<uint64_t>(*p_++ - '0');
      if (v > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
      v = v * 10 + digit;
    }
    if (p_ < end_ && (*p_ == '.' || *p_ == 'e' || *p_ == 'E')) return false;
    if (negative) {
      // -v as the two's complement bits, within lo
      if (lo == 0 || v > static_cast<uint64_t>(-(lo + 1)) + 1) return false;
      bits = ~v + 1;
      return true;
    }
    if (v > hi) return false;
    bits = v;
    return true;
  }
  // A whole number of type T into `slot`.
  template <class T>
  bool Whole(void* slot) {
    uint64_t bits;
    if (!Number(std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), bits)) return false;
    const auto n = static_cast<T>(bits);
    std::memcpy(slot, &n, sizeof n);
    return true;
  }
  bool Word(const char* w) {
    Space();
    const size_t n = std::strlen(w);
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, w, n) != 0) return false;
    p_ += n;
    return true;
  }

  // One value of field `f` into `slot` (a member, or an element of a
  // repeated one's array).
  bool One(const Keys::Key& k, void* slot, size_t depth) {
    const Field& f = *k.field;
    switch (f.type) {
      case PROTOBUF_C_TYPE_MESSAGE: {
        Msg* m = k.child ? Message(k.child, depth + 1) : nullptr;
        if (!m) return false;
        std::memcpy(slot, &m, sizeof m);
        return true;
      }
      case PROTOBUF_C_TYPE_STRING: {
        char* s = CString();
        if (!s) return false;
        std::memcpy(slot, &s, sizeof s);
        return true;
      }
      case PROTOBUF_C_TYPE_BOOL: {
        protobuf_c_boolean b;
        if (Word("true"))
          b = 1;
        else if (Word("false"))
          b = 0;
        else
          return false;
        std::memcpy(slot, &b, sizeof b);
        return true;
      }
      case PROTOBUF_C_TYPE_ENUM: {
        if (!Text(text_)) return false;
        const ProtobufCEnumValue* v = protobuf_c_enum_descriptor_get_value_by_name(
            static_cast<const ProtobufCEnumDescriptor*>(f.descriptor), text_.c_str());
        if (!v) return false;
        const int32_t n = v->value;
        std::memcpy(slot, &n, sizeof n);
        return true;
      }
      case PROTOBUF_C_TYPE_INT32:
      case PROTOBUF_C_TYPE_SINT32:
      case PROTOBUF_C_TYPE_SFIXED32:
        return Whole<int32_t>(slot);
      case PROTOBUF_C_TYPE_UINT32:
      case PROTOBUF_C_TYPE_FIXED32:
        return Whole<uint32_t>(slot);
      case PROTOBUF_C_TYPE_INT64:
      case PROTOBUF_C_TYPE_SINT64:
      case PROTOBUF_C_TYPE_SFIXED64:
        return Whole<int64_t>(slot);
      case PROTOBUF_C_TYPE_UINT64:
      case PROTOBUF_C_TYPE_FIXED64:
        return Whole<uint64_t>(slot);
      default:
        return false;  // floats and bytes: no parse tree holds them
    }
  }

  // The value of field `f` of `m`: an array for a repeated one.
  bool Value(const Keys::Key& k, Msg* m, size_t depth) {
    const Field& f = *k.field;
    if (f.label != PROTOBUF_C_LABEL_REPEATED) {
      if (!One(k, reinterpret_cast<char*>(m) + f.offset, depth)) return false;
      if (f.flags & PROTOBUF_C_FIELD_FLAG_ONEOF)
        At<uint32_t>(m, f.quantifier_offset) = f.id;
      else if (f.label == PROTOBUF_C_LABEL_OPTIONAL && f.type != PROTOBUF_C_TYPE_MESSAGE &&
               f.type != PROTOBUF_C_TYPE_STRING)
        At<protobuf_c_boolean>(m, f.quantifier_offset) = 1;
      return true;
    }
    if (!Take('[')) return false;
    // a message or a string an element's pointer
    const size_t size = pb::ScalarSize(f.type) ? pb::ScalarSize(f.type) : sizeof(void*), mark = scratch_.size();
    if (!Take(']')) {
      do {
        uint64_t element = 0;
        if (!One(k, &element, depth)) return false;
        scratch_.push_back(element);
      } while (Take(','));
      if (!Take(']')) return false;
    }
    const size_t n = scratch_.size() - mark;
    At<size_t>(m, f.quantifier_offset) = n;
    if (n == 0) return true;
    auto* array = static_cast<char*>(Alloc(n * size));
    for (size_t i = 0; i < n; ++i) std::memcpy(array + i * size, &scratch_[mark + i], size);
    At<void*>(m, f.offset) = array;
    scratch_.resize(mark);
    return true;
  }

  Msg* New(const Desc* d) {
    void* m = Alloc(d->sizeof_message);
    protobuf_c_message_init(d, m);
    return static_cast<Msg*>(m);
  }

  // The message of `keys` at `depth`, its object next in the text.
  Msg* Message(const Keys* keys, size_t depth) {
    if (depth > limit_) {
      tooDeep_ = true;
      return nullptr;
    }
    const Desc* d = keys->desc;
    if (!Take('{')) return nullptr;
    Msg* m = New(d);
    if (keys->wrapper) {
      // {"TypeName": {...}}; {} for none (DISTINCT's list of one NULL)
      if (Take('}')) return m;
      std::string_view name;
      if (!Key(name)) return nullptr;
      auto it = keys->wrapped.find(name);
      if (it == keys->wrapped.end() || !Take(':') || !Value(it->second, m, depth) || !Take('}')) return nullptr;
      return Written(d, m) ? m : nullptr;
    }
    if (!Take('}')) {
      if (!Fields(*keys, m, depth)) return nullptr;
    }
    return Written(d, m) ? m : nullptr;
  }

  bool Fields(const Keys& keys, Msg* m, size_t depth) {
    size_t next = 0;  // libpg_query writes the fields in their order
    do {
      std::string_view key;
      if (!Key(key) || !Take(':')) return false;
      const Keys::Key* f = nullptr;
      const size_t n = keys.fields.size();
      for (size_t i = 0; i < n && !f; ++i) {
        const Keys::Key& k = keys.fields[(next + i) % n];
        if (k.camel == key || key == k.field->name) {
          f = &k;
          next = (next + i + 1) % n;
        }
      }
      if (!f || !Value(*f, m, depth)) return false;
    } while (Take(','));
    return Take('}');
  }

  // Whether message `m` of `d`, read, holds what the text wrote: an
  // Integer's zero is read again from the text (see Constants).
  bool Written(const Desc* d, Msg* m) {
    const Catalog::Constants& c = catalog_.constants;
    if (d == c.integer) {
      // an A_Const's is read again below; nowhere else is a zero known
      if (At<int32_t>(m, c.number->offset) != 0) return true;
      if (zeroes_ == kMaxZeroes) return false;
      zero_[zeroes_++] = m;
      return true;
    }
    if (d != c.aConst) return zeroes_ == 0;
    if (!(c.ival->flags & PROTOBUF_C_FIELD_FLAG_ONEOF) || At<uint32_t>(m, c.ival->quantifier_offset) != c.ival->id)
      return zeroes_ == 0;
    Msg* integer = At<Msg*>(m, c.ival->offset);
    if (zeroes_ != 1 || zero_[0] != integer) return zeroes_ == 0;
    zeroes_ = 0;
    int32_t n = 0;
    if (!NumberAt(At<int32_t>(m, c.location->offset), n)) return false;
    At<int32_t>(integer, c.number->offset) = n;
    return true;
  }

  // The integer constant the text writes at `location`: zeros, or a minus
  // sign, blanks and digits (PostgreSQL gives a negated constant the
  // sign's location). False for anything else.
  bool NumberAt(int32_t location, int32_t& n) const {
    if (location < 0 || static_cast<size_t>(location) >= source_.size()) return false;
    const char* p = source_.data() + location;
    const char* end = source_.data() + source_.size();
    const bool negative = *p == '-';
    if (negative) {
      ++p;
      while (p < end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f')) ++p;
    }
    if (p == end || *p < '0' || *p > '9') return false;
    uint64_t v = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
      v = v * 10 + static_cast<uint64_t>(*p - '0');
      if (v > 2147483648u) return false;
    }
    if (p < end && (*p == '.' || *p == 'e' || *p == 'E')) return false;
    if (!negative) {
      if (v != 0) return false;  // a positive one is written
      n = 0;
      return true;
    }
    if (v == 0) return false;
    n = static_cast<int32_t>(-static_cast<int64_t>(v));
    return true;
  }

  static constexpr size_t kMaxZeroes = 1;

  const char* p_;
  const char* end_;
  std::string_view source_;
  ProtobufCAllocator* allocator_;
  size_t limit_;
  const Catalog& catalog_;
  bool tooDeep_ = false;
  // Integers read as zero, not yet claimed by their A_Const
  Msg* zero_[kMaxZeroes] = {};
  size_t zeroes_ = 0;
  std::string text_, key_;
  std::vector<uint64_t> scratch_;
};

}  // namespace

JsonRead ReadJsonMessage(const ProtobufCMessageDescriptor* d, std::string_view json, std::string_view source,
                         ProtobufCAllocator* allocator, size_t limit, ProtobufCMessage*& out) {
  out = nullptr;
  Reader r(json, source, allocator, limit, CatalogOf(d));
  return r.Root(d, out);
}

}  // namespace db::ora
