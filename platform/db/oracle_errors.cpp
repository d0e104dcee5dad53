#include "platform/db/oracle_errors.h"

#include <cctype>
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

// The byte where character `position` (from 1) of a UTF-8 text starts;
// npos past its end.
size_t ByteAt(std::string_view text, int position) {
  int chars = 0;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++chars == position) return i;
  return std::string_view::npos;
}

// What the statement holds where the server met the fault.
struct Written {
  std::vector<std::string> parts;  // a name, its parts as the server reads them (`t.x`: "t", "x")
  bool literal = false;            // a literal instead, its text in parts[0] (nextval('s'))
  bool call = false;               // the name is called: "(" follows it
};

Written WrittenAt(const ServerError& e) {
  Written w;
  if (e.position <= 0) return w;
  const std::string_view s = e.statement;
  size_t i = ByteAt(s, e.position);
  if (i == std::string_view::npos) return w;
  const auto blanks = [&](size_t at) {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\r' || s[at] == '\n')) ++at;
    return at;
  };
  // a quoted name or literal from `at` (at its opening `q`), a doubled `q` undone; false when unterminated
  const auto quoted = [&](size_t& at, char q, std::string& out) {
    for (++at; at < s.size(); ++at) {
      if (s[at] == q) {
        if (at + 1 < s.size() && s[at + 1] == q) {
          out += q;
          ++at;
          continue;
        }
        ++at;
        return true;
      }
      out += s[at];
    }
    return false;
  };
  if (s[i] == '\'') {
    std::string text;
    if (quoted(i, '\'', text)) {
      w.literal = true;
      w.parts.push_back(std::move(text));
    }
    return w;
  }
  for (;;) {
    std::string part;
    if (i < s.size() && s[i] == '"') {
      if (!quoted(i, '"', part)) return {};
    } else {
      for (; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (!(std::isalnum(c) || c == '_' || c == '$' || c >= 0x80)) break;
        part += static_cast<char>(c < 0x80 ? std::tolower(c) : c);
      }
      if (part.empty()) return w;  // an operator, or `t.*`
    }
    w.parts.push_back(std::move(part));
    const size_t next = blanks(i);
    if (next < s.size() && s[next] == '.') {
      i = blanks(next + 1);
      continue;
    }
    w.call = next < s.size() && s[next] == '(';
    return w;
  }
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string r;
  for (const std::string& p : parts) r += (r.empty() ? "" : ".") + p;
  return r;
}

std::string Qualified(const ServerError& e) {
  std::string name = rtl::UpperCase(e.constraint);
  if (!e.schema.empty()) name = rtl::UpperCase(e.schema) + "." + name;
  return name;
}

// Whether a foreign key refused a row that refers to no parent (ORA-02291)
// rather than a parent that rows still refer to (ORA-02292). The server
// names the referring table either way: a row of the statement's own table
// refers to no parent; a delete, or an update of another table, left rows
// there without theirs.
bool ParentMissing(const ServerError& e, const FailedStatement& s) {
  switch (s.kind) {
    case StatementKind::Delete:
      return false;
    case StatementKind::Update:
      return s.target == e.table && (s.targetSchema.empty() || s.targetSchema == e.schema);
    default:
      return true;  // an insert, or a routine's work the statement does not show
  }
}

}  // namespace

