// Edit states, their events and field rules, on a cached-update query.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer/fake_session.h"

using namespace db;
using dbtest::FakeDatabase;
using dbtest::FakeTable;
using rtl::Variant;

namespace {

struct EditTest : ::testing::Test {
  FakeDatabase fake;
  FakeTable table;
  TQuery q;
  TUpdateSQL upd;
  std::vector<std::string> log;

  EditTest() {
    table.rows = {{1, {"Ana", 10.0}}, {2, {"Bruno", 20.0}}, {3, {"Carla", 30.0}}};
    table.Attach(fake.session);
    q.SetName("Q");
    FakeTable::Prepare(q, upd);
    auto note = [this](const char* name) { return [this, name](TDataSet*) { log.push_back(name); }; };
    q.BeforeInsert = note("BeforeInsert");
    q.AfterInsert = note("AfterInsert");
    q.BeforeEdit = note("BeforeEdit");
    q.AfterEdit = note("AfterEdit");
    q.BeforePost = note("BeforePost");
    q.AfterPost = note("AfterPost");
    q.BeforeCancel = note("BeforeCancel");
    q.AfterCancel = note("AfterCancel");
    q.BeforeDelete = note("BeforeDelete");
    q.AfterDelete = note("AfterDelete");
    q.BeforeScroll = note("BeforeScroll");
    q.AfterScroll = note("AfterScroll");
    q.OnNewRecord = note("OnNewRecord");
    q.BeforeOpen = note("BeforeOpen");
    q.AfterOpen = note("AfterOpen");
    q.BeforeClose = note("BeforeClose");
    q.AfterClose = note("AfterClose");
    q.Open();
    log.clear();
  }
  TField* F(const char* name) { return q.FieldByName(name); }
};

TEST_F(EditTest, EachOperationRunsItsEventsInOrder) {
  using L = std::vector<std::string>;
  struct Case {
    const char* what;
    std::function<void()> run;
    L events;
  } cases[] = {
      {"edit", [&] { q.Edit(); }, {"BeforeEdit", "AfterEdit"}},
      {"post", [&] { F("NOME")->SetAsString("Ana Maria"); q.Post(); }, {"BeforePost", "AfterPost"}},
      {"insert", [&] { q.Insert(); }, {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
      {"cancel", [&] { q.Cancel(); }, {"BeforeCancel", "AfterCancel"}},
      {"append", [&] { q.Append(); }, {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
      // leaving an unmodified new record cancels it
      {"next", [&] { q.Next(); }, {"BeforeCancel", "AfterCancel", "BeforeScroll", "AfterScroll"}},
      {"delete", [&] { q.Delete(); }, {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
      {"close", [&] { q.Close(); }, {"BeforeClose", "AfterClose"}},
      {"open", [&] { q.Open(); }, {"BeforeOpen", "AfterOpen", "AfterScroll"}},
  };
  for (const auto& c : cases) {
    log.clear();
    c.run();
    EXPECT_EQ(log, c.events) << c.what;
  }
}

TEST_F(EditTest, StatesFollowEditInsertPostAndCancel) {
  EXPECT_EQ(q.State(), dsBrowse);
  q.Edit();
  EXPECT_EQ(q.State(), dsEdit);
  F("VALOR")->SetAsFloat(11);
  EXPECT_EQ(F("VALOR")->OldValue().AsFloat(), 10.0);
  q.Cancel();
  EXPECT_EQ(q.State(), dsBrowse);
  EXPECT_EQ(F("VALOR")->AsFloat(), 10.0);
  q.SetRecNo(2);
  q.Insert();  // before the current record
  EXPECT_EQ(q.State(), dsInsert);
  EXPECT_EQ(q.RecNo(), -1);
  EXPECT_TRUE(F("ID")->IsNull());
  EXPECT_TRUE(F("ID")->OldValue().IsNull());
  F("ID")->SetAsInteger(9);
  q.Post();
  EXPECT_EQ(q.RecNo(), 2);
  EXPECT_EQ(q.RecordCount(), 4);
  q.Append();
  F("ID")->SetAsInteger(10);
  q.Post();
  EXPECT_EQ(q.RecNo(), 5);
  std::vector<int64_t> ids;
  for (q.First(); !q.Eof(); q.Next()) ids.push_back(F("ID")->AsInteger());
  EXPECT_EQ(ids, (std::vector<int64_t>{1, 9, 2, 3, 10}));
  EXPECT_EQ(fake.session.CallsStarting("INSERT").size(), 0u);  // cached until applied
}

TEST_F(EditTest, ValuesSetOnNewRecordDoNotCountAsChanges) {
  q.OnNewRecord = [](TDataSet* ds) { ds->FieldByName("VALOR")->SetAsFloat(0); };
  q.Append();
  EXPECT_FALSE(q.Modified());
  EXPECT_EQ(F("VALOR")->AsFloat(), 0.0);
  q.First();  // leaving it cancels it
  EXPECT_EQ(q.RecordCount(), 3);
  q.AfterInsert = [](TDataSet* ds) { ds->FieldByName("ID")->SetAsInteger(4); };
  q.Append();
  EXPECT_TRUE(q.Modified());
  q.First();  // leaving it posts it
  EXPECT_EQ(q.RecordCount(), 4);
  EXPECT_TRUE(q.UpdatesPending());
}

TEST_F(EditTest, AnExceptionInOnNewRecordAbandonsTheInsert) {
  q.OnNewRecord = [](TDataSet*) { rtl::Abort(); };
  EXPECT_THROW(q.Append(), rtl::EAbort);
  EXPECT_EQ(q.State(), dsBrowse);
  EXPECT_EQ(q.RecordCount(), 3);
  EXPECT_EQ(F("ID")->AsInteger(), 1);
}

TEST_F(EditTest, ARefusedPostKeepsTheRecordInEditWithItsValues) {
  q.BeforePost = [](TDataSet* ds) {
    if (ds->FieldByName("VALOR")->AsFloat() < 0) {
      ds->FieldByName("VALOR")->SetAsFloat(0);  // a check may adjust before it refuses
      rtl::Abort();
    }
  };
  q.Edit();
  F("NOME")->SetAsString("Nova");
  F("VALOR")->SetAsFloat(-1);
  EXPECT_THROW(q.Post(), rtl::EAbort);
  EXPECT_EQ(q.State(), dsEdit);
  EXPECT_EQ(F("NOME")->AsString(), "Nova");
  EXPECT_EQ(F("VALOR")->AsFloat(), 0.0);
  q.Post();
  EXPECT_EQ(F("NOME")->AsString(), "Nova");
}

TEST_F(EditTest, FieldRulesAreEnforced) {
  EXPECT_THROW(F("NOME")->SetAsString("x"), EDatabaseError);  // browse state
  q.Edit();
  F("NOME")->ReadOnly = true;
  try {
    F("NOME")->SetAsString("x");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Field 'NOME' cannot be modified");
  }
  F("NOME")->ReadOnly = false;
  F("NOME")->Required = true;
  F("NOME")->SetDisplayLabel("Nome");
  F("NOME")->SetAsString("");  // empty text is Null
  EXPECT_TRUE(F("NOME")->IsNull());
  try {
    q.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message, "Field 'Nome' must have a value");
  }
  EXPECT_EQ(q.State(), dsEdit);
  F("NOME")->SetAsString("um nome longo demais para trinta caracteres");
  EXPECT_EQ(F("NOME")->AsString(), "um nome longo demais para trin");  // cut to Size
  for (const char* bad : {"abc", "1.234,5", "12.5"}) EXPECT_THROW(F("VALOR")->SetAsString(bad), rtl::EConvertError) << bad;
  F("VALOR")->SetAsString("12,5");
  EXPECT_EQ(F("VALOR")->AsFloat(), 12.5);
  F("VALOR")->SetAsString("");
  EXPECT_TRUE(F("VALOR")->IsNull());
}

TEST_F(EditTest, OnValidateSeesTheNewValueAndMayRefuseIt) {
  std::string seen;
  F("NOME")->OnValidate = [&](TField* f) {
    seen = f->AsString();
    if (seen == "X") throw rtl::Exception("nome inválido");
  };
  int changes = 0;
  F("NOME")->OnChange = [&](TField*) { ++changes; };
  q.Edit();
  F("NOME")->SetAsString("Ana Paula");
  EXPECT_EQ(seen, "Ana Paula");
  EXPECT_THROW(F("NOME")->SetAsString("X"), rtl::Exception);
  EXPECT_EQ(F("NOME")->AsString(), "Ana Paula");
  EXPECT_EQ(changes, 1);
}

TEST_F(EditTest, EditOnAnEmptyDatasetInserts) {
  table.rows.clear();
  q.Close();
  q.Open();
  q.Edit();
  EXPECT_EQ(q.State(), dsInsert);
}

TEST_F(EditTest, AQueryWithoutCachedUpdatesIsReadOnly) {
  TQuery plain;
  plain.SetDatabaseName("Data_Base");
  plain.SQL().SetText("SELECT ID, NOME, VALOR FROM T");
  plain.Open();
  EXPECT_FALSE(plain.CanModify());
  for (auto op : {&TDataSet::Edit, &TDataSet::Insert, &TDataSet::Delete}) {
    try {
      (plain.*op)();
      FAIL();
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(e.Message, "Cannot modify a read-only dataset");
    }
  }
  TQuery cachedNoWriter;
  cachedNoWriter.SetDatabaseName("Data_Base");
  cachedNoWriter.SetCachedUpdates(true);
  cachedNoWriter.SQL().SetText("SELECT ID, NOME, VALOR FROM T");
  cachedNoWriter.Open();
  EXPECT_FALSE(cachedNoWriter.CanModify());
  cachedNoWriter.OnUpdateRecord = [](TDataSet*, TUpdateKind, TUpdateAction& a) { a = uaApplied; };
  EXPECT_TRUE(cachedNoWriter.CanModify());
}

TEST_F(EditTest, DeleteMovesToTheNextRecordAndTheLastToThePrevious) {
  q.SetRecNo(2);
  q.Delete();
  EXPECT_EQ(F("ID")->AsInteger(), 3);
  q.Delete();
  EXPECT_EQ(F("ID")->AsInteger(), 1);
  q.Delete();
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_TRUE(q.Eof() && q.Bof());
  EXPECT_THROW(q.Delete(), EDatabaseError);
  EXPECT_EQ(q.UpdateStatus(), usUnmodified);
}

TEST_F(EditTest, ClosingDropsEditsAndTheCache) {
  q.Edit();
  F("NOME")->SetAsString("perdido");
  q.Close();
  q.Open();
  EXPECT_EQ(F("NOME")->AsString(), "Ana");
  EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(EditTest, BlobFieldsKnowWhetherTheyWereWritten) {
  fake.session.handler = [](std::string_view, const std::vector<BindValue>&) {
    ResultSet rs;
    rs.columns = {{"ID", TFieldType::ftFloat}, {"FOTO", TFieldType::ftBlob}};
    rs.rows = {{1, Variant::MakeNull()}};
    return rs;
  };
  q.Close();
  q.Open();
  auto* foto = static_cast<TBlobField*>(F("FOTO"));
  q.Edit();
  EXPECT_FALSE(foto->Modified());
  std::string path = rtl::GetTempDir() + "quelm_blob_test.bin";
  {
    std::string bytes("\xFF\xD8\x00\x01", 4);
    FILE* f = fopen(path.c_str(), "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
  foto->LoadFromFile(path);
  EXPECT_TRUE(foto->Modified());
  EXPECT_EQ(foto->BlobSize(), 4);
  rtl::DeleteFile(path);
  foto->SaveToFile(path);
  EXPECT_TRUE(rtl::FileExists(path));
  rtl::DeleteFile(path);
  EXPECT_THROW(foto->LoadFromFile(path), rtl::EInOutError);
}

}  // namespace
