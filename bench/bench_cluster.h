// The private host-database cluster of a benchmark: made with
// hostdb/hostdb.sh (run from the checkout, or from $QUELM_ROOT) in a
// temporary folder, with the database "bench" loaded, and removed at the
// end of the run, also when the benchmarks fail.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/db/session.h"

namespace bench_cluster {

// The cluster's folder, from the moment it is made.
inline std::string pasta;

inline std::string HostdbScript() {
  const char* root = std::getenv("QUELM_ROOT");
  std::string script = std::string(root ? root : ".") + "/hostdb/hostdb.sh";
  if (access(script.c_str(), X_OK) != 0) throw std::runtime_error("run from the checkout: no " + script);
  return script;
}

inline void Run(const std::string& command) {
  if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) throw std::runtime_error("failed: " + command);
}

// The whole text of a file.
inline std::string LeArquivo(const std::string& arquivo) {
  std::ifstream f(arquivo);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
}

// Where the password of the application user "quelm" is kept.
inline std::string ArquivoSenha() { return pasta + "/secrets/app_password"; }

// Makes and starts the cluster with the database "bench" loaded.
inline void Cria() {
  char dir[] = "/tmp/quelm-bench-XXXXXX";
  if (!mkdtemp(dir)) throw std::runtime_error("mkdtemp");
  pasta = dir;
  const std::string script = HostdbScript();
  Run(script + " init " + pasta + " --test");
  Run(script + " start " + pasta);
  Run(script + " createdb " + pasta + " bench");
  Run(script + " load " + pasta + " bench");
}

// What the server logs while `corre` runs, with the application user's
// setting `parametro` in the database `base` at `durante` for its new
// connections, and at `depois` afterwards (also when `corre` fails).
inline std::string LogDoServidor(const std::function<void()>& corre, const std::string& base,
                                 const std::string& parametro, const char* durante, const char* depois) {
  const std::string script = HostdbScript();
  const std::string log = pasta + "/server.log";
  auto ajusta = [&](const char* valor) {
    Run(script + " query " + pasta + " " + base + " \"ALTER ROLE quelm IN DATABASE " + base + " SET " + parametro +
        " = " + valor + "\"");
  };
  const std::string::size_type antes = LeArquivo(log).size();
  ajusta(durante);
  try {
    corre();
  } catch (...) {
    ajusta(depois);
    throw;
  }
  ajusta(depois);
  return LeArquivo(log).substr(antes);
}

// The statements the server receives from the application user's new
// connections to the database `base` while `corre` runs: the lines of the
// server's statement log (simple statements and prepared executions).
inline long ComandosDoServidor(const std::function<void()>& corre, const std::string& base = "bench") {
  std::istringstream linhas(LogDoServidor(corre, base, "log_statement", "'all'", "'none'"));
  long n = 0;
  for (std::string l; std::getline(linhas, l);)
    n += l.find("LOG:  statement: ") != std::string::npos || l.find("LOG:  execute ") != std::string::npos;
  return n;
}

// The server's time on what the application user's new connections to
// `base` send while `corre` runs, from its log (log_min_duration_statement
// = 0): `ms` all of it, `marcadoMs` that of the statements whose text holds
// one of `marcas` (each step the server logs: a parse, a bind, which plans,
// an execute, a simple statement) and `marcados` how many of them ran
// (executions and simple statements).
struct TempoServidor {
  double ms = 0;
  double marcadoMs = 0;
  long marcados = 0;
};
inline TempoServidor TempoDoServidor(const std::function<void()>& corre, const std::vector<std::string>& marcas,
                                     const std::string& base = "bench") {
  TempoServidor t;
  std::istringstream linhas(LogDoServidor(corre, base, "log_min_duration_statement", "0", "-1"));
  for (std::string l; std::getline(linhas, l);) {
    const std::string::size_type at = l.find("LOG:  duration: ");
    if (at == std::string::npos) continue;
    const double ms = std::strtod(l.c_str() + at + 16, nullptr);
    t.ms += ms;
    auto marcado = [&](const std::string& m) { return l.find(m) != std::string::npos; };
    if (std::none_of(marcas.begin(), marcas.end(), marcado)) continue;
    t.marcadoMs += ms;
    t.marcados += l.find(" ms  execute ") != std::string::npos || l.find(" ms  statement: ") != std::string::npos;
  }
  return t;
}

// The demo data (host/demo/*.sql, in the order of their names) loaded into
// `base` and analysed, as ./quelm demo does.
inline void CarregaDemo(const std::string& base) {
  const char* root = std::getenv("QUELM_ROOT");
  std::vector<std::string> arquivos;
  for (const auto& e : std::filesystem::directory_iterator(std::string(root ? root : ".") + "/host/demo"))
    if (e.path().extension() == ".sql") arquivos.push_back(e.path().string());
  std::sort(arquivos.begin(), arquivos.end());
  const std::string script = HostdbScript();
  for (const std::string& a : arquivos) Run(script + " sql " + pasta + " " + base + " " + a);
  Run(script + " analyze " + pasta + " " + base);
}

inline void Remove() {
  if (pasta.empty()) return;
  try {
    Run(HostdbScript() + " test-cleanup " + pasta);
  } catch (...) {
  }
}

// The databases of a benchmark at two sizes, by their number of rows:
// "bench" for `muitas` and a new "bench_poucas" for `poucas`, each loaded by
// `carrega` with its own number.
inline std::map<int, db::ConnectParams> DuasBases(int muitas, int poucas,
                                                  const std::function<void(const db::ConnectParams&, int)>& carrega) {
  const std::string senha = LeArquivo(ArquivoSenha());
  std::map<int, db::ConnectParams> bases;
  bases[muitas] = db::ConnectParams{pasta, 5432, "bench", "quelm", senha};
  bases[poucas] = db::ConnectParams{pasta, 5432, "bench_poucas", "quelm", senha};
  Run(HostdbScript() + " createdb " + pasta + " bench_poucas");
  Run(HostdbScript() + " load " + pasta + " bench_poucas");
  for (const auto& [n, params] : bases) carrega(params, n);
  return bases;
}

// The benchmarks of the command line on a new cluster that `prepara` readies
// (after Cria); a failure is printed after the program's name and gives 1.
inline int RodaBenchmarks(int argc, char** argv, const char* programa, const std::function<void()>& prepara) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  int rc = 0;
  try {
    Cria();
    prepara();
    benchmark::RunSpecifiedBenchmarks();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", programa, e.what());
    rc = 1;
  }
  Remove();
  benchmark::Shutdown();
  return rc;
}

}  // namespace bench_cluster
