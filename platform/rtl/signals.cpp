#include "platform/rtl/signals.h"

#include <pthread.h>
#include <sys/signalfd.h>

namespace rtl {

namespace {

sigset_t Ending() {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  return ending;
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
  return sigismember(&pending, SIGTERM) == 1 || sigismember(&pending, SIGINT) == 1 ||
         sigismember(&pending, SIGHUP) == 1;
}

int EndRequestFd() {
  const sigset_t ending = Ending();
  return signalfd(-1, &ending, SFD_CLOEXEC | SFD_NONBLOCK);
}

sigset_t MaskBeforeDeferral() {
  if (depth > 0) return before;
  sigset_t now;
  pthread_sigmask(SIG_SETMASK, nullptr, &now);
  return now;
}

}  // namespace rtl
