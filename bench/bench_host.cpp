// What a user waits for, through quelm-host on the demo data (loaded and
// analysed as ./quelm demo does), against a bare client on the same cluster:
// - BM_ImprimeNotaContinua: the outgoing invoice 570101
//   (ex_impressao_nota_saida_quorvel_continuo) printed into a preview, the
//   whole program run; BM_PsqlUmaConsulta: psql connecting as the same user
//   and running one query.
// - BM_ImprimeUmItem: the first print of a one-item copy of that invoice
//   (579101, made again before each run with the clock stopped) to a port
//   file: numbered, marked and delivered in the print's unit, as a user
//   prints it; against BM_PsqlUmaConsulta.
// - BM_ImprimeUmItemFrio: the same print, each on an empty cache folder of
//   its own (made with the clock stopped): the first print of a user after
//   an install or an upgrade, which makes every rewrite it runs and keeps
//   them.
// - BM_ImprimeComRecusados/N: the same one-item print with N records of the
//   invoice's company in delivery that name files outside the spool folder
//   (as anyone who can write that table may plant them): "first_ms" is the
//   company's next print, which tells them, in "notices" notices (a dialog
//   each); the time measured is that of the prints after it, against
//   BM_ImprimeUmItem's.
// - BM_ImprimeComOutraEstacao/N: the same with N records of copies of the
//   company's invoices interrupted on their way to the port on another
//   workstation (their spool files kept there), not told yet.
// - BM_ImprimeComSuperadas/N: the same with N needless records of another
//   workstation (copies of invoices printed again since), which only that
//   workstation settles: the prints measured are every later print of the
//   company elsewhere.
// - BM_ImprimeComCopiasVelhas/N: the same with N records of reprints of the
//   company's invoices that died before their copy began, on this
//   workstation, their spool files gone (a temporary folder cleared at
//   boot): "first_ms" is the print that settles them all, silently ("left":
//   how many of the records it left), against the prints after it.
// - BM_ClienteAbreGrava: the registry's demo client 1001 opened from the
//   list and saved with another contact (and its billing postal code, which
//   the save checks); BM_ClientePsql: psql sending the
//   same statements (taken from the server's statement log of one such run,
//   the parameters written in), in one connection.
// The print processes keep their rewritten queries in the user's cache
// folder ($XDG_CACHE_HOME/quelm): every iteration after the first takes
// them from there, as every print of a plant after its first does.
// Each iteration is one program run; the repetitions alternate between the
// sides (--benchmark_repetitions with interleaving) so that the load of a
// shared machine falls on both alike. The "statements" counter is what one
// run sends to the server. For the one-item print, from one more run with
// the server logging every step's time: "server_ms" is the server's time on
// all of it, "key_server_ms" on the lookups of the lists' keys (the
// compatibility schema's table_keys; an older build's own lookup query and
// the setting that planned it) and "key_statements" how many of those ran;
// "host_cpu_ms" is one print's processor time in quelm-host itself. For the
// cold print, "catalog_server_ms" is the server's time on the questions for
// the columns of the tables the rewrites name, "catalog_statements" how
// many of them ran.
// With QUELM_HOST_BIN naming another build's quelm-host (bench_programa.h)
// the same figures are that build's, against the same psql.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end; run it from the checkout (or with QUELM_ROOT naming one).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"
#include "bench/bench_programa.h"

namespace {

using bench_programa::AmbientePsql;
using bench_programa::Conexao;
using bench_programa::Psql;
using bench_programa::Roda;

std::string g_host;      // the quelm-host built beside this benchmark
std::string g_trabalho;  // a folder for previews, answers and outputs
std::string g_scriptCliente;
long g_comandosCliente = 0;

int ImprimeNota() {
  std::vector<std::string> args = {g_host, "print", "ex_impressao_nota_saida_quorvel_continuo", "570101", "--preview",
                                   g_trabalho + "/preview"};
  for (const std::string& a : Conexao()) args.push_back(a);
  return Roda(args);
}

void CopiaUmItem() { bench_programa::CopiaUmItem(g_trabalho); }

// `ambiente`: the environment on top of ours (a cache folder of its own).
int ImprimeUmItem(const std::string& saida = "/dev/null", const std::vector<std::string>& ambiente = {}) {
  std::vector<std::string> args = {g_host,     "print", "ex_impressao_nota_saida_quorvel_continuo", "579101", "--port",
                                   g_trabalho + "/porta.escp", "--answers", g_trabalho + "/impressao.txt"};
  for (const std::string& a : Conexao()) args.push_back(a);
  return Roda(args, ambiente, saida);
}

// A cache folder for the program that holds nothing yet, as the
// environment that names it (the one made before is removed).
std::vector<std::string> CacheVazio() {
  const std::string pasta = g_trabalho + "/cache-frio";
  std::filesystem::remove_all(pasta);
  std::filesystem::create_directory(pasta);
  std::filesystem::permissions(pasta, std::filesystem::perms::owner_all);
  return {"XDG_CACHE_HOME=" + pasta};
}

// The processor time of the children reaped so far (user and system), in ms.
double CpuDosFilhos() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

// The one-item print timed, each time of a copy of 579101 made with the
// clock stopped; "host_cpu_ms" is the processor time of one print's
// quelm-host (its own, not the server's).
// `frio`: each print on an empty cache folder.
void ImprimeCopias(benchmark::State& state, bool frio = false) {
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    CopiaUmItem();
    const std::vector<std::string> ambiente = frio ? CacheVazio() : std::vector<std::string>{};
    state.ResumeTiming();
    const double antes = CpuDosFilhos();
    if (ImprimeUmItem("/dev/null", ambiente) != 0) state.SkipWithError("the print failed");
    cpu += CpuDosFilhos() - antes;
  }
  if (state.iterations() > 0) state.counters["host_cpu_ms"] = cpu / static_cast<double>(state.iterations());
}

