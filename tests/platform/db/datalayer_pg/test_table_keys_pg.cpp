// The keys a list reads on by are those of its tables as they are when it
// is declared: another session that changes a table's key (a schema upgrade
// while clerks are logged in) loses the session no row; a list whose key
// changes while it is read on tells so instead of giving fewer rows; a
// column added, dropped or retyped under a text the session ran before
// gives its rows in the new shape from the next open, whatever the language
// of the server's messages, and a list reading on after a save either keeps
// its shape or tells so; a table with children has no key its rows follow;
// a query gives its rows in one order on every open, capped or a cursor;
// and a database that cannot look keys up says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer_pg/leitor.h"
#include "tests/support/test_hostdb.h"

using namespace db;
using rtl::Variant;

namespace {

constexpr int kLinhas = 6000;

const char* const kLista = "SELECT ID, A, NOME FROM QUELM.T_CHAVE ORDER BY G";
// A list that names no column of the key.
const char* const kSemChave = "SELECT ID, NOME FROM QUELM.T_CHAVE ORDER BY G";

// A text the session runs one row at a time: every key of the table set.
const char* const kUmaLinha = "SELECT * FROM QUELM.T_CHAVE WHERE A = 7";
// A text over a table without a key, whose 40 rows fit a batch: from its
// second open the session asks for them in one statement.
const char* const kCabe = "SELECT * FROM QUELM.T_SOLTA ORDER BY ID";
// The same over a view.
const char* const kVisao = "SELECT * FROM QUELM.V_CHAVE WHERE ID <= 40 ORDER BY ID";
// A list of every column, read on by the key.
const char* const kTodas = "SELECT * FROM QUELM.T_CHAVE ORDER BY ID";

// Another session changes T_CHAVE under a list the session reads: its key
// (after which A is no longer unique, repeating every 100 rows), a key
// column, or what the order of the list depends on; or a column of what a
// text reads: added, dropped or of another type, which a text of every
// column (*) shows from its next open.
struct Troca {
  const char* nome;
  std::vector<const char*> sql;
  const char* lista = kLista;
  bool nativa = false;  // the server's own SQL, as a DBA's script runs it
  std::vector<const char*> preparo = {};  // the server's own SQL that makes what the list reads besides T_CHAVE
  int de = 1, ate = kLinhas;               // the ids the list gives
  // After the change: the list's columns in order ("" unchecked), and a
  // column every row of it holds `valor` in (null: none).
  const char* colunas = "";
  const char* coluna = nullptr;
  const char* valor = nullptr;
  // Read on after a save, the list stops once the change is made (the
  // rows it reads after the save are no longer those it was opened on).
  bool interrompe = true;
};
// T_SOLTA: the first 40 rows of T_CHAVE in a table without a key; V_CHAVE:
// a view of T_CHAVE.
const char* const kSolta = "CREATE TABLE quelm.t_solta AS SELECT id, a, g, v, nome FROM quelm.t_chave WHERE id <= 40";
const char* const kVChave = "CREATE VIEW quelm.v_chave AS SELECT id, a, g, v, nome FROM quelm.t_chave";
const char* const kTodasColunas = "ID A G V NOME";
const char* const kComExtra = "ID A G V NOME EXTRA";
const char* const kSemV = "ID A G NOME";
const Troca kTrocas[] = {
    {"the primary key moved to another column",
     {"ALTER TABLE QUELM.T_CHAVE DROP CONSTRAINT PK_T_CHAVE", "UPDATE QUELM.T_CHAVE SET A = MOD(ID, 100)",
      "ALTER TABLE QUELM.T_CHAVE ADD CONSTRAINT PK_T_CHAVE PRIMARY KEY (ID)"}},
    {"the table made again with another key",
     {"CREATE TABLE QUELM.T_COPIA AS SELECT ID, MOD(ID, 100) A, G, V, NOME FROM QUELM.T_CHAVE",
      "DROP TABLE QUELM.T_CHAVE", "ALTER TABLE QUELM.T_COPIA RENAME TO T_CHAVE",
      "ALTER TABLE QUELM.T_CHAVE ADD CONSTRAINT PK_T_CHAVE PRIMARY KEY (ID)"}},
    {"the key dropped, none left",
     {"ALTER TABLE QUELM.T_CHAVE DROP CONSTRAINT PK_T_CHAVE", "UPDATE QUELM.T_CHAVE SET A = MOD(ID, 100)"}},
    {"a unique index in place of the key",
     {"ALTER TABLE QUELM.T_CHAVE DROP CONSTRAINT PK_T_CHAVE", "UPDATE QUELM.T_CHAVE SET A = MOD(ID, 100)",
      "CREATE UNIQUE INDEX UK_T_CHAVE ON QUELM.T_CHAVE (ID)"}},
    {"the key column renamed, the list naming none of it",
     {"ALTER TABLE QUELM.T_CHAVE RENAME COLUMN A TO A_ANTIGA"}, kSemChave},
    {"the key column dropped, a unique column left, the list naming neither",
     {"ALTER TABLE QUELM.T_CHAVE ADD CONSTRAINT UK_T_CHAVE UNIQUE (ID)", "ALTER TABLE QUELM.T_CHAVE DROP COLUMN A"},
     kSemChave},
    {"the key's type changed from a number to a text",
     {"ALTER TABLE quelm.t_chave ALTER COLUMN a TYPE varchar(10) USING a::text"}, kLista, true},
    {"the collation of the list's order changed",
     {"ALTER TABLE quelm.t_chave ALTER COLUMN v TYPE varchar(10) COLLATE \"und-x-icu\""},
     "SELECT ID, A, NOME FROM QUELM.T_CHAVE ORDER BY V", true},
    {"the key swapped with another column, which takes its name",
     {"UPDATE QUELM.T_CHAVE SET ID = 6001 - ID", "ALTER TABLE QUELM.T_CHAVE DROP CONSTRAINT PK_T_CHAVE",
      "ALTER TABLE QUELM.T_CHAVE RENAME COLUMN A TO A_VELHA", "ALTER TABLE QUELM.T_CHAVE RENAME COLUMN ID TO A",
      "ALTER TABLE QUELM.T_CHAVE ADD CONSTRAINT PK_T_CHAVE PRIMARY KEY (A)"},
     "SELECT NOME, G FROM QUELM.T_CHAVE ORDER BY G"},
    // Columns under a text of one row, under one over a table without a
    // key that fits a batch, under one over a view and under a list of
    // every column.
    {"a column added under a text of one row",
     {"ALTER TABLE quelm.t_chave ADD COLUMN extra varchar(10) DEFAULT 'X'"}, kUmaLinha, true, {}, 7, 7, kComExtra,
     "EXTRA", "X", false},
    {"a column dropped under a text of one row", {"ALTER TABLE quelm.t_chave DROP COLUMN v"}, kUmaLinha, true, {}, 7,
     7, kSemV, nullptr, nullptr, false},
    {"a column of another type under a text of one row",
     {"ALTER TABLE quelm.t_chave ALTER COLUMN g TYPE varchar(10) USING 'T'"}, kUmaLinha, true, {}, 7, 7,
     kTodasColunas, "G", "T", false},
    {"a column added under a text over a table without a key",
     {"ALTER TABLE quelm.t_solta ADD COLUMN extra varchar(10) DEFAULT 'X'"}, kCabe, true, {kSolta}, 1, 40, kComExtra,
     "EXTRA", "X", false},
    {"a column dropped under a text over a table without a key", {"ALTER TABLE quelm.t_solta DROP COLUMN v"}, kCabe,
     true, {kSolta}, 1, 40, kSemV, nullptr, nullptr, false},
    {"a column of another type under a text over a table without a key",
     {"ALTER TABLE quelm.t_solta ALTER COLUMN g TYPE varchar(10) USING 'T'"}, kCabe, true, {kSolta}, 1, 40,
     kTodasColunas, "G", "T", false},
    {"a column added to a view",
     {"CREATE OR REPLACE VIEW quelm.v_chave AS SELECT id, a, g, v, nome, 'X'::varchar(10) AS extra FROM "
      "quelm.t_chave"},
     kVisao, true, {kVChave}, 1, 40, kComExtra, "EXTRA", "X", false},
    {"a view made again without a column",
     {"DROP VIEW quelm.v_chave", "CREATE VIEW quelm.v_chave AS SELECT id, a, g, nome FROM quelm.t_chave"}, kVisao,
     true, {kVChave}, 1, 40, kSemV, nullptr, nullptr, false},
    {"a view made again with a column of another type",
     {"DROP VIEW quelm.v_chave",
      "CREATE VIEW quelm.v_chave AS SELECT id, a, 'T'::varchar(10) AS g, v, nome FROM quelm.t_chave"},
     kVisao, true, {kVChave}, 1, 40, kTodasColunas, "G", "T", false},
    {"a column added under a list of every column",
     {"ALTER TABLE quelm.t_chave ADD COLUMN extra varchar(10) DEFAULT 'X'"}, kTodas, true, {}, 1, kLinhas, kComExtra,
     "EXTRA", "X"},
    {"a column dropped under a list of every column", {"ALTER TABLE quelm.t_chave DROP COLUMN v"}, kTodas, true, {},
     1, kLinhas, kSemV},
    {"a column of another type under a list of every column",
     {"ALTER TABLE quelm.t_chave ALTER COLUMN g TYPE varchar(10) USING 'T'"}, kTodas, true, {}, 1, kLinhas,
     kTodasColunas, "G", "T"},
};

// The list read through the session's cursor or through TQuery.
enum class Camada { Cursor, TQuery };
const Camada kCamadas[] = {Camada::Cursor, Camada::TQuery};
const char* Nome(Camada c) { return c == Camada::Cursor ? "the session's cursor" : "TQuery"; }

// What a reading of a list over T_CHAVE gave: how many times each row came
// (by its NOME, "NOME <id>"), why it stopped (EListInterrupted) or what
// else went wrong; the columns of its last row, and the rows whose
// `coluna` did not hold `valor` when asked.
struct Leitura {
  std::map<int, int> vezes;
  std::string causa, erro;
  int lidas = 0;
  std::string colunas;
  int outroValor = 0;
};

// How many times each id of the change's list came, and what went wrong.
std::string Conferencia(const std::map<int, int>& vezes, const Troca& t) {
  std::string erros;
  for (const auto& [id, n] : vezes)
    if ((id < t.de || id > t.ate) && erros.size() < 300) erros += "id " + std::to_string(id) + " read; ";
  for (int id = t.de; id <= t.ate; ++id) {
    auto it = vezes.find(id);
    const int n = it == vezes.end() ? 0 : it->second;
    if (n != 1 && erros.size() < 300) erros += "id " + std::to_string(id) + " read " + std::to_string(n) + "; ";
  }
  return erros;
}

// A reading opened after the change, with the save between: no error,
// every row once, in the new shape, each holding the value saved.
void ConfereReaberta(const Leitura& l, const Troca& t) {
  EXPECT_EQ(l.erro, "");
  EXPECT_EQ(l.causa, "");
  EXPECT_EQ(Conferencia(l.vezes, t), "");
  if (*t.colunas) {
    EXPECT_EQ(l.colunas, t.colunas);
  }
  EXPECT_EQ(l.outroValor, 0);
}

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
  // T_CHAVE keyed by A, unique: ids 1 to 6,000, A = ID, G one of 3 groups,
  // V a text ("C": its upper case letters sort first; in the ICU one its
  // lower case ones do).
  void Cria(Session& s) {
    s.Execute(
        "CREATE TABLE QUELM.T_CHAVE (ID NUMBER(10) NOT NULL, A NUMBER(10) NOT NULL, G NUMBER(2), V VARCHAR2(10), "
        "NOME VARCHAR2(30), CONSTRAINT PK_T_CHAVE PRIMARY KEY (A))",
        {});
    s.Execute(
        "INSERT INTO QUELM.T_CHAVE (ID, A, G, V, NOME) SELECT I, I, MOD(I, 3), "
        "CASE WHEN MOD(I, 2) = 0 THEN 'a' ELSE 'B' END || MOD(I, 7), 'NOME ' || I FROM GENERATE_SERIES(1, " +
            std::to_string(kLinhas) + ") I",
        {});
    test_hostdb::ExecuteNative(params, "ALTER TABLE quelm.t_chave ALTER COLUMN v TYPE varchar(10) COLLATE \"C\"");
  }
  // T_CHAVE made again by the other session (and what `t` reads besides),
  // and a session of its own for each change: what one left the session
  // knowing is not the next one's start.
  void Recomeca(const Troca& t = Troca{"", {}}) {
    test_hostdb::ExecuteNative(params, "DROP VIEW IF EXISTS quelm.v_chave");
    test_hostdb::ExecuteNative(params, "DROP TABLE IF EXISTS quelm.t_solta");
    other->Execute("DROP TABLE IF EXISTS QUELM.T_CHAVE", {});
    Cria(*other);
    for (const char* sql : t.preparo) test_hostdb::ExecuteNative(params, sql);
    session = OpenSession(params);
    database.SetHandle(session.get());
  }
  void Grava() {
    database.StartTransaction();
    session->Execute("UPDATE QUELM.T_SALVO SET NOME = 'Bia' WHERE ID = 1", {});
    database.Commit();
  }
  // Reads the list `sql` to its end, running `meio` once `antes` rows were
  // read (with the list open); with `coluna`, counts the rows that did not
  // hold `valor` in it.
  Leitura Le(Camada camada, const char* sql, int antes = 0, const std::function<void()>& meio = {},
             const char* coluna = nullptr, const char* valor = nullptr) {
    Leitura l;
    try {
      std::unique_ptr<Leitor> leitor;
      if (camada == Camada::TQuery)
        leitor = std::make_unique<LeitorQuery>(sql);
      else
        leitor = std::make_unique<LeitorSessao>(*session, sql, 50);
      std::map<std::string, Variant> linha;
      while (leitor->Proxima(linha)) {
        ++l.vezes[std::stoi(rtl::VarToStr(linha.at("NOME")).substr(5))];
        if (coluna && (!linha.count(coluna) || rtl::VarToStr(linha.at(coluna)) != valor)) ++l.outroValor;
        l.colunas.clear();
        for (const std::string& c : leitor->colunas) l.colunas += (l.colunas.empty() ? "" : " ") + c;
        if (++l.lidas == antes && meio) meio();
      }
    } catch (const EListInterrupted& e) {
      l.causa = e.Cause;
    } catch (const std::exception& e) {
      l.erro = e.what();
    }
    return l;
  }
  // Reads `sql` opened in the session's transaction, whose save commits
  // after 50 rows; another user then runs `insere`, the INSERT of the row
  // whose :ID is `novo` and :NOME "NOME <novo>". The list neither stops
  // nor fails.
  Leitura LeAposGravarEInserir(Camada camada, const char* sql, const char* insere, int novo) {
    database.StartTransaction();
    const Leitura l = Le(camada, sql, 50, [&] {
      session->Execute("UPDATE QUELM.T_SALVO SET NOME = 'Bia' WHERE ID = 1", {});
      database.Commit();
      other->Execute(
          insere, {{"ID", TFieldType::ftFloat, novo}, {"NOME", TFieldType::ftString, "NOME " + std::to_string(novo)}});
    });
    if (database.InTransaction()) database.Rollback();
    EXPECT_EQ(l.erro, "");
    EXPECT_EQ(l.causa, "");
    return l;
  }
  // The rows `t`'s list gives before `meio` runs: a screen, or all of them.
  static int Antes(const Troca& t) { return std::min(50, t.ate - t.de + 1); }
  // Another session makes the change.
  void Muda(const Troca& t) {
    for (const char* sql : t.sql) {
      if (t.nativa)
        test_hostdb::ExecuteNative(params, sql);
      else
        other->Execute(sql, {});
    }
  }
};

