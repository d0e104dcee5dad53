// The boleto run of 1,000 titles as the host starts it: the titles' query
// of the host's form, the numbers drawn under the bank lock, each title laid
// out and printed to a port, the numbers and the printed status stored in
// one commit. Wall time per run; the "comandos" counter is the number of
// statements the server received for one run (its statement log, in a run
// of its own off the clock). The titles are unmarked again between runs,
// off the clock.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"
#include "host/U_Nota_Faturada_Detalhe_Impressao.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "printing/bills/U_Imprime_Boletos.h"
#include "tests/host/notas_fixture.h"

namespace {

constexpr int kTitulos = 1000;

db::ConnectParams g_params;
std::vector<double> g_titulos;
long g_comandos = 0;

std::string Lista() {
  std::string s;
  for (double t : g_titulos) s += (s.empty() ? "" : ", ") + notas_teste::Numero(t);
  return s;
}

// The host's session with its selection of the titles, its database and form.
struct Execucao {
  std::unique_ptr<db::Session> sessao = db::OpenSession(g_params);
  db::TDatabase banco;
  std::unique_ptr<TF_Nota_Faturada_Detalhe_Impressao> form;
  Execucao() {
    // The selection list is the session's own.
    for (double t : g_titulos)
      sessao->Execute("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, " + notas_teste::Numero(t) + ")", {});
    banco.SetDatabaseName("Data_Base");
    banco.SetHandle(sessao.get());
    form.reset(ui::Create<TF_Nota_Faturada_Detalhe_Impressao>(nullptr));
    form->RDprint->UsaGerenciadorImpr = false;
    form->RDprint->PortaComunicacao = "/dev/null";
  }
  void Desmarca() {
    sessao->Execute("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO_BANCO = NULL, SITUACAO = 'G' "
                    "WHERE SEQUENCIAL_TITULO_RECEBER IN (" + Lista() + ")",
                    {});
    form->RDprint->ClearReports();
  }
  void Imprime() {
    form->AbreBoletos(0, 500, rtl::EncodeDate(2024, 3, 5));
    db::TDataSet* titulos = form->Q_Impressao_Boleto;
    prn::TRDprint* relatorio = form->RDprint;
    imprime_boletos_nota_saida_bradesco(&titulos, &relatorio);
  }
};

void PreparaDados() {
  g_params = db::ConnectParams{bench_cluster::pasta, 5432, "bench", "quelm",
                               bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())};
  auto sessao = db::OpenSession(g_params);
  notas_teste::TConstrutorNotas construtor(900000, 1000);
  notas_teste::TNota nota;
  nota.Titulos = 0;
  nota.Boletos = kTitulos;
  g_titulos = construtor.Nota(nota).Boletos;
  construtor.Executa(*sessao);
  g_comandos = bench_cluster::ComandosDoServidor([] {
    Execucao e;
    e.Imprime();
  });
}

void BM_Boletos1000(benchmark::State& state) {
  Execucao e;
  for (auto _ : state) {
    state.PauseTiming();
    e.Desmarca();
    state.ResumeTiming();
    e.Imprime();
  }
  if (e.sessao->Execute("SELECT COUNT(*) FROM QUELM_FIN.TITULO_RECEBER WHERE SITUACAO = 'I' AND "
                        "SEQUENCIAL_TITULO_RECEBER IN (" + Lista() + ")",
                        {})
          .rows.at(0)
          .at(0)
          .AsInteger() != kTitulos)
    state.SkipWithError("the titles were not all marked");
  state.counters["comandos"] = static_cast<double>(g_comandos);
  state.SetItemsProcessed(state.iterations() * kTitulos);
}
BENCHMARK(BM_Boletos1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench_cluster::RodaBenchmarks(argc, argv, "bench_boletos", PreparaDados); }
