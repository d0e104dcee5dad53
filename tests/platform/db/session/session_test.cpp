// The PostgreSQL session: plain statements, binds, transactions, result
// types and errors, on a database of the test cluster.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/composed_cache.h"
#include "platform/db/composed_query.h"
#include "platform/db/list_order.h"
#include "platform/db/session.h"
#include "platform/rtl/compose.h"
#include "tests/support/test_hostdb.h"

namespace {

using db::BindValue;
using db::TFieldType;
using rtl::Variant;

BindValue Bind(std::string name, Variant v, TFieldType t = TFieldType::ftUnknown) { return BindValue{std::move(name), t, std::move(v)}; }

class SessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    params_ = test_hostdb::FreshDatabase();
    s_ = db::OpenSession(params_);
    s_->Execute("CREATE TABLE quelm.t_item (id NUMBER NOT NULL, nome VARCHAR2(40), valor NUMBER, data DATE, "
                "CONSTRAINT pk_t_item PRIMARY KEY (id))", {});
  }
  db::ConnectParams params_;
  std::unique_ptr<db::Session> s_;
};

TEST_F(SessionTest, InsertsWithBindsAndReadsBackOracleTypes) {
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME, VALOR, DATA) VALUES (:ID, :NOME, :VALOR, :DATA)",
              {Bind("id", 1.0), Bind("NOME", "Caixa"), Bind("Valor", 12.0), Bind("data", rtl::TDateTime(45292.5))});
  db::ResultSet r = s_->Execute("SELECT ID, NOME, VALOR, DATA, VALOR * 1.00 DOBRO FROM QUELM.T_ITEM", {});
  ASSERT_EQ(r.rows.size(), 1u);
  ASSERT_EQ(r.columns.size(), 5u);
  EXPECT_EQ(r.columns[0].name, "ID");
  EXPECT_EQ(r.columns[0].type, TFieldType::ftFloat);
  EXPECT_EQ(r.columns[1].type, TFieldType::ftString);
  EXPECT_EQ(r.columns[1].size, 40);
  EXPECT_EQ(r.columns[3].type, TFieldType::ftDateTime);
  EXPECT_EQ(r.columns[4].name, "DOBRO");
  EXPECT_EQ(r.rows[0][1].AsString(), "Caixa");
  EXPECT_EQ(r.rows[0][2].AsString(), "12");
  EXPECT_EQ(r.rows[0][4].AsString(), "12");
  EXPECT_DOUBLE_EQ(r.rows[0][3].AsDateTime(), 45292.5);
}

TEST_F(SessionTest, OutsideATransactionEveryStatementCommits) {
  auto other = db::OpenSession(params_);
  EXPECT_FALSE(s_->InTransaction());
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (1)", {});
  EXPECT_EQ(other->Execute("SELECT COUNT(*) N FROM QUELM.T_ITEM", {}).rows[0][0].AsInteger(), 1);
}

TEST_F(SessionTest, TransactionsCommitAndRollBack) {
  auto other = db::OpenSession(params_);
  auto count = [&] { return other->Execute("SELECT COUNT(*) N FROM QUELM.T_ITEM", {}).rows[0][0].AsInteger(); };
  s_->StartTransaction();
  EXPECT_TRUE(s_->InTransaction());
  EXPECT_THROW(s_->StartTransaction(), db::EDatabaseError);
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (1)", {});
  EXPECT_EQ(count(), 0);
  s_->Rollback();
  EXPECT_FALSE(s_->InTransaction());
  EXPECT_EQ(count(), 0);
  s_->StartTransaction();
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (2)", {});
  s_->Commit();
  EXPECT_EQ(count(), 1);
}

