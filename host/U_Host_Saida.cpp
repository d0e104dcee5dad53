#include "host/U_Host_Saida.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <iostream>

#include "platform/rtl/signals.h"

TEscritaSemEspera::TEscritaSemEspera(int fd) : escrita_(fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return;
  soquete_ = S_ISSOCK(st.st_mode);
  if (!S_ISFIFO(st.st_mode) && !S_ISCHR(st.st_mode)) return;
  // The same pipe or terminal through a description of its own: setting
  // O_NONBLOCK on the one it shares would reach the shell and the programs
  // beside it. Without one (a FIFO whose reader is gone, a terminal it may
  // not open), the descriptor as it is.
  char caminho[32];
  std::snprintf(caminho, sizeof caminho, "/proc/self/fd/%d", fd);
  const int propria = ::open(caminho, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (propria < 0) return;
  escrita_ = propria;
  propria_ = true;
}

TEscritaSemEspera::~TEscritaSemEspera() {
  if (propria_) ::close(escrita_);
}

ssize_t TEscritaSemEspera::Escreve(const char* bytes, std::size_t n) const noexcept {
  for (;;) {
    const ssize_t w = soquete_ ? ::send(escrita_, bytes, n, MSG_DONTWAIT | MSG_NOSIGNAL) : ::write(escrita_, bytes, n);
    if (w >= 0) return w;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
  }
}

long long AgoraMs() noexcept {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

bool TEscritaSemEspera::EscreveAte(const char* bytes, std::size_t n, long long prazoMs) const noexcept {
  while (n > 0) {
    const ssize_t w = Escreve(bytes, n);
    if (w < 0) return false;
    if (w > 0) {
      bytes += w;
      n -= static_cast<std::size_t>(w);
      continue;
    }
    const long long resta = prazoMs - AgoraMs();
    if (resta <= 0) return false;
    pollfd p{escrita_, POLLOUT, 0};
    ::poll(&p, 1, static_cast<int>(std::min<long long>(resta, INT_MAX)));
  }
  return true;
}

TSaidaSemEspera::int_type TSaidaSemEspera::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  const char b = traits_type::to_char_type(c);
  return xsputn(&b, 1) == 1 ? c : traits_type::eof();
}

std::streamsize TSaidaSemEspera::xsputn(const char* s, std::streamsize n) {
  std::streamsize feitos = 0;
  int sinais = -1;  // a signalfd of the ending signals, made on the first wait
  while (feitos < n) {
    const ssize_t w = escrita_.Escreve(s + feitos, static_cast<std::size_t>(n - feitos));
    if (w < 0) break;
    feitos += w;
    if (w > 0 || feitos == n) continue;
    // No room: wait for it, but never while an ending signal waits held
    // back (it is not delivered while this waits, and would never be).
    if (rtl::EndRequested()) {
      feitos = n;
      break;
    }
    if (sinais < 0) sinais = rtl::EndRequestFd();
    pollfd p[2] = {{escrita_.Descritor(), POLLOUT, 0}, {sinais, POLLIN, 0}};
    if (::poll(p, sinais >= 0 ? 2 : 1, -1) > 0 && sinais >= 0 && (p[1].revents & POLLIN) != 0) {
      feitos = n;
      break;
    }
  }
  if (sinais >= 0) ::close(sinais);
  return feitos;
}

TSaidasSemEspera::TSaidasSemEspera()
    : saida_(STDOUT_FILENO),
      erros_(STDERR_FILENO),
      anteriores_{std::cout.rdbuf(&saida_), std::cerr.rdbuf(&erros_), std::clog.rdbuf(&erros_)} {}

TSaidasSemEspera::~TSaidasSemEspera() {
  std::cout.rdbuf(anteriores_[0]);
  std::cerr.rdbuf(anteriores_[1]);
  std::clog.rdbuf(anteriores_[2]);
}

bool AbreDescritoresPadrao() noexcept {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free descriptor: this one, those below it being open.
    const int nulo = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (nulo < 0) return false;
    if (nulo != fd) {
      const bool posto = ::dup2(nulo, fd) == fd;
      ::close(nulo);
      if (!posto) return false;
    }
  }
  return true;
}
