// A query reads its rows a step at a time: whatever the step, moving,
// Locate, bookmarks and cached updates give the rows and values of a query
// that read everything at once.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer/fake_session.h"

using namespace db;
using dbtest::FakeDatabase;
using dbtest::FakeTable;
using rtl::Variant;

namespace {

struct FetchTest : ::testing::TestWithParam<int> {
  FakeDatabase fake;
  FakeTable table;
  TQuery q;
  TUpdateSQL upd;

  FetchTest() {
    const char* names[] = {"Ana", "Bruno", "Carla", "Davi", "Eva", "Fabio", "Gil"};
    for (int id = 1; id <= 7; ++id) table.rows[id] = FakeTable::Row{names[id - 1], id * 10.0};
    table.Attach(fake.session);
    FakeTable::Prepare(q, upd);
    q.FetchRows = GetParam();
    q.Open();
  }
  TField* F(const char* name) { return q.FieldByName(name); }
  std::string Here() { return F("ID")->AsString() + "=" + F("NOME")->AsString(); }
  std::string Walk() {
    std::string s;
    for (q.First(); !q.Eof(); q.Next()) s += Here() + ";";
    return s;
  }
  std::string Table() const {
    std::string s;
    for (const auto& [id, r] : table.rows) s += std::to_string(id) + "=" + r.nome + ";";
    return s;
  }
};

TEST_P(FetchTest, WalkingAndLastGiveEveryRowInOrder) {
  EXPECT_EQ(Walk(), "1=Ana;2=Bruno;3=Carla;4=Davi;5=Eva;6=Fabio;7=Gil;");
  EXPECT_TRUE(q.Eof());
  q.First();
  q.Last();
  EXPECT_EQ(Here(), "7=Gil");
  EXPECT_TRUE(q.Eof());
  EXPECT_EQ(q.RecNo(), 7);
  q.Prior();
  EXPECT_EQ(Here(), "6=Fabio");
  EXPECT_EQ(q.RecordCount(), 7);
  EXPECT_EQ(q.MoveBy(-10), -5);
  EXPECT_TRUE(q.Bof());
}

TEST_P(FetchTest, RecordsBeyondTheFirstStepAreFoundByNumberLocateAndBookmark) {
  q.SetRecNo(6);
  EXPECT_EQ(Here(), "6=Fabio");
  q.SetRecNo(99);
  EXPECT_EQ(Here(), "7=Gil");
  q.First();
  std::string peeked;
  q.ReadRecord(5, [&] { peeked = Here(); });
  EXPECT_EQ(peeked, "5=Eva");
  EXPECT_EQ(Here(), "1=Ana");
  EXPECT_TRUE(q.HasRecord(7));
  EXPECT_FALSE(q.HasRecord(8));

  EXPECT_TRUE(q.Locate("NOME", Variant("gi"), loCaseInsensitive | loPartialKey));
  EXPECT_EQ(Here(), "7=Gil");
  EXPECT_FALSE(q.Locate("NOME", Variant("Zeca")));
  EXPECT_EQ(Here(), "7=Gil");

  q.SetRecNo(5);
  TBookmark b = q.GetBookmark();
  q.Close();
  q.Open();  // another open: the bookmark finds the same position
  EXPECT_TRUE(q.BookmarkValid(b));
  q.GotoBookmark(b);
  EXPECT_EQ(Here(), "5=Eva");
}

TEST_P(FetchTest, CachedEditsBeyondTheFirstStepAreWrittenAndAppendGoesAfterTheLastRow) {
  q.SetRecNo(6);
  q.Edit();
  F("NOME")->SetAsString("Flavia");
  q.Post();
  q.SetRecNo(3);
  q.Delete();
  EXPECT_EQ(Here(), "4=Davi");
  q.SetRecNo(2);
  q.Append();
  F("ID")->SetAsInteger(8);
  F("NOME")->SetAsString("Hugo");
  q.Post();
  EXPECT_EQ(q.RecNo(), 7);
  EXPECT_EQ(Walk(), "1=Ana;2=Bruno;4=Davi;5=Eva;6=Flavia;7=Gil;8=Hugo;");

  fake.database.StartTransaction();
  q.ApplyUpdates();
  fake.database.Commit();
  q.CommitUpdates();
  EXPECT_EQ(Table(), "1=Ana;2=Bruno;4=Davi;5=Eva;6=Flavia;7=Gil;8=Hugo;");
  EXPECT_FALSE(q.UpdatesPending());
}

TEST_P(FetchTest, CancelledUpdatesPutBackWhatWasRead) {
  q.SetRecNo(7);
  q.Edit();
  F("NOME")->SetAsString("Gustavo");
  q.Post();
  q.CancelUpdates();
  EXPECT_EQ(Walk(), "1=Ana;2=Bruno;3=Carla;4=Davi;5=Eva;6=Fabio;7=Gil;");
}

INSTANTIATE_TEST_SUITE_P(Steps, FetchTest, ::testing::Values(1, 2, 3, 100));

TEST(Fetch, OpeningReadsOneStepAndRecordCountTheRest) {
  FakeDatabase fake;
  FakeTable table;
  for (int id = 1; id <= 5; ++id) table.rows[id] = FakeTable::Row{"N" + std::to_string(id), Variant::MakeNull()};
  table.Attach(fake.session);
  TQuery q;
  TUpdateSQL upd;
  FakeTable::Prepare(q, upd);
  q.FetchRows = 2;
  q.Open();
  EXPECT_FALSE(q.IsEmpty());
  EXPECT_EQ(q.ReadCount(), 2);
  EXPECT_FALSE(q.AllRead());
  q.Next();
  q.Next();  // the third record: one more step
  EXPECT_EQ(q.ReadCount(), 4);
  EXPECT_EQ(q.RecordCount(), 5);
  EXPECT_TRUE(q.AllRead());
  q.Close();
  EXPECT_EQ(q.ReadCount(), 0);
}

}  // namespace
