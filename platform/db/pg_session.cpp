// db::Session on PostgreSQL through libpq, with the Oracle dialect bridge.
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>

#include "platform/db/composed_cache.h"
#include "platform/db/composed_query.h"
#include "platform/db/oracle_errors.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/pg_cursor.h"
#include "platform/db/pg_pipeline.h"
#include "platform/db/pg_rows.h"
#include "platform/db/pg_statement.h"
#include "platform/db/pg_values.h"
#include "platform/db/plsql.h"
#include "platform/db/plsql_run.h"
#include "platform/db/session.h"
#include "platform/db/session_watch.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"

namespace db {

namespace {

using namespace pg;
using ora::PlStmt;
using ora::StatementType;
using ora::Translation;

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Every "IDENTIFIED BY secret" in a text (a SET ROLE, or one inside a
// block's literal) -> "IDENTIFIED BY ***"; the rest as it stands.
std::string RedactRole(std::string_view sql) {
  std::string s(sql);
  const std::string up = rtl::UpperCase(s);
  auto blank = [&](size_t i) { return i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'); };
  std::string out;
  size_t done = 0, from = 0;
  for (;;) {
    size_t at = up.find("IDENTIFIED", from);
    if (at == std::string::npos) break;
    from = at + 10;
    size_t i = from;
    if (!blank(i)) continue;
    while (blank(i)) ++i;
    if (up.compare(i, 2, "BY") != 0 || !blank(i + 2)) continue;
    i += 2;
    while (blank(i)) ++i;
    size_t end = i;
    if (end < s.size() && s[end] == '"') {
      size_t close = s.find('"', end + 1);
      end = close == std::string::npos ? s.size() : close + 1;
    } else {
      while (end < s.size() && !blank(end) && s[end] != ';' && s[end] != '\'' && s[end] != ')') ++end;
    }
    out += s.substr(done, i - done) + "***";
    done = end;
    from = end;
  }
  return out + s.substr(done);
}

// SET ROLE x IDENTIFIED BY secret -> SET ROLE x IDENTIFIED BY *** (the
// password is all the rest of the statement).
std::string RedactSetRole(std::string_view sql) {
  std::string s(sql);
  std::string up = rtl::UpperCase(s);
  size_t at = up.find("IDENTIFIED");
  if (at == std::string::npos) return s;
  size_t by = up.find("BY", at + 10);
  if (by == std::string::npos) return s.substr(0, at + 10) + " ***";
  return s.substr(0, by + 2) + " ***";
}

bool SecretName(const std::string& key) {
  for (const char* w : {"SENHA", "PASSWORD", "PASSWD", "PWD", "SECRET", "TOKEN"})
    if (key.find(w) != std::string::npos) return true;
  return false;
}

std::string TraceValue(const rtl::Variant& v) {
  switch (v.Type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null: return "NULL";
    case rtl::VarType::Date: return FormatTimestamp(v.AsDateTime());
    case rtl::VarType::Float: return ShortestDouble(v.AsFloat());
    default: {
      std::string s = v.AsString();
      if (s.size() > 200) s = s.substr(0, 200) + "...";
      return s;
    }
  }
}

std::string OptionEscape(const std::string& v) {
  std::string r;
  for (char c : v) {
    if (c == ' ' || c == '\\') r += '\\';
    r += c;
  }
  return r;
}

// Maps keyed by text, looked up by string_view without a copy.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

// One Oracle text as the session keeps it between runs; a query's lists
// (pg_cursor.h) keep theirs with it.
struct Entry : ListText {
  StatementType type = StatementType::Other;
  Memo memo;  // of tr
  std::vector<PlStmt> block;
  std::string blockSql;  // the translated statements, for the trace
  bool readsOnly = false;  // a query that takes no row locks
};

// Whether the server refused a prepared statement's run for that: the
// plan cache's check of the result's columns refused it ("cached plan must
// not change result type", feature not supported). Known by the routine
// that raised it, which the server names in every language; its message
// is in the server's (lc_messages).
bool ShapeChanged(PGresult* r) {
  const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
  const char* routine = r ? PQresultErrorField(r, PG_DIAG_SOURCE_FUNCTION) : nullptr;
  return state && routine && std::string_view(state) == "0A000" && std::string_view(routine) == "RevalidateCachedQuery";
}

class PgSession final : public Session, private CursorHost, private BlockHost, private ora::TableCatalog {
 public:
  explicit PgSession(const ConnectParams& p) {
    std::string port = std::to_string(p.port);
    // Scans always start at a table's first page (not where another scan
    // is): a cursor read again after its transaction ended goes on at the
    // rows that follow those it gave.
    std::string options =
        "-c search_path=quelm_compat,pg_catalog,public -c datestyle=ISO,DMY -c intervalstyle=postgres"
        " -c extra_float_digits=1 -c synchronize_seqscans=off -c quelm.client_host=" +
        OptionEscape(rtl::LocalHostName()) + " -c quelm.os_user=" + OptionEscape(rtl::OsUserName()) +
        " -c lock_timeout=" + std::to_string(std::clamp(p.lockWaitMs, 1, kMaxLockWaitMs)) + SessionWatchOptions();
    const char* keys[] = {"host", "port", "dbname", "user", "password", "application_name", "client_encoding", "options",
                          "connect_timeout", nullptr};
    // Oracle user names are case-insensitive; the stand-in's roles are
    // unquoted, so in lower case.
    const std::string user = rtl::LowerCase(p.user);
    const char* vals[] = {p.host.c_str(), port.c_str(), p.database.c_str(), user.c_str(),
                          p.password.c_str(), "quelm", "UTF8", options.c_str(), "10", nullptr};
    conn_ = PQconnectdbParams(keys, vals, 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
      if (conn_) PQfinish(conn_);
      conn_ = nullptr;
      ThrowConnectError(msg);
    }
    watch_.emplace(conn_);
    user_ = rtl::UpperCase(PQuser(conn_));
  }

  ~PgSession() override {
    watch_.reset();
    if (conn_) PQfinish(conn_);
  }

  ResultSet Execute(std::string_view oracleSql, const std::vector<BindValue>& binds) override {
    CheckConnected();
    std::vector<Token> lexed;
    StatementType type;
    std::shared_ptr<Entry> entry = EntryFor(oracleSql, type, lexed);
    // The cursors' own transaction only reads: anything else commits it first.
    if (cursors_.InOwnTransaction() && !inTx_ && !ReadsOnly(type, entry.get()) && type != StatementType::Commit &&
        type != StatementType::Rollback && type != StatementType::Empty)
      cursors_.EndOwnTransaction();
    Binds b{binds, {}};
    switch (type) {
      case StatementType::Empty: ora::Raise(900, "invalid SQL statement");
      case StatementType::SetRole: {
        if (lexed.empty()) lexed = ora::Lex(oracleSql);
        Trace(RedactSetRole(oracleSql), "SET ROLE", {});
        return SetRole(oracleSql, lexed);
      }
      case StatementType::Commit:
        Trace(std::string(oracleSql), "COMMIT", {});
        ServerCommit(false);
        return Empty();
      case StatementType::Rollback:
        Trace(std::string(oracleSql), "ROLLBACK", {});
        ServerCommit(true);
        return Empty();
      case StatementType::Block: {
        if (trace_) Trace(RedactRole(oracleSql), RedactRole(entry->blockSql), TraceBinds(binds));
        pg::RunBlock(*this, entry->block, b);
        return Empty();
      }
      case StatementType::Lock: {
        if (trace_) Trace(std::string(oracleSql), entry->tr.sql, {});
        if (inTx_) return Run(entry->tr, b, true);
        if (RunTogether({&entry->tr}, b, "BEGIN", "COMMIT", "ROLLBACK")) return Empty();
        Simple("BEGIN");
        try {
          Run(entry->tr, b, false);
        } catch (...) {
          Simple("ROLLBACK", true);
          throw;
        }
        Simple("COMMIT");
        return Empty();
      }
      default:
        if (type == StatementType::Other) tableColumns_.clear();  // it may change a table's columns
        ResultSet r = RunTraced(*entry, oracleSql, binds, [&](Binds& fresh) {
          return Run(entry->tr, fresh, inTx_ || cursors_.InOwnTransaction(), entry->onlyReads, &entry->memo);
        });
        // the rewrite the query kept was written while the server ran it
        if (entry->composed) ora::ComposedCache::FlushProcess();
        return r;
    }
  }

  std::unique_ptr<Cursor> OpenCursor(std::string_view oracleSql, const std::vector<BindValue>& binds,
                                     int first) override {
    CheckConnected();
    std::vector<Token> lexed;
    StatementType type;
    std::shared_ptr<Entry> entry = EntryFor(oracleSql, type, lexed);
    if (!ReadsOnly(type, entry.get())) return std::make_unique<ResultCursor>(Execute(oracleSql, binds));
    std::unique_ptr<Cursor> c = RunTraced(*entry, oracleSql, binds, [&](Binds& fresh) {
      return cursors_.Open(entry, oracleSql, fresh, std::max(first, 1), true);
    });
    // the rewrite the query kept was written while the server ran it
    if (entry->composed) ora::ComposedCache::FlushProcess();
    return c;
  }

  void StartTransaction() override {
    CheckConnected();
    if (inTx_) throw EDatabaseError("A user transaction is already in progress.");
    cursors_.EndOwnTransaction("BEGIN");
    inTx_ = true;
    undo_ = Undo::None;
    savepoints_.clear();
  }
  void Commit() override {
    CheckConnected();
    if (!inTx_) return;
    inTx_ = false;
    undo_ = Undo::None;
    savepoints_.clear();
    cursors_.End("COMMIT", 0, true);
  }
  void Rollback() override {
    CheckConnected();
    if (!inTx_) return;
    inTx_ = false;
    undo_ = Undo::None;
    savepoints_.clear();
    cursors_.End("ROLLBACK", 0, false);
  }

  void Savepoint(const std::string& name) override {
    CheckConnected();
    const std::string n = SavepointName(name);
    if (!inTx_) throw EDatabaseError("No user transaction is in progress.");
    // The statements' savepoint goes first: the caller's is the innermost.
    const Undo undo = std::exchange(undo_, Undo::None);
    Simple(((undo == Undo::None ? "" : "RELEASE SAVEPOINT quelm_undo; ") + ("SAVEPOINT " + n)).c_str());
    savepoints_.push_back(n);
  }
  void RollbackToSavepoint(const std::string& name) override {
    CheckConnected();
    const std::string n = SavepointName(name);
    auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), n);
    if (!inTx_ || it == savepoints_.rend())
      ora::Raise(1086, "savepoint '" + rtl::UpperCase(n) + "' never established in this session or is invalid");
    const size_t kept = static_cast<size_t>(std::distance(savepoints_.begin(), it.base()));
    undo_ = Undo::None;  // made after the caller's, it goes with the rollback
    cursors_.End("ROLLBACK TO SAVEPOINT " + n, kept, false);
    savepoints_.erase(it.base(), savepoints_.end());  // the later ones are gone; this one stays
  }
  void ReleaseSavepoint(const std::string& name) override {
    CheckConnected();
    const std::string n = SavepointName(name);
    auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), n);
    if (!inTx_ || it == savepoints_.rend()) return;
    Simple(("RELEASE SAVEPOINT " + n).c_str());
    undo_ = Undo::None;  // released with it
    savepoints_.erase(std::prev(it.base()), savepoints_.end());
    cursors_.SavepointsReleased(savepoints_.size());
  }
  bool InTransaction() const override { return inTx_; }
  bool Connected() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
  std::string UserName() const override { return user_; }
  void SetTrace(std::function<void(const TraceEntry&)> sink) override { trace_ = std::move(sink); }

