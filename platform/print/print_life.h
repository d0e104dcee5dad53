// A print's sign of life on its own workstation, which outlives its
// database session: a file of its own in SpoolFolder() named for the
// print's key ("quelm-vivo-<key>.lock"), made new and exclusive and held
// locked (flock) by the print process from before its record is kept until
// after its last write to it. The lock goes with the process whatever ends
// it (a process stopped keeps it), never with its session, and no command
// the print runs inherits it.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/fd.h"

namespace prn {

// A print's key as its sign of life takes it: 1 to 40 lowercase hex digits.
bool PrintLifeKey(std::string_view key);

class TPrintLife {
 public:
  TPrintLife() = default;
  TPrintLife(const TPrintLife&) = delete;
  TPrintLife& operator=(const TPrintLife&) = delete;
  // Let go as by Release(false).
  ~TPrintLife() { Release(false); }
  // Made and locked for `key` (one held before let go as by Release(false));
  // false when it cannot be (no spool folder, a bad key, a file there
  // already): the print then has its session's lock alone.
  bool Take(const std::string& key);
  const std::string& Key() const { return key_; }
  // Let go. `ended`: the print's last write to its record is made (the
  // record gone or settled), and the file goes first; otherwise it stays
  // unlocked, telling the next print here that the print ended without it,
  // with `outcome` written in it (a short word: what the print could not
  // write to its record).
  void Release(bool ended, std::string_view outcome = {}) noexcept;

 private:
  rtl::TFd fd_;
  std::string key_, path_;
};

// What the sign of life of the print `key` tells a print of this user on
// this workstation.
enum class TLife {
  Running,  // its file is locked: the print still runs (or is stopped)
  Ended,    // its file is here, unlocked: the print ended (the file is removed)
  Unknown,  // no such file of this user here (a print of another folder, one gone long ago, an older release's)
};
// `outcome`, when given: for Ended, what the print wrote in its file.
TLife PrintLife(const std::string& key, std::string* outcome = nullptr);

}  // namespace prn
