// db::Session on PostgreSQL through libpq, with the Oracle dialect bridge.
#include <libpq-fe.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <deque>
#include <map>
#include <pwd.h>
#include <unordered_map>
#include <utility>

#include "platform/db/composed_query.h"
#include "platform/db/list_order.h"
#include "platform/db/oracle_errors.h"
#include "platform/db/oracle_translate.h"
#include "platform/db/plsql.h"
#include "platform/db/read_on.h"
#include "platform/db/session.h"
#include "platform/db/table_keys.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"

namespace db {

namespace {

using ora::PlStmt;
using ora::StatementType;
using ora::Translation;

// PostgreSQL type OIDs the bridge knows.
constexpr Oid kBool = 16, kBytea = 17, kChar = 18, kName = 19, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25,
              kOid = 26, kFloat4 = 700, kFloat8 = 701, kUnknown = 705, kBpchar = 1042, kVarchar = 1043, kDate = 1082,
              kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700, kVoid = 2278;

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

bool IsNumberType(Oid t) {
  return t == kInt8 || t == kInt2 || t == kInt4 || t == kFloat4 || t == kFloat8 || t == kNumeric || t == kOid;
}
bool IsIntegerType(Oid t) { return t == kInt8 || t == kInt2 || t == kInt4 || t == kOid; }
bool IsDateType(Oid t) { return t == kDate || t == kTimestamp || t == kTimestampTz; }

// ---- Dates: TDateTime counts days from 1899-12-30 ----------------------------
const int64_t kEpoch1899 = rtl::DaysFromCivil(1899, 12, 30);

bool ValidDate(int y, int m, int d) {
  if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
  static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int maxd = dim[m - 1] + (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0) ? 1 : 0);
  return d <= maxd;
}

double ToDateTime(int y, int m, int d, int hh, int mi, double ss) {
  double days =
      static_cast<double>(rtl::DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d)) - kEpoch1899);
  double frac = (hh * 3600.0 + mi * 60.0 + ss) / 86400.0;
  return days >= 0 ? days + frac : days - frac;  // Delphi: the fraction is always positive time
}

std::string FormatTimestamp(double dt) {
  double days = std::floor(dt);
  double frac = dt - days;
  if (dt < 0 && frac != 0) {  // negative TDateTime: the fraction is the time of day
    days = std::ceil(dt);
    frac = days - dt;
  }
  int64_t ms = static_cast<int64_t>(std::llround(frac * 86400000.0));
  if (ms >= 86400000) {
    ms -= 86400000;
    days += 1;
  }
  int64_t y;
  unsigned m, d;
  rtl::CivilFromDays(static_cast<int64_t>(days) + kEpoch1899, y, m, d);
  char buf[64];
  int64_t s = ms / 1000;
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u %02d:%02d:%02d.%03d", static_cast<int>(y), m, d,
                static_cast<int>(s / 3600), static_cast<int>(s / 60 % 60), static_cast<int>(s % 60),
                static_cast<int>(ms % 1000));
  return buf;
}

std::string FormatNlsDate(double dt) {
  std::string iso = FormatTimestamp(dt);  // YYYY-MM-DD ...
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4);
}

// The number at the start of [p, end) exactly as std::from_chars reads it.
// The usual text (at most 19 digits making an integer up to 2^53, at most 22
// of them decimals, no exponent) is that integer over a power of ten: both
// exact doubles, so the division rounds as from_chars does. Anything else
// goes to from_chars.
std::from_chars_result ReadDouble(const char* p, const char* end, double& out) {
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (negative) ++q;
  uint64_t m = 0;  // wraps past 19 digits, which go to from_chars
  auto run = [&] {
    const char* const from = q;
    for (unsigned d; q < end && (d = static_cast<unsigned char>(*q) - unsigned{'0'}) < 10; ++q) m = m * 10 + d;
    return q - from;
  };
  long digits = run(), decimals = 0;
  if (q < end && *q == '.') {
    ++q;
    decimals = run();
    digits += decimals;
  }
  if (digits == 0 || digits > 19 || decimals > 22 || m > (uint64_t{1} << 53) ||
      (q < end && (*q == 'e' || *q == 'E')))
    return std::from_chars(p, end, out);
  const double v = static_cast<double>(m) / kTens[decimals];
  out = negative ? -v : v;
  return {q, std::errc()};
}

// "YYYY-MM-DD[ HH:MI:SS[.ffffff]][+TZ]" (PostgreSQL output); read with
// from_chars, as every date cell of every row goes through it.
bool ParseIsoTimestamp(const char* s, size_t len, double& out) {
  const char* const end = s + len;
  // The server's own layouts, "YYYY-MM-DD" and "YYYY-MM-DD HH:MI:SS...",
  // read in place; they read as below.
  auto digit = [&](size_t i) { return s[i] >= '0' && s[i] <= '9'; };
  auto two = [&](size_t i) { return (s[i] - '0') * 10 + (s[i + 1] - '0'); };
  if (len >= 10 && digit(0) && digit(1) && digit(2) && digit(3) && s[4] == '-' && digit(5) && digit(6) &&
      s[7] == '-' && digit(8) && digit(9)) {
    const int y = two(0) * 100 + two(2), m = two(5), d = two(8);
    if (len == 10) {
      out = ToDateTime(y, m, d, 0, 0, 0);
      return true;
    }
    if (len >= 19 && s[10] == ' ' && digit(11) && digit(12) && s[13] == ':' && digit(14) && digit(15) &&
        s[16] == ':') {
      double ss = 0;
      if (ReadDouble(s + 17, end, ss).ec != std::errc()) return false;
      out = ToDateTime(y, m, d, two(11), two(14), ss);
      return true;
    }
  }
  const char* p = s;
  auto number = [&](int& v) {
    auto r = std::from_chars(p, end, v);
    p = r.ptr;
    return r.ec == std::errc();
  };
  auto sign = [&](char c) { return p < end && *p++ == c; };
  int y = 0, m = 0, d = 0, hh = 0, mi = 0;
  double ss = 0;
  if (!number(y) || !sign('-') || !number(m) || !sign('-') || !number(d)) return false;
  if (p < end && (*p == ' ' || *p == 'T')) {
    ++p;
    if (!number(hh) || !sign(':') || !number(mi) || !sign(':')) return false;
    auto r = ReadDouble(p, end, ss);
    if (r.ec != std::errc()) return false;
  }
  out = ToDateTime(y, m, d, hh, mi, ss);
  return true;
}

