// A test session in front of a real one: every call goes through to it, so
// that a test can make chosen calls fail by overriding them. Its savepoints
// are the Session's default (unsupported); the fault-injecting session
// (sessao_falhas.h) forwards them too.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/session.h"

class SessaoEncaminhada : public db::Session {
 public:
  explicit SessaoEncaminhada(db::Session& real) : real_(real) {}
  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    return real_.Execute(sql, binds);
  }
  void StartTransaction() override { real_.StartTransaction(); }
  void Commit() override { real_.Commit(); }
  void Rollback() override { real_.Rollback(); }
  bool InTransaction() const override { return real_.InTransaction(); }
  bool Connected() const override { return real_.Connected(); }
  std::string UserName() const override { return real_.UserName(); }
  void SetTrace(std::function<void(const db::TraceEntry&)> sink) override { real_.SetTrace(std::move(sink)); }

 protected:
  db::Session& real() { return real_; }

 private:
  db::Session& real_;
};

// The error the database gives for a lost connection.
inline db::EDBEngineError ConexaoPerdida() {
  return db::EDBEngineError("General SQL error.\nORA-03113: end-of-file on communication channel", 3113,
                            "ORA-03113: end-of-file on communication channel");
}
