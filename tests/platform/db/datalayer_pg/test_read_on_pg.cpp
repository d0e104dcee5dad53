// Lists of every shape read on after the session's commit: no ORDER BY, the
// key either way, a nullable column with the place among its values, in its
// NULL tail or in its NULL head, two nullable columns, an expression, a
// position, a LEFT JOIN sorted by the joined column and a view; with and
// without other users' changes meanwhile, through the session's cursors and
// through TQuery, a screen or more than a part of the rows at a time, with
// one save or two. Every row there throughout comes exactly once and in order,
// with no error; rows added or removed meanwhile come once or not at all; a
// row already read that a change moves past the place is not given again.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer_pg/leitor.h"
#include "tests/support/test_hostdb.h"

using namespace db;
using rtl::Variant;

namespace {

constexpr int kLinhas = 3000;

// One sort value of a shape, as the check reads it from the rows.
struct Chave {
  const char* coluna;
  bool desc;
  bool nullsFirst;
};

struct Forma {
  const char* nome;
  const char* sql;
  int lugar;                 // rows read before the session's commit
  std::vector<Chave> ordem;  // empty: any order
};

// QUELM.T_FORMA: ids 1 to 3,000; A the group of 300 rows (0 to 6), NULL past
// id 2,100; B NULL for one row in four. QUELM.T_JUNTA: a row for each of the
// first 1,500 ids, V its group of 300. QUELM.V_FORMA: a view of T_FORMA.
const Chave kA{"A", false, false};
const Forma kFormas[] = {
    {"no ORDER BY", "SELECT ID, A, NOME FROM QUELM.T_FORMA", 1200, {}},
    {"the key ascending", "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY ID", 1200, {{"ID", false, false}}},
    {"the key descending", "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY ID DESC", 1200, {{"ID", true, true}}},
    {"a nullable column, the place before the first row", "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY A", 0, {kA}},
    {"a nullable column, the place among its values", "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY A", 500, {kA}},
    {"a nullable column, the read-ahead ending at its last value",
     "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY A", 2075, {kA}},
    {"a nullable column, the place in its NULL tail", "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY A", 2500, {kA}},
    {"a nullable column descending, the place in its NULL head",
     "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY A DESC", 500, {{"A", true, true}}},
    {"a nullable column with NULLs first, the place among its values",
     "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY A NULLS FIRST", 1500, {{"A", false, true}}},
    {"two nullable columns, the place in the first one's NULL tail",
     "SELECT ID, A, B, NOME FROM QUELM.T_FORMA ORDER BY A, B DESC", 2500, {kA, {"B", true, true}}},
    {"an expression", "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY A * 10", 2500, {kA}},
    {"a position", "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY 2", 2500, {kA}},
    {"a LEFT JOIN sorted by the joined column",
     "SELECT F.ID, F.NOME, J.V FROM QUELM.T_FORMA F LEFT JOIN QUELM.T_JUNTA J ON J.ID = F.ID ORDER BY J.V", 2000,
     {{"V", false, false}}},
    {"a view", "SELECT ID, A, NOME FROM QUELM.V_FORMA ORDER BY A", 500, {kA}},
};

// What happens after the place was read: the session commits a save, and
// another user may change the rows meanwhile.
struct Mudanca {
  const char* nome;
  bool propria;     // the session's save itself, else another user's after it
  const char* sql;  // "" for none
};

// 20 rows of the first group (read before the place in the ascending lists)
// moved to the third, after it.
const char* const kMove = "UPDATE QUELM.T_FORMA SET A = 2 WHERE ID <= 20";
const Mudanca kMudancas[] = {
    {"nothing but the session's save", false, ""},
    {"another user inserts 50 rows", false,
     "INSERT INTO QUELM.T_FORMA (ID, A, B, NOME) SELECT 10000 + G, 1, 'N1', 'NOVO' FROM GENERATE_SERIES(1, 50) G"},
    {"another user deletes 50 rows", false, "DELETE FROM QUELM.T_FORMA WHERE ID BETWEEN 301 AND 350"},
    {"another user moves 20 rows from the first group to the third", false, kMove},
    {"the session's save moves 20 rows from the first group to the third", true, kMove},
};

struct ReadOnPgTest : ::testing::Test {
  ConnectParams params = test_hostdb::FreshDatabase();
  std::unique_ptr<Session> session = OpenSession(params);
  std::unique_ptr<Session> other = OpenSession(params);
  TDatabase database;

