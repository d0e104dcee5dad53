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
// - BM_ClienteAbreGrava: the registry's demo client 1001 opened from the
//   list and saved with another contact (and its billing postal code, which
//   the save checks); BM_ClientePsql: psql sending the
//   same statements (taken from the server's statement log of one such run,
//   the parameters written in), in one connection.
// Each iteration is one program run; the repetitions alternate between the
// sides (--benchmark_repetitions with interleaving) so that the load of a
// shared machine falls on both alike. The "statements" counter is what one
// run sends to the server.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end; run it from the checkout (or with QUELM_ROOT naming one).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string g_host;      // the quelm-host built beside this benchmark
std::string g_trabalho;  // a folder for previews, answers and outputs
std::string g_scriptCliente;
long g_comandosCliente = 0;

std::string Raiz() {
  const char* root = std::getenv("QUELM_ROOT");
  return root ? root : ".";
}

// Runs the program with the environment given on top of ours; its exit
// status (-1 for a signal). Its output goes to `saida`, its errors to `erros`.
int Roda(const std::vector<std::string>& args, const std::vector<std::string>& ambiente = {},
         const std::string& saida = "/dev/null", const std::string& erros = "/dev/null") {
  std::vector<std::string> a = args;
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = ambiente;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&acoes, 2, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int status = -1;
  if (posix_spawnp(&pid, argv[0], &acoes, nullptr, argv.data(), envp.data()) == 0) {
    int st = 0;
    ::waitpid(pid, &st, 0);
    status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  posix_spawn_file_actions_destroy(&acoes);
  return status;
}

std::vector<std::string> Conexao() {
  return {"--server", bench_cluster::pasta + "/bench", "--user", "quelm", "--password-file",
          bench_cluster::ArquivoSenha()};
}

// psql as the application user, with the session settings quelm-host's
// session takes.
std::vector<std::string> Psql() {
  // The server's own psql (as hostdb.sh runs it), not the wrapper in the path,
  // which spends longer choosing a cluster than psql connecting.
  const char* pgbin = std::getenv("QUELM_PGBIN");
  const std::string psql = std::string(pgbin ? pgbin : "/usr/lib/postgresql/15/bin") + "/psql";
  return {psql, "-X", "-q", "-h", bench_cluster::pasta, "-U", "quelm", "-d", "bench"};
}
std::vector<std::string> AmbientePsql() {
  return {"PGPASSWORD=" + bench_cluster::LeArquivo(bench_cluster::ArquivoSenha()),
          "PGOPTIONS=-c search_path=quelm_compat,pg_catalog,public -c datestyle=ISO,DMY -c intervalstyle=postgres "
          "-c extra_float_digits=1"};
}

int ImprimeNota() {
  std::vector<std::string> args = {g_host, "print", "ex_impressao_nota_saida_quorvel_continuo", "570101", "--preview",
                                   g_trabalho + "/preview"};
  for (const std::string& a : Conexao()) args.push_back(a);
  return Roda(args);
}

// The one-item copy of 570101, not printed yet: made (again) as 579101.
const char* const kCopiaUmItem = R"(
DELETE FROM quelm_mat.nota_saida_entrega WHERE tabela_documento = 'QUELM_MAT.NOTA_SAIDA' AND valor_documento = 579101;
DELETE FROM quelm_fis.tributacao_saida WHERE sequencial_nota_saida = 579101;
DELETE FROM quelm_ven.item_saida_produto WHERE sequencial_nota_saida = 579101;
DELETE FROM quelm_ven.conta_corrente_entidade WHERE sequencial_nota_saida = 579101;
DELETE FROM quelm_mat.nota_saida WHERE sequencial_nota_saida = 579101;
CREATE TEMP TABLE c_n AS SELECT * FROM quelm_mat.nota_saida WHERE sequencial_nota_saida = 570101;
UPDATE c_n SET sequencial_nota_saida = 579101, situacao = 'G';
INSERT INTO quelm_mat.nota_saida SELECT * FROM c_n;
CREATE TEMP TABLE c_i AS SELECT * FROM quelm_ven.item_saida_produto WHERE sequencial_nota_saida = 570101
  ORDER BY id_item_saida_produto LIMIT 1;
UPDATE c_i SET sequencial_nota_saida = 579101,
  id_item_saida_produto = (SELECT max(id_item_saida_produto) + 1 FROM quelm_ven.item_saida_produto);
INSERT INTO quelm_ven.item_saida_produto SELECT * FROM c_i;
CREATE TEMP TABLE c_t AS SELECT * FROM quelm_fis.tributacao_saida WHERE sequencial_nota_saida = 570101;
UPDATE c_t SET sequencial_nota_saida = 579101, sequencial_tributacao_saida = sequencial_tributacao_saida + 9000000;
INSERT INTO quelm_fis.tributacao_saida SELECT * FROM c_t;
CREATE TEMP TABLE c_c AS SELECT * FROM quelm_ven.conta_corrente_entidade WHERE sequencial_nota_saida = 570101;
UPDATE c_c SET sequencial_nota_saida = 579101,
  sequencial_conta_corrente_entidade = sequencial_conta_corrente_entidade + 9000000;
INSERT INTO quelm_ven.conta_corrente_entidade SELECT * FROM c_c;
)";

void CopiaUmItem() {
  bench_cluster::Run(bench_cluster::HostdbScript() + " sql " + bench_cluster::pasta + " bench " + g_trabalho +
                     "/copia.sql > /dev/null");
}

int ImprimeUmItem() {
  std::vector<std::string> args = {g_host,     "print", "ex_impressao_nota_saida_quorvel_continuo", "579101", "--port",
                                   g_trabalho + "/porta.escp", "--answers", g_trabalho + "/impressao.txt"};
  for (const std::string& a : Conexao()) args.push_back(a);
  return Roda(args);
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
  char exe[PATH_MAX] = {0};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) throw std::runtime_error("no /proc/self/exe");
  // QUELM_HOST_BIN: another quelm-host to measure (and QUELM_PLUGIN its library).
  const char* outro = std::getenv("QUELM_HOST_BIN");
  g_host = outro ? outro : (fs::path(exe).parent_path().parent_path() / "host" / "quelm-host").string();
  if (access(g_host.c_str(), X_OK) != 0) throw std::runtime_error("no " + g_host + ": build it first");
  g_trabalho = bench_cluster::pasta + "/trabalho";
  fs::create_directories(g_trabalho);
  const std::string script = bench_cluster::HostdbScript();
  std::vector<std::string> arquivos;
  for (const auto& e : fs::directory_iterator(Raiz() + "/host/demo"))
    if (e.path().extension() == ".sql") arquivos.push_back(e.path().string());
  std::sort(arquivos.begin(), arquivos.end());
  for (const std::string& a : arquivos) bench_cluster::Run(script + " sql " + bench_cluster::pasta + " bench " + a);
  bench_cluster::Run(script + " analyze " + bench_cluster::pasta + " bench");
  std::ofstream(g_trabalho + "/copia.sql") << kCopiaUmItem;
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
  for (auto _ : state) {
    state.PauseTiming();
    CopiaUmItem();
    state.ResumeTiming();
    if (ImprimeUmItem() != 0) state.SkipWithError("the print failed");
  }
  CopiaUmItem();
  Conta(state, bench_cluster::ComandosDoServidor([] { ImprimeUmItem(); }));
}
BENCHMARK(BM_ImprimeUmItem)->Unit(benchmark::kMillisecond)->UseRealTime();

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
