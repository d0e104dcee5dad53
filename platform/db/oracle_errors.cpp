#include "platform/db/oracle_errors.h"

#include <cstdio>
#include <cstdlib>

#include "platform/db/oracle_lexer.h"
#include "platform/rtl/sysutils.h"

namespace db::ora {

std::string OraLine(int code, const std::string& text) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "ORA-%05d: ", code);
  return buf + text;
}

std::string BdeText(int code) {
  switch (code) {
    case 1: return "Key violation.";
    case 2292: return "Master has detail records. Cannot delete or modify.";
    case 2291: return "Master record missing.";
    default: return "General SQL error.";
  }
}

EDBEngineError MakeError(int code, const std::string& text) {
  std::string line = OraLine(code, text);
  return EDBEngineError(BdeText(code) + "\n" + line, code, line);
}

void Raise(int code, const std::string& text) { throw MakeError(code, text); }

EDBEngineError MakeTooDeep(const std::string& what) {
  const std::string line = "The statement is nested too deeply: " + what + ".";
  return EDBEngineError(BdeText(0) + "\n" + line, 0, line);
}

namespace {

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }
bool Contains(const std::string& s, const char* p) { return s.find(p) != std::string::npos; }

// The name in the first pair of double quotes of a message.
std::string Quoted(const std::string& message) {
  size_t a = message.find('"');
  if (a == std::string::npos) return {};
  size_t b = message.find('"', a + 1);
  if (b == std::string::npos) return {};
  return message.substr(a + 1, b - a - 1);
}

std::string Qualified(const ServerError& e) {
  std::string name = rtl::UpperCase(e.constraint);
  if (!e.schema.empty()) name = rtl::UpperCase(e.schema) + "." + name;
  return name;
}

}  // namespace

EDBEngineError FromServer(const ServerError& e, StatementKind kind, const std::vector<std::string>& sequences) {
  const std::string& st = e.sqlstate;
  const std::string& m = e.message;
  // Application errors and our own functions speak Oracle already.
  if (StartsWith(m, "ORA-") && m.size() > 9 && m[9] == ':') {
    int code = std::atoi(m.substr(4, 5).c_str());
    return EDBEngineError(BdeText(code) + "\n" + m, code, m);
  }
  if (st == "23505") return MakeError(1, "unique constraint (" + Qualified(e) + ") violated");
  if (st == "23503") {
    if (StartsWith(m, "update or delete"))
      return MakeError(2292, "integrity constraint (" + Qualified(e) + ") violated - child record found");
    return MakeError(2291, "integrity constraint (" + Qualified(e) + ") violated - parent key not found");
  }
  if (st == "23502") {
    std::string col = "(\"" + rtl::UpperCase(e.schema) + "\".\"" + rtl::UpperCase(e.table) + "\".\"" + rtl::UpperCase(e.column) + "\")";
    if (kind == StatementKind::Update) return MakeError(1407, "cannot update " + col + " to NULL");
    return MakeError(1400, "cannot insert NULL into " + col);
  }
  if (st == "23514") return MakeError(2290, "check constraint (" + Qualified(e) + ") violated");
  if (st == "42P01") {
    std::string rel = rtl::UpperCase(Quoted(m));
    for (const auto& s : sequences) {
      std::string u = rtl::UpperCase(s);
      if (u == rel || (u.size() > rel.size() && u.compare(u.size() - rel.size() - 1, std::string::npos, "." + rel) == 0))
        return MakeError(2289, "sequence does not exist");
    }
    return MakeError(942, "table or view does not exist");
  }
  if (st == "42703") {
    // column "x" does not exist / column t.x does not exist
    std::string name = Quoted(m);
    if (StartsWith(m, "column ") && m.find(" of relation ") == std::string::npos &&
        m.find(" does not exist") != std::string::npos) {
      name = m.substr(7, m.find(" does not exist") - 7);
      std::string out;
      for (char c : name)
        if (c != '"') out += c;
      name = out;
    }
    std::string quoted;
    size_t from = 0;
    for (;;) {
      size_t dot = name.find('.', from);
      if (!quoted.empty()) quoted += '.';
      quoted += "\"" + rtl::UpperCase(name.substr(from, dot == std::string::npos ? std::string::npos : dot - from)) + "\"";
      if (dot == std::string::npos) break;
      from = dot + 1;
    }
    return MakeError(904, quoted + ": invalid identifier");
  }
  if (st == "42883") {
    std::string f = m;
    size_t a = f.find(' '), b = f.find('(');
    if (StartsWith(f, "function ") && b != std::string::npos && a < b) f = f.substr(a + 1, b - a - 1);
    else if (StartsWith(f, "operator ")) return MakeError(932, "inconsistent datatypes: " + m);
    return MakeError(904, "\"" + rtl::UpperCase(f) + "\": invalid identifier");
  }
  if (st == "42601") return MakeError(900, "invalid SQL statement: " + m);
  if (st == "42501") return MakeError(1031, "insufficient privileges");
  if (st == "40P01") return MakeError(60, "deadlock detected while waiting for resource");
  if (st == "55P03") return MakeError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
  if (st == "21000") return MakeError(1427, "single-row subquery returns more than one row");
  if (st == "22012") return MakeError(1476, "divisor is equal to zero");
  if (st == "22001") return MakeError(12899, "value too large for column");
  if (st == "22003") return MakeError(1438, "value larger than specified precision allowed for this column");
  if (st == "22P02" || st == "22007" || st == "22008") {
    if (Contains(m, "timestamp") || Contains(m, "date") || st != "22P02")
      return MakeError(1861, "literal does not match format string");
    return MakeError(1722, "invalid number");
  }
  if (st == "42804" || st == "42P18" || st == "42846") return MakeError(932, "inconsistent datatypes: " + m);
  if (st == "42725") return MakeError(6553, "PLS-307: too many declarations match this call: " + m);
  if (st == "42P07" || st == "42710") return MakeError(955, "name is already used by an existing object");
  if (st == "P0002") return MakeError(1403, "no data found");
  if (st == "P0003") return MakeError(1422, "exact fetch returns more than requested number of rows");
  if (st == "57014") return MakeError(1013, "user requested cancel of current operation");
  if (st == "28P01" || st == "28000") return MakeError(1017, "invalid username/password; logon denied");
  if (st == "3D000") return MakeError(12514, "TNS:listener does not currently know of service requested in connect descriptor");
  if (StartsWith(st, "08") || st == "57P01" || st == "57P02" || st == "57P03")
    return MakeError(3113, "end-of-file on communication channel");
  if (st == "0A000") return MakeError(3001, "unimplemented feature: " + m);
  return EDBEngineError("General SQL error.\n" + m, 0, m);
}

}  // namespace db::ora