 private:
  PGconn* conn_ = nullptr;
  std::optional<TSessionWatch> watch_;
  bool inTx_ = false;
  // Inside the caller's transaction, the savepoint quelm_undo (the innermost
  // one when it is there) marks the transaction as the last statement that
  // may have written left it: a statement that fails goes back to it. Clean:
  // nothing but queries that only read ran since it was made; Stale: other
  // statements ran since (it is made again before it serves); None: it is
  // not there.
  enum class Undo { None, Clean, Stale };
  Undo undo_ = Undo::None;
  std::vector<std::string> savepoints_;  // the caller's savepoints, oldest first, lower case
  std::string user_;
  std::function<void(const TraceEntry&)> trace_;
  TextMap<std::shared_ptr<Entry>> cache_;
  TextMap<std::shared_ptr<Entry>> composedCache_;  // the texts run inside a print
  const std::pair<const std::string, std::shared_ptr<Entry>>* lastEntry_ = nullptr;  // in cache_ or composedCache_: the last text found
  TextMap<Prepared> prepared_;  // by PostgreSQL text, and the declared types when there are any
  uint64_t preparedGeneration_ = 1;  // one more whenever prepared_ loses a statement
  std::vector<std::string> stale_;   // statements dropped from prepared_ still on the server
  std::vector<Oid> noHints_;     // BindParams: no declared type for any parameter
  // BindParams: a parameter's value (given, or in `holder`) and type.
  struct Arg {
    const rtl::Variant* value = nullptr;
    TFieldType type = TFieldType::ftUnknown;
    rtl::Variant holder;
  };
  std::vector<Arg> args_;
  int blocks_ = 0;  // blocks running: their statements go inside the block's savepoint
  int nextStatement_ = 0;
  Cursors cursors_{*this};
  // The columns of the tables a print's queries named (ora::TableCatalog),
  // by their quoted names: `found` false for a name the server resolved to
  // no table.
  struct TableColumns {
    bool found = false;
    std::vector<ora::TableColumn> columns;
  };
  TextMap<TableColumns> tableColumns_;
  const Prepared namesStatement_{"quelm_columns_of", {25 /* text */}, false, {}};
  const Prepared columnsStatement_{"quelm_columns", {}, false, {}};
  bool namesPrepared_ = false, columnsPrepared_ = false;
  bool cacheTablesLearned_ = false;
  static constexpr size_t kCacheTablesLearned = 500;

  using Token = ora::Token;

