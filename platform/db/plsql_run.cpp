/*
 * Runs a parsed block against a BlockHost. RunBlock makes the attempt and may repeat it;
 * RunBlockOnce opens and closes the transaction or savepoint around it, and RunStmts walks the
 * tree when the statements cannot go together. The Binds object is shared by the whole walk: its
 * row count answers the SQL% tests, and its frames give the current row of each open loop.
 */
#include "platform/db/plsql_run.h"

namespace db::pg {

namespace {

using ora::PlStmt;
using ora::Translation;

// Whether every statement of a block runs inside it: none ends the
// session's transaction.
bool Contained(const std::vector<PlStmt>& body) {
  // Judged by the tree, not by what ran: a COMMIT in a branch that was not taken counts too.
  for (const PlStmt& s : body) {
    if (s.kind == PlStmt::Kind::Commit || s.kind == PlStmt::Kind::Rollback || !Contained(s.body)) return false;
    for (const PlStmt::Branch& br : s.branches)
      if (!Contained(br.body)) return false;
  }
  return true;
}

// Whether the connection is up and its transaction, if any, can go on.
bool Usable(const BlockHost& host) {
  PGconn* conn = host.Connection();
  return conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) != PQTRANS_INERROR;
}

// Here `own` decides only what is opened again after a COMMIT or ROLLBACK.
void RunStmts(BlockHost& host, const std::vector<PlStmt>& body, Binds& b, bool own) {
  for (const PlStmt& s : body) {
    switch (s.kind) {
      case PlStmt::Kind::Null: break;
      case PlStmt::Kind::Sql: host.RunBare(s.sql, b, nullptr); break;
      // Without a transaction of its own, the block ends by releasing quelm_block. The savepoint
      // went with the old transaction, so it must be set again in the new one.
      case PlStmt::Kind::Commit:
      case PlStmt::Kind::Rollback:
        // ends the session's transaction; the rest of the block runs in a new one
        host.EndInBlock(s.kind == PlStmt::Kind::Commit, own ? std::vector<std::string>{"BEGIN"}
                                                            : std::vector<std::string>{"BEGIN", "SAVEPOINT quelm_block"});
        break;
      case PlStmt::Kind::Block: RunStmts(host, s.body, b, own); break;
      case PlStmt::Kind::If:
        for (const auto& br : s.branches) {
          bool take = false;
          switch (br.test) {
            case PlStmt::Branch::Test::Always: take = true; break;
            case PlStmt::Branch::Test::Found: take = b.rowCount > 0; break;
            case PlStmt::Branch::Test::NotFound: take = b.rowCount == 0; break;
            case PlStmt::Branch::Test::Sql: {
              // The test is itself a statement and may change the count. It is put back so that
              // the next ELSIF and the chosen body still see the count of the block's last
              // statement.
              int64_t saved = b.rowCount;
              ResultSet r = host.RunBare(br.cond, b, nullptr);
              b.rowCount = saved;
              take = !r.rows.empty() && !r.rows[0].empty() && r.rows[0][0].AsInteger() == 1;
              break;
            }
          }
          if (br.negate) take = !take;
          if (take) {
            RunStmts(host, br.body, b, own);
            // Leaves the loop over the branches, so at most one body runs.
            break;
          }
        }
        break;
      case PlStmt::Kind::For: {
        ResultSet rows = host.RunBare(s.sql, b, nullptr);
        // The frame points at the local `rows`, so it must be popped before that goes away, on an
        // error as well: the same Binds may serve a second run.
        b.frames.push_back(Frame{s.loopVar, &rows, 0});
        try {
          for (size_t i = 0; i < rows.rows.size(); ++i) {
            // The last frame is this loop's again, since inner loops pop theirs before they
            // return.
            b.frames.back().row = i;
            RunStmts(host, s.body, b, own);
          }
        } catch (...) {
          b.frames.pop_back();
          throw;
        }
        b.frames.pop_back();
        break;
      }
    }
  }
}

void RunBlockOnce(BlockHost& host, const std::vector<PlStmt>& body, Binds& b) {
  const bool own = !host.InCallersTransaction();
  // Inside the block's savepoint, which its end drops, the session's
  // statements make no savepoint of their own.
  host.BlockRunning(true);
  // Reports the end of the block on every way out, by return or by exception.
  struct Out {
    BlockHost& host;
    ~Out() { host.BlockRunning(false); }
  } out{host};
  // A block of plain statements goes to the server at once.
  std::vector<const Translation*> plain;
  bool flat = true;
  for (const PlStmt& s : body) {
    if (s.kind == PlStmt::Kind::Sql) {
      plain.push_back(&s.sql);
    } else if (s.kind != PlStmt::Kind::Null) {
      flat = false;
    }
  }
  // False means nothing has run, so the block can still go statement by statement. An error from
  // here passes straight out, its undo already run.
  if (flat &&
      host.RunTogether(plain, b, own ? "BEGIN" : "SAVEPOINT quelm_block", own ? "COMMIT" : "RELEASE SAVEPOINT quelm_block",
                       own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT quelm_block; RELEASE SAVEPOINT quelm_block"))
    return;
  host.Simple(own ? "BEGIN" : "SAVEPOINT quelm_block", false);
  try {
    RunStmts(host, body, b, own);
  } catch (...) {
    // An unknown state means the connection is bad and nothing can be undone over it. The undo is
    // quiet so that the first error is the one that reaches the caller.
    if (PQtransactionStatus(host.Connection()) != PQTRANS_UNKNOWN) {
      if (own) {
        host.Simple("ROLLBACK", true);
      } else {
        host.Simple("ROLLBACK TO SAVEPOINT quelm_block; RELEASE SAVEPOINT quelm_block", true);
      }
    }
    throw;
  }
  host.Simple(own ? "COMMIT" : "RELEASE SAVEPOINT quelm_block", false);
}

}  // namespace

void RunBlock(BlockHost& host, const std::vector<PlStmt>& body, Binds& b) {
  const int64_t rowCount = b.rowCount;
  try {
    RunBlockOnce(host, body, b);
  } catch (const EResultShapeChanged&) {
    // Running again is right only if the first run was undone whole; a COMMIT inside would have
    // kept part of it, which would then be done twice.
    if (!Contained(body) || !Usable(host)) throw;
    host.DropStale();
    // The first run may have moved the count, and the block's first test may read it.
    b.rowCount = rowCount;
    RunBlockOnce(host, body, b);
  }
}

// Conditions are left out: an IF with an ELSE reads like IF ... { COMMIT } { NULL }.
std::string BlockText(const std::vector<PlStmt>& body) {
  std::string out;
  for (const PlStmt& s : body) {
    if (!out.empty()) out += "; ";
    switch (s.kind) {
      case PlStmt::Kind::Sql: out += s.sql.sql; break;
      case PlStmt::Kind::Commit: out += "COMMIT"; break;
      case PlStmt::Kind::Rollback: out += "ROLLBACK"; break;
      case PlStmt::Kind::Null: out += "NULL"; break;
      case PlStmt::Kind::If:
        out += "IF ...";
        for (const auto& br : s.branches) out += " { " + BlockText(br.body) + " }";
        break;
      case PlStmt::Kind::For: out += "FOR " + s.loopVar + " IN (" + s.sql.sql + ") { " + BlockText(s.body) + " }"; break;
      case PlStmt::Kind::Block: out += "BEGIN { " + BlockText(s.body) + " }"; break;
    }
  }
  return out;
}

}  // namespace db::pg
