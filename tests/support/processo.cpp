/*
 * Spawns a child with its streams bound to files, waits for it and turns the raw wait status into
 * a TFim. Roda chains the steps: Inicia gives a pid or an errno, Espera reaps that pid and
 * Decodifica reads its status, then the two files are read back. Each pid may be waited for once,
 * since the wait reaps it.
 */
#include "tests/support/processo.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

extern char** environ;

namespace processo {

std::ostream& operator<<(std::ostream& out, const TFim& fim) {
  // The order matters: a child killed at its bound has both Esgotado and Sinal 9 set, and must be
  // told as the former.
  if (fim.ErroInicio != 0) return out << "not started: " << std::strerror(fim.ErroInicio);
  if (fim.Esgotado) return out << "still running past its bound, killed";
  if (fim.Sinal != 0) return out << "killed by signal " << fim.Sinal << " (" << ::strsignal(fim.Sinal) << ")";
  return out << "exit status " << fim.Status;
}

// A status that is neither an exit nor a death by signal leaves Status at -1, so Saiu() stays
// false.
TFim Decodifica(int estado) {
  TFim fim;
  if (WIFEXITED(estado))
    fim.Status = WEXITSTATUS(estado);
  else if (WIFSIGNALED(estado))
    fim.Sinal = WTERMSIG(estado);
  return fim;
}

pid_t Inicia(const std::vector<std::string>& argv, const std::filesystem::path& saida,
             const std::filesystem::path& erros, const std::vector<std::string>& ambiente, int& erro,
             const std::filesystem::path& pastaAtual) {
  std::vector<char*> args, env;
  // The pointers borrow the strings of `argv` and `ambiente`, which must stay unchanged until the
  // spawn returns.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : ambiente) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&acoes, 1, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&acoes, 2, erros.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // File actions run in the order they were added, so relative `saida` and `erros` are opened from
  // the caller's folder, before this change of folder.
  if (!pastaAtual.empty()) posix_spawn_file_actions_addchdir_np(&acoes, pastaAtual.c_str());
  pid_t pid = 0;
  erro = argv.empty()
             ? EINVAL
             : ::posix_spawnp(&pid, args[0], &acoes, nullptr, args.data(), ambiente.empty() ? environ : env.data());
  posix_spawn_file_actions_destroy(&acoes);
  return erro == 0 ? pid : 0;
}

TFim Espera(pid_t pid, std::chrono::seconds limite) {
  // waitpid takes 0 and negative numbers as groups of children, so a pid from a failed start must
  // not reach it.
  if (pid <= 0) {
    TFim fim;
    fim.ErroInicio = ECHILD;
    return fim;
  }
  bool esgotado = false;
  if (limite.count() > 0) {
    // The child's end, or the bound, whichever comes first.
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      const auto fim = std::chrono::steady_clock::now() + limite;
      int n = 0;
      for (;;) {
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
        // After an interruption only the time left is waited: with a bound of 5 s interrupted at 2
        // s, the next poll gets 3000 ms. The floor of 0 matters because a negative timeout would
        // wait forever.
        n = ::poll(&p, 1, static_cast<int>(std::max<long long>(resta.count(), 0)));
        if (!(n < 0 && errno == EINTR)) break;
      }
      ::close(pidfd);
      if (n == 0) {
        esgotado = true;
        ::kill(pid, SIGKILL);
      }
    }
  }
  int estado = 0;
  // This also reaps a child killed just above, which would otherwise stay a zombie.
  while (::waitpid(pid, &estado, 0) < 0) {
    if (errno != EINTR) {
      TFim fim;
      fim.ErroInicio = errno;
      return fim;
    }
  }
  TFim fim = Decodifica(estado);
  fim.Esgotado = esgotado;
  return fim;
}

namespace {

std::string Le(const std::filesystem::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TExecucao Roda(const std::vector<std::string>& argv, const std::filesystem::path& pasta, const std::string& nome,
               const std::vector<std::string>& ambiente, std::chrono::seconds limite) {
  const std::filesystem::path saida = pasta / (nome + ".out"), erros = pasta / (nome + ".err");
  TExecucao r;
  int erro = 0;
  const pid_t pid = Inicia(argv, saida, erros, ambiente, erro);
  if (pid == 0)
    r.fim.ErroInicio = erro;
  else
    r.fim = Espera(pid, limite);
  r.saida = Le(saida);
  r.erros = Le(erros);
  return r;
}

}  // namespace processo
