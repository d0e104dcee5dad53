/*
 * Ties named databases, their sessions and the data sets opened on them together, and builds the
 * connection settings from a text list. A data set finds its database by name in the default
 * session's list, opens it if needed and enters itself in that database's list, so that closing
 * the database closes its data sets first. The database also numbers each transaction and
 * savepoint with a rising serial; data sets note it when they write cached changes and are told by
 * serial which writes were kept, merged or undone.
 */
#include <algorithm>
#include <cmath>

#include "platform/db/dbtables.h"
#include "platform/db/names.h"
#include "platform/rtl/sysutils.h"

namespace db {

namespace {

// Held in a function so that it is made on first use, even by a caller that runs during static
// initialization. An empty function means OpenSession is used.
SessionFactory& Factory() {
  static SessionFactory f;
  return f;
}

std::unique_ptr<Session> OpenWithFactory(const ConnectParams& p) {
  return Factory() ? Factory()(p) : OpenSession(p);
}

}  // namespace

int LockWaitMs(double seconds) {
  // NaN is caught first because clamp would pass it through and its cast to int is undefined. Zero
  // and negative seconds give 1 ms, and infinity gives the maximum.
  if (std::isnan(seconds)) return kDefaultLockWaitMs;
  // Held in floating point first: the product may be past any int.
  const double ms = std::clamp(seconds * 1000.0, 1.0, static_cast<double>(kMaxLockWaitMs));
  return static_cast<int>(ms);
}

bool IsLockTimeout(const std::exception& e) {
  // The cast by pointer gives nullptr for an exception of another class, so a caller can pass
  // whatever it caught and gets false.
  const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
  return engine != nullptr && (engine->ErrorCode == 54 || engine->ErrorCode == 30006);
}

bool IsConnectionLost(const std::exception& e) {
  const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
  return engine != nullptr && (engine->ErrorCode == 3113 || engine->ErrorCode == 3114 || engine->ErrorCode == 3135);
}

bool IsRightRefused(const std::exception& e) {
  const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
  return engine != nullptr && engine->ErrorCode == 1031;
}

void SetSessionFactory(SessionFactory factory) { Factory() = std::move(factory); }

ConnectParams ConnectParamsFromParams(const rtl::TStringList& params) {
  ConnectParams p;
  std::string server = rtl::Trim(params.Values("SERVER NAME"));
  // The setting reads as host:port/database. "h:1521/orcl" splits at the last slash into "h:1521"
  // and "orcl", then at the last colon into host "h" and port 1521. Without a slash the whole text
  // is the database and the host stays empty.
  size_t slash = server.rfind('/');
  std::string host = slash == std::string::npos ? std::string() : server.substr(0, slash);
  p.database = slash == std::string::npos ? server : server.substr(slash + 1);
  size_t colon = host.rfind(':');
  // Taken as a port only when digits alone follow the colon; otherwise the colon stays part of the
  // host.
  if (colon != std::string::npos && colon + 1 < host.size() &&
      std::all_of(host.begin() + colon + 1, host.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    p.port = rtl::StrToInt(host.substr(colon + 1));
    host.resize(colon);
  }
  p.host = host;
  p.user = params.Values("USER NAME");
  p.password = params.Values("PASSWORD");
  // Seconds, as the other settings of the list are written by hand.
  if (const std::string espera = rtl::Trim(params.Values("LOCK WAIT")); !espera.empty()) {
    double segundos = 0;
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (!rtl::TryStrToFloat(espera, segundos) || !(segundos >= 0))
      DatabaseError("LOCK WAIT takes a number of seconds, not '" + espera + "'");
    p.lockWaitMs = LockWaitMs(segundos);
  }
  return p;
}

// ---- TSession ---------------------------------------------------------------------

TSession& DefaultSession() {
  static TSession session;
  return session;
}

TDatabase* TSession::Databases(int index) const {
  if (index < 0 || index >= DatabaseCount()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return databases_[index];
}

TDatabase* TSession::FindDatabase(std::string_view name) const {
  for (TDatabase* db : databases_)
    if (SameName(db->DatabaseName(), name)) return db;
  return nullptr;
}

TDatabase* TSession::OpenDatabase(std::string_view name) {
  TDatabase* db = FindDatabase(name);
  if (!db) DatabaseError("Unknown database '" + std::string(name) + "'");
  db->Open();
  return db;
}

void TSession::Register(TDatabase* db, std::string_view name) {
  if (name.empty()) return;
  // The database may find itself here, when it is renamed to a name that SameName holds equal to
  // its own; that is no duplicate, and the entry it has in the list is kept.
  if (TDatabase* other = FindDatabase(name); other && other != db)
    DatabaseError("Duplicate database name '" + std::string(name) + "'");
  if (std::find(databases_.begin(), databases_.end(), db) == databases_.end()) databases_.push_back(db);
}

// Does nothing for a database not in the list, which the destructor relies on for one that was
// given no name.
void TSession::Unregister(TDatabase* db) {
  databases_.erase(std::remove(databases_.begin(), databases_.end(), db), databases_.end());
}

// ---- TDatabase ---------------------------------------------------------------------

TDatabase::TDatabase(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {}

TDatabase::~TDatabase() {
  Close();
  DefaultSession().Unregister(this);
}

void TDatabase::SetDatabaseName(const std::string& name) {
  if (name == databaseName_) return;
  if (Connected()) DatabaseError("Cannot perform this operation on an open database", this);
  DefaultSession().Register(this, name);  // raises before anything changes
  if (name.empty()) DefaultSession().Unregister(this);
  databaseName_ = name;
}

TDBDataSet* TDatabase::DataSets(int index) const {
  if (index < 0 || index >= DataSetCount()) throw rtl::EListError("List index out of bounds (" + std::to_string(index) + ")");
  return dataSets_[index];
}

void TDatabase::Open() {
  if (Connected()) return;
  // own_ owns the session opened here, while session_ is the pointer the other methods use. A
  // session given through SetHandle sets session_ alone, so Close lets go of it without destroying
  // it.
  own_ = OpenWithFactory(ConnectParamsFromParams(params_));
  session_ = own_.get();
  if (trace_) session_->SetTrace(trace_);
  try {
    if (AfterConnect) AfterConnect(this);
  } catch (...) {
    // The handler may have opened data sets before it failed; they are closed while their session
    // still exists.
    CloseDataSets();
    session_ = nullptr;
    own_.reset();
    throw;
  }
}

void TDatabase::CloseDataSets() {
  // Walks a copy, because closing a data set takes it out of dataSets_ through RemoveDataSet.
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->Close();
}

void TDatabase::Close() {
  if (!Connected()) return;
  CloseDataSets();
  if (!own_ && trace_) session_->SetTrace({});  // a host's session keeps no trace of ours
  session_ = nullptr;
  own_.reset();
}

void TDatabase::SetHandle(Session* session) {
  // Setting the present session again changes nothing, so its data sets stay open and an owned
  // session stays owned.
  if (session && session == session_) return;
  Close();
  if (!session) return;
  session_ = session;
  if (trace_) session_->SetTrace(trace_);
}

void TDatabase::StartTransaction() {
  if (!Connected()) DatabaseError("Cannot perform this operation on a closed database", this);
  if (session_->InTransaction()) DatabaseError("A user transaction is already in progress.", this);
  transactionSerial_ = transactionFirst_ = nextSerial_++;
  savepoints_.clear();
  session_->StartTransaction();
}

void TDatabase::Commit() {
  if (!Connected()) DatabaseError("Cannot perform this operation on a closed database", this);
  // If this raises, EndTransaction is not reached and the data sets keep what they need to undo
  // their writes, should a rollback follow.
  session_->Commit();
  EndTransaction(true);
}

void TDatabase::Rollback() {
  if (!Connected()) DatabaseError("Cannot perform this operation on a closed database", this);
  try {
    session_->Rollback();
  } catch (...) {
    // A rollback that fails is still told to the data sets as undone, so their changes become
    // pending again.
    EndTransaction(false);
    throw;
  }
  EndTransaction(false);
}

void TDatabase::EndTransaction(bool committed) {
  // Saved before the serials move on: the data sets look for writes made from this serial up,
  // which takes in those of the transaction's savepoints.
  const uint64_t first = transactionFirst_;
  transactionSerial_ = transactionFirst_ = nextSerial_++;
  savepoints_.clear();
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->TransactionEnded(first, committed);
}

int TDatabase::FindSavepoint(const std::string& name) const {
  // Searched from the newest, since the same name can be set more than once and then stands for
  // its latest mark.
  for (int i = static_cast<int>(savepoints_.size()) - 1; i >= 0; --i)
    if (rtl::SameText(savepoints_[i].name, name)) return i;
  return -1;
}

void TDatabase::Savepoint(const std::string& name) {
  if (!Connected()) DatabaseError("Cannot perform this operation on a closed database", this);
  session_->Savepoint(name);
  // With the transaction at serial 5 and nextSerial_ at 6, the mark gets serial 6 and parent 5,
  // and later writes carry 6. RollbackToSavepoint undoes writes from 6 up; ReleaseSavepoint hands
  // them to 5.
  savepoints_.push_back(SavepointMark{name, nextSerial_, transactionSerial_});
  transactionSerial_ = nextSerial_++;
}

void TDatabase::RollbackToSavepoint(const std::string& name) {
  if (!Connected()) DatabaseError("Cannot perform this operation on a closed database", this);
  session_->RollbackToSavepoint(name);
  const int k = FindSavepoint(name);
  if (k < 0) return;
  const SavepointMark mark = savepoints_[k];
  // The mark itself stays, since a savepoint can be rolled back to again; those set after it go.
  // New writes carry its serial once more.
  savepoints_.resize(k + 1);
  transactionSerial_ = mark.serial;
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->SavepointEnded(mark.serial, true, 0);
}

void TDatabase::ReleaseSavepoint(const std::string& name) {
  if (!Connected()) DatabaseError("Cannot perform this operation on a closed database", this);
  session_->ReleaseSavepoint(name);
  const int k = FindSavepoint(name);
  if (k < 0) return;
  const SavepointMark mark = savepoints_[k];
  savepoints_.resize(k);
  transactionSerial_ = mark.parent;
  for (TDBDataSet* ds : std::vector<TDBDataSet*>(dataSets_)) ds->SavepointEnded(mark.serial, false, mark.parent);
}

bool TDatabase::InTransaction() const { return Connected() && session_->InTransaction(); }

void TDatabase::SetTrace(std::function<void(const TraceEntry&)> sink) {
  // Kept here as well, so that Open and SetHandle can give it to a session that comes later.
  trace_ = std::move(sink);
  if (session_) session_->SetTrace(trace_);
}

void TDatabase::AddDataSet(TDBDataSet* ds) {
  if (std::find(dataSets_.begin(), dataSets_.end(), ds) == dataSets_.end()) dataSets_.push_back(ds);
}

void TDatabase::RemoveDataSet(TDBDataSet* ds) {
  dataSets_.erase(std::remove(dataSets_.begin(), dataSets_.end(), ds), dataSets_.end());
}

// ---- TDBDataSet --------------------------------------------------------------------

TDBDataSet::~TDBDataSet() { CloseForDestroy(); }

void TDBDataSet::SetDatabaseName(const std::string& name) {
  if (name == databaseName_) return;
  if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
  databaseName_ = name;
}

TDatabase* TDBDataSet::Database() const { return DefaultSession().FindDatabase(databaseName_); }

// Entering the database's list is what makes its Close, and its news of ended transactions, reach
// this data set. openedOn_ keeps the database itself, so closing needs no lookup by name.
TDatabase* TDBDataSet::OpenDatabase() {
  TDatabase* db = DefaultSession().OpenDatabase(databaseName_);
  db->AddDataSet(this);
  openedOn_ = db;
  return db;
}

void TDBDataSet::InternalClose() {
  if (openedOn_) openedOn_->RemoveDataSet(this);
  openedOn_ = nullptr;
}

uint64_t TDBDataSet::TransactionSerial() const {
  // Zero stands for no transaction: a write made then is final, and ApplyRecord keeps nothing to
  // undo it by.
  return openedOn_ && openedOn_->InTransaction() ? openedOn_->transactionSerial_ : 0;
}

}  // namespace db
