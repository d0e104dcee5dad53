#include "platform/print/spool_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/fd.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf8.h"

namespace prn {

namespace {

using rtl::TFd;

TSpoolFile Settle(const std::string& file, bool remove) {
  const std::size_t slash = file.rfind('/');
  if (slash == std::string::npos || !SpoolName(std::string_view(file).substr(slash + 1)) || !SpoolPath(file))
    return TSpoolFile::Other;
  const std::string name = file.substr(slash + 1), folder = slash == 0 ? "/" : file.substr(0, slash);
  const std::string ours = SpoolFolder();
  if (ours.empty() || folder != ours) return TSpoolFile::Other;
  // From the root one folder at a time, never through a link: the folder
  // held is the one named, whatever is renamed or linked meanwhile.
  TFd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return TSpoolFile::Other;
  for (std::size_t from = 1; from < folder.size();) {
    const std::size_t end = std::min(folder.find('/', from), folder.size());
    const std::string part = folder.substr(from, end - from);
    if (part.empty() || part == "." || part == "..") return TSpoolFile::Other;
    const int next = ::openat(dir.Get(), part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return TSpoolFile::Other;
    dir.Reset(next);
    from = end + 1;
  }
  // O_PATH: nothing of a device or FIFO is opened; a link is the link.
  const TFd f(::openat(dir.Get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  if (f.Get() < 0) return errno == ENOENT ? TSpoolFile::Gone : TSpoolFile::Other;
  struct stat st {};
  if (::fstat(f.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return TSpoolFile::Other;
  if (!remove) return TSpoolFile::Ours;
  // Another user cannot replace a file of ours in a sticky folder; the
  // name is checked again all the same.
  struct stat now {};
  if (::fstatat(dir.Get(), name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || now.st_dev != st.st_dev ||
      now.st_ino != st.st_ino)
    return TSpoolFile::Other;
  if (::unlinkat(dir.Get(), name.c_str(), 0) != 0) return errno == ENOENT ? TSpoolFile::Gone : TSpoolFile::Other;
  return TSpoolFile::Ours;
}

}  // namespace

bool SpoolName(std::string_view name) {
  return name.size() == kSpoolPrefix.size() + kSpoolRandom + kSpoolSuffix.size() && name.starts_with(kSpoolPrefix) &&
         name.ends_with(kSpoolSuffix) &&
         std::all_of(name.begin() + static_cast<std::ptrdiff_t>(kSpoolPrefix.size()),
                     name.end() - static_cast<std::ptrdiff_t>(kSpoolSuffix.size()),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

std::string SpoolFolder() {
  char* resolved = ::realpath(rtl::GetTempDir().c_str(), nullptr);
  if (resolved == nullptr) return {};
  std::string path = resolved;
  std::free(resolved);
  return path;
}

bool SpoolPath(std::string_view path) {
  // A NUL would end the path where the system reads it (a stored text may hold one).
  if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos) return false;
  const std::size_t slash = path.rfind('/');
  for (std::size_t from = 1; from < slash;) {
    const std::size_t end = path.find('/', from);
    const std::string_view part = path.substr(from, end - from);
    if (part.empty() || part == "." || part == "..") return false;
    from = end + 1;
  }
  return SpoolName(path.substr(slash + 1));
}

namespace {

// The machine's identity: 32 hex digits, as systemd (or D-Bus) keeps it.
std::string MachineId() {
  for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
    std::string id;
    try {
      id = rtl::ReadRegularFile(file, 64);
    } catch (const rtl::Exception&) {
      continue;
    }
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r')) id.pop_back();
    if (id.size() == 32 &&
        std::all_of(id.begin(), id.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
      return id;
  }
  return {};
}

}  // namespace

const std::string& SpoolStation() {
  static const std::string station = [] {
    const std::string id = MachineId();
    std::string user = rtl::OsUserName(), host = rtl::LocalHostName();
    if (user.empty()) user = std::to_string(::geteuid());
    if (host.empty()) host = "?";
    return user + "@" + host + (id.empty() ? std::string() : " " + id);
  }();
  return station;
}

TSpoolFile ExamineSpoolFile(const std::string& file) { return Settle(file, false); }

bool SpoolFileGone(const std::string& file) {
  if (!SpoolPath(file)) return false;
  TFd dir(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (dir.Get() < 0) return false;
  const std::size_t slash = file.rfind('/');
  for (std::size_t from = 1; from < slash;) {
    const std::size_t end = file.find('/', from);
    const int next = ::openat(dir.Get(), file.substr(from, end - from).c_str(),
                              O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) return errno == ENOENT;
    dir.Reset(next);
    from = end + 1;
  }
  struct stat st {};
  return ::fstatat(dir.Get(), file.c_str() + slash + 1, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

TSpoolFile RemoveSpoolFile(const std::string& file) { return Settle(file, true); }

namespace {

constexpr char kStoredMark = '\\';

bool PlainStored(std::string_view bytes) {
  if (!bytes.empty() && bytes.front() == kStoredMark) return false;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = rtl::utf8::CharLen(bytes, i);
    if (len == 1 && (bytes[i] == '\0' || static_cast<unsigned char>(bytes[i]) >= 0x80)) return false;
    i += len;
  }
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string StoredText(std::string_view bytes) {
  if (PlainStored(bytes)) return std::string(bytes);
  std::string stored(1, kStoredMark);
  stored.reserve(bytes.size() + 8);
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t len = rtl::utf8::CharLen(bytes, i);
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (len == 1 && (b == 0 || b >= 0x80 || b == static_cast<unsigned char>(kStoredMark))) {
      stored += "\\x" + rtl::IntToHex(b, 2);
    } else {
      stored.append(bytes.substr(i, len));
    }
    i += len;
  }
  return stored;
}

std::string TextOfStored(std::string_view stored) {
  if (stored.empty() || stored.front() != kStoredMark) return std::string(stored);
  std::string bytes;
  bytes.reserve(stored.size());
  for (std::size_t i = 1; i < stored.size(); ++i) {
    if (stored[i] == kStoredMark && i + 3 < stored.size() && stored[i + 1] == 'x' && HexDigit(stored[i + 2]) >= 0 &&
        HexDigit(stored[i + 3]) >= 0) {
      bytes += static_cast<char>(HexDigit(stored[i + 2]) * 16 + HexDigit(stored[i + 3]));
      i += 3;
      continue;
    }
    bytes += stored[i];
  }
  return bytes;
}

}  // namespace prn
