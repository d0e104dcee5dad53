#include "platform/db/end_request_watch.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "platform/db/session_watch.h"
#include "platform/rtl/signals.h"

namespace db {

namespace {

// poll() that goes on through a signal's interruption.
int Poll(pollfd* fds, nfds_t n, int timeoutMs) {
  int r;
  do {
    r = ::poll(fds, n, timeoutMs);
  } while (r < 0 && errno == EINTR);
  return r;
}

}  // namespace

TEndRequestWatch::TEndRequestWatch() {
  if (::pipe2(stop_, O_CLOEXEC) != 0) {
    stop_[0] = stop_[1] = -1;
    return;
  }
  // The watch takes no signal: it starts with every one held back.
  sigset_t todos, antes;
  sigfillset(&todos);
  ::pthread_sigmask(SIG_BLOCK, &todos, &antes);
  try {
    thread_ = std::thread([this] { Watch(); });
  } catch (...) {
    // Without a thread the work runs as before, unbounded.
  }
  ::pthread_sigmask(SIG_SETMASK, &antes, nullptr);
}

TEndRequestWatch::~TEndRequestWatch() {
  if (stop_[1] >= 0) ::close(stop_[1]);
  if (thread_.joinable()) thread_.join();
  if (stop_[0] >= 0) ::close(stop_[0]);
}

void TEndRequestWatch::Watch() noexcept {
  // Readable while an ending signal waits; never read, so that the signal
  // stays pending for the work to take once its deferral ends.
  const int pedido = rtl::EndRequestFd();
  pollfd fds[2] = {{stop_[0], POLLIN, 0}, {pedido, POLLIN, 0}};
  const bool veio = Poll(fds, pedido >= 0 ? 2 : 1, -1) > 0 && fds[0].revents == 0;
  if (pedido >= 0) ::close(pedido);
  if (!veio) return;
  const int bound = static_cast<int>(kBound.count());
  while (Poll(fds, 1, bound) == 0) CancelSessionStatements();
}

}  // namespace db
