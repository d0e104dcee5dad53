// The fault-injecting session: it forwards to a real one (savepoints too)
// and fails the calls it is told to, at four points:
//   Comando    a statement (raises before it runs, as a refused one: the
//              transaction goes on without it);
//   Commit     the commit (raises and keeps the transaction open, as a
//              refused commit leaves it for the rollback);
//   Savepoint  making or releasing a savepoint (raises, nothing done);
//   Rollback   a rollback, which still ends the transaction on the server
//              (the connection broke on the way back), or a rollback to a
//              savepoint, which raises and undoes nothing.
// A fault fails every matching call while it is armed, only the n-th
// (TFalha::vez), or every n-th (TFalha::cada). EmCadaPontoDeFalha runs a test body once per point and
// checks an invariant after each run: the way every save gets its failure
// tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/sessao_encaminhada.h"

enum class TPontoFalha { Comando, Commit, Savepoint, Rollback };

inline const char* NomePonto(TPontoFalha p) {
  switch (p) {
    case TPontoFalha::Comando:
      return "statement";
    case TPontoFalha::Commit:
      return "commit";
    case TPontoFalha::Savepoint:
      return "savepoint";
    case TPontoFalha::Rollback:
      return "rollback";
  }
  return "?";
}

struct TFalha {
  TPontoFalha ponto = TPontoFalha::Comando;
  // Comando: the statements whose text holds it (empty: every statement).
  std::string trecho;
  // 0: every matching call while armed; n: the n-th matching call alone.
  int vez = 0;
  // What it raises (empty: the default of the point).
  std::optional<db::EDBEngineError> erro;
  // n: every n-th matching call (with vez 0).
  int cada = 0;
};

// The refusals the points raise by default.
inline db::EDBEngineError CommitRecusado() {
  return db::EDBEngineError("General SQL error.\nORA-02091: transaction rolled back", 2091,
                            "ORA-02091: transaction rolled back");
}
inline db::EDBEngineError RestricaoVioladaTeste() {
  return db::EDBEngineError("General SQL error.\nORA-02290: check constraint (QUELM.TESTE) violated", 2290,
                            "ORA-02290: check constraint (QUELM.TESTE) violated");
}

class SessaoFalhas : public SessaoEncaminhada {
 public:
  using SessaoEncaminhada::SessaoEncaminhada;

  // Arms `falha` (replacing the one armed at its point).
  void Arma(TFalha falha) {
    Armada& a = armadas_[falha.ponto];
    a.falha = std::move(falha);
    a.vistas = 0;
    a.disparos = 0;
  }
  void Arma(TPontoFalha ponto, std::string trecho = {}, int vez = 0) {
    Arma(TFalha{ponto, std::move(trecho), vez, std::nullopt});
  }
  void Desarma(TPontoFalha ponto) { armadas_.erase(ponto); }
  void Desarma() { armadas_.clear(); }
  // How often the fault armed at `ponto` fired since it was armed.
  int Disparos(TPontoFalha ponto) const {
    auto i = armadas_.find(ponto);
    return i == armadas_.end() ? 0 : i->second.disparos;
  }
  // Commits that went through to the server.
  int Commits = 0;

  db::ResultSet Execute(std::string_view sql, const std::vector<db::BindValue>& binds) override {
    Verifica(TPontoFalha::Comando, sql);
    return SessaoEncaminhada::Execute(sql, binds);
  }
  void Commit() override {
    Verifica(TPontoFalha::Commit, {});
    SessaoEncaminhada::Commit();
    ++Commits;
  }
  void Rollback() override {
    if (Dispara(TPontoFalha::Rollback, {})) {
      SessaoEncaminhada::Rollback();
      Lanca(TPontoFalha::Rollback);
    }
    SessaoEncaminhada::Rollback();
  }
  void Savepoint(const std::string& name) override {
    Verifica(TPontoFalha::Savepoint, {});
    real().Savepoint(name);
  }
  void ReleaseSavepoint(const std::string& name) override {
    Verifica(TPontoFalha::Savepoint, {});
    real().ReleaseSavepoint(name);
  }
  void RollbackToSavepoint(const std::string& name) override {
    Verifica(TPontoFalha::Rollback, {});
    real().RollbackToSavepoint(name);
  }

 private:
  struct Armada {
    TFalha falha;
    int vistas = 0;
    int disparos = 0;
  };
  bool Dispara(TPontoFalha ponto, std::string_view sql) {
    auto i = armadas_.find(ponto);
    if (i == armadas_.end()) return false;
    Armada& a = i->second;
    if (ponto == TPontoFalha::Comando && sql.find(a.falha.trecho) == std::string_view::npos) return false;
    ++a.vistas;
    if (a.falha.vez != 0 && a.vistas != a.falha.vez) return false;
    if (a.falha.cada != 0 && a.vistas % a.falha.cada != 0) return false;
    ++a.disparos;
    return true;
  }
  [[noreturn]] void Lanca(TPontoFalha ponto) {
    const Armada& a = armadas_.at(ponto);
    if (a.falha.erro) throw *a.falha.erro;
    if (ponto == TPontoFalha::Commit) throw CommitRecusado();
    throw ConexaoPerdida();
  }
  void Verifica(TPontoFalha ponto, std::string_view sql) {
    if (Dispara(ponto, sql)) Lanca(ponto);
  }
  std::map<TPontoFalha, Armada> armadas_;
};

// One run of EmCadaPontoDeFalha: the faults armed together, and its name.
struct TCasoFalha {
  std::string nome;
  std::vector<TFalha> falhas;
};

// The four points for a body that writes: the statement holding `comando`
// fails; the commit fails; the first savepoint fails; the statement fails
// and so does the first rollback that follows.
inline std::vector<TCasoFalha> PontosDeFalha(const std::string& comando) {
  return {
      {"statement", {{TPontoFalha::Comando, comando, 1, std::nullopt}}},
      {"commit", {{TPontoFalha::Commit, {}, 1, std::nullopt}}},
      {"savepoint", {{TPontoFalha::Savepoint, {}, 1, std::nullopt}}},
      {"rollback",
       {{TPontoFalha::Comando, comando, 1, std::nullopt}, {TPontoFalha::Rollback, {}, 1, std::nullopt}}},
  };
}

// Runs `corpo` once per case, with the case's faults armed on `sessao`, then
// disarms them and runs `invariante`. A fault that did not fire fails the
// test: the body never reached that point, so the run showed nothing.
inline void EmCadaPontoDeFalha(SessaoFalhas& sessao, const std::vector<TCasoFalha>& casos,
                               const std::function<void()>& corpo, const std::function<void()>& invariante) {
  for (const TCasoFalha& caso : casos) {
    SCOPED_TRACE("fault at the " + caso.nome);
    sessao.Desarma();
    for (const TFalha& f : caso.falhas) sessao.Arma(f);
    corpo();
    for (const TFalha& f : caso.falhas)
      EXPECT_GT(sessao.Disparos(f.ponto), 0) << "the " << NomePonto(f.ponto) << " fault never fired";
    sessao.Desarma();
    invariante();
  }
}
