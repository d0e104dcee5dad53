// A list without a key (a view over the entities, 100,000 and 1,000,000
// rows) open at its first 50 rows while the session saves a change to one
// entity in a transaction, as the detail form does with the registry open;
// then the list reads rows 51 to 300. The timing is the save alone (the
// commit is where a list's transaction ends); "rss_growth_mb" is how far the
// process's peak resident memory rose over the benchmark's runs.
//
// The same over the entities' table for a role granted its columns and not
// its key (the list cannot be read by its key, and reads to its end at the
// save): BM_ListaRecusadaGravaTQuery/N/0 with the grant as it is, /N/1 with
// the table granted after the list's first open. BM_ListaRecusadaAbreTQuery
// times the opening and its first 50 rows under the column grant.
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>
#include <postgresql/libpq-fe.h>

#include <map>
#include <memory>
#include <string>

#include "bench/bench_cluster.h"
#include "bench/bench_libpq.h"
#include "bench/bench_memoria.h"
#include "platform/db/dbtables.h"
#include "platform/db/transaction.h"

namespace {

constexpr int kPoucas = 100000;
constexpr int kMuitas = 1000000;
constexpr int kLinhas = 50;

std::map<int, db::ConnectParams> g_bases;

const db::ConnectParams& Base(const benchmark::State& state) { return g_bases.at(static_cast<int>(state.range(0))); }

// The superuser's statement in `base`.
void ComoDono(const db::ConnectParams& base, const std::string& sql) {
  bench_cluster::Run(bench_cluster::HostdbScript() + " query " + bench_cluster::pasta + " " + base.database + " \"" +
                     sql + "\"");
}

void Carrega(const db::ConnectParams& params, int n) {
  PGconn* c = bench_libpq::Conecta(params);
  bench_libpq::Executa(
      c, ("INSERT INTO quelm_ven.entidade (id_entidade, codigo_entidade, nome, fantasia, cpf_cnpj, tipo_entidade, "
          "ativa, cidade, uf, endereco, bairro) "
          "SELECT g, g, 'ENTIDADE ' || g, 'FANTASIA ' || g, lpad(g::text, 14, '0'), 'J', 1, 'BAURU', 'SP', "
          "'RUA ' || (g % 500), 'CENTRO' FROM generate_series(1, " +
          std::to_string(n) + ") g")
             .c_str());
  bench_libpq::Executa(c, "CREATE VIEW quelm.v_bench_entidade AS SELECT * FROM quelm_ven.entidade");
  PQfinish(c);
  ComoDono(params, "VACUUM ANALYZE");
}

// The role of a clerk granted the columns of the list, not the entities' key.
const char* const kColunas = "codigo_entidade, nome, fantasia, cpf_cnpj, cidade, uf, endereco, bairro";
void ConcedeColunas(const db::ConnectParams& base) {
  ComoDono(base, "REVOKE SELECT ON quelm_ven.entidade FROM quelm_bench_colunas");
  ComoDono(base, std::string("GRANT SELECT (") + kColunas + ") ON quelm_ven.entidade TO quelm_bench_colunas");
  ComoDono(base, "GRANT UPDATE (observacao) ON quelm_ven.entidade TO quelm_bench_colunas");
}

void PreparaDados() {
  g_bases = bench_cluster::DuasBases(kMuitas, kPoucas, Carrega);
  ComoDono(g_bases.begin()->second, "CREATE ROLE quelm_bench_colunas NOLOGIN");
  ComoDono(g_bases.begin()->second, "GRANT quelm_bench_colunas TO quelm");
  for (const auto& [n, base] : g_bases) {
    ComoDono(base, "GRANT USAGE ON SCHEMA quelm, quelm_ven TO quelm_bench_colunas");
    ConcedeColunas(base);
  }
}

// The timed runs: `lista` opened at its first rows, `grava` saved in a
// transaction of `database` (the timing), then rows 51 to 300 read.
void GravaComListaAberta(benchmark::State& state, db::TDatabase& database, db::TQuery& lista, db::TQuery& grava) {
  int gravacoes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    lista.Open();
    db::TField* nome = lista.FieldByName("NOME");
    for (int r = 1; r <= kLinhas; ++r) lista.ReadRecord(r, [&] { benchmark::DoNotOptimize(nome->AsString()); });
    state.ResumeTiming();
    {
      db::TTransactionGuard trabalho(database);
      grava.ParamByName("OBSERVACAO")->SetAsString("GRAVACAO " + std::to_string(++gravacoes));
      grava.ExecSQL();
      trabalho.Commit();
    }
    state.PauseTiming();
    for (int r = kLinhas + 1; r <= 300; ++r) lista.ReadRecord(r, [&] { benchmark::DoNotOptimize(nome->AsString()); });
    if (!lista.HasRecord(300)) state.SkipWithError("fewer rows than 300");
    lista.Close();
    state.ResumeTiming();
  }
}