  // ---- What the cursors use -----------------------------------------------------
  PGconn* Connection() const override { return conn_; }
  bool InCallersTransaction() const override { return inTx_; }
  size_t CallersSavepoints() const override { return savepoints_.size(); }
  void Broken() override {
    inTx_ = false;
    cursors_.Broken();
  }
  ora::ComposedText Composed(const std::string& sql, const std::vector<ora::ResultColumn>* columns,
                             bool ownOrder) override {
    ora::ComposedCache* cache = ora::ComposedCache::Process();
    // the tables of the rewrites kept from other processes learned in one
    // question, before the first of them is asked for
    if (cache && !cacheTablesLearned_) {
      cacheTablesLearned_ = true;
      const std::vector<std::string> tables = cache->Tables();
      if (!tables.empty() && tables.size() <= kCacheTablesLearned) Columns(tables);
    }
    if (!cache) return ora::ComposedSql(sql, columns, ownOrder, this);
    // a question sent Ahead and not taken by the rewrite is taken here
    ora::ComposedText out;
    try {
      out = cache->Compose(sql, columns, ownOrder, *this);
    } catch (...) {
      try {
        TakeColumns();
      } catch (...) {
        // the rewrite's own error is the one told
      }
      throw;
    }
    TakeColumns();
    return out;
  }

  // ---- What the blocks use --------------------------------------------------------
  void EndInBlock(bool commit, const std::vector<std::string>& then) override {
    savepoints_.clear();
    undo_ = Undo::None;
    cursors_.End(commit ? "COMMIT" : "ROLLBACK", 0, commit, then);
  }
  void BlockRunning(bool starts) override { blocks_ += starts ? 1 : -1; }

  // Where SendAside put the statements among its round trip's steps.
  struct AsideAt {
    bool guarded = false;    // in a transaction on the server
    bool undoing = false;    // in the caller's, on the statements' savepoint
    Undo undo = Undo::None;  // undo_ before
    size_t first = 0;        // the statements' first result
    size_t steps = 0;        // of the round trip
    bool ready = true;       // the savepoints before them were made
  };
  // The catalog question under way (AskColumns), and what it asked.
  struct Asked {
    std::vector<std::string> tables;
    bool parseNames = false, parseColumns = false, sent = false;
    size_t count = 0;  // the question's statements
    AsideAt at;
  };
  std::optional<Asked> asked_;

  // Statements that write nothing (a lookup), in one round trip (SendAside).
  bool RunAside(const std::vector<Step>& body, std::vector<PgResult>& results) override {
    AsideAt at;
    const bool sent = SendAsideOnly(body, "quelm_keys", at);
    return RunAsideResults(at, sent, body.size(), results);
  }
  // RunAside's second half: the results of the `count` statements sent.
  bool RunAsideResults(AsideAt& at, bool sent, size_t count, std::vector<PgResult>& results) {
    std::vector<PgResult> r = AsideResults(at, sent);
    results.clear();
    for (size_t i = at.first; i < at.first + count; ++i) results.push_back(std::move(r[i]));
    const ExecStatusType last = results.back().Status();
    if (at.ready && (last == PGRES_TUPLES_OK || last == PGRES_COMMAND_OK)) return true;
    if (at.undoing && at.ready) {
      undo_ = Undo::None;
      PgResult back(PQexec(conn_, "ROLLBACK TO SAVEPOINT quelm_undo"));
      if (back.Status() == PGRES_COMMAND_OK) undo_ = Undo::Clean;
    } else if (at.guarded && !at.undoing && r[0].Status() == PGRES_COMMAND_OK) {
      Simple("ROLLBACK TO SAVEPOINT quelm_keys; RELEASE SAVEPOINT quelm_keys", true);
    }
    return false;
  }

  // ---- The tables' columns, for the rewrite of a print's queries ------------------

  // The tables of a text about to be rewritten not met yet, asked while it
  // is parsed (ora::TableCatalog).
  void Ahead(const std::vector<std::string>& tables) override {
    if (asked_ || PQstatus(conn_) != CONNECTION_OK) return;
    std::vector<std::string> unknown;
    for (const std::string& t : tables)
      if (tableColumns_.find(t) == tableColumns_.end()) unknown.push_back(t);
    if (!unknown.empty()) AskColumns(unknown);
  }

  // The columns of each of `tables` (ora::TableCatalog), looked up once a
  // session for the tables not met yet, all in one round trip beside the
  // caller's work (a lookup that fails tells none, and they are asked
  // again when next named). A statement of this session that may change a
  // table (anything but a query, a DML statement or a block) forgets them.
  std::vector<const std::vector<ora::TableColumn>*> Columns(const std::vector<std::string>& tables) override {
    TakeColumns();
    std::vector<std::string> unknown;
    for (const std::string& t : tables)
      if (tableColumns_.find(t) == tableColumns_.end()) unknown.push_back(t);
    if (!unknown.empty()) LookUpColumns(unknown);
    std::vector<const std::vector<ora::TableColumn>*> out;
    for (const std::string& t : tables) {
      auto it = tableColumns_.find(t);
      out.push_back(it != tableColumns_.end() && it->second.found ? &it->second.columns : nullptr);
    }
    return out;
  }

