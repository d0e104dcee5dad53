// Two sessions on one row: a cached change never overwrites what the other
// session wrote after the row was read, and a row the other session holds
// is waited for only as long as the session allows.
#include <gtest/gtest.h>

#include <limits>

#include <chrono>

#include "platform/db/dbtables.h"
#include "tests/support/test_hostdb.h"

using namespace db;

namespace {

struct Concorrencia : ::testing::Test {
  ConnectParams params = test_hostdb::FreshDatabase();
  std::unique_ptr<Session> session;
  std::unique_ptr<Session> outra;  // the other user
  TDatabase database;
  TQuery q;
  TUpdateSQL upd;

  Concorrencia() {
    params.lockWaitMs = 300;
    session = OpenSession(params);
    outra = OpenSession(params);
    session->Execute(
        "CREATE TABLE QUELM.T_FICHA (ID NUMBER(10) NOT NULL, NOME VARCHAR2(30), BAIRRO VARCHAR2(30), "
        "VALOR NUMBER(12,2), CONSTRAINT PK_T_FICHA PRIMARY KEY (ID))",
        {});
    for (int id = 1; id <= 2; ++id)
      session->Execute("INSERT INTO QUELM.T_FICHA (ID, NOME, BAIRRO, VALOR) VALUES (:ID, 'Nome', 'Centro', 1.5)",
                       {{"ID", TFieldType::ftFloat, id}});
    database.SetDatabaseName("Data_Base");
    database.SetHandle(session.get());
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("SELECT ID, NOME, BAIRRO, VALOR FROM QUELM.T_FICHA ORDER BY ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    upd.InsertSQL().SetText(
        "INSERT INTO QUELM.T_FICHA (ID, NOME, BAIRRO, VALOR) VALUES (:ID, :NOME, :BAIRRO, :VALOR)");
    upd.ModifySQL().SetText(
        "update /*x*/ QUELM.T_FICHA\r\n   set NOME = :NOME,\r\n       BAIRRO = :BAIRRO,\r\n"
        "       VALOR = :VALOR\r\n where ID = :OLD_ID");
    upd.DeleteSQL().SetText("DELETE QUELM.T_FICHA WHERE ID = :OLD_ID");
    q.Open();
  }

