// Statements whose answer Oracle documents, run through the dialect bridge:
// each row is a statement and the rows Oracle gives for it (cells "|", rows
// "\n", NULL "~"), or the error Oracle raises.
#include "tests/platform/db/dialect/dialect_fixture.h"

namespace conformance {
namespace {

using dialect::Bind;

struct Answer {
  const char* what;
  std::string sql;
  std::string expected;
  std::vector<db::BindValue> binds = {};
};

void PrintTo(const Answer& a, std::ostream* os) { *os << a.what << ": " << a.sql; }

// One database for a suite: the rows only read, and each sequence row asks
// for a difference, which holds whatever the sequence stands at.
class BridgeDatabase : public ::testing::Test {
 public:
  static void SetUpTestSuite() {
    session_ = db::OpenSession(test_hostdb::FreshDatabase()).release();
    for (const char* sql : {
             "CREATE TABLE quelm.t_pedido (numero NUMBER PRIMARY KEY, codigo NUMBER, valor NUMBER, qtd SMALLINT)",
             "CREATE SEQUENCE quelm.sq_t_pedido",
             "INSERT INTO quelm.t_pedido VALUES (1, 10, 100, 1234)",
             "INSERT INTO quelm.t_pedido VALUES (2, 10, 50.25, 0)",
             "INSERT INTO quelm.t_pedido VALUES (3, 20, NULL, 7)",
         })
      session_->Execute(sql, {});
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }

 protected:
  static db::Session* session_;
};
db::Session* BridgeDatabase::session_ = nullptr;

class OracleAnswers : public BridgeDatabase, public ::testing::WithParamInterface<Answer> {};

TEST_P(OracleAnswers, AsOracleAnswers) {
  const Answer& a = GetParam();
  try {
    EXPECT_EQ(dialect::Text(session_->Execute(a.sql, a.binds)), a.expected) << a.what << ": " << a.sql;
  } catch (const rtl::Exception& e) {
    ADD_FAILURE() << a.what << ": " << a.sql << "\n  raised: " << e.Message;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, OracleAnswers,
    ::testing::Values(
        // TO_CHAR with D and G: the session's "," and "." for every number type
        Answer{"mask on an integer literal", "SELECT TO_CHAR(1234, 'FM999G990D00') FROM DUAL", "1.234,00"},
        Answer{"mask on zero", "SELECT TO_CHAR(0, 'FM999G990D00') FROM DUAL", "0,00"},
        Answer{"mask on COUNT(*)", "SELECT TO_CHAR(COUNT(*), 'FM999G990D00') FROM QUELM.T_PEDIDO", "3,00"},
        Answer{"mask on integer arithmetic", "SELECT TO_CHAR(1000 + 234, '9G999D99') FROM DUAL", " 1.234,00"},
        Answer{"mask on an integer column", "SELECT TO_CHAR(QTD, 'FM9G999D00') FROM QUELM.T_PEDIDO WHERE NUMERO = 1",
               "1.234,00"},
        Answer{"mask on a decimal column", "SELECT TO_CHAR(VALOR, 'FM999G990D00') FROM QUELM.T_PEDIDO WHERE NUMERO = 2",
               "50,25"},
        Answer{"mask on a bound number", "SELECT TO_CHAR(:v, 'FM999G990D00') FROM DUAL", "1.234,50",
               {Bind("v", 1234.5)}},
        // ROWNUM counts only the rows that pass: > 1 and = 2 never hold
        Answer{"ROWNUM > 1", "SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM > 1", ""},
        Answer{"ROWNUM = 2", "SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM = 2", ""},
        Answer{"ROWNUM >= 2", "SELECT NUMERO FROM QUELM.T_PEDIDO WHERE CODIGO = 10 AND ROWNUM >= 2", ""},
        Answer{"2 < ROWNUM", "SELECT NUMERO FROM QUELM.T_PEDIDO WHERE 2 < ROWNUM", ""},
        Answer{"ROWNUM BETWEEN 2 AND 3", "SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM BETWEEN 2 AND 3", ""},
        Answer{"ROWNUM > 0", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM > 0)", "3"},
        Answer{"ROWNUM >= 1", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM >= 1)", "3"},
        Answer{"ROWNUM BETWEEN 1 AND 2",
               "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM BETWEEN 1 AND 2)", "2"},
        Answer{"ROWNUM <> 3", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM <> 3)", "2"},
        Answer{"ROWNUM != 1", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM != 1)", "0"},
        Answer{"ROWNUM <= 1.5", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM <= 1.5)", "1"},
        Answer{"ROWNUM <= -1", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM <= -1)", "0"},
        Answer{"two ROWNUM terms", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM >= 1 AND ROWNUM <= 2)",
               "2"},
        Answer{"ROWNUM > 1 before COUNT", "SELECT COUNT(*) FROM QUELM.T_PEDIDO WHERE ROWNUM > 1", "0"},
        Answer{"ROWNUM <= 2 before COUNT", "SELECT COUNT(*) FROM QUELM.T_PEDIDO WHERE ROWNUM <= 2", "2"},
        Answer{"ROWNUM > a bound 0", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM > :n)", "3",
               {Bind("n", 0.0)}},
        Answer{"ROWNUM = a bound 2", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM = :n)", "0",
               {Bind("n", 2.0)}},
        Answer{"ROWNUM <= a NULL", "SELECT COUNT(*) FROM (SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM <= :n)", "0",
               {Bind("n", rtl::Variant::MakeNull(), db::TFieldType::ftFloat)}},
        // GREATEST / LEAST: NULL when any argument is NULL
        Answer{"GREATEST with NULL", "SELECT GREATEST(1, NULL, 3) FROM DUAL", "~"},
        Answer{"LEAST with NULL", "SELECT LEAST(2, NULL) FROM DUAL", "~"},
        Answer{"LEAST with a NULL column", "SELECT NVL(LEAST(VALOR, 10), -1) FROM QUELM.T_PEDIDO WHERE NUMERO = 3", "-1"},
        Answer{"GREATEST and LEAST", "SELECT GREATEST(1, 3, 2), LEAST(1, 3, 2), GREATEST('abc', 'abd') FROM DUAL",
               "3|1|abd"},
        // one sequence value per row
        Answer{"two NEXTVAL in a row", "SELECT QUELM.SQ_T_PEDIDO.NEXTVAL - QUELM.SQ_T_PEDIDO.NEXTVAL FROM DUAL", "0"},
        Answer{"CURRVAL beside NEXTVAL", "SELECT QUELM.SQ_T_PEDIDO.CURRVAL - QUELM.SQ_T_PEDIDO.NEXTVAL FROM DUAL", "0"},
        Answer{"two NEXTVAL in each row",
               "SELECT QUELM.SQ_T_PEDIDO.NEXTVAL - QUELM.SQ_T_PEDIDO.NEXTVAL FROM QUELM.T_PEDIDO", "0\n0\n0"},
        // MOD(n, 0) is n
        Answer{"MOD by zero", "SELECT MOD(7, 0), MOD(7.5, 0) * 2, MOD(-11, 4), MOD(11, -4) FROM DUAL", "7|15|-3|3"},
        Answer{"MOD of a column by zero", "SELECT MOD(QTD, 0) FROM QUELM.T_PEDIDO WHERE NUMERO = 3", "7"},
        Answer{"MOD by a bound zero", "SELECT MOD(:n, 0) FROM DUAL", "9", {Bind("n", 9.0)}},
        // numbers where a text is expected are their text
        Answer{"LPAD of numbers", "SELECT LPAD(7, 3, 0), RPAD(5, 3, 0), LPAD(CODIGO, 4, 0) FROM QUELM.T_PEDIDO "
                                  "WHERE NUMERO = 1",
               "007|500|0010"},
        Answer{"INSTR of numbers", "SELECT INSTR(12345, 3), INSTR('12345', 4), INSTR(12345, '5') FROM DUAL", "3|4|5"},
        Answer{"SUBSTR of a number", "SELECT SUBSTR(12345, 2, 2), SUBSTR(NUMERO * 100, 1, 1) FROM QUELM.T_PEDIDO "
                                     "WHERE NUMERO = 2",
               "23|2"},
        Answer{"text || number", "SELECT 'A' || 1, 1 || 'A', 'N' || CODIGO, 'V' || 1.5 FROM QUELM.T_PEDIDO WHERE NUMERO = 1",
               "A1|1A|N10|V1,5"}));

