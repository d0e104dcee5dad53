/*
 * Lays a statement's converted parameters out as the parallel arrays libpq takes; the value
 * pointers borrow from `conv`, whose strings must stay unchanged while they are used.
 */
#include "platform/db/pg_statement.h"

namespace db::pg {

void Point(Bound& x) {
  const size_t n = x.conv.size();
  x.values.Size(n);
  x.lengths.Size(n);
  x.formats.Size(n);
  const char** values = x.values.data();
  int* lengths = x.lengths.data();
  int* formats = x.formats.data();
  for (size_t i = 0; i < n; ++i) {
    values[i] = x.conv[i].null ? nullptr : x.conv[i].text.c_str();
    lengths[i] = static_cast<int>(x.conv[i].text.size());
    formats[i] = x.conv[i].binary ? 1 : 0;
  }
}

}  // namespace db::pg