TEST_F(SessionTest, AFailedStatementLeavesTheTransactionUsable) {
  s_->StartTransaction();
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (1)", {});
  EXPECT_THROW(s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (1)", {}), db::EDBEngineError);
  EXPECT_THROW(s_->Execute("SELECT 1 / 0 X FROM DUAL", {}), db::EDBEngineError);
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (2)", {});
  s_->Commit();
  EXPECT_EQ(s_->Execute("SELECT COUNT(*) N FROM QUELM.T_ITEM", {}).rows[0][0].AsInteger(), 2);
}

// Queries that only read go without a savepoint of their own: a failing
// one, wherever it comes among writes, reads, the caller's savepoints and a
// query that writes through a function, undoes nothing of what ran before it.
TEST_F(SessionTest, AFailingQueryUndoesNothingOfTheWorkBeforeIt) {
  s_->Execute("CREATE TABLE quelm.t_log (id NUMBER)", {});
  s_->Execute("CREATE FUNCTION quelm.registra(p numeric) RETURNS numeric LANGUAGE sql AS "
              "'INSERT INTO quelm.t_log VALUES (p) RETURNING p'",
              {});
  auto ids = [&](const char* tabela) {
    std::string out;
    for (const auto& r : s_->Execute(std::string("SELECT ID FROM ") + tabela + " ORDER BY ID", {}).rows)
      out += r[0].AsString() + ";";
    return out;
  };
  auto insere = [&](int id) {
    s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (:ID)", {Bind("ID", double(id))});
  };
  auto falha = [&] { EXPECT_THROW(s_->Execute("SELECT 1 / COUNT(*) X FROM QUELM.T_ITEM WHERE ID < 0", {}), db::EDBEngineError); };
  s_->StartTransaction();
  falha();  // before anything
  insere(1);
  falha();  // right after a write
  EXPECT_EQ(ids("QUELM.T_ITEM"), "1;");
  EXPECT_THROW(s_->Execute("SELECT NADA FROM QUELM.T_ITEM", {}), db::EDBEngineError);  // refused when prepared
  falha();
  falha();  // after reads
  insere(2);
  EXPECT_THROW(insere(2), db::EDBEngineError);  // a failing write after a failing query
  falha();
  EXPECT_EQ(s_->Execute("SELECT QUELM.REGISTRA(7) X FROM DUAL", {}).rows.at(0).at(0).AsInteger(), 7);
  falha();  // the function's row stays
  s_->Savepoint("sp");
  insere(3);
  falha();
  s_->RollbackToSavepoint("sp");
  falha();
  insere(4);
  s_->ReleaseSavepoint("sp");
  falha();
  insere(5);
  s_->Commit();
  EXPECT_EQ(ids("QUELM.T_ITEM"), "1;2;4;5;");
  EXPECT_EQ(ids("QUELM.T_LOG"), "7;");
}

// A list opened in the transaction reads on after a query that failed.
TEST_F(SessionTest, AListOpenInTheTransactionReadsOnAfterAFailingQuery) {
  s_->StartTransaction();
  for (int i = 1; i <= 60; ++i) s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (:ID)", {Bind("ID", double(i))});
  std::unique_ptr<db::Cursor> lista = s_->OpenCursor("SELECT ID FROM QUELM.T_ITEM ORDER BY ID", {}, 10);
  std::vector<std::vector<Variant>> linhas;
  ASSERT_TRUE(lista->Fetch(10, linhas));
  EXPECT_THROW(s_->Execute("SELECT 1 / 0 X FROM DUAL", {}), db::EDBEngineError);
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (100)", {});
  EXPECT_THROW(s_->Execute("SELECT 1 / 0 X FROM DUAL", {}), db::EDBEngineError);
  while (lista->Fetch(25, linhas)) {
  }
  ASSERT_EQ(linhas.size(), 60u);
  EXPECT_EQ(linhas.back()[0].AsInteger(), 60);
  s_->Commit();
  EXPECT_EQ(s_->Execute("SELECT COUNT(*) N FROM QUELM.T_ITEM", {}).rows[0][0].AsInteger(), 61);
}

TEST_F(SessionTest, SavepointsUndoOrKeepTheWorkSinceThem) {
  auto other = db::OpenSession(params_);
  auto ids = [&](db::Session& s) {
    std::string out;
    for (const auto& r : s.Execute("SELECT ID FROM QUELM.T_ITEM ORDER BY ID", {}).rows) out += r[0].AsString() + ";";
    return out;
  };
  EXPECT_THROW(s_->Savepoint("fora"), db::EDatabaseError);  // no transaction
  s_->StartTransaction();
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (1)", {});
  s_->Savepoint("sp_editor");
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (2)", {});
  s_->Savepoint("interno");
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (3)", {});
  // A failed statement inside a savepoint leaves it usable.
  EXPECT_THROW(s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (3)", {}), db::EDBEngineError);
  s_->RollbackToSavepoint("SP_EDITOR");  // names are not case-sensitive; the later one goes too
  EXPECT_TRUE(s_->InTransaction());
  EXPECT_EQ(ids(*s_), "1;");
  try {
    s_->RollbackToSavepoint("interno");
    ADD_FAILURE() << "rolled back to a savepoint made after the one rolled back to";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 1086);
  }
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (4)", {});
  s_->RollbackToSavepoint("sp_editor");  // it stays after a rollback to it
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (5)", {});
  s_->ReleaseSavepoint("sp_editor");
  EXPECT_THROW(s_->RollbackToSavepoint("sp_editor"), db::EDBEngineError);
  EXPECT_EQ(other->Execute("SELECT COUNT(*) N FROM QUELM.T_ITEM", {}).rows[0][0].AsInteger(), 0);
  s_->Commit();
  EXPECT_EQ(ids(*other), "1;5;");
}

TEST_F(SessionTest, ASavepointEndsWithItsTransaction) {
  s_->StartTransaction();
  s_->Savepoint("sp");
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (1)", {});
  s_->Execute("COMMIT", {});  // a COMMIT statement ends the transaction; the session goes on in a new one
  EXPECT_TRUE(s_->InTransaction());
  s_->ReleaseSavepoint("sp");  // already gone: nothing to do
  EXPECT_THROW(s_->RollbackToSavepoint("sp"), db::EDBEngineError);
  s_->Rollback();
  EXPECT_EQ(s_->Execute("SELECT COUNT(*) N FROM QUELM.T_ITEM", {}).rows[0][0].AsInteger(), 1);
}

TEST_F(SessionTest, ASavepointNameMustBeAPlainIdentifier) {
  s_->StartTransaction();
  for (const char* bad : {"", "1sp", "sp; DELETE FROM QUELM.T_ITEM", "sp-x", "\"sp\""})
    EXPECT_THROW(s_->Savepoint(bad), db::EDatabaseError) << bad;
  s_->Savepoint("Sp_1");
  s_->ReleaseSavepoint("sp_1");
  s_->Rollback();
}

TEST_F(SessionTest, ANameUsedTwiceIsOneParameter) {
  db::ResultSet r = s_->Execute("SELECT :a + :A X, :b Y FROM DUAL WHERE :a = 2", {Bind("A", 2.0), Bind("b", "x")});
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.rows[0][0].AsString(), "4");
  EXPECT_EQ(r.rows[0][1].AsString(), "x");
}

TEST_F(SessionTest, RepeatedStatementsInATransactionKeepTheirTypesAndSavepoints) {
  s_->StartTransaction();
  for (int i = 1; i <= 3; ++i) {
    // parameters the server cannot type alone are declared from the values
    db::ResultSet r = s_->Execute("SELECT :a + :b X FROM DUAL", {Bind("a", double(i)), Bind("b", 0.5)});
    EXPECT_EQ(r.rows.at(0).at(0).AsFloat(), i + 0.5);
    s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME) VALUES (:id, :nome)", {Bind("id", double(i)), Bind("nome", "n")});
  }
  EXPECT_THROW(s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME) VALUES (:id, :nome)", {Bind("id", 2.0), Bind("nome", "n")}),
               db::EDBEngineError);
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME) VALUES (:id, :nome)", {Bind("id", 4.0), Bind("nome", "n")});
  s_->Commit();
  EXPECT_EQ(s_->Execute("SELECT COUNT(*) N FROM QUELM.T_ITEM", {}).rows[0][0].AsInteger(), 4);
}

