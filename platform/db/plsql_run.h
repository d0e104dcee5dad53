// The runner of the PL/SQL blocks plsql.h parses, on the PostgreSQL session.
// A block of plain statements goes to the server in one round trip; any
// other runs statement by statement, each translated once, with binds as
// real parameters. Outside the session's transaction a block is a
// transaction of its own, inside it a savepoint of its own: it is whole or
// undone, and COMMIT or ROLLBACK in it end the session's transaction and go
// on in a new one. A block undone whole because a statement of it changed
// its shape since it was prepared runs once more, unless it had ended the
// session's transaction.
#pragma once

#include <libpq-fe.h>

#include <string>
#include <vector>

#include "platform/db/oracle_translate.h"
#include "platform/db/pg_statement.h"
#include "platform/db/plsql.h"
#include "platform/db/session.h"

namespace db::pg {

// What a block needs of its session.
class BlockHost {
 public:
  virtual PGconn* Connection() const = 0;
  // The caller's transaction (StartTransaction) is open.
  virtual bool InCallersTransaction() const = 0;
  // A statement without parameters; raises in Oracle form unless `quiet`.
  virtual void Simple(const char* sql, bool quiet) = 0;
  // Statements that need nothing of each other's results between `open`
  // and `close` in one round trip, `undo` run when one fails (its error
  // raised); false, with nothing run, when one cannot be bound beforehand.
  virtual bool RunTogether(const std::vector<const ora::Translation*>& stmts, Binds& b, const char* open,
                           const char* close, const char* undo) = 0;
  // One statement where the block stands (its transaction or savepoint).
  virtual ResultSet RunBare(const ora::Translation& tr, Binds& b, Memo* memo) = 0;
  // The block's COMMIT (`commit`) or ROLLBACK: ends the session's
  // transaction, and `then` runs after it in the same round trip.
  virtual void EndInBlock(bool commit, const std::vector<std::string>& then) = 0;
  // A block starts or ends: inside one, a statement makes no savepoint of
  // the session's own (the block's end drops them all).
  virtual void BlockRunning(bool starts) = 0;
  // Drops from the server the prepared statements the session let go.
  virtual void DropStale() = 0;

 protected:
  ~BlockHost() = default;
};

// Runs the block `body` with the binds `b`.
void RunBlock(BlockHost& host, const std::vector<ora::PlStmt>& body, Binds& b);

// The block's statements as translated, for the trace.
std::string BlockText(const std::vector<ora::PlStmt>& body);

}  // namespace db::pg