// A database whose compatibility schema has no key lookup (loaded by an
// older checkout) is told as such on every open of a list over a table,
// not taken for tables without keys.
TEST_F(ChavesPgTest, ADatabaseWithoutTheKeyLookupSaysSoOnEveryOpen) {
  Cria(*other);
  test_hostdb::ExecuteAsOwner(params, "DROP FUNCTION quelm_compat.table_keys(text[], text[])");
  for (const Camada camada : kCamadas)
    for (int vez = 1; vez <= 2; ++vez) {
      SCOPED_TRACE(std::string(Nome(camada)) + ", open " + std::to_string(vez));
      const Leitura l = Le(camada, kLista);
      EXPECT_EQ(l.erro, "The database has no quelm_compat.table_keys: load hostdb/compat/20_table_keys.sql into it.");
      EXPECT_EQ(l.lidas, 0);
    }
}

// The session read a list over T_CHAVE twice before the change (a text
// whose rows fit a batch is then asked for in one statement), and opens it
// again after: every row comes once, in the shape the change left, through
// a save in the middle of it.
TEST_F(ChavesPgTest, AKeyAnotherSessionChangedAfterTheFirstListLosesNoRowOfTheNext) {
  for (const Camada camada : kCamadas)
    for (const Troca& t : kTrocas) {
      SCOPED_TRACE(std::string(Nome(camada)) + ": " + t.nome);
      Recomeca(t);
      for (int vez = 1; vez <= 2; ++vez) EXPECT_EQ(Conferencia(Le(camada, t.lista).vezes, t), "");
      Muda(t);
      for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE("open " + std::to_string(vez) + " after the change");
        ConfereReaberta(Le(camada, t.lista, Antes(t), [&] { Grava(); }, t.coluna, t.valor), t);
      }
    }
}

