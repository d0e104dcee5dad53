#include "platform/db/session_watch.h"

#include <libpq-fe.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <string>
#include <utility>

#include "platform/rtl/shown_text.h"

namespace db {

namespace {

// How often the server looks for the client while a statement runs.
constexpr int kClientCheckMs = 1000;

// What ends a session from a signal handler: its cancel request and its
// connection's socket, with the file that socket is (libpq closes the
// socket of a connection the server ended, and its number goes to the
// next file the process opens).
struct TEnd {
  PGcancel* cancel;
  int socket;
  dev_t device;
  ino_t inode;
};

// Whether `end`'s socket is still open as the connection's own.
bool StillItsOwn(const TEnd& end) {
  struct stat now {};
  return end.socket >= 0 && ::fstat(end.socket, &now) == 0 && now.st_dev == end.device && now.st_ino == end.inode;
}

// The open sessions' ends, where a signal handler reads them: a slot is
// taken by an atomic exchange (by the session that goes or by the handler,
// never both), so nothing is freed while the handler uses it; what the
// handler took stays in `used`, never freed. A process with more sessions
// open than slots leaves the rest to the server's check.
constexpr int kSlots = 256;
std::atomic<TEnd*> ends[kSlots];
std::atomic<TEnd*> used[kSlots];
// Held by CancelSessionStatements while it reads the slots, and by a
// session going while it frees its own: never by a signal handler.
std::mutex cancelling;

// A notice of the server in its words ("NOTICE:  text"), then its detail
// and hint, each line of each under its label: a line break in what a
// trigger raises starts no line of its own, and no control character of
// it acts on the terminal (rtl::ShownLines).
void Notice(void*, const PGresult* notice) {
  try {
    auto field = [&](int code) {
      const char* v = PQresultErrorField(notice, code);
      return std::string(v != nullptr ? v : "");
    };
    const std::string severity = field(PG_DIAG_SEVERITY);
    std::string lines =
        rtl::ShownLines(rtl::ShownLine(severity.empty() ? "NOTICE" : severity) + ":  ", field(PG_DIAG_MESSAGE_PRIMARY));
    for (const auto& [code, label] :
         {std::pair{PG_DIAG_MESSAGE_DETAIL, "DETAIL:  "}, {PG_DIAG_MESSAGE_HINT, "HINT:  "}})
      if (const std::string v = field(code); !v.empty()) lines += rtl::ShownLines(label, v);
    std::cerr << lines << std::flush;
  } catch (...) {
    // a notice that cannot be written is dropped: the statement goes on
  }
}

}  // namespace

std::string SessionWatchOptions() { return " -c client_connection_check_interval=" + std::to_string(kClientCheckMs); }

TSessionWatch::TSessionWatch(pg_conn* conn) {
  PQsetNoticeReceiver(conn, Notice, nullptr);
  PGcancel* cancel = PQgetCancel(conn);
  if (cancel == nullptr) return;
  auto* end = new TEnd{cancel, PQsocket(conn), 0, 0};
  struct stat opened {};
  if (end->socket < 0 || ::fstat(end->socket, &opened) != 0) {
    end->socket = -1;
  } else {
    end->device = opened.st_dev;
    end->inode = opened.st_ino;
  }
  for (int i = 0; i < kSlots; ++i) {
    TEnd* free = nullptr;
    if (ends[i].compare_exchange_strong(free, end)) {
      slot_ = i;
      return;
    }
  }
  PQfreeCancel(cancel);
  delete end;
}

TSessionWatch::~TSessionWatch() {
  if (slot_ < 0) return;
  const std::lock_guard<std::mutex> lock(cancelling);
  if (TEnd* end = ends[slot_].exchange(nullptr)) {
    PQfreeCancel(end->cancel);
    delete end;
  }
}

void EndSessionsForExit() noexcept {
  for (int i = 0; i < kSlots; ++i) {
    // Taken for good, and a session closing meanwhile on another thread
    // finds its slot empty.
    TEnd* end = ends[i].exchange(nullptr);
    if (end == nullptr) continue;
    used[i] = end;
    // A connection libpq already closed is over, and its socket's number
    // may be another file's now.
    if (!StillItsOwn(*end)) continue;
    char erro[256];
    PQcancel(end->cancel, erro, sizeof erro);
    // The server reads the end of the connection once the statement is
    // cancelled, and ends the session there.
    ::shutdown(end->socket, SHUT_RDWR);
  }
}

void CancelSessionStatements() noexcept {
  const std::lock_guard<std::mutex> lock(cancelling);
  for (int i = 0; i < kSlots; ++i) {
    // A slot the handler took stays allocated (in `used`), one freed waits for the lock.
    TEnd* end = ends[i].load();
    if (end == nullptr) continue;
    char erro[256];
    PQcancel(end->cancel, erro, sizeof erro);
  }
}

}  // namespace db
