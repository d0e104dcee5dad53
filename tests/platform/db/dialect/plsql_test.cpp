// PL/SQL anonymous blocks in the shapes the library sends, run by the
// session statement by statement with real parameters.
#include "tests/platform/db/dialect/dialect_fixture.h"

namespace dialect {
namespace {

class BlockTest : public DialectTest {
 protected:
  void SetUp() override {
    DialectTest::SetUp();
    s_->Execute("CREATE TABLE quelm.t_titulo (seq NUMBER PRIMARY KEY, pedido NUMBER, numero VARCHAR2(20))", {});
    s_->Execute("INSERT INTO quelm.t_titulo VALUES (1, 1, 'X-1')", {});
    s_->Execute("INSERT INTO quelm.t_titulo VALUES (2, 1, 'X-2')", {});
    s_->Execute("INSERT INTO quelm.t_titulo VALUES (3, 2, 'Y-1')", {});
  }
};

TEST_F(BlockTest, StatementListsRunInOrderAndAsOne) {
  s_->Execute("BEGIN\r\n  UPDATE QUELM.T_PEDIDO SET VALOR = 1 WHERE NUMERO = 1;\r\n"
              "  DELETE QUELM.T_PEDIDO WHERE NUMERO = 3;\r\nEND;", {});
  EXPECT_EQ(Q("SELECT NUMERO, VALOR FROM QUELM.T_PEDIDO ORDER BY 1"), "1|1\n2|50,25");
  // a failing statement undoes the whole block
  EXPECT_THROW(s_->Execute("BEGIN UPDATE QUELM.T_PEDIDO SET VALOR = 9 WHERE NUMERO = 1; "
                           "INSERT INTO QUELM.T_PEDIDO (NUMERO) VALUES (2); END;", {}),
               db::EDBEngineError);
  EXPECT_EQ(Q("SELECT VALOR FROM QUELM.T_PEDIDO WHERE NUMERO = 1"), "1");
}

TEST_F(BlockTest, ProcedureAndPackageCallsWithAndWithoutArguments) {
  s_->Execute("BEGIN QUELM.SET_NLS_PARAMETERS; END;", {});
  s_->Execute("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;", {Bind("empresa", 3.0)});
  EXPECT_EQ(Q("select QUELM.PKG_QUELM.Get_Empresa EMPRESA from dual"), "3");
  try {
    s_->Execute("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;", {Bind("empresa", rtl::Null)});
    ADD_FAILURE() << "the package took a NULL company";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 20001);
    EXPECT_EQ(e.ServerMessage, "ORA-20001: Empresa não informada.");
  }
}

TEST_F(BlockTest, IfSqlNotFoundInsertsWhatTheUpdateMissed) {
  // the preference store: update, or insert when no row was updated
  const char* block =
      "BEGIN \r\n  UPDATE QUELM.PREFERENCIA_USUARIO \r\n     SET PREFERENCIA = :PREFERENCIA \r\n"
      "   WHERE USERNAME = USER \r\n     AND FORM = :FORM; \r\n IF SQL%NOTFOUND THEN \r\n"
      "   INSERT INTO QUELM.PREFERENCIA_USUARIO ( \r\n     ID_PREFERENCIA_USUARIO, \r\n     USERNAME, \r\n"
      "     FORM, \r\n     PREFERENCIA) \r\n   VALUES ( \r\n     QUELM.SQ_PREFERENCIA_USUARIO.NEXTVAL, \r\n"
      "     USER, \r\n     :FORM, \r\n     :PREFERENCIA \r\n   ); \r\n END IF; \r\nEND; ";
  s_->Execute(block, {Bind("FORM", "TF_X"), Bind("PREFERENCIA", "[a]\r\nb=1", db::TFieldType::ftBlob)});
  s_->Execute(block, {Bind("FORM", "TF_X"), Bind("PREFERENCIA", "[a]\r\nb=2", db::TFieldType::ftBlob)});
  s_->Execute(block, {Bind("FORM", "TF_Y"), Bind("PREFERENCIA", "[y]", db::TFieldType::ftBlob)});
  EXPECT_EQ(Q("SELECT USERNAME, FORM, PREFERENCIA FROM QUELM.PREFERENCIA_USUARIO ORDER BY FORM"),
            "QUELM|TF_X|[a]\r\nb=2\nQUELM|TF_Y|[y]");
}

TEST_F(BlockTest, ConditionsOverBindsAndRowCounts) {
  const char* block =
      "BEGIN IF :modo = 1 THEN UPDATE QUELM.T_PEDIDO SET SITUACAO = 'U'; "
      "ELSIF :modo = 2 THEN DELETE QUELM.T_PEDIDO WHERE NUMERO = 3; "
      "ELSE NULL; END IF; "
      "IF SQL%ROWCOUNT > 1 THEN UPDATE QUELM.T_PEDIDO SET VALOR = 0 WHERE NUMERO = 1; END IF; END;";
  s_->Execute(block, {Bind("modo", 2.0)});
  EXPECT_EQ(Q("SELECT COUNT(*), SUM(VALOR) FROM QUELM.T_PEDIDO"), "2|150,25");
  s_->Execute(block, {Bind("modo", 1.0)});
  EXPECT_EQ(Q("SELECT SITUACAO, VALOR FROM QUELM.T_PEDIDO ORDER BY NUMERO"), "U|0\nU|50,25");
}

TEST_F(BlockTest, ForLoopsReadTheRecordsColumns) {
  // the titles of an invoice renumbered with the invoice number
  const char* block =
      " BEGIN  \r\n"
      "  FOR REG IN (SELECT T.SEQ,  \r\n"
      "                     TO_CHAR(:nota)||SUBSTR(T.NUMERO,QUELM.POS(T.NUMERO,'-'),LENGTH(T.NUMERO)) NUMERO \r\n"
      "                FROM QUELM.T_TITULO T                                \r\n"
      "               WHERE T.PEDIDO = :pedido) LOOP \r\n"
      "              UPDATE QUELM.T_TITULO                                   \r\n"
      "                 SET NUMERO = REG.NUMERO                          \r\n"
      "               WHERE SEQ = reg.seq; \r\n"
      "   END LOOP;                           \r\n"
      " END;          ";
  s_->Execute(block, {Bind("nota", 4512.0), Bind("pedido", 1.0)});
  EXPECT_EQ(Q("SELECT NUMERO FROM QUELM.T_TITULO ORDER BY SEQ"), "4512-1\n4512-2\nY-1");
}

TEST_F(BlockTest, CommitInsideTheBlockCommitsTheOpenTransaction) {
  auto other = db::OpenSession(params_);
  s_->StartTransaction();
  s_->Execute("INSERT INTO QUELM.T_PEDIDO (NUMERO, CODIGO) VALUES (4, 30)", {});
  s_->Execute("BEGIN     \r\nUPDATE QUELM.T_PEDIDO\r\n   SET VALOR = 1\r\n WHERE NUMERO = :n;\r\n COMMIT; \r\n END;    ",
              {Bind("n", 4.0)});
  EXPECT_EQ(Text(other->Execute("SELECT VALOR FROM QUELM.T_PEDIDO WHERE NUMERO = 4", {})), "1");
  EXPECT_TRUE(s_->InTransaction());
  // the session goes on in a transaction of its own
  s_->Execute("UPDATE QUELM.T_PEDIDO SET VALOR = 2 WHERE NUMERO = 4", {});
  s_->Rollback();
  EXPECT_EQ(Text(other->Execute("SELECT VALOR FROM QUELM.T_PEDIDO WHERE NUMERO = 4", {})), "1");
}

TEST_F(BlockTest, AStatementCommitEndsTheTransactionToo) {
  auto other = db::OpenSession(params_);
  s_->StartTransaction();
  s_->Execute("UPDATE QUELM.T_PEDIDO SET VALOR = 5 WHERE NUMERO = 1", {});
  s_->Execute("commit", {});
  EXPECT_EQ(Text(other->Execute("SELECT VALOR FROM QUELM.T_PEDIDO WHERE NUMERO = 1", {})), "5");
  s_->Commit();
}

TEST_F(BlockTest, AFailedBlockInsideATransactionUndoesOnlyItself) {
  s_->StartTransaction();
  s_->Execute("UPDATE QUELM.T_PEDIDO SET VALOR = 5 WHERE NUMERO = 1", {});
  EXPECT_THROW(s_->Execute("BEGIN UPDATE QUELM.T_PEDIDO SET VALOR = 6 WHERE NUMERO = 2; "
                           "INSERT INTO QUELM.T_PEDIDO (NUMERO) VALUES (1); END;", {}),
               db::EDBEngineError);
  s_->Commit();
  EXPECT_EQ(Q("SELECT VALOR FROM QUELM.T_PEDIDO WHERE NUMERO IN (1, 2) ORDER BY NUMERO"), "5\n50,25");
}

TEST_F(BlockTest, BlocksWrittenWithoutBlanksBetweenLines) {
  // lines joined with nothing between them
  s_->Execute(std::string("BEGIN") + "  UPDATE QUELM.T_PEDIDO SET VALOR = 0 WHERE NUMERO = 1;" +
                  "  DELETE QUELM.T_PEDIDO WHERE NUMERO = 3;" + "END;",
              {});
  s_->Execute("BEGIN\nUPDATE QUELM.T_PEDIDO SET VALOR=:v WHERE NUMERO=2;COMMIT;END;", {Bind("v", 3.0)});
  EXPECT_EQ(Q("SELECT NUMERO, VALOR FROM QUELM.T_PEDIDO ORDER BY 1"), "1|0\n2|3");
}

TEST_F(BlockTest, BindsAreValuesNeverText) {
  const std::string hostile = "x'); DELETE QUELM.T_PEDIDO; --";
  s_->Execute("BEGIN UPDATE QUELM.T_TITULO SET NUMERO = SUBSTR(:n, 1, 20) WHERE SEQ = 1; END;", {Bind("n", hostile)});
  EXPECT_EQ(Q("SELECT NUMERO FROM QUELM.T_TITULO WHERE SEQ = 1"), hostile.substr(0, 20));
  EXPECT_EQ(Q("SELECT COUNT(*) FROM QUELM.T_PEDIDO"), "3");
}

TEST_F(BlockTest, UnsupportedShapesAreRefusedBeforeAnythingRuns) {
  for (const char* block : {"DECLARE x NUMBER; BEGIN NULL; END;",
                            "BEGIN DELETE QUELM.T_PEDIDO; EXCEPTION WHEN OTHERS THEN NULL; END;",
                            "BEGIN SELECT COUNT(*) INTO x FROM DUAL; END;", "BEGIN DELETE QUELM.T_PEDIDO"}) {
    try {
      s_->Execute(block, {});
      ADD_FAILURE() << block;
    } catch (const db::EDBEngineError& e) {
      EXPECT_EQ(e.ErrorCode, 6550) << block;
    }
  }
  EXPECT_EQ(Q("SELECT COUNT(*) FROM QUELM.T_PEDIDO"), "3");
}

}  // namespace
}  // namespace dialect