  // A table of a schema the session may not use is one it cannot tell (as
  // one that is not there), not an error: to_regclass is asked only of a
  // name the session may resolve. The names come in a setting of the
  // question's transaction, not as a parameter: a statement without
  // parameters is planned once a session, where one with a parameter is
  // planned anew on each of its first runs (about a millisecond each).
  void LookUpColumns(const std::vector<std::string>& tables) {
    AskColumns(tables);
    TakeColumns();
  }
  // LookUpColumns' two halves: the question sent, and its answer taken (none
  // when no question is under way). Between them nothing else goes to the
  // server.
  void AskColumns(const std::vector<std::string>& tables) {
    static const char* const kNamesSql = "SELECT pg_catalog.set_config('quelm.columns_of', $1, true)";
    // numbers, dates and times, booleans and intervals are no text: their
    // types are read once a question (a join of pg_type for each column
    // cost as much as the rest), and the rows are put in the tables' order
    // here (the order the kept rewrites' digests read), whatever the plan
    static const char* const kColumnsSql =
        "SELECT n.i, a.attnum, a.attname, a.atttypid <> ALL (g.notext) "
        "FROM (SELECT pg_catalog.current_setting('quelm.columns_of')::text[], "
        "ARRAY(SELECT t.oid FROM pg_catalog.pg_type t WHERE t.typcategory IN ('N', 'D', 'B', 'T')) "
        "OFFSET 0) AS g(names, notext) "
        "CROSS JOIN LATERAL pg_catalog.unnest(g.names) WITH ORDINALITY AS n(name, i) "
        "LEFT JOIN pg_catalog.pg_attribute a ON a.attrelid = "
        "CASE WHEN pg_catalog.cardinality(pg_catalog.parse_ident(n.name)) = 1 "
        "OR pg_catalog.has_schema_privilege(pg_catalog.to_regnamespace(pg_catalog.quote_ident("
        "(pg_catalog.parse_ident(n.name))[1])), 'USAGE') THEN pg_catalog.to_regclass(n.name) END "
        "AND a.attnum > 0 AND NOT a.attisdropped";
    if (PQstatus(conn_) != CONNECTION_OK) return;
    Bound names;
    names.p = &namesStatement_;
    names.conv.assign(1, Value{false, false, TextArray(tables)});
    Point(names);
    Bound x;
    x.p = &columnsStatement_;
    Point(x);
    std::vector<Step> steps;
    const bool parseNames = !namesPrepared_, parseColumns = !columnsPrepared_;
    if (parseNames) steps.push_back(Step::Parse(namesStatement_.name, kNamesSql, namesStatement_.types, true));
    if (parseColumns) steps.push_back(Step::Parse(columnsStatement_.name, kColumnsSql, columnsStatement_.types, true));
    steps.push_back(Step::Run(names));
    steps.push_back(Step::Run(x));
    asked_.emplace();
    asked_->tables = tables;
    asked_->parseNames = parseNames;
    asked_->parseColumns = parseColumns;
    asked_->count = steps.size();
    try {
      asked_->sent = SendAsideOnly(steps, "quelm_keys", asked_->at);
    } catch (...) {
      asked_.reset();
      throw;
    }
  }
  void TakeColumns() {
    if (!asked_) return;
    Asked a = std::move(*asked_);
    asked_.reset();
    const std::vector<std::string>& tables = a.tables;
    std::vector<PgResult> r;
    const bool ok = RunAsideResults(a.at, a.sent, a.count, r);
    const auto made = [&](size_t i) { return i < r.size() && r[i].Status() == PGRES_COMMAND_OK; };
    if (a.parseNames) namesPrepared_ = made(0);
    if (a.parseColumns) columnsPrepared_ = made(a.parseNames ? 1 : 0);
    if (!ok || r.back().Status() != PGRES_TUPLES_OK) return;
    if (tableColumns_.size() + tables.size() > 2000) tableColumns_.clear();
    for (const std::string& t : tables) tableColumns_[t] = {};
    PGresult* rows = r.back().get();
    struct Row {
      size_t at;
      long number;
      int row;
    };
    std::vector<Row> found;
    found.reserve(static_cast<size_t>(PQntuples(rows)));
    for (int i = 0; i < PQntuples(rows); ++i) {
      const size_t at = std::strtoul(PQgetvalue(rows, i, 0), nullptr, 10);
      if (at < 1 || at > tables.size() || PQgetisnull(rows, i, 2)) continue;
      found.push_back({at, std::strtol(PQgetvalue(rows, i, 1), nullptr, 10), i});
    }
    // each table's columns in their order
    std::sort(found.begin(), found.end(),
              [](const Row& x, const Row& y) { return x.at != y.at ? x.at < y.at : x.number < y.number; });
    for (const Row& f : found) {
      TableColumns& t = tableColumns_[tables[f.at - 1]];
      t.found = true;
      t.columns.push_back({PQgetvalue(rows, f.row, 2), std::string_view(PQgetvalue(rows, f.row, 3)) != "f"});
    }
  }

  // Statements that write nothing, in one round trip; inside a transaction
  // one that fails must not end it. In the caller's transaction the
  // statements' savepoint serves (made first when it is not just before):
  // what writes nothing, refused or not, leaves it just before what comes
  // next. In another transaction a savepoint `own` of their own.
  std::vector<PgResult> SendAside(const std::vector<Step>& body, const std::string& own, AsideAt& at) {
    return AsideResults(at, SendAsideOnly(body, own, at));
  }
  // SendAside's two halves: the steps sent, and their results read.
  bool SendAsideOnly(const std::vector<Step>& body, const std::string& own, AsideAt& at) {
    // A cursor's close still unanswered makes the status read "active".
    cursors_.Drain();
    at.guarded = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    at.undoing = at.guarded && inTx_ && blocks_ == 0;
    at.undo = undo_;
    std::vector<Step> steps;
    if (at.undoing && at.undo == Undo::Stale) steps.push_back(Step{"RELEASE SAVEPOINT quelm_undo"});
    if (at.undoing && at.undo != Undo::Clean) steps.push_back(Step{"SAVEPOINT quelm_undo"});
    if (at.guarded && !at.undoing) steps.push_back(Step{"SAVEPOINT " + own});
    at.first = steps.size();
    steps.insert(steps.end(), body.begin(), body.end());
    if (at.guarded && !at.undoing) steps.push_back(Step{"RELEASE SAVEPOINT " + own});
    at.steps = steps.size();
    return PipelineSend(steps);
  }
  std::vector<PgResult> AsideResults(AsideAt& at, bool sent) {
    std::vector<PgResult> r = PipelineResults(at.steps, sent);
    for (size_t i = 0; i < at.first; ++i) at.ready = at.ready && r[i].Status() == PGRES_COMMAND_OK;
    if (!at.undoing)
      undo_ = at.undo;
    else
      undo_ = at.ready ? Undo::Clean : Undo::None;
    return r;
  }

  static ResultSet Empty() {
    ResultSet r;
    r.rowsAffected = -1;
    return r;
  }

  [[noreturn]] static void ThrowConnectError(const std::string& msg) {
    if (msg.find("password authentication failed") != std::string::npos ||
        msg.find("no password supplied") != std::string::npos || msg.find("role \"") != std::string::npos)
      ora::Raise(1017, "invalid username/password; logon denied");
    if (msg.find("database \"") != std::string::npos && msg.find("does not exist") != std::string::npos)
      ora::Raise(12514, "TNS:listener does not currently know of service requested in connect descriptor");
    if (msg.find("No such file") != std::string::npos || msg.find("Connection refused") != std::string::npos)
      ora::Raise(12541, "TNS:no listener");
    ora::Raise(12560, "TNS:protocol adapter error");
  }

  void CheckConnected() const override {
    if (!conn_) throw EDatabaseError("Database is not connected");
    cursors_.Drain();
    if (PQstatus(conn_) != CONNECTION_OK) ora::Raise(3114, "not connected to ORACLE");
  }

  std::shared_ptr<Entry> MakeEntry(std::string key, StatementType type, const std::vector<Token>& lexed,
                                   bool composed) {
    auto e = std::make_shared<Entry>();
    e->type = type;
    e->composed = composed;
    if (type == StatementType::Block) {
      e->block = ora::ParseBlock(lexed);
      e->blockSql = BlockText(e->block);
    } else if (type != StatementType::Commit && type != StatementType::Rollback && type != StatementType::Empty) {
      e->tr = ora::TranslateTokens(lexed);
      const std::string sql = rtl::UpperCase(e->tr.sql);
      e->readsOnly = type == StatementType::Query && sql.find("FOR UPDATE") == std::string::npos &&
                     sql.find("FOR SHARE") == std::string::npos && sql.find("FOR NO KEY") == std::string::npos &&
                     sql.find("FOR KEY SHARE") == std::string::npos;
      e->onlyReads = e->readsOnly && !CallsWriter(lexed);
      e->ordered = type == StatementType::Query && ora::OrderedHint(key);
      if (type == StatementType::Query) {
        const bool first = ora::FirstRowsHint(key), all = ora::AllRowsHint(key);
        // All rows but one in a hundred: a cursor planned for all of them
        // would compute the values of its select list for every row before
        // a sort, not for the rows fetched.
        if (first != all) e->rowsFraction = first ? "0.01" : "0.99";
      }
      // a query with nothing to compose is not parsed for it (ora::MayCompose)
      if (composed && type == StatementType::Query) Compose(*e);
    }
    TextMap<std::shared_ptr<Entry>>& cache = composed ? composedCache_ : cache_;
    if (cache.size() > 2000) {
      cache.clear();
      lastEntry_ = nullptr;
    }
    cache.emplace(std::move(key), e);
    return e;
  }

