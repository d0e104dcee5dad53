// The keys a list reads on by are those of its tables as they are when it
// is declared: another session that changes a table's key (a schema upgrade
// while clerks are logged in) loses the session no row; a list whose key
// changes while it is read on tells so instead of giving fewer rows; a
// table with children has no key its rows follow; and a query gives its
// rows in one order on every open, capped or a cursor.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "tests/support/test_hostdb.h"

using namespace db;
using rtl::Variant;

namespace {

constexpr int kLinhas = 6000;

struct ChavesPgTest : ::testing::Test {
  ConnectParams params = test_hostdb::FreshDatabase();
  std::unique_ptr<Session> session = OpenSession(params);
  std::unique_ptr<Session> other = OpenSession(params);
  TDatabase database;

  ChavesPgTest() {
    database.SetDatabaseName("Data_Base");
    database.SetHandle(session.get());
    session->Execute("CREATE TABLE QUELM.T_SALVO (ID NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(30))", {});
    session->Execute("INSERT INTO QUELM.T_SALVO (ID, NOME) VALUES (1, 'Ana')", {});
  }
  // T_CHAVE keyed by A, unique: ids 1 to 6,000, A = ID, G one of 3 groups.
  void Cria(Session& s) {
    s.Execute(
        "CREATE TABLE QUELM.T_CHAVE (ID NUMBER(10) NOT NULL, A NUMBER(10) NOT NULL, G NUMBER(2), "
        "NOME VARCHAR2(30), CONSTRAINT PK_T_CHAVE PRIMARY KEY (A))",
        {});
    s.Execute(
        "INSERT INTO QUELM.T_CHAVE (ID, A, G, NOME) SELECT I, I, MOD(I, 3), 'NOME ' || I "
        "FROM GENERATE_SERIES(1, " +
            std::to_string(kLinhas) + ") I",
        {});
  }
  void Grava() {
    database.StartTransaction();
    session->Execute("UPDATE QUELM.T_SALVO SET NOME = 'Bia' WHERE ID = 1", {});
    database.Commit();
  }
};

// Another session changes the key of T_CHAVE: A is then no longer unique
// (it repeats every 100 rows).
struct Troca {
  const char* nome;
  std::vector<const char*> sql;
};
const Troca kTrocas[] = {
    {"the primary key moved to another column",
     {"ALTER TABLE QUELM.T_CHAVE DROP CONSTRAINT PK_T_CHAVE", "UPDATE QUELM.T_CHAVE SET A = MOD(ID, 100)",
      "ALTER TABLE QUELM.T_CHAVE ADD CONSTRAINT PK_T_CHAVE PRIMARY KEY (ID)"}},
    {"the table made again with another key",
     {"CREATE TABLE QUELM.T_COPIA AS SELECT ID, MOD(ID, 100) A, G, NOME FROM QUELM.T_CHAVE", "DROP TABLE QUELM.T_CHAVE",
      "ALTER TABLE QUELM.T_COPIA RENAME TO T_CHAVE",
      "ALTER TABLE QUELM.T_CHAVE ADD CONSTRAINT PK_T_CHAVE PRIMARY KEY (ID)"}},
    {"the key dropped, none left",
     {"ALTER TABLE QUELM.T_CHAVE DROP CONSTRAINT PK_T_CHAVE", "UPDATE QUELM.T_CHAVE SET A = MOD(ID, 100)"}},
    {"a unique index in place of the key",
     {"ALTER TABLE QUELM.T_CHAVE DROP CONSTRAINT PK_T_CHAVE", "UPDATE QUELM.T_CHAVE SET A = MOD(ID, 100)",
      "CREATE UNIQUE INDEX UK_T_CHAVE ON QUELM.T_CHAVE (ID)"}},
};

const char* const kLista = "SELECT ID, A, NOME FROM QUELM.T_CHAVE ORDER BY G";

// How many times each id came, and what went wrong.
std::string Conferencia(const std::map<int, int>& vezes) {
  std::string erros;
  for (int id = 1; id <= kLinhas; ++id) {
    auto it = vezes.find(id);
    const int n = it == vezes.end() ? 0 : it->second;
    if (n != 1 && erros.size() < 300) erros += "id " + std::to_string(id) + " read " + std::to_string(n) + "; ";
  }
  return erros;
}

// The session read a list over T_CHAVE before the change, and opens it again
// after: every row comes once, through a save in the middle of it.
TEST_F(ChavesPgTest, AKeyAnotherSessionChangedAfterTheFirstListLosesNoRowOfTheNext) {
  for (const Troca& t : kTrocas) {
    SCOPED_TRACE(t.nome);
    other->Execute("DROP TABLE IF EXISTS QUELM.T_CHAVE", {});
    Cria(*other);
    {
      std::unique_ptr<Cursor> antes = session->OpenCursor(kLista, {}, 50);
      std::vector<std::vector<Variant>> rows;
      antes->Fetch(50, rows);
    }
    for (const char* sql : t.sql) other->Execute(sql, {});
    std::unique_ptr<Cursor> lista = session->OpenCursor(kLista, {}, 50);
    std::map<int, int> vezes;
    std::vector<std::vector<Variant>> rows;
    std::string erro;
    try {
      bool mais = lista->Fetch(50, rows);
      Grava();
      while (mais) mais = lista->Fetch(500, rows);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    for (const auto& r : rows) ++vezes[static_cast<int>(r.at(0).AsInteger())];
    EXPECT_EQ(erro, "");
    EXPECT_EQ(Conferencia(vezes), "");
  }
}

// The key changes after the save, while the list is open: the rows read come
// once each, and the rest is not given by a key that no longer names a row:
// the list stops and says why (ORA-08103), once the rows read are handed out.
TEST_F(ChavesPgTest, AKeyChangedWhileTheListReadsOnStopsItWithTheReason) {
  Cria(*session);
  for (int vez = 0; vez < 2; ++vez) {
    SCOPED_TRACE(vez == 0 ? "TQuery" : "the session's cursor");
    if (vez == 1) {
      other->Execute("DROP TABLE QUELM.T_CHAVE", {});
      Cria(*other);
    }
    std::map<int, int> vezes;
    std::string causa;
    if (vez == 0) {
      TQuery q;
      q.SetDatabaseName("Data_Base");
      q.SQL().SetText(kLista);
      q.FetchRows = 50;
      q.Open();
      q.SetRecNo(40);
      Grava();
      for (const char* sql : kTrocas[0].sql) other->Execute(sql, {});
      try {
        for (q.First(); !q.Eof(); q.Next()) ++vezes[q.FieldByName("ID")->AsInteger()];
      } catch (const EListInterrupted& e) {
        causa = e.Cause;
      }
    } else {
      std::unique_ptr<Cursor> lista = session->OpenCursor(kLista, {}, 50);
      std::vector<std::vector<Variant>> rows;
      try {
        lista->Fetch(50, rows);
        Grava();
        for (const char* sql : kTrocas[0].sql) other->Execute(sql, {});
        while (lista->Fetch(500, rows)) {
        }
      } catch (const EListInterrupted& e) {
        causa = e.Cause;
      }
      for (const auto& r : rows) ++vezes[static_cast<int>(r.at(0).AsInteger())];
    }
    EXPECT_EQ(causa, "ORA-08103: object no longer exists");
    int lidas = 0;
    for (const auto& [id, n] : vezes) {
      EXPECT_EQ(n, 1) << "id " << id;
      lidas += n;
    }
    EXPECT_GE(lidas, 50);
    EXPECT_LT(lidas, kLinhas);
    // Opened again, the list reads by the new key: every row.
    std::unique_ptr<Cursor> denovo = session->OpenCursor(kLista, {}, 50);
    std::vector<std::vector<Variant>> rows;
    bool mais = denovo->Fetch(50, rows);
    Grava();
    while (mais) mais = denovo->Fetch(500, rows);
    std::map<int, int> todas;
    for (const auto& r : rows) ++todas[static_cast<int>(r.at(0).AsInteger())];
    EXPECT_EQ(Conferencia(todas), "");
  }
}

// A table with children gives their rows too, which its key does not cover:
// ids repeat, and a list over it reads on by no key.
TEST_F(ChavesPgTest, AListOverATableWithChildrenGivesEveryRowOfThemAll) {
  session->Execute("CREATE TABLE QUELM.T_PAI (ID NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(30))", {});
  session->Execute("CREATE TABLE QUELM.T_FILHO (EXTRA NUMBER(2)) INHERITS (QUELM.T_PAI)", {});
  session->Execute("INSERT INTO QUELM.T_PAI (ID, NOME) SELECT I, 'PAI ' || I FROM GENERATE_SERIES(1, 3000) I", {});
  session->Execute("INSERT INTO QUELM.T_FILHO (ID, NOME) SELECT I, 'FILHO ' || I FROM GENERATE_SERIES(1, 3000) I", {});
  std::unique_ptr<Cursor> lista = session->OpenCursor("SELECT ID, NOME FROM QUELM.T_PAI ORDER BY ID", {}, 50);
  std::vector<std::vector<Variant>> rows;
  bool mais = lista->Fetch(50, rows);
  Grava();
  while (mais) mais = lista->Fetch(500, rows);
  std::map<std::string, int> vezes;
  for (const auto& r : rows) ++vezes[rtl::VarToStr(r.at(1))];
  EXPECT_EQ(vezes.size(), 6000u);
  for (const auto& [nome, n] : vezes) EXPECT_EQ(n, 1) << nome;
  // Pinned by the parent's key, the text still gives the child's row.
  std::unique_ptr<Cursor> por = session->OpenCursor("SELECT ID, NOME FROM QUELM.T_PAI WHERE ID = 7", {}, 1);
  rows.clear();
  while (por->Fetch(10, rows)) {
  }
  EXPECT_EQ(rows.size(), 2u);
}

// Rows tied on the list's order come by the table's key, the first open (a
// cursor) and the next ones with the same binds (which fitted a batch, so
// asked for in one capped statement) alike. The row of the lower key was
// written last: a scan of the table gives it second.
TEST_F(ChavesPgTest, TiedRowsComeInKeyOrderOnEveryOpen) {
  session->Execute(
      "CREATE TABLE QUELM.T_TRIBUTO (SEQ NUMBER(10) NOT NULL PRIMARY KEY, NOTA NUMBER(10), "
      "NATUREZA NUMBER(4), ALIQUOTA NUMBER(5,2), BASE NUMBER(12,2))",
      {});
  session->Execute("INSERT INTO QUELM.T_TRIBUTO VALUES (1, 10, 5102, 12, 100)", {});
  session->Execute("INSERT INTO QUELM.T_TRIBUTO VALUES (2, 10, 5102, 12, 200)", {});
  session->Execute("INSERT INTO QUELM.T_TRIBUTO VALUES (3, 10, 5101, 18, 300)", {});
  session->Execute("UPDATE QUELM.T_TRIBUTO SET BASE = 150 WHERE SEQ = 1", {});
  const std::string sql =
      "SELECT T.NATUREZA, T.ALIQUOTA, T.BASE FROM QUELM.T_TRIBUTO T WHERE T.NOTA = :NOTA "
      "ORDER BY T.NATUREZA, T.ALIQUOTA";
  ASSERT_EQ(rtl::VarToStr(other->Execute("SELECT BASE FROM QUELM.T_TRIBUTO", {}).rows.at(2).at(0)), "150")
      << "the fixture needs the lower key last in the table";
  for (int vez = 1; vez <= 3; ++vez) {
    SCOPED_TRACE("open " + std::to_string(vez));
    std::unique_ptr<Cursor> c = session->OpenCursor(sql, {{"NOTA", TFieldType::ftFloat, 10}}, 50);
    std::vector<std::vector<Variant>> rows;
    while (c->Fetch(50, rows)) {
    }
    std::string bases;
    for (const auto& r : rows) bases += rtl::VarToStr(r.at(2)) + ";";
    EXPECT_EQ(bases, "300;150;200;");
    ASSERT_EQ(c->Columns().size(), 3u);
  }
}

}  // namespace
