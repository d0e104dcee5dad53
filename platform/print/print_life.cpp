#include "platform/print/print_life.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/print/spool_files.h"

namespace prn {

namespace {

// What an ended print writes in its file is a word, no more.
constexpr std::size_t kOutcomeMax = 32;

std::string LifePath(const std::string& key) {
  const std::string folder = SpoolFolder();
  if (folder.empty() || !PrintLifeKey(key)) return {};
  return (folder == "/" ? "" : folder) + "/quelm-vivo-" + key + ".lock";
}

}  // namespace

bool PrintLifeKey(std::string_view key) {
  return !key.empty() && key.size() <= 40 &&
         std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

bool TPrintLife::Take(const std::string& key) {
  Release(false);
  const std::string path = LifePath(key);
  if (path.empty()) return false;
  rtl::TFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.Get() < 0) return false;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
    ::unlink(path.c_str());
    return false;
  }
  fd_.Reset(fd.Release());
  key_ = key;
  path_ = path;
  return true;
}

void TPrintLife::Release(bool ended, std::string_view outcome) noexcept {
  if (fd_.Get() < 0) return;
  // Removed while still locked: a file found unlocked is always an ended print's.
  if (ended)
    ::unlink(path_.c_str());
  else if (!outcome.empty() && outcome.size() <= kOutcomeMax)
    // Unwritten, the next print tells the record as what it names instead.
    (void)!::pwrite(fd_.Get(), outcome.data(), outcome.size(), 0);
  fd_.Reset(-1);
  key_.clear();
  path_.clear();
}

TLife PrintLife(const std::string& key, std::string* outcome) {
  const std::string path = LifePath(key);
  if (path.empty()) return TLife::Unknown;
  const rtl::TFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (fd.Get() < 0) return TLife::Unknown;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return TLife::Unknown;
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return errno == EWOULDBLOCK ? TLife::Running : TLife::Unknown;
  // Ours now, and the print that made it is gone: what it wrote read (up
  // to the bound), the file removed while held, the name only while it is
  // still this file.
  if (outcome != nullptr) {
    char bytes[kOutcomeMax];
    const ssize_t n = st.st_size <= static_cast<off_t>(kOutcomeMax) ? ::pread(fd.Get(), bytes, sizeof bytes, 0) : -1;
    outcome->assign(bytes, n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  struct stat now {};
  if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino) ::unlink(path.c_str());
  return TLife::Ended;
}

}  // namespace prn
