/*
 * Runs a private cupsd whose one raw queue prints to a loopback socket held by this process. Start
 * writes the configuration, opens the listener, forks cupsd, points CUPS_SERVER at its socket and
 * then adds the queue with the CUPS tools. A job travels from a client through cupsd and its
 * socket backend to the Listen thread, which stores the bytes where Jobs waits for them. The mutex
 * guards the stored jobs and the stop flag shared with that thread. The destructor takes things
 * down in reverse: server, thread, listener, environment, folder.
 */
#include "tests/support/test_cups.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace test_cups {
namespace {

namespace fs = std::filesystem;

// Folder names are this prefix, the pid of the test process and a random suffix; RemoveStale reads
// the pid back, so both places must keep the same form.
const char* const kPrefix = "quelm-cups-";

// A program in PATH or in the system folders CUPS installs into.
std::string Find(const std::string& name) {
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // Appended last, so a program found through PATH wins over the system folders.
  path += ":/usr/sbin:/usr/bin:/sbin:/bin";
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Folders of runs that are gone (their process no longer exists).
void RemoveStale(const fs::path& base) {
  // With the error code given, a base folder that cannot be opened yields no entries instead of an
  // exception.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(base, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind(kPrefix, 0) != 0) continue;
    // strtol stops at the dash after the number: "quelm-cups-1234-ab12Cd" gives 1234. A name
    // without a number gives 0, which the next line refuses.
    const long pid = std::strtol(name.c_str() + std::strlen(kPrefix), nullptr, 10);
    // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
    // gone; EPERM means it lives under another user, and its folder must stay.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
  }
}

}  // namespace

Server::~Server() {
  Stop();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Listen looks at this flag between polls of 100 ms, so the join below returns soon even when
    // no connection comes.
    stopping_ = true;
  }
  // The thread polls and accepts on listener_, so it must have ended before the descriptor is
  // closed.
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  if (!socket_.empty()) {
    if (hadServer_)
      ::setenv("CUPS_SERVER", previousServer_.c_str(), 1);
    else
      ::unsetenv("CUPS_SERVER");
  }
  std::error_code ec;
  if (!folder_.empty()) fs::remove_all(folder_, ec);
}

processo::TFim Server::Tool(const std::vector<std::string>& args, std::string* output) const {
  processo::TFim fim;
  // Stands for a program that is not found, and also for a temporary file that cannot be made; a
  // spawn that is tried overwrites it.
  fim.ErroInicio = ENOENT;
  // at() throws on an empty `args`, so the tool's name is required.
  const std::string program = Find(args.at(0));
  if (program.empty()) return fim;
  // A file rather than a pipe: the tool can write any amount while this process only waits for its
  // end, with no pipe to fill up and block it.
  FILE* out = std::tmpfile();
  if (!out) return fim;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, fileno(out), 1);
  // Both streams share one open file and its offset, so error text lands among the normal output
  // instead of overwriting it.
  posix_spawn_file_actions_adddup2(&fa, fileno(out), 2);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (size_t i = 1; i < args.size(); ++i) argv.push_back(const_cast<char*>(args[i].c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawn returns the error number itself and does not report through errno.
  fim.ErroInicio = ::posix_spawn(&pid, program.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (fim.ErroInicio == 0) fim = processo::Espera(pid);
  if (output) {
    // The tool moved the shared offset to the end of what it wrote, so reading must go back to the
    // start.
    std::rewind(out);
    output->clear();
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, out)) > 0) output->append(buf, n);
  }
  std::fclose(out);
  return fim;
}