// A server whose messages are in another language (lc_messages German)
// refuses a prepared text whose columns a DBA changed in its own words: the
// session knows the refusal all the same, prepares the text again and
// gives its rows in the new shape, in both layers.
TEST_F(ChavesPgTest, AColumnChangedUnderATextIsSeenWhateverTheServersLanguage) {
  test_hostdb::ServerLanguage(params, "de_DE.UTF-8");
  try {
    test_hostdb::ExecuteNative(params, "SELECT 1/0");
    ADD_FAILURE() << "no division by zero";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("Division durch Null"), std::string::npos) << e.what();
  }
  for (const Camada camada : kCamadas)
    for (const Troca& t : kTrocas) {
      // The changes of a column under a text the session prepares (a list
      // of every column read on by its key goes through a cursor, whose
      // columns the session compares itself).
      if (*t.colunas == '\0' || t.lista == kTodas) continue;
      SCOPED_TRACE(std::string(Nome(camada)) + ": " + t.nome);
      Recomeca(t);
      for (int vez = 1; vez <= 2; ++vez) EXPECT_EQ(Conferencia(Le(camada, t.lista).vezes, t), "");
      Muda(t);
      ConfereReaberta(Le(camada, t.lista, Antes(t), [&] { Grava(); }, t.coluna, t.valor), t);
    }
}

