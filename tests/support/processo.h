// Running a child process in a test (quelm-host, a spooler stand-in, a
// server's tool) and telling how it ended: an exit status, or a death by a
// signal, which never passes for a status.
//
//   const processo::TExecucao r = processo::Roda({QUELM_HOST, "--help"}, pasta);
//   ASSERT_EQ(r.fim, 0) << r.erros;  // "killed by signal 11 (Segmentation fault)" when it crashed
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace processo {

// How a child ended. Equal to a number only when it exited with that status.
struct TFim {
  int Status = -1;        // its exit status, when it exited
  int Sinal = 0;          // the signal that ended it
  int ErroInicio = 0;     // errno when it could not be started
  bool Esgotado = false;  // it ran past its bound and was killed
  bool Saiu() const { return ErroInicio == 0 && Sinal == 0 && !Esgotado && Status >= 0; }
};

inline bool operator==(const TFim& fim, int status) { return fim.Saiu() && fim.Status == status; }
// "exit status 1", "killed by signal 11 (Segmentation fault)", "not started: ...".
std::ostream& operator<<(std::ostream& out, const TFim& fim);

// The status waitpid gave, decoded.
TFim Decodifica(int estado);

// No bound: the child is waited for as long as it takes (ctest's timeout
// still holds).
inline constexpr std::chrono::seconds kSemLimite{0};

// Starts `argv` (argv[0] a path, or a name looked up in PATH) with its
// standard input from /dev/null and its output and error output into the
// files; `ambiente` replaces the environment when it is not empty, and
// `pastaAtual`, when given, is its current folder. 0 when it cannot start
// (`erro` then holds errno).
pid_t Inicia(const std::vector<std::string>& argv, const std::filesystem::path& saida,
             const std::filesystem::path& erros, const std::vector<std::string>& ambiente, int& erro,
             const std::filesystem::path& pastaAtual = {});

// Waits for the child; one still running past `limite` (when one is given)
// is killed and told as such.
TFim Espera(pid_t pid, std::chrono::seconds limite = kSemLimite);

struct TExecucao {
  TFim fim;
  std::string saida, erros;
};

// Runs `argv` to its end, its output and error output kept in files of
// `pasta` (named after `nome`) and read back.
TExecucao Roda(const std::vector<std::string>& argv, const std::filesystem::path& pasta,
               const std::string& nome = "processo", const std::vector<std::string>& ambiente = {},
               std::chrono::seconds limite = kSemLimite);

}  // namespace processo
