// The rows of a PostgreSQL result as the data layer holds them, and the
// description of its columns that a later result is checked against.
#pragma once

#include <libpq-fe.h>

#include <vector>

#include "platform/db/oracle_translate.h"
#include "platform/db/pg_statement.h"
#include "platform/db/session.h"

namespace db::pg {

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

}  // namespace db::pg
