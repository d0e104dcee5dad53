// The database session under the data layer: one connection to the host
// database, which takes Oracle SQL texts with named binds and answers with
// rows of Variants. The data layer (TDatabase, TQuery, ...) stands on it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"

namespace db {

enum class TFieldType {
  ftUnknown,
  ftString,
  ftSmallint,
  ftInteger,
  ftWord,
  ftBoolean,
  ftFloat,
  ftCurrency,
  ftBCD,
  ftDate,
  ftTime,
  ftDateTime,
  ftBlob,
  ftMemo,
  ftGraphic,
  ftFixedChar,
  ftLargeint,
};

// A database error, with the message in Oracle's words
// ("ORA-00001: unique constraint (QUELM_FIN.PK_CEP) violated").
class EDatabaseError : public rtl::Exception {
 public:
  using rtl::Exception::Exception;
  std::string ClassName() const override { return "EDatabaseError"; }
};
// What the BDE raises for a server error: Message holds the BDE text and the
// server's message (for example "Key violation.\nORA-00001: ..."); ErrorCode
// is the ORA number (1, 2292, 1400, 20001, ...), 0 when unknown.
class EDBEngineError : public EDatabaseError {
 public:
  EDBEngineError(std::string message, int errorCode, std::string serverMessage)
      : EDatabaseError(std::move(message)), ErrorCode(errorCode), ServerMessage(std::move(serverMessage)) {}
  std::string ClassName() const override { return "EDBEngineError"; }
  int ErrorCode = 0;
  std::string ServerMessage;  // the ORA-nnnnn line alone
};

// The database's schema is of another version than the program needs:
// Found is the version it records (0 when it records none: older than any
// that does), Needed the program's. Message is the program's words for the
// user, who can do nothing in that database until it holds Needed.
class ESchemaVersion : public EDatabaseError {
 public:
  ESchemaVersion(std::string message, int found, int needed)
      : EDatabaseError(std::move(message)), Found(found), Needed(needed) {}
  std::string ClassName() const override { return "ESchemaVersion"; }
  bool Older() const { return Found < Needed; }
  int Found = 0;
  int Needed = 0;
};

// A cached change that would overwrite what another session wrote after the
// record was read: the row no longer holds the values the change was made
// on, or (Deleted) it is gone. Nothing of the change was written.
class ERecordChanged : public EDatabaseError {
 public:
  explicit ERecordChanged(bool deleted)
      : EDatabaseError(deleted ? "Record/Key deleted."
                               : "Couldn't perform the edit because another user changed the record."),
        Deleted(deleted) {}
  std::string ClassName() const override { return "ERecordChanged"; }
  bool Deleted = false;
};

// A list whose rows past those already read could not be read when its
// transaction ended (a row the query cannot give, the connection lost), or
// whose connection was lost while it read on: the rows read are handed out
// first, then this. Cause is the server's error in its words. A session
// whose connection is lost stays without one (its transaction, settings and
// locks went with it): only a new login reads the list again. A list the
// user may no longer read (a right taken away) is not told to be opened
// again.
class EListInterrupted : public EDatabaseError {
 public:
  explicit EListInterrupted(std::string cause)
      : EDatabaseError("The rest of this list could not be read: " + cause + Advice(cause)), Cause(std::move(cause)) {}
  std::string ClassName() const override { return "EListInterrupted"; }
  // The cause is the connection lost (ORA-03113, ORA-03114, ORA-03135).
  bool ConnectionLost() const { return IsConnectionLostCause(Cause); }
  // The cause is a right the user does not hold (ORA-01031).
  bool Refused() const { return IsRefusedCause(Cause); }
  std::string Cause;

