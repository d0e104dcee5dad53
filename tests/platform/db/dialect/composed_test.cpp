// A print's SQL on the server: texts stored with separate accent marks cut,
// count, sort and group as their composed twins inside rtl::TComposedReads,
// and as the server has them outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/db/composed_query.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/session.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "tests/platform/db/dialect/dialect_fixture.h"
#include "tests/support/test_hostdb.h"

namespace {

using dialect::Bind;

// A print's rows as it reads them: every text composed.
std::string Lidas(const db::ResultSet& r) {
  std::string out;
  for (const auto& row : r.rows) {
    if (!out.empty()) out += "\n";
    for (size_t c = 0; c < row.size(); ++c) out += (c ? "|" : "") + rtl::ComposedText(dialect::Cell(row[c]));
  }
  return out;
}

class ComposedSqlTest : public ::testing::Test {
 protected:
  // The table made anew, its texts composed: each group has an odd and an even row.
  void Carrega() {
    if (feita_) s_->Execute("DROP TABLE QUELM.T_TEXTO", {});
    if (!feita_) {
      // a table the search path finds by its bare name
      s_->Execute("CREATE TABLE PUBLIC.T_NOME (NOME VARCHAR2(60))", {});
      s_->Execute("INSERT INTO PUBLIC.T_NOME VALUES ('FACA')", {});
    }
    feita_ = true;
    s_->Execute(
        "CREATE TABLE quelm.t_texto (id NUMBER PRIMARY KEY, texto VARCHAR2(400), grupo VARCHAR2(60), "
        "valor NUMBER)",
        {});
    const char* const textos[][2] = {
        {"SUBSTITUIÇÃO TRIBUTÁRIA ICMS", "FÍGADO"},
        {"ÁÉÍÓÚÂÊÔÃÕÇÀÁÉÍÓÚÂÊÔÃÕÇÀ", "FÍGADO"},
        {"CORAÇÃO BOVINO PEÇA-Ã", "ÉGUA"},
        {"FILÉ DE PEITO", "ÉGUA"},
        {"EMBALAGEM", "FACA"},
    };
    double id = 1;
    for (const auto& t : textos) {
      s_->Execute("INSERT INTO QUELM.T_TEXTO (ID, TEXTO, GRUPO, VALOR) VALUES (:ID, :T, :G, :V)",
                  {Bind("ID", id), Bind("T", std::string(t[0])), Bind("G", std::string(t[1])), Bind("V", id * 10)});
      ++id;
    }
  }
  // The texts as pasted from some systems: every letter and its accents apart
  // (all the rows, or every other one).
  void Decompoe(bool todas) {
    s_->Execute(std::string("UPDATE QUELM.T_TEXTO SET TEXTO = NORMALIZE(TEXTO, NFD), GRUPO = NORMALIZE(GRUPO, NFD)") +
                    (todas ? "" : " WHERE MOD(ID, 2) = 0"),
                {});
  }
  db::ResultSet Roda(const std::string& sql, bool impressao) {
    if (!impressao) return s_->Execute(sql, {});
    const rtl::TComposedReads leitura;
    return s_->Execute(sql, {});
  }

