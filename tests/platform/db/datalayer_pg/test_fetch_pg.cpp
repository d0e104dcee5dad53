// Queries on the server read their rows a step at a time (a server cursor):
// with a step smaller than the list, moving, Locate, a filter, a sort and
// cached edits give what reading everything at once gives, whether or not
// the rows fit in one step; the rows are those of the moment the query
// opened, whatever the session's transaction does meanwhile, as far as the
// rows read ahead when that transaction ends; past them a long list reads
// on in order and the server kept nothing of it; a row the list cannot give
// fails the list, never the session's commit; and the server is not left
// inside a transaction once the rows are read or the query closed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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

TEST_F(FetchPgTest, AQueryGivesAllItsRowsWhetherOrNotTheyFitInAStep) {
  // One statement, in this order: more rows than a step, fewer, as many,
  // one more, more again, none.
  q.SQL().SetText("SELECT ID, NOME FROM QUELM.T_LISTA WHERE ID <= :ATE ORDER BY ID");
  q.FetchRows = 4;
  for (int ate : {9, 3, 4, 5, 9, 0}) {
    SCOPED_TRACE(ate);
    q.Close();
    q.ParamByName("ATE")->SetAsFloat(ate);
    q.Open();
    if (ate != 4) {
      EXPECT_EQ(q.AllRead(), ate < 4);
    }
    std::string rows;
    for (int id = 1; id <= ate; ++id) rows += std::to_string(id) + "=" + kNomes[id - 1] + ";";
    EXPECT_EQ(Walk(), rows);
  }
}

TEST_F(FetchPgTest, AQueryHasTheSameFieldsWhetherOrNotItsRowsFitInAStep) {
  session->Execute(
      "CREATE TABLE QUELM.T_FICHA (ID NUMBER(10), NOME VARCHAR2(30), VALOR NUMBER(12,2), DATA DATE, "
      "OBS CLOB)",
      {});
  for (int id = 1; id <= 3; ++id)
    session->Execute("INSERT INTO QUELM.T_FICHA (ID, NOME, VALOR, DATA, OBS) VALUES (:ID, 'Nome', 1.5, SYSDATE, 'Obs')",
                     {{"ID", TFieldType::ftFloat, id}});
  TQuery t;
  t.SetDatabaseName("Data_Base");
  t.SQL().SetText(
      "SELECT ID, NOME, NOME \"Nome Dito\", VALOR, DATA, OBS, 'x' || NOME TEXTO FROM QUELM.T_FICHA ORDER BY ID");
  for (int step : {100, 1}) {
    SCOPED_TRACE(step);
    t.Close();
    t.FetchRows = step;
    t.Open();
    std::string fields;
    for (int i = 0; i < t.FieldCount(); ++i)
      fields +=
          t.Fields(i)->FieldName() + " " + t.Fields(i)->ClassName() + " " + std::to_string(t.Fields(i)->Size()) + ";";
    EXPECT_EQ(
        fields,
        "ID TFloatField 0;NOME TStringField 30;Nome Dito TStringField 30;VALOR TFloatField 0;DATA TDateTimeField 0;"
        "OBS TMemoField 0;TEXTO TStringField 0;");
    EXPECT_EQ(t.FieldByName("Nome Dito")->AsString(), "Nome");
    EXPECT_EQ(t.FieldByName("OBS")->AsString(), "Obs");
  }
}

TEST_F(FetchPgTest, ARowTheListCannotGiveWhenTheTransactionEndsFailsTheListAndNotTheCommit) {
  for (bool dentro : {true, false}) {
    SCOPED_TRACE(dentro ? "opened in the transaction that commits" : "opened outside, a statement commits by itself");
    if (dentro) database.StartTransaction();
    q.Close();
    q.SQL().SetText("SELECT ID, 1 / (ID - 6) X FROM QUELM.T_LISTA ORDER BY ID");  // no row 6
    q.FetchRows = 2;
    q.Open();
    session->Execute("INSERT INTO QUELM.T_LISTA (ID, NOME, GRUPO) VALUES (20, 'Zeca', 0)", {});
    if (dentro) {
      EXPECT_NO_THROW(database.Commit());
    }
    EXPECT_FALSE(database.InTransaction());
    EXPECT_NE(Committed().find("20=Zeca;"), std::string::npos);
    std::string read;
    EXPECT_THROW(for (q.First(); !q.Eof(); q.Next()) read += q.FieldByName("ID")->AsString() + ";", EDatabaseError);
    EXPECT_EQ(read, "1;2;");
    q.Close();
    session->Execute("DELETE FROM QUELM.T_LISTA WHERE ID = 20", {});
  }
}