 private:
  static bool IsConnectionLostCause(std::string_view cause) {
    return cause.find("ORA-03113") != std::string_view::npos || cause.find("ORA-03114") != std::string_view::npos ||
           cause.find("ORA-03135") != std::string_view::npos;
  }
  static bool IsRefusedCause(std::string_view cause) { return cause.find("ORA-01031") != std::string_view::npos; }
  static const char* Advice(std::string_view cause) {
    if (IsConnectionLostCause(cause)) return " Log in again to read on.";
    return IsRefusedCause(cause) ? "" : " Open it again to read on.";
  }
};

// The error of a statement that waited for a lock another session holds
// longer than the session allows (ORA-00054, ORA-30006).
bool IsLockTimeout(const std::exception& e);
// The error of a session whose connection to the server is gone (ORA-03113,
// ORA-03114, ORA-03135).
bool IsConnectionLost(const std::exception& e);
// The error of a statement the server refused for a right the user does not
// hold (ORA-01031).
bool IsRightRefused(const std::exception& e);

// One bound value. Blob and memo contents travel as bytes in a string Variant.
struct BindValue {
  std::string name;  // as written in the SQL, without the colon
  TFieldType type = TFieldType::ftUnknown;
  rtl::Variant value;  // Null or Unassigned binds NULL
};

struct ColumnInfo {
  std::string name;  // unquoted names upper case; quoted aliases as written
  TFieldType type = TFieldType::ftString;
  int size = 0;       // characters for strings, 0 otherwise
  int precision = 0;  // numbers: declared precision/scale when known
  int scale = 0;
};

struct ResultSet {
  std::vector<ColumnInfo> columns;
  std::vector<std::vector<rtl::Variant>> rows;  // numbers as Integer or Float, dates as TDateTime
  int64_t rowsAffected = 0;  // DML; -1 when not applicable
};

// How long a statement waits for a row or table another session holds
// before it fails with ORA-00054, unless the settings say otherwise.
constexpr int kDefaultLockWaitMs = 5000;
// The longest lock wait a connection takes (a day): a longer one is held
// to it, as a shorter one than 1 ms is to 1 ms.
constexpr int kMaxLockWaitMs = 86400000;
// A wait of `seconds` in milliseconds, held within 1 ms .. kMaxLockWaitMs
// (whatever the value: a huge or infinite one gives the longest, NaN the
// default).
int LockWaitMs(double seconds);

// Connection settings (never logged). `database` is the PostgreSQL database
// name, `host` the socket folder. `lockWaitMs` bounds every wait for a lock
// (at least 1 ms: no statement waits without limit).
struct ConnectParams {
  std::string host;
  int port = 5432;
  std::string database;
  std::string user;
  std::string password;
  int lockWaitMs = kDefaultLockWaitMs;
};

// A statement trace entry (secrets redacted: the password of SET ROLE ...
// IDENTIFIED BY and bound values named like passwords show as "***").
struct TraceEntry {
  std::string oracleSql;
  std::string translatedSql;
  std::vector<std::string> binds;  // "NAME=value"
};

// The rows of an open query, read a batch at a time. Destroying it closes
// it on the server.
class Cursor {
 public:
  virtual ~Cursor() = default;
  const std::vector<ColumnInfo>& Columns() const { return columns_; }
  // Appends up to `count` more rows to `rows`; false once no row is left.
  virtual bool Fetch(int count, std::vector<std::vector<rtl::Variant>>& rows) = 0;

 protected:
  std::vector<ColumnInfo> columns_;
};

// A cursor over rows already in memory.
class ResultCursor : public Cursor {
 public:
  explicit ResultCursor(ResultSet rs);
  bool Fetch(int count, std::vector<std::vector<rtl::Variant>>& rows) override;

 private:
  std::vector<std::vector<rtl::Variant>> rows_;
  size_t next_ = 0;
};

class Session {
 public:
  virtual ~Session() = default;

  // Runs one Oracle SQL text: a query, DML, DDL, a PL/SQL anonymous block,
  // "SET ROLE ...", "lock table ...". Every ":NAME" of the text is taken from
  // `binds` by name (case-insensitive); a missing one raises EDatabaseError.
  virtual ResultSet Execute(std::string_view oracleSql, const std::vector<BindValue>& binds) = 0;

  // Runs a query for reading a batch at a time; `first` rows are read at
  // once. A statement that gives no rows gives a cursor without columns.
  // The rows are those of the moment the query opened. When the session's
  // transaction ends while rows are left (a commit, a rollback, a statement
  // that commits by itself): a query over tables that each have a key is
  // ordered by its own order and then those keys, a screenful of its rows
  // is read ahead and the server keeps nothing of the rest; rows past those
  // are read, when asked for, as the data is then, after the last one read
  // by that order: every row there all along comes once and in order, rows
  // others added or removed meanwhile may come or not, and a row already
  // read comes no second time when a change moves it past the place. Any
  // other query (a view, DISTINCT, GROUP BY, ROWNUM, ...) opened outside a
  // transaction of the caller is kept by the server when its transaction
  // commits and read from there; opened inside one, it reads all its rows
  // when that ends. The default runs Execute and keeps the rows in memory.
  virtual std::unique_ptr<Cursor> OpenCursor(std::string_view oracleSql, const std::vector<BindValue>& binds,
                                             int first);

  // Explicit transaction; outside one every statement commits by itself.
  virtual void StartTransaction() = 0;
  virtual void Commit() = 0;
  virtual void Rollback() = 0;
  virtual bool InTransaction() const = 0;

  // Savepoints inside the open transaction; a name is a plain identifier
  // (letters, digits, "_"), else EDatabaseError. A rollback to a savepoint
  // undoes what ran since it and keeps it; a release drops it (and those
  // made after it) and keeps the work in the transaction. Releasing a
  // savepoint that the end of its transaction already dropped does nothing;
  // rolling back to it raises ORA-01086. Sessions without savepoints raise
  // EDatabaseError.
  virtual void Savepoint(const std::string& name);
  virtual void RollbackToSavepoint(const std::string& name);
  virtual void ReleaseSavepoint(const std::string& name);

  virtual bool Connected() const = 0;
  virtual std::string UserName() const = 0;  // the database user, upper case

