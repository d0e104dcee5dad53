// Two users of the registry in one test: the library's connection
// forwarded to the session of the user who acts.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/db/session.h"

// The library's connection, forwarded to the session of the user who acts.
class SessaoDeQuemAge : public db::Session {
 public:
  SessaoDeQuemAge(db::Session& a, db::Session& b) : sessoes_{&a, &b} {}
  void Usa(int usuario) { atual_ = sessoes_[usuario]; }
  int Atual() const { return atual_ == sessoes_[0] ? 0 : 1; }
  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    return atual_->Execute(sql, binds);
  }
  void StartTransaction() override { atual_->StartTransaction(); }
  void Commit() override { atual_->Commit(); }
  void Rollback() override { atual_->Rollback(); }
  bool InTransaction() const override { return atual_->InTransaction(); }
  void Savepoint(const std::string& name) override { atual_->Savepoint(name); }
  void RollbackToSavepoint(const std::string& name) override { atual_->RollbackToSavepoint(name); }
  void ReleaseSavepoint(const std::string& name) override { atual_->ReleaseSavepoint(name); }
  bool Connected() const override { return true; }
  std::string UserName() const override { return atual_->UserName(); }
  void SetTrace(std::function<void(const db::TraceEntry&)>) override {}

 private:
  db::Session* sessoes_[2];
  db::Session* atual_ = sessoes_[0];
};