// A list far longer than its read-ahead, over a table bigger than the
// server's memory for sorting and keeping rows and bigger than a quarter of
// its buffers (where scans may start where another one is), in the table's
// order (no ORDER BY).
struct ListaGrandeTest : FetchPgTest {
  ListaGrandeTest() {
    session->Execute("CREATE TABLE QUELM.T_GRANDE (ID NUMBER(10) NOT NULL, NOME VARCHAR2(150))", {});
    session->Execute(
        "INSERT INTO QUELM.T_GRANDE (ID, NOME) SELECT G, RPAD('NOME ' || G, 150, '.') "
        "FROM GENERATE_SERIES(1, 200000) G",
        {});
  }
  // What the server wrote to temporary files for this database so far (the
  // session's counts reach the statistics once it is idle outside a
  // transaction).
  double TempBytes() {
    session->Execute("SELECT PG_STAT_FORCE_NEXT_FLUSH() FROM DUAL", {});
    return other->Execute("SELECT TEMP_BYTES FROM PG_STAT_DATABASE WHERE DATNAME = CURRENT_DATABASE()", {})
        .rows.at(0)
        .at(0)
        .AsFloat();
  }
};

TEST_F(ListaGrandeTest, EndingTheSessionsWorkWhileTheListIsOpenLeavesTheServerNothingToKeepAndTheListReadsOn) {
  struct Caso {
    const char* nome;
    std::function<void(FetchPgTest&)> antes;  // before the list opens
    std::function<void(FetchPgTest&)> grava;  // while it is open
  };
  auto nada = [](FetchPgTest&) {};
  auto escreve = [](FetchPgTest& t) { t.session->Execute("UPDATE QUELM.T_LISTA SET NOME = 'Ana' WHERE ID = 1", {}); };
  const Caso casos[] = {
      {"a transaction of the session commits", nada,
       [&](FetchPgTest& t) {
         t.database.StartTransaction();
         escreve(t);
         t.database.Commit();
       }},
      {"a statement commits by itself", nada, escreve},
      {"the transaction it was opened in commits", [](FetchPgTest& t) { t.database.StartTransaction(); },
       [&](FetchPgTest& t) {
         escreve(t);
         t.database.Commit();
       }},
      {"the transaction it was opened in rolls back", [](FetchPgTest& t) { t.database.StartTransaction(); },
       [&](FetchPgTest& t) {
         escreve(t);
         t.database.Rollback();
       }},
      {"a savepoint made before it is rolled back",
       [](FetchPgTest& t) {
         t.database.StartTransaction();
         t.database.Savepoint("ANTES");
       },
       [&](FetchPgTest& t) {
         escreve(t);
         t.database.RollbackToSavepoint("ANTES");
         t.database.Commit();
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const double antes = TempBytes();
    c.antes(*this);
    q.Close();
    q.SQL().SetText("SELECT ID, NOME FROM QUELM.T_GRANDE");
    q.FetchRows = 500;
    q.Open();
    q.SetRecNo(1500);
    ASSERT_EQ(q.FieldByName("ID")->AsInteger(), 1500);
    c.grava(*this);
    EXPECT_FALSE(database.InTransaction());
    int id = 1500;
    while (id < 3000 && q.MoveBy(1) == 1 && q.FieldByName("ID")->AsInteger() == id + 1) ++id;
    EXPECT_EQ(id, 3000) << "the row after " << id << " is " << q.FieldByName("ID")->AsString();
    EXPECT_FALSE(q.AllRead());
    q.Close();
    EXPECT_EQ(TempBytes(), antes);
  }
}

// A list longer than what is read ahead when the session's transaction
// ends, in key order: ids 10, 20, ..., 20000, with a column computed anew
// each time the query runs (the row number).
struct ListaOrdenadaTest : FetchPgTest {
  static constexpr int kLinhas = 2000;
  ListaOrdenadaTest() {
    session->Execute("CREATE TABLE QUELM.T_ORDEM (ID NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(30))", {});
    session->Execute("INSERT INTO QUELM.T_ORDEM (ID, NOME) SELECT G * 10, 'NOME ' || G FROM GENERATE_SERIES(1, 2000) G",
                     {});
    q.SetCachedUpdates(false);
    q.SetUpdateObject(nullptr);
    q.SQL().SetText("SELECT ID, NOME, ROWNUM N FROM QUELM.T_ORDEM ORDER BY ID");
    q.FetchRows = 50;
  }
};

TEST_F(ListaOrdenadaTest, RowsAddedOrRemovedBeforeTheReadPlaceNeitherComeTwiceNorPushRowsOut) {
  struct Caso {
    const char* nome;
    bool propria;     // written by the session of the list, else by another user
    const char* sql;  // committed after the session's own save, while the list is open
    bool depois;      // rows added past the read place: the list gives them in their place
  };
  const Caso casos[] = {
      {"another user adds rows before it", false,
       "INSERT INTO QUELM.T_ORDEM (ID, NOME) SELECT G * 10 + 5, 'NOVO' FROM GENERATE_SERIES(1, 30) G", false},
      {"another user removes rows before it", false, "DELETE FROM QUELM.T_ORDEM WHERE ID BETWEEN 100 AND 300", false},
      {"the session adds a row before it", true, "INSERT INTO QUELM.T_ORDEM (ID, NOME) VALUES (15, 'NOVO')", false},
      {"the session removes a row before it", true, "DELETE FROM QUELM.T_ORDEM WHERE ID = 20", false},
      {"another user adds rows after it", false,
       "INSERT INTO QUELM.T_ORDEM (ID, NOME) SELECT G * 10 + 5, 'NOVO' FROM GENERATE_SERIES(1500, 1509) G", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    q.Close();
    q.Open();
    q.SetRecNo(40);
    ASSERT_EQ(q.FieldByName("ID")->AsInteger(), 400);
    // the session's save ends the list's transaction while it is open
    database.StartTransaction();
    session->Execute("UPDATE QUELM.T_LISTA SET NOME = 'Ana' WHERE ID = 1", {});
    database.Commit();
    (c.propria ? *session : *other).Execute(c.sql, {});
    // From the row after the grid's place on: every row once, in order.
    std::string read, expected;
    int rows = 40;
    for (int id = 410; id <= kLinhas * 10; id += 10, ++rows) {
      expected += std::to_string(id) + ";";
      if (c.depois && id >= 15000 && id <= 15090) {
        expected += std::to_string(id + 5) + ";";
        ++rows;
      }
    }
    while (q.MoveBy(1) == 1) read += q.FieldByName("ID")->AsString() + ";";
    EXPECT_EQ(read, expected);
    EXPECT_EQ(q.RecordCount(), rows);
    q.Close();
    other->Execute("DELETE FROM QUELM.T_ORDEM WHERE MOD(ID, 10) <> 0", {});
    other->Execute("INSERT INTO QUELM.T_ORDEM (ID, NOME) SELECT G * 10, 'NOME ' || G FROM GENERATE_SERIES(1, 2000) G "
                   "WHERE NOT EXISTS (SELECT 1 FROM QUELM.T_ORDEM O WHERE O.ID = G * 10)",
                   {});
  }
}

TEST_F(ListaOrdenadaTest, WhenTheRowsAroundTheReadPlaceAreGoneTheListFailsAndGivesNoWrongRow) {
  q.Open();
  q.SetRecNo(40);
  database.StartTransaction();
  session->Execute("UPDATE QUELM.T_LISTA SET NOME = 'Ana' WHERE ID = 1", {});
  database.Commit();
  other->Execute("DELETE FROM QUELM.T_ORDEM WHERE ID BETWEEN 410 AND 5000", {});
  std::string read;
  int id = 400;
  EXPECT_THROW(
      while (q.MoveBy(1) == 1) {
        id += 10;
        read += q.FieldByName("ID")->AsInteger() == id ? "" : q.FieldByName("ID")->AsString() + " after " +
                                                                  std::to_string(id - 10) + ";";
      },
      EDatabaseError);
  EXPECT_EQ(read, "");  // the rows read ahead at the commit, in order, then the error
  EXPECT_GT(id, 400);
  EXPECT_LT(id, 5000);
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