  // Statement trace; off until enabled.
  virtual void SetTrace(std::function<void(const TraceEntry&)> sink) = 0;
};

// Opens a session on the PostgreSQL stand-in of the host database
// (platform/db/pg_session.cpp). What the callers can count on:
// - Every text is translated first (oracle_translate.h lists what the
//   translator does and does not do); PL/SQL blocks run statement by
//   statement (plsql.h). Binds are parameters, never text; "" binds NULL.
// - Cursor or one statement: a query opened as a cursor runs as one
//   statement asked for one row more than the first batch, with no cursor
//   or transaction of its own, when
//     * it gives one row at most whatever the tables hold: its condition
//       sets every key of every table (to a value, or to a column of a table
//       so set), or it selects from DUAL alone, or it aggregates all its rows
//       (COUNT, MAX, ... of Oracle's, without GROUP BY, none of them a
//       sub-query's), and calls no function of the server that gives a set
//       outside a sub-query; from its first open; or
//     * its rows fitted the first batch the last time it was opened, with
//       the same binds as now, and it is not a list that can be long: a list
//       over tables with keys is one only when its condition, joined by AND,
//       sets a column to a value, with no OR and no LIKE (a check, a lookup
//       by a column that is not a key); a query the keys cannot order (a
//       view, DISTINCT, GROUP BY, ...) always may be.
//   Any other query (a search, a range, a list without condition, the
//   first open of a check or its open with other binds, a query hinted
//   ORDERED) is declared as a cursor whose first batch comes in the same
//   round trip (closed at once when the rows fit), and runs once. A one-statement query that gives more rows
//   than the batch after all is then declared as a cursor too. Either way
//   it runs in the session's transaction and sees its writes and locks.
//   A cursor hinted FIRST_ROWS is planned for its first hundredth of rows
//   (the server's own guess is a tenth), as a list read a screen at a time
//   is, one hinted ALL_ROWS for all of them (but one in a hundred, so that
//   what its select list computes after a sort is computed for the rows
//   fetched alone; both hints: the server's guess); one statement asked for
//   one row more than a batch is planned for those rows anyway.
// - What goes to the server together: a savepoint, a statement and its
//   release; a block of plain statements; the prepare of a new statement
//   with the savepoint the transaction's statements go back to.
// - The keys of a list's tables are looked up with the first list that
//   names them (one statement, planned once a session) and checked again
//   in the round trip of each declaration of its cursor, keyless tables
//   too: a key or an order column renamed, dropped, of another type or
//   collation, a table made again or given another key declares it again
//   by the keys as they are before its first row, and stops it with
//   ORA-08103 after its rows read when it reads on after a save; a table
//   given a key is read by it from the next open. A list whose text with
//   the keys added the server refuses has its tables looked up again and
//   is declared by the new keys, or by its own text alone, before an error
//   is told: the error is then the caller's text's own. Refused for a right
//   the user does not hold (a column the keys name not granted), it is read
//   by its own text that time, and by its keys again from an open after a
//   grant.
// - A text whose result changed its shape since the session prepared it (a
//   column of its tables added, dropped or of another type) is prepared
//   again and run once more, in the new shape: a statement or a block that
//   fails so is undone alone first (one that ended the session's
//   transaction is not run again). A list read on after a save whose rows
//   come under other columns than its first ones stops with ORA-08103
//   after the rows it read; opened again, it has the new columns.
// - A lost connection stays lost: the session never connects again by
//   itself (its transaction, role, settings and locks went with it). A
//   list that loses it while it reads hands out the rows it read, then
//   raises EListInterrupted with the lost connection as its cause.
// - Outside StartTransaction each statement (and each block) commits by
//   itself. Inside, a failing statement or block is undone alone and the
//   transaction goes on, as in Oracle. COMMIT/ROLLBACK as a statement or in
//   a block ends the server transaction; a session in a transaction then
//   carries on in a new one (InTransaction stays true until Commit/Rollback).
// - "lock table ..." takes PostgreSQL's lock, held to the end of the
//   transaction (at once released outside one).
// - A statement that waits for a lock another session holds fails after
//   ConnectParams::lockWaitMs with ORA-00054 (ErrorCode 54).
// - "SET ROLE r IDENTIFIED BY p" checks p against the role's stored hash,
//   then takes the role; the password appears in no trace or message.
// - SYSDATE is the database server's clock; tests freeze or move it per
//   database (tests/support/test_hostdb.h).
// - Errors raise EDBEngineError with the BDE text and the ORA line
//   (oracle_errors.h); a refused login is ORA-01017.
// - Result names: unquoted names upper case, quoted aliases as written;
//   NUMBER columns are ftFloat (12 reads back as 12), DATE ftDateTime,
//   BLOB ftBlob, CLOB columns ftMemo, texts ftString with their size.
std::unique_ptr<Session> OpenSession(const ConnectParams& params);

}  // namespace db