  // A print's query as ora::ComposedSql rewrites it; one whose positions
  // pass a "*" is rewritten by the columns the server describes for it as
  // written (a text the server refuses so, or whose parameters it cannot
  // type alone, runs as written).
  void Compose(Entry& e) {
    ora::ComposedText c = Composed(e.tr.sql, nullptr, false);
    if (c.needsColumns) {
      std::string sqlstate;
      PgResult error;
      noHints_.assign(e.tr.params.size(), 0);
      const Prepared* p = Prepare(e.tr.sql, noHints_, sqlstate, error, false);
      if (!p || p->needsTypes) return;
      std::vector<ora::ResultColumn> columns;
      for (const auto& [name, type] : p->columns)
        columns.push_back({name, type == kText || type == kVarchar || type == kBpchar || type == kName ||
                                     type == kUnknown || type == kChar});
      c = Composed(e.tr.sql, &columns, false);
    }
    if (c.sql.empty()) return;
    e.plain = std::move(e.tr.sql);
    e.tr.sql = std::move(c.sql);
    e.rewritten = true;
  }

  // `run` of a text's translation, traced, with its binds; a print's query
  // the server refuses as rewritten is traced and run again as written.
  template <class Run>
  std::invoke_result_t<Run&, Binds&> RunTraced(Entry& e, std::string_view oracleSql,
                                               const std::vector<BindValue>& binds, Run&& run) {
    if (trace_) Trace(RedactRole(oracleSql), RedactRole(e.tr.sql), TraceBinds(binds));
    try {
      Binds b{binds, {}};
      return run(b);
    } catch (const EDatabaseError& error) {
      if (!RefusedRewrite(e, error)) throw;
    }
    if (trace_) Trace(RedactRole(oracleSql), RedactRole(e.tr.sql), TraceBinds(binds));
    Binds b{binds, {}};
    return run(b);
  }

  // A print's query the server refused as rewritten runs as written from
  // now on in this session. A lock waited for too long, a cancel or a lost
  // connection is the query's own error.
  bool RefusedRewrite(Entry& e, const EDatabaseError& error) {
    if (!e.rewritten || PQstatus(conn_) != CONNECTION_OK || !RefusedText(error)) return false;
    e.AsWritten();
    e.memo = Memo{};
    return true;
  }

  // Whether the text calls a function that may write: a qualified one
  // (SCHEMA.F(...), SCHEMA.PKG.F(...)) or a compatibility function that
  // stores (the tests' clock, the role passwords).
  static bool CallsWriter(const std::vector<Token>& t) {
    for (size_t i = 1; i < t.size(); ++i) {
      if (!t[i].IsOp("(") || (t[i - 1].type != ora::Tok::Ident && t[i - 1].type != ora::Tok::QIdent)) continue;
      if (i >= 2 && t[i - 2].IsOp(".")) return true;
      for (const char* w : {"SET_SYSDATE", "SET_SYSDATE_OFFSET", "STORE_ROLE_PASSWORD"})
        if (t[i - 1].IsWord(w)) return true;
    }
    return false;
  }

  std::vector<std::string> TraceBinds(const std::vector<BindValue>& binds) const {
    std::vector<std::string> out;
    if (!trace_) return out;
    for (const BindValue& b : binds) {
      std::string key = ora::BindKey(b.name);
      out.push_back(b.name + "=" + (SecretName(key) ? std::string("***") : TraceValue(b.value)));
    }
    return out;
  }

  void Trace(std::string oracle, std::string translated, std::vector<std::string> binds) const {
    if (!trace_) return;
    TraceEntry e;
    e.oracleSql = std::move(oracle);
    e.translatedSql = std::move(translated);
    e.binds = std::move(binds);
    trace_(e);
  }