// `n` records of company 1 in delivery, each of a copy of another invoice
// (those of an earlier run replaced): its port, its files and its
// workstation as SQL of the row's number g, and whether it is needless.
void Planta(int n, const std::string& porta, const std::string& arquivo, const std::string& estacao,
            bool superada) {
  const std::string script = g_trabalho + "/plantados.sql";
  std::ofstream(script) << "DELETE FROM quelm_mat.nota_saida_entrega WHERE entrega LIKE 'plantada-%';\n"
                           "INSERT INTO quelm_mat.nota_saida_entrega (entrega, tabela_sequencia, codigo_empresa, "
                           "tabela_documento, valor_documento, nota, porta, arquivo, estacao, superada, "
                           "data_entrega, copia) "
                           "SELECT 'plantada-' || g, 'QUELM_MAT.NOTA_SAIDA_SEQUENCIA', 1, 'QUELM_MAT.NOTA_SAIDA', "
                           "900000000 + g, 5000 + g, "
                        << porta << ", " << arquivo << ", " << estacao << ", " << (superada ? "'S'" : "null")
                        << ", localtimestamp(0), 'S' FROM generate_series(1, " << n
                        << ") g;\nANALYZE quelm_mat.nota_saida_entrega;\n";
  bench_cluster::Run(bench_cluster::HostdbScript() + " sql " + bench_cluster::pasta + " bench " + script);
}

// Copies whose print died before their copy began, naming a file outside the spool folder.
void PlantaRecusados(int n) {
  Planta(n, "null", "'\"/home/quelm/salarios-' || g || '.txt\"'", "null", false);
}

// Another workstation's copies to a port, their spool files kept there.
const char* const kOutraEstacao = "'outra@caixa-9 0123456789abcdef0123456789abcdef'";
const char* const kArquivoDeOutra = "'\"/tmp/quelm-spool-' || lpad(g::text, 12, '0') || '.prn\"'";
void PlantaDeOutraEstacao(int n, bool superada) {
  Planta(n, "'\"/dev/lp0\"'", kArquivoDeOutra, kOutraEstacao, superada);
}

// Copies of this workstation (records of an older release name none) whose
// print died before their copy began, their spool files gone from the
// temporary folder the prints use.
void PlantaCopiasVelhas(int n) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string pasta = std::filesystem::canonical(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp").string();
  Planta(n, "null", "'\"" + pasta + "/quelm-spool-' || lpad(g::text, 12, '0') || '.prn\"'", "null", false);
}

// The client 1001 opened from the list and saved with the contact given.
int AbreGravaCliente(const std::string& contato) {
  const std::string respostas = g_trabalho + "/cliente.txt";
  std::ofstream(respostas) << "form F_Entidade2\n"
                              "  select ComboBox1 nome\n"
                              "  select ComboBox2 Contendo\n"
                              "  set Word_Search boa vista\n"
                              "  click B_Pesquisa\n"
                              "  cell ListaEntidades 0\n"
                              "  click B_Altera\n"
                              "  click B_Sair\n"
                              "end\n"
                              "form F_Entidade2_Detalhe\n"
                              "  click rbCliente\n"
                              "  click bbEditTipoEntidade\n"
                              "  click B_Sair\n"
                              "end\n"
                              "form F_Entidade2_Cliente\n"
                              "  set dbeContato "
                           << contato
                           << "\n"
                              "  select PageControl1 Endereços\n"
                              "  set dbeCEP 17012-000\n"
                              "  click B_Grava\n"
                              "end\n";
  std::vector<std::string> args = {g_host, "registry", "--answers", respostas};
  for (const std::string& a : Conexao()) args.push_back(a);
  return Roda(args, {}, "/dev/null", g_trabalho + "/cliente.err");
}