TEST_F(SessionTest, BindNamesWithAccentsAndQuotes) {
  db::ResultSet r = s_->Execute("SELECT :Código X, :\"Razão Social\" Y FROM DUAL",
                                {Bind("CÓDIGO", "1"), Bind("razão social", "Ana")});
  EXPECT_EQ(r.rows.at(0).at(0).AsString(), "1");
  EXPECT_EQ(r.rows.at(0).at(1).AsString(), "Ana");
}

TEST_F(SessionTest, AMissingBindRaises) {
  EXPECT_THROW(s_->Execute("SELECT :nada X FROM DUAL", {}), db::EDatabaseError);
}

TEST_F(SessionTest, BoundValuesConvertAsOracleDoes) {
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME, VALOR, DATA) VALUES (1, 'A', 12.5, TO_DATE('01/02/2024', 'DD/MM/YYYY'))", {});
  struct Case {
    const char* sql;
    Variant value;
    bool found;
  };
  const Case cases[] = {
      {"SELECT ID FROM QUELM.T_ITEM WHERE VALOR = :v", Variant("12,5"), true},    // text with the session's decimal
      {"SELECT ID FROM QUELM.T_ITEM WHERE VALOR = :v", Variant("12.5"), true},
      {"SELECT ID FROM QUELM.T_ITEM WHERE VALOR = :v", Variant(12.5), true},
      {"SELECT ID FROM QUELM.T_ITEM WHERE ID = :v", Variant("1"), true},
      {"SELECT ID FROM QUELM.T_ITEM WHERE DATA = :v", Variant("01/02/2024"), true},  // DD/MM/YYYY
      {"SELECT ID FROM QUELM.T_ITEM WHERE DATA = :v", Variant(rtl::TDateTime(45323.0)), true},
      {"SELECT ID FROM QUELM.T_ITEM WHERE NOME = :v", Variant("A"), true},
      {"SELECT ID FROM QUELM.T_ITEM WHERE NOME = :v", Variant(""), false},  // '' is NULL
      {"SELECT ID FROM QUELM.T_ITEM WHERE :v IS NULL", Variant(""), true},
      {"SELECT ID FROM QUELM.T_ITEM WHERE DATA - :v = DATA - 1", Variant(1.0), true},  // a number of days
  };
  for (const Case& c : cases) {
    db::ResultSet r = s_->Execute(c.sql, {Bind("v", c.value)});
    EXPECT_EQ(r.rows.size(), c.found ? 1u : 0u) << c.sql << " with " << c.value.AsString();
  }
  try {
    s_->Execute("SELECT ID FROM QUELM.T_ITEM WHERE VALOR = :v", {Bind("v", "doze")});
    ADD_FAILURE() << "a text that is no number must not compare with a number";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 1722);
  }
}

TEST_F(SessionTest, DatesTravelBothWays) {
  struct Case {
    rtl::TDateTime value;
    const char* server;  // as the server holds it
  };
  const Case cases[] = {
      {rtl::EncodeDateTime(2024, 2, 29, 13, 45, 10, 0), "2024-02-29 13:45:10"},
      {rtl::EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), "1899-12-29 06:00:00"},  // -1.25
      {rtl::EncodeDateTime(1899, 12, 30, 0, 0, 0, 0), "1899-12-30 00:00:00"},  // 0
      {rtl::EncodeDateTime(1, 1, 1, 0, 0, 0, 0), "0001-01-01 00:00:00"},
      {rtl::EncodeDateTime(9999, 12, 31, 23, 59, 59, 0), "9999-12-31 23:59:59"},
  };
  double id = 0;
  for (const Case& c : cases) {
    s_->Execute("INSERT INTO QUELM.T_ITEM (ID, DATA) VALUES (:ID, :DATA)", {Bind("ID", ++id), Bind("DATA", c.value)});
    db::ResultSet r = s_->Execute("SELECT DATA, TO_CHAR(DATA, 'YYYY-MM-DD HH24:MI:SS') TEXTO FROM QUELM.T_ITEM WHERE ID = :ID",
                                  {Bind("ID", id)});
    ASSERT_EQ(r.rows.size(), 1u) << c.server;
    EXPECT_EQ(r.rows[0][1].AsString(), c.server);
    EXPECT_NEAR(r.rows[0][0].AsDateTime(), c.value, 1e-9) << c.server;
  }
}

TEST_F(SessionTest, BlobsAndMemosTravelAsBytes) {
  s_->Execute("CREATE TABLE quelm.t_doc (id NUMBER, arquivo BLOB, texto CLOB)", {});
  std::string bytes("a\0b\xff\\c", 6);
  s_->Execute("INSERT INTO QUELM.T_DOC VALUES (1, :ARQ, :TXT)",
              {Bind("arq", bytes, TFieldType::ftBlob), Bind("txt", "linha 1\r\nlinha 2", TFieldType::ftMemo)});
  db::ResultSet r = s_->Execute("SELECT ARQUIVO, TEXTO, DBMS_LOB.GETLENGTH(ARQUIVO) TAM FROM QUELM.T_DOC", {});
  ASSERT_EQ(r.rows.size(), 1u);
  EXPECT_EQ(r.columns[0].type, TFieldType::ftBlob);
  EXPECT_EQ(r.columns[1].type, TFieldType::ftMemo);
  EXPECT_EQ(r.rows[0][0].AsString(), bytes);
  EXPECT_EQ(r.rows[0][1].AsString(), "linha 1\r\nlinha 2");
  EXPECT_EQ(r.rows[0][2].AsInteger(), 6);
}

struct ErrorCase {
  const char* sql;
  int code;
  const char* text;  // the ORA line
  const char* bde;   // the BDE text before it
};

