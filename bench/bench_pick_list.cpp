// A word-search pick list over 100,000 suppliers (TF_PesquisaGlobal's
// text, its :WordSearch bound as the form binds it), opened at its first 50
// rows through TQuery: a common word ("SILVA", one name in ten) and a rare
// one ("CONCEIÇÃO", one in a thousand, stored with its accents apart),
// unsorted and sorted by the name. The name compared bare, as the lists
// compared it before they composed it (/0: it finds none of the rare word);
// composed (QUELM_COMPAT.COMPOSED_INLINE, /1); and through PesquisaPalavra,
// composed and in upper case on both sides (/2). No index serves any of
// them: a word anywhere in the name is no prefix, and the database's
// collation (C.UTF-8) lets no plain index serve a LIKE prefix; the cost is
// the scan, and what each row's comparison costs in it. The "rows" counter
// is how many rows the first page held.
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>
#include <postgresql/libpq-fe.h>

#include <memory>
#include <string>

#include "bench/bench_cluster.h"
#include "bench/bench_libpq.h"
#include "framework/C_Pesquisa.h"
#include "platform/db/dbtables.h"

namespace {

constexpr int kFornecedores = 100000;
constexpr int kLinhas = 50;

db::ConnectParams g_base;

void PreparaDados() {
  g_base = db::ConnectParams{bench_cluster::pasta, 5432, "bench", "quelm",
                             bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())};
  PGconn* c = bench_libpq::Conecta(g_base);
  bench_libpq::Executa(
      c, ("INSERT INTO quelm_mat.fornecedor (codigo_fornecedor, razao_social) "
          "SELECT g, CASE WHEN g % 1000 = 7 THEN 'COMERCIAL CONCEIC' || chr(807) || 'A' || chr(771) || 'O ' "
          "WHEN g % 10 = 0 THEN 'JOSE DA SILVA ' ELSE 'FORNECEDOR ' END || g "
          "FROM generate_series(1, " +
          std::to_string(kFornecedores) + ") g")
             .c_str());
  PQfinish(c);
  bench_cluster::Run(bench_cluster::HostdbScript() + " analyze " + bench_cluster::pasta + " bench");
}

// The list's condition on the name, by the benchmark's first argument.
std::string Condicao(int comparacao) {
  switch (comparacao) {
    case 0: return "RAZAO_SOCIAL LIKE :WordSearch";
    case 1: return "QUELM_COMPAT.COMPOSED_INLINE(RAZAO_SOCIAL) LIKE :WordSearch";
    default: return PesquisaPalavra("RAZAO_SOCIAL");
  }
}

// range(0): the comparison; range(1): 0 the common word, 1 the rare one;
// range(2): 1 sorted by the name.
void BM_PesquisaPalavra(benchmark::State& state) {
  std::unique_ptr<db::Session> session = db::OpenSession(g_base);
  db::TDatabase database;
  database.SetDatabaseName("Data_Base");
  database.SetHandle(session.get());
  db::TQuery lista;
  lista.SetDatabaseName("Data_Base");
  lista.SQL().SetText("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM QUELM_MAT.FORNECEDOR "
                      "WHERE " +
                      Condicao(static_cast<int>(state.range(0))) +
                      (state.range(2) == 1 ? " ORDER BY RAZAO_SOCIAL" : ""));
  lista.FetchRows = kLinhas;
  lista.ParamByName("WordSearch")->SetAsString(state.range(1) == 0 ? "%SILVA%" : "%CONCEIÇÃO%");
  int lidas = 0;
  for (auto _ : state) {
    lista.Open();
    db::TField* nome = lista.FieldByName("Razão Social");
    lidas = 0;
    for (int r = 1; r <= kLinhas && lista.HasRecord(r); ++r, ++lidas)
      lista.ReadRecord(r, [&] { benchmark::DoNotOptimize(nome->AsString()); });
    lista.Close();
  }
  state.counters["rows"] = lidas;
}
BENCHMARK(BM_PesquisaPalavra)
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_pick_list", PreparaDados);
}
