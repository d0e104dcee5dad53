// The server's quelm_compat.composed() on one value, as a print's SQL meets
// it, through libpq on the benchmark's cluster:
// - BM_Composto/<texts>: composed(d) over a table of texts; BM_Identidade/<texts>
//   the same scan giving d itself, the yardstick;
// - BM_CorteComposto/<texts>: the dialect's SUBSTR(composed(d), 1, 20), as
//   the rewrite of a print's cut runs it; BM_Corte/<texts>: SUBSTR(d, 1, 20);
// - BM_CompostoEmLinha/<texts> and BM_CorteCompostoEmLinha/<texts>: the same
//   with composed_inline(d), the form the rewrite gives a column;
// - BM_MaximoComposto/<texts>: MAX(d) as the rewrite gives it (the composed
//   pairs of the server's own MAX); BM_MaximoAgregado/<texts>: the
//   aggregate of a step per row, quelm_compat.composed_max(d), where the
//   checkout has it; BM_Maximo/<texts>: MAX(d).
// The texts: 20,000 descriptions of 50 letters ("ascii", "acentos" composed,
// "decompostos": each accent a mark of its own) and 2,000 observations of
// 2,000 letters ("ascii_2000", "acentos_2000", "decompostos_2000"). The
// "valor" counter is the time per value. Run it with QUELM_ROOT naming an
// older checkout to measure that checkout's function.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>
#include <postgresql/libpq-fe.h>

#include <stdexcept>
#include <string>

#include "bench/bench_cluster.h"
#include "bench/bench_libpq.h"

namespace {

PGconn* g_conexao = nullptr;

struct TTextos {
  const char* tabela;
  int linhas;
};
const TTextos kTextos[] = {{"ascii", 20000},     {"acentos", 20000},     {"decompostos", 20000},
                           {"ascii_2000", 2000}, {"acentos_2000", 2000}, {"decompostos_2000", 2000}};

void Prepara() {
  g_conexao = bench_libpq::Conecta(db::ConnectParams{bench_cluster::pasta, 5432, "bench", "quelm",
                                                     bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())});
  bench_libpq::Executa(g_conexao, "SET search_path = quelm_compat, pg_catalog, public");
  // 50 letters, the number in the middle; 2,000 letters of that pattern
  const char* const ascii = "'CARNE BOVINA CONGELADA PECA ' || lpad(g::text, 6, '0') || ' ESPECIAL EXPORTACAO'";
  const char* const acentos = "'CORAÇÃO BOVINO CONGELADO PEÇA ' || lpad(g::text, 6, '0') || ' ESPECIAL EXPORTAÇÃO'";
  for (const auto& [nome, texto] : {std::pair{"ascii", ascii}, std::pair{"acentos", acentos}}) {
    bench_libpq::Executa(g_conexao, (std::string("CREATE TABLE public.") + nome + " AS SELECT " + texto +
                                     " d FROM generate_series(1, 20000) g")
                                        .c_str());
    bench_libpq::Executa(g_conexao, (std::string("CREATE TABLE public.") + nome + "_2000 AS SELECT repeat(" + texto +
                                     ", 40) d FROM generate_series(1, 2000) g")
                                        .c_str());
  }
  bench_libpq::Executa(g_conexao, "CREATE TABLE public.decompostos AS SELECT normalize(d, NFD) d FROM public.acentos");
  bench_libpq::Executa(g_conexao,
                       "CREATE TABLE public.decompostos_2000 AS SELECT normalize(d, NFD) d FROM public.acentos_2000");
  bench_libpq::Executa(g_conexao, "ANALYZE");
}

// `valor`: what the query gives of the table's texts d.
void Roda(benchmark::State& state, const std::string& valor) {
  const TTextos& t = kTextos[state.range(0)];
  const std::string sql = "SELECT " + valor + " FROM public." + t.tabela;
  for (auto _ : state) {
    try {
      bench_libpq::Executa(g_conexao, sql.c_str());
    } catch (const std::exception& e) {
      state.SkipWithError(e.what());  // a function the checkout has not
      break;
    }
  }
  state.SetLabel(t.tabela);
  state.counters["valor"] =
      benchmark::Counter(t.linhas, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Textos(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kTextos)); ++i) b->Arg(i);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void BM_Composto(benchmark::State& state) { Roda(state, "count(quelm_compat.composed(d))"); }
BENCHMARK(BM_Composto)->Apply(Textos);

void BM_Identidade(benchmark::State& state) { Roda(state, "count(d)"); }
BENCHMARK(BM_Identidade)->Apply(Textos);

void BM_CorteComposto(benchmark::State& state) {
  Roda(state, "count(quelm_compat.substr(quelm_compat.composed(d), 1, 20))");
}
BENCHMARK(BM_CorteComposto)->Apply(Textos);

void BM_Corte(benchmark::State& state) { Roda(state, "count(quelm_compat.substr(d, 1, 20))"); }
BENCHMARK(BM_Corte)->Apply(Textos);

void BM_CompostoEmLinha(benchmark::State& state) { Roda(state, "count(quelm_compat.composed_inline(d))"); }
BENCHMARK(BM_CompostoEmLinha)->Apply(Textos);

void BM_CorteCompostoEmLinha(benchmark::State& state) {
  Roda(state, "count(quelm_compat.substr(quelm_compat.composed_inline(d), 1, 20))");
}
BENCHMARK(BM_CorteCompostoEmLinha)->Apply(Textos);

void BM_MaximoComposto(benchmark::State& state) {
  Roda(state,
       "quelm_compat.composed_stored(max(quelm_compat.composed_pair(quelm_compat.composed_inline(d), d)) "
       "FILTER (WHERE d IS NOT NULL))");
}
BENCHMARK(BM_MaximoComposto)->Apply(Textos);

void BM_MaximoAgregado(benchmark::State& state) { Roda(state, "quelm_compat.composed_max(d)"); }
BENCHMARK(BM_MaximoAgregado)->Apply(Textos);

void BM_Maximo(benchmark::State& state) { Roda(state, "max(d)"); }
BENCHMARK(BM_Maximo)->Apply(Textos);

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench_cluster::RodaBenchmarks(argc, argv, "bench_composed", Prepara);
  if (g_conexao) PQfinish(g_conexao);
  return rc;
}
