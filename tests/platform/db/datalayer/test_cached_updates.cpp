// Cached updates: apply, commit, failures, OnUpdateRecord and OnUpdateError.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer/fake_session.h"

using namespace db;
using dbtest::FakeDatabase;
using dbtest::FakeTable;
using rtl::Variant;

namespace {

struct CachedTest : ::testing::Test {
  FakeDatabase fake;
  FakeTable table;
  TQuery q;
  TUpdateSQL upd;

  CachedTest() {
    table.rows = {{1, {"Ana", 10.0}}, {2, {"Bruno", 20.0}}, {3, {"Carla", 30.0}}};
    table.Attach(fake.session);
    FakeTable::Prepare(q, upd);
    q.Open();
  }
  TField* F(const char* name) { return q.FieldByName(name); }
  void SetRow(int recNo, const char* nome) {
    q.SetRecNo(recNo);
    q.Edit();
    F("NOME")->SetAsString(nome);
    q.Post();
  }
  void AddRow(int id, const char* nome) {
    q.Append();
    F("ID")->SetAsInteger(id);
    F("NOME")->SetAsString(nome);
    q.Post();
  }
  std::string Names() const {
    std::string s;
    for (const auto& [id, r] : table.rows) s += std::to_string(id) + "=" + r.nome + ";";
    return s;
  }
  std::string CachedNames() {
    std::string s;
    for (int i = 1; i <= q.RecordCount(); ++i)
      q.ReadRecord(i, [&] { s += F("ID")->AsString() + "=" + F("NOME")->AsString() + ";"; });
    return s;
  }
};

TEST_F(CachedTest, ApplyWritesEachChangeOnceAndCommitForgetsThem) {
  SetRow(2, "Beto");
  q.SetRecNo(1);
  q.Delete();
  AddRow(4, "Dora");
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(Names(), "1=Ana;2=Bruno;3=Carla;");  // nothing written yet

  fake.database.StartTransaction();
  q.ApplyUpdates();
  fake.database.Commit();
  q.CommitUpdates();

  EXPECT_EQ(Names(), "2=Beto;3=Carla;4=Dora;");
  EXPECT_FALSE(q.UpdatesPending());
  // In the order the records were first changed, with the old key for update and delete.
  std::vector<std::string> kinds;
  for (const auto& c : fake.session.calls)
    if (!rtl::AnsiStartsText("SELECT", c.sql)) kinds.push_back(rtl::Copy(c.sql, 1, 6));
  EXPECT_EQ(kinds, (std::vector<std::string>{"UPDATE", "DELETE", "INSERT"}));
  auto update = fake.session.CallsStarting("UPDATE").at(0);
  EXPECT_EQ(update.Bind("OLD_ID")->value.AsInteger(), 2);
  EXPECT_EQ(update.Bind("NOME")->value.AsString(), "Beto");
  EXPECT_EQ(update.Bind("VALOR")->type, TFieldType::ftFloat);
  EXPECT_EQ(fake.session.CallsStarting("DELETE").at(0).Bind("OLD_ID")->value.AsInteger(), 1);
  // Nothing is left to write.
  fake.session.calls.clear();
  q.ApplyUpdates();
  EXPECT_TRUE(fake.session.calls.empty());
}

TEST_F(CachedTest, ApplyPostsAPendingEditFirst) {
  q.Edit();
  F("NOME")->SetAsString("Aninha");
  q.ApplyUpdates();
  EXPECT_EQ(q.State(), dsBrowse);
  EXPECT_EQ(table.rows[1].nome, "Aninha");
  EXPECT_TRUE(q.UpdatesPending());  // until CommitUpdates
}

TEST_F(CachedTest, AFailureInTheMiddleRollsBackAndKeepsTheCache) {
  SetRow(1, "Alice");
  SetRow(2, "FAIL");  // the database refuses this one
  AddRow(4, "Dora");
  const std::string cached = CachedNames();

  fake.database.StartTransaction();
  EXPECT_THROW(q.ApplyUpdates(), EDBEngineError);
  EXPECT_EQ(table.rows[1].nome, "Alice");  // the first change was written in the transaction
  fake.database.Rollback();

  EXPECT_EQ(Names(), "1=Ana;2=Bruno;3=Carla;");
  EXPECT_TRUE(q.UpdatesPending());
  EXPECT_EQ(CachedNames(), cached);
  EXPECT_EQ(q.State(), dsBrowse);

  // Corrected, the next save writes every change, each once.
  SetRow(2, "Beto");
  fake.session.calls.clear();
  fake.database.StartTransaction();
  q.ApplyUpdates();
  fake.database.Commit();
  q.CommitUpdates();
  EXPECT_EQ(Names(), "1=Alice;2=Beto;3=Carla;4=Dora;");
  EXPECT_EQ(fake.session.CallsStarting("UPDATE").size(), 2u);
  EXPECT_EQ(fake.session.CallsStarting("INSERT").size(), 1u);
}

TEST_F(CachedTest, ACommitThatFailsLeavesTheChangesToWriteAgain) {
  AddRow(4, "Dora");
  fake.database.StartTransaction();
  q.ApplyUpdates();
  fake.database.Rollback();  // as after a failed commit
  EXPECT_EQ(table.rows.count(4), 0u);
  fake.database.StartTransaction();
  q.ApplyUpdates();
  fake.database.Commit();
  EXPECT_EQ(table.rows.count(4), 1u);
}

TEST_F(CachedTest, AWrittenNewRecordIsNotInsertedTwice) {
  // Saved twice without CommitUpdates in one transaction: the second apply
  // writes only what changed since (an update by the key just inserted).
  fake.database.StartTransaction();
  AddRow(4, "Dora");
  q.ApplyUpdates();
  q.ApplyUpdates();
  EXPECT_EQ(fake.session.CallsStarting("INSERT").size(), 1u);
  q.Edit();
  F("NOME")->SetAsString("Dorinha");
  q.ApplyUpdates();
  auto updates = fake.session.CallsStarting("UPDATE");
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].Bind("OLD_ID")->value.AsInteger(), 4);
  EXPECT_EQ(table.rows[4].nome, "Dorinha");
  // A rollback undoes both: the record goes back to being a new one.
  fake.database.Rollback();
  EXPECT_EQ(table.rows.count(4), 0u);
  EXPECT_EQ(q.UpdateStatus(), usInserted);
  q.ApplyUpdates();
  EXPECT_EQ(table.rows[4].nome, "Dorinha");
}

