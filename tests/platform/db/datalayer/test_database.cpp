// TDatabase: names, parameters, attaching versus connecting, transactions.
#include <gtest/gtest.h>

#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer/fake_session.h"

using namespace db;
using dbtest::FakeSession;

namespace {

// Sessions opened by databases that connect by themselves, and what they got.
struct Connector {
  std::vector<ConnectParams> opened;
  std::vector<FakeSession*> sessions;
  bool refuse = false;
  Connector() {
    SetSessionFactory([this](const ConnectParams& p) -> std::unique_ptr<Session> {
      if (refuse) throw EDBEngineError("ORA-01017: invalid username/password; logon denied", 1017, "ORA-01017");
      opened.push_back(p);
      auto s = std::make_unique<FakeSession>();
      sessions.push_back(s.get());
      return s;
    });
  }
  ~Connector() { SetSessionFactory({}); }
};

TEST(Database, IsFoundByNameWhateverTheCase) {
  TDatabase db;
  db.SetDatabaseName("Data_Base");
  EXPECT_EQ(DefaultSession().FindDatabase("data_base"), &db);
  EXPECT_EQ(DefaultSession().FindDatabase("DATA_BASE"), &db);
  TDatabase other;
  EXPECT_THROW(other.SetDatabaseName("DATA_BASE"), EDatabaseError);
  EXPECT_EQ(other.DatabaseName(), "");
  db.SetDatabaseName("Outro");
  EXPECT_EQ(DefaultSession().FindDatabase("data_base"), nullptr);
  {
    TDatabase gone;
    gone.SetDatabaseName("Temp");
  }
  EXPECT_EQ(DefaultSession().FindDatabase("Temp"), nullptr);
  EXPECT_THROW(DefaultSession().OpenDatabase("Temp"), EDatabaseError);
}

TEST(Database, AttachingAHandleDoesNotRunAfterConnect) {
  FakeSession host;
  TDatabase db;
  db.SetDatabaseName("Data_Base");
  int connects = 0;
  db.AfterConnect = [&](rtl::TObject* sender) {
    EXPECT_EQ(sender, &db);
    ++connects;
  };
  db.SetHandle(&host);
  EXPECT_TRUE(db.Connected());
  EXPECT_EQ(db.Handle(), &host);
  EXPECT_EQ(connects, 0);
  TQuery q;
  q.SetDatabaseName("data_base");
  q.SQL().SetText("select 1 x from dual");
  host.handler = [](std::string_view, const std::vector<BindValue>&) {
    ResultSet rs;
    rs.columns = {{"X", TFieldType::ftFloat}};
    rs.rows = {{1}};
    return rs;
  };
  q.Open();
  EXPECT_EQ(db.DataSetCount(), 1);
  db.SetHandle(nullptr);  // lets the host's session go and closes the datasets
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(q.Active());
  EXPECT_EQ(host.calls.size(), 1u);  // the host's session is untouched otherwise
}

TEST(Database, ConnectingByItselfUsesItsParamsAndRunsAfterConnect) {
  Connector connector;
  TDatabase db;
  db.SetDatabaseName("Data_Base");
  db.Params().SetText("SERVER NAME=/tmp/quelm run:5433/quelm_test\nUSER NAME=quelm\nPASSWORD=segredo\nDEFAULT COMPANY=7");
  std::vector<std::string> ran;
  db.AfterConnect = [&](rtl::TObject*) {
    TQuery q;  // queries run while AfterConnect runs
    q.SetDatabaseName("Data_Base");
    q.SQL().SetText("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(:empresa); END;");
    q.ParamByName("empresa")->SetAsFloat(rtl::StrToFloat(db.Params().Values("DEFAULT COMPANY")));
    q.ExecSQL();
    ran.push_back(connector.sessions.back()->calls.back().sql);
  };
  TQuery first;
  first.SetDatabaseName("DATA_BASE");
  first.SQL().SetText("begin null; end;");
  first.ExecSQL();  // the first query makes the database connect
  ASSERT_EQ(connector.opened.size(), 1u);
  EXPECT_EQ(connector.opened[0].host, "/tmp/quelm run");
  EXPECT_EQ(connector.opened[0].port, 5433);
  EXPECT_EQ(connector.opened[0].database, "quelm_test");
  EXPECT_EQ(connector.opened[0].user, "quelm");
  EXPECT_EQ(connector.opened[0].password, "segredo");
  EXPECT_EQ(ran.size(), 1u);
  auto& calls = connector.sessions[0]->calls;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].Bind("empresa")->value.AsFloat(), 7.0);
  EXPECT_EQ(calls[1].sql, "begin null; end;\r\n");
  db.Close();
  db.Open();  // each connection runs it again
  EXPECT_EQ(ran.size(), 2u);
}