  ReadOnPgTest() {
    session->Execute("CREATE TABLE QUELM.T_FORMA (ID NUMBER(10) NOT NULL PRIMARY KEY, A NUMBER(4), B VARCHAR2(10), "
                     "NOME VARCHAR2(30))",
                     {});
    session->Execute("CREATE TABLE QUELM.T_JUNTA (ID NUMBER(10) NOT NULL PRIMARY KEY, V NUMBER(4))", {});
    session->Execute("CREATE TABLE QUELM.T_SALVO (ID NUMBER(10) NOT NULL PRIMARY KEY, NOME VARCHAR2(30))", {});
    session->Execute("INSERT INTO QUELM.T_SALVO (ID, NOME) VALUES (1, 'Ana')", {});
    session->Execute("CREATE VIEW QUELM.V_FORMA AS SELECT ID, A, B, NOME FROM QUELM.T_FORMA", {});
    database.SetDatabaseName("Data_Base");
    database.SetHandle(session.get());
  }
  void Carrega() {
    session->Execute("DELETE FROM QUELM.T_FORMA", {});
    session->Execute("DELETE FROM QUELM.T_JUNTA", {});
    session->Execute("INSERT INTO QUELM.T_FORMA (ID, A, B, NOME) SELECT I, CASE WHEN I <= 2100 THEN "
                     "TRUNC((I - 1) / 300) END, CASE WHEN MOD(I, 4) <> 0 THEN 'N' || MOD(I, 3) END, 'NOME ' || I "
                     "FROM GENERATE_SERIES(1, " + std::to_string(kLinhas) + ") I",
                     {});
    session->Execute("INSERT INTO QUELM.T_JUNTA (ID, V) SELECT I, TRUNC((I - 1) / 300) FROM GENERATE_SERIES(1, 1500) I",
                     {});
    session->Execute("ANALYZE QUELM.T_FORMA", {});
    session->Execute("ANALYZE QUELM.T_JUNTA", {});
  }
  // How many rows of each id the list's query gives now.
  std::map<std::string, int> Linhas(const Forma& f) {
    std::map<std::string, int> n;
    for (const auto& r : other->Execute(f.sql, {}).rows) ++n[rtl::VarToStr(r[0])];
    return n;
  }
  // Reads the list to its end, committing the session's save after the
  // place (and, with `segunda`, another one 1,100 rows later, past the
  // first part read on).
  void Le(const Forma& f, const Mudanca& m, Leitor& leitor, const std::map<std::string, int>& antes, bool segunda) {
    std::vector<std::map<std::string, Variant>> lidas;
    std::map<std::string, Variant> linha;
    std::string erro;
    try {
      while (static_cast<int>(lidas.size()) < f.lugar && leitor.Proxima(linha)) lidas.push_back(linha);
      ASSERT_EQ(static_cast<int>(lidas.size()), f.lugar);
      database.StartTransaction();
      session->Execute("UPDATE QUELM.T_SALVO SET NOME = 'Bia' WHERE ID = 1", {});
      if (m.propria) session->Execute(m.sql, {});
      database.Commit();
      if (!m.propria && *m.sql) other->Execute(m.sql, {});
      if (segunda) {
        for (int i = 0; i < 1100 && leitor.Proxima(linha); ++i) lidas.push_back(linha);
        database.StartTransaction();
        session->Execute("UPDATE QUELM.T_SALVO SET NOME = 'Ana' WHERE ID = 1", {});
        database.Commit();
      }
      while (leitor.Proxima(linha)) lidas.push_back(linha);
    } catch (const std::exception& e) {
      erro = e.what();
    }
    EXPECT_EQ(erro, "");
    const std::map<std::string, int> depois = Linhas(f);
    std::map<std::string, int> lido;
    for (const auto& l : lidas) ++lido[rtl::VarToStr(l.at("ID"))];
    std::set<std::string> todas;
    for (const auto* mapa : std::initializer_list<const std::map<std::string, int>*>{&antes, &depois, &lido})
      for (const auto& [id, n] : *mapa) todas.insert(id);
    std::string erros;
    for (const std::string& id : todas) {
      const int a = antes.count(id) ? antes.at(id) : 0, d = depois.count(id) ? depois.at(id) : 0;
      const int n = lido.count(id) ? lido.at(id) : 0;
      if (n < std::min(a, d) || n > std::max(a, d))
        erros += "id " + id + ": read " + std::to_string(n) + ", there " + std::to_string(a) + " then " +
                 std::to_string(d) + "; ";
    }
    EXPECT_EQ(erros, "");
    // each row after the one before it by the list's order, as the values were read
    auto compara = [&](const std::map<std::string, Variant>& x, const std::map<std::string, Variant>& y) {
      for (const Chave& k : f.ordem) {
        const Variant &a = x.at(k.coluna), &b = y.at(k.coluna);
        if (a.IsNull() != b.IsNull()) return a.IsNull() == k.nullsFirst ? -1 : 1;
        if (a.IsNull()) continue;
        const int c = a.IsNumeric() ? (a.AsFloat() < b.AsFloat() ? -1 : a.AsFloat() > b.AsFloat())
                                    : a.AsString().compare(b.AsString());
        if (c != 0) return (c < 0) != k.desc ? -1 : 1;
      }
      return 0;
    };
    std::string foraDeOrdem;
    for (size_t i = 1; i < lidas.size() && foraDeOrdem.empty(); ++i)
      if (compara(lidas[i - 1], lidas[i]) > 0)
        foraDeOrdem = "row " + std::to_string(i + 1) + " (id " + rtl::VarToStr(lidas[i].at("ID")) + ")";
    EXPECT_EQ(foraDeOrdem, "");
  }
};

// How the list is read: through the session's cursor a batch at a time
// (a screen, or more than a part at once, as reading to the end asks), or
// through TQuery; with one save after the place or a second one later.
struct Camada {
  const char* nome;
  int lote;  // 0: TQuery
  bool segunda;
};
const Camada kCamadas[] = {
    {"the session's cursor", 50, false},
    {"TQuery", 0, false},
    {"the session's cursor, 5,000 rows a fetch", 5000, false},
    {"the session's cursor, a second save in the rest", 50, true},
};

TEST_F(ReadOnPgTest, EveryShapeReadOnAfterTheSessionsCommitGivesEveryRowThereThroughoutOnceInOrder) {
  for (const Camada& c : kCamadas)
    for (const Forma& f : kFormas)
      for (const Mudanca& m : kMudancas) {
        SCOPED_TRACE(std::string(c.nome) + ", " + f.nome + ": " + m.nome);
        Carrega();
        const std::map<std::string, int> antes = Linhas(f);
        std::unique_ptr<Leitor> leitor;
        if (c.lote == 0) leitor = std::make_unique<LeitorQuery>(f.sql);
        else leitor = std::make_unique<LeitorSessao>(*session, f.sql, c.lote);
        Le(f, m, *leitor, antes, c.segunda);
      }
}

}  // namespace

