// The data layer on the PostgreSQL session: field classes of real columns,
// parameters of every type, cached updates with transactions, and a
// database that connects by itself.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "tests/support/test_hostdb.h"

using namespace db;
using rtl::Variant;

namespace {

struct PgTest : ::testing::Test {
  ConnectParams params = test_hostdb::FreshDatabase();
  std::unique_ptr<Session> session = OpenSession(params);
  std::unique_ptr<Session> other = OpenSession(params);  // another connection, to see what is committed
  TDatabase database;
  TQuery q;
  TUpdateSQL upd;

  PgTest() {
    session->Execute(
        "CREATE TABLE QUELM.T_CADASTRO (ID NUMBER(10) NOT NULL, NOME VARCHAR2(30), VALOR NUMBER(12,2), "
        "DATA DATE, FOTO BLOB, OBS CLOB, CONSTRAINT PK_T_CADASTRO PRIMARY KEY (ID))",
        {});
    for (int id = 1; id <= 3; ++id)
      session->Execute("INSERT INTO QUELM.T_CADASTRO (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)",
                       {{"ID", TFieldType::ftFloat, id},
                        {"NOME", TFieldType::ftString, std::string("Nome ") + std::to_string(id)},
                        {"VALOR", TFieldType::ftFloat, id * 10.5}});
    database.SetDatabaseName("Data_Base");
    database.SetHandle(session.get());
    q.SetDatabaseName("Data_Base");
    q.SQL().Add("SELECT ID, NOME, VALOR FROM QUELM.T_CADASTRO");
    q.SQL().Add(" ORDER BY ID");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    upd.InsertSQL().SetText("INSERT INTO QUELM.T_CADASTRO (ID, NOME, VALOR) VALUES (:ID, :NOME, :VALOR)");
    upd.ModifySQL().SetText(
        "UPDATE QUELM.T_CADASTRO SET ID = :ID, NOME = :NOME, VALOR = :VALOR WHERE ID = :OLD_ID");
    upd.DeleteSQL().SetText("DELETE QUELM.T_CADASTRO WHERE ID = :OLD_ID");
    q.Open();
  }