TEST_F(CachedTest, CancelUpdatesPutsEveryRecordBackAsRead) {
  const std::string before = CachedNames();
  SetRow(2, "Beto");
  q.SetRecNo(3);
  q.Delete();
  AddRow(4, "Dora");
  q.CancelUpdates();
  EXPECT_EQ(CachedNames(), before);
  EXPECT_FALSE(q.UpdatesPending());
  SetRow(1, "Alice");
  SetRow(3, "Cris");
  q.RevertRecord();  // only the current record
  EXPECT_EQ(CachedNames(), "1=Alice;2=Bruno;3=Carla;");
  EXPECT_EQ(q.UpdateStatus(), usUnmodified);
  q.SetRecNo(1);
  EXPECT_EQ(q.UpdateStatus(), usModified);
}

TEST_F(CachedTest, OnUpdateRecordDecidesWhatIsWritten) {
  SetRow(1, "Alice");
  SetRow(2, "Beto");
  std::vector<std::string> seen;
  q.OnUpdateRecord = [&](TDataSet* ds, TUpdateKind kind, TUpdateAction& action) {
    EXPECT_EQ(kind, ukModify);
    std::string nome = ds->FieldByName("NOME")->AsString();
    seen.push_back(nome + "<-" + ds->FieldByName("NOME")->OldValue().AsString());
    if (nome == "Beto") {
      action = uaSkip;
      return;
    }
    upd.Apply(kind);
    action = uaApplied;
  };
  q.ApplyUpdates();
  EXPECT_EQ(seen, (std::vector<std::string>{"Alice<-Ana", "Beto<-Bruno"}));
  EXPECT_EQ(Names(), "1=Alice;2=Bruno;3=Carla;");
  seen.clear();
  q.ApplyUpdates();  // the skipped one is still to write
  EXPECT_EQ(seen, (std::vector<std::string>{"Beto<-Bruno"}));

  q.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& action) { action = uaAbort; };
  EXPECT_THROW(q.ApplyUpdates(), rtl::EAbort);
  q.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction&) {};  // leaves uaFail
  EXPECT_THROW(q.ApplyUpdates(), EDatabaseError);
}

