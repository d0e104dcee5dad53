// Numbered prints of one company from 1, 4 and 8 printers at once: each
// printer is a session of its own printing runs of four invoices (three
// titles each) through the layout kit: the numbers drawn, a page per
// invoice, the report delivered to a device, the invoices marked, one unit
// of work per report. It records the invoices printed per second and, per
// run, how long the company's series was held (lock_ms: from the series
// granted to its release, TMarcacoes::Retencao). BM_PortaLenta prints to a
// FIFO that its reader drains slowly (a printer moving the paper): lock_ms
// per print against print_ms, the whole print up to the last byte read.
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
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_cluster.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"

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

}  // namespace

int main(int argc, char** argv) {
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_kit_numeracao", PreparaDados);
}