// A date as the session's NLS format reads it: DD/MM/YYYY [HH24:MI[:SS]]
// (any of / - . as separators), or YYYY-MM-DD [...].
bool ParseNlsDate(const std::string& text, double& out) {
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  int a = 0, b = 0, c = 0, n = 0;
  char s1 = 0, s2 = 0;
  if (std::sscanf(s, "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &n) < 5) return false;
  if (s1 != s2 || (s1 != '/' && s1 != '-' && s1 != '.')) return false;
  int y, m, d;
  if (a > 31) {
    y = a, m = b, d = c;
  } else {
    d = a, m = b, y = c;
    if (y < 100) y += y < 50 ? 2000 : 1900;
  }
  if (!ValidDate(y, m, d)) return false;
  const char* p = s + n;
  int hh = 0, mi = 0, ss = 0;
  while (*p == ' ' || *p == 'T') ++p;
  if (*p) {
    int k = std::sscanf(p, "%d:%d:%d", &hh, &mi, &ss);
    if (k < 2 || hh > 23 || mi > 59 || ss > 59) return false;
  }
  out = ToDateTime(y, m, d, hh, mi, ss);
  return true;
}

// std::to_chars(first, last, v). A whole number below 2^53 needs all its
// digits but its trailing zeros in either notation, so its text is known
// without the general algorithm when the fixed one is not the longer:
// that is the integer's own text.
std::to_chars_result WriteShortest(char* first, char* last, double v) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  if (v != 0 && v == std::floor(v) && std::fabs(v) < kExact) {
    const long long n = static_cast<long long>(v);
    std::to_chars_result r = std::to_chars(first, last, n);
    if (r.ec != std::errc()) return r;
    const char* const digits = n < 0 ? first + 1 : first;
    const long length = r.ptr - digits;
    const char* end = r.ptr;
    while (end[-1] == '0') --end;
    const long kept = end - digits;
    // d[.ddd]e+XX: the exponent (below 16) takes two digits
    if (length <= kept + (kept > 1 ? 1 : 0) + 4) return r;
  }
  return std::to_chars(first, last, v);
}

std::string ShortestDouble(double v) {
  char buf[64];
  auto r = WriteShortest(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// Oracle's text of a number with the session's "," decimal and no leading 0.
std::string NlsNumber(double v) {
  std::string s = ShortestDouble(v);
  if (s.find('e') != std::string::npos || s.find('E') != std::string::npos) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15f", v);
    s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  for (auto& c : s)
    if (c == '.') c = ',';
  return s;
}

// A number typed as text, Oracle style with "," as the decimal (a lone "."
// is taken as the decimal too): the PostgreSQL numeric text, or false.
bool ParseNlsNumber(const std::string& text, std::string& out) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string s = text.substr(b, e - b);
  if (s.empty()) return false;
  bool comma = s.find(',') != std::string::npos;
  std::string r;
  size_t i = 0;
  if (s[0] == '+' || s[0] == '-') {
    if (s[0] == '-') r += '-';
    i = 1;
  }
  bool digits = false, dec = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c >= '0' && c <= '9') {
      r += c;
      digits = true;
    } else if (comma && c == '.' && !dec) {
      continue;  // group separator
    } else if ((c == ',' || (!comma && c == '.')) && !dec) {
      r += '.';
      dec = true;
    } else if ((c == 'e' || c == 'E') && digits && i + 1 < s.size()) {
      r += s.substr(i);
      double tmp;
      auto res = std::from_chars(r.data(), r.data() + r.size(), tmp);
      if (res.ec != std::errc() || res.ptr != r.data() + r.size()) return false;
      out = r;
      return true;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  out = r;
  return true;
}

// Every "IDENTIFIED BY secret" in a text (a SET ROLE, or one inside a
// block's literal) -> "IDENTIFIED BY ***"; the rest as it stands.
std::string RedactRole(std::string_view sql) {
  std::string s(sql);
  const std::string up = rtl::UpperCase(s);
  auto blank = [&](size_t i) { return i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'); };
  std::string out;
  size_t done = 0, from = 0;
  for (;;) {
    size_t at = up.find("IDENTIFIED", from);
    if (at == std::string::npos) break;
    from = at + 10;
    size_t i = from;
    if (!blank(i)) continue;
    while (blank(i)) ++i;
    if (up.compare(i, 2, "BY") != 0 || !blank(i + 2)) continue;
    i += 2;
    while (blank(i)) ++i;
    size_t end = i;
    if (end < s.size() && s[end] == '"') {
      size_t close = s.find('"', end + 1);
      end = close == std::string::npos ? s.size() : close + 1;
    } else {
      while (end < s.size() && !blank(end) && s[end] != ';' && s[end] != '\'' && s[end] != ')') ++end;
    }
    out += s.substr(done, i - done) + "***";
    done = end;
    from = end;
  }
  return out + s.substr(done);
}

// SET ROLE x IDENTIFIED BY secret -> SET ROLE x IDENTIFIED BY *** (the
// password is all the rest of the statement).
std::string RedactSetRole(std::string_view sql) {
  std::string s(sql);
  std::string up = rtl::UpperCase(s);
  size_t at = up.find("IDENTIFIED");
  if (at == std::string::npos) return s;
  size_t by = up.find("BY", at + 10);
  if (by == std::string::npos) return s.substr(0, at + 10) + " ***";
  return s.substr(0, by + 2) + " ***";
}

bool SecretName(const std::string& key) {
  for (const char* w : {"SENHA", "PASSWORD", "PASSWD", "PWD", "SECRET", "TOKEN"})
    if (key.find(w) != std::string::npos) return true;
  return false;
}

std::string TraceValue(const rtl::Variant& v) {
  switch (v.Type()) {
    case rtl::VarType::Empty:
    case rtl::VarType::Null: return "NULL";
    case rtl::VarType::Date: return FormatTimestamp(v.AsDateTime());
    case rtl::VarType::Float: return ShortestDouble(v.AsFloat());
    default: {
      std::string s = v.AsString();
      if (s.size() > 200) s = s.substr(0, 200) + "...";
      return s;
    }
  }
}

std::string OptionEscape(const std::string& v) {
  std::string r;
  for (char c : v) {
    if (c == ' ' || c == '\\') r += '\\';
    r += c;
  }
  return r;
}

std::string LocalHostName() {
  char buf[256] = {0};
  if (gethostname(buf, sizeof buf - 1) != 0) return {};
  return buf;
}

std::string OsUser() {
  if (const passwd* pw = getpwuid(geteuid())) return pw->pw_name;
  return {};
}

// Maps keyed by text, looked up by string_view without a copy.
struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using TextMap = std::unordered_map<std::string, V, TextHash, std::equal_to<>>;

struct Prepared {
  std::string name;
  std::vector<Oid> types;
  bool needsTypes = false;  // the server cannot type the parameters alone: declare them
};

// What one translation's runs reuse, each part checked before it serves.
struct Memo {
  // Its statement without declared types, while prepared_ has not lost a
  // statement since (`generation`).
  const Prepared* prepared = nullptr;
  uint64_t generation = 0;
  // The columns of its last result and what they were made of: the server's
  // name, type and modifier of each, and for text whether it is a table's.
  struct Source {
    std::string name;
    Oid type = 0;
    int mod = 0;
    bool tableText = false;
  };
  std::vector<Source> sources;
  std::vector<ColumnInfo> columns;
};

// One Oracle text as the session keeps it between runs.
struct Entry {
  StatementType type = StatementType::Other;
  bool composed = false;  // made inside a print (rtl::ReadsComposed): a query runs as ora::ComposedQuery gives it
  Translation tr;
  Memo memo;  // of tr
  std::vector<PlStmt> block;
  std::string blockSql;  // the translated statements, for the trace
  bool readsOnly = false;  // a query that takes no row locks
  // A query that takes no row locks and calls no function that may write
  // (a schema's function, or one of the clock's and the role store's).
  bool onlyReads = false;
  // A query read a batch at a time: when its last open gave all its rows in
  // the batch asked for, how many and the binds it had (-1: more came, or it
  // was never opened so); and the query capped at one row more than `cappedAt`.
  std::vector<BindValue> fittedBinds;
  int fittedRows = -1;
  bool FittedWith(const std::vector<BindValue>& binds, int first) const {
    return fittedRows >= 0 && fittedRows <= first &&
           std::equal(binds.begin(), binds.end(), fittedBinds.begin(), fittedBinds.end(),
                      [](const BindValue& a, const BindValue& b) {
                        return a.name == b.name && a.type == b.type && a.value.Type() == b.value.Type() &&
                               a.value == b.value;
                      });
  }
  // What an open gave: all its rows, that many (-1: more than its batch).
  void Gave(const std::vector<BindValue>& binds, int rows) {
    fittedRows = rows;
    if (rows < 0)
      fittedBinds.clear();
    else
      fittedBinds = binds;
  }
  std::unique_ptr<Translation> capped;
  int cappedAt = 0;
  Memo cappedMemo;
  bool ordered = false;  // with Oracle's ORDERED hint: joined in the order of its FROM list
  // How it reads on once its transaction ended, worked out at its first open
  // as a cursor: by its order made unique (keyed), or read to its end first.
  bool shaped = false;
  std::shared_ptr<const Keyed> keyed;
  // One row at most: its condition sets every key of its tables, or it reads
  // from DUAL alone or aggregates all its rows.
  bool oneRow = false;
  bool narrow = false;  // keyed, and its condition sets a column to a value (a check, a lookup)
};

class PgResult {
 public:
  explicit PgResult(PGresult* r = nullptr) : r_(r) {}
  ~PgResult() {
    if (r_) PQclear(r_);
  }
  PgResult(const PgResult&) = delete;
  PgResult& operator=(const PgResult&) = delete;
  PgResult(PgResult&& o) noexcept : r_(o.r_) { o.r_ = nullptr; }
  PgResult& operator=(PgResult&& o) noexcept {
    if (this != &o) {
      if (r_) PQclear(r_);
      r_ = o.r_;
      o.r_ = nullptr;
    }
    return *this;
  }
  PGresult* get() const { return r_; }
  ExecStatusType Status() const { return r_ ? PQresultStatus(r_) : PGRES_FATAL_ERROR; }

 private:
  PGresult* r_;
};

// Whether the server refused the text itself, not the moment it came at.
bool RefusedText(const EDatabaseError& e) {
  if (IsLockTimeout(e) || IsConnectionLost(e)) return false;
  const auto* engine = dynamic_cast<const EDBEngineError*>(&e);
  return engine == nullptr || (engine->ErrorCode != 60 && engine->ErrorCode != 1013);
}

class PgSession final : public Session {
 public:
  explicit PgSession(const ConnectParams& p) {
    std::string port = std::to_string(p.port);
    // Scans always start at a table's first page (not where another scan
    // is): a cursor read again after its transaction ended goes on at the
    // rows that follow those it gave.
    std::string options =
        "-c search_path=quelm_compat,pg_catalog,public -c datestyle=ISO,DMY -c intervalstyle=postgres"
        " -c extra_float_digits=1 -c synchronize_seqscans=off -c quelm.client_host=" +
        OptionEscape(LocalHostName()) + " -c quelm.os_user=" + OptionEscape(OsUser()) +
        " -c lock_timeout=" + std::to_string(std::clamp(p.lockWaitMs, 1, kMaxLockWaitMs));
    const char* keys[] = {"host", "port", "dbname", "user", "password", "application_name", "client_encoding", "options",
                          "connect_timeout", nullptr};
    // Oracle user names are case-insensitive; the stand-in's roles are
    // unquoted, so in lower case.
    const std::string user = rtl::LowerCase(p.user);
    const char* vals[] = {p.host.c_str(), port.c_str(), p.database.c_str(), user.c_str(),
                          p.password.c_str(), "quelm", "UTF8", options.c_str(), "10", nullptr};
    conn_ = PQconnectdbParams(keys, vals, 0);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
      std::string msg = conn_ ? PQerrorMessage(conn_) : "out of memory";
      if (conn_) PQfinish(conn_);
      conn_ = nullptr;
      ThrowConnectError(msg);
    }
    user_ = rtl::UpperCase(PQuser(conn_));
  }

  ~PgSession() override {
    for (auto& c : cursors_) {
      c->session = nullptr;
      c->open = c->again = false;
    }
    if (conn_) PQfinish(conn_);
  }

  ResultSet Execute(std::string_view oracleSql, const std::vector<BindValue>& binds) override {
    CheckConnected();
    std::vector<Token> lexed;
    StatementType type;
    std::shared_ptr<Entry> entry = EntryFor(oracleSql, type, lexed);
    // The cursors' own transaction only reads: anything else commits it first.
    if (readTx_ && !inTx_ && !ReadsOnly(type, entry.get()) && type != StatementType::Commit &&
        type != StatementType::Rollback && type != StatementType::Empty)
      EndReadTx();
    Binds b{binds, {}};
    switch (type) {
      case StatementType::Empty: ora::Raise(900, "invalid SQL statement");
      case StatementType::SetRole: {
        if (lexed.empty()) lexed = ora::Lex(oracleSql);
        Trace(RedactSetRole(oracleSql), "SET ROLE", {});
        return SetRole(oracleSql, lexed);
      }
      case StatementType::Commit:
        Trace(std::string(oracleSql), "COMMIT", {});
        ServerCommit(false);
        return Empty();
      case StatementType::Rollback:
        Trace(std::string(oracleSql), "ROLLBACK", {});
        ServerCommit(true);
        return Empty();
      case StatementType::Block: {
        if (trace_) Trace(RedactRole(oracleSql), RedactRole(entry->blockSql), TraceBinds(binds));
        RunBlock(entry->block, b);
        return Empty();
      }
      case StatementType::Lock: {
        if (trace_) Trace(std::string(oracleSql), entry->tr.sql, {});
        if (inTx_) return Run(entry->tr, b, true);
        if (RunTogether({&entry->tr}, b, "BEGIN", "COMMIT", "ROLLBACK")) return Empty();
        Simple("BEGIN");
        try {
          Run(entry->tr, b, false);
        } catch (...) {
          Simple("ROLLBACK", true);
          throw;
        }
        Simple("COMMIT");
        return Empty();
      }
      default:
        if (trace_) Trace(RedactRole(oracleSql), RedactRole(entry->tr.sql), TraceBinds(binds));
        return Run(entry->tr, b, inTx_ || readTx_, entry->onlyReads, &entry->memo);
    }
  }

  std::unique_ptr<Cursor> OpenCursor(std::string_view oracleSql, const std::vector<BindValue>& binds,
                                     int first) override {
    CheckConnected();
    std::vector<Token> lexed;
    StatementType type;
    std::shared_ptr<Entry> entry = EntryFor(oracleSql, type, lexed);
    if (!ReadsOnly(type, entry.get())) return std::make_unique<ResultCursor>(Execute(oracleSql, binds));
    if (trace_) Trace(RedactRole(oracleSql), RedactRole(entry->tr.sql), TraceBinds(binds));
    Binds b{binds, {}};
    return Open(entry, oracleSql, b, std::max(first, 1), true);
  }

  void StartTransaction() override {
    CheckConnected();
    if (inTx_) throw EDatabaseError("A user transaction is already in progress.");
    EndReadTx("BEGIN");
    inTx_ = true;
    undo_ = Undo::None;
    savepoints_.clear();
  }
  void Commit() override {
    CheckConnected();
    if (!inTx_) return;
    inTx_ = false;
    undo_ = Undo::None;
    savepoints_.clear();
    EndWithCursors("COMMIT", Every, true);
  }
  void Rollback() override {
    CheckConnected();
    if (!inTx_) return;
    inTx_ = false;
    undo_ = Undo::None;
    savepoints_.clear();
    EndWithCursors("ROLLBACK", Every, false);
  }

  void Savepoint(const std::string& name) override {
    CheckConnected();
    const std::string n = SavepointName(name);
    if (!inTx_) throw EDatabaseError("No user transaction is in progress.");
    // The statements' savepoint goes first: the caller's is the innermost.
    const Undo undo = std::exchange(undo_, Undo::None);
    Simple(((undo == Undo::None ? "" : "RELEASE SAVEPOINT quelm_undo; ") + ("SAVEPOINT " + n)).c_str());
    savepoints_.push_back(n);
  }
  void RollbackToSavepoint(const std::string& name) override {
    CheckConnected();
    const std::string n = SavepointName(name);
    auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), n);
    if (!inTx_ || it == savepoints_.rend())
      ora::Raise(1086, "savepoint '" + rtl::UpperCase(n) + "' never established in this session or is invalid");
    const size_t kept = static_cast<size_t>(std::distance(savepoints_.begin(), it.base()));
    undo_ = Undo::None;  // made after the caller's, it goes with the rollback
    EndWithCursors(
        "ROLLBACK TO SAVEPOINT " + n, [&](const CursorState& c) { return c.depth >= kept; }, false);
    savepoints_.erase(it.base(), savepoints_.end());  // the later ones are gone; this one stays
  }
  void ReleaseSavepoint(const std::string& name) override {
    CheckConnected();
    const std::string n = SavepointName(name);
    auto it = std::find(savepoints_.rbegin(), savepoints_.rend(), n);
    if (!inTx_ || it == savepoints_.rend()) return;
    Simple(("RELEASE SAVEPOINT " + n).c_str());
    undo_ = Undo::None;  // released with it
    savepoints_.erase(std::prev(it.base()), savepoints_.end());
    for (auto& c : cursors_) c->depth = std::min(c->depth, savepoints_.size());
  }
  bool InTransaction() const override { return inTx_; }
  bool Connected() const override { return conn_ && PQstatus(conn_) == CONNECTION_OK; }
  std::string UserName() const override { return user_; }
  void SetTrace(std::function<void(const TraceEntry&)> sink) override { trace_ = std::move(sink); }

 private:
  PGconn* conn_ = nullptr;
  bool inTx_ = false;
  // Inside the caller's transaction, the savepoint quelm_undo (the innermost
  // one when it is there) marks the transaction as the last statement that
  // may have written left it: a statement that fails goes back to it. Clean:
  // nothing but queries that only read ran since it was made; Stale: other
  // statements ran since (it is made again before it serves); None: it is
  // not there.
  enum class Undo { None, Clean, Stale };
  Undo undo_ = Undo::None;
  std::vector<std::string> savepoints_;  // the caller's savepoints, oldest first, lower case
  std::string user_;
  std::function<void(const TraceEntry&)> trace_;
  TextMap<std::shared_ptr<Entry>> cache_;
  TextMap<std::shared_ptr<Entry>> composedCache_;  // the texts run inside a print
  const std::pair<const std::string, std::shared_ptr<Entry>>* lastEntry_ = nullptr;  // in cache_: the last text found
  TextMap<Prepared> prepared_;  // by PostgreSQL text, and the declared types when there are any
  uint64_t preparedGeneration_ = 1;  // one more whenever prepared_ loses a statement
  std::vector<Oid> noHints_;     // BindParams: no declared type for any parameter
  // BindParams: a parameter's value (given, or in `holder`) and type.
  struct Arg {
    const rtl::Variant* value = nullptr;
    TFieldType type = TFieldType::ftUnknown;
    rtl::Variant holder;
  };
  std::vector<Arg> args_;
  TableKeys keys_;  // the keys of the tables the session's lists named
  const Prepared keysStatement_{"quelm_keys", {1009 /* text[] */}};
  bool keysPrepared_ = false;
  int blocks_ = 0;  // blocks running: their statements go inside the block's savepoint
  int nextStatement_ = 0;

  // ---- Cursors ------------------------------------------------------------------
  // A query longer than a batch is a server cursor (without HOLD) in the
  // caller's transaction or, outside one, in a transaction of its own
  // (readTx_) in which only queries run: anything else commits it first, and
  // it commits when its last cursor closes. When its transaction ends (or a
  // savepoint made before it is rolled back), a cursor reads ahead in the
  // same round trip and the server drops it with the transaction. A keyed
  // cursor (its order made unique by its tables' keys) reads up to `keep`
  // rows ahead: the server never computes or keeps the rest, and when more
  // rows are asked for, a query of the rows after the last one read by that
  // order is declared in the transaction of that moment. Rows others added
  // or removed meanwhile neither come twice nor push rows out, wherever they
  // are. Any other cursor declared in the cursors' own transaction is held
  // (WITH HOLD): the server keeps the rows left when that transaction
  // commits, and the cursor reads them from there, in or out of a
  // transaction; in the caller's transaction (whose commit a cursor the
  // server could not keep would fail) it reads all its rows then.
  struct Value {
    bool null = true;
    bool binary = false;
    std::string text;
  };
  // Rows a cursor reads ahead at the end of its transaction: the grid's next
  // screen keeps the rows of the opening, and so does a short list whole.
  static constexpr int kReadAhead = 25;
  // The part of its rows a cursor read to its end gets at a time.
  static constexpr int kWhole = 2000;
  // Reading on after its transaction ended, a keyed cursor's first query of
  // the rows after the last one read gives at most these: each range reads
  // from its start by index, or the server keeps only the first of them when
  // no index serves the order, for the next screens alone. Asked for more
  // than that (at once, or once they are read), one query of all the rest
  // follows the last row: one sort of the rest, read a batch at a time.
  static constexpr int64_t kPart = 1000;
  struct CursorState {
    std::string name;
    size_t depth = 0;    // the caller's savepoints open when it was declared
    bool open = false;   // open on the server
    bool again = false;  // its transaction ended with rows perhaps left: declared again for them
    bool hold = false;   // WITH HOLD: the server keeps the rows left when its transaction commits
    bool held = false;   // kept so: open outside any transaction
    int keep = kReadAhead;
    std::string lost;  // why the rows not read yet are gone
    std::shared_ptr<Entry> entry;
    std::shared_ptr<const Keyed> keyed;  // null: read to its end when its transaction ends
    Prepared params;                     // the types of its parameters
    std::vector<Value> values;
    std::deque<std::vector<rtl::Variant>> rows;  // read and not handed out yet
    std::vector<Value> last;                     // the hidden order values of the last row the server gave
    // The keys of the rows the server gave: a row another user's change
    // moved past the place after it was read is not given again.
    KeySet seen;
    size_t since = 0;       // where the keys of its last declaration start in `seen`
    bool repeated = false;  // a key came twice in one declaration
    std::string key;                             // the key of the row at hand
    int64_t part = 0;                            // reading on: the rows its query gives at most (0: no limit)
    bool rest = false;                           // a part was read whole: the next query is of all the rest
    int64_t given = 0;                           // the rows its query gave
    PgSession* session = nullptr;                // while it may still go to the server
  };
  class PgCursor final : public Cursor {
   public:
    PgCursor(std::shared_ptr<CursorState> st, std::vector<ColumnInfo> columns) : st_(std::move(st)) {
      columns_ = std::move(columns);
    }
    ~PgCursor() override {
      if (st_->session) st_->session->CloseCursor(*st_);
    }
    // The rows read are handed out first: a list that cannot read on raises
    // at the next call.
    bool Fetch(int count, std::vector<std::vector<rtl::Variant>>& rows) override {
      const size_t before = rows.size();
      for (; count > 0 && !st_->rows.empty(); --count) {
        rows.push_back(std::move(st_->rows.front()));
        st_->rows.pop_front();
      }
      if (count > 0 && st_->session) {
        if (st_->open) {
          st_->session->FetchCursor(*st_, count, rows);
        } else if (st_->again) {
          st_->session->Redeclare(st_, count, rows);
        }
      }
      if (st_->rows.empty() && !st_->open && !st_->again && !st_->lost.empty() && rows.size() == before) {
        std::string why = std::move(st_->lost);
        st_->lost.clear();
        throw EListInterrupted(why);
      }
      return !st_->rows.empty() || st_->open || st_->again || !st_->lost.empty();
    }

   private:
    std::shared_ptr<CursorState> st_;
  };
  std::vector<std::shared_ptr<CursorState>> cursors_;  // open on the server, or to be declared again
  bool readTx_ = false;
  mutable bool closing_ = false;  // a close was sent and its answer not read
  int nextCursor_ = 0;

  struct Frame {
    std::string var;
    const ResultSet* rows;
    size_t row;
  };
  struct Binds {
    const std::vector<BindValue>& given;
    std::vector<Frame> frames;
    int64_t rowCount = 0;
  };

  using Token = ora::Token;

  static ResultSet Empty() {
    ResultSet r;
    r.rowsAffected = -1;
    return r;
  }

  [[noreturn]] static void ThrowConnectError(const std::string& msg) {
    if (msg.find("password authentication failed") != std::string::npos ||
        msg.find("no password supplied") != std::string::npos || msg.find("role \"") != std::string::npos)
      ora::Raise(1017, "invalid username/password; logon denied");
    if (msg.find("database \"") != std::string::npos && msg.find("does not exist") != std::string::npos)
      ora::Raise(12514, "TNS:listener does not currently know of service requested in connect descriptor");
    if (msg.find("No such file") != std::string::npos || msg.find("Connection refused") != std::string::npos)
      ora::Raise(12541, "TNS:no listener");
    ora::Raise(12560, "TNS:protocol adapter error");
  }

  void CheckConnected() const {
    if (!conn_) throw EDatabaseError("Database is not connected");
    Drain();
    if (PQstatus(conn_) != CONNECTION_OK) ora::Raise(3114, "not connected to ORACLE");
  }

  std::shared_ptr<Entry> MakeEntry(std::string key, StatementType type, const std::vector<Token>& lexed,
                                   bool composed) {
    auto e = std::make_shared<Entry>();
    e->type = type;
    e->composed = composed;
    if (type == StatementType::Block) {
      e->block = ora::ParseBlock(lexed);
      e->blockSql = BlockText(e->block);
    } else if (type != StatementType::Commit && type != StatementType::Rollback && type != StatementType::Empty) {
      e->tr = composed && type == StatementType::Query ? ora::TranslateComposed(lexed) : ora::TranslateTokens(lexed);
      const std::string sql = rtl::UpperCase(e->tr.sql);
      e->readsOnly = type == StatementType::Query && sql.find("FOR UPDATE") == std::string::npos &&
                     sql.find("FOR SHARE") == std::string::npos && sql.find("FOR NO KEY") == std::string::npos &&
                     sql.find("FOR KEY SHARE") == std::string::npos;
      e->onlyReads = e->readsOnly && !CallsWriter(lexed);
      e->ordered = type == StatementType::Query && ora::OrderedHint(key);
    }
    TextMap<std::shared_ptr<Entry>>& cache = composed ? composedCache_ : cache_;
    if (cache.size() > 2000) {
      cache.clear();
      lastEntry_ = nullptr;
    }
    cache.emplace(std::move(key), e);
    return e;
  }

  // Whether the text calls a function that may write: a qualified one
  // (SCHEMA.F(...), SCHEMA.PKG.F(...)) or a compatibility function that
  // stores (the tests' clock, the role passwords).
  static bool CallsWriter(const std::vector<Token>& t) {
    for (size_t i = 1; i < t.size(); ++i) {
      if (!t[i].IsOp("(") || (t[i - 1].type != ora::Tok::Ident && t[i - 1].type != ora::Tok::QIdent)) continue;
      if (i >= 2 && t[i - 2].IsOp(".")) return true;
      for (const char* w : {"SET_SYSDATE", "SET_SYSDATE_OFFSET", "STORE_ROLE_PASSWORD"})
        if (t[i - 1].IsWord(w)) return true;
    }
    return false;
  }

  static std::string BlockText(const std::vector<PlStmt>& body) {
    std::string out;
    for (const PlStmt& s : body) {
      if (!out.empty()) out += "; ";
      switch (s.kind) {
        case PlStmt::Kind::Sql: out += s.sql.sql; break;
        case PlStmt::Kind::Commit: out += "COMMIT"; break;
        case PlStmt::Kind::Rollback: out += "ROLLBACK"; break;
        case PlStmt::Kind::Null: out += "NULL"; break;
        case PlStmt::Kind::If:
          out += "IF ...";
          for (const auto& br : s.branches) out += " { " + BlockText(br.body) + " }";
          break;
        case PlStmt::Kind::For: out += "FOR " + s.loopVar + " IN (" + s.sql.sql + ") { " + BlockText(s.body) + " }"; break;
        case PlStmt::Kind::Block: out += "BEGIN { " + BlockText(s.body) + " }"; break;
      }
    }
    return out;
  }

  std::vector<std::string> TraceBinds(const std::vector<BindValue>& binds) const {
    std::vector<std::string> out;
    if (!trace_) return out;
    for (const BindValue& b : binds) {
      std::string key = ora::BindKey(b.name);
      out.push_back(b.name + "=" + (SecretName(key) ? std::string("***") : TraceValue(b.value)));
    }
    return out;
  }

  void Trace(std::string oracle, std::string translated, std::vector<std::string> binds) const {
    if (!trace_) return;
    TraceEntry e;
    e.oracleSql = std::move(oracle);
    e.translatedSql = std::move(translated);
    e.binds = std::move(binds);
    trace_(e);
  }

  // A savepoint name: a plain identifier, lower case (it goes into the SQL text).
  static std::string SavepointName(const std::string& name) {
    bool ok = !name.empty() && name.size() <= 30 && !(name[0] >= '0' && name[0] <= '9');
    for (char c : name)
      ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
    if (!ok) throw EDatabaseError("Invalid savepoint name '" + name + "'");
    return rtl::LowerCase(name);
  }

  // A statement without parameters; raises in Oracle form.
  void Simple(const char* sql, bool quiet = false) {
    if (undo_ == Undo::Clean) undo_ = Undo::Stale;
    PgResult r(PQexec(conn_, sql));
    if (r.Status() != PGRES_COMMAND_OK && r.Status() != PGRES_TUPLES_OK) {
      if (quiet) return;
      throw ServerError(r.get(), ora::StatementKind::Other, {});
    }
  }

  EDBEngineError ServerError(PGresult* r, ora::StatementKind kind, const std::vector<std::string>& seqs) const {
    ora::ServerError e;
    auto field = [&](int code) {
      const char* v = r ? PQresultErrorField(r, code) : nullptr;
      return std::string(v ? v : "");
    };
    e.sqlstate = field(PG_DIAG_SQLSTATE);
    e.message = field(PG_DIAG_MESSAGE_PRIMARY);
    if (e.message.empty()) {
      e.message = PQerrorMessage(conn_);
      while (!e.message.empty() && (e.message.back() == '\n')) e.message.pop_back();
      if (e.sqlstate.empty() && PQstatus(conn_) != CONNECTION_OK) e.sqlstate = "08006";
    }
    e.detail = field(PG_DIAG_MESSAGE_DETAIL);
    e.schema = field(PG_DIAG_SCHEMA_NAME);
    e.table = field(PG_DIAG_TABLE_NAME);
    e.column = field(PG_DIAG_COLUMN_NAME);
    e.constraint = field(PG_DIAG_CONSTRAINT_NAME);
    return ora::FromServer(e, kind, seqs);
  }

  // COMMIT or ROLLBACK sent as a statement: ends the server transaction; a
  // session in a transaction carries on in a new one.
  void ServerCommit(bool rollback) {
    if (!inTx_) return;  // every statement already committed by itself
    savepoints_.clear();
    undo_ = Undo::None;
    try {
      EndWithCursors(rollback ? "ROLLBACK" : "COMMIT", Every, !rollback, {"BEGIN"});
    } catch (...) {
      inTx_ = PQstatus(conn_) == CONNECTION_OK && PQtransactionStatus(conn_) == PQTRANS_INTRANS;
      throw;
    }
  }

  ResultSet SetRole(std::string_view sql, const std::vector<Token>& t) {
    if (t.size() < 3) ora::Raise(1919, "role does not exist");
    std::string role = t[2].type == ora::Tok::QIdent ? t[2].text : rtl::LowerCase(t[2].text);
    if (t[2].IsWord("NONE")) {
      Simple("RESET ROLE");
      return Empty();
    }
    bool identified = t.size() > 4 && t[3].IsWord("IDENTIFIED") && t[4].IsWord("BY");
    std::string password;
    bool hasPassword = false;
    if (identified) {
      size_t from = t.size() > 5 ? t[5].pos : sql.size();
      std::string_view rest = sql.substr(std::min(from, sql.size()));
      while (!rest.empty() && (rest.back() == ';' || rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\n' ||
                               rest.back() == '\t'))
        rest.remove_suffix(1);
      password = std::string(rest);
      if (password.size() >= 2 && password.front() == '"' && password.back() == '"')
        password = password.substr(1, password.size() - 2);
      hasPassword = true;
    } else if (t.size() > 3) {
      ora::Raise(933, "SQL command not properly ended");
    }
    const char* values[2] = {role.c_str(), hasPassword ? password.c_str() : nullptr};
    PgResult r(PQexecParams(conn_, "SELECT quelm_compat.check_role_password($1, $2)", 2, nullptr, values, nullptr,
                            nullptr, 0));
    if (r.Status() != PGRES_TUPLES_OK) throw ServerError(r.get(), ora::StatementKind::Other, {});
    char* quoted = PQescapeIdentifier(conn_, role.c_str(), role.size());
    std::string set = std::string("SET ROLE ") + quoted;
    PQfreemem(quoted);
    Simple(set.c_str());
    return Empty();
  }

  std::shared_ptr<Entry> EntryFor(std::string_view oracleSql, StatementType& type, std::vector<Token>& lexed) {
    // A print's texts are its own: a translation never serves the other side.
    const bool composed = rtl::ReadsComposed();
    if (lastEntry_ && lastEntry_->second->composed == composed &&
        lastEntry_->first == oracleSql) {  // the same text again: no hash of it
      type = lastEntry_->second->type;
      return lastEntry_->second;
    }
    TextMap<std::shared_ptr<Entry>>& cache = composed ? composedCache_ : cache_;
    auto it = cache.find(oracleSql);
    if (it != cache.end()) {
      lastEntry_ = &*it;
      type = it->second->type;
      return it->second;
    }
    lexed = ora::Lex(oracleSql);
    type = ora::Classify(lexed);
    if (type == StatementType::SetRole) return nullptr;
    return MakeEntry(std::string(oracleSql), type, lexed, composed);
  }

  // The query asked for at most one row more than `first` (its memo in e.cappedMemo).
  // A keyed query is ordered by its hidden columns, which come after its own.
  static const Translation& Capped(Entry& e, int first) {
    if (!e.capped || e.cappedAt != first) {
      const Translation& base = e.keyed ? e.keyed->first : e.tr;
      auto t = std::make_unique<Translation>(base);
      t->sql = "SELECT * FROM (\n" + base.sql + "\n) quelm_q LIMIT " + std::to_string(first + 1);
      e.capped = std::move(t);
      e.cappedAt = first;
      e.cappedMemo = Memo{};
    }
    return *e.capped;
  }

  // A query that takes no row locks (those are held to the end of a transaction).
  static bool ReadsOnly(StatementType type, const Entry* e) {
    return type == StatementType::Query && e != nullptr && e->readsOnly;
  }

  static bool Every(const CursorState&) { return true; }

  // Commits the cursors' own transaction (in the same round trip, `then`
  // runs after it); a cursor whose rows ahead cannot be read loses its rest
  // (its next fetch raises), the caller goes on.
  void EndReadTx(const char* then = nullptr) {
    if (!readTx_) {
      if (then) Simple(then);
      return;
    }
    readTx_ = false;
    try {
      EndWithCursors("COMMIT", Every, true, then ? std::vector<std::string>{then} : std::vector<std::string>{});
      return;
    } catch (const EDatabaseError&) {
      // A refused commit of a transaction that only read ends it all the same.
      CheckConnected();
    }
    if (then) Simple(then);
  }

  // Runs `end`, which ends the server's transaction or goes back to a
  // savepoint, and then `then`, in one round trip with the read-ahead of
  // every open cursor `drops` picks (those the server drops with it). With
  // `keepWork`, a read-ahead that fails is undone alone and `end` still runs
  // on the transaction's work; that cursor raises the error once the rows it
  // read are handed out. Raises what `end` or `then` raise.
  template <class Pred>
  void EndWithCursors(const std::string& end, Pred drops, bool keepWork, const std::vector<std::string>& then = {}) {
    std::vector<std::shared_ptr<CursorState>> going, holding;
    const bool commits = end == "COMMIT";
    for (const auto& c : cursors_)
      if (c->open && !c->held && drops(*c)) (c->hold && commits ? holding : going).push_back(c);
    // The server keeps the rows of the held ones if `end` commits; else they are gone.
    auto ended = [&](const EDatabaseError* failed) {
      for (const auto& c : holding) {
        if (!failed) {
          c->held = true;
          continue;
        }
        c->lost = Cause(*failed);
        Forget(*c);
      }
    };
    auto endAlone = [&] {
      try {
        Simple(end.c_str());
      } catch (const EDatabaseError& e) {
        ended(&e);
        throw;
      }
      ended(nullptr);
    };
    // Those that cannot read on later read all their rows now, a part at a
    // time (a part the server keeps in memory).
    for (auto it = going.begin(); it != going.end();) {
      CursorState& c = **it;
      if (c.keyed) {
        ++it;
        continue;
      }
      try {
        while (c.open) FetchCursor(c, kWhole, c.rows);
      } catch (const EDatabaseError& e) {
        if (PQstatus(conn_) != CONNECTION_OK) throw;
        c.lost = Cause(e);
        Forget(c);
      }
      it = going.erase(it);
    }
    if (going.empty() && then.empty()) {
      endAlone();
      return;
    }
    const bool guard = keepWork && !going.empty();
    std::vector<Step> steps;
    if (guard) steps.push_back(Step{"SAVEPOINT quelm_keep"});
    for (const auto& c : going) steps.push_back(Step{"FETCH FORWARD " + std::to_string(c->keep) + " FROM " + c->name});
    if (guard) steps.push_back(Step{"RELEASE SAVEPOINT quelm_keep"});
    const size_t endAt = steps.size();
    steps.push_back(Step{end});
    for (const std::string& t : then) steps.push_back(Step{t});
    std::vector<PgResult> r = Pipeline(steps);
    bool failed = false;
    for (size_t i = 0; i < going.size(); ++i) {
      CursorState& c = *going[i];
      PgResult& ahead = r[i + (guard ? 1 : 0)];
      c.open = false;
      c.again = true;  // unless read to its end below
      c.rest = false;  // reading on starts with a part again
      if (ahead.Status() == PGRES_TUPLES_OK) {
        const int n = Take(c, ahead.get(), c.rows);
        if (!Repeated(c) && n < c.keep && (c.part == 0 || c.given < c.part)) Forget(c);
      } else if (!failed && ahead.Status() == PGRES_FATAL_ERROR) {
        failed = true;
        c.lost = Cause(ServerError(ahead.get(), ora::KindOf(c.entry->tr.type), c.entry->tr.sequences));
        Forget(c);
      }
    }
    if (r[endAt].Status() == PGRES_PIPELINE_ABORTED) {
      // Something before `end` failed: undo it alone, then end as asked.
      if (guard && r[0].Status() == PGRES_COMMAND_OK)
        Simple("ROLLBACK TO SAVEPOINT quelm_keep; RELEASE SAVEPOINT quelm_keep");
      endAlone();
      for (const std::string& t : then) Simple(t.c_str());
      return;
    }
    if (r[endAt].Status() == PGRES_COMMAND_OK) {
      ended(nullptr);
    } else {
      const EDBEngineError e = ServerError(r[endAt].get(), ora::StatementKind::Other, {});
      ended(&e);
    }
    for (size_t i = endAt; i < r.size(); ++i)
      if (r[i].Status() != PGRES_COMMAND_OK) throw ServerError(r[i].get(), ora::StatementKind::Other, {});
  }

  // A server error in its own words (the ORA line), any other as it reads.
  static std::string Cause(const EDatabaseError& e) {
    const auto* server = dynamic_cast<const EDBEngineError*>(&e);
    return server && !server->ServerMessage.empty() ? server->ServerMessage : e.Message;
  }

  // The cursor no longer needs the server.
  void Forget(CursorState& c) {
    c.open = c.again = false;
    c.session = nullptr;
    cursors_.erase(std::remove_if(cursors_.begin(), cursors_.end(), [&](const auto& p) { return p.get() == &c; }),
                   cursors_.end());
  }

  // Reads and drops the answers to what was sent without waiting.
  void Drain() const {
    if (!closing_) return;
    closing_ = false;
    while (PGresult* r = PQgetResult(conn_)) PQclear(r);
  }

  // Closes a cursor on the server; the cursors' own transaction ends with
  // its last one. The close goes without waiting for the answer, which the
  // next call reads (and a statement of libpq drops by itself). Never raises.
  void CloseCursor(CursorState& c) noexcept {
    const bool open = c.open;
    Forget(c);
    if (open) SendClose(c);
  }

  // The server's cursor gave its last row: the list is read, or, for a
  // part of the rows after the last one read, the next part is declared
  // when asked for.
  void Exhausted(CursorState& c) noexcept {
    if (c.part == 0 || c.given < c.part) {
      CloseCursor(c);
      return;
    }
    c.open = false;
    c.again = true;
    c.rest = true;
    SendClose(c);
  }

  void SendClose(CursorState& c) noexcept {
    std::string sql = "CLOSE " + c.name;
    if (readTx_ && std::none_of(cursors_.begin(), cursors_.end(), [](const auto& p) { return p->open && !p->held; })) {
      sql = c.hold ? sql + "; COMMIT" : "COMMIT";  // a commit closes it, unless it is to be held
      readTx_ = false;
    }
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) return;
    Drain();
    closing_ = PQsendQuery(conn_, sql.c_str()) == 1;
  }

  // Declares the cursor on the server, in the caller's transaction or the
  // cursors' own, and reads up to `count` rows into `rows` (and its columns
  // into `columns` when asked); one round trip. Declared again, it is the
  // query of the rows after the last one it gave. A cursor that gives fewer
  // is closed. A keyed one reads its tables' keys again in the same round
  // trip (unless `checkKeys` is false: they were just looked up): false when
  // they changed since its order was made (the session keeps the new ones),
  // and the caller declares it anew; declared again to read on, its order no
  // longer names its rows one by one, and it raises ORA-08103.
  bool Declare(const std::shared_ptr<CursorState>& st, int count, std::vector<std::vector<rtl::Variant>>& rows,
               std::vector<ColumnInfo>* columns, bool checkKeys = true) {
    CursorState& c = *st;
    c.name = "quelm_c" + std::to_string(++nextCursor_);
    const Translation& tr = c.keyed ? c.keyed->first : c.entry->tr;
    const bool readOn = c.again;
    Prepared types = c.params;
    Bound x;
    x.p = &types;
    x.conv = c.values;
    std::string sql = tr.sql;
    c.part = c.given = 0;
    c.since = c.seen.Mark();
    if (c.again) {
      c.part = c.rest || count > kPart ? 0 : kPart;
      sql = ReadOn(c, x.conv, types, c.part);
      if (sql.empty()) {  // nothing comes after the last row
        Forget(c);
        return true;
      }
    }
    Point(x);
    // The lookup of the keys of its tables, each once.
    const bool check = c.keyed && checkKeys;
    std::vector<std::string> tables;
    Bound keys;
    if (check) {
      tables = TableKeys::Distinct(c.keyed->tables);
      KeysLookup(tables, keys);
    }
    const bool begin = !inTx_ && !readTx_;
    c.hold = !c.keyed && !inTx_;
    c.held = false;
    std::vector<Step> steps;
    steps.push_back(Step{begin ? "BEGIN" : "SAVEPOINT quelm_stmt"});
    const bool prepare = check && !keysPrepared_;
    if (prepare) steps.push_back(Step::Parse(keysStatement_.name, kTableKeysSql, keysStatement_.types, true));
    const size_t keysAt = steps.size();
    if (check) steps.push_back(Step::Run(keys));
    // The plan is made at the declaration: a query hinted ORDERED is planned
    // with its joins as written and the setting goes back right after.
    if (c.entry->ordered) steps.push_back(Step{"SET LOCAL join_collapse_limit = 1"});
    steps.push_back(Step{"DECLARE " + c.name + " NO SCROLL CURSOR " + (c.hold ? "WITH HOLD " : "") + "FOR " + sql, &x});
    if (c.entry->ordered) steps.push_back(Step{"SET LOCAL join_collapse_limit TO DEFAULT"});
    const size_t fetchAt = steps.size();
    steps.push_back(Step{"FETCH FORWARD " + std::to_string(count) + " FROM " + c.name});
    if (!begin) steps.push_back(Step{"RELEASE SAVEPOINT quelm_stmt"});
    std::vector<PgResult> r = Pipeline(steps);
    if (prepare) keysPrepared_ = r[keysAt - 1].Status() == PGRES_COMMAND_OK;
    bool ok = true;
    for (PgResult& one : r) ok = ok && (one.Status() == PGRES_COMMAND_OK || one.Status() == PGRES_TUPLES_OK);
    if (!ok) {
      if (r[0].Status() == PGRES_COMMAND_OK)
        Simple(begin ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT quelm_stmt; RELEASE SAVEPOINT quelm_stmt", true);
      for (PgResult& one : r)
        if (one.Status() == PGRES_FATAL_ERROR) {
          if (PQstatus(conn_) != CONNECTION_OK) inTx_ = readTx_ = false;
          throw ServerError(one.get(), ora::KindOf(c.entry->tr.type), c.entry->tr.sequences);
        }
      ora::Raise(3113, "end-of-file on communication channel");
    }
    if (begin) readTx_ = true;
    c.depth = savepoints_.size();
    c.open = true;
    c.again = false;
    if (std::find(cursors_.begin(), cursors_.end(), st) == cursors_.end()) cursors_.push_back(st);
    if (check) {
      const KeyRows now = KeyRowsOf(r[keysAt].get());
      if (TableKeys::Of(c.keyed->tables, now) != c.keyed->keys) {
        keys_.Store(tables, now);
        if (c.entry->keyed == c.keyed) Unshape(*c.entry);
        CloseCursor(c);
        if (readOn) ora::Raise(8103, "object no longer exists");
        return false;
      }
    }
    if (columns) *columns = ReadRows(r[fetchAt].get(), c.entry->tr, Visible(c, r[fetchAt].get()), true).columns;
    const int n = Take(c, r[fetchAt].get(), rows);
    if (!Repeated(c) && n < count) Exhausted(c);
    return true;
  }

  // A keyed cursor that met a key it had given in the same declaration: its
  // tables' keys are not what the session took them for. It stops (raising
  // ORA-08103 once its rows are handed out) rather than drop a row, and the
  // keys are looked up again at the next open.
  bool Repeated(CursorState& c) {
    if (!c.repeated) return false;
    keys_.Forget(c.keyed->tables);
    if (c.entry->keyed == c.keyed) Unshape(*c.entry);
    CloseCursor(c);
    c.lost = ora::OraLine(8103, "object no longer exists");
    return true;
  }

  // The columns of the caller in a cursor's rows (the hidden order values follow).
  static int Visible(const CursorState& c, PGresult* r) {
    const int n = PQnfields(r);
    return c.keyed ? std::max(0, n - static_cast<int>(c.keyed->items.size())) : n;
  }

  // Appends the rows of a cursor's fetch to `to`, but for a keyed cursor's
  // rows it gave before, and keeps the order values of the last; how many
  // the server gave.
  template <class Rows>
  int Take(CursorState& c, PGresult* r, Rows& to) {
    const int visible = Visible(c, r);
    ResultSet rs = ReadRows(r, c.entry->tr, visible);
    const int n = static_cast<int>(rs.rows.size());
    c.given += n;
    if (n > 0 && c.keyed) {
      c.last.clear();
      for (int k = visible; k < PQnfields(r); ++k) {
        Value v;
        v.null = PQgetisnull(r, n - 1, k) == 1;
        if (!v.null) v.text.assign(PQgetvalue(r, n - 1, k), static_cast<size_t>(PQgetlength(r, n - 1, k)));
        c.last.push_back(std::move(v));
      }
    }
    for (int i = 0; i < n; ++i) {
      const KeySet::Found found = c.keyed ? c.seen.Insert(KeyOf(c, r, i), c.since) : KeySet::Found::New;
      if (found == KeySet::Found::New) to.push_back(std::move(rs.rows[static_cast<size_t>(i)]));
      c.repeated = c.repeated || found == KeySet::Found::Since;
    }
    return n;
  }

  // The values of the tables' keys in row `i` of a keyed cursor's fetch.
  static std::string_view KeyOf(CursorState& c, PGresult* r, int i) {
    c.key.clear();
    const int visible = Visible(c, r);
    for (size_t k = 0; k < c.keyed->items.size(); ++k) {
      if (!c.keyed->items[k].key) continue;
      const int col = visible + static_cast<int>(k);
      if (PQgetisnull(r, i, col) == 1) {
        c.key += '\0';
        continue;
      }
      const uint32_t n = static_cast<uint32_t>(PQgetlength(r, i, col));
      c.key += '\1';
      c.key.append(reinterpret_cast<const char*>(&n), sizeof n);
      c.key.append(PQgetvalue(r, i, col), n);
    }
    return c.key;
  }

  // The query of the rows after the last one a keyed cursor gave
  // (ReadOnQuery): the last row's values follow the query's own parameters
  // in `values` (their types, for the server to infer, in `types`); "" when
  // no row can come after it.
  static std::string ReadOn(const CursorState& c, std::vector<Value>& values, Prepared& types, int64_t limit) {
    std::vector<bool> lastNull;
    const size_t first = values.size();
    for (size_t i = 0; i < c.last.size(); ++i) {
      lastNull.push_back(c.last[i].null);
      if (i < c.keyed->items.size() && !c.last[i].null) {
        values.push_back(c.last[i]);
        types.types.push_back(0);
      }
    }
    return ReadOnQuery(c.keyed->inner.sql, c.keyed->items, lastNull, first, limit);
  }

  // A query of one row at most, and one whose rows fitted a batch last
  // time with the same binds unless it is a list that can be long, is asked
  // for one row more than a batch in one statement: that is all of it when
  // no more comes, and no cursor or transaction is needed. Any other runs
  // once, as a cursor whose first batch comes with its declaration (a query
  // hinted ORDERED always is: its plan is made at the declaration). With
  // other binds a list's rows fit a batch one time and not the next (a
  // search by a city after one by another), and the capped statement would
  // then run before the cursor's; so can a list that reads on by its keys
  // unless its condition sets a column to a value. Capped or a cursor, its
  // rows come in the same order: the capped statement is ordered by the keys
  // the cursor's order carries. With `retry`, a keyed text whose keys turn
  // out changed (refused for a key column no longer there, or told so by the
  // cursor's lookup) is shaped again and opened once more.
  std::unique_ptr<Cursor> Open(const std::shared_ptr<Entry>& entry, std::string_view oracleSql, Binds& b, int first,
                               bool retry) {
    const bool fresh = Shape(*entry, oracleSql);
    const bool fitted = entry->FittedWith(b.given, first) && (!entry->keyed || entry->narrow);
    if (!entry->ordered && (entry->oneRow || fitted)) {
      const std::shared_ptr<const Keyed> keyed = entry->keyed;
      ResultSet rs;
      try {
        rs = Run(Capped(*entry, first), b, inTx_ || readTx_, entry->onlyReads, &entry->cappedMemo);
      } catch (const EDatabaseError& e) {
        if (!keyed || !retry || !Connected() || !RefusedText(e)) throw;
        keys_.Forget(keyed->tables);
        Unshape(*entry);
        return Open(entry, oracleSql, b, first, false);
      }
      if (keyed) {  // without the hidden order columns
        const size_t visible = rs.columns.size() - std::min(rs.columns.size(), keyed->items.size());
        rs.columns.resize(visible);
        for (auto& row : rs.rows) row.resize(std::min(row.size(), visible));
      }
      if (static_cast<int>(rs.rows.size()) <= first) {
        entry->Gave(b.given, static_cast<int>(rs.rows.size()));
        return std::make_unique<ResultCursor>(std::move(rs));
      }
    }
    Bound x;
    if (entry->keyed) {
      try {
        BindParams(entry->keyed->first, b, x, false);
      } catch (const EDatabaseError& e) {
        // Refused as the bridge wrote it: read to its end instead. A lock
        // waited for too long, a cancel or a lost connection is the query's
        // own error: the plain text would only meet it again.
        if (!Connected() || !RefusedText(e)) throw;
        entry->keyed.reset();
        entry->capped.reset();
      }
    }
    // A cursor is declared from its text: the prepare only tells the types
    // of its parameters, so a query without any goes without it (and the
    // server analyses it once, not twice).
    const Prepared untyped;
    if (!entry->keyed && entry->tr.params.empty()) {
      x.p = &untyped;
    } else if (!entry->keyed) {
      BindParams(entry->tr, b, x, false);
    }
    auto st = std::make_shared<CursorState>();
    st->entry = entry;
    st->keyed = entry->keyed;
    st->session = this;
    st->params.types = x.p->types;
    st->values = std::move(x.conv);
    std::vector<std::vector<rtl::Variant>> rows;
    std::vector<ColumnInfo> columns;
    if (!Declare(st, first, rows, &columns, retry && !fresh)) {
      Shape(*entry, oracleSql);  // by the keys its lookup gave
      return Open(entry, oracleSql, b, first, false);
    }
    entry->Gave(b.given, static_cast<int>(rows.size()) < first ? static_cast<int>(rows.size()) : -1);
    for (auto& row : rows) st->rows.push_back(std::move(row));
    return std::make_unique<PgCursor>(st, std::move(columns));
  }

  // Works out once per text how a list of it reads on after its
  // transaction ends: keyed when it is a plain query over tables that each
  // have a key the server knows (a primary key, else a unique index of
  // columns that are never NULL); otherwise read to its end then. The keys
  // are looked up for the tables it names that the session does not know
  // yet, in one round trip. true when every one of its tables was looked up
  // just now.
  bool Shape(Entry& e, std::string_view oracleSql) {
    if (e.shaped) return false;
    e.shaped = true;
    std::vector<Token> tokens;
    ora::ListShape shape;
    try {
      tokens = ora::Lex(oracleSql);
      if (e.composed) tokens = ora::ComposedQuery(std::move(tokens));
    } catch (const EDatabaseError&) {
      return false;
    }
    if (ora::GivesOneRow(tokens)) {
      e.oneRow = true;
      return false;
    }
    if (!ora::ShapeOfList(tokens, shape)) return false;
    const std::vector<std::string> unknown = keys_.Unknown(shape.tables);
    if (!unknown.empty() && !LookUpKeys(unknown)) return false;
    auto keyed = std::make_shared<Keyed>();
    for (const std::string& t : shape.tables) {
      const std::vector<std::string>* k = keys_.Find(t);
      if (!k || k->empty()) return false;  // a table without a key the server knows
      keyed->keys.push_back(*k);
    }
    keyed->tables = shape.tables;
    try {
      keyed->first = ora::TranslateTokens(ora::KeyedList(tokens, shape, keyed->keys, true, keyed->items));
      keyed->inner = ora::TranslateTokens(ora::KeyedList(tokens, shape, keyed->keys, false, keyed->items));
    } catch (const EDatabaseError&) {
      return false;
    }
    e.oneRow = ora::PinnedToOneRow(tokens, shape, keyed->keys);
    e.narrow = e.oneRow || ora::NarrowedToAValue(tokens, shape);
    e.keyed = std::move(keyed);
    return std::all_of(shape.tables.begin(), shape.tables.end(), [&](const std::string& t) {
      return std::find(unknown.begin(), unknown.end(), t) != unknown.end();
    });
  }

  // The text is shaped again at its next open, by the keys as they are then.
  static void Unshape(Entry& e) {
    e.shaped = e.oneRow = e.narrow = false;
    e.keyed.reset();
    e.capped.reset();
    e.Gave({}, -1);
  }

  static KeyRows KeyRowsOf(PGresult* r) {
    KeyRows rows;
    for (int i = 0; i < PQntuples(r); ++i) rows.emplace_back(PQgetvalue(r, i, 0), PQgetvalue(r, i, 1));
    return rows;
  }

  // The key columns of these tables, in one round trip; a table without
  // one (or not found) gets none. false when the server could not say. The
  // first lookup prepares the query (in the same round trip), which the
  // server then analyses once.
  bool LookUpKeys(const std::vector<std::string>& tables) {
    Bound x;
    KeysLookup(tables, x);
    // In the caller's transaction the statements' savepoint serves, as for
    // a prepare: the lookup writes nothing.
    const bool guarded = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    const bool undoing = guarded && inTx_ && blocks_ == 0;
    const Undo undo = undo_;
    const bool prepare = !keysPrepared_;
    std::vector<Step> steps;
    if (undoing && undo == Undo::Stale) steps.push_back(Step{"RELEASE SAVEPOINT quelm_undo"});
    if (undoing && undo != Undo::Clean) steps.push_back(Step{"SAVEPOINT quelm_undo"});
    if (guarded && !undoing) steps.push_back(Step{"SAVEPOINT quelm_keys"});
    const size_t first = steps.size();
    if (prepare) steps.push_back(Step::Parse(keysStatement_.name, kTableKeysSql, keysStatement_.types, true));
    const size_t at = steps.size();
    steps.push_back(Step::Run(x));
    if (guarded && !undoing) steps.push_back(Step{"RELEASE SAVEPOINT quelm_keys"});
    std::vector<PgResult> r = Pipeline(steps);
    undo_ = undoing ? Undo::None : undo;
    bool ok = true;
    for (size_t i = 0; i < first; ++i) ok = ok && r[i].Status() == PGRES_COMMAND_OK;
    if (ok && undoing) undo_ = Undo::Clean;
    if (prepare) keysPrepared_ = r[at - 1].Status() == PGRES_COMMAND_OK;
    PgResult& rows = r[at];
    if (!ok || rows.Status() != PGRES_TUPLES_OK) {
      if (undoing && ok) {
        undo_ = Undo::None;
        PgResult back(PQexec(conn_, "ROLLBACK TO SAVEPOINT quelm_undo"));
        if (back.Status() == PGRES_COMMAND_OK) undo_ = Undo::Clean;
      } else if (guarded && !undoing && r[0].Status() == PGRES_COMMAND_OK) {
        Simple("ROLLBACK TO SAVEPOINT quelm_keys; RELEASE SAVEPOINT quelm_keys", true);
      }
      return false;
    }
    keys_.Store(tables, KeyRowsOf(rows.get()));
    return true;
  }

  // The rows of a cursor whose transaction ended before they were read.
  // Any error of the server, a lost connection too, is the list's: its
  // rows read are handed out, then the user is told why the rest is not.
  void Redeclare(const std::shared_ptr<CursorState>& st, int count, std::vector<std::vector<rtl::Variant>>& rows) {
    try {
      CheckConnected();
      Declare(st, count, rows, nullptr);
    } catch (const EDatabaseError& e) {
      Forget(*st);
      st->lost = Cause(e);
    } catch (...) {
      Forget(*st);
      throw;
    }
  }

  template <class Rows>
  void FetchCursor(CursorState& c, int count, Rows& rows) {
    CheckConnected();
    // Inside a transaction (where every cursor but a held one is) a failing
    // fetch is undone alone, the other cursors go on.
    const bool guarded = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    std::vector<Step> steps;
    if (guarded) steps.push_back(Step{"SAVEPOINT quelm_stmt"});
    const size_t at = steps.size();
    steps.push_back(Step{"FETCH FORWARD " + std::to_string(count) + " FROM " + c.name});
    if (guarded) steps.push_back(Step{"RELEASE SAVEPOINT quelm_stmt"});
    std::vector<PgResult> res = Pipeline(steps);
    if (res[at].Status() != PGRES_TUPLES_OK && guarded && res[0].Status() == PGRES_COMMAND_OK)
      Simple("ROLLBACK TO SAVEPOINT quelm_stmt; RELEASE SAVEPOINT quelm_stmt", true);
    PgResult& r = res[at];
    if (r.Status() != PGRES_TUPLES_OK) {
      if (PQstatus(conn_) != CONNECTION_OK) inTx_ = readTx_ = false;
      throw ServerError(r.get(), ora::KindOf(c.entry->tr.type), c.entry->tr.sequences);
    }
    const int n = Take(c, r.get(), rows);
    if (!Repeated(c) && n < count) Exhausted(c);
  }

  // ---- Running a translated statement ------------------------------------------

  const rtl::Variant* Lookup(const std::string& key, const Binds& b, TFieldType& type, rtl::Variant& holder) const {
    if (key == "SQL%ROWCOUNT") {
      holder = rtl::Variant(static_cast<long long>(b.rowCount));
      type = TFieldType::ftFloat;
      return &holder;
    }
    if (ora::IsRecordBind(key)) {
      size_t dot = key.find('.');
      std::string var = key.substr(0, dot), col = key.substr(dot + 1);
      for (auto f = b.frames.rbegin(); f != b.frames.rend(); ++f) {
        if (f->var != var) continue;
        const auto& cols = f->rows->columns;
        for (size_t c = 0; c < cols.size(); ++c)
          if (rtl::UpperCase(cols[c].name) == rtl::UpperCase(col)) {
            type = cols[c].type;
            return &f->rows->rows[f->row][c];
          }
        ora::Raise(6550, "PLS-00302: component '" + col + "' must be declared");
      }
      ora::Raise(6550, "PLS-00201: identifier '" + key + "' must be declared");
    }
    for (const BindValue& v : b.given)
      if (rtl::SameText(v.name, key) || (!IsAscii(v.name) && ora::BindKey(v.name) == key)) {
        type = v.type;
        return &v.value;
      }
    throw EDatabaseError("No value for parameter '" + key + "'");
  }

  // The value as the parameter's type wants it; false when it does not convert.
  static bool Convert(const rtl::Variant& v, TFieldType ft, Oid type, Value& out) {
    out.null = true;
    out.binary = false;
    out.text.clear();
    rtl::VarType vt = v.Type();
    if (vt == rtl::VarType::Empty || vt == rtl::VarType::Null) return true;
    if (vt == rtl::VarType::String && v.AsString().empty()) return true;  // '' is NULL
    out.null = false;
    if (type == kBytea) {
      if (vt != rtl::VarType::String) return false;
      out.text = v.AsString();
      out.binary = true;
      return true;
    }
    if (IsNumberType(type)) {
      switch (vt) {
        case rtl::VarType::Integer: out.text = std::to_string(v.AsInteger()); return true;
        case rtl::VarType::Float: {
          double d = v.AsFloat();
          if (!std::isfinite(d)) return false;
          // the texts of std::to_string and ShortestDouble, written in place
          char buf[64];
          std::to_chars_result r =
              IsIntegerType(type) && d == std::floor(d) && std::fabs(d) < 9e18
                  ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d))
                  : WriteShortest(buf, buf + sizeof buf, d);
          out.text.assign(buf, r.ptr);
          return true;
        }
        case rtl::VarType::Boolean: out.text = v.AsBoolean() ? "1" : "0"; return true;
        case rtl::VarType::String: return ParseNlsNumber(v.AsString(), out.text);
        default: return false;
      }
    }
    if (IsDateType(type)) {
      switch (vt) {
        case rtl::VarType::Date: out.text = FormatTimestamp(v.AsDateTime()); return true;
        case rtl::VarType::String: {
          double dt;
          std::string s = v.AsString();
          if (!ParseNlsDate(s, dt)) return false;
          out.text = FormatTimestamp(dt);
          return true;
        }
        default: return false;
      }
    }
    if (type == kBool) {
      switch (vt) {
        case rtl::VarType::Boolean: out.text = v.AsBoolean() ? "true" : "false"; return true;
        case rtl::VarType::Integer:
        case rtl::VarType::Float: out.text = v.AsFloat() != 0 ? "true" : "false"; return true;
        default: out.text = v.AsString(); return true;
      }
    }
    // text and anything else: Oracle's implicit conversion to text
    switch (vt) {
      case rtl::VarType::Integer: out.text = std::to_string(v.AsInteger()); return true;
      case rtl::VarType::Float: out.text = NlsNumber(v.AsFloat()); return true;
      case rtl::VarType::Date: out.text = FormatNlsDate(v.AsDateTime()); return true;
      case rtl::VarType::Boolean: out.text = v.AsBoolean() ? "1" : "0"; return true;
      default: out.text = v.AsString(); break;
    }
    (void)ft;
    return true;
  }

  // The type to declare for a parameter whose inferred type does not fit.
  static Oid Hint(const rtl::Variant& v, TFieldType ft) {
    switch (v.Type()) {
      case rtl::VarType::Integer:
      case rtl::VarType::Float:
      case rtl::VarType::Boolean: return kNumeric;
      case rtl::VarType::Date: return kTimestamp;
      case rtl::VarType::String:
        return ft == TFieldType::ftBlob || ft == TFieldType::ftGraphic ? kBytea : kText;
      default:
        switch (ft) {
          case TFieldType::ftFloat:
          case TFieldType::ftInteger:
          case TFieldType::ftSmallint:
          case TFieldType::ftWord:
          case TFieldType::ftCurrency:
          case TFieldType::ftBCD:
          case TFieldType::ftLargeint: return kNumeric;
          case TFieldType::ftDate:
          case TFieldType::ftTime:
          case TFieldType::ftDateTime: return kTimestamp;
          case TFieldType::ftBlob:
          case TFieldType::ftGraphic: return kBytea;
          case TFieldType::ftString:
          case TFieldType::ftMemo:
          case TFieldType::ftFixedChar: return kText;
          default: return 0;
        }
    }
  }

  static bool RetryableServerError(const std::string& st) {
    return st == "42P18" || st == "42725" || st == "42883" || st == "42804";
  }

  const Prepared* Prepare(const std::string& sql, const std::vector<Oid>& hints, std::string& sqlstate,
                          PgResult& error, bool offline) {
    bool anyHint = false;
    for (Oid h : hints) anyHint = anyHint || h != 0;
    if (!anyHint) {
      auto it = prepared_.find(std::string_view(sql));
      if (it != prepared_.end()) return &it->second;
    }
    std::string key = sql;
    if (anyHint) {
      key += '\x1f';
      for (Oid h : hints) key += std::to_string(h) + ",";
      auto it = prepared_.find(key);
      if (it != prepared_.end()) return &it->second;
    }
    if (offline) return nullptr;
    if (prepared_.size() > 1000) {
      PgResult d(PQexec(conn_, "DEALLOCATE ALL"));
      prepared_.clear();
      ++preparedGeneration_;
      keysPrepared_ = false;
    }
    Prepared p;
    p.name = "q" + std::to_string(++nextStatement_);
    // The prepare and the description in one round trip; inside a
    // transaction a refused statement must not end it. In the caller's
    // transaction the statements' savepoint serves (made first when it is
    // not just before): a prepare writes nothing, refused or not, so it then
    // stands just before what comes next. Elsewhere a savepoint of its own.
    const bool guarded = PQtransactionStatus(conn_) == PQTRANS_INTRANS;
    const bool undoing = guarded && inTx_ && blocks_ == 0;
    const Undo undo = undo_;
    std::vector<Step> steps;
    if (undoing && undo == Undo::Stale) steps.push_back(Step{"RELEASE SAVEPOINT quelm_undo"});
    if (undoing && undo != Undo::Clean) steps.push_back(Step{"SAVEPOINT quelm_undo"});
    if (guarded && !undoing) steps.push_back(Step{"SAVEPOINT quelm_prepare"});
    const size_t at = steps.size();
    steps.push_back(Step::Parse(p.name, sql, hints, anyHint));
    steps.push_back(Step::Describe(p.name));
    if (guarded && !undoing) steps.push_back(Step{"RELEASE SAVEPOINT quelm_prepare"});
    std::vector<PgResult> r = Pipeline(steps);
    undo_ = undoing ? Undo::None : undo;
    for (size_t i = 0; i < at; ++i)
      if (r[i].Status() != PGRES_COMMAND_OK) throw ServerError(r[i].get(), ora::StatementKind::Other, {});
    if (undoing) undo_ = Undo::Clean;
    PgResult& parsed = r[at];
    PgResult& described = r[at + 1];
    if (parsed.Status() != PGRES_COMMAND_OK || described.Status() != PGRES_COMMAND_OK) {
      if (undoing) {
        undo_ = Undo::None;
        PgResult back(PQexec(conn_, "ROLLBACK TO SAVEPOINT quelm_undo"));
        if (back.Status() == PGRES_COMMAND_OK) undo_ = Undo::Clean;
      } else {
        if (guarded) Simple("ROLLBACK TO SAVEPOINT quelm_prepare; RELEASE SAVEPOINT quelm_prepare", true);
        undo_ = undo;
      }
      const bool refused = parsed.Status() != PGRES_COMMAND_OK;
      PgResult& bad = refused ? parsed : described;
      const char* st = PQresultErrorField(bad.get(), PG_DIAG_SQLSTATE);
      sqlstate = st ? st : "";
      error = std::move(bad);
      if (refused && !anyHint && !hints.empty() && RetryableServerError(sqlstate)) {
        Prepared marker;
        marker.needsTypes = true;
        prepared_.emplace(key, std::move(marker));
      }
      return nullptr;
    }
    int n = PQnparams(described.get());
    for (int i = 0; i < n; ++i) p.types.push_back(PQparamtype(described.get(), i));
    return &prepared_.emplace(key, std::move(p)).first->second;
  }

  // Runs one translated statement; inside a transaction (and outside a
  // block, which has its own) a failure is undone alone and the transaction
  // goes on, as in Oracle. In the caller's transaction a query that only
  // reads (`onlyReads`) goes alone: it has nothing to undo, and when it fails
  // the transaction goes back to quelm_undo, which stands just before it;
  // any other statement goes with quelm_undo's move past it. In the cursors'
  // own transaction, a savepoint, the statement and its release. Each in one
  // round trip.
  // `memo`: tr's, when it has one.
  ResultSet Run(const Translation& tr, Binds& b, bool savepoint, bool onlyReads = false, Memo* memo = nullptr) {
    if (!savepoint) return RunBare(tr, b, memo);
    Bound x;
    BindParams(tr, b, x, false, memo);
    if (inTx_) return RunInTransaction(tr, b, x, onlyReads, memo);
    std::vector<PgResult> r =
        Pipeline({Step{"SAVEPOINT quelm_stmt"}, Step::Run(x), Step{"RELEASE SAVEPOINT quelm_stmt"}});
    const ExecStatusType st = r[1].Status();
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) return Finish(r[1], tr, b, memo);
    if (r[0].Status() != PGRES_COMMAND_OK) throw ServerError(r[0].get(), ora::StatementKind::Other, {});
    Simple("ROLLBACK TO SAVEPOINT quelm_stmt; RELEASE SAVEPOINT quelm_stmt", true);
    return Finish(r[1], tr, b);  // raises the statement's error
  }

  // Statements that need nothing of each other's results, between `open`
  // and `close`, in one round trip; when one fails, `undo` runs and its
  // error is raised. false, with nothing run, when one of them cannot be
  // bound or prepared before those ahead of it have run.
  bool RunTogether(const std::vector<const Translation*>& stmts, Binds& b, const char* open, const char* close,
                   const char* undo) {
    std::vector<Bound> bound(stmts.size());
    for (size_t i = 0; i < stmts.size(); ++i) {
      for (const std::string& p : stmts[i]->params)
        if (p == "SQL%ROWCOUNT" || ora::IsRecordBind(p)) return false;
      try {
        BindParams(*stmts[i], b, bound[i], false);
      } catch (const EDatabaseError&) {
        return false;  // run one by one, the error comes in its place
      }
    }
    std::vector<Step> steps;
    steps.push_back(Step{open});
    for (const Bound& x : bound) steps.push_back(Step::Run(x));
    steps.push_back(Step{close});
    std::vector<PgResult> r = Pipeline(steps);
    if (r[0].Status() != PGRES_COMMAND_OK) throw ServerError(r[0].get(), ora::StatementKind::Other, {});
    for (size_t i = 0; i < stmts.size(); ++i) {
      const ExecStatusType st = r[i + 1].Status();
      if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) continue;
      if (PQstatus(conn_) == CONNECTION_OK) Simple(undo, true);
      Finish(r[i + 1], *stmts[i], b);  // raises its error
    }
    if (r.back().Status() != PGRES_COMMAND_OK) throw ServerError(r.back().get(), ora::StatementKind::Other, {});
    return true;
  }

  // An array of libpq's, in place for the usual number of parameters.
  template <class T>
  class Slots {
   public:
    // `n` elements, their values unset.
    void Size(size_t n) {
      n_ = n;
      if (n > kInPlace) wide_.resize(n);
    }
    size_t size() const { return n_; }
    T* data() { return n_ > kInPlace ? wide_.data() : fixed_; }
    const T* data() const { return n_ > kInPlace ? wide_.data() : fixed_; }

   private:
    static constexpr size_t kInPlace = 8;
    T fixed_[kInPlace]{};
    std::vector<T> wide_;
    size_t n_ = 0;
  };
  // Parameters looked up, the statement prepared and the values converted.
  struct Bound {
    const Prepared* p = nullptr;
    std::vector<Value> conv;
    Slots<const char*> values;
    Slots<int> lengths, formats;
  };
  // The libpq arrays of the converted values.
  static void Point(Bound& x) {
    const size_t n = x.conv.size();
    x.values.Size(n);
    x.lengths.Size(n);
    x.formats.Size(n);
    const char** values = x.values.data();
    int* lengths = x.lengths.data();
    int* formats = x.formats.data();
    for (size_t i = 0; i < n; ++i) {
      values[i] = x.conv[i].null ? nullptr : x.conv[i].text.c_str();
      lengths[i] = static_cast<int>(x.conv[i].text.size());
      formats[i] = x.conv[i].binary ? 1 : 0;
    }
  }

  // The run of the prepared lookup of the keys of `tables` (kTableKeysSql).
  void KeysLookup(const std::vector<std::string>& tables, Bound& x) const {
    x.p = &keysStatement_;
    x.conv.assign(1, Value{false, false, TextArray(tables)});
    Point(x);
  }

  ResultSet RunInTransaction(const Translation& tr, Binds& b, const Bound& x, bool onlyReads, Memo* memo) {
    std::vector<Step> steps;
    if (undo_ == Undo::Stale) steps.push_back(Step{"RELEASE SAVEPOINT quelm_undo"});
    if (undo_ != Undo::Clean) steps.push_back(Step{"SAVEPOINT quelm_undo"});
    const size_t at = steps.size();
    steps.push_back(Step::Run(x));
    if (!onlyReads) {
      steps.push_back(Step{"RELEASE SAVEPOINT quelm_undo"});
      steps.push_back(Step{"SAVEPOINT quelm_undo"});
    }
    std::vector<PgResult> r = Pipeline(steps);
    undo_ = Undo::None;
    for (size_t i = 0; i < at; ++i)
      if (r[i].Status() != PGRES_COMMAND_OK) throw ServerError(r[i].get(), ora::StatementKind::Other, {});
    const ExecStatusType st = r[at].Status();
    if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
      for (size_t i = at + 1; i < r.size(); ++i)
        if (r[i].Status() != PGRES_COMMAND_OK) throw ServerError(r[i].get(), ora::StatementKind::Other, {});
      undo_ = Undo::Clean;
      return Finish(r[at], tr, b, memo);
    }
    // Back to the moment before the statement; the savepoint stays.
    if (PQstatus(conn_) == CONNECTION_OK) {
      PgResult back(PQexec(conn_, "ROLLBACK TO SAVEPOINT quelm_undo"));
      if (back.Status() == PGRES_COMMAND_OK) undo_ = Undo::Clean;
    }
    return Finish(r[at], tr, b);  // raises the statement's error
  }

  // One message of a pipeline: a statement's text (with its values, when it
  // has any), the run of a prepared statement, or a prepare or description.
  struct Step {
    enum class Kind { Query, Execute, Parse, Describe };
    Step(std::string text, const Bound* values = nullptr) : sql(std::move(text)), params(values) {}
    static Step Run(const Bound& x) {
      Step s(std::string(), &x);
      s.kind = Kind::Execute;
      return s;
    }
    static Step Parse(const std::string& name, const std::string& text, const std::vector<Oid>& hints, bool typed) {
      Step s(text);
      s.kind = Kind::Parse;
      s.name = name;
      s.hints = &hints;
      s.typed = typed;
      return s;
    }
    static Step Describe(const std::string& name) {
      Step s{std::string()};
      s.kind = Kind::Describe;
      s.name = name;
      return s;
    }
    Kind kind = Kind::Query;
    std::string sql;
    const Bound* params = nullptr;
    std::string name;
    const std::vector<Oid>* hints = nullptr;
    bool typed = false;  // the hints are declared types
  };
  bool Send(const Step& st) {
    const Bound* x = st.params;
    const int n = x ? static_cast<int>(x->values.size()) : 0;
    const char* const* values = x ? x->values.data() : nullptr;
    const int* lengths = x ? x->lengths.data() : nullptr;
    const int* formats = x ? x->formats.data() : nullptr;
    switch (st.kind) {
      case Step::Kind::Query:
        return PQsendQueryParams(conn_, st.sql.c_str(), n, x ? x->p->types.data() : nullptr, values, lengths, formats,
                                 0) == 1;
      case Step::Kind::Execute:
        return PQsendQueryPrepared(conn_, x->p->name.c_str(), n, values, lengths, formats, 0) == 1;
      case Step::Kind::Parse:
        return PQsendPrepare(conn_, st.name.c_str(), st.sql.c_str(), static_cast<int>(st.hints->size()),
                             st.typed ? st.hints->data() : nullptr) == 1;
      case Step::Kind::Describe:
        return PQsendDescribePrepared(conn_, st.name.c_str()) == 1;
    }
    return false;
  }
  // Sends the steps in one round trip; their results in order (those after
  // a failing one come back aborted). Raises when the connection breaks.
  std::vector<PgResult> Pipeline(const std::vector<Step>& steps) {
    if (undo_ == Undo::Clean) undo_ = Undo::Stale;
    Drain();
    std::vector<PgResult> out(steps.size());
    if (PQenterPipelineMode(conn_) != 1) ora::Raise(3113, "end-of-file on communication channel");
    bool sent = true;
    for (const Step& st : steps) sent = sent && Send(st);
    sent = sent && PQpipelineSync(conn_) == 1;
    size_t ended = 0;
    bool synced = false;
    while (sent) {
      PGresult* r = PQgetResult(conn_);
      if (!r) {
        if (++ended > steps.size()) break;  // the connection broke: no sync will come
        continue;
      }
      if (PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
        PQclear(r);
        synced = true;
        break;
      }
      if (ended < steps.size() && !out[ended].get()) {
        out[ended] = PgResult(r);
      } else {
        PQclear(r);
      }
    }
    PQexitPipelineMode(conn_);
    if (!sent || !synced) {
      inTx_ = PQstatus(conn_) == CONNECTION_OK && inTx_;
      readTx_ = PQstatus(conn_) == CONNECTION_OK && readTx_;
      ora::Raise(3113, "end-of-file on communication channel");
    }
    return out;
  }

  // With `offline`, nothing goes to the server: false when the statement
  // (in the form the values need) is not prepared yet.
  // `memo` (tr's) keeps the statement without declared types between calls.
  bool BindParams(const Translation& tr, Binds& b, Bound& out, bool offline, Memo* memo = nullptr) {
    size_t n = tr.params.size();
    // Each parameter's value and type, kept from call to call: no allocation.
    std::vector<Arg>& args = args_;
    args.resize(n);
    for (size_t i = 0; i < n; ++i) {
      args[i].type = TFieldType::ftUnknown;
      args[i].value = Lookup(tr.params[i], b, args[i].type, args[i].holder);
    }

    std::string sqlstate;
    PgResult error;
    const Prepared* p = nullptr;
    if (memo && memo->prepared && memo->generation == preparedGeneration_) {
      p = memo->prepared;  // what Prepare would find
    } else {
      noHints_.assign(n, 0);  // kept from call to call: no allocation
      p = Prepare(tr.sql, noHints_, sqlstate, error, offline);
      if (memo && p) {
        memo->prepared = p;
        memo->generation = preparedGeneration_;
      }
    }
    if (!p && offline) return false;
    if ((!p && RetryableServerError(sqlstate)) || (p && p->needsTypes)) {
      std::vector<Oid> hints(n, 0);
      bool anyHint = false;
      for (size_t i = 0; i < n; ++i) {
        hints[i] = Hint(*args[i].value, args[i].type);
        anyHint = anyHint || hints[i] != 0;
      }
      if (anyHint) {
        p = Prepare(tr.sql, hints, sqlstate, error, offline);
      } else if (p) {
        // refused before, and no type to declare: the server's own error again
        if (offline) return false;
        prepared_.erase(tr.sql);
        ++preparedGeneration_;
        p = Prepare(tr.sql, hints, sqlstate, error, offline);
      }
      if (!p && offline) return false;
    }
    if (!p) throw ServerError(error.get(), ora::KindOf(tr.type), tr.sequences);

    std::vector<Value>& conv = out.conv;
    conv.assign(n, Value{});
    bool retried = false;
    for (size_t i = 0; i < n; ++i) {
      if (Convert(*args[i].value, args[i].type, p->types[i], conv[i])) continue;
      rtl::VarType vt = args[i].value->Type();
      if (!retried && vt != rtl::VarType::String) {
        // a number or date where the server guessed another type: declare it
        std::vector<Oid> h2(n, 0);
        for (size_t k = 0; k < n; ++k) {
          Value tmp;
          if (!Convert(*args[k].value, args[k].type, p->types[k], tmp)) h2[k] = Hint(*args[k].value, args[k].type);
        }
        const Prepared* p2 = Prepare(tr.sql, h2, sqlstate, error, offline);
        if (!p2 && offline) return false;
        if (!p2) throw ServerError(error.get(), ora::KindOf(tr.type), tr.sequences);
        p = p2;
        retried = true;
        i = static_cast<size_t>(-1);
        continue;
      }
      if (IsDateType(p->types[i])) {
        if (vt == rtl::VarType::String) ora::Raise(1861, "literal does not match format string");
        ora::Raise(932, "inconsistent datatypes: expected DATE");
      }
      if (IsNumberType(p->types[i])) ora::Raise(1722, "invalid number");
      ora::Raise(932, "inconsistent datatypes");
    }
    out.p = p;
    Point(out);
    return true;
  }

  ResultSet Finish(PgResult& r, const Translation& tr, Binds& b, Memo* memo = nullptr) {
    ExecStatusType st = r.Status();
    if (st == PGRES_TUPLES_OK) {
      ResultSet rs = ReadRows(r.get(), tr, -1, false, memo);
      b.rowCount = static_cast<int64_t>(rs.rows.size());
      return rs;
    }
    if (st == PGRES_COMMAND_OK) {
      ResultSet rs;
      const char* t = PQcmdTuples(r.get());
      rs.rowsAffected = t && *t ? std::atoll(t) : 0;
      b.rowCount = rs.rowsAffected;
      return rs;
    }
    if (PQstatus(conn_) != CONNECTION_OK) inTx_ = readTx_ = false;
    throw ServerError(r.get(), ora::KindOf(tr.type), tr.sequences);
  }

  ResultSet RunBare(const Translation& tr, Binds& b, Memo* memo = nullptr) {
    Bound x;
    BindParams(tr, b, x, false, memo);
    if (undo_ == Undo::Clean) undo_ = Undo::Stale;
    PgResult r(PQexecPrepared(conn_, x.p->name.c_str(), static_cast<int>(x.values.size()), x.values.data(),
                              x.lengths.data(), x.formats.data(), 0));
    return Finish(r, tr, b, memo);
  }

  static ColumnInfo Column(PGresult* r, int c, const Translation& tr) {
    ColumnInfo ci;
    std::string name = PQfname(r, c);
    bool keep = false;
    for (const auto& k : tr.keepNames)
      if (k == name) keep = true;
    if (!keep)
      for (char& ch : name)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    ci.name = std::move(name);
    Oid t = PQftype(r, c);
    int mod = PQfmod(r, c);
    if (IsNumberType(t)) {
      ci.type = TFieldType::ftFloat;
      if (t == kNumeric && mod >= 4) {
        ci.precision = ((mod - 4) >> 16) & 0xffff;
        ci.scale = (mod - 4) & 0xffff;
      }
    } else if (IsDateType(t)) {
      ci.type = TFieldType::ftDateTime;
    } else if (t == kBytea) {
      ci.type = TFieldType::ftBlob;
    } else if (t == kText && PQftable(r, c) != InvalidOid) {
      ci.type = TFieldType::ftMemo;  // a CLOB column
    } else if (t == kBool) {
      ci.type = TFieldType::ftBoolean;
    } else {
      ci.type = TFieldType::ftString;
      if ((t == kVarchar || t == kBpchar) && mod >= 4) ci.size = mod - 4;
    }
    return ci;
  }

  static rtl::Variant Cell(PGresult* r, int row, int c, Oid t) {
    if (PQgetisnull(r, row, c)) return rtl::Variant::MakeNull();
    const char* v = PQgetvalue(r, row, c);
    int len = PQgetlength(r, row, c);
    if (t == kInt2 || t == kInt4 || t == kInt8 || t == kOid) return rtl::Variant(static_cast<long long>(std::atoll(v)));
    if (t == kNumeric || t == kFloat4 || t == kFloat8) {
      double d = 0;
      ReadDouble(v, v + len, d);
      return rtl::Variant(d);
    }
    if (IsDateType(t)) {
      double dt;
      if (ParseIsoTimestamp(v, static_cast<size_t>(len), dt)) return rtl::Variant(rtl::TDateTime(dt));
      return rtl::Variant(std::string(v, static_cast<size_t>(len)));
    }
    if (t == kBytea) {
      size_t n = 0;
      unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
      std::string s(reinterpret_cast<const char*>(bytes), n);
      PQfreemem(bytes);
      return rtl::Variant(std::move(s));
    }
    if (t == kBool) return rtl::Variant(v[0] == 't');
    if (len == 0) return rtl::Variant::MakeNull();  // Oracle has no empty text
    return rtl::Variant(std::string(v, static_cast<size_t>(len)));
  }

  // Whether the memo's columns are those of this result's first `nc`: the
  // same server names, types and modifiers, and text of a table or not.
  static bool SameColumns(PGresult* r, int nc, const Memo& memo) {
    if (memo.sources.size() != static_cast<size_t>(nc)) return false;
    for (int c = 0; c < nc; ++c) {
      const Memo::Source& m = memo.sources[static_cast<size_t>(c)];
      if (PQftype(r, c) != m.type || PQfmod(r, c) != m.mod || std::strcmp(PQfname(r, c), m.name.c_str()) != 0 ||
          (m.type == kText && (PQftable(r, c) != InvalidOid) != m.tableText))
        return false;
    }
    return true;
  }

  // The first `columns` columns (all: -1) of the rows, or only their
  // description (`described`). With `memo` (tr's), the columns described
  // alike last time are taken from it.
  static ResultSet ReadRows(PGresult* r, const Translation& tr, int columns = -1, bool described = false,
                            Memo* memo = nullptr) {
    ResultSet rs;
    rs.rowsAffected = -1;
    int nc = columns >= 0 ? std::min(columns, PQnfields(r)) : PQnfields(r), nr = described ? 0 : PQntuples(r);
    // The columns' types, on the stack for the usual widths.
    Oid fixed[32];
    std::vector<Oid> wide;
    Oid* types = fixed;
    if (nc > 32) {
      wide.resize(static_cast<size_t>(nc));
      types = wide.data();
    }
    if (memo && SameColumns(r, nc, *memo)) {
      rs.columns = memo->columns;
      for (int c = 0; c < nc; ++c) types[static_cast<size_t>(c)] = memo->sources[static_cast<size_t>(c)].type;
    } else {
      rs.columns.reserve(static_cast<size_t>(nc));
      for (int c = 0; c < nc; ++c) {
        rs.columns.push_back(Column(r, c, tr));
        types[static_cast<size_t>(c)] = PQftype(r, c);
      }
      if (memo) {
        memo->sources.resize(static_cast<size_t>(nc));
        for (int c = 0; c < nc; ++c) {
          Memo::Source& m = memo->sources[static_cast<size_t>(c)];
          m.name = PQfname(r, c);
          m.type = types[static_cast<size_t>(c)];
          m.mod = PQfmod(r, c);
          m.tableText = m.type == kText && PQftable(r, c) != InvalidOid;
        }
        memo->columns = rs.columns;
      }
    }
    rs.rows.reserve(static_cast<size_t>(nr));
    for (int row = 0; row < nr; ++row) {
      std::vector<rtl::Variant> vals;
      vals.reserve(static_cast<size_t>(nc));
      for (int c = 0; c < nc; ++c) vals.push_back(Cell(r, row, c, types[static_cast<size_t>(c)]));
      rs.rows.push_back(std::move(vals));
    }
    return rs;
  }

  // ---- PL/SQL blocks -------------------------------------------------------------
  void RunBlock(const std::vector<PlStmt>& body, Binds& b) {
    bool own = !inTx_;
    // Inside the block's savepoint, which its end drops, quelm_undo is not made.
    ++blocks_;
    struct Out {
      int& n;
      ~Out() { --n; }
    } out{blocks_};
    // A block of plain statements goes to the server at once.
    std::vector<const Translation*> plain;
    bool flat = true;
    for (const PlStmt& s : body) {
      if (s.kind == PlStmt::Kind::Sql) {
        plain.push_back(&s.sql);
      } else if (s.kind != PlStmt::Kind::Null) {
        flat = false;
      }
    }
    if (flat &&
        RunTogether(plain, b, own ? "BEGIN" : "SAVEPOINT quelm_block", own ? "COMMIT" : "RELEASE SAVEPOINT quelm_block",
                    own ? "ROLLBACK" : "ROLLBACK TO SAVEPOINT quelm_block; RELEASE SAVEPOINT quelm_block"))
      return;
    Simple(own ? "BEGIN" : "SAVEPOINT quelm_block");
    try {
      RunStmts(body, b, own);
    } catch (...) {
      if (PQtransactionStatus(conn_) != PQTRANS_UNKNOWN) {
        if (own) {
          Simple("ROLLBACK", true);
        } else {
          Simple("ROLLBACK TO SAVEPOINT quelm_block; RELEASE SAVEPOINT quelm_block", true);
        }
      }
      throw;
    }
    Simple(own ? "COMMIT" : "RELEASE SAVEPOINT quelm_block");
  }

  void RunStmts(const std::vector<PlStmt>& body, Binds& b, bool own) {
    for (const PlStmt& s : body) {
      switch (s.kind) {
        case PlStmt::Kind::Null: break;
        case PlStmt::Kind::Sql: RunBare(s.sql, b); break;
        case PlStmt::Kind::Commit:
        case PlStmt::Kind::Rollback:
          // ends the session's transaction; the rest of the block runs in a new one
          savepoints_.clear();
          undo_ = Undo::None;
          EndWithCursors(
              s.kind == PlStmt::Kind::Commit ? "COMMIT" : "ROLLBACK", Every, s.kind == PlStmt::Kind::Commit,
              own ? std::vector<std::string>{"BEGIN"} : std::vector<std::string>{"BEGIN", "SAVEPOINT quelm_block"});
          break;
        case PlStmt::Kind::Block: RunStmts(s.body, b, own); break;
        case PlStmt::Kind::If:
          for (const auto& br : s.branches) {
            bool take = false;
            switch (br.test) {
              case PlStmt::Branch::Test::Always: take = true; break;
              case PlStmt::Branch::Test::Found: take = b.rowCount > 0; break;
              case PlStmt::Branch::Test::NotFound: take = b.rowCount == 0; break;
              case PlStmt::Branch::Test::Sql: {
                int64_t saved = b.rowCount;
                ResultSet r = RunBare(br.cond, b);
                b.rowCount = saved;
                take = !r.rows.empty() && !r.rows[0].empty() && r.rows[0][0].AsInteger() == 1;
                break;
              }
            }
            if (br.negate) take = !take;
            if (take) {
              RunStmts(br.body, b, own);
              break;
            }
          }
          break;
        case PlStmt::Kind::For: {
          ResultSet rows = RunBare(s.sql, b);
          b.frames.push_back(Frame{s.loopVar, &rows, 0});
          try {
            for (size_t i = 0; i < rows.rows.size(); ++i) {
              b.frames.back().row = i;
              RunStmts(s.body, b, own);
            }
          } catch (...) {
            b.frames.pop_back();
            throw;
          }
          b.frames.pop_back();
          break;
        }
      }
    }
  }
};

}  // namespace

ResultCursor::ResultCursor(ResultSet rs) : rows_(std::move(rs.rows)) { columns_ = std::move(rs.columns); }

bool ResultCursor::Fetch(int count, std::vector<std::vector<rtl::Variant>>& rows) {
  for (; count > 0 && next_ < rows_.size(); --count) rows.push_back(std::move(rows_[next_++]));
  return next_ < rows_.size();
}

std::unique_ptr<Cursor> Session::OpenCursor(std::string_view oracleSql, const std::vector<BindValue>& binds, int) {
  return std::make_unique<ResultCursor>(Execute(oracleSql, binds));
}

void Session::Savepoint(const std::string&) { throw EDatabaseError("Savepoints are not supported by this session"); }
void Session::RollbackToSavepoint(const std::string&) {
  throw EDatabaseError("Savepoints are not supported by this session");
}
void Session::ReleaseSavepoint(const std::string&) { throw EDatabaseError("Savepoints are not supported by this session"); }

std::unique_ptr<Session> OpenSession(const ConnectParams& params) { return std::make_unique<PgSession>(params); }

}  // namespace db
