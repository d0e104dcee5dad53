// The signals that ask the process to end (SIGTERM, SIGINT, SIGHUP), held
// back while work that must be settled runs: while a TDeferredSignals
// lives they stay pending, and they are delivered (with their usual effect)
// when the outermost one ends. SIGKILL cannot be held back; what must
// survive it is the server's business. Work that waits on something outside
// (a child process, a port) while they are held back watches for them with
// EndRequested or EndRequestFd and gives up, so that the process ends soon
// after its work is settled.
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

// Whether an ending signal waits, held back. A signal the process is set to
// ignore (SIGHUP under nohup) is none: it never ends the work.
bool EndRequested();
// A descriptor that polls readable while an ending signal waits held back
// (it is never read: the signal stays pending and takes its course when the
// deferral ends); -1 when there is none. The caller closes it.
int EndRequestFd();
// The thread's signal mask from before its outermost TDeferredSignals (its
// mask now when none lives): the mask a child process it starts runs with.
sigset_t MaskBeforeDeferral();

}  // namespace rtl
