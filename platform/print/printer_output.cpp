#include "platform/print/printer_output.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/print/rdprint.h"
#include "platform/rtl/fd.h"
#include "platform/rtl/signals.h"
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

using TStarted = std::set<std::pair<unsigned long long, unsigned long long>>;

[[noreturn]] void PortError(const std::string& path, const std::string& why) {
  throw EPrinter("Não foi possível abrir a porta \"" + path + "\": " + why);
}

bool IsDevice(const struct stat& st) { return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) || S_ISFIFO(st.st_mode); }
bool UnderDev(const std::string& path) { return path.rfind("/dev/", 0) == 0; }

// What the port is, looked at without opening it (opening a FIFO waits for
// its reader): a regular file, a device or FIFO, or nothing yet. A link is
// followed only when it leads to a device; under /dev only a device is a
// port (nothing is ever created there).
enum class TPort { Missing, Regular, Device };
TPort Examine(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT && !UnderDev(path)) return TPort::Missing;
    PortError(path, std::strerror(errno));
  }
  if (S_ISLNK(st.st_mode)) {
    struct stat target {};
    if (::stat(path.c_str(), &target) != 0 || !(S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode)))
      PortError(path, "é um link que não leva a um dispositivo");
    return TPort::Device;
  }
  if (IsDevice(st)) return TPort::Device;
  if (S_ISREG(st.st_mode) && !UnderDev(path)) return TPort::Regular;
  PortError(path, "não é um dispositivo nem um arquivo comum");
}

using TClock = std::chrono::steady_clock;

int MsLeft(TClock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

using rtl::TFd;

[[noreturn]] void Interrupted(const std::string& path) {
  throw EPrinter("O envio à porta \"" + path + "\" foi interrompido: o programa foi encerrado");
}

// SIGPIPE held back on this thread while it lives: a reader that closed
// early makes a write fail with EPIPE instead of ending the process; the
// SIGPIPE that write raised is taken back when it goes.
class TNoSigpipe {
 public:
  TNoSigpipe() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    waiting_ = ::sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe_, &previous_);
  }
  ~TNoSigpipe() {
    if (!waiting_) {
      const timespec now{0, 0};
      while (::sigtimedwait(&pipe_, nullptr, &now) == SIGPIPE) {
      }
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  TNoSigpipe(const TNoSigpipe&) = delete;
  TNoSigpipe& operator=(const TNoSigpipe&) = delete;

 private:
  sigset_t pipe_, previous_;
  bool waiting_ = false;  // one waited already: not this write's
};

// Writes every byte (the caller closes `fd`, also when it raises); a FIFO
// (opened without waiting) is waited for between writes, giving up when an
// ending signal waits.
void WriteAll(int fd, const std::string& path, std::string_view bytes, bool fifo = false) {
  TFd sinais;
  TNoSigpipe semSigpipe;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN && fifo) {
      if (rtl::EndRequested()) Interrupted(path);
      if (sinais.Get() < 0) sinais.Reset(rtl::EndRequestFd());
      pollfd fds[2] = {{fd, POLLOUT, 0}, {sinais.Get(), POLLIN, 0}};
      ::poll(fds, sinais.Get() >= 0 ? 2 : 1, sinais.Get() >= 0 ? -1 : 50);
      continue;
    }
    if (n <= 0) {
      const int err = n < 0 ? errno : ENOSPC;
      throw EPrinter("Erro ao gravar na porta \"" + path + "\": " + std::strerror(err));
    }
    done += static_cast<size_t>(n);
  }
}

// A FIFO opened for writing once it has a reader: waited for up to the
// bound, and given up when an ending signal waits.
int OpenFifo(const std::string& path) {
  const int waitMs = std::max(0, PrintSettings().PortWaitMs);
  const auto until = TClock::now() + std::chrono::milliseconds(waitMs);
  TFd sinais;
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0 || errno != ENXIO) return fd;
    if (rtl::EndRequested()) Interrupted(path);
    if (TClock::now() >= until)
      PortError(path, "ninguém leu a porta em " + std::to_string((waitMs + 999) / 1000) + " s");
    // Nothing tells when a reader comes: looked for again between short waits.
    if (sinais.Get() < 0) sinais.Reset(rtl::EndRequestFd());
    pollfd fds[1] = {{sinais.Get(), POLLIN, 0}};
    ::poll(fds, sinais.Get() >= 0 ? 1 : 0, std::min(50, MsLeft(until)));
  }
}

