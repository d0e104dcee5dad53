// File names and paths. Stored names may come from Windows, so both "/" and
// "\" separate path components when a name is taken apart.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/rtl/sysutils.h"

namespace rtl {

namespace {
inline bool IsDelim(char c) { return c == '/' || c == '\\'; }

// Index of the last path delimiter, npos when none.
size_t LastDelim(std::string_view path) {
  for (size_t i = path.size(); i > 0; --i)
    if (IsDelim(path[i - 1])) return i - 1;
  return std::string_view::npos;
}

// Index of the extension's dot in the last component, npos when none.
size_t ExtDot(std::string_view path) {
  const size_t d = LastDelim(path);
  const size_t from = d == std::string_view::npos ? 0 : d + 1;
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || dot < from) return std::string_view::npos;
  return dot;
}
}  // namespace

std::string ExtractFileName(std::string_view path) {
  const size_t d = LastDelim(path);
  return std::string(d == std::string_view::npos ? path : path.substr(d + 1));
}

std::string ExtractFileExt(std::string_view path) {
  const size_t dot = ExtDot(path);
  return dot == std::string_view::npos ? std::string() : std::string(path.substr(dot));
}

std::string ExtractFilePath(std::string_view path) {
  const size_t d = LastDelim(path);
  return d == std::string_view::npos ? std::string() : std::string(path.substr(0, d + 1));
}

std::string ExtractFileDir(std::string_view path) {
  const size_t d = LastDelim(path);
  if (d == std::string_view::npos) return {};
  if (d == 0) return std::string(path.substr(0, 1));  // the root stays
  return std::string(path.substr(0, d));
}

std::string ChangeFileExt(std::string_view path, std::string_view ext) {
  const size_t dot = ExtDot(path);
  std::string out(dot == std::string_view::npos ? path : path.substr(0, dot));
  out += ext;
  return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != PathDelim) out.push_back(PathDelim);
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  if (out.size() > 1 && out.back() == PathDelim) out.pop_back();
  return out;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInOutError("Cannot open file \"" + path + "\"");
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) throw EInOutError("Cannot read file \"" + path + "\"");
  return bytes.str();
}

std::string GetTempDir() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t != nullptr && *t != 0) ? t : "/tmp";
  return IncludeTrailingPathDelimiter(dir);
}

}  // namespace rtl