TEST_F(CachedTest, OnUpdateErrorSeesTheErrorAndChoosesTheOutcome) {
  SetRow(2, "FAIL");
  std::string message;
  TUpdateAction answer = uaAbort;
  q.OnUpdateError = [&](TDataSet* ds, EDatabaseError& e, TUpdateKind kind, TUpdateAction& action) {
    EXPECT_EQ(kind, ukModify);
    EXPECT_EQ(action, uaFail);
    EXPECT_EQ(ds->FieldByName("ID")->AsInteger(), 2);
    message = e.Message;
    action = answer;
    if (answer == uaRetry) {
      table.rows[2].nome = "x";
      answer = uaAbort;  // once
    }
  };
  EXPECT_THROW(q.ApplyUpdates(), rtl::EAbort);
  EXPECT_NE(message.find("ORA-00001"), std::string::npos);
  EXPECT_TRUE(q.UpdatesPending());
  answer = uaFail;
  EXPECT_THROW(q.ApplyUpdates(), EDBEngineError);
  answer = uaApplied;  // taken as written
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(CachedTest, UpdateSqlNeedsExactlyOneRowTouched) {
  table.rows.erase(2);  // someone else deleted it
  SetRow(2, "Beto");
  try {
    q.ApplyUpdates();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Update failed");
  }
  // The modify statement can be replaced at run time, as the list refresh does.
  upd.ModifySQL().SetText("UPDATE DUAL SET DUMMY = DUMMY");
  fake.session.handler = [](std::string_view sql, const std::vector<BindValue>&) {
    EXPECT_EQ(std::string(sql), "UPDATE DUAL SET DUMMY = DUMMY\r\n");
    ResultSet rs;
    rs.rowsAffected = 1;
    return rs;
  };
  q.ApplyUpdates();
  q.CommitUpdates();
  EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(CachedTest, UpdateSqlAppliesTheCurrentEditOutsideApplyUpdates) {
  // As the entity form writes a role row: edit, set, apply through the update object.
  q.SetRecNo(3);
  q.Edit();
  F("NOME")->SetAsString("Carolina");
  upd.Apply(ukModify);
  EXPECT_EQ(table.rows[3].nome, "Carolina");
  EXPECT_EQ(fake.session.calls.back().Bind("OLD_ID")->value.AsInteger(), 3);
  EXPECT_EQ(upd.Query(ukModify)->DatabaseName(), "Data_Base");
}

TEST_F(CachedTest, AnUpdateObjectAndItsDatasetForgetEachOtherWhenFreed) {
  auto* other = new TUpdateSQL();
  q.SetUpdateObject(other);
  EXPECT_EQ(upd.DataSet(), nullptr);
  EXPECT_EQ(other->DataSet(), &q);
  delete other;
  EXPECT_EQ(q.UpdateObject(), nullptr);
  auto* ds = new TQuery();
  upd.SetDataSet(ds);
  ds->SetUpdateObject(&upd);
  delete ds;
  EXPECT_EQ(upd.DataSet(), nullptr);
}

}  // namespace

TEST_F(CachedTest, ARefreshedRecordTakesTheDatabaseValuesAndLeavesTheOtherChangesCached) {
  SetRow(2, "Beto");  // another record's change, not written yet
  SetRow(3, "Carol");  // the refreshed record's own change is dropped
  q.SetRecNo(3);
  int changes = 0;
  TDataSource ds;
  ds.SetDataSet(&q);
  ds.OnDataChange = [&](rtl::TObject*, TField*) { ++changes; };
  q.RefreshRecord({Variant(3), Variant("Carla Maria"), Variant(31)});
  EXPECT_GT(changes, 0);  // the controls show the new values
  EXPECT_EQ(q.RecNo(), 3);
  EXPECT_EQ(F("NOME")->AsString(), "Carla Maria");
  EXPECT_DOUBLE_EQ(F("VALOR")->AsFloat(), 31.0);  // coerced to the field's type
  EXPECT_EQ(q.UpdateStatus(), usUnmodified);
  EXPECT_EQ(CachedNames(), "1=Ana;2=Beto;3=Carla Maria;");

  fake.database.StartTransaction();
  q.ApplyUpdates();
  fake.database.Commit();
  q.CommitUpdates();
  EXPECT_EQ(fake.session.CallsStarting("UPDATE").size(), 1u);
  EXPECT_EQ(Names(), "1=Ana;2=Beto;3=Carla;");  // the refresh wrote nothing

  q.Edit();
  EXPECT_THROW(q.RefreshRecord({Variant(3), Variant("X"), Variant(1)}), EDatabaseError);
  q.Cancel();
  EXPECT_THROW(q.RefreshRecord({Variant(3)}), EDatabaseError);  // one value per field
}
