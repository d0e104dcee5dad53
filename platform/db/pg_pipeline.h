// One round trip of the PostgreSQL session: the messages it sends (a
// statement's text, the run of a prepared statement, a prepare, a
// description) and the results it reads back, in order.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/db/pg_statement.h"

namespace db::pg {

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

}  // namespace db::pg
