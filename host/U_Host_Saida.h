// The host's standard output and error output, written so that nothing the
// host writes keeps it from ending: a pipe nobody reads (a pager not paging
// yet, a stalled log) or a terminal held by flow control takes what fits, a
// write that finds no room waits for room or gives the rest up once an
// ending signal waits held back, and the lines a signal handler writes go
// out within a bound.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <streambuf>

// A way to write to a descriptor's file that never waits: a description of
// its own, opened without waiting, for a pipe, FIFO or terminal (whoever
// shares the descriptor's description keeps its flags as they are); the
// descriptor itself for a socket (each send told not to wait) and for
// anything else (a regular file takes its bytes at once).
class TEscritaSemEspera {
 public:
  explicit TEscritaSemEspera(int fd);
  ~TEscritaSemEspera();
  TEscritaSemEspera(const TEscritaSemEspera&) = delete;
  TEscritaSemEspera& operator=(const TEscritaSemEspera&) = delete;

  // One write that never waits: the bytes taken, 0 when there is no room
  // now, -1 when the file refuses them (errno says why). Safe in a signal
  // handler.
  ssize_t Escreve(const char* bytes, std::size_t n) const noexcept;
  // Writes what goes until the monotonic clock reaches `prazoMs` (AgoraMs),
  // waiting for room in between; whether every byte went. Safe in a signal
  // handler.
  bool EscreveAte(const char* bytes, std::size_t n, long long prazoMs) const noexcept;
  // What to poll for room.
  int Descritor() const { return escrita_; }

 private:
  int escrita_ = -1;
  bool propria_ = false;  // a description of its own, closed with it
  bool soquete_ = false;
};

// The monotonic clock in milliseconds. Safe in a signal handler.
long long AgoraMs() noexcept;

// An output stream's buffer for one of the host's descriptors that keeps
// nothing back: each text goes out as it is written. Text that finds no
// room waits for room, unless an ending signal waits held back: the rest is
// then given up (the stream stays good), so that the work holding the signal
// back settles and the signal takes its course.
class TSaidaSemEspera : public std::streambuf {
 public:
  explicit TSaidaSemEspera(int fd) : escrita_(fd) {}

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* s, std::streamsize n) override;

 private:
  TEscritaSemEspera escrita_;
};

// std::cout on a TSaidaSemEspera of the standard output, std::cerr and
// std::clog on one of the error output, while it lives; their buffers as
// they were afterwards.
class TSaidasSemEspera {
 public:
  TSaidasSemEspera();
  ~TSaidasSemEspera();
  TSaidasSemEspera(const TSaidasSemEspera&) = delete;
  TSaidasSemEspera& operator=(const TSaidasSemEspera&) = delete;

 private:
  TSaidaSemEspera saida_, erros_;
  std::streambuf* anteriores_[3];
};

// Opens /dev/null on each of the standard descriptors (0, 1, 2) that is
// closed, so that no file the process opens later (its database connection)
// takes one of them and gets what is written there. False when one stays
// closed.
bool AbreDescritoresPadrao() noexcept;
