// The scan in front of the print-time rewrite: which queries it sends to
// the parser, told from their text (any comparison, any word the rewrite
// acts on), and that every query it keeps from the parser is one the
// rewrite leaves as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/db/composed_query.h"
#include "platform/db/composed_scan.h"
#include "platform/db/oracle_translate.h"
#include "tests/platform/db/dialect/consultas_impressao.h"

namespace {

// Whether the query, as translated, goes to the parser.
bool Scan(const std::string& sql) { return db::ora::MayCompose(db::ora::Translate(sql).sql); }

// What the rewrite makes of the query: empty when it leaves it as translated.
std::string Rewritten(const std::string& sql) {
  const db::ora::ComposedText c = db::ora::ComposedSql(db::ora::Translate(sql).sql);
  return c.needsColumns ? "(needs the result's columns)" : c.sql;
}

TEST(MayCompose, SendsToTheRewriteWhatMayComposeAndKeepsThePlainReadsFromIt) {
  struct TCaso {
    const char* nome;
    const char* sql;
    bool composes;
  };
  const TCaso casos[] = {
      // any two values compared may be texts: the rewrite tells them by the catalog
      {"a read by key",
       "SELECT E.CODIGO_EMPRESA, E.CIDADE || ' - ' || E.UF CIDADE FROM QUELM_FIS.EMPRESA E "
       "WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
       true},
      {"a filter by binds", "SELECT COUNT(*) FROM QUELM_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :S AND R.T = :T",
       true},
      {"a sub-query in WHERE", "SELECT A FROM T WHERE T.B IN (SELECT U.B FROM U WHERE U.W = :W)", true},
      {"two columns compared", "SELECT A FROM T, U WHERE U.CODIGO_UNIDADE_MEDIDA = T.CODIGO_UNIDADE_MEDIDA", true},
      {"a literal after the first of an IN list",
       "SELECT CASE WHEN T.U IN (T.W, 'KG') THEN T.P * T.Q ELSE T.P END FROM T", true},
      {"BETWEEN's upper bound", "SELECT COUNT(*) FROM T WHERE T.A BETWEEN T.B AND 'KG'", true},
      {"a pattern", "SELECT COUNT(*) FROM T WHERE T.A NOT LIKE T.B", true},
      {"GREATEST and LEAST, which compare their values", "SELECT GREATEST(T.A, T.B), LEAST(T.A, 'KG') FROM T", true},
      {"no comparison", "SELECT NVL(T.A, ' '), TO_CHAR(T.D, 'DD/MM/YYYY') FROM T", false},
      {"a call of binds", "SELECT QUELM.FORMATA_RG_INSCRICAO(:I, :T, :UF) INSCRICAO FROM DUAL", false},
      // a literal compared
      {"a filter by a literal", "SELECT COUNT(*) FROM R WHERE R.SEQUENCIAL_ROMANEIO = :S AND R.DISTRIBUIR = 'C'", true},
      {"a literal before the comparison", "SELECT A FROM T WHERE 'C' = T.X", true},
      {"a literal in parentheses before it", "SELECT A FROM T WHERE ('C') = T.X", true},
      {"IN of literals", "SELECT A FROM T WHERE T.TIPO IN ('A', 'B')", true},
      {"LIKE", "SELECT A FROM T WHERE T.X LIKE 'K%'", true},
      {"a DECODE in WHERE", "SELECT A FROM T WHERE DECODE(T.X, 'A', 1, 0) = 1", true},
      {"a sub-query in WHERE by a literal", "SELECT A FROM T WHERE T.B IN (SELECT U.B FROM U WHERE U.W = 'K')", true},
      {"an outer join and arithmetic",
       "SELECT NVL(I.PESO, I.QUANTIDADE) * I.VALOR, T.DATA + 30 FROM T, I "
       "WHERE I.K (+) = T.K AND ROWNUM <= 1",
       true},
      {"a comparison in a quoted name, a literal and a comment", "SELECT \"A=B\", 'X = Y' /* A = B */ FROM T", false},
      {"the words in a literal, a comment and longer names",
       "SELECT /* ORDER BY X */ 'ORDER BY GROUP MAX' TEXTO, T.ORDEM, T.POSICAO, T.SUBSTRATO FROM T", false},
      {"ORDER BY", "SELECT A FROM T ORDER BY A", true},
      {"GROUP BY", "SELECT A, COUNT(*) FROM T GROUP BY A", true},
      {"HAVING with a literal", "SELECT COUNT(*) FROM U GROUP BY GRUPO HAVING GRUPO = 'PORCO'", true},
      {"DISTINCT", "SELECT DISTINCT A FROM T", true},
      // the translation keeps UNIQUE as written, and the rewrite does not read it
      {"UNIQUE", "SELECT UNIQUE A FROM T", false},
      {"UNION ALL", "SELECT A FROM T UNION ALL SELECT B FROM U", true},
      {"MINUS", "SELECT A FROM T MINUS SELECT B FROM U", true},
      {"INTERSECT", "SELECT A FROM T INTERSECT SELECT B FROM U", true},
      {"a window", "SELECT COUNT(*) OVER () N FROM T", true},
      {"a cut in the select list", "SELECT SUBSTR(T.OBS, 1, 20) OBS FROM T", true},
      {"a count of characters in WHERE", "SELECT A FROM T WHERE LENGTH(T.OBS) >= 131", true},
      {"INSTR", "SELECT A FROM T WHERE INSTR(T.A, '-') > 0", true},
      {"LPAD", "SELECT LPAD(T.A, 6, '0') FROM T", true},
      {"RPAD", "SELECT RPAD(T.A, 6) FROM T", true},
      {"QUELM.POS", "SELECT QUELM.POS(T.NUMERO, '-') FROM T", true},
      // the rewrite does not act on a regular expression's cut
      {"a cut by a regular expression", "SELECT REGEXP_SUBSTR(T.A, '[0-9]+') FROM T", false},
      // the text cannot tell a number: MIN and MAX go to the rewrite
      {"MAX of a number", "SELECT MAX(NOTA) FROM QUELM_MAT.NOTA_SAIDA_ENTREGA WHERE VALOR_DOCUMENTO = :D", true},
      {"MIN in a sub-query", "SELECT A FROM T WHERE T.B = (SELECT MIN(U.B) FROM U)", true},
      {"an ordered aggregate", "SELECT LISTAGG(A, ',') WITHIN GROUP (ORDER BY A) FROM T", true},
      {"a unit compared in DECODE",
       "SELECT DECODE(P.CODIGO_UNIDADE_MEDIDA, 'KG', I.PESO, I.QUANTIDADE) * I.VALOR_UNITARIO V FROM P, I", true},
      {"CASE", "SELECT CASE WHEN C.UF = 'EX' THEN NULL ELSE C.CGC END CGC FROM QUELM_FIN.CLIENTE C", true},
      {"DECODE in a sub-query's select list", "SELECT V.X FROM (SELECT DECODE(A, 'K', 1, 0) X FROM T) V", true},
      {"a comparison in a select list's sub-query",
       "SELECT (SELECT D.VALOR FROM D WHERE D.TIPO = 'PR' AND ROWNUM = 1) DESCONTO FROM N", true},
      {"a literal past ASCII", "SELECT A FROM T WHERE T.CIDADE = 'SÃO PAULO'", true},
      {"a capped sub-query sorted by a count", "SELECT A FROM (SELECT A FROM T ORDER BY LENGTH(A)) WHERE ROWNUM <= 3",
       true},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Scan(c.sql), c.composes) << c.sql;
    if (!c.composes) {
      EXPECT_EQ(Rewritten(c.sql), "") << c.sql;
    }
  }
}

