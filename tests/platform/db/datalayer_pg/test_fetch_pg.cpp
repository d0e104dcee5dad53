// Queries on the server read their rows a step at a time (a server cursor):
// with a step smaller than the list, moving, Locate, a filter, a sort and
// cached edits give what reading everything at once gives; the rows are
// those of the moment the query opened, whatever the session's transaction
// does meanwhile, and the server is not left inside a transaction once the
// rows are read or the query closed.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "tests/support/test_hostdb.h"

using namespace db;
using rtl::Variant;

namespace {

const char* const kNomes[] = {"Ana", "Bruno", "Carla", "Davi", "Eva", "Fabio", "Gil", "Helena", "Ivo"};

struct FetchPgTest : ::testing::Test {
  ConnectParams params = test_hostdb::FreshDatabase();
  std::unique_ptr<Session> session = OpenSession(params);
  std::unique_ptr<Session> other = OpenSession(params);
  TDatabase database;
  TQuery q;
  TUpdateSQL upd;

  FetchPgTest() {
    session->Execute("CREATE TABLE QUELM.T_LISTA (ID NUMBER(10) NOT NULL, NOME VARCHAR2(30), GRUPO NUMBER(2), "
                     "CONSTRAINT PK_T_LISTA PRIMARY KEY (ID))",
                     {});
    for (int id = 1; id <= 9; ++id)
      session->Execute("INSERT INTO QUELM.T_LISTA (ID, NOME, GRUPO) VALUES (:ID, :NOME, :GRUPO)",
                       {{"ID", TFieldType::ftFloat, id},
                        {"NOME", TFieldType::ftString, std::string(kNomes[id - 1])},
                        {"GRUPO", TFieldType::ftFloat, id % 2}});
    database.SetDatabaseName("Data_Base");
    database.SetHandle(session.get());
    q.SetDatabaseName("Data_Base");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    upd.ModifySQL().SetText("UPDATE QUELM.T_LISTA SET NOME = :NOME WHERE ID = :OLD_ID");
  }
  void OpenList(const std::string& where, const std::string& order, int step) {
    q.Close();
    q.SQL().SetText("SELECT ID, NOME FROM QUELM.T_LISTA WHERE GRUPO >= :GRUPO " + where + " ORDER BY " + order);
    q.ParamByName("GRUPO")->SetAsFloat(0);
    q.FetchRows = step;
    q.Open();
  }
  std::string Here() { return q.FieldByName("ID")->AsString() + "=" + q.FieldByName("NOME")->AsString(); }
  std::string Walk() {
    std::string s;
    for (q.First(); !q.Eof(); q.Next()) s += Here() + ";";
    return s;
  }
  std::string Committed() {
    ResultSet rs = other->Execute("SELECT ID, NOME FROM QUELM.T_LISTA ORDER BY ID", {});
    std::string s;
    for (const auto& r : rs.rows) s += r[0].AsString() + "=" + rtl::VarToStr(r[1]) + ";";
    return s;
  }
  // What the server says our connection is doing: "idle" or "idle in transaction".
  std::string ServerState() {
    const Variant pid = session->Execute("SELECT PG_BACKEND_PID() P FROM DUAL", {}).rows.at(0).at(0);
    ResultSet rs = other->Execute("SELECT STATE FROM PG_STAT_ACTIVITY WHERE PID = :P", {{"P", TFieldType::ftFloat, pid}});
    return rtl::VarToStr(rs.rows.at(0).at(0));
  }
};

struct Caso {
  const char* nome;
  const char* where;
  const char* order;
  const char* rows;
};

TEST_F(FetchPgTest, AnyStepGivesTheRowsOfReadingAllAtOnce) {
  const Caso casos[] = {
      {"everything", "", "ID", "1=Ana;2=Bruno;3=Carla;4=Davi;5=Eva;6=Fabio;7=Gil;8=Helena;9=Ivo;"},
      {"a filter", "AND NOME LIKE '%a%'", "ID", "1=Ana;3=Carla;4=Davi;5=Eva;6=Fabio;8=Helena;"},
      {"a sort", "", "NOME DESC", "9=Ivo;8=Helena;7=Gil;6=Fabio;5=Eva;4=Davi;3=Carla;2=Bruno;1=Ana;"},
      {"nothing", "AND NOME = 'Zeca'", "ID", ""},
  };
  for (const Caso& c : casos)
    for (int step : {1, 2, 4, 100}) {
      SCOPED_TRACE(std::string(c.nome) + ", step " + std::to_string(step));
      OpenList(c.where, c.order, step);
      EXPECT_EQ(Walk(), c.rows);
    }
}

TEST_F(FetchPgTest, LastLocateAndEditsReachBeyondTheFirstStep) {
  OpenList("", "ID", 2);
  EXPECT_FALSE(q.AllRead());
  EXPECT_TRUE(q.Locate("NOME", Variant("Helena")));
  EXPECT_EQ(Here(), "8=Helena");
  q.Edit();
  q.FieldByName("NOME")->SetAsString("Heloisa");
  q.Post();
  q.Last();
  EXPECT_EQ(Here(), "9=Ivo");
  EXPECT_EQ(q.RecordCount(), 9);
  database.StartTransaction();
  q.ApplyUpdates();
  database.Commit();
  q.CommitUpdates();
  EXPECT_EQ(Committed(), "1=Ana;2=Bruno;3=Carla;4=Davi;5=Eva;6=Fabio;7=Gil;8=Heloisa;9=Ivo;");
}

// What the session's transaction does while a list is partly read.
struct Passo {
  const char* nome;
  std::function<void(FetchPgTest&)> faz;
};

TEST_F(FetchPgTest, APartlyReadListKeepsTheRowsOfItsOpeningThroughTheSessionsTransactions) {
  const Passo passos[] = {
      {"opened outside, a transaction starts and commits",
       [](FetchPgTest& t) {
         t.database.StartTransaction();
         t.session->Execute("DELETE FROM QUELM.T_LISTA WHERE ID = 9", {});
         t.database.Commit();
       }},
      {"opened outside, a statement commits by itself",
       [](FetchPgTest& t) { t.session->Execute("DELETE FROM QUELM.T_LISTA WHERE ID = 9", {}); }},
      {"opened outside, a failing query",
       [](FetchPgTest& t) { EXPECT_THROW(t.session->Execute("SELECT 1 / 0 FROM DUAL", {}), EDatabaseError); }},
      {"opened outside, another list read to its end",
       [](FetchPgTest&) {
         TQuery other;
         other.SetDatabaseName("Data_Base");
         other.SQL().SetText("SELECT ID FROM QUELM.T_LISTA");
         other.FetchRows = 3;
         other.Open();
         EXPECT_EQ(other.RecordCount(), 9);
       }},
  };
  for (const Passo& p : passos) {
    SCOPED_TRACE(p.nome);
    OpenList("", "ID", 2);
    p.faz(*this);
    EXPECT_EQ(Walk(), "1=Ana;2=Bruno;3=Carla;4=Davi;5=Eva;6=Fabio;7=Gil;8=Helena;9=Ivo;");
    q.Close();
    session->Execute("DELETE FROM QUELM.T_LISTA WHERE ID = 9", {});
    session->Execute("INSERT INTO QUELM.T_LISTA (ID, NOME, GRUPO) VALUES (9, 'Ivo', 1)", {});
  }
}

TEST_F(FetchPgTest, AListOpenedInsideATransactionKeepsItsRowsWhenItEnds) {
  const Passo fins[] = {
      {"commit", [](FetchPgTest& t) { t.database.Commit(); }},
      {"rollback", [](FetchPgTest& t) { t.database.Rollback(); }},
      {"rollback to a savepoint made before it", [](FetchPgTest& t) {
         t.database.RollbackToSavepoint("ANTES");
         t.database.Rollback();
       }},
  };
  for (const Passo& fim : fins) {
    SCOPED_TRACE(fim.nome);
    database.StartTransaction();
    database.Savepoint("ANTES");
    session->Execute("INSERT INTO QUELM.T_LISTA (ID, NOME, GRUPO) VALUES (10, 'Joao', 0)", {});
    OpenList("", "ID", 2);
    fim.faz(*this);
    EXPECT_EQ(Walk(), "1=Ana;2=Bruno;3=Carla;4=Davi;5=Eva;6=Fabio;7=Gil;8=Helena;9=Ivo;10=Joao;");
    q.Close();
    session->Execute("DELETE FROM QUELM.T_LISTA WHERE ID = 10", {});
  }
}

TEST_F(FetchPgTest, TheServerLeavesTheTransactionOfTheListWhenItIsReadOrClosed) {
  EXPECT_EQ(ServerState(), "idle");
  OpenList("", "ID", 2);
  EXPECT_EQ(ServerState(), "idle in transaction");
  q.Last();
  EXPECT_EQ(ServerState(), "idle");
  OpenList("", "ID", 2);
  q.Close();
  EXPECT_EQ(ServerState(), "idle");
  OpenList("", "ID", 100);  // all in the first step
  EXPECT_EQ(ServerState(), "idle");
  EXPECT_TRUE(q.AllRead());
}

TEST_F(FetchPgTest, AFailingQueryInsideTheListsTransactionIsReportedAndTheListGoesOn) {
  OpenList("", "ID", 2);
  TQuery bad;
  bad.SetDatabaseName("Data_Base");
  bad.SQL().SetText("SELECT 1 / (ID - 5) X FROM QUELM.T_LISTA");  // row by row, in the order written
  bad.FetchRows = 2;
  bad.Open();
  EXPECT_THROW(bad.Last(), EDatabaseError);
  EXPECT_EQ(Walk(), "1=Ana;2=Bruno;3=Carla;4=Davi;5=Eva;6=Fabio;7=Gil;8=Helena;9=Ivo;");
}

}  // namespace