void BM_ListaSemChaveGravaTQuery(benchmark::State& state) {
  const double antes = bench_memoria::PicoMib();
  std::unique_ptr<db::Session> session = db::OpenSession(Base(state));
  db::TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(session.get());
  db::TQuery lista, grava;
  lista.SetDatabaseName("Data_Base");
  lista.SQL().SetText(
      "SELECT ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CIDADE, UF, ENDERECO, BAIRRO "
      "FROM QUELM.V_BENCH_ENTIDADE");
  lista.FetchRows = kLinhas;
  grava.SetDatabaseName("Data_Base");
  grava.SQL().SetText("UPDATE QUELM_VEN.ENTIDADE SET OBSERVACAO = :OBSERVACAO WHERE ID_ENTIDADE = 7");
  GravaComListaAberta(state, database, lista, grava);
  state.counters["rss_growth_mb"] = bench_memoria::PicoMib() - antes;
}
BENCHMARK(BM_ListaSemChaveGravaTQuery)->Arg(kPoucas)->Arg(kMuitas)->Unit(benchmark::kMillisecond)->Iterations(5);

// A session in the role granted the list's columns, not the key.
std::unique_ptr<db::Session> SessaoColunas(const benchmark::State& state) {
  std::unique_ptr<db::Session> session = db::OpenSession(Base(state));
  session->Execute("SET ROLE QUELM_BENCH_COLUNAS", {});
  return session;
}
const char* const kListaColunas =
    "SELECT CODIGO_ENTIDADE, NOME, FANTASIA, CPF_CNPJ, CIDADE, UF, ENDERECO, BAIRRO FROM QUELM_VEN.ENTIDADE";

void BM_ListaRecusadaGravaTQuery(benchmark::State& state) {
  const double antes = bench_memoria::PicoMib();
  std::unique_ptr<db::Session> session = SessaoColunas(state);
  db::TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(session.get());
  db::TQuery lista, grava;
  lista.SetDatabaseName("Data_Base");
  lista.SQL().SetText(kListaColunas);
  lista.FetchRows = kLinhas;
  grava.SetDatabaseName("Data_Base");
  grava.SQL().SetText("UPDATE QUELM_VEN.ENTIDADE SET OBSERVACAO = :OBSERVACAO WHERE CODIGO_ENTIDADE = 7");
  lista.Open();
  lista.Close();
  if (state.range(1) == 1) ComoDono(Base(state), "GRANT SELECT ON quelm_ven.entidade TO quelm_bench_colunas");
  GravaComListaAberta(state, database, lista, grava);
  if (state.range(1) == 1) ConcedeColunas(Base(state));
  state.counters["rss_growth_mb"] = bench_memoria::PicoMib() - antes;
}
BENCHMARK(BM_ListaRecusadaGravaTQuery)
    ->Args({kPoucas, 0})
    ->Args({kMuitas, 0})
    ->Args({kPoucas, 1})
    ->Args({kMuitas, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_ListaRecusadaAbreTQuery(benchmark::State& state) {
  std::unique_ptr<db::Session> session = SessaoColunas(state);
  db::TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(session.get());
  db::TQuery lista;
  lista.SetDatabaseName("Data_Base");
  lista.SQL().SetText(kListaColunas);
  lista.FetchRows = kLinhas;
  lista.Open();
  lista.Close();
  for (auto _ : state) {
    lista.Open();
    db::TField* nome = lista.FieldByName("NOME");
    for (int r = 1; r <= kLinhas; ++r) lista.ReadRecord(r, [&] { benchmark::DoNotOptimize(nome->AsString()); });
    lista.Close();
  }
}
BENCHMARK(BM_ListaRecusadaAbreTQuery)->Arg(kMuitas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_list_keyless", PreparaDados);
}
