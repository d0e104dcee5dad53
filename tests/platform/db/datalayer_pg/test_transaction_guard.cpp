// The transaction guard on the PostgreSQL session: the scope's work undone on
// an exception and on an early return, kept when confirmed; a savepoint
// inside an open transaction; and what it does when the server fails it.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "platform/db/transaction.h"
#include "tests/support/sessao_falhas.h"
#include "tests/support/test_hostdb.h"

using namespace db;

namespace {

enum class TFim { Excecao, RetornoAntecipado, Confirmado };

struct TCaso {
  const char* nome;
  bool dentroDeTransacao;  // the guard opens inside a transaction already open
  TFim fim;
  bool mantem;  // the guard's row is in the database after the outer commit
};
void PrintTo(const TCaso& c, std::ostream* os) { *os << c.nome; }

class GuardTest : public ::testing::TestWithParam<TCaso> {
 protected:
  GuardTest() {
    session->Execute("CREATE TABLE QUELM.T_GUARDA (ID NUMBER(10) NOT NULL, CONSTRAINT PK_T_GUARDA PRIMARY KEY (ID))",
                     {});
    database.SetDatabaseName("Data_Base");
    database.SetHandle(&falhas);
  }
  ~GuardTest() override { database.SetHandle(nullptr); }

  void Insere(int id) {
    TQuery q;
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("INSERT INTO QUELM.T_GUARDA (ID) VALUES (:ID)");
    q.ParamByName("ID")->SetAsInteger(id);
    q.ExecSQL();
  }
  // The rows as another connection sees them.
  std::string Gravados() {
    std::string s;
    for (const auto& r : other->Execute("SELECT ID FROM QUELM.T_GUARDA ORDER BY ID", {}).rows) s += r[0].AsString() + ";";
    return s;
  }
  // Runs the guard's scope the way the case ends it.
  void Escopo(TFim fim, int id) {
    TTransactionGuard trabalho(database);
    Insere(id);
    if (fim == TFim::Excecao) throw rtl::Exception("falha no meio");
    if (fim == TFim::RetornoAntecipado) return;
    trabalho.Commit();
  }

