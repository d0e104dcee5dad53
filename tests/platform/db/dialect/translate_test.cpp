// The translator alone: parameters, kept names and the shapes it refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/db/list_order.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/plsql.h"

namespace {

using db::ora::Translate;

TEST(Translate, BindsBecomeNumberedParametersOnePerName) {
  auto t = Translate("SELECT :a, :B, :\"Código\", :a, :1 FROM DUAL WHERE X = ':a' AND Y = :b");
  EXPECT_EQ(t.params, (std::vector<std::string>{"A", "B", db::ora::BindKey("Código"), "1"}));
  EXPECT_NE(t.sql.find("$1, $2, $3, $1, $4"), std::string::npos) << t.sql;
  EXPECT_NE(t.sql.find("':a'"), std::string::npos) << t.sql;  // a literal stays a literal
  EXPECT_NE(t.sql.find("y = $2"), std::string::npos) << t.sql;
}

// "$" continues a name after one of its characters and is a sign of its own
// after anything else, a byte that is no character included: never the
// start of a PostgreSQL parameter.
TEST(Translate, ADollarIsNeverAParameterWhateverTheByteBeforeIt) {
  struct Case {
    std::string where;
    std::string expected;
  };
  const Case cases[] = {
      {"2 = $2", "2 = $ 2"},
      {"2 = \xff$2", "2 = \xff $ 2"},
      {"2 = \xc3$2", "2 = \xc3 $ 2"},        // a character cut short
      {"2 = \xed\xa0\x80$2", "2 = \xed \xa0 \x80 $ 2"},  // a surrogate is no character
      {"2 = x$2", "2 = x$2"},
      {"2 = Ação$2", "2 = ação$2"},
  };
  for (const Case& c : cases) {
    const auto t = Translate("SELECT :A FROM DUAL WHERE " + c.where);
    EXPECT_EQ(t.params, std::vector<std::string>{"A"}) << c.where;
    EXPECT_NE(t.sql.find(c.expected), std::string::npos) << c.where << " -> " << t.sql;
  }
}

TEST(Translate, QuotedNamesAreKeptAsWritten) {
  auto t = Translate("SELECT NOME \"Razão Social\", CODIGO \"CODIGO\", X \"valido\" FROM T");
  EXPECT_EQ(t.keepNames, (std::vector<std::string>{"Razão Social", "valido"}));
  EXPECT_NE(t.sql.find("\"codigo\""), std::string::npos) << t.sql;
}

TEST(Translate, StatementKinds) {
  using db::ora::StatementType;
  struct Case {
    const char* sql;
    StatementType type;
  };
  const Case cases[] = {
      {"  select 1 from dual", StatementType::Query},   {"(SELECT 1 FROM DUAL)", StatementType::Query},
      {"delete quelm.x", StatementType::Delete},         {"Begin lock table x in exclusive mode; End;", StatementType::Block},
      {"commit", StatementType::Commit},                 {"SET ROLE QUELM_USER IDENTIFIED BY x", StatementType::SetRole},
      {"lock table x in exclusive mode", StatementType::Lock}, {"/* só um comentário */", StatementType::Empty},
  };
  for (const Case& c : cases) EXPECT_EQ(db::ora::Classify(db::ora::Lex(c.sql)), c.type) << c.sql;
}

TEST(Translate, RefusesWhatItCannotTranslateInOracleWords) {
  struct Case {
    const char* sql;
    int code;
  };
  const Case cases[] = {
      {"SELECT 'abc FROM DUAL", 1756},
      {"SELECT \"abc FROM DUAL", 1740},
      {"SELECT (1 FROM DUAL", 907},
      {"SELECT 1) FROM DUAL", 933},
      {"SELECT 1 FROM A, B WHERE A.X = B.X(+) OR A.Y = 1", 1719},
      {"SELECT 1 FROM A, B WHERE A.X(+) = B.X(+)", 1468},
      {"SELECT 1 FROM A, B WHERE A.X = Y(+)", 904},
      {"SELECT 1 FROM A, B WHERE A.X = B.X(+) AND B.Y = A.Y(+)", 1416},
  };
  for (const Case& c : cases) {
    try {
      Translate(c.sql);
      ADD_FAILURE() << c.sql << " was translated";
    } catch (const db::EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode, c.code) << c.sql << ": " << e.Message;
    }
  }
}