// The same Oracle errors whatever the language of the server's messages:
// each is told by its SQLSTATE, the error's fields and the statement.
TEST_F(SessionTest, ServerErrorsReadAsOracleErrorsWhateverTheServersLanguage) {
  s_->Execute("CREATE TABLE quelm.t_filho (id NUMBER PRIMARY KEY, item NUMBER NOT NULL, "
              "CONSTRAINT fk_filho_item FOREIGN KEY (item) REFERENCES quelm.t_item (id), "
              "CONSTRAINT ck_filho_id CHECK (id > 0))", {});
  // a table whose rows refer to others of its own
  s_->Execute(
      "CREATE TABLE quelm.t_no (id NUMBER PRIMARY KEY, pai NUMBER, "
      "CONSTRAINT fk_no_pai FOREIGN KEY (pai) REFERENCES quelm.t_no (id))",
      {});
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (1)", {});
  s_->Execute("INSERT INTO QUELM.T_FILHO (ID, ITEM) VALUES (1, 1)", {});
  s_->Execute("INSERT INTO QUELM.T_NO (ID, PAI) VALUES (1, NULL)", {});
  s_->Execute("INSERT INTO QUELM.T_NO (ID, PAI) VALUES (2, 1)", {});
  const char* const kChild = "ORA-02292: integrity constraint (QUELM.FK_FILHO_ITEM) violated - child record found";
  const char* const kParent = "ORA-02291: integrity constraint (QUELM.FK_FILHO_ITEM) violated - parent key not found";
  const char* const kMaster = "Master has detail records. Cannot delete or modify.";
  const ErrorCase cases[] = {
      {"INSERT INTO QUELM.T_ITEM (ID) VALUES (1)", 1, "ORA-00001: unique constraint (QUELM.PK_T_ITEM) violated",
       "Key violation."},
      {"DELETE QUELM.T_ITEM WHERE ID = 1", 2292, kChild, kMaster},
      {"DELETE FROM quelm.t_item WHERE ID = 1", 2292, kChild, kMaster},
      {"UPDATE QUELM.T_ITEM SET ID = 5 WHERE ID = 1", 2292, kChild, kMaster},
      {"BEGIN DELETE QUELM.T_ITEM WHERE ID = 1; END;", 2292, kChild, kMaster},
      {"INSERT INTO QUELM.T_FILHO (ID, ITEM) VALUES (2, 99)", 2291, kParent, "Master record missing."},
      {"UPDATE QUELM.T_FILHO SET ITEM = 99", 2291, kParent, "Master record missing."},
      {"DELETE QUELM.T_NO WHERE ID = 1", 2292,
       "ORA-02292: integrity constraint (QUELM.FK_NO_PAI) violated - child record found", kMaster},
      {"UPDATE QUELM.T_NO SET PAI = 7 WHERE ID = 2", 2291,
       "ORA-02291: integrity constraint (QUELM.FK_NO_PAI) violated - parent key not found", "Master record missing."},
      {"INSERT INTO QUELM.T_ITEM (NOME) VALUES ('x')", 1400,
       "ORA-01400: cannot insert NULL into (\"QUELM\".\"T_ITEM\".\"ID\")", "General SQL error."},
      {"UPDATE QUELM.T_ITEM SET ID = NULL", 1407, "ORA-01407: cannot update (\"QUELM\".\"T_ITEM\".\"ID\") to NULL",
       "General SQL error."},
      {"INSERT INTO QUELM.T_FILHO (ID, ITEM) VALUES (-1, 1)", 2290,
       "ORA-02290: check constraint (QUELM.CK_FILHO_ID) violated", "General SQL error."},
      {"BEGIN RAISE_APPLICATION_ERROR(-20001, 'Cliente bloqueado'); END;", 20001, "ORA-20001: Cliente bloqueado",
       "General SQL error."},
      {"SELECT * FROM QUELM.NAO_EXISTE", 942, "ORA-00942: table or view does not exist", "General SQL error."},
      {"SELECT QUELM.SQ_NAO_EXISTE.NEXTVAL FROM DUAL", 2289, "ORA-02289: sequence does not exist",
       "General SQL error."},
      {"SELECT NAO_EXISTE FROM DUAL", 904, "ORA-00904: \"NAO_EXISTE\": invalid identifier", "General SQL error."},
      {"SELECT 'ÁÉ' A, I.NOME, I.NAO_EXISTE FROM QUELM.T_ITEM I", 904,
       "ORA-00904: \"I\".\"NAO_EXISTE\": invalid identifier", "General SQL error."},
      {"INSERT INTO QUELM.T_ITEM (ID, NAO_EXISTE) VALUES (3, 1)", 904, "ORA-00904: \"NAO_EXISTE\": invalid identifier",
       "General SQL error."},
      {"UPDATE QUELM.T_ITEM SET NAO_EXISTE = 1", 904, "ORA-00904: \"NAO_EXISTE\": invalid identifier",
       "General SQL error."},
      {"SELECT COUNT(*) N FROM QUELM.T_ITEM ORDER BY \"Nao_Existe\"", 904,
       "ORA-00904: \"NAO_EXISTE\": invalid identifier", "General SQL error."},
      {"SELECT QUELM.NAO_EXISTE(1) FROM DUAL", 904, "ORA-00904: \"QUELM.NAO_EXISTE\": invalid identifier",
       "General SQL error."},
      {"SELECT ID FROM QUELM.T_ITEM WHERE DATA = 1", 932, "", "General SQL error."},
      {"SELECT TO_NUMBER('x1') FROM DUAL", 1722, "ORA-01722: invalid number", "General SQL error."},
      {"SELECT TO_DATE('31/02/2024', 'DD/MM/YYYY') FROM DUAL", 1861, "ORA-01861: literal does not match format string",
       "General SQL error."},
  };
  struct Idioma {
    const char* nome;
    const char* locale;    // "": the server's own
    const char* operador;  // the server's words for a missing operator, which ORA-00932 keeps
  };
  const Idioma idiomas[] = {{"English", "", "operator does not exist"},
                            {"German", "de_DE.UTF-8", "Operator existiert nicht"},
                            {"French", "fr_FR.UTF-8", "n'existe pas"}};
  for (const Idioma& idioma : idiomas) {
    SCOPED_TRACE(idioma.nome);
    std::unique_ptr<db::Session> s;
    if (*idioma.locale != '\0') {
      test_hostdb::ServerLanguage(params_, idioma.locale);
      s = db::OpenSession(params_);
    }
    db::Session& sessao = s ? *s : *s_;
    for (const ErrorCase& c : cases) {
      try {
        sessao.Execute(c.sql, {});
        ADD_FAILURE() << c.sql << " did not fail";
      } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode, c.code) << c.sql << ": " << e.Message;
        if (*c.text == '\0') {  // the server's own words follow the code
          EXPECT_NE(e.Message.find(idioma.operador), std::string::npos) << e.Message;
          continue;
        }
        EXPECT_EQ(e.ServerMessage, c.text) << c.sql;
        EXPECT_EQ(e.Message, std::string(c.bde) + "\n" + c.text) << c.sql;
      }
    }
    EXPECT_EQ(sessao.Execute("SELECT COUNT(*) N FROM QUELM.T_ITEM", {}).rows[0][0].AsInteger(), 1);
  }
}