using consultas_impressao::TConsulta;

// The queries of consultas_impressao.txt.
std::vector<TConsulta> Consultas() { return consultas_impressao::Le(consultas_impressao::Arquivo(QUELM_SOURCE_DIR)); }

// Each query of the demo's prints takes the side of the scan it was
// captured on; and each one the scan keeps from the parser is one the
// rewrite would have left as it is.
TEST(MayCompose, EveryPrintQueryTheScanKeepsFromTheRewriteIsOneItLeavesAsItIs) {
  const std::vector<TConsulta> consultas = Consultas();
  ASSERT_FALSE(consultas.empty()) << "no queries read from consultas_impressao.txt";
  for (const TConsulta& c : consultas) {
    SCOPED_TRACE("consultas_impressao.txt:" + std::to_string(c.linha));
    EXPECT_EQ(Scan(c.sql), c.composes) << c.sql;
    if (!c.composes) {
      EXPECT_EQ(Rewritten(c.sql), "") << c.sql;
    }
  }
}

// The tables of a text's FROM lists as the scan tells them before the
// parse, each as the catalog takes it.
TEST(FromTables, TellsTheTablesOfTheFromListsAsTheCatalogTakesThem) {
  struct TCaso {
    const char* nome;
    const char* sql;
    std::vector<std::string> tables;
  };
  const TCaso casos[] = {
      {"a bare name, in lower case", "SELECT A FROM Quelm.NOTA_SAIDA N", {"\"quelm\".\"nota_saida\""}},
      {"a quoted name as written", "SELECT 1 FROM \"Sch\".\"a\"\"b\" x", {"\"Sch\".\"a\"\"b\""}},
      {"a list and joins, each once",
       "SELECT * FROM a x, s.b y LEFT JOIN c ON c.k = y.k CROSS JOIN a, d WHERE x.n IN (1, 2)",
       {"\"a\"", "\"s\".\"b\"", "\"c\"", "\"d\""}},
      {"sub-queries at any depth, not the select list's columns",
       "SELECT p.a, (SELECT max(q.v) FROM q WHERE q.k = p.k) m FROM (SELECT DISTINCT k FROM r) p "
       "WHERE EXISTS (SELECT 1 FROM t WHERE t.k = p.k) ORDER BY p.a",
       {"\"q\"", "\"r\"", "\"t\""}},
      {"a function in FROM, ONLY and LATERAL",
       "SELECT * FROM ONLY a CROSS JOIN LATERAL pg_catalog.unnest(a.v) u JOIN LATERAL (SELECT 1 FROM b) z ON true",
       {"\"a\"", "\"b\""}},
      {"a catalog's part left out", "SELECT 1 FROM db.s.t", {"\"s\".\"t\""}},
      {"a WITH query's name is no table, a schema's table of that name is",
       "WITH RECURSIVE g (k) AS (SELECT k FROM a), \"H\" AS (SELECT 1 FROM g) SELECT * FROM g, \"H\", s.g",
       {"\"a\"", "\"s\".\"g\""}},
      {"names in literals and comments are none", "SELECT 'FROM x' FROM /* FROM y */ z -- FROM w\n", {"\"z\""}},
      {"no FROM", "SELECT 1", {}},
  };
  for (const TCaso& c : casos) EXPECT_EQ(db::ora::scan::FromTables(c.sql), c.tables) << c.nome;
}

