// A parse tree libpg_query writes as JSON (pg_query_parse) read into the
// protobuf-c messages its protobuf bytes (pg_query_parse_protobuf) unpack
// to, field for field. The JSON is written in one walk of the parser's
// tree; the bytes cost a pack that sizes each message once for every
// message around it, then an unpack that reads them as often.
#pragma once

#include <protobuf-c/protobuf-c.h>

#include <cstddef>
#include <string_view>

namespace db::ora {

enum class JsonRead {
  Read,     // `out` holds the message
  TooDeep,  // its messages nest deeper than the limit
  Unknown,  // a text that is no such message, or holds what the reader
            // does not read (a key of no field, a float, bytes)
};

// The message of descriptor `d` (a parse result) that `json` writes of the
// text `source`, allocated by `allocator` and never freed by the reader (an
// arena's). The JSON leaves out an integer constant's number where it is
// not positive: it is read from the text where the constant begins (an
// integer left out anywhere else is not read). Messages nest at most
// `limit` deep, the message itself counted 1 (as PackedDepth counts): the
// reader stops at the first one past it.
JsonRead ReadJsonMessage(const ProtobufCMessageDescriptor* d, std::string_view json, std::string_view source,
                         ProtobufCAllocator* allocator, size_t limit, ProtobufCMessage*& out);

}  // namespace db::ora
