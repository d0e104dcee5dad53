// Queries on the server read their rows a step at a time (a server cursor):
// with a step smaller than the list, moving, Locate, a filter, a sort and
// cached edits give what reading everything at once gives, whether or not
// the rows fit in one step; the rows are those of the moment the query
// opened, whatever the session's transaction does meanwhile, as far as the
// rows read ahead when that transaction ends; past them a long list reads
// on in order, and the server keeps nothing of it once it is closed; a row the list cannot give
// fails the list, never the session's commit; and the server is not left
// inside a transaction once the rows are read or the query closed.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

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

// Over the table (read on by its key) and over a view of it (the rows left
// kept by the server, or read at the end of the transaction it was opened in).
TEST_F(FetchPgTest, ARowTheListCannotGiveWhenTheTransactionEndsFailsTheListAndNotTheCommit) {
  session->Execute("CREATE VIEW QUELM.V_LISTA AS SELECT * FROM QUELM.T_LISTA", {});
  for (const char* lista : {"QUELM.T_LISTA", "QUELM.V_LISTA"})
    for (bool dentro : {true, false}) {
      SCOPED_TRACE(std::string(lista) + (dentro ? ", opened in the transaction that commits"
                                                : ", opened outside, a statement commits by itself"));
      if (dentro) database.StartTransaction();
      q.Close();
      q.SQL().SetText(std::string("SELECT ID, 1 / (ID - 6) X FROM ") + lista + " ORDER BY ID");  // no row 6
      q.FetchRows = 2;
      q.Open();
      session->Execute("INSERT INTO QUELM.T_LISTA (ID, NOME, GRUPO) VALUES (20, 'Zeca', 0)", {});
      if (dentro) {
        EXPECT_NO_THROW(database.Commit());
      }
      EXPECT_FALSE(database.InTransaction());
      EXPECT_NE(Committed().find("20=Zeca;"), std::string::npos);
      std::string read, error;
      try {
        for (q.First(); !q.Eof(); q.Next()) read += q.FieldByName("ID")->AsString() + ";";
      } catch (const EListInterrupted& e) {
        error = e.Cause;
      }
      EXPECT_EQ(read, "1;2;");
      EXPECT_NE(error.find("ORA-01476"), std::string::npos) << error;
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

// Opened outside the session's transaction, the list's rows left are kept by
// the server until it closes; opened inside it, they are read at its end.
TEST_F(ListaGrandeTest, EndingTheSessionsWorkWhileTheListIsOpenLeavesTheServerNothingOnceItClosesAndTheListReadsOn) {
  struct Caso {
    const char* nome;
    std::function<void(FetchPgTest&)> antes;  // before the list opens
    std::function<void(FetchPgTest&)> grava;  // while it is open
    bool guardadas = false;                   // the server keeps the rows left
  };
  auto nada = [](FetchPgTest&) {};
  auto escreve = [](FetchPgTest& t) { t.session->Execute("UPDATE QUELM.T_LISTA SET NOME = 'Ana' WHERE ID = 1", {}); };
  const Caso casos[] = {
      {"a transaction of the session commits", nada,
       [&](FetchPgTest& t) {
         t.database.StartTransaction();
         escreve(t);
         t.database.Commit();
       },
       true},
      {"a statement commits by itself", nada, escreve, true},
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
    const ResultSet cursores = session->Execute("SELECT COUNT(*) FROM PG_CURSORS WHERE NAME LIKE 'quelm%'", {});
    EXPECT_EQ(cursores.rows.at(0).at(0).AsInteger(), 0);
    if (!c.guardadas) {
      EXPECT_EQ(TempBytes(), antes);
    }
  }
}

// A list longer than what is read ahead when the session's transaction
// ends, in key order: ids 10, 20, ..., 20000, with a column computed anew
// each time the query runs (the clock).
struct ListaOrdenadaTest : FetchPgTest {
  static constexpr int kLinhas = 2000;
  ListaOrdenadaTest() {
    session->Execute("CREATE TABLE QUELM.T_ORDEM (ID NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(30))", {});
    session->Execute("INSERT INTO QUELM.T_ORDEM (ID, NOME) SELECT G * 10, 'NOME ' || G FROM GENERATE_SERIES(1, 2000) G",
                     {});
    q.SetCachedUpdates(false);
    q.SetUpdateObject(nullptr);
    q.SQL().SetText("SELECT ID, NOME, SYSDATE AGORA FROM QUELM.T_ORDEM ORDER BY ID");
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

TEST_F(ListaOrdenadaTest, WhenTheRowsAroundTheReadPlaceAreGoneTheListGoesOnAfterThem) {
  q.Open();
  q.SetRecNo(40);
  database.StartTransaction();
  session->Execute("UPDATE QUELM.T_LISTA SET NOME = 'Ana' WHERE ID = 1", {});
  database.Commit();
  other->Execute("DELETE FROM QUELM.T_ORDEM WHERE ID BETWEEN 410 AND 5000", {});
  // the rows read before the commit and ahead at it, then the first one left after them
  std::string read;
  int id = 400;
  while (q.MoveBy(1) == 1 && q.FieldByName("ID")->AsInteger() == id + 10) id += 10;
  EXPECT_GE(id, 400 + 10 * 25);
  EXPECT_LE(id, 5000);
  EXPECT_EQ(q.FieldByName("ID")->AsInteger(), 5010);
  while (q.MoveBy(1) == 1) read += q.FieldByName("ID")->AsString() + ";";
  std::string expected;
  for (int rest = 5020; rest <= kLinhas * 10; rest += 10) expected += std::to_string(rest) + ";";
  EXPECT_EQ(read, expected);
}

// How many times the server runs a list's statement: a volatile function in
// an uncorrelated sub-query of its condition draws from a sequence once per
// execution. A list runs once whatever it gave last time; so does a text
// that looks like one row but gives many: a select list's sub-query that
// begins with WITH, a package's function named like an aggregate, a
// function that gives a set beside an aggregate or from DUAL.
TEST_F(ListaOrdenadaTest, AListsStatementRunsOnceEachTimeItOpens) {
  session->Execute("CREATE SEQUENCE QUELM.S_EXECUCOES", {});
  session->Execute("CREATE FUNCTION quelm.execucao() RETURNS numeric LANGUAGE sql VOLATILE AS "
                   "'SELECT nextval(''quelm.s_execucoes'')'",
                   {});
  session->Execute(
      "CREATE FUNCTION quelm.pkg_audc__max(a numeric, b numeric) RETURNS numeric LANGUAGE sql "
      "IMMUTABLE AS 'SELECT GREATEST(a, b)'",
      {});
  auto execucoes = [&] {
    return other->Execute("SELECT LAST_VALUE FROM QUELM.S_EXECUCOES", {}).rows.at(0).at(0).AsInteger();
  };
  session->Execute("SELECT QUELM.S_EXECUCOES.NEXTVAL FROM DUAL", {});
  const std::string ate = "(SELECT QUELM.EXECUCAO() * 0 + :ATE FROM DUAL)";
  const std::string lista = "SELECT ID, NOME FROM QUELM.T_ORDEM WHERE ID <= " + ate + " ORDER BY NOME";
  const std::string with =
      "SELECT (WITH Q AS (SELECT 1 N FROM DUAL) SELECT COUNT(*) FROM Q) N FROM QUELM.T_ORDEM WHERE ID <= " + ate;
  const std::string pacote = "SELECT QUELM.PKG_AUDC.MAX(A.ID, 0) M FROM QUELM.T_ORDEM A WHERE A.ID <= " + ate;
  const std::string sessenta = "REGEXP_SPLIT_TO_TABLE(RPAD('a', 119, ',a'), ',')";  // 60 rows of "a"
  const std::string conjunto = "SELECT COUNT(*) N, " + sessenta + " P FROM QUELM.T_ORDEM WHERE ID <= " + ate;
  const std::string dual = "SELECT " + sessenta + " P FROM DUAL WHERE 0 <= " + ate;
  const std::string contagem = "SELECT COUNT(*) N FROM QUELM.T_ORDEM WHERE ID <= " + ate;
  struct Caso {
    const char* nome;
    const std::string& sql;
    const char* ate;  // the list's last id
    int linhas;
  };
  const Caso casos[] = {
      {"more rows than a batch, the text's first run in the session", lista, "20000", kLinhas},
      {"more rows than a batch again", lista, "20000", kLinhas},
      {"fewer rows than a batch", lista, "300", 30},
      {"fewer rows again", lista, "300", 30},
      {"more rows than a batch after fewer", lista, "20000", kLinhas},
      {"a select list's sub-query that begins with WITH", with, "20000", kLinhas},
      {"a select list's sub-query that begins with WITH again", with, "20000", kLinhas},
      {"a package's function named like an aggregate", pacote, "20000", kLinhas},
      {"a package's function named like an aggregate again", pacote, "20000", kLinhas},
      {"a function that gives a set beside an aggregate", conjunto, "20000", 60},
      {"a function that gives a set beside an aggregate again", conjunto, "300", 60},
      {"a function that gives a set from DUAL", dual, "20000", 60},
      {"a function that gives a set from DUAL again", dual, "20000", 60},
      {"an aggregate of all the rows", contagem, "20000", 1},
      {"an aggregate of all the rows again", contagem, "300", 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    q.Close();
    q.SQL().SetText(c.sql);
    q.ParamByName("ATE")->SetAsFloat(std::atof(c.ate));
    const long long antes = execucoes();
    q.Open();
    q.Last();
    EXPECT_EQ(q.RecordCount(), c.linhas);
    EXPECT_EQ(execucoes() - antes, 1);
  }
}

// The cursor's table of cases: lists of 2,000 rows in 10 groups of 200
// equal sort values, the grid at row 1,200, the session committing a save
// (or the change itself) while the list is open, then another user's or the
// session's change, then the list read on to its end. Every row there
// throughout comes exactly once, in order, with no error; rows added or
// removed meanwhile may come or not, never twice.
struct Lista {
  const char* nome;
  const char* tabela;   // what the changes write
  const char* colunas;  // of an insert
  const char* valores;  // of an insert, with I the new row's number and @G its group
  const char* sql;      // the list
  const char* identidade;  // what names a row in the check: ID, or the group for equal rows
  const char* gravacao;    // the save of the grid's row
  bool decrescente;        // ORDER BY G DESC (NULLs first)
};

const Lista kListas[] = {
    {"ties in a heap", "QUELM.T_HEAP", "ID, G, NOME", "100000 + I, @G, 'NOVO ' || I",
     "SELECT ID, G, NOME FROM QUELM.T_HEAP ORDER BY G", "ID", "UPDATE QUELM.T_HEAP SET NOME = :NOME WHERE ID = :OLD_ID",
     false},
    {"ties on an index", "QUELM.T_INDICE", "ID, G, NOME", "100000 + I, @G, 'NOVO ' || I",
     "SELECT ID, G, NOME FROM QUELM.T_INDICE ORDER BY G", "ID",
     "UPDATE QUELM.T_INDICE SET NOME = :NOME WHERE ID = :OLD_ID", false},
    {"rows equal in every column, over a key", "QUELM.T_IGUAL", "ID, G, NOME", "100000 + I, @G, 'IGUAL ' || @G",
     "SELECT G, NOME FROM QUELM.T_IGUAL ORDER BY G", "G",
     "UPDATE QUELM.T_IGUAL SET NOME = :NOME WHERE ID = (SELECT MIN(ID) FROM QUELM.T_IGUAL WHERE G = :OLD_G)", false},
    {"rows equal in every column, no key", "QUELM.T_SEMCHAVE", "G, NOME", "@G, 'IGUAL ' || @G",
     "SELECT G, NOME FROM QUELM.T_SEMCHAVE ORDER BY G", "G",
     "UPDATE QUELM.T_SEMCHAVE SET NOME = :NOME WHERE CTID = (SELECT MIN(CTID) FROM QUELM.T_SEMCHAVE WHERE G = :OLD_G)",
     false},
    {"a view with a clock column", "QUELM.T_VISTA", "ID, G, NOME", "100000 + I, @G, 'NOVO ' || I",
     "SELECT ID, G, NOME, AGORA FROM QUELM.V_RELOGIO ORDER BY G", "ID",
     "UPDATE QUELM.T_VISTA SET NOME = :NOME WHERE ID = :OLD_ID", false},
    {"a clock column, NULLs, descending", "QUELM.T_NULOS", "ID, G, NOME", "100000 + I, @G, 'NOVO ' || I",
     "SELECT ID, G, NOME, SYSDATE AGORA FROM QUELM.T_NULOS ORDER BY G DESC", "ID",
     "UPDATE QUELM.T_NULOS SET NOME = :NOME WHERE ID = :OLD_ID", true},
    {"a row number column", "QUELM.T_HEAP", "ID, G, NOME", "100000 + I, @G, 'NOVO ' || I",
     "SELECT ID, G, NOME, ROWNUM N FROM QUELM.T_HEAP ORDER BY G", "ID",
     "UPDATE QUELM.T_HEAP SET NOME = :NOME WHERE ID = :OLD_ID", false},
};

std::string Troca(std::string s, const std::string& de, const std::string& para) {
  for (size_t p = s.find(de); p != std::string::npos; p = s.find(de, p + para.size())) s.replace(p, de.size(), para);
  return s;
}

struct Mudanca {
  const char* nome;
  bool propria;  // made and committed by the session, else by another user after the session's save
  enum { Insere, Exclui, Altera, GravaLinha } tipo;
  int linhas;
};

const Mudanca kMudancas[] = {
    {"nothing but the session's save", false, Mudanca::Insere, 0},
    {"another user inserts 50 rows before the place", false, Mudanca::Insere, 50},
    {"another user inserts 150 rows before the place", false, Mudanca::Insere, 150},
    {"another user inserts 1,000 rows before the place", false, Mudanca::Insere, 1000},
    {"the session inserts 50 rows before the place", true, Mudanca::Insere, 50},
    {"the session inserts 150 rows before the place", true, Mudanca::Insere, 150},
    {"the session inserts 1,000 rows before the place", true, Mudanca::Insere, 1000},
    {"another user deletes 50 rows before the place", false, Mudanca::Exclui, 50},
    {"another user deletes 150 rows before the place", false, Mudanca::Exclui, 150},
    {"another user deletes 1,000 rows before the place", false, Mudanca::Exclui, 1000},
    {"the session deletes 50 rows before the place", true, Mudanca::Exclui, 50},
    {"the session deletes 150 rows before the place", true, Mudanca::Exclui, 150},
    {"the session deletes 1,000 rows before the place", true, Mudanca::Exclui, 1000},
    {"another user updates a column of 50 rows around the place", false, Mudanca::Altera, 50},
    {"the session updates a column of 50 rows around the place", true, Mudanca::Altera, 50},
    {"the session saves the grid's row", true, Mudanca::GravaLinha, 1},
};

struct CursorCasosTest : FetchPgTest {
  static constexpr int kLinhas = 2000;
  static constexpr int kLugar = 1200;
  static constexpr int kGrupoDoLugar = 5;  // (1200 - 1) / 200 in ascending order
  CursorCasosTest() {
    for (const char* t : {"T_HEAP", "T_INDICE", "T_IGUAL", "T_VISTA", "T_NULOS"})
      session->Execute(std::string("CREATE TABLE QUELM.") + t +
                           " (ID NUMBER(10) NOT NULL PRIMARY KEY, G NUMBER(4), NOME VARCHAR2(30))",
                       {});
    session->Execute("CREATE TABLE QUELM.T_SEMCHAVE (G NUMBER(4), NOME VARCHAR2(30))", {});
    session->Execute("CREATE INDEX T_INDICE_G ON QUELM.T_INDICE (G)", {});
    session->Execute("CREATE VIEW QUELM.V_RELOGIO AS SELECT ID, G, NOME, SYSDATE AGORA FROM QUELM.T_VISTA", {});
  }
  void Carrega(const Lista& l) {
    session->Execute(std::string("DELETE FROM ") + l.tabela, {});
    const std::string g = std::string(l.tabela) == "QUELM.T_NULOS"
                              ? "CASE WHEN MOD(I, 10) = 0 THEN NULL ELSE TRUNC((I - 1) / 200) END"
                              : "TRUNC((I - 1) / 200)";
    std::string valores = Troca(l.valores, "@G", g);
    valores = Troca(valores, "100000 + I", "I");
    valores = Troca(valores, "'NOVO ' || I", "'NOME ' || I");
    session->Execute(std::string("INSERT INTO ") + l.tabela + " (" + l.colunas + ") SELECT " + valores +
                         " FROM GENERATE_SERIES(1, " + std::to_string(kLinhas) + ") I",
                     {});
    session->Execute(std::string("ANALYZE ") + l.tabela, {});
  }
  // How many rows of each identity the list's table holds now.
  std::map<std::string, int> Linhas(const Lista& l) {
    const std::string tabela = std::string(l.sql).find("V_RELOGIO") != std::string::npos ? "QUELM.V_RELOGIO" : l.tabela;
    std::map<std::string, int> n;
    for (const auto& r : other->Execute(std::string("SELECT ") + l.identidade + " FROM " + tabela, {}).rows)
      ++n[rtl::VarToStr(r[0])];
    return n;
  }
  void Muda(const Lista& l, const Mudanca& m, Session& quem) {
    const std::string t = l.tabela;
    const std::string k = std::to_string(m.linhas);
    const std::string antes = "SELECT CTID FROM (SELECT CTID FROM " + t + " WHERE G <= " +
                              std::to_string(kGrupoDoLugar) + " ORDER BY G DESC) WHERE ROWNUM <= " + k;
    switch (m.tipo) {
      case Mudanca::Insere:
        if (m.linhas > 0)
          quem.Execute("INSERT INTO " + t + " (" + l.colunas + ") SELECT " +
                           Troca(l.valores, "@G", std::to_string(kGrupoDoLugar) + " - MOD(I, 3)") +
                           " FROM GENERATE_SERIES(1, " + k + ") I",
                       {});
        break;
      case Mudanca::Exclui: quem.Execute("DELETE FROM " + t + " WHERE CTID IN (" + antes + ")", {}); break;
      case Mudanca::Altera:
        quem.Execute("UPDATE " + t + " SET NOME = NOME || '+' WHERE CTID IN (SELECT CTID FROM (SELECT CTID FROM " + t +
                         " WHERE G = " + std::to_string(kGrupoDoLugar) + ") WHERE ROWNUM <= " + k + ")",
                     {});
        break;
      case Mudanca::GravaLinha: break;
    }
  }
};

TEST_F(CursorCasosTest, AListReadOnAfterACommitGivesEveryRowThereThroughoutOnceInOrder) {
  for (const Lista& l : kListas)
    for (const Mudanca& m : kMudancas) {
      SCOPED_TRACE(std::string(l.nome) + ": " + m.nome);
      Carrega(l);
      q.Close();
      q.SetCachedUpdates(m.tipo == Mudanca::GravaLinha);
      q.SetUpdateObject(m.tipo == Mudanca::GravaLinha ? &upd : nullptr);
      upd.ModifySQL().SetText(l.gravacao);
      q.SQL().SetText(l.sql);
      q.FetchRows = 50;
      q.Open();
      const std::map<std::string, int> antes = Linhas(l);
      std::vector<std::string> lidas;
      std::vector<Variant> grupos;
      auto le = [&] {
        lidas.push_back(q.FieldByName(l.identidade)->AsString());
        grupos.push_back(q.FieldByName("G")->Value());
      };
      for (q.First(); q.RecNo() < kLugar && !q.Eof(); q.Next()) le();
      ASSERT_EQ(q.RecNo(), kLugar);
      if (m.tipo == Mudanca::GravaLinha) {
        q.Edit();
        q.FieldByName("NOME")->SetAsString("GRAVADO");
        q.Post();
        database.StartTransaction();
        q.ApplyUpdates();
        database.Commit();
        q.CommitUpdates();
      } else if (m.propria) {
        database.StartTransaction();
        Muda(l, m, *session);
        database.Commit();
      } else {
        database.StartTransaction();
        session->Execute("UPDATE QUELM.T_LISTA SET NOME = 'Ana' WHERE ID = 1", {});
        database.Commit();
        Muda(l, m, *other);
      }
      EXPECT_NO_THROW(for (; !q.Eof(); q.Next()) le(););
      const std::map<std::string, int> depois = Linhas(l);
      std::map<std::string, int> lido;
      for (const std::string& id : lidas) ++lido[id];
      std::string erros;
      std::set<std::string> todas;
      for (const auto& [id, n] : antes) todas.insert(id);
      for (const auto& [id, n] : depois) todas.insert(id);
      for (const auto& [id, n] : lido) todas.insert(id);
      for (const std::string& id : todas) {
        const int a = antes.count(id) ? antes.at(id) : 0, d = depois.count(id) ? depois.at(id) : 0;
        const int n = lido.count(id) ? lido.at(id) : 0;
        if (n < std::min(a, d) || n > std::max(a, d))
          erros += l.identidade + std::string(" ") + id + ": read " + std::to_string(n) + ", there " +
                   std::to_string(a) + " then " + std::to_string(d) + "; ";
      }
      EXPECT_EQ(erros, "");
      // in order: NULLs first when descending, else last
      auto lugar = [&](const Variant& g) {
        if (l.decrescente) return g.IsNull() ? std::make_pair(0, 0.0) : std::make_pair(1, -g.AsFloat());
        return g.IsNull() ? std::make_pair(1, 0.0) : std::make_pair(0, g.AsFloat());
      };
      int foraDeOrdem = 0;
      for (size_t i = 1; i < grupos.size(); ++i)
        if (lugar(grupos[i]) < lugar(grupos[i - 1])) ++foraDeOrdem;
      EXPECT_EQ(foraDeOrdem, 0);
      q.Close();
    }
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