// A device or FIFO opened for writing (a FIFO once it has a reader);
// `fifo` tells which it is.
int OpenDevice(const std::string& path, bool& fifo) {
  struct stat named {};
  fifo = ::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
  const int fd = fifo ? OpenFifo(path) : ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) PortError(path, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !IsDevice(st) || S_ISFIFO(st.st_mode) != fifo) {
    ::close(fd);
    PortError(path, "não é um dispositivo");
  }
  return fd;
}

// The bytes to a device or FIFO as it is, through `fd` (closed here).
void WriteOpened(int fd, bool fifo, std::string_view bytes, const std::string& path) {
  try {
    WriteAll(fd, path, bytes, fifo);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw EPrinter("Erro ao gravar na porta \"" + path + "\": " + std::strerror(errno));
}

void WriteDevice(std::string_view bytes, const std::string& path) {
  bool fifo = false;
  const int fd = OpenDevice(path, fifo);
  WriteOpened(fd, fifo, bytes, path);
}

// A regular file is started afresh, or appended to when the run (`started`)
// has begun it already; a missing one is created (never through a link).
void WriteRegular(const std::string& bytes, const std::string& path, bool missing, TStarted* started) {
  const int flags = O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | (missing ? O_CREAT | O_EXCL : 0);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) PortError(path, errno == ELOOP ? "é um link que não leva a um dispositivo" : std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    PortError(path, "não é um arquivo comum");
  }
  const auto id =
      std::make_pair(static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino));
  const bool begun = started != nullptr && started->count(id) != 0;
  if ((begun ? ::lseek(fd, 0, SEEK_END) : ::ftruncate(fd, 0)) < 0) {
    const int err = errno;
    ::close(fd);
    throw EPrinter("Erro ao gravar na porta \"" + path + "\": " + std::strerror(err));
  }
  if (started != nullptr) started->insert(id);
  try {
    WriteAll(fd, path, bytes);
  } catch (...) {
    ::close(fd);
    throw;
  }
  if (::close(fd) != 0) throw EPrinter("Erro ao gravar na porta \"" + path + "\": " + std::strerror(errno));
}

// The bytes whole in a new spool file, synced: a hand-over's report for a
// device or FIFO, sent to it once the hand-over is settled. The file is
// named first and told to the hand-over's hook, then made at that name, new
// and exclusive; one not made whole is removed.
std::string Spool(const std::string& bytes, const std::string& port, const THandOver& handOver) {
  auto failure = [&](const std::string& why) {
    return EPrinter("Não foi possível guardar o relatório para a porta \"" + port + "\": " + why);
  };
  // 12 characters of 62: about 71 bits, beyond guessing.
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[kSpoolRandom];
  for (std::size_t got = 0; got < sizeof random;) {
    const ssize_t n = ::getrandom(random + got, sizeof random - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw failure(std::strerror(errno));
    got += static_cast<std::size_t>(n);
  }
  // Named by its whole path, resolved: the path a later print checks.
  const std::string folder = SpoolFolder();
  if (folder.empty()) throw failure(std::strerror(errno));
  std::string file = rtl::IncludeTrailingPathDelimiter(folder) + std::string(kSpoolPrefix);
  for (unsigned char b : random) file += kChars[b % 62];
  file += kSpoolSuffix;
  if (handOver.BeforeSpool) handOver.BeforeSpool(file, port);
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd < 0) throw failure(std::strerror(errno));
  int err = 0;
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(file.c_str());
    throw failure(std::strerror(err));
  }
  return file;
}

THandOver*& CurrentHandOver() {
  static THandOver* current = nullptr;
  return current;
}

// `spooled`: it went into a hand-over's spool file, to be copied to the
// port later (the run's next delivery is its own).
std::string WriteFile(const std::string& bytes, const std::string& path, TStarted* started, TPrintRun* run,
                      bool& spooled) {
  spooled = false;
  const TPort kind = Examine(path);
  if (kind != TPort::Device) {
    WriteRegular(bytes, path, kind == TPort::Missing, started);
    return path + " (a file)";
  }
  if (THandOver* h = CurrentHandOver()) {
    THandOver::TSpooled s{Spool(bytes, path, *h), path};
    if (run != nullptr) {
      s.Run = run;
      s.Delivery = run->Deliveries().size();
    }
    h->Add(std::move(s));
    spooled = true;
  } else {
    WriteDevice(bytes, path);
  }
  return path + " (a device)";
}

