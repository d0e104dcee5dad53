// What the PostgreSQL session and its cursors send to the server and read
// back: a result, a prepared statement, a statement's bound values, one
// message of a pipeline, and the rows of a result as the data layer holds
// them.
#pragma once

#include <libpq-fe.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/db/oracle_translate.h"
#include "platform/db/pg_values.h"
#include "platform/db/session.h"

namespace db::pg {

struct Prepared {
  std::string name;
  std::vector<Oid> types;
  bool needsTypes = false;  // the server cannot type the parameters alone: declare them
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

class PgResult {
 public:
  explicit PgResult(PGresult* r = nullptr) : r_(r) {}
  ~PgResult() {
    if (r_) PQclear(r_);
  }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept {
    if (this != &o) {
      if (r_) PQclear(r_);
      r_ = o.r_;
      o.r_ = nullptr;
    }
    return *this;
  }
  PGresult* get() const { return r_; }
  ExecStatusType Status() const { return r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR; }

 private:
  PGresult* r_;
};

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

// One message of a pipeline: a statement's text (with its values, when it
// has any), the run of a prepared statement, or a prepare or description.
struct Step {
  enum class Kind { Query, Execute, Parse, Describe };
  Step(std::string text, const Bound* values = nullptr) : sql(std::move(text)), params(values) {}
  static Step Run(const Bound& x) {
    Step s(std::string(), &x);
    s.kind = Kind::Execute;
    return s;
  }
  static Step Parse(const std::string& name, const std::string& text, const std::vector<Oid>& hints, bool typed) {
    Step s(text);
    s.kind = Kind::Parse;
    s.name = name;
    s.hints = &hints;
    s.typed = typed;
    return s;
  }
  static Step Describe(const std::string& name) {
    Step s{std::string()};
    s.kind = Kind::Describe;
    s.name = name;
    return s;
  }
  Kind kind = Kind::Query;
  std::string sql;
  const Bound* params = nullptr;
  std::string name;
  const std::vector<Oid>* hints = nullptr;
  bool typed = false;  // the hints are declared types
};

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

// Whether `sources` describe the first `nc` columns of the result: the same
// server names, types and modifiers, and text of a table or not.
bool SameColumns(PGresult* r, int nc, const std::vector<Memo::Source>& sources);
// The description of the result's first `nc` columns, into `sources`.
void DescribeColumns(PGresult* r, int nc, std::vector<Memo::Source>& sources);

// The first `columns` columns (all: -1) of the rows, or only their
// description (`described`). With `memo` (tr's), the columns described
// alike last time are taken from it.
ResultSet ReadRows(PGresult* r, const ora::Translation& tr, int columns = -1, bool described = false,
                   Memo* memo = nullptr);

// Whether the server refused the text itself, not the moment it came at.
bool RefusedText(const EDatabaseError& e);

}  // namespace db::pg
