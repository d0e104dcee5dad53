// The PostgreSQL session's lists: a query read a batch at a time, as one
// capped statement or a server cursor, and read on by its keys or held by
// the server once its transaction ends. The session (pg_session.cpp) keeps
// the connection, the transactions and the statements; the cursors send
// theirs through it (CursorHost).
//
// A query longer than a batch is a server cursor (without HOLD) in the
// caller's transaction or, outside one, in a transaction of its own (the
// cursors' own) in which only queries run: anything else commits it first,
// and it commits when its last cursor closes. When its transaction ends (or
// a savepoint made before it is rolled back), a cursor reads ahead in the
// same round trip and the server drops it with the transaction. A keyed
// cursor (its order made unique by its tables' keys) reads up to `keep`
// rows ahead: the server never computes or keeps the rest, and when more
// rows are asked for, a query of the rows after the last one read by that
// order is declared in the transaction of that moment. Rows others added or
// removed meanwhile neither come twice nor push rows out, wherever they are.
// Any other cursor declared in the cursors' own transaction is held (WITH
// HOLD): the server keeps the rows left when that transaction commits, and
// the cursor reads them from there, in or out of a transaction; in the
// caller's transaction (whose commit a cursor the server could not keep
// would fail) it reads all its rows then. Every block a cursor reads comes
// under the columns of its first rows, or the cursor stops (the table
// changed under it). The stages a cursor goes through, and who moves it
// between them, are written down in pg_cursor.cpp (Stage).
#pragma once

#include <libpq-fe.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/composed_query.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/pg_pipeline.h"
#include "platform/db/pg_statement.h"
#include "platform/db/read_on.h"
#include "platform/db/session.h"
#include "platform/db/table_keys.h"

namespace db::pg {

// Whether the server refused the text itself, not the moment it came at
// (a lock waited for too long, a cancel or a lost connection).
bool RefusedText(const EDatabaseError& e);

// A query as its lists read it, kept with its text between opens.
struct ListText {
  ora::Translation tr;
  bool composed = false;  // made inside a print (rtl::ReadsComposed): a query runs as ora::ComposedSql gives it
  // `tr` is the rewrite of a print's text; `plain` its translation as
  // written, which runs instead from the moment the server refuses the
  // rewrite (AsWritten).
  bool rewritten = false;
  std::string plain;
  void AsWritten();
  // A query that takes no row locks and calls no function that may write
  // (a schema's function, or one of the clock's and the role store's).
  bool onlyReads = false;
  bool ordered = false;  // with Oracle's ORDERED hint: joined in the order of its FROM list
  // The share of its rows it is planned for (cursor_tuple_fraction): its
  // first rows with Oracle's FIRST_ROWS hint, nearly all with ALL_ROWS;
  // empty (no hint, or both): the server's own.
  std::string_view rowsFraction;
  // When its last open gave all its rows in the batch asked for, how many
  // and the binds it had (-1: more came, or it was never opened so); and the
  // query capped at one row more than `cappedAt`.
  std::vector<BindValue> fittedBinds;
  int fittedRows = -1;
  // Whether its last open, with these binds, gave all its rows within a
  // batch of `first`.
  bool FitsBatch(const std::vector<BindValue>& binds, int first) const;
  // Keeps what an open gave: all its rows, that many (-1: more than its batch).
  void SetFitted(const std::vector<BindValue>& binds, int rows);
  std::unique_ptr<ora::Translation> capped;
  int cappedAt = 0;
  Memo cappedMemo;
  // How it reads on once its transaction ended, worked out at its first open
  // as a cursor: by its order made unique (keyed), or read to its end first.
  bool shaped = false;
  std::shared_ptr<const Keyed> keyed;
  // Read to its end, over tables of which none can be left without a key
  // for good (no view): its cursors look them up again before their first
  // row, and it is shaped again when one of them was given a key.
  std::shared_ptr<const ShapedBy> keyless;
  // One row at most: its condition sets every key of its tables, or it reads
  // from DUAL alone or aggregates all its rows.
  bool oneRow = false;
  bool narrow = false;  // keyed, and its condition sets a column to a value (a check, a lookup)
  // Keyed, and its keyed text refused at its last open for a right the
  // plain one does not need (a column the keys name not granted), its keys
  // as they were: read to its end then, and its keyed text tried again at
  // the next open.
  bool keyedRefused = false;
};

// What the cursors need of their session.
class CursorHost {
 public:
  virtual PGconn* Connection() const = 0;
  // The caller's transaction (StartTransaction) is open; its savepoints.
  virtual bool InCallersTransaction() const = 0;
  virtual size_t CallersSavepoints() const = 0;
  // Raises ORA-03114 when the connection is gone.
  virtual void CheckConnected() const = 0;
  // A statement without parameters; raises in Oracle form unless `quiet`.
  virtual void Simple(const char* sql, bool quiet) = 0;
  // The steps in one round trip; their results in order.
  virtual std::vector<PgResult> Pipeline(const std::vector<Step>& steps) = 0;
  // The server's error in Oracle's form. `tr`: the statement that failed
  // (nullptr: one of the session's own); `sent`: the text the server was
  // given, where its position counts.
  virtual EDBEngineError ServerError(PGresult* r, const ora::Translation* tr, std::string_view sent) const = 0;
  // The statement prepared and its parameters bound (`offline`: nothing goes
  // to the server, false when it would have to).
  virtual bool BindParams(const ora::Translation& tr, Binds& b, Bound& out, bool offline, Memo* memo) = 0;
  // Runs one statement (`savepoint`: undone alone when it fails).
  virtual ResultSet Run(const ora::Translation& tr, Binds& b, bool savepoint, bool onlyReads, Memo* memo) = 0;
  // Statements that write nothing, in one round trip beside the caller's
  // work (in its transaction on the statements' savepoint); `results` gets
  // theirs. false, with the work as it was, when one of them failed.
  virtual bool RunAside(const std::vector<Step>& steps, std::vector<PgResult>& results) = 0;
  // The connection broke: no transaction is open on the server any more.
  virtual void Broken() = 0;
  // A print's query as ora::ComposedSql rewrites it with the session's
  // catalog, taken from the kept rewrites where one is kept.
  virtual ora::ComposedText Composed(const std::string& sql, const std::vector<ora::ResultColumn>* columns,
                                     bool ownOrder) = 0;

