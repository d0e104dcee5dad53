// The Quorvel standalone-invoice run: a selection of invoices of 10 items
// each laid out, printed to a file and marked (each invoice's mark its own
// committed block), per invoice; and the Bruxenal text file of the same
// selection. The invoices are unmarked again between runs, off the clock.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/ui/forms.h"
#include "printing/standalone/rotinas.h"
#include "tests/host/notas_fixture.h"

namespace {

std::unique_ptr<db::Session> g_session;
std::unique_ptr<db::TDatabase> g_base;
std::vector<double> g_notas;
constexpr int kMaximo = 64;

void PreparaDados() {
  const db::ConnectParams params{bench_cluster::pasta, 5432, "bench", "quelm",
                                 bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())};
  g_session = db::OpenSession(params);
  notas_teste::TConstrutorNotas construtor(900000, 1000);
  for (int i = 0; i < kMaximo; ++i) {
    notas_teste::TNota n;
    n.Origem = notas_teste::TOrigem::Avulsa;
    n.Itens = 10;
    n.Numero = 2000 + i;
    g_notas.push_back(construtor.Nota(n).Sequencial);
  }
  construtor.Executa(*g_session);
  g_base = std::make_unique<db::TDatabase>(nullptr);
  g_base->SetDatabaseName("Data_Base");
  g_base->SetHandle(g_session.get());
}

void Seleciona(int n) {
  g_session->Execute("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0", {});
  for (int i = 0; i < n; ++i)
    g_session->Execute("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + notas_teste::Numero(g_notas[i]) +
                           ")",
                       {});
}

template <void (*Rotina)(TF_Nota_Avulsa*, prn::TRDprint*)>
void BM_Notas(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Seleciona(n);
  std::unique_ptr<TF_Nota_Avulsa> form(ui::Create<TF_Nota_Avulsa>(nullptr));
  form->RDprint->UsaGerenciadorImpr = false;
  form->RDprint->PortaComunicacao = "/dev/null";
  // The text-file layout writes its file into the current folder.
  const std::filesystem::path antes = std::filesystem::current_path();
  std::filesystem::current_path(bench_cluster::pasta);
  for (auto _ : state) {
    state.PauseTiming();
    g_session->Execute("UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = 'G'", {});
    form->RDprint->ClearReports();
    state.ResumeTiming();
    Rotina(form.get(), form->RDprint);
  }
  std::filesystem::current_path(antes);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Notas<impressao_nota_avulsa_quorvel>)->Name("Quorvel")->Arg(1)->Arg(16)->Arg(64)->UseRealTime();
BENCHMARK(BM_Notas<impressao_nota_avulsa_bruxenal>)->Name("Bruxenal")->Arg(1)->Arg(16)->Arg(64)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_nota_avulsa", PreparaDados);
}
