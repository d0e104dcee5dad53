#include "platform/rtl/signals.h"

#include <pthread.h>

namespace rtl {

TDeferredSignals::TDeferredSignals() {
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGTERM);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGHUP);
  pthread_sigmask(SIG_BLOCK, &ending, &previous_);
}

// Restoring the mask delivers what came meanwhile, unless an outer scope
// still holds it back.
TDeferredSignals::~TDeferredSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace rtl