TEST(Database, ServerNameForms) {
  struct Case {
    const char* server;
    const char* host;
    int port;
    const char* database;
  } cases[] = {
      {"localhost:5432/quelm", "localhost", 5432, "quelm"},
      {"/var/run/pg/quelm", "/var/run/pg", 5432, "quelm"},
      {"/var/run/pg:6000/quelm", "/var/run/pg", 6000, "quelm"},
      {"quelm", "", 5432, "quelm"},
  };
  for (const auto& c : cases) {
    rtl::TStringList params;
    params.SetValues("SERVER NAME", c.server);
    ConnectParams p = ConnectParamsFromParams(params);
    EXPECT_EQ(p.host, c.host) << c.server;
    EXPECT_EQ(p.port, c.port) << c.server;
    EXPECT_EQ(p.database, c.database) << c.server;
  }
}

TEST(Database, AFailingAfterConnectAbortsTheConnection) {
  Connector connector;
  TDatabase db;
  db.SetDatabaseName("Data_Base");
  db.AfterConnect = [](rtl::TObject*) { throw EDBEngineError("ORA-01979: missing or invalid password for role", 1979, ""); };
  TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText("select 1 from dual");
  EXPECT_THROW(q.Open(), EDBEngineError);
  EXPECT_FALSE(db.Connected());
  EXPECT_FALSE(q.Active());
  connector.refuse = true;
  db.AfterConnect = nullptr;
  EXPECT_THROW(db.Open(), EDBEngineError);
  EXPECT_FALSE(db.Connected());
}

TEST(Database, ParamsAreReplacedWhole) {
  TDatabase db;
  db.Params().Add("SQLPASSTHRU MODE=SHARED AUTOCOMMIT");
  db.Params().Add("DEFAULT COMPANY=1");
  rtl::TStringList handed;
  handed.Add("LANGUAGE=2");
  db.SetParams(handed);
  EXPECT_EQ(db.Params().Count(), 1);
  EXPECT_EQ(db.Params().Values("LANGUAGE"), "2");
  EXPECT_EQ(db.Params().Values("DEFAULT COMPANY"), "");
}

TEST(Database, TransactionsGoToTheSession) {
  FakeSession host;
  TDatabase db;
  db.SetDatabaseName("Data_Base");
  EXPECT_THROW(db.StartTransaction(), EDatabaseError);  // not connected
  EXPECT_FALSE(db.InTransaction());
  db.SetHandle(&host);
  db.StartTransaction();
  EXPECT_TRUE(db.InTransaction());
  EXPECT_THROW(db.StartTransaction(), EDatabaseError);
  db.Commit();
  EXPECT_FALSE(db.InTransaction());
  db.StartTransaction();
  db.Rollback();
  EXPECT_EQ(host.commits, 1);
  EXPECT_EQ(host.rollbacks, 1);
  // A block that commits ends the session's transaction: the database sees it.
  db.StartTransaction();
  host.Commit();
  EXPECT_FALSE(db.InTransaction());
}

TEST(Database, TheTraceFollowsTheConnection) {
  Connector connector;
  TDatabase db;
  db.SetDatabaseName("Data_Base");
  std::vector<std::string> traced;
  db.SetTrace([&](const TraceEntry& e) { traced.push_back(e.oracleSql); });
  db.Open();
  TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText("select 1 from dual");
  q.ExecSQL();
  EXPECT_EQ(traced, std::vector<std::string>{"select 1 from dual\r\n"});
  FakeSession host;
  db.SetHandle(&host);
  EXPECT_TRUE(host.Traced());
  db.SetHandle(nullptr);
  EXPECT_FALSE(host.Traced());  // the host's session keeps no trace of ours
}

}  // namespace