  // A savepoint name: a plain identifier, lower case (it goes into the SQL text).
  static std::string SavepointName(const std::string& name) {
    bool ok = !name.empty() && name.size() <= 30 && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
      ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!ok) throw EDatabaseError("Invalid savepoint name '" + name + "'");
    return rtl::LowerCase(name);
  }

  // A statement without parameters; raises in Oracle form.
  void Simple(const char* sql, bool quiet = false) override {
    if (undo_ == Undo::Clean) undo_ = Undo::Stale;
    PgResult r(PQexec(conn_, sql));
    if (r.Status() != PGRES_COMMAND_OK && r.Status() != PGRES_TUPLES_OK) {
      if (quiet) return;
      throw ServerError(r.get(), nullptr, sql);
    }
  }

  EDBEngineError ServerError(PGresult* r, const Translation* tr, std::string_view sent) const override {
    ora::ServerError e;
    auto field = [&](int code) {
      const char* v = r ? PQresultErrorField(r, code) : nullptr;
      return std::string(v ? v : "");
    };
    e.sqlstate = field(PG_DIAG_SQLSTATE);
    e.message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (e.message.empty()) {
      e.message = PQerrorMessage(conn_);
      while (!e.message.empty() && (e.message.back() == '\n')) e.message.pop_back();
      if (e.sqlstate.empty() && PQstatus(conn_) != CONNECTION_OK) e.sqlstate = "08006";
    }
    e.detail = field(PG_DIAG_MESSAGE_DETAIL);
    e.schema = field(PG_DIAG_SCHEMA_NAME);
    e.table = field(PG_DIAG_TABLE_NAME);
    e.column = field(PG_DIAG_COLUMN_NAME);
    e.constraint = field(PG_DIAG_CONSTRAINT_NAME);
    if (const int at = std::atoi(field(PG_DIAG_STATEMENT_POSITION).c_str()); at > 0) {
      e.position = at;
      e.statement = sent;
    } else if (const int inner = std::atoi(field(PG_DIAG_INTERNAL_POSITION).c_str()); inner > 0) {
      e.position = inner;
      e.statement = field(PG_DIAG_INTERNAL_QUERY);
    }
    return ora::FromServer(e, tr ? ora::Failed(*tr) : ora::FailedStatement{});
  }

  // COMMIT or ROLLBACK sent as a statement: ends the server transaction; a
  // session in a transaction carries on in a new one.
  void ServerCommit(bool rollback) {
    if (!inTx_) return;  // every statement already committed by itself
    savepoints_.clear();
    undo_ = Undo::None;
    try {
      cursors_.End(rollback ? "ROLLBACK" : "COMMIT", 0, !rollback, {"BEGIN"});
    } catch (...) {
      inTx_ = PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_INTRANS;
      throw;
    }
  }

  ResultSet SetRole(std::string_view sql, const std::vector<Token>& t) {
    if (t.size() < 3) ora::Raise(1919, "role does not exist");
    std::string role = t[2].type == ora::Tok::QIdent ? t[2].text : rtl::LowerCase(t[2].text);
    if (t[2].IsWord("NONE")) {
      Simple("RESET ROLE");
      return Empty();
    }
    bool identified = t.size() > 4 && t[3].IsWord("IDENTIFIED") && t[4].IsWord("BY");
    std::string password;
    bool hasPassword = false;
    if (identified) {
      size_t from = t.size() > 5 ? t[5].pos : sql.size();
      std::string_view rest = sql.substr(std::min(from, sql.size()));
      while (!rest.empty() && (rest.back() == ';' || rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\n' ||
                               rest.back() == '\t'))
        rest.remove_suffix(1);
      password = std::string(rest);
      if (password.size() >= 2 && password.front() == '"' && password.back() == '"')
        password = password.substr(1, password.size() - 2);
      hasPassword = true;
    } else if (t.size() > 3) {
      ora::Raise(933, "SQL command not properly ended");
    }
    const char* values[2] = {role.c_str(), hasPassword ? password.c_str() : nullptr};
    PgResult r(PQexecParams(conn_, "SELECT quelm_compat.check_role_password($1, $2)", 2, nullptr, values, nullptr,
                            nullptr, 0));
    if (r.Status() != PGRES_TUPLES_OK) throw ServerError(r.get(), nullptr, {});
    char* quoted = PQescapeIdentifier(conn_, role.c_str(), role.size());
    std::string set = std::string("SET ROLE ") + quoted;
    PQfreemem(quoted);
    Simple(set.c_str());
    return Empty();
  }

  std::shared_ptr<Entry> EntryFor(std::string_view oracleSql, StatementType& type, std::vector<Token>& lexed) {
    // A print's texts are its own: a translation never serves the other side.
    const bool composed = rtl::ReadsComposed();
    if (lastEntry_ && lastEntry_->second->composed == composed &&
        lastEntry_->first == oracleSql) {  // the same text again: no hash of it
      type = lastEntry_->second->type;
      return lastEntry_->second;
    }
    TextMap<std::shared_ptr<Entry>>& cache = composed ? composedCache_ : cache_;
    auto it = cache.find(oracleSql);
    if (it != cache.end()) {
      lastEntry_ = &*it;
      type = it->second->type;
      return it->second;
    }
    lexed = ora::Lex(oracleSql);
    type = ora::Classify(lexed);
    if (type == StatementType::SetRole) return nullptr;
    return MakeEntry(std::string(oracleSql), type, lexed, composed);
  }

  // A query that takes no row locks (those are held to the end of a transaction).
  static bool ReadsOnly(StatementType type, const Entry* e) {
    return type == StatementType::Query && e != nullptr && e->readsOnly;
  }

  // ---- Running a translated statement ------------------------------------------

  const rtl::Variant* Lookup(const std::string& key, const Binds& b, TFieldType& type, rtl::Variant& holder) const {
    if (key == "SQL%ROWCOUNT") {
      holder = rtl::Variant(static_cast<long long>(b.rowCount));
      type = TFieldType::ftFloat;
      return &holder;
    }
    if (ora::IsRecordBind(key)) {
      size_t dot = key.find('.');
      std::string var = key.substr(0, dot), col = key.substr(dot + 1);
      for (auto f = b.frames.rbegin(); f != b.frames.rend(); ++f) {
        if (f->var != var) continue;
        const auto& cols = f->rows->columns;
        for (size_t c = 0; c < cols.size(); ++c)
          if (rtl::UpperCase(cols[c].name) == rtl::UpperCase(col)) {
            type = cols[c].type;
            return &f->rows->rows[f->row][c];
          }
        ora::Raise(6550, "PLS-00302: component '" + col + "' must be declared");
      }
      ora::Raise(6550, "PLS-00201: identifier '" + key + "' must be declared");
    }
    for (const BindValue& v : b.given)
      if (rtl::SameText(v.name, key) || (!IsAscii(v.name) && ora::BindKey(v.name) == key)) {
        type = v.type;
        return &v.value;
      }
    throw EDatabaseError("No value for parameter '" + key + "'");
  }


  static bool RetryableServerError(const std::string& st) {
    return st == "42P18" || st == "42725" || st == "42883" || st == "42804";
  }

  const Prepared* Prepare(const std::string& sql, const std::vector<Oid>& hints, std::string& sqlstate,
                          PgResult& error, bool offline) {
    bool anyHint = false;
    for (Oid h : hints) anyHint = anyHint || h != 0;
    if (!anyHint) {
      auto it = prepared_.find(std::string_view(sql));
      if (it != prepared_.end()) return &it->second;
    }
    std::string key = sql;
    if (anyHint) {
      key += '\x1f';
      for (Oid h : hints) key += std::to_string(h) + ",";
      auto it = prepared_.find(key);
      if (it != prepared_.end()) return &it->second;
    }
    if (offline) return nullptr;
    if (prepared_.size() > 1000) {
      PgResult d(PQexec(conn_, "DEALLOCATE ALL"));
      namesPrepared_ = columnsPrepared_ = false;
      prepared_.clear();
      stale_.clear();
      ++preparedGeneration_;
      cursors_.Deallocated();
    }
    Prepared p;
    p.name = "q" + std::to_string(++nextStatement_);
    // The prepare and the description in one round trip (SendAside).
    AsideAt at;
    std::vector<PgResult> r =
        SendAside({Step::Parse(p.name, sql, hints, anyHint), Step::Describe(p.name)}, "quelm_prepare", at);
    for (size_t i = 0; i < at.first; ++i)
      if (r[i].Status() != PGRES_COMMAND_OK) throw ServerError(r[i].get(), nullptr, {});
    PgResult& parsed = r[at.first];
    PgResult& described = r[at.first + 1];
    if (parsed.Status() != PGRES_COMMAND_OK || described.Status() != PGRES_COMMAND_OK) {
      if (at.undoing) {
        undo_ = Undo::None;
        PgResult back(PQexec(conn_, "ROLLBACK TO SAVEPOINT quelm_undo"));
        if (back.Status() == PGRES_COMMAND_OK) undo_ = Undo::Clean;
      } else {
        if (at.guarded) Simple("ROLLBACK TO SAVEPOINT quelm_prepare; RELEASE SAVEPOINT quelm_prepare", true);
        undo_ = at.undo;
      }
      const bool refused = parsed.Status() != PGRES_COMMAND_OK;
      PgResult& bad = refused ? parsed : described;
      const char* st = PQresultErrorField(bad.get(), PG_DIAG_SQLSTATE);
      sqlstate = st ? st : "";
      error = std::move(bad);
      if (refused && !anyHint && !hints.empty() && RetryableServerError(sqlstate)) {
        Prepared marker;
        marker.needsTypes = true;
        prepared_.emplace(key, std::move(marker));
      }
      return nullptr;
    }
    int n = PQnparams(described.get());
    for (int i = 0; i < n; ++i) p.types.push_back(PQparamtype(described.get(), i));
    for (int i = 0; i < PQnfields(described.get()); ++i)
      p.columns.emplace_back(PQfname(described.get(), i), PQftype(described.get(), i));
    return &prepared_.emplace(key, std::move(p)).first->second;
  }

  // Runs one translated statement; inside a transaction (and outside a
  // block, which has its own) a failure is undone alone and the transaction
  // goes on, as in Oracle. In the caller's transaction a query that only
  // reads (`onlyReads`) goes alone: it has nothing to undo, and when it fails
  // the transaction goes back to quelm_undo, which stands just before it;
  // any other statement goes with quelm_undo's move past it. In the cursors'
  // own transaction, a savepoint, the statement and its release. Each in one
  // round trip.
  // `memo`: tr's, when it has one. A statement whose result changed its
  // shape since it was prepared is prepared again and run once more, the
  // failed run undone (outside a transaction, or where it is undone alone).
  ResultSet Run(const Translation& tr, Binds& b, bool savepoint, bool onlyReads = false,
                Memo* memo = nullptr) override {
    try {
      return RunOnce(tr, b, savepoint, onlyReads, memo);
    } catch (const EResultShapeChanged&) {
      if (!Connected() || PQtransactionStatus(conn_) == PQTRANS_INERROR) throw;
      DropStale();
      return RunOnce(tr, b, savepoint, onlyReads, memo);
    }
  }

  ResultSet RunOnce(const Translation& tr, Binds& b, bool savepoint, bool onlyReads, Memo* memo) {
    if (!savepoint) return RunBare(tr, b, memo);
    Bound x;
    BindParams(tr, b, x, false, memo);
    if (inTx_) return RunInTransaction(tr, b, x, onlyReads, memo);
    std::vector<PgResult> r =
        Pipeline({Step{"SAVEPOINT quelm_stmt"}, Step::Run(x), Step{"RELEASE SAVEPOINT quelm_stmt"}});
    const ExecStatusType st = r[1].Status();
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) return Finish(r[1], tr, b, memo);
    if (r[0].Status() != PGRES_COMMAND_OK) throw ServerError(r[0].get(), nullptr, {});
    Simple("ROLLBACK TO SAVEPOINT quelm_stmt; RELEASE SAVEPOINT quelm_stmt", true);
    return Finish(r[1], tr, b, nullptr, x.p);  // raises the statement's error
  }

  // The statement `p` no longer serves: its text is prepared again at its
  // next run (the server's copy goes at the next DropStale).
  void ForgetPrepared(const Prepared& p) {
    const std::string name = p.name;
    for (auto it = prepared_.begin(); it != prepared_.end(); ++it)
      if (it->second.name == name) {
        prepared_.erase(it);
        ++preparedGeneration_;
        stale_.push_back(name);
        return;
      }
  }
  // Drops the statements ForgetPrepared let go on the server, where no
  // statement of the transaction has failed. Nothing is written: the
  // transaction's savepoints stay where they are.
  void DropStale() override {
    if (stale_.empty()) return;
    std::string sql;
    for (const std::string& name : stale_) sql += "DEALLOCATE " + name + ";";
    stale_.clear();
    cursors_.Drain();
    PgResult done(PQexec(conn_, sql.c_str()));
  }

  // Statements that need nothing of each other's results, between `open`
  // and `close`, in one round trip; when one fails, `undo` runs and its
  // error is raised. false, with nothing run, when one of them cannot be
  // bound or prepared before those ahead of it have run.
  bool RunTogether(const std::vector<const Translation*>& stmts, Binds& b, const char* open, const char* close,
                   const char* undo) override {
    std::vector<Bound> bound(stmts.size());
    for (size_t i = 0; i < stmts.size(); ++i) {
      for (const std::string& p : stmts[i]->params)
        if (p == "SQL%ROWCOUNT" || ora::IsRecordBind(p)) return false;
      try {
        BindParams(*stmts[i], b, bound[i], false);
      } catch (const EDatabaseError&) {
        return false;  // run one by one, the error comes in its place
      }
    }
    std::vector<Step> steps;
    steps.push_back(Step{open});
    for (const Bound& x : bound) steps.push_back(Step::Run(x));
    steps.push_back(Step{close});
    std::vector<PgResult> r = Pipeline(steps);
    if (r[0].Status() != PGRES_COMMAND_OK) throw ServerError(r[0].get(), nullptr, {});
    for (size_t i = 0; i < stmts.size(); ++i) {
      const ExecStatusType st = r[i + 1].Status();
      if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) continue;
      if (PQstatus(conn_) == CONNECTION_OK) Simple(undo, true);
      Finish(r[i + 1], *stmts[i], b, nullptr, bound[i].p);  // raises its error
    }
    if (r.back().Status() != PGRES_COMMAND_OK) throw ServerError(r.back().get(), nullptr, {});
    return true;
  }

  ResultSet RunInTransaction(const Translation& tr, Binds& b, const Bound& x, bool onlyReads, Memo* memo) {
    std::vector<Step> steps;
    if (undo_ == Undo::Stale) steps.push_back(Step{"RELEASE SAVEPOINT quelm_undo"});
    if (undo_ != Undo::Clean) steps.push_back(Step{"SAVEPOINT quelm_undo"});
    const size_t at = steps.size();
    steps.push_back(Step::Run(x));
    if (!onlyReads) {
      steps.push_back(Step{"RELEASE SAVEPOINT quelm_undo"});
      steps.push_back(Step{"SAVEPOINT quelm_undo"});
    }
    std::vector<PgResult> r = Pipeline(steps);
    undo_ = Undo::None;
    for (size_t i = 0; i < at; ++i)
      if (r[i].Status() != PGRES_COMMAND_OK) throw ServerError(r[i].get(), nullptr, {});
    const ExecStatusType st = r[at].Status();
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
      for (size_t i = at + 1; i < r.size(); ++i)
        if (r[i].Status() != PGRES_COMMAND_OK) throw ServerError(r[i].get(), nullptr, {});
      undo_ = Undo::Clean;
      return Finish(r[at], tr, b, memo);
    }
    // Back to the moment before the statement; the savepoint stays.
    if (PQstatus(conn_) == CONNECTION_OK) {
      PgResult back(PQexec(conn_, "ROLLBACK TO SAVEPOINT quelm_undo"));
      if (back.Status() == PGRES_COMMAND_OK) undo_ = Undo::Clean;
    }
    return Finish(r[at], tr, b, nullptr, x.p);  // raises the statement's error
  }

  bool Send(const Step& st) {
    const Bound* x = st.params;
    const int n = x ? static_cast<int>(x->values.size()) : 0;
    const char* const* values = x ? x->values.data() : nullptr;
    const int* lengths = x ? x->lengths.data() : nullptr;
    const int* formats = x ? x->formats.data() : nullptr;
    switch (st.kind) {
      case Step::Kind::Query:
        return PQsendQueryParams(conn_, st.sql.c_str(), n, x ? x->p->types.data() : nullptr, values, lengths, formats,
                                 0) == 1;
      case Step::Kind::Execute:
        return PQsendQueryPrepared(conn_, x->p->name.c_str(), n, values, lengths, formats, 0) == 1;
      case Step::Kind::Parse:
        return PQsendPrepare(conn_, st.name.c_str(), st.sql.c_str(), static_cast<int>(st.hints->size()),
                             st.typed ? st.hints->data() : nullptr) == 1;
      case Step::Kind::Describe:
        return PQsendDescribePrepared(conn_, st.name.c_str()) == 1;
    }
    return false;
  }
  // Sends the steps in one round trip; their results in order (those after
  // a failing one come back aborted). Raises when the connection breaks.
  std::vector<PgResult> Pipeline(const std::vector<Step>& steps) override {
    const bool sent = PipelineSend(steps);
    return PipelineResults(steps.size(), sent);
  }
  // Pipeline's two halves: the steps sent (whether they all went), and the
  // results of `count` steps sent so read.
  bool PipelineSend(const std::vector<Step>& steps) {
    if (undo_ == Undo::Clean) undo_ = Undo::Stale;
    cursors_.Drain();
    if (PQenterPipelineMode(conn_) != 1) ora::Raise(3113, "end-of-file on communication channel");
    bool sent = true;
    for (const Step& st : steps) sent = sent && Send(st);
    return sent && PQpipelineSync(conn_) == 1;
  }
  std::vector<PgResult> PipelineResults(size_t count, bool sent) {
    std::vector<PgResult> out(count);
    size_t ended = 0;
    bool synced = false;
    while (sent) {
      PGresult* r = PQgetResult(conn_);
      if (!r) {
        if (++ended > count) break;  // the connection broke: no sync will come
        continue;
      }
      if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
        PQclear(r);
        synced = true;
        break;
      }
      if (ended < count && !out[ended].get()) {
        out[ended] = PgResult(r);
      } else {
        PQclear(r);
      }
    }
    PQexitPipelineMode(conn_);
    if (!sent || !synced) {
      if (PQstatus(conn_) != CONNECTION_OK) Broken();
      ora::Raise(3113, "end-of-file on communication channel");
    }
    return out;
  }

  // With `offline`, nothing goes to the server: false when the statement
  // (in the form the values need) is not prepared yet.
  // `memo` (tr's) keeps the statement without declared types between calls.
  bool BindParams(const Translation& tr, Binds& b, Bound& out, bool offline, Memo* memo = nullptr) override {
    size_t n = tr.params.size();
    // Each parameter's value and type, kept from call to call: no allocation.
    std::vector<Arg>& args = args_;
    args.resize(n);
    for (size_t i = 0; i < n; ++i) {
      args[i].type = TFieldType::ftUnknown;
      args[i].value = Lookup(tr.params[i], b, args[i].type, args[i].holder);
    }

    std::string sqlstate;
    PgResult error;
    const Prepared* p = nullptr;
    if (memo && memo->prepared && memo->generation == preparedGeneration_) {
      p = memo->prepared;  // what Prepare would find
    } else {
      noHints_.assign(n, 0);  // kept from call to call: no allocation
      p = Prepare(tr.sql, noHints_, sqlstate, error, offline);
      if (memo && p) {
        memo->prepared = p;
        memo->generation = preparedGeneration_;
      }
    }
    if (!p && offline) return false;
    if ((!p && RetryableServerError(sqlstate)) || (p && p->needsTypes)) {
      std::vector<Oid> hints(n, 0);
      bool anyHint = false;
      for (size_t i = 0; i < n; ++i) {
        hints[i] = Hint(*args[i].value, args[i].type);
        anyHint = anyHint || hints[i] != 0;
      }
      if (anyHint) {
        p = Prepare(tr.sql, hints, sqlstate, error, offline);
      } else if (p) {
        // refused before, and no type to declare: the server's own error again
        if (offline) return false;
        prepared_.erase(tr.sql);
        ++preparedGeneration_;
        p = Prepare(tr.sql, hints, sqlstate, error, offline);
      }
      if (!p && offline) return false;
    }
    if (!p) throw ServerError(error.get(), &tr, tr.sql);

    std::vector<Value>& conv = out.conv;
    conv.assign(n, Value{});
    bool retried = false;
    for (size_t i = 0; i < n; ++i) {
      if (Convert(*args[i].value, p->types[i], conv[i])) continue;
      rtl::VarType vt = args[i].value->Type();
      if (!retried && vt != rtl::VarType::String) {
        // a number or date where the server guessed another type: declare it
        std::vector<Oid> h2(n, 0);
        for (size_t k = 0; k < n; ++k) {
          Value tmp;
          if (!Convert(*args[k].value, p->types[k], tmp)) h2[k] = Hint(*args[k].value, args[k].type);
        }
        const Prepared* p2 = Prepare(tr.sql, h2, sqlstate, error, offline);
        if (!p2 && offline) return false;
        if (!p2) throw ServerError(error.get(), &tr, tr.sql);
        p = p2;
        retried = true;
        i = static_cast<size_t>(-1);
        continue;
      }
      if (IsDateType(p->types[i])) {
        if (vt == rtl::VarType::String) ora::Raise(1861, "literal does not match format string");
        ora::Raise(932, "inconsistent datatypes: expected DATE");
      }
      if (IsNumberType(p->types[i])) ora::Raise(1722, "invalid number");
      ora::Raise(932, "inconsistent datatypes");
    }
    out.p = p;
    Point(out);
    return true;
  }

  // The result of a statement, or its error raised; `ran`: the prepared
  // statement that gave it.
  ResultSet Finish(PgResult& r, const Translation& tr, Binds& b, Memo* memo = nullptr, const Prepared* ran = nullptr) {
    ExecStatusType st = r.Status();
    if (st == PGRES_TUPLES_OK) {
      ResultSet rs = ReadRows(r.get(), tr, -1, false, memo);
      b.rowCount = static_cast<int64_t>(rs.rows.size());
      return rs;
    }
    if (st == PGRES_COMMAND_OK) {
      ResultSet rs;
      const char* t = PQcmdTuples(r.get());
      rs.rowsAffected = t && *t ? std::atoll(t) : 0;
      b.rowCount = rs.rowsAffected;
      return rs;
    }
    if (PQstatus(conn_) != CONNECTION_OK) Broken();
    if (ran && ShapeChanged(r.get())) {
      ForgetPrepared(*ran);
      throw EResultShapeChanged(ServerError(r.get(), &tr, tr.sql));
    }
    throw ServerError(r.get(), &tr, tr.sql);
  }

  ResultSet RunBare(const Translation& tr, Binds& b, Memo* memo = nullptr) override {
    Bound x;
    BindParams(tr, b, x, false, memo);
    if (undo_ == Undo::Clean) undo_ = Undo::Stale;
    PgResult r(PQexecPrepared(conn_, x.p->name.c_str(), static_cast<int>(x.values.size()), x.values.data(),
                              x.lengths.data(), x.formats.data(), 0));
    return Finish(r, tr, b, memo, x.p);
  }
};

}  // namespace

ResultCursor::ResultCursor(ResultSet rs) : rows_(std::move(rs.rows)) { columns_ = std::move(rs.columns); }

bool ResultCursor::Fetch(int count, std::vector<std::vector<rtl::Variant>>& rows) {
  for (; count > 0 && next_ < rows_.size(); --count) rows.push_back(std::move(rows_[next_++]));
  return next_ < rows_.size();
}

std::unique_ptr<Cursor> Session::OpenCursor(std::string_view oracleSql, const std::vector<BindValue>& binds, int) {
  return std::make_unique<ResultCursor>(Execute(oracleSql, binds));
}

void Session::Savepoint(const std::string&) { throw EDatabaseError("Savepoints are not supported by this session"); }
void Session::RollbackToSavepoint(const std::string&) {
  throw EDatabaseError("Savepoints are not supported by this session");
}
void Session::ReleaseSavepoint(const std::string&) { throw EDatabaseError("Savepoints are not supported by this session"); }

std::unique_ptr<Session> OpenSession(const ConnectParams& params) { return std::make_unique<PgSession>(params); }

}  // namespace db