// What a command wrote on its error output, trimmed, at most a few lines.
std::string ReadBack(FILE* f) {
  std::string text;
  if (!f) return text;
  std::rewind(f);
  char buf[1024];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < 2000) text.append(buf, n);
  if (text.size() > 2000) text.resize(2000);
  for (char& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return rtl::Trim(text);
}

// What a wait on the command saw.
struct TSeen {
  bool ended = false;     // it ended (not reaped yet)
  bool writable = false;  // the pipe takes more
  bool signal = false;    // an ending signal waits
  bool timeout = false;   // `until` came
};

// Waits until the command `pid` ends, the pipe (when given) takes more, an
// ending signal waits (when `signals`) or `until` comes. The command's end
// is watched through its pidfd and the signals through their signalfd when
// there are those; without them, looked for again between short waits.
TSeen Await(pid_t pid, int pidfd, int pipe, int sigfd, bool signals, TClock::time_point until) {
  for (;;) {
    pollfd fds[3];
    nfds_t n = 0;
    int atPipe = -1, atPid = -1;
    if (pipe >= 0) {
      atPipe = static_cast<int>(n);
      fds[n++] = {pipe, POLLOUT, 0};
    }
    if (pidfd >= 0) {
      atPid = static_cast<int>(n);
      fds[n++] = {pidfd, POLLIN, 0};
    }
    if (signals && sigfd >= 0) fds[n++] = {sigfd, POLLIN, 0};
    const bool blind = pidfd < 0 || (signals && sigfd < 0);
    const int r = ::poll(fds, n, blind ? std::min(50, MsLeft(until)) : MsLeft(until));
    if (r < 0 && errno != EINTR) throw EPrinter(std::string("Erro ao aguardar o spooler: ") + std::strerror(errno));
    TSeen seen;
    if (r > 0) {
      seen.writable = atPipe >= 0 && (fds[atPipe].revents & (POLLOUT | POLLERR)) != 0;
      seen.ended = atPid >= 0 && (fds[atPid].revents & POLLIN) != 0;
    }
    if (pidfd < 0) {
      siginfo_t info{};
      seen.ended =
          ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
    }
    seen.signal = signals && rtl::EndRequested();
    seen.timeout = TClock::now() >= until;
    if (seen.ended || seen.writable || seen.signal || seen.timeout) return seen;
  }
}

// What a command asked to end, or past its bound, is given to end by itself
// at each step (after a request when it has the whole job; after SIGTERM).
constexpr int kGraceMs = 2000;