std::string Server::Start(const std::string& queue) {
  const std::string cupsd = Find("cupsd");
  if (cupsd.empty()) return "cupsd is not installed (Debian package cups)";
  for (const char* tool : {"lp", "lpadmin", "lpstat", "cupsreject"})
    if (Find(tool).empty()) return std::string(tool) + " is not installed (Debian package cups-client)";
  // The raw queue's device: the socket backend, which Debian's cups package
  // links into the backend folder.
  if (::access("/usr/lib/cups/backend/socket", X_OK) != 0)
    return "the CUPS socket backend /usr/lib/cups/backend/socket is missing (Debian package cups)";
  // As root cupsd runs its backends as an unprivileged user.
  std::string user, group;
  if (::geteuid() == 0) {
    const passwd* pw = ::getpwnam("lp");
    const struct group* gr = ::getgrnam("lp");
    if (!pw || !gr) return "no user and group \"lp\" for cupsd to run its backends as";
    user = pw->pw_name;
    group = gr->gr_name;
  } else {
    const passwd* pw = ::getpwuid(::geteuid());
    const struct group* gr = ::getgrgid(::getegid());
    if (!pw || !gr) return "the test's own user has no name";
    user = pw->pw_name;
    group = gr->gr_name;
  }

  const fs::path base = fs::temp_directory_path();
  RemoveStale(base);
  // mkdtemp replaces the six X in place, hence the writable string, and makes the folder in one
  // step, so two servers in one process get different folders.
  std::string tmpl = (base / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) return std::string("cannot make a folder for cupsd: ") + std::strerror(errno);
  folder_ = tmpl;
  ::chmod(folder_.c_str(), 0755);
  for (const char* d : {"conf", "spool", "spool/tmp", "cache", "state", "log"}) fs::create_directories(folder_ + "/" + d);
  socket_ = folder_ + "/cups.sock";
  // Only the folder's socket: no network port, no browsing, no web pages.
  std::ofstream(folder_ + "/conf/cupsd.conf") << "Listen " << socket_ << "\n"
                                              << "Browsing Off\n"
                                                 "BrowseLocalProtocols none\n"
                                                 "DefaultAuthType None\n"
                                                 "WebInterface No\n"
                                                 "LogLevel warn\n"
                                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                 "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                 "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                                 "</Policy>\n";
  std::ofstream(folder_ + "/conf/cups-files.conf") << "ServerRoot " << folder_ << "/conf\n"
                                                   << "RequestRoot " << folder_ << "/spool\n"
                                                   << "TempDir " << folder_ << "/spool/tmp\n"
                                                   << "CacheDir " << folder_ << "/cache\n"
                                                   << "StateDir " << folder_ << "/state\n"
                                                   << "AccessLog " << folder_ << "/log/access_log\n"
                                                   << "ErrorLog " << folder_ << "/log/error_log\n"
                                                   << "PageLog " << folder_ << "/log/page_log\n"
                                                   << "User " << user << "\nGroup " << group << "\n"
                                                   // cupsd wants its administrators' group apart.
                                                   << "SystemGroup " << (group == "root" ? "sys" : "root") << "\n"
                                                   << "FileDevice No\n";
  // The iterator visits what is inside folder_, not folder_ itself. The entries stay owned by root
  // and become writable for the group that the backends run under.
  if (::geteuid() == 0) {
    const struct group* gr = ::getgrnam(group.c_str());
    for (const auto& e : fs::recursive_directory_iterator(folder_)) {
      if (::chown(e.path().c_str(), 0, gr->gr_gid) != 0) return "cannot give the cupsd folder to group lp";
      ::chmod(e.path().c_str(), e.is_directory() ? 0775 : 0664);
    }
  }

  // The printer: a listener on the loopback interface.
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed port asks the system for a free one; getsockname then tells which it chose, so runs
  // side by side do not collide.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 4) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
    return std::string("cannot listen on 127.0.0.1: ") + std::strerror(errno);
  port_ = ntohs(addr.sin_port);
  // Started once the socket listens, since Listen uses listener_ from its first step.
  thread_ = std::thread([this] { Listen(); });

  // These strings are built before the fork. The process has a second thread by now, and a child
  // that allocated memory could hang on a lock that thread held at the fork.
  const std::string conf = folder_ + "/conf/cupsd.conf", files = folder_ + "/conf/cups-files.conf";
  const std::string out = folder_ + "/log/cupsd.out";
  // PR_SET_PDEATHSIG covers only deaths after it is set. If the parent died between the fork and
  // that call, getppid no longer matches this value and the child leaves by itself. The signal
  // follows the thread that forked, so Start must be called from a thread that outlives the
  // server.
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return std::string("cannot start cupsd: ") + std::strerror(errno);
  if (pid == 0) {
    // The server goes with the test, however the test ends.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);
    const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = ::open("/dev/null", O_RDONLY);
    if (fd >= 0) {
      ::dup2(fd, 1);
      ::dup2(fd, 2);
    }
    if (in >= 0) ::dup2(in, 0);
    ::execl(cupsd.c_str(), "cupsd", "-f", "-c", conf.c_str(), "-s", files.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  cupsd_ = pid;

  const char* previous = std::getenv("CUPS_SERVER");
  // Kept apart from the value, because a variable set to empty must be restored as empty and an
  // absent one removed again.
  hadServer_ = previous != nullptr;
  if (previous) previousServer_ = previous;
  ::setenv("CUPS_SERVER", socket_.c_str(), 1);
  ::unsetenv("PRINTER");
  ::unsetenv("LPDEST");

  // Up to a minute: a loaded machine starts it slowly.
  std::string said;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // WNOHANG returns 0 while cupsd runs, so a match means it has ended and is reaped. Clearing
    // cupsd_ keeps Stop from signalling a pid the system may give to another process.
    if (::waitpid(cupsd_, &status, WNOHANG) == cupsd_) {
      cupsd_ = -1;
      std::ostringstream how;
      how << processo::Decodifica(status);
      return "cupsd stopped at once (" + how.str() + "): " + ReadAll(out) + ReadAll(folder_ + "/log/error_log");
    }
    // The socket's existence is tested first, which spares a lpstat run while cupsd is still
    // starting. Both the exit status and the text must then agree.
    if (fs::exists(socket_) && Tool({"lpstat", "-r"}, &said) == 0 && said.find("is running") != std::string::npos)
      break;
    ::usleep(100 * 1000);
  }
  if (said.find("is running") == std::string::npos) return "cupsd did not answer: " + said;

  // Accepted matches job names against this name.
  queue_ = queue;
  const std::string device = "socket://127.0.0.1:" + std::to_string(port_) + "/?snmp=false";
  // After -p, -E enables the queue and makes it accept jobs; the raw model passes the bytes on
  // unfiltered, so a test can compare them with what it sent.
  if (Tool({"lpadmin", "-p", queue_, "-E", "-v", device, "-m", "raw"}, &said) != 0)
    return "lpadmin could not add the raw queue: " + said;
  if (Tool({"lpadmin", "-d", queue_}, &said) != 0) return "lpadmin could not make the queue the default: " + said;
  return {};
}

void Server::Stop() {
  // Makes a second call harmless, as when the destructor follows an explicit Stop; kill with -1
  // would signal every process it may reach.
  if (cupsd_ <= 0) return;
  ::kill(cupsd_, SIGTERM);
  // 100 rounds of 50 ms give cupsd about 5 s to end by itself before SIGKILL.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(cupsd_, nullptr, WNOHANG) == cupsd_) {
      cupsd_ = -1;
      break;
    }
    ::usleep(50 * 1000);
  }
  if (cupsd_ > 0) {
    ::kill(cupsd_, SIGKILL);
    ::waitpid(cupsd_, nullptr, 0);
    cupsd_ = -1;
  }
  std::error_code ec;
  fs::remove(socket_, ec);
}

