// TDatabase, TQuery and TUpdateSQL over a db::Session, in the manner of the
// BDE's DBTables unit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/db.h"
#include "platform/db/session.h"
#include "platform/rtl/classes.h"

namespace db {

class TDatabase;
class TDBDataSet;
class TQuery;

// The registry of databases by name ("Data_Base" and "data_base" are one).
class TSession : public rtl::TObject {
 public:
  RTL_CLASSNAME(TSession)
  std::string SessionName = "Default";
  int DatabaseCount() const { return static_cast<int>(databases_.size()); }
  TDatabase* Databases(int index) const;
  TDatabase* FindDatabase(std::string_view name) const;  // null when none has that name
  // The database of that name, connected (it connects by itself when it is
  // not); EDatabaseError "Unknown database 'X'" when none has the name.
  TDatabase* OpenDatabase(std::string_view name);

 private:
  friend class TDatabase;
  void Register(TDatabase* db, std::string_view name);
  void Unregister(TDatabase* db);
  std::vector<TDatabase*> databases_;
};

// The process's session, in which every database registers.
TSession& DefaultSession();

// How a database that connects by itself reaches the server. Its Params give
// the settings: "SERVER NAME" is "<host or socket folder>[:<port>]/<database>",
// "USER NAME" and "PASSWORD" the login, "LOCK WAIT" how many seconds a
// statement waits for a lock (kDefaultLockWaitMs when absent; EDatabaseError
// when not a number).
ConnectParams ConnectParamsFromParams(const rtl::TStringList& params);
using SessionFactory = std::function<std::unique_ptr<Session>(const ConnectParams&)>;
// Replaces how sessions are opened (tests); an empty function restores the
// default, OpenSession.
void SetSessionFactory(SessionFactory factory);

// A named connection. Either it is given a host's open session (SetHandle:
// connected at once, AfterConnect does not run, and the session stays the
// host's), or it connects by itself from its Params when it is opened (or
// when a query on it opens), and then AfterConnect runs; an exception there
// aborts the connection.
class TDatabase : public rtl::TComponent {
 public:
  explicit TDatabase(rtl::TComponent* AOwner = nullptr);
  ~TDatabase() override;
  RTL_CLASSNAME(TDatabase)

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);  // "Duplicate database name 'X'" when taken
  // Kept for the forms that set them; a database always connects through
  // SERVER NAME of its Params.
  std::string AliasName;
  std::string DriverName;
  std::string SessionName = "Default";
  bool LoginPrompt = false;
  bool HandleShared = false;

  // name=value lines; SetParams replaces the whole list.
  rtl::TStringList& Params() { return params_; }
  const rtl::TStringList& Params() const { return params_; }
  void SetParams(const rtl::TStringList& params) { params_.Assign(params); }

  bool Connected() const { return session_ != nullptr; }
  void SetConnected(bool c) { c ? Open() : Close(); }
  void Open();
  // Closes every open dataset of the database, then the connection; a host's
  // session is let go, not closed.
  void Close();
  void CloseDataSets();
  int DataSetCount() const { return static_cast<int>(dataSets_.size()); }
  TDBDataSet* DataSets(int index) const;

  Session* Handle() const { return session_; }
  // Attaches a host's open session (closing the database first); null only
  // lets the current one go.
  void SetHandle(Session* session);

  // Outside a transaction every statement commits by itself.
  void StartTransaction();  // "A user transaction is already in progress." when one is
  void Commit();
  void Rollback();
  bool InTransaction() const;
  // Savepoints of the open transaction (Session's rules). Rolling back to
  // one makes the cached updates written since it pending again, as a
  // rollback does; releasing one keeps them as writes of the transaction.
  void Savepoint(const std::string& name);
  void RollbackToSavepoint(const std::string& name);
  void ReleaseSavepoint(const std::string& name);

  // Statement trace (secrets redacted by the session); kept across reconnects.
  void SetTrace(std::function<void(const TraceEntry&)> sink);

  rtl::TNotifyEvent AfterConnect;

 private:
  friend class TDBDataSet;
  void AddDataSet(TDBDataSet* ds);
  void RemoveDataSet(TDBDataSet* ds);
  void EndTransaction(bool committed);
  int FindSavepoint(const std::string& name) const;
  std::string databaseName_;
  rtl::TStringList params_;
  Session* session_ = nullptr;
  std::unique_ptr<Session> own_;
  std::vector<TDBDataSet*> dataSets_;
  std::function<void(const TraceEntry&)> trace_;
  // Writes are told apart by the period they were made in: the transaction,
  // or a savepoint inside it, each with a serial that is never used again.
  uint64_t transactionSerial_ = 1;  // the period we are in
  uint64_t transactionFirst_ = 1;   // the serial the current transaction began with
  uint64_t nextSerial_ = 2;
  struct SavepointMark {
    std::string name;
    uint64_t serial;  // its period
    uint64_t parent;  // the period it was made in
  };
  std::vector<SavepointMark> savepoints_;  // oldest first
};

// A dataset that runs on a database found by name.
class TDBDataSet : public TDataSet {
 public:
  explicit TDBDataSet(rtl::TComponent* AOwner = nullptr) : TDataSet(AOwner) {}
  ~TDBDataSet() override;
  RTL_CLASSNAME(TDBDataSet)

  const std::string& DatabaseName() const { return databaseName_; }
  void SetDatabaseName(const std::string& name);  // refused while open
  std::string SessionName = "Default";
  // The database of that name; null when none is registered.
  TDatabase* Database() const;

 protected:
  // The database, connected; registers this dataset with it.
  TDatabase* OpenDatabase();
  void InternalClose() override;
  uint64_t TransactionSerial() const override;
  Session* SessionOf(TDatabase* db) const;