 protected:
  ~CursorHost() = default;
};

struct CursorState;

// The session's open lists.
class Cursors {
 public:
  explicit Cursors(CursorHost& host) : host_(host) {}
  ~Cursors();
  Cursors(const Cursors&) = delete;
  Cursors& operator=(const Cursors&) = delete;

  // The rows of `text`'s query, `first` of them read at once (session.h
  // tells how); with `retry`, a keyed text whose keys turn out changed is
  // shaped again and opened once more; with `plain`, it is read by its own
  // text, its keyed form kept for the next open.
  std::unique_ptr<Cursor> Open(const std::shared_ptr<ListText>& text, std::string_view oracleSql, Binds& b, int first,
                               bool retry, bool plain = false);

  // The cursors' own transaction is open.
  bool InOwnTransaction() const { return readTx_; }
  // Commits the cursors' own transaction (in the same round trip, `then`
  // runs after it); a cursor whose rows ahead cannot be read loses its rest
  // (its next fetch raises), the caller goes on.
  void EndOwnTransaction(const char* then = nullptr);
  // Runs `end`, which ends the server's transaction or goes back to a
  // savepoint, and then `then`, in one round trip with the read-ahead of
  // every open cursor the server drops with it (those declared with at least
  // `depth` of the caller's savepoints open). With `keepWork`, a read-ahead
  // that fails is undone alone and `end` still runs on the transaction's
  // work; that cursor raises the error once the rows it read are handed out.
  // Raises what `end` or `then` raise.
  void End(const std::string& end, size_t depth, bool keepWork, const std::vector<std::string>& then = {});
  // The caller's savepoints past the first `open` were released.
  void SavepointsReleased(size_t open);
  // Reads and drops the answers to what was sent without waiting.
  void Drain() const;
  // The connection broke: the cursors' own transaction is gone.
  void Broken() { readTx_ = false; }
  // The session dropped its prepared statements.
  void Deallocated() { keysPrepared_ = false; }

 private:
  class PgCursor;
  bool Connected() const;
  void Forget(CursorState& c);
  void CloseCursor(CursorState& c) noexcept;
  void Exhausted(CursorState& c) noexcept;
  void SendClose(CursorState& c) noexcept;
  bool Declare(const std::shared_ptr<CursorState>& st, int count, std::vector<std::vector<rtl::Variant>>& rows,
               std::vector<ColumnInfo>* columns, bool checkKeys = true);
  // Whether the cursor's tables changed under it (it stops then).
  bool ChangedUnder(CursorState& c);
  // The fetch's new rows appended to `to`; how many the server gave.
  template <class Rows>
  int AppendRows(CursorState& c, PGresult* r, Rows& to);
  std::unique_ptr<Cursor> Plain(const std::shared_ptr<ListText>& text, std::string_view oracleSql, Binds& b, int first,
                                bool again);
  bool Shape(ListText& e, std::string_view oracleSql);
  // Where the lookup of the keys stands among a round trip's steps.
  struct Lookup {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t parse = kNone;  // its prepare, the first time
    size_t run = 0;
  };
  Lookup KeysLookup(const std::vector<std::string>& tables, const std::vector<std::string>& orderColumns, Bound& x,
                    std::vector<Step>& steps) const;
  // Whether the lookup's run at `at` among the results `r` gave its rows;
  // it also keeps whether the lookup's statement is prepared now, and raises
  // for a server without the lookup's function.
  bool LookupAnswered(const Lookup& at, std::vector<PgResult>& r);
  // The lookup's rows for `tables` in a round trip of its own; false when
  // the server could not say.
  bool LookUp(const std::vector<std::string>& tables, const std::vector<std::string>& orderColumns, KeyRows& rows);
  // The same, kept for the session's lists; `order` gets the order's columns.
  bool LookUpKeys(const std::vector<std::string>& tables, const std::vector<std::string>& orderColumns, KeyRows* order);
  // Whether `now` differs from what the cursor was shaped by (the session
  // then keeps it, and its text is shaped again); a keyed cursor's first
  // check tells its order's columns.
  bool Differs(CursorState& c, const ShapedBy& by, const KeyRows& now);
  void Redeclare(const std::shared_ptr<CursorState>& st, int count, std::vector<std::vector<rtl::Variant>>& rows);
  void Lose(CursorState& c, const EDatabaseError& why);
  template <class Rows>
  void FetchCursor(CursorState& c, int count, Rows& rows);

  CursorHost& host_;
  std::vector<std::shared_ptr<CursorState>> cursors_;  // open on the server, or to be declared again
  bool readTx_ = false;
  mutable bool closing_ = false;  // a close was sent and its answer not read
  int nextCursor_ = 0;
  TableKeys keys_;  // the keys of the tables the session's lists named
  const Prepared keysStatement_{"quelm_keys", {1009 /* text[] */, 1009}, false, {}};
  bool keysPrepared_ = false;
};

}  // namespace db::pg
