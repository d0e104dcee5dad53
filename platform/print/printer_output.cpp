#include "platform/print/printer_output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"

extern char** environ;

namespace prn {
namespace {

std::string Describe(const TOutputTarget& t) {
  if (t.kind == TOutputTarget::File) return t.Path;
  std::string s;
  for (const auto& a : t.Argv) s += (s.empty() ? "" : " ") + a;
  return s;
}

// "LPT1" -> /dev/lp0 and the like; empty when `port` is no port name.
std::string PortDevice(const std::string& port) {
  std::string p = rtl::UpperCase(port);
  if (!p.empty() && p.back() == ':') p.pop_back();
  if (p == "PRN") return "/dev/lp0";
  if (p.size() == 4 && p[3] >= '1' && p[3] <= '9') {
    const std::string n(1, static_cast<char>(p[3] - 1));
    if (p.compare(0, 3, "LPT") == 0) return "/dev/lp" + n;
    if (p.compare(0, 3, "COM") == 0) return "/dev/ttyS" + n;
  }
  return {};
}

void WriteFile(const std::string& bytes, const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0)
    throw EPrinter("Não foi possível abrir a porta \"" + path + "\": " + std::strerror(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int err = errno;
      ::close(fd);
      throw EPrinter("Erro ao gravar na porta \"" + path + "\": " + std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0)
    throw EPrinter("Erro ao gravar na porta \"" + path + "\": " + std::strerror(errno));
}

void RunCommand(const std::string& bytes, const TOutputTarget& t) {
  if (t.Argv.empty()) throw EPrinter("Comando do spooler não informado");
  // A socket pair rather than a pipe: send() with MSG_NOSIGNAL reports a
  // command that stops reading as an error instead of raising SIGPIPE.
  int sv[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sv) != 0)
    throw EPrinter(std::string("Não foi possível executar o spooler: ") + std::strerror(errno));
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, sv[1], 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : t.Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  ::close(sv[1]);
  if (rc != 0) {
    ::close(sv[0]);
    throw EPrinter("Não foi possível executar o spooler \"" + Describe(t) + "\": " + std::strerror(rc));
  }
  ::shutdown(sv[0], SHUT_RD);
  int sendErr = 0;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(sv[0], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sendErr = errno;
      break;
    }
    done += static_cast<size_t>(n);
  }
  ::close(sv[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw EPrinter(std::string("Erro ao aguardar o spooler: ") + std::strerror(errno));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    throw EPrinter("O spooler \"" + Describe(t) + "\" terminou com erro (código " + std::to_string(code) + ")");
  }
  if (sendErr != 0)
    throw EPrinter("Erro ao enviar o relatório ao spooler \"" + Describe(t) + "\": " + std::strerror(sendErr));
}

}  // namespace

std::vector<std::string> SplitCommand(std::string_view command) {
  std::vector<std::string> words;
  std::string cur;
  bool inWord = false;
  char quote = 0;
  for (char c : command) {
    if (quote) {
      if (c == quote) quote = 0;
      else cur += c;
    } else if (c == '"' || c == '\'') {
      quote = c;
      inWord = true;
    } else if (c == ' ' || c == '\t') {
      if (inWord) words.push_back(std::move(cur));
      cur.clear();
      inWord = false;
    } else {
      cur += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(cur));
  return words;
}

TOutputTarget ResolveOutput(bool usaGerenciadorImpr, const std::string& portaComunicacao,
                            const std::string& spoolerCommand) {
  TOutputTarget t;
  if (usaGerenciadorImpr) {
    t.kind = TOutputTarget::Command;
    t.Argv = SplitCommand(spoolerCommand);
    if (t.Argv.empty()) throw EPrinter("Comando do spooler não informado");
    return t;
  }
  const std::string port = rtl::Trim(portaComunicacao);
  if (port.empty()) throw EPrinter("Porta de comunicação não informada");
  if (port[0] == '|') {
    t.kind = TOutputTarget::Command;
    t.Argv = SplitCommand(std::string_view(port).substr(1));
    if (t.Argv.empty()) throw EPrinter("Comando do spooler não informado");
    return t;
  }
  t.kind = TOutputTarget::File;
  const std::string dev = PortDevice(port);
  t.Path = dev.empty() ? port : dev;
  return t;
}

void SaveFile(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  if (f) f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (f) f.close();
  if (!f) throw EPrinter("Não foi possível gravar a visualização em \"" + path + "\"");
}

void SendToPrinter(const std::string& bytes, const TOutputTarget& target) {
  if (target.kind == TOutputTarget::File) WriteFile(bytes, target.Path);
  else RunCommand(bytes, target);
}

}  // namespace prn
