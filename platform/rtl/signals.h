// The signals that ask the process to end (SIGTERM, SIGINT, SIGHUP), held
// back while work that must be settled runs: while a TDeferredSignals
// lives they stay pending, and they are delivered (with their usual effect)
// when the outermost one ends. SIGKILL cannot be held back; what must
// survive it is the server's business.
#pragma once

#include <signal.h>

namespace rtl {

class TDeferredSignals {
 public:
  TDeferredSignals();
  ~TDeferredSignals();
  TDeferredSignals(const TDeferredSignals&) = delete;
  TDeferredSignals& operator=(const TDeferredSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace rtl