// A list the server refuses as written (an empty select item, a lone comma,
// an ORDER BY without an item) is refused in Oracle's words at its open,
// each time, and the session goes on.
TEST_F(SessionTest, AMalformedListIsRefusedAtItsOpenAndTheSessionGoesOn) {
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME) VALUES (1, 'Caixa')", {});
  struct Case {
    const char* sql;
    int code;
  };
  const Case cases[] = {
      {"SELECT ,NOME FROM QUELM.T_ITEM", 900},
      {"SELECT NOME, FROM QUELM.T_ITEM", 900},
      {"SELECT , FROM QUELM.T_ITEM", 900},
      {"SELECT ID,, NOME FROM QUELM.T_ITEM WHERE ID = 1", 900},
      {"SELECT NOME FROM QUELM.T_ITEM ORDER BY", 900},
      {"SELECT NOME FROM QUELM.T_ITEM ORDER BY NOME,", 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    for (int open = 0; open < 2; ++open) {
      try {
        s_->OpenCursor(c.sql, {}, 10);
        ADD_FAILURE() << "opened";
      } catch (const db::EDBEngineError& e) {
        EXPECT_EQ(e.ErrorCode, c.code) << e.Message;
      }
    }
    std::unique_ptr<db::Cursor> lista = s_->OpenCursor("SELECT NOME FROM QUELM.T_ITEM", {}, 10);
    std::vector<std::vector<Variant>> rows;
    lista->Fetch(10, rows);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].AsString(), "Caixa");
  }
}

// Random select lists, tables and conditions over a table of six rows in
// three groups: a text the one-row rules take for one row at most never
// gives two when the server runs it.
TEST_F(SessionTest, WhatTheOneRowRulesTakeForOneRowGivesNoMoreThanOne) {
  s_->Execute(
      "INSERT INTO QUELM.T_ITEM (ID, NOME, VALOR) SELECT G, SUBSTR('AABBCC', G, 1), G * 10 "
      "FROM GENERATE_SERIES(1, 6) G",
      {});
  s_->Execute(
      "CREATE FUNCTION quelm.pkg_audc__max(a numeric, b numeric) RETURNS numeric LANGUAGE sql "
      "IMMUTABLE AS 'SELECT GREATEST(a, b)'",
      {});
  static const char* const kItems[] = {"ID",
                                       "NOME",
                                       "COUNT(*)",
                                       "MAX(VALOR)",
                                       "NVL(MAX(VALOR), 0) + 1",
                                       "MIN(NOME) M",
                                       "QUELM.PKG_AUDC.MAX(VALOR, ID)",
                                       "QUELM.PKG_AUDC.MAX(MAX(VALOR), 1)",
                                       "(SELECT MAX(ID) FROM QUELM.T_ITEM)",
                                       "(WITH Q AS (SELECT 1 N FROM DUAL) SELECT COUNT(*) FROM Q)",
                                       "REGEXP_SPLIT_TO_TABLE('a,b', ',')",
                                       "GENERATE_SERIES(1, 2) S",
                                       "1",
                                       ":V"};
  static const char* const kFroms[] = {"QUELM.T_ITEM", "QUELM.T_ITEM T", "DUAL", "QUELM.T_ITEM A, QUELM.T_ITEM B"};
  static const char* const kConditions[] = {"ID = 1",
                                            "ID = :V",
                                            "NOME = 'A'",
                                            "VALOR > 10",
                                            "ID = 1 OR ID = 2",
                                            "ID IN (SELECT ID FROM QUELM.T_ITEM)",
                                            "A.ID = 1 AND B.ID = A.ID",
                                            "A.ID = :V",
                                            "T.ID = 2"};
  static const char* const kTails[] = {
      "", "", " GROUP BY NOME", " HAVING COUNT(*) > 0", " ORDER BY 1", " UNION ALL SELECT 1 FROM DUAL"};
  std::mt19937 random(76);
  auto pick = [&](const auto& list) { return std::string(list[random() % std::size(list)]); };
  int checked = 0;
  for (int c = 0; c < 600; ++c) {
    std::string sql = "SELECT " + pick(kItems);
    for (int k = static_cast<int>(random() % 3); k > 0; --k) sql += ", " + pick(kItems);
    sql += " FROM " + pick(kFroms);
    if (random() % 3 != 0) sql += " WHERE " + pick(kConditions);
    sql += pick(kTails);
    const std::vector<db::ora::Token> tokens = db::ora::Lex(sql);
    db::ora::ListShape shape;
    const bool one =
        db::ora::GivesOneRow(tokens) ||
        (db::ora::ShapeOfList(tokens, shape) &&
         db::ora::PinnedToOneRow(tokens, shape, std::vector<std::vector<std::string>>(shape.tables.size(), {"id"})));
    if (!one) continue;
    size_t rows = 0;
    try {
      rows = s_->Execute(sql, {Bind("V", 1.0)}).rows.size();
    } catch (const db::EDBEngineError&) {
      continue;  // the server refuses it (a column outside the group, ...): no rows to count
    }
    EXPECT_LE(rows, 1u) << sql;
    ++checked;
  }
  EXPECT_GT(checked, 50);  // the texts the rules take for one row that the server runs
}

