// Running the built quelm-host and psql as a user runs them, against a
// database of the benchmark's cluster (bench_cluster.h); and the one-item
// invoice the print benchmarks print.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_cluster.h"

extern char** environ;

namespace bench_programa {

// The quelm-host built beside the benchmark (its executable in build/bench/),
// or the one QUELM_HOST_BIN names (and QUELM_PLUGIN its library).
inline std::string Host() {
  const char* outro = std::getenv("QUELM_HOST_BIN");
  if (outro) return outro;
  char exe[PATH_MAX] = {0};
  if (readlink("/proc/self/exe", exe, sizeof exe - 1) <= 0) throw std::runtime_error("no /proc/self/exe");
  const std::string host = (std::filesystem::path(exe).parent_path().parent_path() / "host" / "quelm-host").string();
  if (access(host.c_str(), X_OK) != 0) throw std::runtime_error("no " + host + ": build it first");
  return host;
}

// Runs the program with the environment given on top of ours; its exit
// status (-1 for a signal). Its output goes to `saida`, its errors to `erros`.
inline int Roda(const std::vector<std::string>& args, const std::vector<std::string>& ambiente = {},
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

// quelm-host's options for the database `base` as the application user.
inline std::vector<std::string> Conexao(const std::string& base = "bench") {
  const std::string servidor = bench_cluster::pasta + "/" + base;
  return {"--server", servidor, "--user", "quelm", "--password-file", bench_cluster::ArquivoSenha()};
}

// psql as the application user on `base`, with the session settings
// quelm-host's session takes (AmbientePsql).
inline std::vector<std::string> Psql(const std::string& base = "bench") {
  // The server's own psql (as hostdb.sh runs it), not the wrapper in the path,
  // which spends longer choosing a cluster than psql connecting.
  const char* pgbin = std::getenv("QUELM_PGBIN");
  const std::string psql = std::string(pgbin ? pgbin : "/usr/lib/postgresql/15/bin") + "/psql";
  return {psql, "-X", "-q", "-h", bench_cluster::pasta, "-U", "quelm", "-d", base};
}
inline std::vector<std::string> AmbientePsql() {
  return {"PGPASSWORD=" + bench_cluster::LeArquivo(bench_cluster::ArquivoSenha()),
          "PGOPTIONS=-c search_path=quelm_compat,pg_catalog,public -c datestyle=ISO,DMY -c intervalstyle=postgres "
          "-c extra_float_digits=1"};
}

// The one-item copy of the outgoing invoice 570101, not printed yet: made
// (again) as 579101.
inline const char* const kCopiaUmItem = R"(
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

// Makes the copy 579101 (again) in `base`, its script written in `pasta`.
inline void CopiaUmItem(const std::string& pasta, const std::string& base = "bench") {
  const std::string script = pasta + "/copia.sql";
  std::ofstream(script) << kCopiaUmItem;
  bench_cluster::Run(bench_cluster::HostdbScript() + " sql " + bench_cluster::pasta + " " + base + " " + script);
}

}  // namespace bench_programa
