// The translator alone: parameters, kept names and the shapes it refuses.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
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

TEST(Translate, TheOrderedFirstRowsAndAllRowsHintsRightAfterSelect) {
  struct Case {
    const char* sql;
    bool ordered;
    bool firstRows;
    bool allRows = false;
  };
  const Case cases[] = {
      {"SELECT /*+ ORDERED */ A.X FROM A, B WHERE B.X = A.X", true, false},
      {"  select\n/*+ use_nl(b) ordered */ 1 from dual", true, false},
      {"SELECT /*+ORDERED*/ 1 FROM DUAL", true, false},
      {"SELECT /*+ LEADING(ORDERED) */ 1 FROM DUAL", false, false},  // a table's name, not the hint
      {"SELECT /*+ UNORDERED ORDERED_PREDICATES */ 1 FROM DUAL", false, false},
      {"SELECT /* ORDERED */ 1 FROM DUAL", false, false},  // a comment, no hint
      {"SELECT 1 /*+ ORDERED */ FROM DUAL", false, false},
      {"SELECT 'SELECT /*+ ORDERED */' FROM DUAL", false, false},
      {"/*+ ORDERED */ SELECT 1 FROM DUAL", false, false},
      {"DELETE /*+ ORDERED */ FROM A", false, false},
      {"SELECT /*+ ORDERED", false, false},
      {"select /*+ FIRST_ROWS */ e.nome from quelm_ven.entidade e", false, true},
      {"SELECT /*+ first_rows(50) ordered */ 1 FROM DUAL", true, true},
      {"SELECT /*+ FIRST_ROWS_10 ALL_ROWS */ 1 FROM DUAL", false, false, true},
      {"select /*+ all_rows */ e.nome from quelm_ven.entidade e", false, false, true},
      {"SELECT /*+ ALL_ROWSX FULL(ALL_ROWS) */ 1 FROM DUAL", false, false},
      {"SELECT /* FIRST_ROWS */ 1 FROM DUAL", false, false},
      {"SELECT /* ALL_ROWS */ 1 FROM DUAL", false, false},
      {"SELECT 1 FROM (SELECT /*+ FIRST_ROWS */ 1 FROM DUAL)", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(db::ora::OrderedHint(c.sql), c.ordered) << c.sql;
    EXPECT_EQ(db::ora::FirstRowsHint(c.sql), c.firstRows) << c.sql;
    EXPECT_EQ(db::ora::AllRowsHint(c.sql), c.allRows) << c.sql;
  }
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
// more; so does a select list's sub-query (SELECT or WITH), which
// aggregates its own rows, a schema's or a package's function named like an
// aggregate, and a function that gives a set beside an aggregate or from DUAL.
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
      {"SELECT (WITH Q AS (SELECT 1 N FROM DUAL) SELECT COUNT(*) FROM Q) N FROM QUELM.T", false},
      {"SELECT ((SELECT MAX(G) FROM QUELM.U)) M FROM QUELM.T", false},
      {"SELECT (WITH Q AS (SELECT 1 N FROM DUAL) SELECT COUNT(*) FROM Q) N FROM DUAL", true},
      {"SELECT NVL((SELECT MAX(G) FROM QUELM.U), MAX(G)) FROM QUELM.T", true},
      {"SELECT AUDC.MAX(A.X, A.Y) FROM QUELM.T A", false},
      {"SELECT QUELM.PKG_AUDC.MAX(A.X, A.Y) M FROM QUELM.T A", false},
      {"SELECT COUNT(*), REGEXP_SPLIT_TO_TABLE('a,b', ',') FROM QUELM.T", false},
      {"SELECT NVL(MAX(X), 0) + PG_CATALOG.GENERATE_SERIES(1, 2) FROM QUELM.T", false},
      {"SELECT REGEXP_SPLIT_TO_TABLE('a,b', ',') P FROM DUAL", false},
      {"SELECT COUNT(*) FROM QUELM.T WHERE G IN (SELECT UNNEST(:A) FROM DUAL)", true},
      {"SELECT MAX(X) FROM (SELECT GENERATE_SERIES(1, 3) X FROM DUAL)", true},
      {"SELECT FROM DUAL", false},
      {"SELECT (WITH Q AS (SELECT COUNT(*) N FROM DUAL) SELECT N FROM Q FROM QUELM.T", false},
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

// A plain list the keys can order, each sort value as it is read; an
// aggregate (Oracle's, outside a sub-query), a function that gives a set,
// or a text the server refuses as written (an empty item, an ORDER BY
// without one, a position past the select list) is no such list.
TEST(Translate, WhichTextsAreListsTheKeysCanOrder) {
  struct Case {
    const char* sql;
    bool list;
    std::string order;  // the sort values, "|" between them
  };
  const Case cases[] = {
      {"SELECT A.X, B.Y FROM QUELM.A A, QUELM.B B WHERE A.ID = B.ID ORDER BY 2 DESC, A.X", true, "B.Y|A.X"},
      {"SELECT AUDC.MAX(A.X, A.Y) M FROM QUELM.T A ORDER BY M", true, "AUDC.MAX(A.X,A.Y)"},
      {"SELECT (SELECT MAX(G) FROM QUELM.U) M, X FROM QUELM.T ORDER BY 1", true, "(SELECTMAX(G)FROMQUELM.U)"},
      {"SELECT (WITH Q AS (SELECT 1 N FROM DUAL) SELECT COUNT(*) FROM Q) N FROM QUELM.T", true, ""},
      {"SELECT X AS Y FROM QUELM.T ORDER BY Y NULLS FIRST", true, "X"},
      {"SELECT NVL(MAX(X), 0) FROM QUELM.T", false, ""},
      {"SELECT COUNT(*) FROM QUELM.T", false, ""},
      {"SELECT X, UNNEST(:A) FROM QUELM.T ORDER BY X", false, ""},
      {"SELECT X FROM QUELM.T, JSON_EACH(:J) E", false, ""},
      {"SELECT ,X FROM QUELM.T", false, ""},
      {"SELECT X, FROM QUELM.T", false, ""},
      {"SELECT X,, Y FROM QUELM.T", false, ""},
      {"SELECT , FROM QUELM.T", false, ""},
      {"SELECT FROM QUELM.T", false, ""},
      {"SELECT AS Y FROM QUELM.T ORDER BY Y", false, ""},
      {"SELECT X FROM QUELM.T ORDER BY", false, ""},
      {"SELECT X FROM QUELM.T ORDER BY X,", false, ""},
      {"SELECT X FROM QUELM.T ORDER BY , X", false, ""},
      {"SELECT X FROM QUELM.T ORDER BY 0", false, ""},
      {"SELECT X FROM QUELM.T ORDER BY 2", false, ""},
      {"SELECT X FROM QUELM.T ORDER BY 99999999999999999999", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    db::ora::ListShape shape;
    ASSERT_EQ(db::ora::ShapeOfList(db::ora::Lex(c.sql), shape), c.list);
    std::string order;
    for (const db::ora::OrderItem& o : shape.order) {
      if (!order.empty()) order += "|";
      for (const db::ora::Token& t : o.value) order += t.text;
    }
    EXPECT_EQ(order, c.order);
  }
}

// What a shape routine may not do on a token list, "" for none: read
// outside it (the sanitizers' build tells), give a shape that does not lie
// within it, or make a keyed text the translator cannot take or refuse.
std::string ShapeFault(const std::vector<db::ora::Token>& t) {
  db::ora::GivesOneRow(t);
  db::ora::ListShape shape;
  if (!db::ora::ShapeOfList(t, shape)) return "";
  if (shape.tables.empty() || shape.tables.size() != shape.qualifiers.size()) return "tables";
  if (shape.from == 0 || shape.from >= shape.end || shape.end > t.size()) return "clauses";
  for (const db::ora::OrderItem& o : shape.order)
    if (o.value.empty()) return "an empty sort value";
  const std::vector<std::vector<std::string>> keys(shape.tables.size(), {"id", "Dois"});
  db::ora::PinnedToOneRow(t, shape, keys);
  db::ora::PinnedToOneRow(t, shape, {});
  db::ora::NarrowedToAValue(t, shape);
  for (bool ordered : {true, false}) {
    std::vector<db::ora::OrderItem> items;
    const std::vector<db::ora::Token> keyed = db::ora::KeyedList(t, shape, keys, ordered, items);
    if (items.size() < shape.order.size() || keyed.size() < shape.end) return "the keyed list";
    try {
      db::ora::TranslateTokens(keyed);
    } catch (const db::EDatabaseError&) {
    }
  }
  return "";
}

// Random select lists, tables, conditions and orders, whole, cut short or
// with a token left out, and runs of their parts in any order: every token
// list the lexer gives goes through the shape routines safely.
TEST(Translate, TheShapeRoutinesTakeAnyTokenList) {
  static const char* const kItems[] = {"",
                                       "X",
                                       "A.X",
                                       "*",
                                       "A.*",
                                       "X AS Y",
                                       "X Y",
                                       "\"Y z\"",
                                       "COUNT(*)",
                                       "MAX(A.X)",
                                       "AUDC.MAX(A.X, A.Y)",
                                       "NVL(MAX(X), 0)",
                                       "-1",
                                       ":B",
                                       "'s'",
                                       "(SELECT MAX(G) FROM QUELM.U)",
                                       "(WITH Q AS (SELECT 1 N FROM DUAL) SELECT COUNT(*) FROM Q)",
                                       "REGEXP_SPLIT_TO_TABLE('a,b', ',')",
                                       "DISTINCT X",
                                       "(",
                                       ")",
                                       "AS",
                                       ","};
  static const char* const kTables[] = {"",
                                        "QUELM.T",
                                        "QUELM.T A",
                                        "QUELM.A A, QUELM.B B",
                                        "DUAL",
                                        "QUELM.T@LINK",
                                        "QUELM.A A LEFT JOIN QUELM.B B ON A.ID = B.ID",
                                        "(SELECT 1 FROM DUAL) Q",
                                        ","};
  static const char* const kConditions[] = {"",
                                            "ID = :ID",
                                            "A.ID = 1",
                                            "B.ID = A.ID",
                                            "X LIKE :V",
                                            "-5 = K",
                                            "(G = 1",
                                            "H = 2)",
                                            "AND",
                                            "= 1",
                                            "ID =",
                                            "A.X(+) = B.X",
                                            "ID IN (SELECT ID FROM QUELM.U)",
                                            "EXISTS (SELECT 1 FROM DUAL)"};
  static const char* const kOrders[] = {"",
                                        "1",
                                        "2",
                                        "0",
                                        "99999999999999999999",
                                        "X",
                                        "Y DESC",
                                        "X NULLS FIRST",
                                        "NULLS LAST",
                                        "DESC",
                                        ",",
                                        "A.X ASC NULLS LAST"};
  static const char* const kTails[] = {"", ";", " GROUP BY X", " UNION SELECT 1 FROM DUAL", " FOR UPDATE", ")", " (+)"};
  static const char* const kWords[] = {"SELECT", "FROM", "WHERE", "ORDER", "BY",   "AND",  "OR", "=",
                                       ",",      "(",    ")",     ".",     "WITH", "JOIN", "ON", "NULLS",
                                       "DESC",   "*",    "DUAL",  "X",     "1",    ":B",   ";"};
  std::mt19937 random(76);
  auto pick = [&](const auto& list) { return std::string(list[random() % std::size(list)]); };
  auto some = [&](const auto& list, int most, const char* between) {
    std::string out;
    for (int k = static_cast<int>(random() % (most + 1)); k > 0; --k) out += (out.empty() ? "" : between) + pick(list);
    return out;
  };
  for (int c = 0; c < 3000; ++c) {
    std::string sql;
    if (c % 4 == 3) {
      sql = some(kWords, 14, " ") + " " + some(kItems, 3, " ") + " " + some(kConditions, 2, " ");
    } else {
      sql = "SELECT " + some(kItems, 4, ", ");
      if (random() % 8 != 0) sql += " FROM " + pick(kTables);
      if (const std::string where = some(kConditions, 3, random() % 4 ? " AND " : " OR "); !where.empty())
        sql += " WHERE " + where;
      if (random() % 2) sql += " ORDER BY " + some(kOrders, 3, ", ");
      sql += pick(kTails);
    }
    std::vector<db::ora::Token> tokens;
    try {
      tokens = db::ora::Lex(sql);
    } catch (const db::EDatabaseError&) {
      continue;
    }
    ASSERT_EQ(ShapeFault(tokens), "") << sql;
    if (tokens.empty()) continue;
    const size_t at = random() % tokens.size();
    std::vector<db::ora::Token> cut(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(at));
    ASSERT_EQ(ShapeFault(cut), "") << sql << " (its first " << at << " tokens)";
    std::vector<db::ora::Token> without = tokens;
    without.erase(without.begin() + static_cast<std::ptrdiff_t>(at));
    ASSERT_EQ(ShapeFault(without), "") << sql << " (without token " << at << ")";
  }
}

}  // namespace