EDBEngineError FromServer(const ServerError& e, const FailedStatement& s) {
  const std::string& st = e.sqlstate;
  const std::string& m = e.message;
  // Application errors and our own functions speak Oracle already (RAISE
  // EXCEPTION 'ORA-20001: ...', the server's raise_exception).
  if (st == "P0001" && m.rfind("ORA-", 0) == 0 && m.size() > 9 && m[9] == ':') {
    int code = std::atoi(m.substr(4, 5).c_str());
    return EDBEngineError(BdeText(code) + "\n" + m, code, m);
  }
  if (st == "23505") return MakeError(1, "unique constraint (" + Qualified(e) + ") violated");
  if (st == "23503") {
    if (ParentMissing(e, s))
      return MakeError(2291, "integrity constraint (" + Qualified(e) + ") violated - parent key not found");
    return MakeError(2292, "integrity constraint (" + Qualified(e) + ") violated - child record found");
  }
  if (st == "23502") {
    std::string col = "(\"" + rtl::UpperCase(e.schema) + "\".\"" + rtl::UpperCase(e.table) + "\".\"" + rtl::UpperCase(e.column) + "\")";
    if (s.kind == StatementKind::Update) return MakeError(1407, "cannot update " + col + " to NULL");
    return MakeError(1400, "cannot insert NULL into " + col);
  }
  if (st == "23514") return MakeError(2290, "check constraint (" + Qualified(e) + ") violated");
  if (st == "42P01") {
    // the relation as written where the server stopped (a sequence's name is
    // nextval's literal)
    const Written w = WrittenAt(e);
    const std::string rel = rtl::UpperCase(Joined(w.parts));
    if (s.sequences && !rel.empty())
      for (const auto& q : *s.sequences) {
        std::string u = rtl::UpperCase(q);
        if (u == rel ||
            (u.size() > rel.size() && u.compare(u.size() - rel.size() - 1, std::string::npos, "." + rel) == 0))
          return MakeError(2289, "sequence does not exist");
      }
    return MakeError(942, "table or view does not exist");
  }
  if (st == "42703") {
    // the column as written where the server stopped: "X", "T"."X"
    const Written w = WrittenAt(e);
    if (w.literal || w.parts.empty()) return MakeError(904, "invalid identifier");
    std::string quoted;
    for (const std::string& p : w.parts) quoted += (quoted.empty() ? "\"" : ".\"") + rtl::UpperCase(p) + "\"";
    return MakeError(904, quoted + ": invalid identifier");
  }
  if (st == "42883") {
    // a function called by a name no function has, or an operator no types have
    const Written w = WrittenAt(e);
    if (w.parts.empty() || w.literal || !w.call) return MakeError(932, "inconsistent datatypes: " + m);
    return MakeError(904, "\"" + rtl::UpperCase(Joined(w.parts)) + "\": invalid identifier");
  }
  if (st == "42601") return MakeError(900, "invalid SQL statement: " + m);
  if (st == "42501") return MakeError(1031, "insufficient privileges");
  if (st == "40P01") return MakeError(60, "deadlock detected while waiting for resource");
  if (st == "55P03") return MakeError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
  if (st == "21000") return MakeError(1427, "single-row subquery returns more than one row");
  if (st == "22012") return MakeError(1476, "divisor is equal to zero");
  if (st == "22001") return MakeError(12899, "value too large for column");
  if (st == "22003") return MakeError(1438, "value larger than specified precision allowed for this column");
  // a date the server reads by its format is invalid_datetime_format or
  // datetime_field_overflow; anything else read from a text, a number
  if (st == "22007" || st == "22008") return MakeError(1861, "literal does not match format string");
  if (st == "22P02") return MakeError(1722, "invalid number");
  if (st == "42804" || st == "42P18" || st == "42846") return MakeError(932, "inconsistent datatypes: " + m);
  if (st == "42725") return MakeError(6553, "PLS-307: too many declarations match this call: " + m);
  if (st == "42P07" || st == "42710") return MakeError(955, "name is already used by an existing object");
  if (st == "P0002") return MakeError(1403, "no data found");
  if (st == "P0003") return MakeError(1422, "exact fetch returns more than requested number of rows");
  if (st == "57014") return MakeError(1013, "user requested cancel of current operation");
  if (st == "28P01" || st == "28000") return MakeError(1017, "invalid username/password; logon denied");
  if (st == "3D000") return MakeError(12514, "TNS:listener does not currently know of service requested in connect descriptor");
  if (st.rfind("08", 0) == 0 || st == "57P01" || st == "57P02" || st == "57P03")
    return MakeError(3113, "end-of-file on communication channel");
  if (st == "0A000") return MakeError(3001, "unimplemented feature: " + m);
  return EDBEngineError("General SQL error.\n" + m, 0, m);
}

}  // namespace db::ora
