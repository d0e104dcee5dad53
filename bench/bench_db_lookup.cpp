// An indexed lookup by key on a table of 1,000,000 rows: through TQuery
// (prepare once, then bind, open, read), through the session alone, and
// through bare libpq with a prepared statement, in the same run on the same
// private cluster; and through TQuery inside a transaction, as a unit of
// work reads. TQueryOverFakeSession measures the data layer alone.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>
#include <postgresql/libpq-fe.h>

#include <random>
#include <stdexcept>
#include <string>

#include "bench/bench_cluster.h"
#include "bench/bench_libpq.h"
#include "platform/db/dbtables.h"
#include "tests/platform/db/datalayer/fake_session.h"

namespace {

constexpr int kRows = 1000000;
const char* const kLookup = "SELECT ID, NOME, VALOR, DATA FROM QUELM.BENCH_LOOKUP WHERE ID = :ID";

db::ConnectParams g_params;

PGconn* Connect() { return bench_libpq::Conecta(g_params); }
void Exec(PGconn* c, const char* sql) { bench_libpq::Executa(c, sql); }

// The table of the lookups on the benchmark's cluster.
void PreparaDados() {
  g_params = db::ConnectParams{bench_cluster::pasta, 5432, "bench", "quelm",
                               bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())};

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

int64_t Key(std::mt19937& rng) { return std::uniform_int_distribution<int64_t>(1, kRows)(rng); }

// The key lookup through a prepared TQuery, once an iteration; `after` runs
// after each one.
template <class After>
void LookUp(benchmark::State& state, After after) {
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
    after();
  }
}

void BM_LookupTQuery(benchmark::State& state) {
  auto session = db::OpenSession(g_params);
  db::TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(session.get());
  LookUp(state, [] {});
}
BENCHMARK(BM_LookupTQuery)->Unit(benchmark::kMicrosecond);

// The same lookups inside a transaction, as a unit of work reads; the
// "statements" counter is what one lookup sends to the server.
void BM_LookupTQueryInTransaction(benchmark::State& state) {
  auto session = db::OpenSession(g_params);
  db::TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(session.get());
  database.StartTransaction();
  LookUp(state, [] {});
  constexpr int kVezes = 100;
  const long comandos = bench_cluster::ComandosDoServidor([&] {
    auto outra = db::OpenSession(g_params);
    outra->StartTransaction();
    for (int i = 1; i <= kVezes; ++i) outra->Execute(kLookup, {{"ID", db::TFieldType::ftFloat, double(i)}});
    outra->Commit();
  });
  state.counters["statements"] = static_cast<double>(comandos - 2) / kVezes;  // less BEGIN and COMMIT
  database.Rollback();
}
BENCHMARK(BM_LookupTQueryInTransaction)->Unit(benchmark::kMicrosecond);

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
  LookUp(state, [&] { fake.session.calls.clear(); });
}
BENCHMARK(BM_TQueryOverFakeSession)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench_cluster::RodaBenchmarks(argc, argv, "bench_db_lookup", PreparaDados); }
