#include "platform/db/dbtables.h"
#include "platform/db/names.h"
#include "platform/rtl/sysutils.h"

namespace db {

namespace {

bool IsNameChar(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || c >= 0x80;
}

}  // namespace

std::vector<std::string> ParseParamNames(std::string_view sql) {
  std::vector<std::string> names;
  auto add = [&](std::string name) {
    if (name.empty()) return;
    for (const std::string& n : names)
      if (SameName(n, name)) return;
    names.push_back(std::move(name));
  };
  const size_t n = sql.size();
  size_t i = 0;
  while (i < n) {
    const char c = sql[i];
    if (c == '\'') {  // literal; '' is a quote inside it
      for (++i; i < n; ++i)
        if (sql[i] == '\'') {
          if (i + 1 < n && sql[i + 1] == '\'')
            ++i;
          else
            break;
        }
      ++i;
    } else if (c == '"') {  // quoted name
      size_t end = sql.find('"', i + 1);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      size_t end = sql.find('\n', i);
      i = end == std::string_view::npos ? n : end + 1;
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      i = end == std::string_view::npos ? n : end + 2;
    } else if (c == ':' && i + 1 < n) {
      const char d = sql[i + 1];
      if (d == ':' || d == '=') {
        i += 2;
      } else if (d == '"') {
        size_t end = sql.find('"', i + 2);
        if (end == std::string_view::npos) end = n;
        add(std::string(sql.substr(i + 2, end - i - 2)));
        i = end + 1;
      } else {
        size_t j = i + 1;
        while (j < n && IsNameChar(static_cast<unsigned char>(sql[j]))) ++j;
        add(std::string(sql.substr(i + 1, j - i - 1)));
        i = j;
      }
    } else {
      ++i;
    }
  }
  return names;
}

}  // namespace db