// The change comes after the save, while the list is open: the rows read
// come once each, and the rest is not given by a key that no longer names a
// row, by an order the server no longer keeps or in a shape other than the
// list's: the list stops and says why (ORA-08103), once the rows read are
// handed out; a list the change cannot reach (its rows all read, or kept by
// the server) gives them all as they were. Opened again, the list reads by
// the new key, in the new shape: every row.
TEST_F(ChavesPgTest, AKeyChangedWhileTheListReadsOnStopsItWithTheReason) {
  for (const Camada camada : kCamadas)
    for (const Troca& t : kTrocas) {
      SCOPED_TRACE(std::string(Nome(camada)) + ": " + t.nome);
      Recomeca(t);
      // A text read before, as a clerk had (whose rows fit a batch: asked
      // for in one statement from then on).
      if (*t.colunas) {
        EXPECT_EQ(Conferencia(Le(camada, t.lista).vezes, t), "");
      }
      const Leitura l = Le(camada, t.lista, Antes(t), [&] {
        Grava();
        Muda(t);
      });
      EXPECT_EQ(l.erro, "");
      for (const auto& [id, n] : l.vezes) EXPECT_EQ(n, 1) << "id " << id;
      if (t.interrompe) {
        EXPECT_EQ(l.causa, "ORA-08103: object no longer exists");
        EXPECT_GE(l.lidas, 50);
        EXPECT_LT(l.lidas, t.ate - t.de + 1);
      } else {
        EXPECT_EQ(l.causa, "");
        EXPECT_EQ(Conferencia(l.vezes, t), "");
      }
      ConfereReaberta(Le(camada, t.lista, Antes(t), [&] { Grava(); }, t.coluna, t.valor), t);
    }
}