// A catalog that tells no table and records what it was asked.
class TPerguntas : public db::ora::TableCatalog {
 public:
  std::vector<std::string> asked;
  std::vector<const std::vector<db::ora::TableColumn>*> Columns(const std::vector<std::string>& tables) override {
    asked.insert(asked.end(), tables.begin(), tables.end());
    return std::vector<const std::vector<db::ora::TableColumn>*>(tables.size(), nullptr);
  }
};

// Every table the rewrite of a demo print's query asks of the catalog is
// one the scan told before the parse (so that a print asks once for each
// text), and the scan tells no name the rewrite does not ask.
TEST(FromTables, TellsEveryTableThePrintQueriesAskOfTheCatalogAndNoOther) {
  const std::vector<TConsulta> consultas = Consultas();
  ASSERT_FALSE(consultas.empty());
  for (const TConsulta& c : consultas) {
    if (!c.composes) continue;
    SCOPED_TRACE("consultas_impressao.txt:" + std::to_string(c.linha));
    const std::string sql = db::ora::Translate(c.sql).sql;
    TPerguntas catalogo;
    db::ora::ComposedSql(sql, nullptr, false, &catalogo);
    std::vector<std::string> asked = catalogo.asked, told = db::ora::scan::FromTables(sql);
    std::sort(asked.begin(), asked.end());
    asked.erase(std::unique(asked.begin(), asked.end()), asked.end());
    std::sort(told.begin(), told.end());
    EXPECT_EQ(told, asked) << sql;
  }
}

}  // namespace