// A child's signals: the mask from before any deferral of the ending
// signals, SIGPIPE at its default (whatever this process does with it).
void ChildSignals(posix_spawnattr_t& attr) {
  const sigset_t mask = rtl::MaskBeforeDeferral();
  posix_spawnattr_setsigmask(&attr, &mask);
  sigset_t byDefault;
  sigemptyset(&byDefault);
  sigaddset(&byDefault, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &byDefault);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// Ends a child that did not end by itself: SIGTERM, then SIGKILL after a
// grace. A stopped child is woken to take its SIGTERM.
void EndChild(pid_t pid, int pidfd) {
  ::kill(pid, SIGTERM);
  ::kill(pid, SIGCONT);
  if (!Await(pid, pidfd, -1, -1, false, TClock::now() + std::chrono::milliseconds(kGraceMs)).ended)
    ::kill(pid, SIGKILL);
}

// Runs a question to the spooler (nothing on its input, its output read
// back) and gives its exit status; -1 when it could not run or did not end
// by itself: it has the spooler's bound and is ended when an ending signal
// waits.
int Capture(const std::vector<std::string>& args, std::string& out) {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::tmpfile(), &std::fclose);
  if (!f) return -1;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fileno(f.get()), 1);
  posix_spawn_file_actions_adddup2(&fa, fileno(f.get()), 2);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  ChildSignals(attr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  const auto until = TClock::now() + std::chrono::milliseconds(std::max(1, PrintSettings().SpoolerTimeoutMs));
  TFd pidfd{static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))};
  TFd signals{rtl::EndRequestFd()};
  const bool ended = Await(pid, pidfd.Get(), -1, signals.Get(), true, until).ended;
  if (!ended) EndChild(pid, pidfd.Get());
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  out = ReadBack(f.get());
  if (!ended || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// CUPS's lp, which names a stopped scheduler as a missing printer.
bool IsCupsLp(const TOutputTarget& t) {
  const std::string& cmd = t.Argv.front();
  const size_t slash = cmd.find_last_of('/');
  return cmd.substr(slash == std::string::npos ? 0 : slash + 1) == "lp";
}

// The job goes to the command's standard input through a pipe whose read
// end this process keeps as well: a write never meets a closed pipe, and
// what the command left unread stays in the pipe to be counted. The job is
// delivered only when the command read every byte and exited with 0. The
// ending signals wait while it runs (the command itself runs with the mask
// from before any deferral): one that comes ends the command, as does its
// bound, and is then delivered. A command ended, or killed by a signal,
// after it read the whole job leaves its outcome unknown.
std::string RunCommand(const std::string& bytes, const TOutputTarget& t) {
  if (t.Argv.empty()) throw EPrinter("Comando do spooler não informado");
  rtl::TDeferredSignals deferred;
  TFd signals{rtl::EndRequestFd()};
  // The command's error output is kept for the message of a failure.
  std::unique_ptr<FILE, int (*)(FILE*)> errors(std::tmpfile(), &std::fclose);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0)
    throw EPrinter(std::string("Não foi possível executar o spooler: ") + std::strerror(errno));
  const int in = fds[0], out = fds[1];
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  if (errors) posix_spawn_file_actions_adddup2(&fa, fileno(errors.get()), 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  ChildSignals(attr);
  std::vector<char*> argv;
  for (const auto& a : t.Argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, argv[0], &fa, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    ::close(in);
    ::close(out);
    throw EPrinter("Não foi possível executar o spooler \"" + Describe(t) + "\": " + std::strerror(rc));
  }
  const int boundMs = std::max(1, PrintSettings().SpoolerTimeoutMs);
  const auto until = TClock::now() + std::chrono::milliseconds(boundMs);
  TFd pidfd{static_cast<int>(::syscall(SYS_pidfd_open, pid, 0))};
  ::fcntl(out, F_SETFL, ::fcntl(out, F_GETFL) | O_NONBLOCK);
  int writeErr = 0;
  size_t done = 0;
  bool ended = false, asked = false, late = false;
  while (done < bytes.size()) {
    const ssize_t n = ::write(out, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
    } else if (n < 0 && errno == EAGAIN) {
      // The pipe is full: the command reads on, or has ended without reading.
      const TSeen seen = Await(pid, pidfd.Get(), out, signals.Get(), true, until);
      ended = seen.ended;
      asked = !ended && seen.signal;
      late = !ended && !asked && seen.timeout;
      if (ended || asked || late) break;
    } else {
      writeErr = n < 0 ? errno : EIO;
      break;
    }
  }
  ::close(out);
  auto unread = [in] {
    int n = 0;
    return ::ioctl(in, FIONREAD, &n) == 0 ? static_cast<size_t>(std::max(n, 0)) : 0;
  };
  if (!ended && !asked && !late) {
    const TSeen seen = Await(pid, pidfd.Get(), -1, signals.Get(), true, until);
    ended = seen.ended;
    asked = !ended && seen.signal;
    late = !ended && !asked && seen.timeout;
  }
  bool stopped = false;  // ended by this process
  if (!ended) {
    // A command that has the whole job may be handing it over: it ends by
    // itself if it can, else it is ended.
    if (asked && done == bytes.size() && unread() == 0)
      ended = Await(pid, pidfd.Get(), -1, -1, false, TClock::now() + std::chrono::milliseconds(kGraceMs)).ended;
    if (!ended) {
      EndChild(pid, pidfd.Get());
      stopped = true;
    }
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      ::close(in);
      throw EPrinter(std::string("Erro ao aguardar o spooler: ") + std::strerror(errno));
    }
  }
  const size_t left = unread();
  ::close(in);
  const size_t read = done - std::min(done, left);
  const bool exitedOk = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  if (!exitedOk && (stopped || WIFSIGNALED(status))) {
    const std::string why = late      ? "não terminou em " + std::to_string((boundMs + 999) / 1000) + " s"
                            : asked   ? "o programa foi encerrado enquanto ele rodava"
                            : stopped ? "foi encerrado"
                                      : "terminou com o sinal " + std::to_string(WTERMSIG(status));
    if (read == bytes.size() && writeErr == 0)
      throw EPrinterOutcomeUnknown("O spooler \"" + Describe(t) + "\" leu o relatório inteiro, mas " + why +
                                   " antes de dizer se o aceitou: não se sabe se foi impresso");
    throw EPrinter("O spooler \"" + Describe(t) + "\" não recebeu o relatório inteiro (leu " + std::to_string(read) +
                   " de " + std::to_string(bytes.size()) + " bytes): " + why);
  }
  if (!exitedOk) {
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const std::string said = ReadBack(errors.get());
    if (IsCupsLp(t) && CupsSchedulerStopped())
      throw EPrinter("O servidor de impressão (CUPS) não está em execução: o spooler \"" + Describe(t) +
                     "\" não entregou o relatório");
    throw EPrinter("O spooler \"" + Describe(t) + "\" recusou o relatório (código " + std::to_string(code) + ")" +
                   (said.empty() ? std::string() : ": " + said));
  }
  if (writeErr != 0)
    throw EPrinter("Erro ao enviar o relatório ao spooler \"" + Describe(t) + "\": " + std::strerror(writeErr));
  if (read < bytes.size())
    throw EPrinter("O spooler \"" + Describe(t) + "\" terminou sem ler o relatório inteiro (leu " +
                   std::to_string(read) + " de " + std::to_string(bytes.size()) + " bytes)");
  if (!t.Spooler) return "the command \"" + Describe(t) + "\"";
  return t.Printer.empty() ? std::string("the printer spooler, its default printer")
                           : "the printer spooler, printer " + t.Printer;
}