TEST(Translate, BlocksParseIntoTheirStatements) {
  auto b = db::ora::ParseBlock(
      "BEGIN QUELM.SET_NLS_PARAMETERS; IF SQL%NOTFOUND THEN NULL; ELSE COMMIT; END IF; "
      "FOR R IN (SELECT A FROM T) LOOP UPDATE T SET B = R.A; END LOOP; END;");
  ASSERT_EQ(b.size(), 3u);
  EXPECT_EQ(b[0].sql.sql, "select quelm.set_nls_parameters()");
  ASSERT_EQ(b[1].branches.size(), 2u);
  EXPECT_EQ(b[1].branches[0].test, db::ora::PlStmt::Branch::Test::NotFound);
  ASSERT_EQ(b[2].body.size(), 1u);
  EXPECT_EQ(b[2].body[0].sql.params, (std::vector<std::string>{"R.A"}));
}

TEST(Translate, TheOrderedHintRightAfterSelect) {
  struct Case {
    const char* sql;
    bool ordered;
  };
  const Case cases[] = {
      {"SELECT /*+ ORDERED */ A.X FROM A, B WHERE B.X = A.X", true},
      {"  select\n/*+ use_nl(b) ordered */ 1 from dual", true},
      {"SELECT /*+ORDERED*/ 1 FROM DUAL", true},
      {"SELECT /*+ LEADING(ORDERED) */ 1 FROM DUAL", false},  // a table's name, not the hint
      {"SELECT /*+ UNORDERED ORDERED_PREDICATES */ 1 FROM DUAL", false},
      {"SELECT /* ORDERED */ 1 FROM DUAL", false},  // a comment, no hint
      {"SELECT 1 /*+ ORDERED */ FROM DUAL", false},
      {"SELECT 'SELECT /*+ ORDERED */' FROM DUAL", false},
      {"/*+ ORDERED */ SELECT 1 FROM DUAL", false},
      {"DELETE /*+ ORDERED */ FROM A", false},
      {"SELECT /*+ ORDERED", false},
  };
  for (const Case& c : cases) EXPECT_EQ(db::ora::OrderedHint(c.sql), c.ordered) << c.sql;
}

