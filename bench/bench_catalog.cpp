// What a user waits for through quelm-host on the demo data and on a database
// of many more tables, against a bare client on each. Two databases of one
// cluster, both loaded with the demo data and analysed as ./quelm demo does:
// "demo" (database bench: the demo's tables alone) and "grande"
// (bench_grande: the same, plus 5,000 tables of a schema of their own, each
// with a primary key, one unique index and a few columns, as a live database
// holding the other systems' tables is).
// - BM_ImprimeUmItem: the first print of a one-item copy of the outgoing
//   invoice 570101 (579101, made again before each run with the clock
//   stopped) to a port file, as bench_host measures it.
// - BM_ListaEntidades: the entity registry opened (quelm-host registry with
//   an answers file), its list searched by a part of the name ("Contendo")
//   and left, nothing saved.
// - BM_PsqlUmaConsulta: psql connecting as the same user and running one
//   query.
// Each iteration is one program run; run the repetitions interleaved
// (--benchmark_repetitions with --benchmark_enable_random_interleaving) so
// that the load of a shared machine falls on both databases alike:
//   BENCHMARK_REPETITIONS=10 BENCHMARK_ENABLE_RANDOM_INTERLEAVING=true ./quelm bench catalog
// The "statements" counter is what one run sends to the server.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end; run it from the checkout (or with QUELM_ROOT naming one).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"
#include "bench/bench_programa.h"