  ConnectParams params = test_hostdb::FreshDatabase();
  std::unique_ptr<Session> session = OpenSession(params);
  std::unique_ptr<Session> other = OpenSession(params);
  SessaoFalhas falhas{*session};
  TDatabase database;
};

TEST_P(GuardTest, UndoesUnlessConfirmed) {
  const TCaso& c = GetParam();
  if (c.dentroDeTransacao) {
    database.StartTransaction();
    Insere(1);
  }
  if (c.fim == TFim::Excecao)
    EXPECT_THROW(Escopo(c.fim, 2), rtl::Exception);
  else
    Escopo(c.fim, 2);
  // The guard never ends a transaction it did not start.
  EXPECT_EQ(database.InTransaction(), c.dentroDeTransacao);
  if (c.dentroDeTransacao) {
    EXPECT_EQ(Gravados(), "");
    database.Commit();
  }
  std::string esperado = c.dentroDeTransacao ? "1;" : "";
  if (c.mantem) esperado += "2;";
  EXPECT_EQ(Gravados(), esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Guard, GuardTest,
    ::testing::Values(TCaso{"OwnTransactionException", false, TFim::Excecao, false},
                      TCaso{"OwnTransactionEarlyReturn", false, TFim::RetornoAntecipado, false},
                      TCaso{"OwnTransactionConfirmed", false, TFim::Confirmado, true},
                      TCaso{"SavepointException", true, TFim::Excecao, false},
                      TCaso{"SavepointEarlyReturn", true, TFim::RetornoAntecipado, false},
                      TCaso{"SavepointConfirmed", true, TFim::Confirmado, true}),
    [](const ::testing::TestParamInfo<TCaso>& i) { return std::string(i.param.nome); });

using GuardFalhas = GuardTest;

TEST_F(GuardFalhas, ARefusedCommitIsRaisedAndTheWorkStillRolledBack) {
  falhas.Arma(TPontoFalha::Commit);
  EXPECT_THROW(Escopo(TFim::Confirmado, 2), EDBEngineError);
  falhas.Desarma();
  EXPECT_FALSE(database.InTransaction());
  EXPECT_EQ(Gravados(), "");
}

TEST_F(GuardFalhas, AFailingUndoNeverRaisesAndTheCallersErrorGoesOn) {
  falhas.Arma(TPontoFalha::Rollback);
  try {
    Escopo(TFim::Excecao, 2);
    ADD_FAILURE() << "no exception";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message, "falha no meio");
  }
  EXPECT_EQ(falhas.Disparos(TPontoFalha::Rollback), 1);
  EXPECT_FALSE(database.InTransaction());
  EXPECT_EQ(Gravados(), "");
}

// A savepoint that cannot be gone back to takes the enclosing transaction
// with it: committing that transaction later would keep half of the work.
TEST_F(GuardFalhas, ASavepointThatCannotBeUndoneRollsBackTheWholeTransaction) {
  database.StartTransaction();
  Insere(1);
  falhas.Arma(TPontoFalha::Rollback, {}, 1);
  EXPECT_THROW(Escopo(TFim::Excecao, 2), rtl::Exception);
  EXPECT_EQ(falhas.Disparos(TPontoFalha::Rollback), 1);
  falhas.Desarma();
  EXPECT_FALSE(database.InTransaction());
  EXPECT_EQ(Gravados(), "");
}

TEST_F(GuardFalhas, ASavepointThatCannotBeMadeLeavesTheEnclosingWorkAlone) {
  database.StartTransaction();
  Insere(1);
  falhas.Arma(TPontoFalha::Savepoint);
  EXPECT_THROW(Escopo(TFim::Confirmado, 2), EDBEngineError);
  falhas.Desarma();
  EXPECT_TRUE(database.InTransaction());
  database.Commit();
  EXPECT_EQ(Gravados(), "1;");
}

// Every fault point of a guard inside another: the database is as it was
// after each, and no transaction is left open.
TEST_F(GuardFalhas, AtEveryFaultPointNothingIsKept) {
  Insere(1);
  EmCadaPontoDeFalha(
      falhas, PontosDeFalha("INSERT INTO QUELM.T_GUARDA"),
      [&] {
        try {
          TTransactionGuard externo(database);
          Escopo(TFim::Confirmado, 2);
          externo.Commit();
          ADD_FAILURE() << "the fault was not raised";
        } catch (const EDBEngineError&) {
        }
      },
      [&] {
        EXPECT_FALSE(database.InTransaction());
        EXPECT_EQ(Gravados(), "1;");
      });
}

TEST_F(GuardFalhas, AnAdoptedTransactionIsRolledBackUnlessCommitted) {
  session->StartTransaction();
  session->Execute("INSERT INTO QUELM.T_GUARDA (ID) VALUES (5)", {});
  {
    SessionTransactionGuard resto = SessionTransactionGuard::Adopt(*session);
    EXPECT_TRUE(resto.Pending());
  }
  EXPECT_FALSE(session->InTransaction());
  EXPECT_EQ(Gravados(), "");
  SessionTransactionGuard nada = SessionTransactionGuard::Adopt(*session);
  EXPECT_FALSE(nada.Pending());
}

// Writes of cached updates rolled back by the guard are pending again.
TEST_F(GuardFalhas, CachedUpdatesUndoneByTheGuardArePendingAgain) {
  TQuery q;
  TUpdateSQL upd;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText("SELECT ID FROM QUELM.T_GUARDA ORDER BY ID");
  q.SetCachedUpdates(true);
  q.SetUpdateObject(&upd);
  upd.InsertSQL().SetText("INSERT INTO QUELM.T_GUARDA (ID) VALUES (:ID)");
  q.Open();
  q.Append();
  q.FieldByName("ID")->SetAsInteger(7);
  q.Post();
  falhas.Arma(TPontoFalha::Commit);
  {
    TTransactionGuard trabalho(database);
    q.ApplyUpdates();
    EXPECT_THROW(trabalho.Commit(), EDBEngineError);
  }
  falhas.Desarma();
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Gravados(), "");
  {
    TTransactionGuard trabalho(database);
    q.ApplyUpdates();
    trabalho.Commit();
  }
  q.CommitUpdates();
  EXPECT_EQ(Gravados(), "7;");
}

}  // namespace