TPrintRun*& CurrentRun() {
  static TPrintRun* current = nullptr;
  return current;
}

}  // namespace

bool CupsSchedulerStopped() {
  std::string out;
  return Capture({"lpstat", "-r"}, out) == 0 && out.find("not running") != std::string::npos;
}

bool ValidPrinterName(std::string_view name) {
  if (name.empty() || name.size() > 127 || name[0] == '-') return false;
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || u == 0x7F || c == '/' || c == '\\' || c == '#' || c == '\'' || c == '"') return false;
  }
  return true;
}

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
                            const std::string& spoolerCommand, const std::string& impressora) {
  TOutputTarget t;
  if (usaGerenciadorImpr) {
    t.kind = TOutputTarget::Command;
    t.Argv = SplitCommand(spoolerCommand);
    if (t.Argv.empty()) throw EPrinter("Comando do spooler não informado");
    t.Spooler = true;
    t.Printer = impressora;
    if (!impressora.empty()) {
      if (!ValidPrinterName(impressora)) throw EPrinter("Nome de impressora inválido: \"" + impressora + "\"");
      t.Argv.push_back("-d");
      t.Argv.push_back(impressora);
    }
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

TOutputTarget OutputOf(const TRDprint& component) {
  if (const TPrintRun* run = TPrintRun::Current(); run != nullptr && run->Destination) return *run->Destination;
  const std::string& spooler =
      component.SpoolerCommand.empty() ? PrintSettings().SpoolerCommand : component.SpoolerCommand;
  const std::string& impressora = component.Impressora.empty() ? PrintSettings().Impressora : component.Impressora;
  return ResolveOutput(component.UsaGerenciadorImpr, component.PortaComunicacao, spooler, impressora);
}

std::string SendToPrinter(const std::string& bytes, const TOutputTarget& target, bool report) {
  TPrintRun* run = TPrintRun::Current();
  const TOutputTarget& t = run != nullptr && run->Destination ? *run->Destination : target;
  bool spooled = false;
  std::string where = t.kind == TOutputTarget::File
                          ? WriteFile(bytes, t.Path, run != nullptr ? &run->started_ : nullptr, run, spooled)
                          : RunCommand(bytes, t);
  if (run != nullptr) run->deliveries_.push_back({where, bytes.size(), report, !spooled});
  return where;
}

std::string SavePreviewFile(const std::string& folder, std::string_view prefix, std::string_view suffix,
                            std::string_view bytes) {
  std::string path;
  try {
    path = rtl::WriteNewFile(folder, prefix, suffix, bytes);
  } catch (const rtl::EInOutError& e) {
    throw EPrinter("Não foi possível gravar a visualização em \"" + folder + "\": " + e.Message);
  }
  if (TPrintRun* run = TPrintRun::Current()) run->previews_.push_back(path);
  return path;
}

TPrintRun::TPrintRun() : previous_(CurrentRun()) { CurrentRun() = this; }

TPrintRun::~TPrintRun() {
  if (CurrentRun() == this) CurrentRun() = previous_;
}

TPrintRun* TPrintRun::Current() { return CurrentRun(); }

THandOver::THandOver() : previous_(CurrentHandOver()) { CurrentHandOver() = this; }

THandOver::~THandOver() {
  if (CurrentHandOver() == this) CurrentHandOver() = previous_;
  Discard();
}

void THandOver::Discard() noexcept {
  Close();
  // Not sent: the print was not delivered.
  for (const TSpooled& s : spooled_) ::unlink(s.File.c_str());
  spooled_.clear();
}

void THandOver::Close() noexcept {
  for (TSpooled& s : spooled_) {
    if (s.Fd < 0) continue;
    const int fd = s.Fd;
    for (TSpooled& t : spooled_)
      if (t.Fd == fd) t.Fd = -1;
    ::close(fd);
  }
}

THandOver* THandOver::Current() { return CurrentHandOver(); }

void THandOver::Open() {
  for (std::size_t i = 0; i < spooled_.size(); ++i) {
    if (spooled_[i].Fd >= 0) continue;
    if (Examine(spooled_[i].Port) != TPort::Device) PortError(spooled_[i].Port, "não é um dispositivo");
    bool fifo = false;
    const int fd = OpenDevice(spooled_[i].Port, fifo);
    for (std::size_t k = i; k < spooled_.size(); ++k)
      if (spooled_[k].Port == spooled_[i].Port) {
        spooled_[k].Fd = fd;
        spooled_[k].Fifo = fifo;
      }
  }
}

void THandOver::Send() {
  if (CurrentHandOver() == this) CurrentHandOver() = previous_;
  std::vector<TSpooled> spooled = std::move(spooled_);
  spooled_.clear();
  kept_.clear();
  for (std::size_t i = 0; i < spooled.size(); ++i) {
    try {
      int fd = spooled[i].Fd;
      bool fifo = spooled[i].Fifo;
      if (fd < 0) {
        if (Examine(spooled[i].Port) != TPort::Device) PortError(spooled[i].Port, "não é um dispositivo");
        fd = OpenDevice(spooled[i].Port, fifo);
      }
      // The port goes with its last file.
      bool last = true;
      for (std::size_t k = i + 1; k < spooled.size(); ++k)
        if (spooled[k].Fd == fd && fd >= 0 && spooled[k].Port == spooled[i].Port) last = false;
      const std::string bytes = rtl::ReadFileBytes(spooled[i].File);
      if (last) {
        for (std::size_t k = i; k < spooled.size(); ++k)
          if (spooled[k].Fd == fd) spooled[k].Fd = -1;
        WriteOpened(fd, fifo, bytes, spooled[i].Port);
      } else {
        WriteAll(fd, spooled[i].Port, bytes, fifo);
      }
    } catch (const std::exception& e) {
      std::string kept;
      for (std::size_t k = i; k < spooled.size(); ++k) {
        kept += (kept.empty() ? "\"" : ", \"") + spooled[k].File + "\"";
        kept_.push_back(spooled[k].File);
        if (TPrintRun* run = spooled[k].Run; run != nullptr && spooled[k].Delivery < run->deliveries_.size())
          run->deliveries_[spooled[k].Delivery].Kept = "\"" + spooled[k].File + "\"";
      }
      // The ports still open go with the failure.
      spooled_ = std::move(spooled);
      for (std::size_t k = 0; k < i; ++k) spooled_[k].Fd = -1;
      Close();
      spooled_.clear();
      throw EPrinter(std::string(e.what()) + ". O relatório não chegou à porta; ficou guardado em " + kept +
                     ": envie-o de novo à impressora (a numeração não muda).");
    }
    if (TPrintRun* run = spooled[i].Run; run != nullptr && spooled[i].Delivery < run->deliveries_.size())
      run->deliveries_[spooled[i].Delivery].Delivered = true;
    ::unlink(spooled[i].File.c_str());
  }
}

}  // namespace prn
