// The cost of one invoice number: the numbering step of the layout kit
// (its own transaction, the table lock, MAX + 1, the sequence row and the
// document stored, the commit) on a private cluster, from one session and
// from four at once on the same company.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"
#include "platform/db/dbtables.h"
#include "printing/kit/numeracao.h"

namespace {

db::ConnectParams g_params;
constexpr int kSessoes = 4;

struct Conexao {
  std::unique_ptr<db::Session> session;
  std::unique_ptr<db::TDatabase> base;
};
std::vector<Conexao> g_conexoes(kSessoes);

void PreparaDados() {
  g_params = db::ConnectParams{bench_cluster::pasta, 5432, "bench", "quelm",
                               bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())};
  auto session = db::OpenSession(g_params);
  session->Execute("insert into quelm_mat.nota_saida_sequencia (codigo_empresa, sequencia_nota) values (1, 0)", {});
  for (int k = 1; k <= kSessoes; ++k)
    session->Execute("insert into quelm_mat.nota_saida (codigo_empresa, sequencial_nota_saida, nota_saida, situacao) "
                     "values (1, " + std::to_string(k) + ", -" + std::to_string(k) + ", 'G')",
                     {});
  // One session and database per benchmark thread, registered before any runs.
  for (int t = 0; t < kSessoes; ++t) {
    g_conexoes[t].session = db::OpenSession(g_params);
    g_conexoes[t].base = std::make_unique<db::TDatabase>(nullptr);
    g_conexoes[t].base->SetDatabaseName("Bench" + std::to_string(t));
    g_conexoes[t].base->SetHandle(g_conexoes[t].session.get());
  }
}

void BM_NumeroDeNota(benchmark::State& state) {
  const int t = state.thread_index();
  kit::TDocumentoNumerado doc;
  doc.Valor = t + 1;
  for (auto _ : state) benchmark::DoNotOptimize(kit::NumeracaoNotaSaida(*g_conexoes[t].base, 1, doc));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NumeroDeNota)->Threads(1)->UseRealTime();
BENCHMARK(BM_NumeroDeNota)->Threads(kSessoes)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_kit_numeracao", PreparaDados);
}