// The statements of the server's log lines (log_statement = all) as a psql
// script: each "statement:" or "execute ...:" record, with the values of its
// "DETAIL:  parameters:" line written in for $1, $2, ...
std::string ScriptDoLog(const std::string& log) {
  static const std::regex inicio(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)");
  std::vector<std::string> registros;
  std::istringstream in(log);
  for (std::string linha; std::getline(in, linha);) {
    if (std::regex_search(linha, inicio) || registros.empty()) {
      registros.push_back(linha);
    } else {
      registros.back() += "\n" + linha;
    }
  }
  static const std::regex parametro(R"(\$(\d+) = ('(?:[^']|'')*'|NULL))");
  static const std::regex marca(R"(\$(\d+))");
  std::string script;
  std::string pendente;
  auto fecha = [&](const std::map<int, std::string>& valores) {
    if (pendente.empty()) return;
    std::string sql;
    std::string::const_iterator desde = pendente.begin();
    for (std::sregex_iterator m(pendente.begin(), pendente.end(), marca), fim; m != fim; ++m) {
      const int n = std::stoi((*m)[1]);
      auto v = valores.find(n);
      sql.append(desde, (*m)[0].first);
      sql += v == valores.end() ? (*m)[0].str() : v->second;
      desde = (*m)[0].second;
    }
    sql.append(desde, pendente.cend());
    script += sql + ";\n";
    pendente.clear();
  };
  for (const std::string& r : registros) {
    size_t at = r.find("LOG:  statement: ");
    if (at != std::string::npos) {
      fecha({});
      pendente = r.substr(at + 17);
      continue;
    }
    at = r.find("LOG:  execute ");
    if (at != std::string::npos) {
      fecha({});
      const size_t dois = r.find(": ", at + 14);
      pendente = r.substr(dois + 2);
      continue;
    }
    at = r.find("DETAIL:  parameters: ");
    if (at != std::string::npos) {
      std::map<int, std::string> valores;
      const std::string lista = r.substr(at + 21);
      for (std::sregex_iterator m(lista.begin(), lista.end(), parametro), fim; m != fim; ++m)
        valores[std::stoi((*m)[1])] = (*m)[2];
      fecha(valores);
    }
  }
  fecha({});
  return script;
}

void Prepara() {
  g_host = bench_programa::Host();
  g_trabalho = bench_cluster::pasta + "/trabalho";
  std::filesystem::create_directories(g_trabalho);
  bench_cluster::CarregaDemo("bench");
  std::ofstream(g_trabalho + "/impressao.txt") << "printer-setup print\n";
  // The first print numbers and marks the invoice; the runs measured reprint it.
  if (ImprimeNota() != 0) throw std::runtime_error("the invoice 570101 did not print");
  // The statements of a client open and save, as psql is to send them: those
  // of a second run (the first one stores the user's preferences).
  if (AbreGravaCliente("COMPRAS 1") != 0)
    throw std::runtime_error("the client did not save: " + bench_cluster::LeArquivo(g_trabalho + "/cliente.err"));
  const std::string log = bench_cluster::pasta + "/server.log";
  const std::string::size_type antes = bench_cluster::LeArquivo(log).size();
  int status = 0;
  g_comandosCliente = bench_cluster::ComandosDoServidor([&] { status = AbreGravaCliente("COMPRAS 0"); });
  if (status != 0)
    throw std::runtime_error("the client did not save: " + bench_cluster::LeArquivo(g_trabalho + "/cliente.err"));
  g_scriptCliente = g_trabalho + "/cliente.sql";
  std::ofstream(g_scriptCliente) << ScriptDoLog(bench_cluster::LeArquivo(log).substr(antes));
}

void Conta(benchmark::State& state, long comandos) { state.counters["statements"] = static_cast<double>(comandos); }

void BM_ImprimeNotaContinua(benchmark::State& state) {
  for (auto _ : state)
    if (ImprimeNota() != 0) state.SkipWithError("the print failed");
  Conta(state, bench_cluster::ComandosDoServidor([] { ImprimeNota(); }));
}
BENCHMARK(BM_ImprimeNotaContinua)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImprimeUmItem(benchmark::State& state) {
  ImprimeCopias(state);
  CopiaUmItem();
  Conta(state, bench_cluster::ComandosDoServidor([] { ImprimeUmItem(); }));
  CopiaUmItem();
  const bench_cluster::TempoServidor t = bench_cluster::TempoDoServidor(
      [] { ImprimeUmItem(); }, {"quelm_compat.table_keys", "pg_catalog.pg_index i", "plan_cache_mode"});
  state.counters["server_ms"] = t.ms;
  state.counters["key_server_ms"] = t.marcadoMs;
  state.counters["key_statements"] = static_cast<double>(t.marcados);
}
BENCHMARK(BM_ImprimeUmItem)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImprimeUmItemFrio(benchmark::State& state) {
  ImprimeCopias(state, true);
  CopiaUmItem();
  Conta(state, bench_cluster::ComandosDoServidor([] { ImprimeUmItem("/dev/null", CacheVazio()); }));
  CopiaUmItem();
  const bench_cluster::TempoServidor t =
      bench_cluster::TempoDoServidor([] { ImprimeUmItem("/dev/null", CacheVazio()); }, {"parse_ident"});
  state.counters["server_ms"] = t.ms;
  state.counters["catalog_server_ms"] = t.marcadoMs;
  state.counters["catalog_statements"] = static_cast<double>(t.marcados);
}
BENCHMARK(BM_ImprimeUmItemFrio)->Unit(benchmark::kMillisecond)->UseRealTime();

