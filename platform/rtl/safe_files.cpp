// Writing and reading files where other users may write too.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/rtl/fd.h"
#include "platform/rtl/sysutils.h"

namespace rtl {

namespace {

// 12 characters of 62: about 71 bits, beyond guessing.
std::string RandomPart() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[12];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw EInOutError(std::string("Cannot draw a file name: ") + std::strerror(errno));
    got += static_cast<size_t>(n);
  }
  std::string out;
  for (unsigned char b : bytes) out += kChars[b % 62];
  return out;
}

std::string Folder(const std::string& folder) {
  return folder.empty() ? std::string() : IncludeTrailingPathDelimiter(folder);
}

[[noreturn]] void Fail(const std::string& path, int error) {
  throw EInOutError("Cannot write file \"" + path + "\": " + std::strerror(error));
}

// The bytes in a new hidden file of `folder`; gives its path. Nothing is
// left behind when it fails.
std::string WriteTemporary(const std::string& folder, std::string_view name, std::string_view bytes, unsigned mode,
                           const std::string& target) {
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = folder + "." + std::string(name) + "-" + RandomPart() + ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, mode & 0777);
    if (fd < 0 && errno != EEXIST) Fail(target, errno);
  }
  if (fd < 0) Fail(target, EEXIST);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : ENOSPC;
      ::close(fd);
      ::unlink(temporary.c_str());
      Fail(target, error);
    }
    done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail(target, error);
  }
  return temporary;
}

}  // namespace

void WriteFileReplacing(const std::string& path, std::string_view bytes, unsigned mode) {
  const std::string temporary = WriteTemporary(ExtractFilePath(path), ExtractFileName(path), bytes, mode, path);
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    Fail(path, error);
  }
}

std::string WriteNewFile(const std::string& folder, std::string_view prefix, std::string_view suffix,
                         std::string_view bytes, unsigned mode) {
  const std::string dir = Folder(folder);
  const std::string temporary =
      WriteTemporary(dir, prefix, bytes, mode, dir + std::string(prefix) + "*" + std::string(suffix));
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = dir + std::string(prefix) + RandomPart() + std::string(suffix);
    // Never onto a name that exists: renameat2 refuses it; where the file
    // system has no such rename, a hard link does the same.
    int rc = ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
      rc = ::link(temporary.c_str(), path.c_str());
      if (rc == 0) ::unlink(temporary.c_str());
    }
    if (rc == 0) return path;
    if (errno != EEXIST) {
      const int error = errno;
      ::unlink(temporary.c_str());
      Fail(path, error);
    }
  }
  ::unlink(temporary.c_str());
  Fail(dir + std::string(prefix) + "*" + std::string(suffix), EEXIST);
}

std::string ReadRegularFile(const std::string& path, std::size_t maxBytes) {
  // Non-blocking: opening a FIFO must not wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw EInOutError("Cannot read file \"" + path + "\": " + std::strerror(errno));
  const TFd closer(fd);
  return ReadOpenedRegularFile(fd, path, maxBytes);
}

std::string ReadOpenedRegularFile(int fd, const std::string& path, std::size_t maxBytes) {
  auto refuse = [&](const std::string& why) -> EInOutError {
    return EInOutError("Cannot read file \"" + path + "\": " + why);
  };
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw refuse(std::strerror(errno));
  if (!S_ISREG(st.st_mode)) {
    const char* what = S_ISDIR(st.st_mode)    ? "it is a folder"
                       : S_ISFIFO(st.st_mode) ? "it is a FIFO (named pipe)"
                       : S_ISCHR(st.st_mode)  ? "it is a character device"
                       : S_ISBLK(st.st_mode)  ? "it is a block device"
                       : S_ISSOCK(st.st_mode) ? "it is a socket"
                                              : "it is not a file";
    throw refuse(std::string(what) + ", not a regular file");
  }
  const std::string tooLarge = "it is larger than " + std::to_string(maxBytes) + " bytes";
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) throw refuse(tooLarge);
  // A file may grow while it is read (or say size 0, as /proc does): read
  // one byte past the bound at most.
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size) + 1);
  char buffer[65536];
  while (out.size() <= maxBytes) {
    const size_t want = std::min(sizeof buffer, maxBytes + 1 - out.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw refuse(std::strerror(errno));
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  if (out.size() > maxBytes) throw refuse(tooLarge);
  return out;
}

std::string ReadPasswordFile(const std::string& path) {
  std::string senha = ReadRegularFile(path, 4096);
  while (!senha.empty() && (senha.back() == '\n' || senha.back() == '\r')) senha.pop_back();
  return senha;
}

}  // namespace rtl