// A field the caller names that a DBA dropped since the text's last open is
// told at the next one as the library tells any field the text does not
// give, the rest of the row read as it is now.
TEST_F(ChavesPgTest, AFieldTheCallerNamesThatWasDroppedIsToldAsAMissingField) {
  Recomeca();
  TQuery q;
  q.SetName("qryChave");
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(kUmaLinha);
  q.Open();
  EXPECT_EQ(q.FieldByName("V")->AsString(), "B0");
  q.Close();
  test_hostdb::ExecuteNative(params, "ALTER TABLE quelm.t_chave DROP COLUMN v");
  q.Open();
  std::string erro;
  try {
    q.FieldByName("V");
  } catch (const EDatabaseError& e) {
    erro = e.Message;
  }
  EXPECT_EQ(erro, "qryChave: Field 'V' not found");
  EXPECT_EQ(q.FieldByName("NOME")->AsString(), "NOME 7");
}

// A table first listed without a key and then given one by another session
// is read by it from the next open. Opened in the session's transaction, a
// list without a key reads all its rows when the transaction ends, so a row
// another user adds after that does not come; one by a key reads on after
// the last row it read, where that row comes.
TEST_F(ChavesPgTest, ATableGivenAKeyByAnotherSessionIsReadByItFromTheNextOpen) {
  const char* const lista = "SELECT ID, NOME FROM QUELM.T_SEM ORDER BY ID";
  for (const Camada camada : kCamadas) {
    SCOPED_TRACE(Nome(camada));
    other->Execute("DROP TABLE IF EXISTS QUELM.T_SEM", {});
    other->Execute("CREATE TABLE QUELM.T_SEM (ID NUMBER(10) NOT NULL, NOME VARCHAR2(30))", {});
    other->Execute("INSERT INTO QUELM.T_SEM (ID, NOME) SELECT I, 'NOME ' || I FROM GENERATE_SERIES(1, 3000) I", {});
    // Opened in a transaction, saved after 50 rows; then another user adds `novo`.
    auto le = [&](int novo) {
      return LeAposGravarEInserir(camada, lista, "INSERT INTO QUELM.T_SEM (ID, NOME) VALUES (:ID, :NOME)", novo);
    };
    const Leitura sem = le(5001);
    EXPECT_EQ(sem.vezes.count(5001), 0u) << "read to its end at the commit";
    other->Execute("ALTER TABLE QUELM.T_SEM ADD CONSTRAINT PK_T_SEM PRIMARY KEY (ID)", {});
    Leitura com = le(5002);
    EXPECT_EQ(com.vezes[5001], 1);
    EXPECT_EQ(com.vezes[5002], 1) << "read on by the key";
    com.vezes.erase(5001);
    com.vezes.erase(5002);
    EXPECT_EQ(com.vezes.size(), 3000u);
    for (const auto& [id, n] : com.vezes) EXPECT_EQ(n, 1) << "id " << id;
  }
}

