// A statement as the PostgreSQL session prepares and runs it: its prepared
// form on the server, what one text's runs reuse of it, the values its
// binds take, and those values bound and converted for libpq.
#pragma once

#include <libpq-fe.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/pg_values.h"
#include "platform/db/session.h"

namespace db::pg {

// ---- Prepared on the server ---------------------------------------------------

struct Prepared {
  std::string name;
  std::vector<Oid> types;
  bool needsTypes = false;  // the server cannot type the parameters alone: declare them
  // The columns of its result as the server described them: name and type.
  std::vector<std::pair<std::string, Oid>> columns;
};

// What one translation's runs reuse, each part checked before it serves.
struct Memo {
  // Its statement without declared types, while the session's prepared
  // statements have not lost one since (`generation`).
  const Prepared* prepared = nullptr;
  uint64_t generation = 0;
  // The columns of its last result and what they were made of: the server's
  // name, type and modifier of each, and for text whether it is a table's.
  struct Source {
    std::string name;
    Oid type = 0;
    int mod = 0;
    bool tableText = false;
  };
  std::vector<Source> sources;
  std::vector<ColumnInfo> columns;
};

// The error of a prepared statement whose result the server can no longer
// give in the shape it described when it was prepared (a column of its
// tables added, dropped or of another type since): the session has dropped
// the statement, so that its text is prepared again by the tables as they
// are now.
class EResultShapeChanged : public EDBEngineError {
 public:
  explicit EResultShapeChanged(EDBEngineError e) : EDBEngineError(std::move(e)) {}
};

// ---- The values of its binds --------------------------------------------------

// The values a statement's binds take: those given, and in a block the
// loop records' rows and the last statement's row count.
struct Frame {
  std::string var;
  const ResultSet* rows;
  size_t row;
};
struct Binds {
  const std::vector<BindValue>& given;
  std::vector<Frame> frames;
  int64_t rowCount = 0;
};

// ---- Bound for libpq ----------------------------------------------------------

// An array of libpq's, in place for the usual number of parameters.
template <class T>
class Slots {
 public:
  // `n` elements, their values unset.
  void Size(size_t n) {
    n_ = n;
    if (n > kInPlace) wide_.resize(n);
  }
  size_t size() const { return n_; }
  T* data() { return n_ > kInPlace ? wide_.data() : fixed_; }
  const T* data() const { return n_ > kInPlace ? wide_.data() : fixed_; }

 private:
  static constexpr size_t kInPlace = 8;
  T fixed_[kInPlace]{};
  std::vector<T> wide_;
  size_t n_ = 0;
};

// Parameters looked up, the statement prepared and the values converted.
struct Bound {
  const Prepared* p = nullptr;
  std::vector<Value> conv;
  Slots<const char*> values;
  Slots<int> lengths, formats;
};
// The libpq arrays of the converted values.
void Point(Bound& x);

}  // namespace db::pg
