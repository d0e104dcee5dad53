// Work that holds the ending signals back (rtl::TDeferredSignals) to settle
// what it did on the server must still end soon once one comes: a
// statement that waits for a row another session holds would otherwise
// wait its whole lock wait (a day, at most), holding what the work holds.
#pragma once

#include <chrono>
#include <thread>

namespace db {

// While it lives, an ending signal held back bounds what the process's
// sessions run or wait for on the server: once one has waited kBound, the
// statements then running are cancelled (CancelSessionStatements), and so
// again every kBound while it lives. What waits for a lock then fails (as
// a statement the user cancelled, ORA-01013) and the work settles from the
// error; a statement that needs less than kBound is not touched, and a
// session between statements ignores the cancel. Made inside the deferral,
// and ended before it.
class TEndRequestWatch {
 public:
  static constexpr std::chrono::milliseconds kBound{1000};
  TEndRequestWatch();
  ~TEndRequestWatch();
  TEndRequestWatch(const TEndRequestWatch&) = delete;
  TEndRequestWatch& operator=(const TEndRequestWatch&) = delete;

 private:
  void Watch() noexcept;
  int stop_[2] = {-1, -1};  // a pipe whose end stops the watch
  std::thread thread_;
};

}  // namespace db