 private:
  friend class TDatabase;
  std::string databaseName_;
  TDatabase* openedOn_ = nullptr;
};

// A SQL statement with parameters. Editing the SQL (any change of the line
// list) closes the query and reads the parameters again from the text; the
// values of parameters whose names remain are kept. A name used several
// times is one parameter; ":NAME" inside literals, quoted names and comments
// is not a parameter, nor the ":=" of PL/SQL.
class TQuery : public TDBDataSet {
 public:
  explicit TQuery(rtl::TComponent* AOwner = nullptr);
  ~TQuery() override;
  RTL_CLASSNAME(TQuery)

  rtl::TStringList& SQL();
  void SetSQL(const rtl::TStringList& sql) { SQL().Assign(sql); }
  std::string Text() const;  // the statement as sent: the lines joined by CR LF

  TParams& Params();
  int ParamCount() { return Params().Count(); }
  TParam* ParamByName(std::string_view name) { return Params().ParamByName(name); }

  bool Prepared() const { return prepared_; }
  void SetPrepared(bool p) { p ? Prepare() : UnPrepare(); }
  void Prepare();
  void UnPrepare() { prepared_ = false; }
  // Runs a statement that gives no rows (refused on an open query).
  void ExecSQL();
  int64_t RowsAffected() const { return rowsAffected_; }

  // Master-detail: parameters not bound by hand take the values of the
  // master's fields of the same name when the query opens, and the query
  // reopens when the master moves to another record.
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* ds);

  bool RequestLive = false;
  // Rows read from the server in one step: the first screen of a list and
  // each step down it (reading every row takes bigger steps).
  int FetchRows = 100;

 protected:
  void InternalOpen(std::vector<Column>& columns, std::vector<std::vector<rtl::Variant>>& rows) override;
  void InternalClose() override;
  bool InternalMoreRows() const override { return fetch_ != nullptr; }
  bool InternalFetch(std::vector<std::vector<rtl::Variant>>& rows, bool all) override;

 private:
  class MasterLink;
  void CheckSQL();
  void QueryChanged();
  const std::vector<BindValue>& Binds();
  void ParamsFromMaster();
  ResultSet Run(TDatabase* db);
  rtl::TStringList sql_;
  std::string parsedText_;
  TParams params_;
  bool prepared_ = false;
  int64_t rowsAffected_ = -1;
  std::unique_ptr<MasterLink> master_;
  std::unique_ptr<Cursor> fetch_;  // while rows are left to read
  std::vector<BindValue> binds_;   // the values of the last run, kept for their room
};

// The insert, modify and delete statements that write a dataset's cached
// changes. In them ":NAME" takes the new value of field NAME of the record
// being written and ":OLD_NAME" its value as read; other parameters stay as
// set. Apply fails ("Update failed") unless the statement touched exactly
// one row (a PL/SQL block, which reports no count, passes).
//
// No change overwrites one it did not see. Before a modify or delete
// statement of the simple form ("update T set C = :C, ... where ...",
// "delete [from] T where ...") writes, the row is read again by the
// statement's own WHERE clause under a row lock (waiting at most the
// session's lock wait: ORA-00054 past it): a modify compares each column it
// sets from a field with that field's value as read (a column set through
// an expression of fields, NVL(:X, 0) or DECODE(:X, ...), with the
// expression on the values as read), a delete every field named as a column. When the row is gone or differs, nothing is written,
// the record is reconciled with what the database holds (TDataSet::
// ReconcileRecord) and ERecordChanged is raised; writing it again then
// keeps the other session's changes to the fields the user did not change.
// Outside a transaction the check and the write run in one of their own.
class TUpdateSQL : public TDataSetUpdateObject {
 public:
  explicit TUpdateSQL(rtl::TComponent* AOwner = nullptr);
  ~TUpdateSQL() override;
  RTL_CLASSNAME(TUpdateSQL)

  rtl::TStringList& ModifySQL() { return SQL(ukModify); }
  rtl::TStringList& InsertSQL() { return SQL(ukInsert); }
  rtl::TStringList& DeleteSQL() { return SQL(ukDelete); }
  rtl::TStringList& SQL(TUpdateKind kind);
  void SetSQL(TUpdateKind kind, const rtl::TStringList& sql) { SQL(kind).Assign(sql); }
  // The query that runs the statement of that kind.
  TQuery* Query(TUpdateKind kind);

  TDataSet* DataSet() const override { return dataSet_; }
  void SetDataSet(TDataSet* ds) override;
  void SetParams(TUpdateKind kind);
  void ExecSQL(TUpdateKind kind);
  void Apply(TUpdateKind kind) override { SetParams(kind); ExecSQL(kind); }

  // The columns a modify statement's check compares, in the order it sets
  // them (those set from a field first); and the statement that reads them.
  // Both empty for a statement not of the simple form.
  static std::vector<std::string> CheckedColumns(const std::string& sql);
  static std::string CheckSelect(const std::string& sql);

 private:
  struct RowCheck;
  struct Expression;
  static RowCheck WorkOutCheck(const std::string& sql, TUpdateKind kind);
  void CheckRow(TUpdateKind kind);
  bool Reload(const RowCheck& c, const Expression& e, const rtl::Variant& stored, TQuery& q,
              std::vector<std::pair<TField*, rtl::Variant>>& now);
  static void Run(TQuery& q);
  TDataSet* dataSet_ = nullptr;
  TQuery* queries_[3] = {nullptr, nullptr, nullptr};
  TQuery* check_ = nullptr;
  std::vector<RowCheck> checks_;  // modify, delete
};

// Names of the parameters of a SQL text, in order of first use, each once
// (case-insensitive).
std::vector<std::string> ParseParamNames(std::string_view sql);

}  // namespace db