// A list of a table another session holds (ACCESS EXCLUSIVE) waits for it
// once, for the lock wait, and is refused as a lock wait (ORA-00054): a
// lock is no reason to read it in another form, which would wait again.
// Once the table is free the list reads as it did.
TEST_F(SessionTest, AListOfATableHeldElsewhereWaitsForItOnce) {
  for (int id = 1; id <= 3; ++id) s_->Execute("INSERT INTO QUELM.T_ITEM (ID) VALUES (" + std::to_string(id) + ")", {});
  db::ConnectParams p = params_;
  p.lockWaitMs = 2000;
  auto lista = db::OpenSession(p);
  const std::string pid = lista->Execute("SELECT PG_BACKEND_PID() FROM DUAL", {}).rows[0][0].AsString();
  auto dono = db::OpenSession(params_);
  auto vigia = db::OpenSession(params_);
  dono->StartTransaction();
  dono->Execute("LOCK TABLE QUELM.T_ITEM IN ACCESS EXCLUSIVE MODE", {});
  // Each wait of the list's session for the table, by when it began.
  std::set<std::string> esperas;
  std::atomic<bool> acabou{false};
  const std::string espera =
      "SELECT TO_CHAR(WAITSTART, 'YYYY-MM-DD HH24:MI:SS.FF6') FROM PG_LOCKS WHERE NOT GRANTED AND PID = " + pid;
  std::thread conta([&] {
    while (!acabou) {
      for (const auto& linha : vigia->Execute(espera, {}).rows) esperas.insert(linha[0].AsString());
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  const char* const kText = "SELECT ID FROM QUELM.T_ITEM ORDER BY ID";
  try {
    lista->OpenCursor(kText, {}, 10);
    ADD_FAILURE() << "the list was read";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 54) << e.Message;
  }
  acabou = true;
  conta.join();
  dono->Rollback();
  EXPECT_EQ(esperas.size(), 1u) << ::testing::PrintToString(esperas);
  std::unique_ptr<db::Cursor> c = lista->OpenCursor(kText, {}, 10);
  std::vector<std::vector<Variant>> linhas;
  c->Fetch(10, linhas);
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_EQ(linhas[2][0].AsInteger(), 3);
}

TEST(SessionLogin, AWrongPasswordIsRefusedInOracleWords) {
  db::ConnectParams p = test_hostdb::SharedDatabase();
  p.password = "wrong";
  try {
    db::OpenSession(p);
    ADD_FAILURE() << "logged in with a wrong password";
  } catch (const db::EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 1017);
  }
}

TEST_F(SessionTest, TheTraceShowsStatementsWithoutSecrets) {
  std::vector<db::TraceEntry> trace;
  s_->SetTrace([&](const db::TraceEntry& e) { trace.push_back(e); });
  s_->Execute("SELECT :Senha X, :nome Y FROM DUAL", {Bind("Senha", "s3gr3d0"), Bind("nome", "Ana")});
  try {
    s_->Execute("SET ROLE QUELM_USER IDENTIFIED BY s3gr3d0", {});
  } catch (const db::EDBEngineError&) {
  }
  ASSERT_EQ(trace.size(), 2u);
  EXPECT_EQ(trace[0].oracleSql, "SELECT :Senha X, :nome Y FROM DUAL");
  EXPECT_NE(trace[0].translatedSql.find("$1"), std::string::npos);
  EXPECT_EQ(trace[0].binds, (std::vector<std::string>{"Senha=***", "nome=Ana"}));
  for (const auto& e : trace) {
    EXPECT_EQ(e.oracleSql.find("s3gr3d0"), std::string::npos);
    EXPECT_EQ(e.translatedSql.find("s3gr3d0"), std::string::npos);
  }
}

}  // namespace

namespace {

// A text run again after the session's prepared statements were dropped (it
// keeps at most about a thousand) is prepared again, and its rows come with
// the columns its table has by then, whether run whole or as a list.
TEST_F(SessionTest, ATextRunAgainAfterThePreparedStatementsWereDroppedIsPreparedAgain) {
  s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME, VALOR) VALUES (1, 'Caixa', 2.5)", {});
  const char* const kText = "SELECT * FROM QUELM.T_ITEM WHERE ID = :ID";
  const std::vector<BindValue> key = {Bind("ID", 1.0, TFieldType::ftFloat)};
  auto listed = [&] {
    db::ResultSet r;
    std::unique_ptr<db::Cursor> c = s_->OpenCursor(kText, key, 10);
    r.columns = c->Columns();
    c->Fetch(10, r.rows);
    return r;
  };
  for (int run = 0; run < 2; ++run) {  // the second list reads at once, as a capped query
    ASSERT_EQ(s_->Execute(kText, key).columns.size(), 4u);
    ASSERT_EQ(listed().columns.size(), 4u);
  }
  s_->Execute("ALTER TABLE QUELM.T_ITEM ADD OBS VARCHAR2(20) DEFAULT 'nova'", {});
  for (int i = 0; i < 1001; ++i) s_->Execute("SELECT " + std::to_string(i) + " N FROM DUAL", {});

  for (const db::ResultSet& r : {s_->Execute(kText, key), listed()}) {
    ASSERT_EQ(r.columns.size(), 5u);
    EXPECT_EQ(r.columns[4].name, "OBS");
    EXPECT_EQ(r.columns[4].size, 20);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.rows[0][1].AsString(), "Caixa");
    EXPECT_EQ(r.rows[0][4].AsString(), "nova");
  }
}

