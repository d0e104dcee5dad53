#include "platform/rtl/signals.h"

#include <pthread.h>
#include <sys/signalfd.h>

namespace rtl {

namespace {

constexpr int kEnding[] = {SIGTERM, SIGINT, SIGHUP};

sigset_t Ending() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int s : kEnding) sigaddset(&ending, s);
  return ending;
}

// A signal the process is set to ignore (as nohup leaves SIGHUP) is no
// request to end: held back, it stays pending and is dropped when it is let
// through.
bool Ignored(int sinal) {
  struct sigaction atual {};
  return ::sigaction(sinal, nullptr, &atual) == 0 && (atual.sa_flags & SA_SIGINFO) == 0 &&
         atual.sa_handler == SIG_IGN;
}

// The ending signals that end the process (not ignored).
sigset_t Heeded() {
  sigset_t heeded;
  sigemptyset(&heeded);
  for (int s : kEnding)
    if (!Ignored(s)) sigaddset(&heeded, s);
  return heeded;
}

// The deferrals alive on this thread, and its mask before the outermost.
thread_local int depth = 0;
thread_local sigset_t before;

}  // namespace

TDeferredSignals::TDeferredSignals() {
  const sigset_t ending = Ending();
  pthread_sigmask(SIG_BLOCK, &ending, &previous_);
  if (depth++ == 0) before = previous_;
}

// Restoring the mask delivers what came meanwhile, unless an outer scope
// still holds it back.
TDeferredSignals::~TDeferredSignals() {
  --depth;
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool EndRequested() {
  sigset_t pending;
  sigemptyset(&pending);
  if (sigpending(&pending) != 0) return false;
  for (int s : kEnding)
    if (sigismember(&pending, s) == 1 && !Ignored(s)) return true;
  return false;
}

int EndRequestFd() {
  const sigset_t heeded = Heeded();
  return signalfd(-1, &heeded, SFD_CLOEXEC | SFD_NONBLOCK);
}

sigset_t MaskBeforeDeferral() {
  if (depth > 0) return before;
  sigset_t now;
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return now;
}

}  // namespace rtl