void Server::Listen() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
    }
    pollfd p{listener_, POLLIN, 0};
    // A timeout or a failed poll goes back to the check of stopping_.
    if (::poll(&p, 1, 100) <= 0) continue;
    const int c = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    std::string job;
    char buf[65536];
    // One connection is one job: its pieces are joined until the sender closes, however TCP splits
    // them.
    for (;;) {
      pollfd q{c, POLLIN, 0};
      const int r = ::poll(&q, 1, 100);
      if (r == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Leaves only the inner loop: the bytes read so far are still stored, and the outer loop
        // then returns.
        if (stopping_) break;
        continue;
      }
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n < 0 && errno == EINTR) continue;
      // 0 is the sender's close and a negative count an error; either ends the job with what has
      // arrived.
      if (n <= 0) break;
      job.append(buf, static_cast<size_t>(n));
    }
    ::close(c);
    std::lock_guard<std::mutex> lock(mutex_);
    jobs_.push_back(std::move(job));
    arrived_.notify_all();
  }
}

int Server::Accepted() const {
  std::string said;
  if (Tool({"lpstat", "-W", "all", "-o"}, &said) != 0) return -1;
  int jobs = 0;
  std::istringstream lines(said);
  // Job names are the queue, a dash and a number, as in "QUELM_MATRICIAL-12"; the comparison adds
  // 1 for a line that starts so and 0 for others.
  for (std::string line; std::getline(lines, line);) jobs += line.rfind(queue_ + "-", 0) == 0;
  return jobs;
}

std::vector<std::string> Server::Jobs(std::size_t count, std::chrono::seconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The condition is tested before waiting, so jobs that came earlier count. On a timeout the
  // result simply holds fewer than `count`, and it may also hold more.
  arrived_.wait_for(lock, timeout, [&] { return jobs_.size() >= count; });
  return jobs_;
}

}  // namespace test_cups
