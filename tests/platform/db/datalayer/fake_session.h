// An in-memory db::Session for tests of the data layer that need no server:
// it records every statement with its binds and answers through a handler.
// FakeTable gives the handler a small table T (ID, NOME, VALOR) that the
// statements of the tests read and write, with transactions.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"

namespace dbtest {

struct Call {
  std::string sql;
  std::vector<db::BindValue> binds;
  const db::BindValue* Bind(std::string_view name) const {
    for (const auto& b : binds)
      if (rtl::SameText(b.name, name)) return &b;
    return nullptr;
  }
};

class FakeSession : public db::Session {
 public:
  using Handler = std::function<db::ResultSet(std::string_view sql, const std::vector<db::BindValue>& binds)>;
  Handler handler;
  std::vector<Call> calls;
  int commits = 0;
  int rollbacks = 0;
  std::function<void()> onStart, onCommit, onRollback;

  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    calls.push_back(Call{std::string(sql), binds});
    if (trace_) {
      db::TraceEntry e{std::string(sql), std::string(sql), {}};
      for (const auto& b : binds) e.binds.push_back(b.name + "=" + rtl::VarToStr(b.value));
      trace_(e);
    }
    if (handler) return handler(sql, binds);
    db::ResultSet rs;
    rs.rowsAffected = 1;
    return rs;
  }
  void StartTransaction() override {
    inTransaction_ = true;
    if (onStart) onStart();
  }
  void Commit() override {
    inTransaction_ = false;
    ++commits;
    if (onCommit) onCommit();
  }
  void Rollback() override {
    inTransaction_ = false;
    ++rollbacks;
    if (onRollback) onRollback();
  }
  bool InTransaction() const override { return inTransaction_; }
  bool Connected() const override { return true; }
  std::string UserName() const override { return "QUELM"; }
  void SetTrace(std::function<void(const db::TraceEntry&)> sink) override { trace_ = std::move(sink); }
  bool Traced() const { return static_cast<bool>(trace_); }

  // Statements whose text starts with `prefix` (case-insensitive).
  std::vector<Call> CallsStarting(std::string_view prefix) const {
    std::vector<Call> out;
    for (const auto& c : calls)
      if (rtl::AnsiStartsText(prefix, rtl::TrimLeft(c.sql))) out.push_back(c);
    return out;
  }

 private:
  bool inTransaction_ = false;
  std::function<void(const db::TraceEntry&)> trace_;
};

// Table T(ID number, NOME varchar(30), VALOR number) behind a FakeSession:
//   "SELECT ID, NOME, VALOR FROM T ..."      every row, by ID
//   "INSERT INTO T ..."                      binds ID, NOME, VALOR
//   "UPDATE T ..."                           binds OLD_ID, ID, NOME, VALOR
//   "DELETE FROM T ..."                      bind OLD_ID
// A NOME of "FAIL" makes the insert or update fail with ORA-00001; a
// statement on a missing row affects 0 rows.
struct FakeTable {
  struct Row {
    std::string nome;
    rtl::Variant valor;
  };
  std::map<int64_t, Row> rows;
  std::optional<std::map<int64_t, Row>> snapshot;

  void Attach(FakeSession& s) {
    s.onStart = [this] { snapshot = rows; };
    s.onCommit = [this] { snapshot.reset(); };
    s.onRollback = [this] {
      if (snapshot) rows = *snapshot;
      snapshot.reset();
    };
    s.handler = [this](std::string_view sql, const std::vector<db::BindValue>& binds) { return Run(sql, binds); };
  }

  // `q` reads T with cached updates that `upd` writes back, in the texts
  // Run understands; not opened.
  static void Prepare(db::TQuery& q, db::TUpdateSQL& upd) {
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("SELECT ID, NOME, VALOR FROM T ORDER BY ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    upd.InsertSQL().SetText("INSERT INTO T (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    upd.ModifySQL().SetText("UPDATE T SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID");
    upd.DeleteSQL().SetText("DELETE FROM T WHERE ID = :OLD_ID");
  }

  static const rtl::Variant& Bind(const std::vector<db::BindValue>& binds, std::string_view name) {
    static const rtl::Variant null = rtl::Variant::MakeNull();
    for (const auto& b : binds)
      if (rtl::SameText(b.name, name)) return b.value;
    return null;
  }

  db::ResultSet Run(std::string_view sql, const std::vector<db::BindValue>& binds) {
    std::string s = rtl::Trim(sql);
    db::ResultSet rs;
    auto fail = [] { throw db::EDBEngineError("Key violation.\nORA-00001: unique constraint (QUELM.PK_T) violated", 1,
                                              "ORA-00001: unique constraint (QUELM.PK_T) violated"); };
    if (rtl::AnsiStartsText("SELECT", s)) {
      rs.columns = {{"ID", db::TFieldType::ftFloat, 0, 10, 0},
                    {"NOME", db::TFieldType::ftString, 30, 0, 0},
                    {"VALOR", db::TFieldType::ftFloat, 0, 12, 2}};
      for (const auto& [id, r] : rows)
        rs.rows.push_back({rtl::Variant(static_cast<long long>(id)),
                           r.nome.empty() ? rtl::Variant::MakeNull() : rtl::Variant(r.nome), r.valor});
      rs.rowsAffected = -1;
    } else if (rtl::AnsiStartsText("INSERT INTO T", s)) {
      if (rtl::VarToStr(Bind(binds, "NOME")) == "FAIL") fail();
      int64_t id = rtl::VarToInt(Bind(binds, "ID"));
      if (rows.count(id)) fail();
      rows[id] = Row{rtl::VarToStr(Bind(binds, "NOME")), Bind(binds, "VALOR")};
      rs.rowsAffected = 1;
    } else if (rtl::AnsiStartsText("UPDATE T", s)) {
      if (rtl::VarToStr(Bind(binds, "NOME")) == "FAIL") fail();
      auto it = rows.find(rtl::VarToInt(Bind(binds, "OLD_ID")));
      if (it == rows.end()) return rs;
      Row r{rtl::VarToStr(Bind(binds, "NOME")), Bind(binds, "VALOR")};
      int64_t id = rtl::VarToInt(Bind(binds, "ID"));
      rows.erase(it);
      rows[id] = r;
      rs.rowsAffected = 1;
    } else if (rtl::AnsiStartsText("DELETE FROM T", s)) {
      rs.rowsAffected = static_cast<int64_t>(rows.erase(rtl::VarToInt(Bind(binds, "OLD_ID"))));
    } else {
      rs.rowsAffected = -1;
    }
    return rs;
  }
};

// A database "Data_Base" attached to a FakeSession, for the life of a test.
struct FakeDatabase {
  FakeSession session;
  db::TDatabase database;
  explicit FakeDatabase(const std::string& name = "Data_Base") {
    database.SetDatabaseName(name);
    database.SetHandle(&session);
  }
};

}  // namespace dbtest