  std::string Linha(int id) {
    ResultSet rs = outra->Execute("SELECT NOME, BAIRRO, VALOR FROM QUELM.T_FICHA WHERE ID = :ID",
                                  {{"ID", TFieldType::ftFloat, id}});
    if (rs.rows.empty()) return "-";
    return rtl::VarToStr(rs.rows[0][0]) + "/" + rtl::VarToStr(rs.rows[0][1]) + "/" + rtl::VarToStr(rs.rows[0][2]);
  }
  void Muda(const char* campo, const char* valor) {
    q.Edit();
    q.FieldByName(campo)->SetAsString(valor);
    q.Post();
  }
  // Applies inside a transaction, as the forms do; true when it was written.
  bool Grava() {
    database.StartTransaction();
    try {
      q.ApplyUpdates();
      database.Commit();
    } catch (const ERecordChanged&) {
      database.Rollback();
      return false;
    }
    q.CommitUpdates();
    return true;
  }
};

// The other user saved first (a column this user did not change), or this
// user saved first and the other then wrote over the same row: the second
// writer is refused, writes nothing, sees the first one's value under its own
// change, and its next save keeps both.
TEST_F(Concorrencia, TheSecondSaverIsRefusedAndWritesBothOnFreshData) {
  outra->Execute("UPDATE QUELM.T_FICHA SET NOME = 'Nome de A' WHERE ID = 1", {});
  Muda("BAIRRO", "Vila B");
  EXPECT_FALSE(Grava());
  EXPECT_EQ(Linha(1), "Nome de A/Centro/1,5");
  EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Nome de A");  // the other's value, fresh
  EXPECT_EQ(q.FieldByName("BAIRRO")->AsString(), "Vila B");   // the user's own change stays
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_TRUE(Grava());
  EXPECT_EQ(Linha(1), "Nome de A/Vila B/1,5");

  // Now this user is first: the other session, which read before, is refused
  // when it writes through the data layer too.
  TDatabase outroBanco;
  outroBanco.SetDatabaseName("Outro");
  outroBanco.SetHandle(outra.get());
  TQuery q2;
  TUpdateSQL upd2;
  q2.SetDatabaseName("Outro");
  q2.SQL().Assign(q.SQL());
  q2.SetCachedUpdates(true);
  q2.SetUpdateObject(&upd2);
  upd2.ModifySQL().Assign(upd.ModifySQL());
  q2.Open();
  Muda("NOME", "Nome de B");
  EXPECT_TRUE(Grava());
  q2.Edit();
  q2.FieldByName("VALOR")->SetAsFloat(7);
  q2.Post();
  outroBanco.StartTransaction();
  EXPECT_THROW(q2.ApplyUpdates(), ERecordChanged);
  outroBanco.Rollback();
  EXPECT_EQ(Linha(1), "Nome de B/Vila B/1,5");
  EXPECT_EQ(q2.FieldByName("NOME")->AsString(), "Nome de B");
  EXPECT_EQ(q2.FieldByName("VALOR")->AsFloat(), 7);
}

// Both changed the same column: the refusal keeps this user's value on
// screen (it is theirs to decide), and a second save writes it knowingly.
TEST_F(Concorrencia, ABothChangedColumnKeepsTheUsersValue) {
  outra->Execute("UPDATE QUELM.T_FICHA SET BAIRRO = 'Vila A' WHERE ID = 1", {});
  Muda("BAIRRO", "Vila B");
  EXPECT_FALSE(Grava());
  EXPECT_EQ(Linha(1), "Nome/Vila A/1,5");
  EXPECT_EQ(q.FieldByName("BAIRRO")->AsString(), "Vila B");
  EXPECT_EQ(q.FieldByName("BAIRRO")->OldValue().AsString(), "Vila A");
  EXPECT_TRUE(Grava());
  EXPECT_EQ(Linha(1), "Nome/Vila B/1,5");
}

// A change and a delete of a row the other user removed or changed: refused,
// nothing written; outside a transaction the check and the write still go
// together.
TEST_F(Concorrencia, ARemovedOrChangedRowIsNotWrittenOver) {
  struct Caso {
    const char* nome;
    const char* outraFaz;
    bool exclui;  // this user deletes instead of changing
    bool excluida;
  };
  const Caso casos[] = {
      {"change of a removed row", "DELETE FROM QUELM.T_FICHA WHERE ID = 1", false, true},
      {"delete of a removed row", "DELETE FROM QUELM.T_FICHA WHERE ID = 1", true, true},
      {"delete of a changed row", "UPDATE QUELM.T_FICHA SET VALOR = 9 WHERE ID = 1", true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    session->Execute("DELETE FROM QUELM.T_FICHA", {});
    session->Execute("INSERT INTO QUELM.T_FICHA (ID, NOME, BAIRRO, VALOR) VALUES (1, 'Nome', 'Centro', 1.5)", {});
    q.Close();
    q.Open();
    outra->Execute(c.outraFaz, {});
    const std::string antes = Linha(1);
    if (c.exclui) {
      q.Delete();
    } else {
      Muda("NOME", "Outro");
    }
    try {
      q.ApplyUpdates();  // no transaction open
      ADD_FAILURE() << "written";
    } catch (const ERecordChanged& e) {
      EXPECT_EQ(e.Deleted, c.excluida);
    }
    EXPECT_FALSE(database.InTransaction());
    EXPECT_EQ(Linha(1), antes);
    q.CancelUpdates();
  }
}

// The other session holds the row in its open transaction: the save fails
// with ORA-00054 while the row is still held, the server's lock wait the
// session's, and writes nothing; once the other commits, the save is refused
// as a change it did not see.
TEST_F(Concorrencia, AHeldRowIsWaitedForOnlyAsLongAsTheSessionAllows) {
  outra->StartTransaction();
  outra->Execute("UPDATE QUELM.T_FICHA SET NOME = 'Nome de A' WHERE ID = 1", {});
  Muda("BAIRRO", "Vila B");
  database.StartTransaction();
  const auto inicio = std::chrono::steady_clock::now();
  try {
    q.ApplyUpdates();
    ADD_FAILURE() << "written";
  } catch (const EDatabaseError& e) {
    EXPECT_TRUE(IsLockTimeout(e)) << e.Message;
    EXPECT_NE(e.Message.find("ORA-00054"), std::string::npos) << e.Message;
  }
  const auto espera = std::chrono::steady_clock::now() - inicio;
  EXPECT_GE(espera, std::chrono::milliseconds(250));
  EXPECT_EQ(rtl::VarToStr(session->Execute("SELECT CURRENT_SETTING('lock_timeout') FROM DUAL", {}).rows.at(0).at(0)),
            "300ms");
  database.Rollback();
  EXPECT_EQ(q.FieldByName("BAIRRO")->AsString(), "Vila B");
  EXPECT_TRUE(q.UpdatesPending());
  outra->Commit();
  EXPECT_EQ(Linha(1), "Nome de A/Centro/1,5");
  EXPECT_FALSE(Grava());
  EXPECT_TRUE(Grava());
  EXPECT_EQ(Linha(1), "Nome de A/Vila B/1,5");
}

// Columns the statement sets through an expression of the row's fields are
// checked as the plain ones are: the other user's committed change refuses
// this user's save of another column, and the save done again keeps both
// (never the value read at open). The dataset reads some of them through
// expressions of its own, as the forms do.
TEST_F(Concorrencia, AColumnSetThroughAnExpressionIsCheckedAndKept) {
  session->Execute("CREATE TABLE QUELM.T_CODIGO (ID NUMBER(10) NOT NULL, CODIGO VARCHAR2(5))", {});
  session->Execute("INSERT INTO QUELM.T_CODIGO (ID, CODIGO) VALUES (1, 'A')", {});
  session->Execute("INSERT INTO QUELM.T_CODIGO (ID, CODIGO) VALUES (2, 'B')", {});
  session->Execute(
      "CREATE TABLE QUELM.T_EXPR (ID NUMBER(10) NOT NULL, NOME VARCHAR2(30), MODO VARCHAR2(1), TIPO NUMBER(2), "
      "DATA DATE, SIF NUMBER(6), SAFRA NUMBER(1), ID_CODIGO NUMBER(10), CONSTRAINT PK_T_EXPR PRIMARY KEY (ID))",
      {});
  struct Caso {
    const char* nome;
    const char* outraFaz;  // SET clause of the other user's commit
    const char* fica;      // the row once saved again: NOME|MODO|TIPO|DATA|SIF|SAFRA|ID_CODIGO|
  };
  const Caso casos[] = {
      {"NVL", "MODO = 'X'", "Segundo|X|5|02/01/2020|10|0|1|"},
      {"NVL to Null, which the statement cannot write", "MODO = NULL", "Segundo|N|5|02/01/2020|10|0|1|"},
      {"DECODE of a field twice", "TIPO = 7", "Segundo|S|7|02/01/2020|10|0|1|"},
      {"DECODE to Null", "TIPO = NULL", "Segundo|S||02/01/2020|10|0|1|"},
      {"TRUNC", "DATA = TO_DATE('04/03/2021', 'DD/MM/YYYY')", "Segundo|S|5|04/03/2021|10|0|1|"},
      {"TO_NUMBER of a text field", "SIF = 20", "Segundo|S|5|02/01/2020|20|0|1|"},
      {"DECODE of a text the dataset derives", "SAFRA = 1", "Segundo|S|5|02/01/2020|10|1|1|"},
      {"a subquery on a code the dataset joins", "ID_CODIGO = 2", "Segundo|S|5|02/01/2020|10|0|2|"},
  };
  q.Close();
  q.SQL().SetText(
      "SELECT E.ID, E.NOME, E.MODO, E.TIPO, E.DATA, TO_CHAR(E.SIF) SIF, "
      "DECODE(E.SAFRA, 1, 'Safra', 'Safrinha') \"Safra / Safrinha\", C.CODIGO\r\n"
      "  FROM QUELM.T_EXPR E, QUELM.T_CODIGO C WHERE C.ID (+) = E.ID_CODIGO ORDER BY E.ID");
  upd.ModifySQL().SetText(
      "update QUELM.T_EXPR\r\n   set NOME = :NOME,\r\n       MODO = NVL(:MODO, 'N'),\r\n"
      "       TIPO = DECODE(:TIPO, 0, NULL, :TIPO),\r\n       DATA = TRUNC(:DATA),\r\n"
      "       SIF = TO_NUMBER(:SIF),\r\n       SAFRA = DECODE(:\"Safra / Safrinha\", 'Safra', 1, 0),\r\n"
      "       ID_CODIGO = (SELECT X.ID FROM QUELM.T_CODIGO X WHERE X.CODIGO = :CODIGO)\r\n"
      " where ID = :OLD_ID");
  int id = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ++id;
    session->Execute(
        "INSERT INTO QUELM.T_EXPR (ID, NOME, MODO, TIPO, DATA, SIF, SAFRA, ID_CODIGO) VALUES (:ID, "
        "'Nome', 'S', 5, TO_DATE('02/01/2020', 'DD/MM/YYYY'), 10, 0, 1)",
        {{"ID", TFieldType::ftFloat, id}});
    q.Close();
    q.Open();
    ASSERT_TRUE(q.Locate("ID", id));
    auto linha = [&] {
      ResultSet rs = outra->Execute(
          "SELECT NOME, MODO, TIPO, TO_CHAR(DATA, 'DD/MM/YYYY'), SIF, SAFRA, ID_CODIGO "
          "FROM QUELM.T_EXPR WHERE ID = :ID",
          {{"ID", TFieldType::ftFloat, id}});
      std::string out;
      for (const rtl::Variant& v : rs.rows.at(0)) out += rtl::VarToStr(v) + "|";
      return out;
    };
    // Unchanged by anyone else: the save goes through at once.
    Muda("NOME", "Primeiro");
    ASSERT_TRUE(Grava());
    EXPECT_EQ(linha(), "Primeiro|S|5|02/01/2020|10|0|1|");

    outra->Execute(std::string("UPDATE QUELM.T_EXPR SET ") + c.outraFaz + " WHERE ID = " + std::to_string(id), {});
    const std::string doOutro = linha();
    Muda("NOME", "Segundo");
    EXPECT_FALSE(Grava());
    EXPECT_EQ(linha(), doOutro);  // nothing of the refused save
    EXPECT_TRUE(Grava());
    EXPECT_EQ(linha(), c.fica);
  }
}

TEST(LockWait, IsASettingOfTheConnection) {
  rtl::TStringList p;
  p.Add("SERVER NAME=/tmp/x/quelm");
  EXPECT_EQ(ConnectParamsFromParams(p).lockWaitMs, kDefaultLockWaitMs);
  p.Add("LOCK WAIT=2");
  EXPECT_EQ(ConnectParamsFromParams(p).lockWaitMs, 2000);
  rtl::TStringList errado;
  errado.Add("LOCK WAIT=logo");
  EXPECT_THROW(ConnectParamsFromParams(errado), EDatabaseError);
}

// A wait past what an int of milliseconds holds is held to the longest (a
// day), never wrapped round to a short one; below 1 ms it is 1 ms.
TEST(LockWait, IsHeldWithinOneMillisecondAndADay) {
  struct Caso {
    const char* segundos;
    int ms;
  };
  const Caso casos[] = {
      {"0", 1},
      {"2", 2000},
      {"86400", kMaxLockWaitMs},
      {"2147484", kMaxLockWaitMs},  // past INT_MAX milliseconds
      {"3000000", kMaxLockWaitMs},
      {"1e300", kMaxLockWaitMs},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.segundos);
    rtl::TStringList p;
    p.Add(std::string("LOCK WAIT=") + c.segundos);
    EXPECT_EQ(ConnectParamsFromParams(p).lockWaitMs, c.ms);
  }
  EXPECT_EQ(LockWaitMs(0.0001), 1);
  EXPECT_EQ(LockWaitMs(2.5), 2500);
  EXPECT_EQ(LockWaitMs(std::numeric_limits<double>::infinity()), kMaxLockWaitMs);
  EXPECT_EQ(LockWaitMs(-5), 1);
  EXPECT_EQ(LockWaitMs(std::numeric_limits<double>::quiet_NaN()), kDefaultLockWaitMs);
  rtl::TStringList negativo;
  negativo.Add("LOCK WAIT=-1");
  EXPECT_THROW(ConnectParamsFromParams(negativo), EDatabaseError);
}

}  // namespace
