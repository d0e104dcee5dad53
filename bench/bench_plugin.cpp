// The plug-in's life as the host lives it: load, DBSync and LibExit.
//
// BM_ProcessoHost runs each time a whole host process (this program again,
// in its child mode): connect to the host database, write the session rows
// in the open transaction, load libquelm_plugin.so, DBSync, LibExit, unload,
// commit, exit. BM_ProcessoSemBiblioteca is the same process without the
// library (connect, write the rows, delete them, commit), so the difference
// is what the library costs. BM_BibliotecaNoProcesso repeats load, DBSync,
// LibExit and unload inside one process on one session; the host's own
// statements around them (the session rows it writes, its commit) run with
// the clock stopped.
//
// The benchmark makes its own cluster (bench_cluster.h) and removes it at
// the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/bench_cluster.h"
#include "host/U_Host_Biblioteca.h"
#include "host/U_Host_Sessao.h"
#include "platform/db/session.h"

extern char** environ;

namespace {

TConexaoHost g_conexao;

// The host's connection to the benchmark's cluster.
void PreparaConexao() {
  g_conexao.Servidor = bench_cluster::pasta + "/bench";
  g_conexao.Usuario = "quelm";
  g_conexao.Senha = bench_cluster::LeArquivo(bench_cluster::ArquivoSenha());
}

// The child: one host process. The password file is read, never passed.
int Ciclo(const char* modo, const char* servidor, const char* arquivoSenha) {
  try {
    TConexaoHost c;
    c.Servidor = servidor;
    c.Usuario = "quelm";
    c.Senha = bench_cluster::LeArquivo(arquivoSenha);
    auto sessao = AbreSessaoHost(c);
    sessao->StartTransaction();
    GravaSessaoBDE(*sessao, c);
    if (std::strcmp(modo, "--com-biblioteca") == 0) {
      TBibliotecaHost biblioteca(BibliotecaPadrao());
      biblioteca.DBSync(sessao.get());
      biblioteca.LibExit();
    } else {
      sessao->Execute("delete quelm.quelm_session where name like '*BDE*%'", {});
    }
    sessao->Commit();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_plugin child: %s\n", e.what());
    return 1;
  }
}

void Processo(benchmark::State& state, const char* modo) {
  std::string self = "/proc/self/exe";
  char caminho[4096];
  const ssize_t n = ::readlink(self.c_str(), caminho, sizeof caminho - 1);
  if (n <= 0) {
    state.SkipWithError("no /proc/self/exe");
    return;
  }
  std::string programa(caminho, static_cast<size_t>(n));
  std::string m = modo, servidor = g_conexao.Servidor, senha = bench_cluster::ArquivoSenha();
  char* argv[] = {programa.data(), m.data(), servidor.data(), senha.data(), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    if (posix_spawn(&pid, programa.c_str(), nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("spawn failed");
      return;
    }
    int st = 0;
    ::waitpid(pid, &st, 0);
    if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) {
      state.SkipWithError("the host process failed");
      return;
    }
  }
}

void BM_ProcessoHost(benchmark::State& state) { Processo(state, "--com-biblioteca"); }
BENCHMARK(BM_ProcessoHost)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ProcessoSemBiblioteca(benchmark::State& state) { Processo(state, "--sem-biblioteca"); }
BENCHMARK(BM_ProcessoSemBiblioteca)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BibliotecaNoProcesso(benchmark::State& state) {
  auto sessao = AbreSessaoHost(g_conexao);
  const std::string arquivo = BibliotecaPadrao();
  for (auto _ : state) {
    state.PauseTiming();
    sessao->StartTransaction();
    GravaSessaoBDE(*sessao, g_conexao);
    state.ResumeTiming();
    {
      TBibliotecaHost biblioteca(arquivo);
      biblioteca.DBSync(sessao.get());
      biblioteca.LibExit();
    }
    state.PauseTiming();
    sessao->Commit();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BibliotecaNoProcesso)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strncmp(argv[1], "--", 2) == 0 && std::strstr(argv[1], "biblioteca") != nullptr)
    return Ciclo(argv[1], argv[2], argv[3]);
  return bench_cluster::RodaBenchmarks(argc, argv, "bench_plugin", PreparaConexao);
}
