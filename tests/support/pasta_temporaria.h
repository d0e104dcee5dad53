// The temporary folder of a test's prints: TMPDIR naming a folder of the
// test's own for a scope.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace pasta_temporaria {

// TMPDIR names `pasta` (made here) while it lives, and is as it was after.
class TTmpdir {
 public:
  explicit TTmpdir(const std::string& pasta) {
    std::filesystem::create_directories(pasta);
    if (const char* v = std::getenv("TMPDIR")) antes_ = v;
    ::setenv("TMPDIR", pasta.c_str(), 1);
  }
  ~TTmpdir() { antes_ ? ::setenv("TMPDIR", antes_->c_str(), 1) : ::unsetenv("TMPDIR"); }
  TTmpdir(const TTmpdir&) = delete;
  TTmpdir& operator=(const TTmpdir&) = delete;

 private:
  std::optional<std::string> antes_;
};

}  // namespace pasta_temporaria