// An index's INCLUDE columns are carried by it, not keyed: the key is its
// key columns alone, whether what it includes may be NULL or has no order,
// and an index is as narrow as its key columns. A list over the table, opened
// in a transaction and saved in the middle, reads on by that key: a row
// another user adds after the save comes, and every row comes once.
TEST_F(ChavesPgTest, AnIndexsIncludedColumnsAreNoPartOfItsKey) {
  struct Caso {
    const char* nome;
    std::vector<const char*> indices;
    const char* chave;
  };
  const Caso casos[] = {
      {"a column that may be NULL included",
       {"CREATE UNIQUE INDEX uk_t_inclui ON quelm.t_inclui (id) INCLUDE (nota)"},
       "ID;"},
      {"a column of a type without an order included",
       {"CREATE UNIQUE INDEX uk_t_inclui ON quelm.t_inclui (id) INCLUDE (doc)"},
       "ID;"},
      {"the primary key with columns included",
       {"ALTER TABLE quelm.t_inclui ADD CONSTRAINT pk_t_inclui PRIMARY KEY (a, id) INCLUDE (b, doc)"},
       "A;ID;"},
      {"the narrower key is the one of fewer key columns",
       {"CREATE UNIQUE INDEX uk_t_inclui_ab ON quelm.t_inclui (a, b)",
        "CREATE UNIQUE INDEX uk_t_inclui_id ON quelm.t_inclui (id) INCLUDE (a, b, doc)"},
       "ID;"},
  };
  const char* const lista = "SELECT ID, NOME FROM QUELM.T_INCLUI ORDER BY NOME";
  for (const Caso& c : casos)
    for (const Camada camada : kCamadas) {
      SCOPED_TRACE(std::string(Nome(camada)) + ": " + c.nome);
      session = OpenSession(params);
      database.SetHandle(session.get());
      test_hostdb::ExecuteNative(params, "DROP TABLE IF EXISTS quelm.t_inclui");
      test_hostdb::ExecuteNative(params,
                                 "CREATE TABLE quelm.t_inclui (id numeric(10) NOT NULL, a numeric(10) NOT NULL, "
                                 "b numeric(10) NOT NULL, nota numeric(10), doc json NOT NULL, nome varchar(30))");
      test_hostdb::ExecuteNative(params,
                                 "INSERT INTO quelm.t_inclui SELECT i, i, i, NULL, '{}', 'NOME ' || i "
                                 "FROM generate_series(1, 3000) i");
      for (const char* sql : c.indices) test_hostdb::ExecuteNative(params, sql);
      const ResultSet chave =
          session->Execute("SELECT ITEM FROM QUELM_COMPAT.TABLE_KEYS('{quelm.t_inclui}', '{}') WHERE SECTION = 1", {});
      std::string colunas;
      for (const auto& r : chave.rows) colunas += rtl::UpperCase(rtl::VarToStr(r.at(0))) + ";";
      EXPECT_EQ(colunas, c.chave);
      const Leitura l = LeAposGravarEInserir(
          camada, lista, "INSERT INTO QUELM.T_INCLUI (ID, A, B, DOC, NOME) VALUES (:ID, :ID, :ID, '{}', :NOME)", 5001);
      EXPECT_EQ(l.vezes.size(), 3001u);
      EXPECT_EQ(l.vezes.count(5001), 1u) << "read on by the key";
      for (const auto& [id, n] : l.vezes) EXPECT_EQ(n, 1) << "id " << id;
    }
}