namespace {

// The connection lost between the save and the read-on, or while the list
// is open in its transaction: the rows read (and those read ahead at the
// save) come, then the list stops with the lost connection as its cause
// (which the editors tell in their words), not as a raw error of the server.
TEST_F(ReadOnPgTest, AConnectionLostBeforeTheReadOnStopsTheListWithThatCause) {
  for (const bool gravou : {true, false}) {
    SCOPED_TRACE(gravou ? "after a save" : "while the list is open");
    session = OpenSession(params);  // the last case's connection was ended
    database.SetHandle(session.get());
    Carrega();
    const Variant pid = session->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows.at(0).at(0);
    LeitorSessao leitor(*session, "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY ID", 50);
    std::map<std::string, Variant> linha;
    int lidas = 0;
    while (lidas < 100 && leitor.Proxima(linha)) ++lidas;
    ASSERT_EQ(lidas, 100);
    if (gravou) {
      database.StartTransaction();
      session->Execute("UPDATE QUELM.T_SALVO SET NOME = 'Bia' WHERE ID = 1", {});
      database.Commit();
    }
    // waits until the server process is gone
    ASSERT_TRUE(other->Execute("SELECT PG_TERMINATE_BACKEND(:P, 600000) FROM DUAL", {{"P", TFieldType::ftFloat, pid}})
                    .rows.at(0)
                    .at(0)
                    .AsBoolean());
    std::string causa, mensagem, tipo;
    try {
      while (leitor.Proxima(linha)) ++lidas;
    } catch (const EListInterrupted& e) {
      causa = e.Cause;
      mensagem = e.Message;
      EXPECT_TRUE(e.ConnectionLost());
    } catch (const std::exception& e) {
      tipo = e.what();
    }
    EXPECT_EQ(tipo, "");
    EXPECT_TRUE(causa.rfind("ORA-03113", 0) == 0 || causa.rfind("ORA-03114", 0) == 0) << causa;
    EXPECT_GE(lidas, 100 + (gravou ? 25 : 0));  // the rows read ahead at the commit
    EXPECT_LT(lidas, kLinhas);
    // The session does not connect again behind the user's back (its role,
    // company, settings and locks would be gone without a word): the text
    // says to log in again, and opening the list again, in either layer, is
    // told as the connection lost.
    EXPECT_NE(mensagem.find("Log in again to read on."), std::string::npos) << mensagem;
    const std::string sql = "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY ID";
    for (const bool query : {false, true}) {
      SCOPED_TRACE(query ? "TQuery" : "the session's cursor");
      try {
        if (query)
          LeitorQuery de_novo(sql);
        else
          LeitorSessao de_novo(*session, sql, 50);
        ADD_FAILURE() << "the list opened";
      } catch (const std::exception& e) {
        EXPECT_TRUE(IsConnectionLost(e)) << e.what();
      }
    }
  }
}

// The right to read the list's table taken away while the list reads on
// after a save: the rows read come, then the list stops for the right it
// misses, without advice to open it again, which the server refuses for the
// same right.
TEST_F(ReadOnPgTest, ARightTakenAwayWhileTheListReadsOnStopsItForThatRight) {
  Carrega();
  test_hostdb::ExecuteNative(params, "GRANT SELECT ON quelm.t_forma TO quelm_user");
  test_hostdb::ExecuteNative(params, "GRANT SELECT, UPDATE ON quelm.t_salvo TO quelm_user");
  std::unique_ptr<Session> clerk = OpenSession(test_hostdb::AsUser(params, "quelm_teste_usuario"));
  const std::string sql = "SELECT ID, A, NOME FROM QUELM.T_FORMA ORDER BY ID";
  LeitorSessao leitor(*clerk, sql, 50);
  std::map<std::string, Variant> linha;
  int lidas = 0;
  while (lidas < 100 && leitor.Proxima(linha)) ++lidas;
  ASSERT_EQ(lidas, 100);
  clerk->StartTransaction();
  clerk->Execute("UPDATE QUELM.T_SALVO SET NOME = 'Bia' WHERE ID = 1", {});
  clerk->Commit();
  test_hostdb::ExecuteNative(params, "REVOKE SELECT ON quelm.t_forma FROM quelm_user");
  std::string causa, mensagem, tipo;
  bool recusada = false;
  try {
    while (leitor.Proxima(linha)) ++lidas;
  } catch (const EListInterrupted& e) {
    causa = e.Cause;
    mensagem = e.Message;
    recusada = e.Refused();
  } catch (const std::exception& e) {
    tipo = e.what();
  }
  EXPECT_EQ(tipo, "");
  EXPECT_EQ(causa, "ORA-01031: insufficient privileges");
  EXPECT_TRUE(recusada);
  EXPECT_EQ(mensagem, "The rest of this list could not be read: ORA-01031: insufficient privileges");
  EXPECT_GE(lidas, 125);  // the rows read ahead at the commit
  int codigo = 0;
  try {
    LeitorSessao de_novo(*clerk, sql, 50);
  } catch (const EDBEngineError& e) {
    codigo = e.ErrorCode;
  }
  EXPECT_EQ(codigo, 1031);
}

}  // namespace