  // The rows as another connection sees them.
  std::string Committed() {
    ResultSet rs = other->Execute("SELECT ID, NOME FROM QUELM.T_CADASTRO ORDER BY ID", {});
    std::string s;
    for (const auto& r : rs.rows) s += r[0].AsString() + "=" + rtl::VarToStr(r[1]) + ";";
    return s;
  }
  std::string Cached() {
    std::string s;
    for (int i = 1; i <= q.RecordCount(); ++i)
      q.ReadRecord(i, [&] { s += q.FieldByName("ID")->AsString() + "=" + q.FieldByName("NOME")->AsString() + ";"; });
    return s;
  }
  void SetName(int recNo, const char* nome) {
    q.SetRecNo(recNo);
    q.Edit();
    q.FieldByName("NOME")->SetAsString(nome);
    q.Post();
  }
  void Add(int id, const char* nome) {
    q.Append();
    q.FieldByName("ID")->SetAsInteger(id);
    q.FieldByName("NOME")->SetAsString(nome);
    q.Post();
  }
};

TEST_F(PgTest, FieldClassesFollowTheOracleTypes) {
  TQuery t;
  t.SetDatabaseName("Data_Base");
  t.SQL().SetText(
      "SELECT ID, NOME, VALOR, DATA, FOTO, OBS, COUNT(*) OVER () TOTAL, 'x' || NOME TEXTO FROM QUELM.T_CADASTRO "
      "WHERE ID = 1");
  t.Open();
  const char* classes[] = {"TFloatField", "TStringField", "TFloatField", "TDateTimeField",
                           "TBlobField",  "TMemoField",   "TFloatField", "TStringField"};
  ASSERT_EQ(t.FieldCount(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.Fields(i)->ClassName(), classes[i]) << t.Fields(i)->FieldName();
  EXPECT_EQ(t.FieldByName("NOME")->Size(), 30);
  EXPECT_EQ(t.FieldByName("VALOR")->AsString(), "10,5");
  EXPECT_EQ(t.FieldByName("total")->AsInteger(), 1);
}

TEST_F(PgTest, ParametersOfEveryTypeRoundTrip) {
  const rtl::TDateTime when = rtl::EncodeDateTime(2024, 2, 29, 13, 45, 10, 0);
  const std::string bytes("\xFF\xD8\x00\x01\x02", 5);
  TQuery ins;
  ins.SetDatabaseName("Data_Base");
  ins.SQL().SetText(
      "INSERT INTO QUELM.T_CADASTRO (ID, NOME, VALOR, DATA, FOTO, OBS) VALUES (:ID, :NOME, :VALOR, :DATA, :FOTO, :OBS)");
  ins.ParamByName("ID")->SetAsInteger(10);
  ins.ParamByName("NOME")->SetAsString("Conceição");
  ins.ParamByName("VALOR")->SetAsFloat(1234.56);
  ins.ParamByName("DATA")->SetAsDateTime(when);
  ins.ParamByName("FOTO")->SetAsBlob(bytes);
  ins.ParamByName("OBS")->SetAsMemo("linha 1\r\nlinha 2");
  ins.ExecSQL();
  EXPECT_EQ(ins.RowsAffected(), 1);

  TQuery sel;
  sel.SetDatabaseName("Data_Base");
  sel.SQL().SetText("SELECT * FROM QUELM.T_CADASTRO WHERE ID = :ID AND DATA = :DATA");
  sel.ParamByName("ID")->SetAsFloat(10);
  sel.ParamByName("DATA")->SetAsDateTime(when);
  sel.Open();
  ASSERT_EQ(sel.RecordCount(), 1);
  EXPECT_EQ(sel.FieldByName("NOME")->AsString(), "Conceição");
  EXPECT_EQ(sel.FieldByName("VALOR")->AsFloat(), 1234.56);
  EXPECT_EQ(sel.FieldByName("DATA")->AsString(), "29/02/2024 13:45:10");
  EXPECT_EQ(sel.FieldByName("FOTO")->AsString(), bytes);
  EXPECT_EQ(sel.FieldByName("OBS")->AsString(), "linha 1\r\nlinha 2");
  // a blob written through a field and its cached update
  TQuery fotos;
  TUpdateSQL updFoto;
  fotos.SetDatabaseName("Data_Base");
  fotos.SetCachedUpdates(true);
  fotos.SetUpdateObject(&updFoto);
  fotos.SQL().SetText("SELECT ID, FOTO FROM QUELM.T_CADASTRO WHERE ID = 1");
  updFoto.ModifySQL().SetText("UPDATE QUELM.T_CADASTRO SET FOTO = :FOTO WHERE ID = :OLD_ID");
  fotos.Open();
  fotos.Edit();
  static_cast<TBlobField*>(fotos.FieldByName("FOTO"))->LoadFromString(bytes);
  fotos.ApplyUpdates();
  fotos.CommitUpdates();
  fotos.Close();
  fotos.Open();
  EXPECT_EQ(fotos.FieldByName("FOTO")->AsString(), bytes);
}

TEST_F(PgTest, CachedUpdatesApplyAndCommit) {
  SetName(2, "Segundo");
  q.SetRecNo(3);
  q.Delete();
  Add(4, "Quarto");
  database.StartTransaction();
  q.ApplyUpdates();
  EXPECT_EQ(Committed(), "1=Nome 1;2=Nome 2;3=Nome 3;");  // not yet committed
  database.Commit();
  q.CommitUpdates();
  EXPECT_EQ(Committed(), "1=Nome 1;2=Segundo;4=Quarto;");
  EXPECT_FALSE(q.UpdatesPending());
  q.Close();
  q.Open();
  EXPECT_EQ(Cached(), "1=Nome 1;2=Segundo;4=Quarto;");
}

TEST_F(PgTest, AFailureInTheMiddleRollsBackAndLeavesTheCacheAsItWas) {
  SetName(1, "Primeiro");
  Add(2, "Repetido");  // the key exists: refused by the primary key
  Add(5, "Quinto");
  const std::string cached = Cached();
  database.StartTransaction();
  try {
    q.ApplyUpdates();
    FAIL() << "applied";
  } catch (const EDBEngineError& e) {
    EXPECT_EQ(e.ErrorCode, 1);
    EXPECT_NE(e.Message.find("ORA-00001"), std::string::npos);
  }
  database.Rollback();
  EXPECT_EQ(Committed(), "1=Nome 1;2=Nome 2;3=Nome 3;");
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Cached(), cached);

  // The user corrects the key and saves again: every change is written once.
  ASSERT_TRUE(q.Locate("NOME", Variant("Repetido")));
  q.Edit();
  q.FieldByName("ID")->SetAsInteger(6);
  q.Post();
  database.StartTransaction();
  q.ApplyUpdates();
  database.Commit();
  q.CommitUpdates();
  EXPECT_EQ(Committed(), "1=Primeiro;2=Nome 2;3=Nome 3;5=Quinto;6=Repetido;");
}

TEST_F(PgTest, ARollbackToASavepointMakesTheWritesSinceItPendingAgain) {
  // Work of the enclosing transaction, cached and written before the savepoint.
  TQuery outer;
  outer.SetDatabaseName("Data_Base");
  outer.SQL().SetText("SELECT ID, NOME FROM QUELM.T_CADASTRO WHERE ID = 1");
  outer.SetCachedUpdates(true);
  TUpdateSQL outerUpd;
  outer.SetUpdateObject(&outerUpd);
  outerUpd.ModifySQL().SetText("UPDATE QUELM.T_CADASTRO SET NOME = :NOME WHERE ID = :OLD_ID");
  outer.Open();
  database.StartTransaction();
  outer.Edit();
  outer.FieldByName("NOME")->SetAsString("Externo");
  outer.ApplyUpdates();

  database.Savepoint("sp_editor");
  SetName(2, "Segundo");
  Add(2, "Repetido");  // refused by the primary key, after the first change was written
  const std::string cached = Cached();
  EXPECT_THROW(q.ApplyUpdates(), EDBEngineError);
  database.RollbackToSavepoint("sp_editor");
  database.ReleaseSavepoint("sp_editor");
  EXPECT_TRUE(database.InTransaction());
  EXPECT_EQ(Cached(), cached);
  EXPECT_EQ(q.UpdateStatus(), usInserted);

  // Corrected and saved again in a new savepoint: each change is written once.
  q.Edit();
  q.FieldByName("ID")->SetAsInteger(7);
  q.Post();
  database.Savepoint("sp_editor");
  q.ApplyUpdates();
  database.ReleaseSavepoint("sp_editor");
  q.CommitUpdates();
  EXPECT_EQ(Committed(), "1=Nome 1;2=Nome 2;3=Nome 3;");  // nothing committed yet
  database.Commit();
  outer.CommitUpdates();
  EXPECT_EQ(Committed(), "1=Externo;2=Segundo;3=Nome 3;7=Repetido;");
}

TEST_F(PgTest, ReleasedWritesRollBackWithTheTransaction) {
  database.StartTransaction();
  SetName(1, "Primeiro");
  q.ApplyUpdates();  // written in the transaction itself
  database.Savepoint("a");
  SetName(1, "De novo");
  Add(8, "Oitavo");
  database.Savepoint("b");
  q.ApplyUpdates();  // both written inside the inner savepoint
  database.ReleaseSavepoint("b");
  database.ReleaseSavepoint("a");
  EXPECT_EQ(q.UpdatesPending(), true);
  database.Rollback();
  EXPECT_EQ(Committed(), "1=Nome 1;2=Nome 2;3=Nome 3;");
  // Everything is pending again, against the rows as the database has them.
  database.StartTransaction();
  q.ApplyUpdates();
  database.Commit();
  q.CommitUpdates();
  EXPECT_EQ(Committed(), "1=De novo;2=Nome 2;3=Nome 3;8=Oitavo;");
}

TEST_F(PgTest, AnUpdateErrorHandlerCanAbortSilently) {
  Add(3, "Repetido");
  std::string seen;
  q.OnUpdateError = [&](TDataSet*, EDatabaseError& e, TUpdateKind kind, TUpdateAction& action) {
    EXPECT_EQ(kind, ukInsert);
    seen = e.Message;
    action = uaAbort;
  };
  EXPECT_THROW(q.ApplyUpdates(), rtl::EAbort);
  EXPECT_NE(seen.find("QUELM.PK_T_CADASTRO"), std::string::npos);
  EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(PgTest, ADatabaseConnectsByItselfFromItsParams) {
  TDatabase self;
  self.SetDatabaseName("Database_Senha");
  self.Params().Add("SERVER NAME=" + params.host + ":" + std::to_string(params.port) + "/" + params.database);
  self.Params().Add("USER NAME=" + params.user);
  self.Params().Add("PASSWORD=" + params.password);
  std::vector<TraceEntry> trace;
  self.SetTrace([&](const TraceEntry& e) { trace.push_back(e); });
  const std::string rolePassword = test_hostdb::RolePassword();
  self.AfterConnect = [&](rtl::TObject*) {
    TQuery role;
    role.SetDatabaseName("Database_Senha");
    role.SQL().SetText("SET ROLE QUELM_USER IDENTIFIED BY " + rolePassword);
    role.ExecSQL();
  };
  TQuery who;
  who.SetDatabaseName("Database_Senha");
  who.SQL().SetText("SELECT USER \"USER\" FROM DUAL");
  who.Open();
  EXPECT_TRUE(self.Connected());
  EXPECT_EQ(who.FieldByName("USER")->AsString(), rtl::UpperCase(params.user));
  ASSERT_FALSE(trace.empty());
  for (const auto& e : trace) {
    EXPECT_EQ(e.oracleSql.find(rolePassword), std::string::npos);
    EXPECT_EQ(e.translatedSql.find(rolePassword), std::string::npos);
  }
  // A wrong password does not connect.
  TDatabase wrong;
  wrong.SetDatabaseName("Database_Errada");
  wrong.SetParams(self.Params());
  wrong.Params().SetValues("PASSWORD", "errada");
  EXPECT_THROW(wrong.Open(), EDatabaseError);
  EXPECT_FALSE(wrong.Connected());
}

}  // namespace