// A clerk granted some columns of T_CHAVE and not its key reads a list of
// them to its end when the session's transaction ends (a row another user
// adds after that does not come); granted the whole table since, the list
// reads on by the key from the next open, where that row comes.
TEST_F(ChavesPgTest, AListRefusedItsKeyByAColumnGrantReadsByItOnceTheTableIsGranted) {
  Recomeca();
  test_hostdb::ExecuteNative(params, "GRANT SELECT (id, g, nome) ON quelm.t_chave TO quelm_teste_usuario");
  test_hostdb::ExecuteNative(params, "GRANT INSERT ON quelm.t_chave TO quelm_teste_usuario");
  test_hostdb::ExecuteNative(params, "GRANT SELECT, UPDATE ON quelm.t_salvo TO quelm_teste_usuario");
  session = OpenSession(test_hostdb::AsUser(params, "quelm_teste_usuario"));
  database.SetHandle(session.get());
  for (const Camada camada : kCamadas) {
    SCOPED_TRACE(Nome(camada));
    // Opened in a transaction, saved after 50 rows; then another user adds `novo`, last by G.
    auto le = [&](int novo) {
      return LeAposGravarEInserir(camada, kSemChave,
                                  "INSERT INTO QUELM.T_CHAVE (ID, A, G, NOME) VALUES (:ID, :ID, 9, :NOME)", novo);
    };
    const int primeiro = camada == Camada::Cursor ? 7001 : 7101;
    EXPECT_EQ(le(primeiro).vezes.count(primeiro), 0u) << "read to its end at the commit";
    EXPECT_EQ(le(primeiro + 1).vezes.count(primeiro + 1), 0u) << "read to its end at the commit";
    test_hostdb::ExecuteNative(params, "GRANT SELECT ON quelm.t_chave TO quelm_teste_usuario");
    const Leitura l = le(primeiro + 2);
    EXPECT_EQ(l.vezes.count(primeiro + 2), 1u) << "read on by the key";
    for (const auto& [id, n] : l.vezes) EXPECT_EQ(n, 1) << "id " << id;
    EXPECT_EQ(static_cast<int>(l.vezes.size()), kLinhas + (camada == Camada::Cursor ? 3 : 6));
    test_hostdb::ExecuteNative(params, "REVOKE SELECT ON quelm.t_chave FROM quelm_teste_usuario");
    test_hostdb::ExecuteNative(params, "GRANT SELECT (id, g, nome) ON quelm.t_chave TO quelm_teste_usuario");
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
