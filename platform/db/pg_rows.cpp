/*
 * Turns a libpq result into the data layer's ResultSet: column descriptions first, then the cells,
 * each converted by its column's type OID. With a memo, the result's columns are compared with the
 * description stored last time; a match reuses the built columns, a mismatch rebuilds them and
 * refreshes the memo. The caller keeps ownership of the result, which is neither cleared nor
 * checked for an error status here.
 */
#include "platform/db/pg_rows.h"

#include <algorithm>
#include <cstring>

namespace db::pg {

namespace {

ColumnInfo Column(PGresult* r, int c, const ora::Translation& tr) {
  ColumnInfo ci;
  std::string name = PQfname(r, c);
  bool keep = false;
  for (const auto& k : tr.keepNames)
    if (k == name) keep = true;
  // Folds ASCII letters only, so the bytes of a multibyte UTF-8 character stay intact: "ação"
  // becomes "AçãO".
  if (!keep)
    for (char& ch : name)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  ci.name = std::move(name);
  const Oid type = PQftype(r, c);
  ColumnType(type, PQfmod(r, c), type == kText && PQftable(r, c) != InvalidOid, ci);
  return ci;
}

}  // namespace

bool SameColumns(PGresult* r, int nc, const std::vector<Memo::Source>& sources) {
  if (sources.size() != static_cast<size_t>(nc)) return false;
  for (int c = 0; c < nc; ++c) {
    const Memo::Source& m = sources[static_cast<size_t>(c)];
    // Compares the server's raw name, before any upper-casing. tr.keepNames is not compared, so a
    // memo must stay with one translation.
    if (PQftype(r, c) != m.type || PQfmod(r, c) != m.mod || std::strcmp(PQfname(r, c), m.name.c_str()) != 0 ||
        (m.type == kText && (PQftable(r, c) != InvalidOid) != m.tableText))
      return false;
  }
  return true;
}

void DescribeColumns(PGresult* r, int nc, std::vector<Memo::Source>& sources) {
  sources.resize(static_cast<size_t>(nc));
  for (int c = 0; c < nc; ++c) {
    Memo::Source& m = sources[static_cast<size_t>(c)];
    m.name = PQfname(r, c);
    m.type = PQftype(r, c);
    m.mod = PQfmod(r, c);
    m.tableText = m.type == kText && PQftable(r, c) != InvalidOid;
  }
}

ResultSet ReadRows(PGresult* r, const ora::Translation& tr, int columns, bool described, Memo* memo) {
  ResultSet rs;
  rs.rowsAffected = -1;
  // With 5 fields, columns = 2 reads 2, while 9 or -1 reads 5.
  int nc = columns >= 0 ? std::min(columns, PQnfields(r)) : PQnfields(r), nr = described ? 0 : PQntuples(r);
  // The columns' types, on the stack for the usual widths.
  Oid fixed[32];
  std::vector<Oid> wide;
  Oid* types = fixed;
  if (nc > 32) {
    wide.resize(static_cast<size_t>(nc));
    types = wide.data();
  }
  if (memo && SameColumns(r, nc, memo->sources)) {
    rs.columns = memo->columns;
    for (int c = 0; c < nc; ++c) types[static_cast<size_t>(c)] = memo->sources[static_cast<size_t>(c)].type;
  } else {
    rs.columns.reserve(static_cast<size_t>(nc));
    for (int c = 0; c < nc; ++c) {
      rs.columns.push_back(Column(r, c, tr));
      types[static_cast<size_t>(c)] = PQftype(r, c);
    }
    // Both parts are replaced together, because a later match on sources hands out columns without
    // another check.
    if (memo) {
      DescribeColumns(r, nc, memo->sources);
      memo->columns = rs.columns;
    }
  }
  rs.rows.reserve(static_cast<size_t>(nr));
  for (int row = 0; row < nr; ++row) {
    std::vector<rtl::Variant> vals;
    vals.reserve(static_cast<size_t>(nc));
    for (int c = 0; c < nc; ++c) vals.push_back(Cell(r, row, c, types[static_cast<size_t>(c)]));
    rs.rows.push_back(std::move(vals));
  }
  return rs;
}

}  // namespace db::pg
