// Numbered prints of one company from 1, 4 and 8 printers at once: each
// printer is a session of its own printing runs of four invoices (three
// titles each) through the layout kit: the numbers drawn, a page per
// invoice, the report delivered to a device, the invoices marked, one unit
// of work per report. It records the invoices printed per second and, per
// run, how long the company's series was held (lock_ms: from the series
// granted to its release, TMarcacoes::Retencao). BM_PortaLenta prints to a
// FIFO that its reader drains slowly (a printer moving the paper): lock_ms
// per print against print_ms, the whole print up to the last byte read.
// BM_RetencaoPorItem prints one outgoing invoice of 1, 100 and 1,000 items
// on the Quorvel continuous form (its fiscal price list read for every
// product, none listed) through the layout's own frame: lock_ms is the
// series held, from its request to its release as the session's statement
// trace sees them, lock_us_por_item the same per item, and
// pautas_na_serie the price lookups the session ran while it held the
// series.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_cluster.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Quorvel_Continuo.h"
#include "tests/host/notas_fixture.h"

namespace {

db::ConnectParams g_params;
constexpr int kImpressoras = 8;
constexpr int kNotasPorExecucao = 4;
constexpr int kExecucoes = 40;  // per printer and benchmark

struct Impressora {
  std::unique_ptr<db::Session> session;
  std::unique_ptr<db::TDatabase> base;
  std::unique_ptr<prn::TRDprint> rd;
  int proxima = 0;  // the next of its invoices still to print
};
std::vector<Impressora> g_impressoras(kImpressoras);

// Invoice keys of printer t: t * 100000 + 1 ... (enough for every benchmark).
double Chave(int t, int k) { return t * 100000.0 + k + 1; }

// The invoices of BM_RetencaoPorItem (company 1, its own load each) by
// their item count; their 20 products are in the fiscal price list below
// every unit value, so each item is looked up and none listed.
std::map<int, notas_teste::TChavesNota> g_longas;
constexpr int kItens[] = {1, 100, 1000};

void PreparaNotasLongas() {
  auto session = db::OpenSession(g_params);
  constexpr double kBase = 50000000;
  notas_teste::TConstrutorNotas construtor(kBase, 0);
  for (int itens : kItens) {
    notas_teste::TNota n;
    n.Itens = itens;
    g_longas[itens] = construtor.Nota(n);
  }
  construtor.Executa(*session);
  session->Execute("UPDATE QUELM.CONFIG_QUELM SET TABELA_PAUTA = 77", {});
  for (int i = 0; i < 20; ++i)
    session->Execute(
        "INSERT INTO QUELM_VEN.ITEM_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) "
        "VALUES (77, " +
            notas_teste::Numero(kBase + 10 + i) + ", 1)",
        {});
}

void PreparaDados() {
  g_params = db::ConnectParams{bench_cluster::pasta, 5432, "bench", "quelm",
                               bench_cluster::LeArquivo(bench_cluster::ArquivoSenha())};
  auto session = db::OpenSession(g_params);
  session->Execute("insert into quelm_mat.nota_saida_sequencia (codigo_empresa, sequencia_nota) values (1, 0)", {});
  constexpr int kNotas = 3 * kNotasPorExecucao * kExecucoes + 16;  // three benchmarks use each printer, BM_PortaLenta the first
  for (int t = 0; t < kImpressoras; ++t) {
    session->Execute(
        "insert into quelm_mat.nota_saida (codigo_empresa, sequencial_nota_saida, sequencial_pedido, nota_saida, "
        "situacao) select 1, " +
            std::to_string(t) + " * 100000 + g, " + std::to_string(t) +
            " * 100000 + g, -g, 'G' from generate_series(1, " + std::to_string(kNotas) + ") g",
        {});
    session->Execute("insert into quelm_ven.pedido (sequencial_pedido) select " + std::to_string(t) +
                         " * 100000 + g from generate_series(1, " + std::to_string(kNotas) + ") g",
                     {});
    session->Execute("insert into quelm_fin.titulo_receber (sequencial_titulo_receber, numero_titulo) select " +
                         std::to_string(t) + " * 1000000 + g * 10 + p, '77-' || p from generate_series(1, " +
                         std::to_string(kNotas) + ") g, generate_series(1, 3) p",
                     {});
    session->Execute(
        "insert into quelm_fin.relacionamento_titulo_receber (sequencial_titulo_receber, sequencial_nota_saida, "
        "sequencial_pedido) select " +
            std::to_string(t) + " * 1000000 + g * 10 + p, " + std::to_string(t) + " * 100000 + g, " +
            std::to_string(t) + " * 100000 + g from generate_series(1, " + std::to_string(kNotas) +
            ") g, generate_series(1, 3) p",
        {});
  }
  PreparaNotasLongas();
  // One session, database and print component per printer, made before any runs.
  for (int t = 0; t < kImpressoras; ++t) {
    Impressora& i = g_impressoras[t];
    i.session = db::OpenSession(g_params);
    i.base = std::make_unique<db::TDatabase>(nullptr);
    i.base->SetDatabaseName("Bench" + std::to_string(t));
    i.base->SetHandle(i.session.get());
    i.rd = std::make_unique<prn::TRDprint>();
    i.rd->UsaGerenciadorImpr = false;
    i.rd->PortaComunicacao = "/dev/null";
  }
}

using Relogio = std::chrono::steady_clock;

// One run of the printer: its next four invoices, each in a report of its
// own (the series locked, numbered, laid out, marked, delivered and
// committed); the time the series was held, from the lock granted to the
// commit.
double Execucao(Impressora& i, int t) {
  Relogio::duration bloqueio{};
  kit::TMarcacoes marcacoes(*i.base);
  for (int n = 0; n < kNotasPorExecucao; ++n) {
    const double chave = Chave(t, i.proxima++);
    i.rd->Abrir();
    kit::TDocumentoNumerado doc;
    doc.Valor = chave;
    marcacoes.Bloqueia({1});
    const double numero = marcacoes.Numera(1, doc).Nota;
    i.rd->Imp(1, 1, "NOTA FISCAL " + std::to_string(static_cast<long long>(numero)));
    kit::TNotaImpressa nota{.SequencialNotaSaida = chave, .SequencialPedido = chave, .Empresa = 1, .Nota = numero};
    marcacoes.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
    marcacoes.Fecha(*i.rd);
    bloqueio += marcacoes.Retencao();
  }
  i.rd->ClearReports();
  return std::chrono::duration<double, std::milli>(bloqueio).count();
}

void BM_NotasPorImpressora(benchmark::State& state) {
  const int t = state.thread_index();
  double bloqueio = 0;
  const auto inicio = Relogio::now();
  for (auto _ : state) bloqueio += Execucao(g_impressoras[t], t);
  const double segundos = std::chrono::duration<double>(Relogio::now() - inicio).count();
  state.SetItemsProcessed(state.iterations() * kNotasPorExecucao);
  // All printers together: each printer's invoices over its own span, summed.
  state.counters["notas_por_s"] =
      static_cast<double>(state.iterations() * kNotasPorExecucao) / std::max(segundos, 1e-9);
  state.counters["lock_ms"] =
      benchmark::Counter(bloqueio / static_cast<double>(state.iterations()), benchmark::Counter::kAvgThreads);
}
BENCHMARK(BM_NotasPorImpressora)->Threads(1)->Iterations(kExecucoes)->UseRealTime();
BENCHMARK(BM_NotasPorImpressora)->Threads(4)->Iterations(kExecucoes)->UseRealTime();
BENCHMARK(BM_NotasPorImpressora)->Threads(kImpressoras)->Iterations(kExecucoes)->UseRealTime();

// One invoice per print to a FIFO whose reader takes a byte every 20 ms.
void BM_PortaLenta(benchmark::State& state) {
  Impressora& i = g_impressoras[0];
  char modelo[] = "/tmp/quelm-bench-fifo-XXXXXX";
  if (::mkdtemp(modelo) == nullptr) {
    state.SkipWithError("mkdtemp");
    return;
  }
  const std::string fifo = std::string(modelo) + "/lp";
  ::mkfifo(fifo.c_str(), 0600);
  prn::TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = fifo;
  double bloqueio = 0, impressao = 0;
  for (auto _ : state) {
    const auto inicio = Relogio::now();
    std::thread leitor([&] {
      const int fd = ::open(fifo.c_str(), O_RDONLY);
      char c = 0;
      while (::read(fd, &c, 1) == 1) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      ::close(fd);
    });
    kit::TMarcacoes marcacoes(*i.base);
    const double chave = Chave(0, i.proxima++);
    rd.Abrir();
    kit::TDocumentoNumerado doc;
    doc.Valor = chave;
    const double numero = marcacoes.Numera(1, doc).Nota;
    rd.Imp(1, 1, "NOTA FISCAL " + std::to_string(static_cast<long long>(numero)));
    kit::TNotaImpressa nota{.SequencialNotaSaida = chave, .SequencialPedido = chave, .Empresa = 1, .Nota = numero};
    marcacoes.Adiciona([nota](db::TDatabase& b) { kit::MarcaNotaSaida(b, nota); });
    marcacoes.Fecha(rd);
    leitor.join();
    rd.ClearReports();
    bloqueio += std::chrono::duration<double, std::milli>(marcacoes.Retencao()).count();
    impressao += std::chrono::duration<double, std::milli>(Relogio::now() - inicio).count();
  }
  state.counters["lock_ms"] = bloqueio / static_cast<double>(state.iterations());
  state.counters["print_ms"] = impressao / static_cast<double>(state.iterations());
  std::system(("rm -rf '" + std::string(modelo) + "'").c_str());
}
BENCHMARK(BM_PortaLenta)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// One invoice of state.range(0) items printed on the continuous form, its
// number drawn from company 1's series; the invoice is made printable again
// between runs, off the clock.
void BM_RetencaoPorItem(benchmark::State& state) {
  const int itens = static_cast<int>(state.range(0));
  const notas_teste::TChavesNota& k = g_longas.at(itens);
  const std::string chave = notas_teste::Numero(k.Sequencial);
  auto session = db::OpenSession(g_params);
  db::TDatabase base(nullptr);
  base.SetDatabaseName("Data_Base");
  base.SetHandle(session.get());
  session->Execute("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;", {});
  session->Execute("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0", {});
  session->Execute("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, " + chave + ")", {});
  std::unique_ptr<TF_Nota_Faturada> form(ui::Create<TF_Nota_Faturada>(nullptr));
  form->AbreCarga(k.Romaneio, 1);
  form->PosicionaNota(k.Sequencial);
  form->RDprint->SpoolerCommand = "dd of=/dev/null status=none";
  form->RDprint->Dialogs.Setup = [](prn::TRDprint&) { return prn::TSetupResposta::Confirmar; };

  // The series held, as the statement trace sees its request and release.
  Relogio::time_point pedida{};
  bool segura = false;
  double retencao = 0, pautas = 0;
  session->SetTrace([&](const db::TraceEntry& e) {
    const std::string sql = rtl::UpperCase(e.oracleSql);
    if (sql.find("DBMS_LOCK.REQUEST") != std::string::npos) {
      pedida = Relogio::now();
      segura = true;
    } else if (sql.find("DBMS_LOCK.RELEASE") != std::string::npos && segura) {
      retencao += std::chrono::duration<double, std::milli>(Relogio::now() - pedida).count();
      segura = false;
    } else if (segura && sql.find("ITEM_TABELA_PRECO") != std::string::npos) {
      pautas += 1;
    }
  });
  for (auto _ : state) {
    state.PauseTiming();
    session->Execute("UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = 'G' WHERE SEQUENCIAL_NOTA_SAIDA = " + chave, {});
    form->RDprint->ClearReports();
    state.ResumeTiming();
    TF_Nota_Faturada* variavel = form.get();
    impressao_nota_saida_quorvel_continuo(&variavel);
  }
  session->SetTrace(nullptr);
  const double vezes = static_cast<double>(state.iterations());
  state.counters["lock_ms"] = retencao / vezes;
  state.counters["lock_us_por_item"] = 1000.0 * retencao / vezes / itens;
  state.counters["pautas_na_serie"] = pautas / vezes;
}
BENCHMARK(BM_RetencaoPorItem)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_kit_numeracao", PreparaDados);
}
