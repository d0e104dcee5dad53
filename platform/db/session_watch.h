// What every session sets up on its connection so that the process ending,
// however it ends, lets go of what its sessions hold or wait for on the
// server, and so that nothing the server tells it can keep the process from
// ending:
// - the server checks, while a statement runs, that the client is still
//   there, and drops a session whose client is gone (its locks with it),
//   also while the statement waits for a lock: a process killed outright
//   frees its locks within seconds;
// - a cancel request of each session is made ready at connect, so that an
//   ending signal's handler can end the sessions at once, cancelling what
//   they wait for (EndSessionsForExit);
// - the server's notices go to std::cerr, never to the stderr descriptor
//   behind it, so that a host that routes std::cerr through a writer that
//   never waits past an ending signal covers them too; each line of one is
//   a line under its label ("NOTICE:  ", "DETAIL:  ", "HINT:  "), shown as
//   a terminal shows it.
#pragma once

#include <string>

struct pg_conn;

namespace db {

// The server options of a new connection that make the server watch for
// its client (to append to its "options").
std::string SessionWatchOptions();

// The watch of one connection, from its connect to its finish: destroyed
// before the connection is finished.
class TSessionWatch {
 public:
  explicit TSessionWatch(pg_conn* conn);
  ~TSessionWatch();
  TSessionWatch(const TSessionWatch&) = delete;
  TSessionWatch& operator=(const TSessionWatch&) = delete;

 private:
  int slot_ = -1;
};

// Ends every session the process has open, at once: its cancel request is
// sent (what it runs or waits for on the server ends) and its connection
// shut down, so that the server ends the session and lets go of its locks
// before the process has ended. A session whose connection is closed
// already (the server ended it, and libpq let its socket go) is over: it is
// left alone, and so is whatever file took its socket's number since. For a
// process about to end: no session is of use afterwards. Safe in a signal
// handler; it waits for the server to take each request (over a server out
// of reach, as long as a connect takes: the caller bounds it when it must).
void EndSessionsForExit() noexcept;

// Sends the cancel request of every session the process has open, and
// nothing else: what a session runs or waits for on the server ends in an
// error (ORA-01013), the session stays of use. For a thread other than the
// sessions' own (a session that closes meanwhile waits for it); not for a
// signal handler.
void CancelSessionStatements() noexcept;

}  // namespace db