// A text the session prepared before another session added a column to its
// table runs after it, once, in the table's new shape; the transaction it
// runs in keeps the work before it. A query, and a block whose loop reads
// every column, each outside a transaction and inside one.
TEST_F(SessionTest, ATextPreparedBeforeAColumnWasAddedRunsInTheNewShapeAfterIt) {
  auto other = db::OpenSession(params_);
  for (int id = 1; id <= 3; ++id)
    s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME) VALUES (:ID, 'Caixa')", {Bind("ID", id, TFieldType::ftFloat)});
  const char* const kQuery = "SELECT * FROM QUELM.T_ITEM WHERE ID = 1";
  const char* const kBlock =
      "BEGIN FOR R IN (SELECT * FROM QUELM.T_ITEM ORDER BY ID) LOOP "
      "UPDATE QUELM.T_ITEM SET VALOR = NVL(VALOR, 0) + R.ID WHERE ID = R.ID; END LOOP; END;";
  struct Caso {
    const char* nome;
    const char* sql;
    bool transacao;
  };
  const Caso casos[] = {{"a query", kQuery, false},
                        {"a query in a transaction", kQuery, true},
                        {"a block", kBlock, false},
                        {"a block in a transaction", kBlock, true}};
  int colunas = 4;
  double valor = 0;  // VALOR of row 1, one more each time the block runs
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    s_->Execute(c.sql, {});
    if (c.sql == kBlock) ++valor;
    other->Execute("ALTER TABLE QUELM.T_ITEM ADD C" + std::to_string(++colunas) + " VARCHAR2(5) DEFAULT 'x'", {});
    if (c.transacao) {
      s_->StartTransaction();
      s_->Execute("INSERT INTO QUELM.T_ITEM (ID, NOME) VALUES (" + std::to_string(colunas * 10) + ", 'Novo')", {});
    }
    const db::ResultSet r = s_->Execute(c.sql, {});
    if (c.sql == kQuery) {
      EXPECT_EQ(r.columns.size(), static_cast<size_t>(colunas));
      ASSERT_EQ(r.rows.size(), 1u);
      EXPECT_EQ(r.rows[0].back().AsString(), "x");
    } else {
      ++valor;
    }
    if (c.transacao) s_->Commit();
    const db::ResultSet agora = other->Execute(
        "SELECT VALOR, (SELECT COUNT(*) FROM QUELM.T_ITEM WHERE NOME = 'Novo') NOVOS FROM QUELM.T_ITEM WHERE ID = 1",
        {});
    EXPECT_EQ(rtl::VarToStr(agora.rows.at(0).at(0)), valor == 0 ? "" : rtl::FloatToStr(valor));
    EXPECT_EQ(agora.rows.at(0).at(1).AsInteger(), c.transacao ? (c.sql == kQuery ? 1 : 2) : (c.sql == kQuery ? 0 : 1));
  }
}

}  // namespace

