#include "platform/db/session_watch.h"

#include <libpq-fe.h>

#include <atomic>
#include <exception>
#include <iostream>

namespace db {

namespace {

// How often the server looks for the client while a statement runs.
constexpr int kClientCheckMs = 1000;

// The cancel requests of the open sessions, where a signal handler reads
// them: a slot is taken by an atomic exchange (by the session that goes or
// by the handler, never both), so no request is freed while it is sent. A
// process with more sessions open than slots leaves the rest to the
// server's check.
constexpr int kSlots = 256;
std::atomic<PGcancel*> cancels[kSlots];

void Notice(void*, const char* message) {
  try {
    std::cerr << message << std::flush;
  } catch (...) {
    // a notice that cannot be written is dropped: the statement goes on
  }
}

}  // namespace

std::string SessionWatchOptions() { return " -c client_connection_check_interval=" + std::to_string(kClientCheckMs); }

TSessionWatch::TSessionWatch(pg_conn* conn) {
  PQsetNoticeProcessor(conn, Notice, nullptr);
  PGcancel* cancel = PQgetCancel(conn);
  if (cancel == nullptr) return;
  for (int i = 0; i < kSlots; ++i) {
    PGcancel* free = nullptr;
    if (cancels[i].compare_exchange_strong(free, cancel)) {
      slot_ = i;
      return;
    }
  }
  PQfreeCancel(cancel);
}

TSessionWatch::~TSessionWatch() {
  if (slot_ < 0) return;
  if (PGcancel* cancel = cancels[slot_].exchange(nullptr)) PQfreeCancel(cancel);
}

void CancelSessionStatements() noexcept {
  for (std::atomic<PGcancel*>& slot : cancels) {
    // Taken for good: the process ends, and a session closing meanwhile on
    // another thread finds its slot empty and frees nothing.
    PGcancel* cancel = slot.exchange(nullptr);
    if (cancel == nullptr) continue;
    char erro[256];
    PQcancel(cancel, erro, sizeof erro);
  }
}

}  // namespace db
