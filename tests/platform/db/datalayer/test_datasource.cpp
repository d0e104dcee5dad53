// Data sources, links and master-detail queries.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer/fake_session.h"

using namespace db;
using dbtest::FakeDatabase;
using dbtest::FakeTable;
using rtl::Variant;

namespace {

// A control bound to one field, as a TDBEdit would be: it shows the field's
// text and writes its own text back before a post.
struct Edit {
  TFieldDataLink link;
  std::string text;
  int shown = 0;
  bool editing = false;
  explicit Edit(TDataSource* ds, const char* field) {
    link.OnDataChange = [this](TFieldDataLink* l) {
      text = l->Field() ? l->Field()->Text() : "";
      ++shown;
    };
    link.OnUpdateData = [this](TFieldDataLink* l) { l->Field()->SetText(text); };
    link.OnEditingChange = [this](TFieldDataLink* l) { editing = l->Editing(); };
    link.SetFieldName(field);
    link.SetDataSource(ds);
  }
  void Type(const std::string& s) {
    link.Edit();
    text = s;
    link.Modified();
  }
};

// A grid-like link that counts what it is told.
struct Counter : TDataLink {
  int active = 0, changed = 0, scrolled = 0, records = 0, fields = 0;
  void ActiveChanged() override { ++active; }
  void DataSetChanged() override { ++changed; }
  void DataSetScrolled(int) override { ++scrolled; }
  void RecordChanged(TField* f) override { f ? ++fields : ++records; }
};

struct SourceTest : ::testing::Test {
  FakeDatabase fake;
  FakeTable table;
  TQuery q;
  TUpdateSQL upd;
  TDataSource ds;
  SourceTest() {
    table.rows = {{1, {"Ana", 10.0}}, {2, {"Bruno", 20.0}}};
    table.Attach(fake.session);
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("SELECT ID, NOME, VALOR FROM T");
    q.SetCachedUpdates(true);
    q.SetUpdateObject(&upd);
    ds.SetDataSet(&q);
  }
};

TEST_F(SourceTest, EventsOfTheDataSource) {
  std::vector<std::string> log;
  ds.OnStateChange = [&](rtl::TObject*) { log.push_back("state:" + std::to_string(ds.State())); };
  ds.OnDataChange = [&](rtl::TObject*, TField* f) { log.push_back(f ? "data:" + f->FieldName() : "data"); };
  ds.OnUpdateData = [&](rtl::TObject*) { log.push_back("update"); };
  struct Case {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> events;
  } cases[] = {
      {"open", [&] { q.Open(); }, {"state:1", "data"}},
      {"next", [&] { q.Next(); }, {"data"}},
      {"edit", [&] { q.Edit(); }, {"state:2", "data"}},
      {"set", [&] { q.FieldByName("NOME")->SetAsString("x"); }, {"data:NOME"}},
      {"post", [&] { q.Post(); }, {"update", "state:1", "data"}},
      {"close", [&] { q.Close(); }, {"state:0"}},
  };
  for (const auto& c : cases) {
    log.clear();
    c.run();
    EXPECT_EQ(log, c.events) << c.what;
  }
}

TEST_F(SourceTest, AFieldLinkShowsItsFieldAndWritesTheControlTextBeforePost) {
  Edit nome(&ds, "NOME"), valor(&ds, "VALOR");
  EXPECT_EQ(nome.link.Field(), nullptr);
  q.Open();
  ASSERT_NE(nome.link.Field(), nullptr);
  EXPECT_EQ(nome.text, "Ana");
  q.Next();
  EXPECT_EQ(nome.text, "Bruno");
  nome.Type("Bruna");  // AutoEdit puts the dataset into edit
  EXPECT_EQ(q.State(), dsEdit);
  EXPECT_TRUE(nome.editing);
  int valorShown = valor.shown;
  q.FieldByName("NOME")->SetAsString("Bia");  // set in code: NOME shows it, VALOR is not told
  EXPECT_EQ(nome.text, "Bia");
  EXPECT_FALSE(nome.link.IsModified());
  EXPECT_EQ(valor.shown, valorShown);
  nome.Type("Bruna");
  q.Post();  // the edit writes its text first
  EXPECT_EQ(q.FieldByName("NOME")->AsString(), "Bruna");
  EXPECT_FALSE(nome.editing);
  q.Close();
  EXPECT_EQ(nome.link.Field(), nullptr);
}

TEST_F(SourceTest, ReadOnlyLinksAndDisabledSourcesDoNotEdit) {
  Edit nome(&ds, "NOME");
  q.Open();
  nome.link.SetReadOnly(true);
  EXPECT_FALSE(nome.link.Edit());
  EXPECT_EQ(q.State(), dsBrowse);
  nome.link.SetReadOnly(false);
  ds.AutoEdit = false;
  EXPECT_FALSE(nome.link.Edit());
  ds.AutoEdit = true;
  ds.SetEnabled(false);
  EXPECT_FALSE(nome.link.Active());
  EXPECT_EQ(nome.link.Field(), nullptr);
  ds.SetEnabled(true);
  EXPECT_EQ(nome.text, "Ana");
  EXPECT_TRUE(nome.link.Edit());
}

TEST_F(SourceTest, DisabledControlsHearOneChangeAtTheEnd) {
  Counter grid;
  grid.SetDataSource(&ds);
  q.Open();
  EXPECT_EQ(grid.active, 1);
  grid.changed = grid.scrolled = 0;
  q.DisableControls();
  for (q.First(); !q.Eof(); q.Next()) {
    q.Edit();
    q.FieldByName("VALOR")->SetAsFloat(0);
    q.Post();
  }
  EXPECT_EQ(grid.changed + grid.scrolled + grid.fields, 0);
  q.EnableControls();
  EXPECT_EQ(grid.changed, 1);
  q.Next();
  EXPECT_EQ(grid.scrolled, 0);  // already at the end
  q.Prior();
  EXPECT_EQ(grid.scrolled, 1);
}

TEST_F(SourceTest, FreeingASourceOrADatasetDetachesTheOthers) {
  Counter grid;
  {
    TDataSource temp;
    temp.SetDataSet(&q);
    grid.SetDataSource(&temp);
    q.Open();
    EXPECT_TRUE(grid.Active());
  }
  EXPECT_EQ(grid.DataSource(), nullptr);
  EXPECT_FALSE(grid.Active());
  auto* other = new TQuery();
  ds.SetDataSet(other);
  delete other;
  EXPECT_EQ(ds.DataSet(), nullptr);
}

// Master T (ID) and detail D (ID_T): the detail's :ID comes from the master.
struct MasterDetailTest : SourceTest {
  TQuery detail;
  MasterDetailTest() {
    fake.session.handler = [this](std::string_view sql, const std::vector<BindValue>& binds) {
      if (rtl::AnsiContainsText(sql, "FROM D")) {
        ResultSet rs;
        rs.columns = {{"ID_T", TFieldType::ftFloat}, {"ITEM", TFieldType::ftString, 10}};
        int64_t id = binds.at(0).value.IsNull() ? 0 : binds.at(0).value.AsInteger();
        for (int i = 0; i < id; ++i) rs.rows.push_back({static_cast<int>(id), "item"});
        return rs;
      }
      return table.Run(sql, binds);
    };
    detail.SetDatabaseName("Data_Base");
    detail.SQL().SetText("SELECT ID_T, ITEM FROM D WHERE ID_T = :ID");
    detail.SetDataSource(&ds);
  }
};

TEST_F(MasterDetailTest, TheDetailFollowsTheMastersRecord) {
  q.Open();
  detail.Open();
  EXPECT_EQ(detail.RecordCount(), 1);
  EXPECT_EQ(detail.ParamByName("ID")->AsInteger(), 1);
  EXPECT_EQ(detail.ParamByName("ID")->DataType(), TFieldType::ftFloat);
  q.Next();
  EXPECT_TRUE(detail.Active());
  EXPECT_EQ(detail.RecordCount(), 2);
  q.Append();  // a new master record has no key yet
  EXPECT_EQ(detail.RecordCount(), 0);
  q.Cancel();
  EXPECT_EQ(detail.RecordCount(), 2);
  q.Close();  // the detail stays as it is
  EXPECT_TRUE(detail.Active());
  EXPECT_EQ(detail.RecordCount(), 2);
}

TEST_F(MasterDetailTest, ControlsOfTheDetailFollowItsNewFields) {
  TDataSource detailSource;
  detailSource.SetDataSet(&detail);
  Edit item(&detailSource, "ID_T");
  q.Open();
  detail.Open();
  EXPECT_EQ(item.text, "1");
  q.Next();  // the detail reopens: its fields are new
  EXPECT_EQ(item.link.Field(), detail.FieldByName("ID_T"));
  EXPECT_EQ(item.text, "2");
}

TEST_F(MasterDetailTest, AParameterBoundByHandWins) {
  q.Open();
  detail.ParamByName("ID")->SetAsInteger(3);
  detail.Open();
  EXPECT_EQ(detail.RecordCount(), 3);
  q.Next();
  EXPECT_EQ(detail.RecordCount(), 3);
}

TEST_F(MasterDetailTest, AMissingMasterFieldIsReported) {
  detail.SQL().SetText("SELECT ID_T, ITEM FROM D WHERE ID_T = :NADA");
  q.Open();
  EXPECT_THROW(detail.Open(), EDatabaseError);
}

}  // namespace