namespace {

constexpr int kTabelasExtras = 5000;
// Tables made per transaction: each holds a lock on its table and on its two
// indexes up to the commit, and all of them share the server's lock table.
constexpr int kTabelasPorLote = 1000;

const std::string kDemo = "bench";
const std::string kGrande = "bench_grande";

std::string g_host;      // the quelm-host built beside this benchmark
std::string g_trabalho;  // a folder for answers and outputs

// The extra tables, schema bench_extra, made in `base` by the superuser and
// readable by the application's role, as the demo schemas are.
void CriaTabelasExtras(const std::string& base) {
  const std::string script = g_trabalho + "/extras.sql";
  for (int de = 1; de <= kTabelasExtras; de += kTabelasPorLote) {
    std::ofstream(script) << "CREATE SCHEMA IF NOT EXISTS bench_extra;\n"
                             "DO $$ BEGIN\n"
                             "  FOR i IN "
                          << de << ".." << de + kTabelasPorLote - 1
                          << " LOOP\n"
                             "    EXECUTE format('CREATE TABLE bench_extra.tabela_%s (id integer PRIMARY KEY, "
                             "codigo varchar(20) NOT NULL UNIQUE, descricao varchar(60), valor numeric(12,2), "
                             "alterado date)', lpad(i::text, 4, '0'));\n"
                             "  END LOOP;\n"
                             "END $$;\n"
                             "GRANT USAGE ON SCHEMA bench_extra TO quelm_user;\n"
                             "GRANT SELECT ON ALL TABLES IN SCHEMA bench_extra TO quelm_user;\n";
    bench_cluster::Run(bench_cluster::HostdbScript() + " sql " + bench_cluster::pasta + " " + base + " " + script);
  }
}

const char* const kLayout = "ex_impressao_nota_saida_quorvel_continuo";

// quelm-host with these arguments, connected to `base`.
std::vector<std::string> Host(const std::string& base, std::vector<std::string> args) {
  args.insert(args.begin(), g_host);
  for (const std::string& a : bench_programa::Conexao(base)) args.push_back(a);
  return args;
}

int ImprimeUmItem(const std::string& base) {
  return bench_programa::Roda(Host(base, {"print", kLayout, "579101", "--port", g_trabalho + "/porta.escp", "--answers",
                                          g_trabalho + "/impressao.txt"}));
}

// The registry opened and its list searched, then left; with `saida` its
// forms as text (--dump).
int AbreLista(const std::string& base, const std::string& saida = "/dev/null") {
  std::vector<std::string> args = {"registry", "--answers", g_trabalho + "/lista.txt"};
  if (saida != "/dev/null") args.push_back("--dump");
  return bench_programa::Roda(Host(base, args), {}, saida, g_trabalho + "/lista.err");
}

// Whether the dump shows the list as the form closed other than it was
// shown, its first row the demo's entity of the search.
bool Pesquisou(const std::string& dump) {
  const std::string grade = "TDBGrid ListaEntidades ";
  const auto primeira = dump.find(grade);
  const auto ultima = dump.rfind(grade);
  if (primeira == std::string::npos || primeira == ultima) return false;
  auto linha = [&](std::string::size_type de) { return dump.substr(de, dump.find('\n', de) - de); };
  const auto fim = dump.find('\n', ultima);
  return linha(primeira) != linha(ultima) && fim != std::string::npos &&
         linha(fim + 1).find("BOA VISTA") != std::string::npos;
}

void Prepara() {
  g_host = bench_programa::Host();
  g_trabalho = bench_cluster::pasta + "/trabalho";
  std::filesystem::create_directories(g_trabalho);
  bench_cluster::Run(bench_cluster::HostdbScript() + " createdb " + bench_cluster::pasta + " " + kGrande);
  bench_cluster::Run(bench_cluster::HostdbScript() + " load " + bench_cluster::pasta + " " + kGrande);
  CriaTabelasExtras(kGrande);
  std::ofstream(g_trabalho + "/impressao.txt") << "printer-setup print\n";
  std::ofstream(g_trabalho + "/lista.txt") << "form F_Entidade2\n"
                                              "  select ComboBox1 nome\n"
                                              "  select ComboBox2 Contendo\n"
                                              "  set Word_Search boa vista\n"
                                              "  click B_Pesquisa\n"
                                              "  click B_Sair\n"
                                              "end\n";
  for (const std::string& base : {kDemo, kGrande}) {
    bench_cluster::CarregaDemo(base);
    // As bench_host: 570101 numbered and marked by its first print before
    // the copy is taken of it.
    if (bench_programa::Roda(Host(base, {"print", kLayout, "570101", "--preview", g_trabalho + "/preview"})) != 0)
      throw std::runtime_error("the invoice 570101 did not print in " + base);
    // The first open stores the user's preferences; the runs measured find
    // them. The search must narrow the list to the demo's entity, or the
    // runs would measure another list.
    const std::string saida = g_trabalho + "/lista.dump";
    if (AbreLista(base, saida) != 0)
      throw std::runtime_error("the list did not open in " + base + ": " +
                               bench_cluster::LeArquivo(g_trabalho + "/lista.err"));
    if (!Pesquisou(bench_cluster::LeArquivo(saida)))
      throw std::runtime_error("the search did not narrow the list in " + base);
  }
}

void Conta(benchmark::State& state, long comandos) { state.counters["statements"] = static_cast<double>(comandos); }

void BM_ImprimeUmItem(benchmark::State& state, const std::string& base) {
  for (auto _ : state) {
    state.PauseTiming();
    bench_programa::CopiaUmItem(g_trabalho, base);
    state.ResumeTiming();
    if (ImprimeUmItem(base) != 0) state.SkipWithError("the print failed");
  }
  bench_programa::CopiaUmItem(g_trabalho, base);
  Conta(state, bench_cluster::ComandosDoServidor([&] { ImprimeUmItem(base); }, base));
}
BENCHMARK_CAPTURE(BM_ImprimeUmItem, demo, kDemo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ImprimeUmItem, grande, kGrande)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListaEntidades(benchmark::State& state, const std::string& base) {
  for (auto _ : state)
    if (AbreLista(base) != 0) state.SkipWithError("the list failed");
  Conta(state, bench_cluster::ComandosDoServidor([&] { AbreLista(base); }, base));
}
BENCHMARK_CAPTURE(BM_ListaEntidades, demo, kDemo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ListaEntidades, grande, kGrande)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PsqlUmaConsulta(benchmark::State& state, const std::string& base) {
  std::vector<std::string> args = bench_programa::Psql(base);
  args.insert(args.end(), {"-c", "SELECT 1"});
  for (auto _ : state)
    if (bench_programa::Roda(args, bench_programa::AmbientePsql()) != 0) state.SkipWithError("psql failed");
}
BENCHMARK_CAPTURE(BM_PsqlUmaConsulta, demo, kDemo)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PsqlUmaConsulta, grande, kGrande)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench_cluster::RodaBenchmarks(argc, argv, "bench_catalog", Prepara); }