namespace {

// An empty cache folder of this test's own, which the process's kept
// rewrites take (XDG_CACHE_HOME): the process keeps the first it is given,
// and ctest runs each test in a process of its own.
std::filesystem::path CacheDoTeste(const std::string& nome) {
  const std::filesystem::path cache =
      std::filesystem::path(::testing::TempDir()) / (nome + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(cache);
  ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
  return cache;
}

// The kept rewrites name a table of a schema the session's role may not use
// (kept by a print of another user): the session's one question of the
// catalog tells that table as one it cannot see, and fails on nothing: no
// error in the server's log, and the print's own table is told (its rewrite
// kept beside the other).
TEST(SessionCatalogTest, ATableOfASchemaTheRoleMayNotUseIsOneItCannotSeeNotAnError) {
  namespace fs = std::filesystem;
  const fs::path cache = CacheDoTeste("session-catalog");
  const std::string escondido = "escondido_" + std::to_string(::getpid());
  const db::ConnectParams banco = test_hostdb::FreshDatabase();
  test_hostdb::ExecuteAsOwner(banco, "CREATE SCHEMA " + escondido + "; CREATE TABLE " + escondido + ".t (nome text)");
  const std::string nomeEscondido = "\"" + escondido + "\".\"t\"";
  {
    db::ora::ComposedCache outro((cache / "quelm").string(), db::ora::ComposedCache::BuildId());
    ASSERT_TRUE(outro.Kept());
    outro.Keep("-|SELECT nome FROM " + escondido + ".t ORDER BY nome", {nomeEscondido}, {std::nullopt},
               {"SELECT 1", false, false});
  }
  const auto log = [] {
    std::ifstream in(test_hostdb::ClusterDir() + "/server.log");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const size_t antes = log().size();
  auto s = db::OpenSession(banco);
  s->Execute("CREATE TABLE quelm.t_nome (nome VARCHAR2(40))", {});
  s->Execute("INSERT INTO QUELM.T_NOME (NOME) VALUES ('b')", {});
  {
    const rtl::TComposedReads impressao;
    const db::ResultSet r = s->Execute("SELECT NOME FROM QUELM.T_NOME ORDER BY NOME", {});
    ASSERT_EQ(r.rows.size(), 1u);
  }
  const std::string depois = log().substr(antes);
  EXPECT_EQ(depois.find(escondido), std::string::npos) << depois;
  db::ora::ComposedCache lido((cache / "quelm").string(), db::ora::ComposedCache::BuildId());
  const std::vector<std::string> tabelas = lido.Tables();
  EXPECT_NE(std::find(tabelas.begin(), tabelas.end(), "\"quelm\".\"t_nome\""), tabelas.end());
  fs::remove_all(cache);
}

}  // namespace

namespace {

// What the catalog tells of each column's type: a print sorts a text
// composed, and a number, a date or time, a boolean or an interval bare (a
// domain as the type it is over); a column dropped and one added after it
// are told as the table has them.
TEST(SessionCatalogTest, APrintSortsEachColumnAsTheCatalogTellsItsType) {
  const db::ConnectParams banco = test_hostdb::FreshDatabase();
  test_hostdb::ExecuteAsOwner(banco,
                              "CREATE DOMAIN quelm.valor AS numeric(15, 2);"
                              "CREATE TABLE quelm.t_tipos (nome varchar(40), valor numeric, dia date, "
                              "quando timestamp, sai text, sim boolean, prazo interval, codigo char(3), "
                              "total quelm.valor, qtd integer);"
                              "ALTER TABLE quelm.t_tipos DROP COLUMN sai;"
                              "ALTER TABLE quelm.t_tipos ADD COLUMN obs text;"
                              "GRANT SELECT ON quelm.t_tipos TO quelm");
  auto s = db::OpenSession(banco);
  std::string enviada;
  s->SetTrace([&](const db::TraceEntry& e) { enviada = e.translatedSql; });
  const struct {
    const char* coluna;
    bool texto;
  } casos[] = {
      {"nome", true},   {"valor", false}, {"dia", false},   {"quando", false}, {"sim", false},
      {"prazo", false}, {"codigo", true}, {"total", false}, {"qtd", false},    {"obs", true},
  };
  for (const auto& c : casos) {
    const rtl::TComposedReads impressao;
    s->Execute(std::string("SELECT QTD FROM QUELM.T_TIPOS ORDER BY ") + c.coluna, {});
    EXPECT_EQ(enviada.find("composed_inline(" + std::string(c.coluna) + ")") != std::string::npos, c.texto)
        << c.coluna << ": " << enviada;
  }
}

// A print's rewrites stay kept while its tables keep their columns: an
// index a DBA adds changes nothing of them (none is made again), a column
// added makes them again. Each step a new session, which asks the catalog.
TEST(SessionCatalogTest, AnIndexAddedLeavesTheKeptRewritesAColumnAddedMakesThemAgain) {
  namespace fs = std::filesystem;
  const fs::path cache = CacheDoTeste("session-index");
  const fs::path arquivo = cache / "quelm" / ("composed-" + db::ora::ComposedCache::BuildId() + ".bin");
  const db::ConnectParams banco = test_hostdb::FreshDatabase();
  auto dba = db::OpenSession(banco);
  dba->Execute("CREATE TABLE quelm.t_idx (codigo VARCHAR2(10), nome VARCHAR2(40))", {});
  for (const char* linha : {"'A', 'b'", "'A', 'a'", "'B', 'c'"})
    dba->Execute(std::string("INSERT INTO QUELM.T_IDX (CODIGO, NOME) VALUES (") + linha + ")", {});
  const std::string consulta = "SELECT NOME FROM QUELM.T_IDX WHERE CODIGO = 'A' ORDER BY NOME";
  const auto imprime = [&] {
    auto s = db::OpenSession(banco);
    const rtl::TComposedReads impressao;
    const db::ResultSet r = s->Execute(consulta, {});
    std::string nomes;
    for (const auto& linha : r.rows) nomes += linha.at(0).AsString();
    return nomes;
  };
  ASSERT_EQ(imprime(), "ab");
  ASSERT_TRUE(fs::exists(arquivo));
  struct Caso {
    const char* nome;
    const char* ddl;
    bool deNovo;  // the rewrite made again (and kept)
  };
  const Caso casos[] = {
      {"an index on the sorted column", "CREATE INDEX t_idx_nome ON quelm.t_idx (nome)", false},
      {"a unique index on both", "CREATE UNIQUE INDEX t_idx_ambos ON quelm.t_idx (codigo, nome)", false},
      {"an index dropped", "DROP INDEX quelm.t_idx_nome", false},
      {"a column added", "ALTER TABLE quelm.t_idx ADD grupo VARCHAR2(5)", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    dba->Execute(c.ddl, {});
    const uintmax_t antes = fs::file_size(arquivo);
    EXPECT_EQ(imprime(), "ab");
    EXPECT_EQ(fs::file_size(arquivo) > antes, c.deNovo);
  }
  fs::remove_all(cache);
}

// A print's query inside the caller's transaction, its tables asked of the
// catalog while it is parsed: it reads the transaction's own rows composed
// (a number column left bare, which the catalog tells), and leaves the
// transaction as it was: a failing statement after it undoes nothing of
// the work, and the rollback all of it.
TEST(SessionCatalogTest, APrintsQueryInTheCallersTransactionReadsItsRowsAndLeavesItAsItWas) {
  namespace fs = std::filesystem;
  const fs::path cache = CacheDoTeste("session-tx");
  const db::ConnectParams banco = test_hostdb::FreshDatabase();
  auto s = db::OpenSession(banco);
  s->Execute("CREATE TABLE quelm.t_tx (codigo VARCHAR2(10), n NUMBER)", {});
  s->StartTransaction();
  // "KG", and "KG" with the Kelvin sign for its K
  for (const char* linha : {"'KG', 10", "'\u212AG', 9", "'G', 3"})
    s->Execute(std::string("INSERT INTO QUELM.T_TX (CODIGO, N) VALUES (") + linha + ")", {});
  std::string enviada;
  s->SetTrace([&](const db::TraceEntry& e) { enviada = e.translatedSql; });
  {
    const rtl::TComposedReads impressao;
    const db::ResultSet r = s->Execute("SELECT N FROM QUELM.T_TX WHERE CODIGO = 'KG' AND N > 0 ORDER BY N", {});
    std::string ns;
    for (const auto& linha : r.rows) ns += linha.at(0).AsString() + ";";
    EXPECT_EQ(ns, "9;10;");
  }
  // the catalog told the number: it is sorted bare
  EXPECT_EQ(enviada, "SELECT n FROM quelm.t_tx WHERE quelm_compat.composed_inline(codigo) = 'KG' AND n > 0 ORDER BY n");
  EXPECT_THROW(s->Execute("INSERT INTO QUELM.T_TX (CODIGO, N) VALUES ('X', 'nenhum')", {}), db::EDatabaseError);
  EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM QUELM.T_TX", {}).rows.at(0).at(0).AsString(), "3");
  s->Rollback();
  EXPECT_EQ(s->Execute("SELECT COUNT(*) FROM QUELM.T_TX", {}).rows.at(0).at(0).AsString(), "0");
  fs::remove_all(cache);
}

}  // namespace
