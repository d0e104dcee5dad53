#include "tests/platform/db/conformance/sql_corpus.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/rtl/datetime.h"

namespace conformance {
namespace {

std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

[[noreturn]] void Fail(int lineNo, const std::string& what) {
  throw std::runtime_error("sql_corpus.txt:" + std::to_string(lineNo) + ": " + what);
}

std::string Unquote(const std::string& s, int lineNo) {
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') Fail(lineNo, "sql line not in double quotes");
  std::string out;
  for (size_t i = 1; i + 1 < s.size(); ++i) {
    char c = s[i];
    if (c == '\\') {
      if (i + 2 >= s.size()) Fail(lineNo, "dangling escape");
      char n = s[++i];
      if (n != '"' && n != '\\') Fail(lineNo, std::string("unknown escape \\") + n);
      out += n;
    } else if (c == '"') {
      Fail(lineNo, "unescaped double quote");
    } else {
      out += c;
    }
  }
  return out;
}

bool IsIdentChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#' || c == '$';
}

}  // namespace

std::vector<CorpusEntry> ParseCorpus(const std::string& text) {
  std::vector<CorpusEntry> out;
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  CorpusEntry* cur = nullptr;
  while (std::getline(in, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      cur = nullptr;
      continue;
    }
    if (line[0] == '#') continue;
    if (line[0] == '[') {
      if (line.back() != ']' || line.size() < 3) Fail(lineNo, "bad entry header");
      out.push_back(CorpusEntry{line.substr(1, line.size() - 2), "", {}, {}, lineNo});
      cur = &out.back();
      continue;
    }
    if (!cur) Fail(lineNo, "line outside an entry");
    if (line.rfind("sql ", 0) == 0) {
      cur->lines.push_back(Unquote(line.substr(4), lineNo));
    } else if (line.rfind("at ", 0) == 0) {
      cur->at = line.substr(3);
    } else if (line.rfind("bind ", 0) == 0) {
      std::istringstream b(line.substr(5));
      CorpusBind bind;
      b >> bind.name >> bind.type;
      if (bind.name.empty() || bind.type.empty()) Fail(lineNo, "bind needs a name and a type");
      std::getline(b, bind.value);
      if (!bind.value.empty() && bind.value[0] == ' ') bind.value.erase(0, 1);
      static const char* kTypes[] = {"string", "float", "integer", "date", "memo", "blob", "null"};
      if (std::none_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return bind.type == t; }))
        Fail(lineNo, "unknown bind type " + bind.type);
      cur->binds.push_back(bind);
    } else {
      Fail(lineNo, "unknown line");
    }
  }
  return out;
}

std::vector<CorpusEntry> LoadCorpus(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << f.rdbuf();
  return ParseCorpus(s.str());
}

std::string StatementText(const CorpusEntry& e, std::vector<std::string>* missing) {
  std::string text;
  for (size_t i = 0; i < e.lines.size(); ++i) {
    if (i) text += "\r\n";
    text += e.lines[i];
  }
  size_t pos = 0;
  while ((pos = text.find("${", pos)) != std::string::npos) {
    size_t end = text.find('}', pos);
    if (end == std::string::npos) break;
    std::string name = text.substr(pos + 2, end - pos - 2);
    const char* v = std::getenv(name.c_str());
    if (!v && missing) missing->push_back(name);
    std::string value = v ? v : "";
    text.replace(pos, end - pos + 1, value);
    pos += value.size();
  }
  return text;
}

std::vector<std::string> BindNames(const std::string& sql) {
  std::vector<std::string> names;
  for (size_t i = 0; i < sql.size(); ++i) {
    char c = sql[i];
    if (c == '\'') {  // literal, '' inside it
      for (++i; i < sql.size(); ++i)
        if (sql[i] == '\'' && !(i + 1 < sql.size() && sql[i + 1] == '\'')) break;
        else if (sql[i] == '\'') ++i;
    } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == '"' && (i == 0 || !IsIdentChar(sql[i - 1]))) {
      // A quoted bind name (:"Nome"): the name is what the quotes hold.
      const size_t end = std::min(sql.find('"', i + 2), sql.size());
      std::string name = sql.substr(i + 2, end - i - 2);
      if (!name.empty() &&
          std::none_of(names.begin(), names.end(), [&](const std::string& n) { return Upper(n) == Upper(name); }))
        names.push_back(name);
      i = end;
    } else if (c == '"') {
      i = std::min(sql.find('"', i + 1), sql.size());
    } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
      size_t end = sql.find("*/", i + 2);
      i = end == std::string::npos ? sql.size() : end + 1;
    } else if (c == ':' && i + 1 < sql.size() && IsIdentChar(sql[i + 1]) && (i == 0 || !IsIdentChar(sql[i - 1])) &&
               (i == 0 || sql[i - 1] != ':') && sql[i + 1] != '=') {
      size_t j = i + 1;
      while (j < sql.size() && IsIdentChar(sql[j])) ++j;
      std::string name = sql.substr(i + 1, j - i - 1);
      if (std::none_of(names.begin(), names.end(), [&](const std::string& n) { return Upper(n) == Upper(name); }))
        names.push_back(name);
      i = j - 1;
    }
  }
  return names;
}

std::vector<db::BindValue> BindValues(const CorpusEntry& e) {
  std::vector<db::BindValue> out;
  for (const auto& name : BindNames(StatementText(e))) {
    db::BindValue b;
    b.name = name;
    b.type = db::TFieldType::ftString;
    b.value = rtl::Variant("1");
    for (const auto& s : e.binds) {
      if (Upper(s.name) != Upper(name)) continue;
      if (s.type == "string") {
        b.value = rtl::Variant(s.value);
      } else if (s.type == "memo") {
        b.type = db::TFieldType::ftMemo;
        b.value = rtl::Variant(s.value);
      } else if (s.type == "blob") {
        b.type = db::TFieldType::ftBlob;
        b.value = rtl::Variant(s.value);
      } else if (s.type == "float") {
        b.type = db::TFieldType::ftFloat;
        b.value = rtl::Variant(std::stod(s.value));
      } else if (s.type == "integer") {
        b.type = db::TFieldType::ftInteger;
        b.value = rtl::Variant(std::stoll(s.value));
      } else if (s.type == "date") {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(s.value.c_str(), "%d-%d-%d", &y, &m, &d) != 3)
          throw std::runtime_error(e.id + ": bad date " + s.value);
        b.type = db::TFieldType::ftDateTime;
        b.value = rtl::Variant(rtl::EncodeDate(static_cast<rtl::Word>(y), static_cast<rtl::Word>(m),
                                               static_cast<rtl::Word>(d)));
      } else {  // null
        b.value = rtl::Variant::MakeNull();
      }
    }
    out.push_back(std::move(b));
  }
  return out;
}

}  // namespace conformance