// A list whose condition sets every key of its tables gives one row at most
// (a lookup); any other may give more, whatever it gave last time.
TEST(Translate, AConditionThatSetsEveryKeyPinsTheListToOneRow) {
  struct Case {
    const char* sql;
    std::vector<std::vector<std::string>> keys;
    bool pinned;
  };
  const Case cases[] = {
      {"SELECT ID, NOME FROM QUELM.T WHERE ID = :ID", {{"id"}}, true},
      {"select e.nome from quelm_ven.entidade e where e.id_entidade = :id and e.ativa = 1", {{"id_entidade"}}, true},
      {"SELECT X FROM QUELM.T WHERE K1 = 1 AND K2 = 'A'", {{"k1", "k2"}}, true},
      {"SELECT X FROM QUELM.T WHERE -5 = K", {{"k"}}, true},
      {"SELECT A.X, B.Y FROM QUELM.A A, QUELM.B B WHERE A.ID = :ID AND B.ID = A.B_ID", {{"id"}, {"id"}}, true},
      {"SELECT X FROM QUELM.T WHERE K1 = 1", {{"k1", "k2"}}, false},  // half the key
      {"SELECT A.X, B.Y FROM QUELM.A A, QUELM.B B WHERE A.ID = :ID", {{"id"}, {"id"}}, false},
      {"SELECT X FROM QUELM.T WHERE ID = :ID OR ID = 2", {{"id"}}, false},
      {"SELECT X FROM QUELM.T WHERE ID > :ID", {{"id"}}, false},
      {"select e.nome from quelm_ven.entidade e where e.ativa = :ativa and nome like :v", {{"id_entidade"}}, false},
      {"SELECT X FROM QUELM.T", {{"id"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::vector<db::ora::Token> tokens = db::ora::Lex(c.sql);
    db::ora::ListShape shape;
    ASSERT_TRUE(db::ora::ShapeOfList(tokens, shape));
    EXPECT_EQ(db::ora::PinnedToOneRow(tokens, shape, c.keys), c.pinned);
  }
}

// A query that gives one row whatever its tables hold runs as one statement
// from its first open: a select from DUAL alone, or one that aggregates all
// its rows. Groups, set operators, analytic functions and CONNECT BY give
// more; so does a select list's sub-query, which aggregates its own rows.
TEST(Translate, WhichQueriesGiveOneRowWhateverTheTablesHold) {
  struct Case {
    const char* sql;
    bool one;
  };
  const Case cases[] = {
      {"SELECT SYSDATE FROM DUAL", true},
      {"select quelm.pkg_quelm.get_empresa() empresa from dual", true},
      {"SELECT :A FROM DUAL WHERE 1 = 2", true},
      {"SELECT COUNT(*) FROM QUELM.T WHERE G = :G", true},
      {"select nvl(max(sequencia_nota), 0) + 1 from quelm_mat.nota_saida_sequencia where codigo_empresa = :e", true},
      {"SELECT COUNT(*) FROM QUELM.T HAVING COUNT(*) > 1", true},
      {"SELECT X FROM QUELM.T WHERE G = (SELECT MAX(G) FROM QUELM.T)", false},
      {"SELECT (SELECT MAX(G) FROM QUELM.U) M FROM QUELM.T", false},
      {"SELECT G, COUNT(*) FROM QUELM.T GROUP BY G", false},
      {"SELECT COUNT(*) OVER () N FROM QUELM.T", false},
      {"SELECT COUNT(*) FROM QUELM.T UNION ALL SELECT COUNT(*) FROM QUELM.U", false},
      {"SELECT LEVEL FROM DUAL CONNECT BY LEVEL <= 3", false},
      {"SELECT 1 FROM DUAL UNION SELECT 2 FROM DUAL", false},
      {"SELECT D.DUMMY FROM DUAL D, QUELM.T", false},
      {"SELECT ID FROM QUELM.T", false},
  };
  for (const Case& c : cases) EXPECT_EQ(db::ora::GivesOneRow(db::ora::Lex(c.sql)), c.one) << c.sql;
}

// A list narrowed to the rows of a value (a check, a lookup by a column that
// is not a key) may run as one statement when its rows fitted a batch last
// time; a list that can be long (a search, a range, an OR, no condition)
// always runs as a cursor.
TEST(Translate, WhichListConditionsNarrowAListToTheRowsOfAValue) {
  struct Case {
    const char* sql;
    bool narrow;
  };
  const Case cases[] = {
      {"Select * from quelm_ven.entidade where cpf_cnpj = :CPF_CNPJ", true},
      {"SELECT E.NOME FROM QUELM_VEN.ENTIDADE E, QUELM_FIN.CLIENTE F WHERE E.ID_ENTIDADE = F.ID_ENTIDADE "
       "AND E.CPF_CNPJ <> F.CGC_MATRIZ AND F.CGC_MATRIZ = :CGC_MATRIZ",
       true},
      {"SELECT X FROM QUELM.T WHERE 'S' = T.ATIVO ORDER BY X", true},
      {"SELECT X FROM QUELM.T WHERE G = -1", true},
      {"SELECT X FROM QUELM.T WHERE G = :G + 1", false},  // not a plain value
      {"SELECT X FROM QUELM.T WHERE G = :G AND (H = 1 OR H = 2)", true},
      {"SELECT X FROM QUELM.T WHERE G = :G OR H = :H", false},
      {"select e.nome from quelm_ven.entidade e where e.ativa = :ativa and nome like :v", false},
      {"SELECT X FROM QUELM.T WHERE G = :G AND EXISTS (SELECT 1 FROM QUELM.U WHERE U.N LIKE :V)", false},
      {"SELECT X FROM QUELM.T WHERE ID > :ID", false},
      {"SELECT X FROM QUELM.T WHERE A.G = B.G", false},
      {"SELECT X FROM QUELM.T WHERE ID IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)", false},
      {"SELECT X FROM QUELM.T ORDER BY X", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::vector<db::ora::Token> tokens = db::ora::Lex(c.sql);
    db::ora::ListShape shape;
    ASSERT_TRUE(db::ora::ShapeOfList(tokens, shape));
    EXPECT_EQ(db::ora::NarrowedToAValue(tokens, shape), c.narrow);
  }
}

}  // namespace
