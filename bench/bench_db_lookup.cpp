// An indexed lookup by key on a table of 1,000,000 rows: through TQuery
// (prepare once, then bind, open, read), through the session alone, and
// through bare libpq with a prepared statement, in the same run on the same
// private cluster. TQueryOverFakeSession measures the data layer alone.
//
// The benchmark makes its own cluster (hostdb/hostdb.sh, run from the
// checkout) in a temporary folder and removes it at the end.
#include <benchmark/benchmark.h>
#include <postgresql/libpq-fe.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer/fake_session.h"

namespace {

constexpr int kRows = 1000000;
const char* const kLookup = "SELECT ID, NOME, VALOR, DATA FROM QUELM.BENCH_LOOKUP WHERE ID = :ID";

std::string g_cluster;
db::ConnectParams g_params;

std::string HostdbScript() {
  const char* root = std::getenv("QUELM_ROOT");
  std::string script = std::string(root ? root : ".") + "/hostdb/hostdb.sh";
  if (access(script.c_str(), X_OK) != 0) throw std::runtime_error("run from the checkout: no " + script);
  return script;
}

void Run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

void Exec(PGconn* c, const char* sql) {
  PGresult* r = PQexec(c, sql);
  bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
  std::string msg = ok ? "" : PQerrorMessage(c);
  PQclear(r);
  if (!ok) throw std::runtime_error(std::string(sql) + ": " + msg);
}

PGconn* Connect() {
  std::string port = std::to_string(g_params.port);
  const char* keys[] = {"host", "port", "dbname", "user", "password", nullptr};
  const char* vals[] = {g_params.host.c_str(), port.c_str(), g_params.database.c_str(), g_params.user.c_str(),
                        g_params.password.c_str(), nullptr};
  PGconn* c = PQconnectdbParams(keys, vals, 0);
  if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
  return c;
}

void SetUpCluster() {
  char dir[] = "/tmp/quelm-bench-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp");
  g_cluster = dir;
  const std::string script = HostdbScript();
  Run(script + " init " + g_cluster + " --test");
  Run(script + " start " + g_cluster);
  Run(script + " createdb " + g_cluster + " bench");
  Run(script + " load " + g_cluster + " bench");
  std::ifstream secret(g_cluster + "/secrets/app_password");
  std::stringstream ss;
  ss << secret.rdbuf();
  g_params = db::ConnectParams{g_cluster, 5432, "bench", "quelm", ss.str()};

  auto session = db::OpenSession(g_params);
  session->Execute(
      "CREATE TABLE QUELM.BENCH_LOOKUP (ID NUMBER(10) NOT NULL, NOME VARCHAR2(40), VALOR NUMBER(12,2), DATA DATE, "
      "CONSTRAINT PK_BENCH_LOOKUP PRIMARY KEY (ID))",
      {});
  PGconn* c = Connect();
  Exec(c,
       "INSERT INTO quelm.bench_lookup SELECT g, 'Nome ' || g, g * 1.5, timestamp '2024-01-01' + g * interval '1 minute' "
       "FROM generate_series(1, 1000000) g");
  Exec(c, "ANALYZE quelm.bench_lookup");
  PQfinish(c);
}

void TearDownCluster() {
  if (g_cluster.empty()) return;
  try {
    Run(HostdbScript() + " test-cleanup " + g_cluster);
  } catch (...) {
  }
}

int64_t Key(std::mt19937& rng) { return std::uniform_int_distribution<int64_t>(1, kRows)(rng); }

void BM_LookupTQuery(benchmark::State& state) {
  auto session = db::OpenSession(g_params);
  db::TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(session.get());
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(kLookup);
  q.Prepare();
  std::mt19937 rng(1);
  for (auto _ : state) {
    q.Close();
    q.ParamByName("ID")->SetAsFloat(static_cast<double>(Key(rng)));
    q.Open();
    benchmark::DoNotOptimize(q.FieldByName("NOME")->AsString());
    benchmark::DoNotOptimize(q.FieldByName("VALOR")->AsFloat());
    benchmark::DoNotOptimize(q.FieldByName("DATA")->AsDateTime());
  }
}
BENCHMARK(BM_LookupTQuery)->Unit(benchmark::kMicrosecond);

void BM_LookupSession(benchmark::State& state) {
  auto session = db::OpenSession(g_params);
  std::mt19937 rng(1);
  for (auto _ : state) {
    db::ResultSet rs =
        session->Execute(kLookup, {{"ID", db::TFieldType::ftFloat, static_cast<double>(Key(rng))}});
    benchmark::DoNotOptimize(rs.rows.at(0)[1].AsString());
  }
}
BENCHMARK(BM_LookupSession)->Unit(benchmark::kMicrosecond);

void BM_LookupLibpq(benchmark::State& state) {
  PGconn* c = Connect();
  PGresult* p = PQprepare(c, "lookup", "SELECT id, nome, valor, data FROM quelm.bench_lookup WHERE id = $1", 1, nullptr);
  PQclear(p);
  std::mt19937 rng(1);
  for (auto _ : state) {
    std::string key = std::to_string(Key(rng));
    const char* values[] = {key.c_str()};
    PGresult* r = PQexecPrepared(c, "lookup", 1, values, nullptr, nullptr, 0);
    if (PQntuples(r) != 1) state.SkipWithError("no row");
    std::string nome = PQgetvalue(r, 0, 1);
    double valor = std::strtod(PQgetvalue(r, 0, 2), nullptr);
    benchmark::DoNotOptimize(nome);
    benchmark::DoNotOptimize(valor);
    PQclear(r);
  }
  PQfinish(c);
}
BENCHMARK(BM_LookupLibpq)->Unit(benchmark::kMicrosecond);

// The same TQuery steps over an in-memory session that answers at once.
void BM_TQueryOverFakeSession(benchmark::State& state) {
  dbtest::FakeDatabase fake;
  db::ResultSet row;
  row.columns = {{"ID", db::TFieldType::ftFloat},
                 {"NOME", db::TFieldType::ftString, 40},
                 {"VALOR", db::TFieldType::ftFloat},
                 {"DATA", db::TFieldType::ftDateTime}};
  row.rows = {{1, "Nome 1", 1.5, rtl::TDateTime(45292.0)}};
  fake.session.handler = [&](std::string_view, const std::vector<db::BindValue>&) { return row; };
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().SetText(kLookup);
  q.Prepare();
  std::mt19937 rng(1);
  for (auto _ : state) {
    q.Close();
    q.ParamByName("ID")->SetAsFloat(static_cast<double>(Key(rng)));
    q.Open();
    benchmark::DoNotOptimize(q.FieldByName("NOME")->AsString());
    benchmark::DoNotOptimize(q.FieldByName("VALOR")->AsFloat());
    benchmark::DoNotOptimize(q.FieldByName("DATA")->AsDateTime());
    fake.session.calls.clear();
  }
}
BENCHMARK(BM_TQueryOverFakeSession)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int rc = 0;
  try {
    SetUpCluster();
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_db_lookup: %s\n", e.what());
    rc = 1;
  }
  TearDownCluster();
  benchmark::Shutdown();
  return rc;
}