struct Refusal {
  const char* what;
  std::string sql;
  int code;
  std::string text;  // part of the message
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what << ": " << r.sql; }

class OracleRefusals : public BridgeDatabase, public ::testing::WithParamInterface<Refusal> {};

// Outside and inside a transaction, twice each: the second run meets what
// the first left in the session's statement cache.
TEST_P(OracleRefusals, CarryTheServersMessageWithItsOraCode) {
  const Refusal& r = GetParam();
  for (int run = 0; run < 4; ++run) {
    if (run == 2) session_->StartTransaction();
    try {
      session_->Execute(r.sql, {});
      ADD_FAILURE() << r.what << ": ran: " << r.sql;
    } catch (const db::EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode, r.code) << r.what << ": " << e.Message;
      EXPECT_NE(e.Message.find(r.text), std::string::npos) << r.what << ": " << e.Message;
      EXPECT_EQ(e.Message.find("prepared statement"), std::string::npos) << e.Message;
    }
  }
  EXPECT_EQ(dialect::Text(session_->Execute("SELECT COUNT(*) FROM QUELM.T_PEDIDO", {})), "3");
  session_->Rollback();
}

INSTANTIATE_TEST_SUITE_P(
    Bridge, OracleRefusals,
    ::testing::Values(
        Refusal{"unknown function", "SELECT NO_SUCH_FUNCTION(1) FROM DUAL", 904, "ORA-00904: \"NO_SUCH_FUNCTION\""},
        Refusal{"function of other types", "SELECT ADD_MONTHS(1, 2, 3) FROM DUAL", 904, "ORA-00904: \"ADD_MONTHS\""},
        Refusal{"date plus date", "SELECT SYSDATE + SYSDATE FROM DUAL", 932, "ORA-00932: inconsistent datatypes"},
        Refusal{"a text that is no number", "SELECT TO_NUMBER('abc') FROM DUAL", 1722, "ORA-01722: invalid number"},
        Refusal{"ROWNUM under OR", "SELECT NUMERO FROM QUELM.T_PEDIDO WHERE ROWNUM <= 2 OR CODIGO = 10", 3001,
                "ORA-03001: unimplemented feature: ROWNUM"},
        Refusal{"ROWNUM in an expression", "SELECT NUMERO FROM QUELM.T_PEDIDO WHERE MOD(ROWNUM, 2) = 0", 3001,
                "ORA-03001: unimplemented feature: ROWNUM"}));

}  // namespace
}  // namespace conformance