  bool feita_ = false;
  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> s_ = db::OpenSession(params_);
};

struct Caso {
  const char* nome;
  std::string sql;
  bool todas = true;   // every row decomposed; else every other one (the forms mixed)
  bool difere = true;  // outside a print the decomposed rows read otherwise
  bool ordem = true;   // its rows come in an order of its own
};

// The lines of the rows in their order, or sorted for rows without one.
std::string Linhas(std::string rows, bool ordem) {
  if (ordem) return rows;
  std::vector<std::string> l;
  std::istringstream in(rows);
  for (std::string x; std::getline(in, x);) l.push_back(x);
  std::sort(l.begin(), l.end());
  std::string out;
  for (const std::string& x : l) out += x + "\n";
  return out;
}

// Each cut, count, sort and grouping of a print's SQL gives with decomposed
// texts the rows of their composed twins; the same text outside a print (run
// right after, and before again) gives what the server has.
TEST_F(ComposedSqlTest, InsideAPrintDecomposedTextsGiveTheRowsOfTheirComposedTwins) {
  const Caso casos[] = {
      {"the tax summary's cut of 20", "SELECT ID, SUBSTR(TEXTO, 1, 20) OBSERVACAO FROM QUELM.T_TEXTO ORDER BY ID"},
      {"the host's pieces of 130 and their condition",
       "SELECT ID, SUBSTR(TEXTO, 2, 5), SUBSTR(TEXTO, 7, 130) FROM QUELM.T_TEXTO WHERE LENGTH(TEXTO) >= 21 ORDER BY "
       "ID"},
      {"a length", "SELECT ID, LENGTH(TEXTO) FROM QUELM.T_TEXTO ORDER BY ID"},
      {"a search and a pad",
       "SELECT ID, INSTR(TEXTO, 'Ç'), LPAD(GRUPO, 8, '*'), RPAD(TEXTO, 30) FROM QUELM.T_TEXTO ORDER BY 1"},
      {"a title's suffix from its first '-'",
       "SELECT ID, SUBSTR(TEXTO, QUELM.POS(TEXTO, '-'), LENGTH(TEXTO)) FROM QUELM.T_TEXTO WHERE QUELM.POS(TEXTO, '-') "
       "> 0",
       true, false},
      {"a sorted list", "SELECT TEXTO FROM QUELM.T_TEXTO ORDER BY TEXTO"},
      {"sorted by alias and position, descending",
       "SELECT GRUPO G, TEXTO FROM QUELM.T_TEXTO ORDER BY G DESC, 2 NULLS FIRST"},
      {"sorted in a sub-query under ROWNUM",
       "SELECT TEXTO FROM (SELECT TEXTO FROM QUELM.T_TEXTO ORDER BY GRUPO, TEXTO DESC) WHERE ROWNUM <= 3"},
      {"a set operation sorted by position",
       "SELECT TEXTO, ID FROM QUELM.T_TEXTO WHERE ID < 3 UNION ALL "
       "SELECT GRUPO, ID FROM QUELM.T_TEXTO WHERE ID >= 3 ORDER BY 1, 2"},
      {"groups of both forms",
       "SELECT GRUPO, COUNT(*) N, SUM(VALOR) V FROM QUELM.T_TEXTO GROUP BY GRUPO ORDER BY GRUPO", false},
      {"groups read by position, in a certificate's order",
       "SELECT NVL(GRUPO, TEXTO) DESCRICAO, SUM(VALOR) V, MIN(ID) PRIMEIRO FROM QUELM.T_TEXTO "
       "GROUP BY NVL(GRUPO, TEXTO) ORDER BY 3, DESCRICAO",
       false},
      {"distinct of both forms", "SELECT DISTINCT GRUPO FROM QUELM.T_TEXTO ORDER BY GRUPO DESC", false},
      {"distinct with no order", "SELECT DISTINCT SUBSTR(GRUPO, 1, 3) G FROM QUELM.T_TEXTO", false, true, false},
      {"sorted by a text's length, then by it (the host's titles)",
       "SELECT TEXTO FROM QUELM.T_TEXTO ORDER BY LENGTH(TEXTO), TEXTO"},
      {"sorted by where a letter stands", "SELECT ID FROM QUELM.T_TEXTO ORDER BY INSTR(TEXTO, 'E'), ID"},
      {"sorted by a length or none, then by a test of a length",
       "SELECT ID FROM QUELM.T_TEXTO ORDER BY NVL(LENGTH(GRUPO), 0), CASE WHEN LENGTH(TEXTO) > 22 THEN 0 ELSE 1 END, "
       "ID"},
      {"the first row of a sub-query sorted by length under ROWNUM",
       "SELECT ID FROM (SELECT ID FROM QUELM.T_TEXTO ORDER BY LENGTH(TEXTO) DESC) WHERE ROWNUM <= 1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Carrega();
    const std::string gemeo = Lidas(Roda(c.sql, true));
    ASSERT_FALSE(gemeo.empty());
    EXPECT_EQ(Linhas(Lidas(Roda(c.sql, false)), c.ordem), Linhas(gemeo, c.ordem))
        << "composed texts read the same outside a print";
    Decompoe(c.todas);
    EXPECT_EQ(Lidas(Roda(c.sql, true)), gemeo) << c.sql;
    if (c.difere) {
      EXPECT_NE(Lidas(Roda(c.sql, false)), gemeo) << "outside a print the server's own cuts and order";
    }
    EXPECT_EQ(Lidas(Roda(c.sql, true)), gemeo) << "again inside";
  }
}

struct Forma {
  const char* nome;
  std::string sql;
};

// Every shape of a query a print may run gives, with half its texts stored
// decomposed, the rows its all-composed twin gives outside a print, and
// with all of them composed the rows of the text as written, with indexes
// on the texts or none: a position past "*", a group key read, compared or
// read by a sub-query, DISTINCT over groups, a grouped or distinct side of
// IN or of a join, the aggregates that compare texts, the arms of set
// operations, two texts compared (by GREATEST and LEAST too, and rows in an
// IN list), patterns, IN lists and BETWEEN bounds, names read where the
// server sees them (a WITH query's name within its query, a join's alias
// with its sides' columns), and a value read one level down from a grouped
// or distinct one.
TEST_F(ComposedSqlTest, EachShapeInsideAPrintGivesTheRowsOfItsAllComposedTwin) {
  const Forma formas[] = {
      {"a position of \"*\"", "SELECT * FROM QUELM.T_TEXTO ORDER BY 2"},
      {"the first position of \"*\"", "SELECT * FROM QUELM.T_TEXTO ORDER BY 3 DESC, 1"},
      {"a position of T.* before an item", "SELECT T.*, LENGTH(T.TEXTO) X FROM QUELM.T_TEXTO T ORDER BY 2"},
      {"a position of the item after T.*", "SELECT T.*, T.GRUPO G FROM QUELM.T_TEXTO T ORDER BY 5, 1 DESC"},
      {"HAVING on a group key",
       "SELECT GRUPO, COUNT(*) N FROM QUELM.T_TEXTO GROUP BY GRUPO HAVING GRUPO = '\u00c9GUA'"},
      {"DISTINCT over grouped keys", "SELECT DISTINCT GRUPO FROM QUELM.T_TEXTO GROUP BY GRUPO, VALOR ORDER BY GRUPO"},
      {"a grouped sub-query in IN",
       "SELECT ID FROM QUELM.T_TEXTO WHERE GRUPO IN "
       "(SELECT GRUPO FROM QUELM.T_TEXTO GROUP BY GRUPO HAVING COUNT(*) = 2) ORDER BY ID"},
      {"a DISTINCT sub-query in IN",
       "SELECT ID FROM QUELM.T_TEXTO WHERE GRUPO IN (SELECT DISTINCT GRUPO FROM QUELM.T_TEXTO WHERE ID IN (1, 3)) "
       "ORDER BY ID"},
      {"a grouped sub-query joined",
       "SELECT T.ID, G.N FROM QUELM.T_TEXTO T JOIN (SELECT GRUPO, COUNT(*) N FROM QUELM.T_TEXTO GROUP BY GRUPO) G "
       "ON G.GRUPO = T.GRUPO ORDER BY T.ID"},
      {"a DISTINCT sub-query joined in WHERE",
       "SELECT T.ID FROM QUELM.T_TEXTO T, (SELECT DISTINCT GRUPO FROM QUELM.T_TEXTO WHERE ID < 5) D "
       "WHERE D.GRUPO = T.GRUPO ORDER BY T.ID"},
      {"a difference sorted by its last name", "SELECT VALOR - ID, TEXTO FROM QUELM.T_TEXTO ORDER BY ID DESC"},
      {"a qualified key grouped bare", "SELECT T.GRUPO, COUNT(*) FROM QUELM.T_TEXTO T GROUP BY GRUPO ORDER BY 1"},
      {"a correlated sub-query reading the grouped key",
       "SELECT GRUPO, (SELECT COUNT(*) FROM QUELM.T_TEXTO U WHERE U.GRUPO = T.GRUPO) N FROM QUELM.T_TEXTO T "
       "GROUP BY GRUPO ORDER BY GRUPO"},
      {"COUNT(DISTINCT), MIN and MAX of texts",
       "SELECT COUNT(DISTINCT GRUPO), MIN(GRUPO), MAX(GRUPO), MIN(TEXTO), MAX(TEXTO) FROM QUELM.T_TEXTO"},
      {"MIN of a group compared in HAVING",
       "SELECT GRUPO FROM QUELM.T_TEXTO GROUP BY GRUPO HAVING MIN(TEXTO) > 'B' ORDER BY 1"},
      {"the certificate's single destination",
       "SELECT CASE WHEN COUNT(DISTINCT GRUPO || ' - ' || 'SP') = 1 THEN MAX(GRUPO || ' - ' || 'SP') "
       "ELSE 'DIVERSOS' END DESTINO, NVL(MAX(GRUPO), ' ') MARCA FROM QUELM.T_TEXTO WHERE ID IN (3, 4)"},
      {"a window partitioned by a text",
       "SELECT ID, COUNT(*) OVER (PARTITION BY GRUPO) N FROM QUELM.T_TEXTO ORDER BY ID"},
      {"a DISTINCT arm of UNION ALL",
       "SELECT DISTINCT GRUPO FROM QUELM.T_TEXTO UNION ALL SELECT 'X' FROM DUAL ORDER BY 1"},
      {"a grouped arm of UNION ALL",
       "SELECT GRUPO, COUNT(*) N FROM QUELM.T_TEXTO GROUP BY GRUPO UNION ALL SELECT 'Z', 0 FROM DUAL ORDER BY 1"},
      {"a DISTINCT arm with constant items in a sub-query",
       "SELECT G FROM (SELECT DISTINCT GRUPO G, 1 ORDEM, 0 P FROM QUELM.T_TEXTO UNION ALL SELECT 'X', 2, 0 FROM DUAL) "
       "X "
       "ORDER BY X.ORDEM, X.G"},
      {"UNION compares its rows",
       "SELECT GRUPO FROM QUELM.T_TEXTO WHERE ID <= 2 UNION SELECT GRUPO FROM QUELM.T_TEXTO WHERE ID >= 2 "
       "ORDER BY 1"},
      {"MINUS compares its rows",
       "SELECT GRUPO FROM QUELM.T_TEXTO WHERE ID IN (1, 3) MINUS SELECT GRUPO FROM QUELM.T_TEXTO WHERE ID = 4"},
      {"a cut grouped, shown, compared and sorted",
       "SELECT SUBSTR(GRUPO, 1, 2) G, COUNT(*) N FROM QUELM.T_TEXTO GROUP BY SUBSTR(GRUPO, 1, 2) "
       "HAVING SUBSTR(GRUPO, 1, 2) <> 'FA' ORDER BY 1 DESC"},
      {"MIN and MAX of cuts, and of a text in a window",
       "SELECT ID, MAX(SUBSTR(TEXTO, 1, 3)) OVER () M, MIN(GRUPO) OVER (PARTITION BY MOD(ID, 2)) G "
       "FROM QUELM.T_TEXTO ORDER BY ID"},
      {"a filtered MAX of a choice among texts",
       "SELECT MAX(NVL(GRUPO, TEXTO)) FILTER (WHERE ID > 2), MIN(CASE WHEN VALOR > 20 THEN GRUPO END) "
       "FROM QUELM.T_TEXTO"},
      {"a DISTINCT of a cut joined to another table's text, sorted by it",
       "SELECT DISTINCT SUBSTR(T.TEXTO, 1, 4) || '/' || U.GRUPO C, NVL(U.GRUPO, '-') G FROM QUELM.T_TEXTO T, "
       "QUELM.T_TEXTO U WHERE U.ID = T.ID + 1 OR U.ID = T.ID - 1 ORDER BY G DESC, 1"},
      {"a DISTINCT sub-query reading a column of the query around it",
       "SELECT ID FROM QUELM.T_TEXTO T WHERE T.GRUPO IN "
       "(SELECT DISTINCT NVL(U.GRUPO, T.TEXTO) FROM QUELM.T_TEXTO U WHERE U.ID <> T.ID) ORDER BY ID"},
      {"a DISTINCT of a text and a number of its row",
       "SELECT DISTINCT GRUPO, MOD(ID, 2) P FROM QUELM.T_TEXTO ORDER BY 2, 1"},
      {"a sub-query reading the grouped key by a bare name",
       "SELECT GRUPO, (SELECT COUNT(*) FROM DUAL WHERE GRUPO IS NOT NULL) N FROM QUELM.T_TEXTO GROUP BY GRUPO "
       "ORDER BY 2, 1"},
      {"EXISTS of a grouped sub-query comparing an outer column named as its key",
       "SELECT A.ID FROM QUELM.T_TEXTO A WHERE EXISTS (SELECT 1 FROM QUELM.T_TEXTO U WHERE U.ID <> A.ID "
       "GROUP BY GRUPO HAVING A.GRUPO = GRUPO) ORDER BY A.ID"},
      {"a grouped sub-query showing an outer column named as its key",
       "SELECT A.ID, (SELECT A.GRUPO || '/' || COUNT(*) FROM QUELM.T_TEXTO U GROUP BY GRUPO "
       "HAVING GRUPO = 'FACA') X FROM QUELM.T_TEXTO A ORDER BY A.ID"},
      {"a LATERAL grouped sub-query showing an outer column named as its key",
       "SELECT A.ID, L.X FROM QUELM.T_TEXTO A, LATERAL (SELECT A.GRUPO || '/' || COUNT(*) X FROM QUELM.T_TEXTO U "
       "WHERE U.ID < 3 GROUP BY GRUPO) L ORDER BY A.ID"},
      {"a scalar grouped sub-query giving an outer column named as its key",
       "SELECT A.ID, (SELECT A.GRUPO FROM QUELM.T_TEXTO U WHERE U.ID = 5 GROUP BY GRUPO) X FROM QUELM.T_TEXTO A "
       "ORDER BY A.ID"},
      {"a WITH name defined again in a sub-query, read by an EXISTS of the outer one's",
       "WITH G AS (SELECT GRUPO NOME FROM QUELM.T_TEXTO) "
       "SELECT NOME, CASE WHEN EXISTS (SELECT NOME FROM G WHERE 1 = 0) THEN 'S' ELSE 'N' END E FROM "
       "(WITH G AS (SELECT GRUPO OUTRO FROM QUELM.T_TEXTO) SELECT T.GRUPO NOME FROM QUELM.T_TEXTO T "
       "WHERE T.GRUPO IN (SELECT OUTRO FROM G)) Q GROUP BY NOME ORDER BY 1"},
      {"a real table named as the WITH of an earlier sub-query",
       "SELECT NOME, CASE WHEN EXISTS (SELECT NOME FROM T_NOME WHERE 1 = 0) THEN 'S' ELSE 'N' END E FROM "
       "(WITH T_NOME AS (SELECT GRUPO OUTRO FROM QUELM.T_TEXTO) SELECT OUTRO NOME FROM T_NOME) Q "
       "GROUP BY NOME ORDER BY 1"},
      {"a real table named as an earlier WITH query, in HAVING, reading the outer query's key",
       "SELECT GRUPO, COUNT(*) N FROM QUELM.T_TEXTO WHERE ID IN (WITH T_NOME AS (SELECT ID FROM QUELM.T_TEXTO) "
       "SELECT ID FROM T_NOME) GROUP BY GRUPO HAVING (SELECT COUNT(*) FROM T_NOME WHERE GRUPO IS NOT NULL) > 0 "
       "ORDER BY 1"},
      {"a sub-query over an aliased join reading the outer query's key",
       "SELECT GRUPO, (SELECT COUNT(*) FROM ((SELECT ID FROM QUELM.T_TEXTO) A JOIN (SELECT ID K FROM QUELM.T_TEXTO) "
       "B ON B.K = A.ID) J WHERE J.K < 3 AND GRUPO IS NOT NULL) N FROM QUELM.T_TEXTO GROUP BY GRUPO ORDER BY 1"},
      {"an aliased join's column of a DISTINCT side compared",
       "SELECT ID FROM QUELM.T_TEXTO T WHERE EXISTS (SELECT 1 FROM ((SELECT DISTINCT GRUPO G FROM QUELM.T_TEXTO "
       "WHERE ID IN (2, 4)) D JOIN (SELECT 1 UM FROM DUAL) U ON U.UM = 1) J WHERE J.G = T.GRUPO) ORDER BY ID"},
      {"a sub-query over VALUES whose column is named as the outer query's key",
       "SELECT GRUPO, (SELECT COUNT(*) FROM (VALUES ('FACA'), ('BOI')) V (GRUPO) WHERE GRUPO < 'C') N "
       "FROM QUELM.T_TEXTO GROUP BY GRUPO ORDER BY 1"},
      {"a scalar sub-query compared, reading a DISTINCT FROM item",
       "SELECT ID FROM QUELM.T_TEXTO T WHERE T.GRUPO = "
       "(SELECT D.G FROM (SELECT DISTINCT GRUPO G FROM QUELM.T_TEXTO WHERE ID = 4) D) ORDER BY ID"},
      {"a FROM item reading a DISTINCT FROM item, joined",
       "SELECT T.ID FROM QUELM.T_TEXTO T JOIN (SELECT D.G FROM (SELECT DISTINCT GRUPO G FROM QUELM.T_TEXTO "
       "WHERE ID IN (2, 4)) D) X ON X.G = T.GRUPO ORDER BY T.ID"},
      {"two texts joined",
       "SELECT T.ID, U.ID FROM QUELM.T_TEXTO T JOIN QUELM.T_TEXTO U ON U.GRUPO = T.GRUPO "
       "AND U.ID <> T.ID ORDER BY 1, 2"},
      {"two texts compared in WHERE and in the select list",
       "SELECT T.ID, CASE WHEN T.GRUPO = U.GRUPO THEN 'S' ELSE 'N' END S FROM QUELM.T_TEXTO T, QUELM.T_TEXTO U "
       "WHERE U.ID = T.ID + 1 AND U.GRUPO >= T.GRUPO ORDER BY 1"},
      {"two rows compared pair by pair",
       "SELECT T.ID FROM QUELM.T_TEXTO T, QUELM.T_TEXTO U WHERE (T.GRUPO, T.ID + 1) = (U.GRUPO, U.ID) ORDER BY 1"},
      {"LIKE and NOT LIKE, in the select list and in WHERE",
       "SELECT ID, CASE WHEN GRUPO LIKE 'E%' THEN 1 ELSE 0 END E, CASE WHEN GRUPO LIKE '\u00c9%' THEN 1 ELSE 0 END A "
       "FROM QUELM.T_TEXTO WHERE TEXTO NOT LIKE '%\u00c7\u00c3O%' ORDER BY ID"},
      {"LIKE with ESCAPE counting a letter by _",
       "SELECT COUNT(*) FROM QUELM.T_TEXTO WHERE GRUPO LIKE 'F_GADO' ESCAPE '!'"},
      {"a literal after the first of an IN list",
       "SELECT COUNT(*) FROM QUELM.T_TEXTO WHERE GRUPO IN (TEXTO, '\u00c9GUA')"},
      {"a literal as BETWEEN's upper bound",
       "SELECT COUNT(*) FROM QUELM.T_TEXTO WHERE GRUPO BETWEEN NVL(NULL, 'E') AND '\u00c9'"},
      {"IN over a DISTINCT FROM item one level down",
       "SELECT ID FROM QUELM.T_TEXTO WHERE GRUPO IN (SELECT G FROM (SELECT DISTINCT GRUPO G FROM QUELM.T_TEXTO) D) "
       "ORDER BY ID"},
      {"= ANY over a grouped WITH query one level down",
       "WITH D AS (SELECT GRUPO G, COUNT(*) N FROM QUELM.T_TEXTO GROUP BY GRUPO) "
       "SELECT ID FROM QUELM.T_TEXTO WHERE GRUPO = ANY (SELECT G FROM D WHERE N = 2) ORDER BY ID"},
      {"a key that is no text comparing a text inside, grouped and shown",
       "SELECT CASE WHEN NVL(GRUPO, TEXTO) = '\u00c9GUA' THEN 1 ELSE 0 END E, COUNT(*) N FROM QUELM.T_TEXTO "
       "GROUP BY CASE WHEN NVL(GRUPO, TEXTO) = '\u00c9GUA' THEN 1 ELSE 0 END ORDER BY 1"},
      {"the same key beside a text key it reads",
       "SELECT GRUPO, CASE WHEN NVL(GRUPO, TEXTO) = '\u00c9GUA' THEN 1 ELSE 0 END E, COUNT(*) N FROM QUELM.T_TEXTO "
       "GROUP BY GRUPO, CASE WHEN NVL(GRUPO, TEXTO) = '\u00c9GUA' THEN 1 ELSE 0 END ORDER BY 1, 2"},
      {"GREATEST and LEAST of two texts, shown and sorted by",
       "SELECT T.ID, GREATEST(T.GRUPO, U.GRUPO) G, LEAST(T.GRUPO, U.GRUPO) L FROM QUELM.T_TEXTO T, QUELM.T_TEXTO U "
       "WHERE U.ID = T.ID + 1 ORDER BY GREATEST(T.GRUPO, U.GRUPO), 1"},
      {"GREATEST and LEAST of a text and a literal, compared",
       "SELECT ID FROM QUELM.T_TEXTO WHERE GREATEST(GRUPO, 'F') = 'F' OR LEAST(TEXTO, 'C') = 'C' ORDER BY ID"},
      {"GREATEST of numbers beside LEAST of a text compared",
       "SELECT ID, GREATEST(VALOR, ID * 3) V FROM QUELM.T_TEXTO WHERE LEAST(GRUPO, 'FA') = 'FA' ORDER BY ID"},
      {"rows of literals in an IN list",
       "SELECT ID FROM QUELM.T_TEXTO WHERE (GRUPO, ID) IN (('\u00c9GUA', 4), ('F\u00cdGADO', 2), ('FACA', 1)) "
       "ORDER BY ID"},
      {"rows of columns in an IN list",
       "SELECT T.ID, U.ID FROM QUELM.T_TEXTO T, QUELM.T_TEXTO U "
       "WHERE (T.GRUPO, T.ID + 1) IN ((U.GRUPO, U.ID), (U.TEXTO, U.ID)) ORDER BY 1, 2"},
  };
  // with and without indexes (a DBA's) on the texts compared, which the
  // planner takes where it can
  for (const bool indices : {false, true}) {
    SCOPED_TRACE(indices ? "indexed" : "no index");
    if (indices) s_->Execute("SET enable_seqscan = off", {});
    for (const Forma& f : formas) {
      SCOPED_TRACE(f.nome);
      Carrega();
      if (indices) {
        s_->Execute("CREATE INDEX T_TEXTO_GRUPO ON QUELM.T_TEXTO (GRUPO)", {});
        s_->Execute("CREATE INDEX T_TEXTO_TEXTO ON QUELM.T_TEXTO (TEXTO)", {});
      }
      const std::string gemeo = Lidas(Roda(f.sql, false));
      ASSERT_FALSE(gemeo.empty()) << f.sql;
      EXPECT_EQ(Lidas(Roda(f.sql, true)), gemeo) << "all composed, inside a print: " << f.sql;
      Decompoe(false);
      EXPECT_EQ(Lidas(Roda(f.sql, true)), gemeo) << f.sql;
      EXPECT_EQ(Lidas(Roda(f.sql, true)), gemeo) << "again inside: " << f.sql;
    }
    if (indices) s_->Execute("RESET enable_seqscan", {});
  }
}

// What the server holds as a number or a date is left bare where texts
// compose (the catalog tells a table's columns, the rewrite those of a
// sub-query): a number key groups and sorts by itself, MIN and MAX of a
// number or a date are the server's own (an index may serve them), as are a
// choice of numbers and a sub-query's number column; the texts beside them
// still compose, and every text gives its composed twin's rows.
TEST_F(ComposedSqlTest, NumbersAndDatesAreLeftBareBesideTheTextsThatCompose) {
  struct Caso {
    const char* nome;
    std::string sql;
    std::vector<std::string> compostos;  // what the text sent holds
    std::vector<std::string> nus;        // what it does not
  };
  const Caso casos[] = {
      {"a number key",
       "SELECT VALOR, COUNT(*) N FROM QUELM.T_TEXTO GROUP BY VALOR ORDER BY VALOR DESC",
       {},
       {"composed"}},
      {"MIN and MAX of numbers and dates",
       "SELECT MIN(ID), MAX(VALOR), MAX(DIA) FROM QUELM.T_TEXTO T, QUELM.T_DIA D WHERE D.ID_TEXTO = T.ID",
       {},
       {"composed"}},
      {"a number and a date key beside a text key, sorted by them",
       "SELECT GRUPO, VALOR, DIA, MAX(ID) M FROM QUELM.T_TEXTO, QUELM.T_DIA WHERE ID_TEXTO = ID "
       "GROUP BY GRUPO, VALOR, DIA ORDER BY VALOR DESC, DIA, GRUPO",
       {"composed_inline(grupo)"},
       {"composed_inline(valor)", "composed_inline(dia)", "composed_pair"}},
      {"a sub-query's number column and a choice of numbers",
       "SELECT X.N, NVL(X.N, 0) Z, X.G FROM (SELECT MAX(VALOR) N, GRUPO G FROM QUELM.T_TEXTO GROUP BY GRUPO) X "
       "ORDER BY X.N, 2, X.G",
       {"composed_inline(x.g)"},
       {"composed_inline(x.n)", "composed(COALESCE", "composed_inline(COALESCE", "composed_pair"}},
      {"GREATEST of numbers and LEAST of texts, sorted by",
       "SELECT GREATEST(VALOR, ID) G, GRUPO FROM QUELM.T_TEXTO ORDER BY GREATEST(VALOR, ID) DESC, LEAST(GRUPO, 'F')",
       {"ora_least(quelm_compat.composed_inline(grupo), 'F')"},
       {"composed(quelm_compat.ora_greatest", "composed_inline(valor)", "composed(quelm_compat.ora_least"}},
      {"the delivery records' number of a document",
       "select max(nota) from QUELM_MAT.NOTA_SAIDA_ENTREGA where tabela_documento = 'X' and valor_documento = 1",
       {"composed_inline(tabela_documento) = 'X'"},
       {"composed_inline(valor_documento)", "composed_pair", "composed_inline(nota)"}},
      {"the invoice of a title",
       "select max(sequencial_nota_saida) from quelm_fin.relacionamento_titulo_receber "
       " where sequencial_titulo_receber = 1",
       {},
       {"composed"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Carrega();
    s_->Execute("CREATE TABLE QUELM.T_DIA (ID_TEXTO NUMBER, DIA DATE)", {});
    s_->Execute("INSERT INTO QUELM.T_DIA SELECT ID, DATE '2024-05-01' + MOD(ID, 3) FROM QUELM.T_TEXTO", {});
    const std::string gemeo = Lidas(Roda(c.sql, false));
    ASSERT_FALSE(gemeo.empty());
    Decompoe(false);
    std::vector<std::string> enviados;
    s_->SetTrace([&](const db::TraceEntry& e) { enviados.push_back(e.translatedSql); });
    EXPECT_EQ(Lidas(Roda(c.sql, true)), gemeo);
    s_->SetTrace({});
    ASSERT_EQ(enviados.size(), 1u);
    for (const std::string& x : c.compostos) EXPECT_NE(enviados[0].find(x), std::string::npos) << enviados[0];
    for (const std::string& x : c.nus) EXPECT_EQ(enviados[0].find(x), std::string::npos) << enviados[0];
    s_->Execute("DROP TABLE QUELM.T_DIA", {});
  }
}

// A text compared with a literal in what a print reads (DECODE, CASE, =, IN
// in the select list, a key, HAVING, a pattern) compares composed on both
// sides: a unit stored as "KG" written with U+212A KELVIN SIGN, or followed
// by U+FE0F, is "KG", and so is a literal written so; a condition of WHERE
// compares so too, on a column an index serves as on one none serves
// (=, <>, <, BETWEEN, LIKE, under NOT, in an outer join's ON, counted).
TEST_F(ComposedSqlTest, ATextComparedWithALiteralComparesComposedOnBothSides) {
  struct Caso {
    const char* nome;
    std::string sql;
    std::string gemeo = {};  // its composed twin (none: the text itself)
  };
  const Caso casos[] = {
      {"DECODE of the unit in the select list",
       "SELECT ID, DECODE(UNIDADE, 'KG', PESO * 2, QUANTIDADE) V FROM QUELM.T_UNIDADE ORDER BY ID"},
      {"CASE of the unit and IN",
       "SELECT ID, CASE UNIDADE WHEN 'KG' THEN 'QUILO' ELSE 'OUTRA' END U, "
       "CASE WHEN UNIDADE IN ('KG', 'CX') THEN 1 ELSE 0 END C FROM QUELM.T_UNIDADE ORDER BY ID"},
      {"a comparison in a key and in HAVING",
       "SELECT CASE WHEN UNIDADE = 'KG' THEN 'K' ELSE 'O' END C, SUM(PESO) P FROM QUELM.T_UNIDADE "
       "GROUP BY CASE WHEN UNIDADE = 'KG' THEN 'K' ELSE 'O' END HAVING COUNT(CASE WHEN UNIDADE <> 'KG' THEN 1 END) "
       ">= 0 ORDER BY 1"},
      {"a literal written in another form",
       "SELECT ID, DECODE(UNIDADE, '\u212aG', 1, 0) Q FROM QUELM.T_UNIDADE ORDER BY ID",
       "SELECT ID, DECODE(UNIDADE, 'KG', 1, 0) Q FROM QUELM.T_UNIDADE ORDER BY ID"},
      {"a condition on a column no index serves", "SELECT ID FROM QUELM.T_UNIDADE WHERE UNIDADE = 'KG' ORDER BY ID"},
      {"a condition on a column an index serves", "SELECT ID FROM QUELM.T_UNIDADE WHERE CODIGO = 'KG' ORDER BY ID"},
      {"<>, < and BETWEEN on the indexed column",
       "SELECT ID, CASE WHEN CODIGO <> 'KG' THEN 1 ELSE 0 END D FROM QUELM.T_UNIDADE "
       "WHERE CODIGO < 'KH' AND CODIGO BETWEEN 'KA' AND 'KG' ORDER BY ID"},
      {"LIKE and NOT LIKE on the indexed column",
       "SELECT ID, CASE WHEN CODIGO LIKE 'K_' THEN 1 ELSE 0 END K FROM QUELM.T_UNIDADE WHERE CODIGO NOT LIKE 'C%' "
       "ORDER BY ID"},
      {"under NOT, in DECODE of WHERE and in an outer join's ON",
       "SELECT U.ID, V.ID FROM QUELM.T_UNIDADE U, QUELM.T_UNIDADE V WHERE NOT (U.CODIGO = 'CX') "
       "AND DECODE(U.CODIGO, 'KG', 1, 0) = 1 AND V.CODIGO (+) = 'KG' AND V.ID (+) = U.ID ORDER BY 1"},
      {"a count of the indexed column's literal",
       "SELECT COUNT(CASE WHEN CODIGO = 'KG' THEN 1 END) FROM QUELM.T_UNIDADE"},
  };
  const auto carrega = [&] {
    s_->Execute(
        "CREATE TABLE QUELM.T_UNIDADE (ID NUMBER, UNIDADE VARCHAR2(10), CODIGO VARCHAR2(10), PESO NUMBER, "
        "QUANTIDADE NUMBER)",
        {});
    s_->Execute("CREATE INDEX T_UNIDADE_CODIGO ON QUELM.T_UNIDADE (CODIGO)", {});
    for (int id = 1; id <= 6; ++id)
      s_->Execute("INSERT INTO QUELM.T_UNIDADE VALUES (:I, :U, :U, :P, :I)",
                  {Bind("I", static_cast<double>(id)), Bind("U", std::string(id % 3 == 0 ? "CX" : "KG")),
                   Bind("P", id * 10.0)});
  };
  // The units of rows 1 and 4 in the other forms of "KG".
  const auto outrasFormas = [&] {
    for (const char* id : {"1", "4"})
      s_->Execute(std::string("UPDATE QUELM.T_UNIDADE SET UNIDADE = :U, CODIGO = :U WHERE ID = ") + id,
                  {Bind("U", std::string(id[0] == '1' ? "\u212aG" : "KG\ufe0f"))});
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    carrega();
    const std::string gemeo = Lidas(Roda(c.gemeo.empty() ? c.sql : c.gemeo, false));
    ASSERT_FALSE(gemeo.empty());
    outrasFormas();
    EXPECT_NE(Lidas(Roda(c.sql, false)), gemeo) << "outside a print the server's own comparison";
    EXPECT_EQ(Lidas(Roda(c.sql, true)), gemeo);
    s_->Execute("DROP TABLE QUELM.T_UNIDADE", {});
  }
  // the indexed column's filter is served by an index on its composed value
  carrega();
  outrasFormas();
  s_->Execute("CREATE INDEX T_UNIDADE_CODIGO_COMPOSTO ON QUELM.T_UNIDADE (QUELM_COMPAT.COMPOSED_INLINE(CODIGO))", {});
  s_->Execute("ANALYZE QUELM.T_UNIDADE", {});
  s_->Execute("SET enable_seqscan = off", {});
  const std::string indexada = "SELECT ID FROM QUELM.T_UNIDADE WHERE CODIGO = 'KG' ORDER BY ID";
  EXPECT_EQ(Lidas(Roda(indexada, true)), "1\n2\n4\n5");
  s_->Execute("RESET enable_seqscan", {});
  s_->Execute("DROP TABLE QUELM.T_UNIDADE", {});
}

// MIN and MAX of texts give, of the stored forms of the winning letters, the
// same one whatever the order the rows were stored and are read in; a NULL
// counts for nothing, a group of NULLs only gives NULL; numbers are as
// they are.
TEST_F(ComposedSqlTest, MinAndMaxGiveTheSameStoredFormWhateverTheRowOrder) {
  const std::string egua = "\u00c9GUA", eguaSeparada = "E\u0301GUA";
  const std::string figado = "F\u00cdGADO", figadoSeparado = "FI\u0301GADO";
  struct Linha {
    int id, grupo;
    const char* texto;  // nullptr: NULL
  };
  const Linha linhas[] = {{1, 1, egua.c_str()},
                          {2, 1, "BOI"},
                          {3, 1, eguaSeparada.c_str()},
                          {4, 2, nullptr},
                          {5, 2, figadoSeparado.c_str()},
                          {6, 2, figado.c_str()},
                          {7, 3, nullptr},
                          {8, 3, nullptr}};
  const std::string sqls[] = {
      "SELECT GRUPO, MIN(TEXTO), MAX(TEXTO), MAX(ID) FROM QUELM.T_FORMA GROUP BY GRUPO ORDER BY GRUPO",
      "SELECT ID, MIN(TEXTO) OVER (PARTITION BY GRUPO), MAX(TEXTO) OVER (PARTITION BY GRUPO) FROM QUELM.T_FORMA "
      "ORDER BY ID",
      "SELECT MIN(TEXTO), MAX(TEXTO) FROM QUELM.T_FORMA WHERE GRUPO = 3",
  };
  std::vector<std::string> primeiras;
  for (const bool inversa : {false, true}) {
    SCOPED_TRACE(inversa ? "stored last row first" : "stored in order");
    s_->Execute("CREATE TABLE QUELM.T_FORMA (ID NUMBER, GRUPO NUMBER, TEXTO VARCHAR2(40))", {});
    for (size_t i = 0; i < std::size(linhas); ++i) {
      const Linha& l = linhas[inversa ? std::size(linhas) - 1 - i : i];
      s_->Execute("INSERT INTO QUELM.T_FORMA (ID, GRUPO, TEXTO) VALUES (:I, :G, :T)",
                  {Bind("I", static_cast<double>(l.id)), Bind("G", static_cast<double>(l.grupo)),
                   Bind("T", l.texto ? rtl::Variant(std::string(l.texto)) : rtl::Variant(), db::TFieldType::ftString)});
    }
    std::vector<std::string> lidas;
    for (const std::string& sql : sqls) lidas.push_back(dialect::Text(Roda(sql, true)));
    s_->Execute("DROP TABLE QUELM.T_FORMA", {});
    // Group 1: BOI first, ÉGUA last in one of its stored forms; group 2: one
    // of FÍGADO's, the NULL left out; group 3: NULL.
    const auto forma = [](const std::string& lido, const std::vector<std::string>& formas) {
      return std::find(formas.begin(), formas.end(), lido) != formas.end();
    };
    std::vector<std::string> celulas;
    std::istringstream in(lidas[0]);
    for (std::string linha; std::getline(in, linha);)
      for (size_t at = 0;; at = linha.find('|', at) + 1) {
        celulas.push_back(linha.substr(at, linha.find('|', at) - at));
        if (linha.find('|', at) == std::string::npos) break;
      }
    ASSERT_EQ(celulas.size(), 12u) << lidas[0];
    EXPECT_EQ(celulas[1], "BOI");
    EXPECT_TRUE(forma(celulas[2], {egua, eguaSeparada})) << celulas[2];
    EXPECT_EQ(celulas[3], "3");
    EXPECT_TRUE(forma(celulas[5], {figado, figadoSeparado})) << celulas[5];
    EXPECT_TRUE(forma(celulas[6], {figado, figadoSeparado})) << celulas[6];
    EXPECT_EQ(celulas[7], "6");
    EXPECT_EQ(std::vector<std::string>(celulas.begin() + 8, celulas.end()),
              (std::vector<std::string>{"3", "~", "~", "8"}));
    EXPECT_EQ(lidas[2], "~|~");
    if (primeiras.empty())
      primeiras = lidas;
    else
      EXPECT_EQ(lidas, primeiras) << "the same stored forms whatever the order";
  }
}

std::string Vezes(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// `n` sub-queries, each the value of the one around it: `nivel` with "#"
// where the one inside goes, the innermost GRUPO.
std::string Aninhadas(const std::string& nivel, int n) {
  std::string s = "GRUPO";
  for (int i = 0; i < n; ++i) s = nivel.substr(0, nivel.find('#')) + s + nivel.substr(nivel.find('#') + 1);
  return "SELECT " + s + " X FROM DUAL";
}

// Texts nested past what the rewrite takes on (sub-queries sorted by the
// one inside them or taking its MAX, ten and more deep; chains of thousands
// of operators, under the bound of a text's size) run inside a print as
// written, with the rows they give outside it; the rewrite answers for each
// without a crash, also for the chain of casts only PostgreSQL writes.
TEST_F(ComposedSqlTest, TextsNestedPastTheBoundsRunAsWrittenInsideAPrint) {
  Carrega();
  Decompoe(false);
  const std::string ordenada = "(SELECT # GRUPO FROM QUELM.T_TEXTO WHERE ID = 3 GROUP BY GRUPO ORDER BY GRUPO)";
  const std::string maximo = "(SELECT MAX(#) FROM QUELM.T_TEXTO)";
  const Forma formas[] = {
      {"17 sorted sub-queries", Aninhadas(ordenada, 17)},
      {"100 sorted sub-queries", Aninhadas(ordenada, 100)},
      {"10 MAX of sub-queries", Aninhadas(maximo, 10)},
      {"4,370 sums", "SELECT 1" + Vezes(" + 1", 4370) + " X FROM DUAL ORDER BY 1"},
      {"4,370 concatenations", "SELECT 'A'" + Vezes(" || 'A'", 4370) + " X FROM DUAL ORDER BY 1"},
      {"4,370 NOT", "SELECT ID FROM QUELM.T_TEXTO WHERE " + Vezes("NOT ", 4370) + "ID = 2 ORDER BY TEXTO"},
  };
  // the rows, or the server's refusal
  const auto resultado = [&](const std::string& sql, bool impressao) {
    try {
      return Lidas(Roda(sql, impressao));
    } catch (const db::EDatabaseError& e) {
      return "refused: " + e.Message;
    }
  };
  for (const Forma& f : formas) {
    SCOPED_TRACE(f.nome);
    const std::string escrito = resultado(f.sql, false);
    ASSERT_FALSE(escrito.empty());
    std::vector<std::string> enviados;
    s_->SetTrace([&](const db::TraceEntry& e) { enviados.push_back(e.translatedSql); });
    EXPECT_EQ(resultado(f.sql, true), escrito);
    s_->SetTrace({});
    ASSERT_EQ(enviados.size(), 1u);
    EXPECT_EQ(enviados[0], db::ora::Translate(f.sql).sql) << "as written";
  }
  const db::ora::ComposedText casts = db::ora::ComposedSql("SELECT 1" + Vezes("::numeric", 4370) + " ORDER BY 1");
  EXPECT_TRUE(casts.asWritten && casts.sql.empty());
}

// Trees the deparser writes back in other words ("(a AND b) IS NULL" as
// "a AND b IS NULL", "(NOT a) IS TRUE" as "NOT a IS TRUE", "(NOT a) = ANY"
// as "NOT a = ANY", "OF t NOWAIT" as "OF tNOWAIT") run inside a print as
// written, short or past 4 KB: their rows, sent once.
TEST_F(ComposedSqlTest, TreesTheDeparserWritesOtherwiseRunAsWrittenWhateverTheirSize) {
  Carrega();
  const Forma formas[] = {
      {"a conjunction tested for NULL",
       "SELECT ID FROM QUELM.T_TEXTO WHERE (NULLIF(ID, 3) > 0 AND GRUPO IS NOT NULL) IS NULL # ORDER BY TEXTO"},
      {"a negation tested for TRUE",
       "SELECT ID, (NOT NULLIF(ID, 3) > 0) IS TRUE X FROM QUELM.T_TEXTO WHERE ID > 0 # ORDER BY TEXTO"},
      {"a negation compared with ANY",
       "SELECT ID FROM QUELM.T_TEXTO WHERE (NOT ID > 2) = ANY (SELECT ID > 1 FROM QUELM.T_TEXTO) # ORDER BY TEXTO"},
      {"a lock of one table without waiting",
       "SELECT ID FROM QUELM.T_TEXTO T WHERE ID < 3 # ORDER BY TEXTO FOR UPDATE OF T NOWAIT"},
  };
  const std::string recheio = " AND '" + std::string(4200, 'x') + "' IS NOT NULL";
  for (const Forma& f : formas)
    for (const std::string& resto : {std::string(), recheio}) {
      SCOPED_TRACE(std::string(f.nome) + (resto.empty() ? "" : ", past 4 KB"));
      std::string sql = f.sql;
      sql.replace(sql.find('#'), 1, resto);
      const std::string escrito = Lidas(Roda(sql, false));
      ASSERT_FALSE(escrito.empty());
      std::vector<std::string> enviados;
      s_->SetTrace([&](const db::TraceEntry& e) { enviados.push_back(e.translatedSql); });
      EXPECT_EQ(Lidas(Roda(sql, true)), escrito);
      s_->SetTrace({});
      ASSERT_EQ(enviados.size(), 1u);
      EXPECT_EQ(enviados[0], db::ora::Translate(sql).sql);
    }
}

// A text whose rewrite the server refuses (a sub-query reading the grouped
// key by a bare name, over a FROM item whose columns "*" hides, taken for
// the sub-query's own) runs as written, and its later runs in the session go
// as written at once.
TEST_F(ComposedSqlTest, ATextTheServerRefusesAsRewrittenRunsAsWrittenAndIsNotRewrittenAgain) {
  Carrega();
  const std::string sql =
      "SELECT GRUPO, (SELECT COUNT(*) FROM (SELECT * FROM DUAL) D WHERE GRUPO IS NOT NULL) N FROM QUELM.T_TEXTO "
      "GROUP BY GRUPO ORDER BY 2, 1";
  const std::string escrito = Lidas(Roda(sql, false));
  std::vector<std::string> enviados;
  s_->SetTrace([&](const db::TraceEntry& e) { enviados.push_back(e.translatedSql); });
  EXPECT_EQ(Lidas(Roda(sql, true)), escrito);
  ASSERT_EQ(enviados.size(), 2u) << "the rewrite, then the text as written";
  EXPECT_NE(enviados[0], enviados[1]);
  enviados.clear();
  EXPECT_EQ(Lidas(Roda(sql, true)), escrito);
  ASSERT_EQ(enviados.size(), 1u);
  EXPECT_EQ(Lidas(Roda(sql, false)), escrito);
  std::unique_ptr<db::Cursor> lista = [&] {
    const rtl::TComposedReads impressao;
    return s_->OpenCursor(sql, {}, 1);
  }();
  std::vector<std::vector<rtl::Variant>> linhas;
  while (lista->Fetch(1, linhas)) {
  }
  EXPECT_EQ(linhas.size(), 3u);
}

// What a print reads of a value the server cuts stays the bytes the server
// holds when the read is for storing (rtl::TStoredReads), and a list read a
// batch at a time keeps its composed order past the end of its transaction.
TEST_F(ComposedSqlTest, StoredReadsAndListsReadOnKeepTheirSide) {
  Carrega();
  Decompoe(true);
  const std::string sufixo =
      "SELECT SUBSTR(TEXTO, QUELM.POS(TEXTO, '-'), LENGTH(TEXTO)) FROM QUELM.T_TEXTO WHERE ID = 3";
  {
    const rtl::TComposedReads impressao;
    EXPECT_EQ(dialect::Text(s_->Execute(sufixo, {})), "-\u00c3");
    const rtl::TStoredReads guardado;
    EXPECT_EQ(dialect::Text(s_->Execute(sufixo, {})), "-A\u0303");
  }
  std::string esperado;
  for (const char* t : {"CORAÇÃO BOVINO PEÇA-Ã", "EMBALAGEM", "FILÉ DE PEITO", "SUBSTITUIÇÃO TRIBUTÁRIA ICMS",
                        "ÁÉÍÓÚÂÊÔÃÕÇÀÁÉÍÓÚÂÊÔÃÕÇÀ"})
    esperado += std::string(esperado.empty() ? "" : "\n") + t;
  const rtl::TComposedReads impressao;
  std::unique_ptr<db::Cursor> lista = s_->OpenCursor("SELECT TEXTO FROM QUELM.T_TEXTO ORDER BY TEXTO", {}, 2);
  std::vector<std::vector<rtl::Variant>> linhas;
  ASSERT_TRUE(lista->Fetch(2, linhas));
  s_->Execute("UPDATE QUELM.T_TEXTO SET VALOR = VALOR + 1", {});  // the list's transaction ends here
  while (lista->Fetch(2, linhas)) {
  }
  db::ResultSet lidas;
  lidas.rows = linhas;
  EXPECT_EQ(Lidas(lidas), esperado);
}

// A combining mark no letter takes counts inside a print as the layouts
// count it: dropped, and what it stood between composed.
TEST_F(ComposedSqlTest, AMarkNoLetterTakesIsDroppedAsTheLayoutsDropIt) {
  for (const std::string t : {"RUA \u1100\u0300\u1161 FIM", "Q\u0303UEIJO FRESCO", "A\u0303O \u0300X DE MINAS"}) {
    SCOPED_TRACE(t);
    const std::string composto = rtl::ComposedText(t);
    const std::string esperado = std::to_string(rtl::Length(composto)) + "|" + rtl::Copy(composto, 1, 5);
    const rtl::TComposedReads impressao;
    EXPECT_EQ(dialect::Text(s_->Execute("SELECT LENGTH(:T), SUBSTR(:T, 1, 5) FROM DUAL", {Bind("T", t)})), esperado);
  }
}

}  // namespace