// The company's next print after the records `planta` left, timed alone
// ("first_ms", and its "notices"), then the prints after it.
void ImprimeDepoisDe(benchmark::State& state, const std::function<void()>& planta) {
  planta();
  CopiaUmItem();
  const std::string saida = g_trabalho + "/plantados.out";
  const auto inicio = std::chrono::steady_clock::now();
  if (ImprimeUmItem(saida) != 0) state.SkipWithError("the first print failed");
  const double primeira =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  const std::string linhas = "\n" + bench_cluster::LeArquivo(saida);
  double avisos = 0;
  for (std::size_t p = linhas.find("\nnotice: "); p != std::string::npos; p = linhas.find("\nnotice: ", p + 1)) ++avisos;
  // What the first print left of them.
  std::vector<std::string> conta = Psql();
  conta.insert(conta.end(),
               {"-Atc", "SELECT COUNT(*) FROM quelm_mat.nota_saida_entrega WHERE entrega LIKE 'plantada-%'"});
  const std::string restantes = g_trabalho + "/plantados.restantes";
  if (Roda(conta, AmbientePsql(), restantes) != 0) state.SkipWithError("psql failed");
  ImprimeCopias(state);
  state.counters["first_ms"] = primeira;
  state.counters["notices"] = avisos;
  state.counters["left"] = std::atof(bench_cluster::LeArquivo(restantes).c_str());
}

void BM_ImprimeComRecusados(benchmark::State& state) {
  ImprimeDepoisDe(state, [&] { PlantaRecusados(static_cast<int>(state.range(0))); });
}
BENCHMARK(BM_ImprimeComRecusados)->Arg(2000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImprimeComOutraEstacao(benchmark::State& state) {
  ImprimeDepoisDe(state, [&] { PlantaDeOutraEstacao(static_cast<int>(state.range(0)), false); });
}
BENCHMARK(BM_ImprimeComOutraEstacao)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImprimeComSuperadas(benchmark::State& state) {
  ImprimeDepoisDe(state, [&] { PlantaDeOutraEstacao(static_cast<int>(state.range(0)), true); });
}
BENCHMARK(BM_ImprimeComSuperadas)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImprimeComCopiasVelhas(benchmark::State& state) {
  ImprimeDepoisDe(state, [&] { PlantaCopiasVelhas(static_cast<int>(state.range(0))); });
}
BENCHMARK(BM_ImprimeComCopiasVelhas)->Arg(2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PsqlUmaConsulta(benchmark::State& state) {
  std::vector<std::string> args = Psql();
  args.insert(args.end(), {"-c", "SELECT 1"});
  for (auto _ : state)
    if (Roda(args, AmbientePsql()) != 0) state.SkipWithError("psql failed");
}
BENCHMARK(BM_PsqlUmaConsulta)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClienteAbreGrava(benchmark::State& state) {
  int n = 0;
  for (auto _ : state)
    if (AbreGravaCliente("COMPRAS " + std::to_string(++n % 2)) != 0) state.SkipWithError("the save failed");
  Conta(state, g_comandosCliente);
}
BENCHMARK(BM_ClienteAbreGrava)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClientePsql(benchmark::State& state) {
  std::vector<std::string> args = Psql();
  args.insert(args.end(), {"-f", g_scriptCliente});
  const std::string erros = g_trabalho + "/psql.err";
  for (auto _ : state)
    if (Roda(args, AmbientePsql(), "/dev/null", erros) != 0) state.SkipWithError("psql failed");
  // The replay must be the same work: a statement psql could not run would
  // make it shorter.
  if (bench_cluster::LeArquivo(erros).find("ERROR") != std::string::npos)
    state.SkipWithError(("the replay failed: " + bench_cluster::LeArquivo(erros).substr(0, 400)).c_str());
  Conta(state, g_comandosCliente);
}
BENCHMARK(BM_ClientePsql)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return bench_cluster::RodaBenchmarks(argc, argv, "bench_host", Prepara); }
