/*
 * Turns bound Variants into the text or bytes PostgreSQL reads, and result cells back into
 * Variants. On the way out, Hint proposes a parameter type and Convert writes the value for
 * whatever type it is given, parsing session-style dates and numbers first and rewriting them in
 * the server's form. On the way back, Cell picks a reader by the column's type and ColumnType
 * describes the column itself. The functions keep no state between calls; the date ones share one
 * day-zero constant, and the parsers report bad input by returning false.
 */
#include "platform/db/pg_values.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/rtl/datetime.h"

namespace db::pg {

namespace {

// Day zero of a TDateTime as a civil day number: subtracted when a date is encoded, added back
// when one is formatted, so both directions must use the same value.
const int64_t kEpoch1899 = rtl::DaysFromCivil(1899, 12, 30);

// The month is checked before it indexes the table. February gains a day by the full Gregorian
// rule: 2000 has 29 days, 1900 has 28.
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
  // Before day zero the fraction is subtracted, so the whole part still names the date: 1899-12-29
  // 06:00 is day -1 with 0.25, giving -1.25 and not -0.75.
  return days >= 0 ? days + frac : days - frac;  // Delphi: the fraction is always positive time
}

}  // namespace

bool IsNumberType(Oid t) {
  return t == kInt8 || t == kInt2 || t == kInt4 || t == kFloat4 || t == kFloat8 || t == kNumeric || t == kOid;
}
// These are number types too; Convert uses the distinction to write a whole float as plain digits,
// without an exponent.
bool IsIntegerType(Oid t) { return t == kInt8 || t == kInt2 || t == kInt4 || t == kOid; }
bool IsDateType(Oid t) { return t == kDate || t == kTimestamp || t == kTimestampTz; }

std::string FormatTimestamp(double dt) {
  double days = std::floor(dt);
  double frac = dt - days;
  // Undoes the encoding of ToDateTime. For -1.25 floor gives day -2 and fraction 0.75; ceil
  // corrects that to day -1 and 0.25, which is 06:00.
  if (dt < 0 && frac != 0) {  // negative TDateTime: the fraction is the time of day
    days = std::ceil(dt);
    frac = days - dt;
  }
  int64_t ms = static_cast<int64_t>(std::llround(frac * 86400000.0));
  // Rounding to milliseconds can reach a full day, as for a time within half a millisecond of
  // midnight. It is carried into the date, since the text would otherwise read 24:00:00.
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

// Cuts the fields out by position, relying on the fixed layout of FormatTimestamp: "2024-03-15
// ..." becomes "15/03/2024". The time of day is dropped.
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
  // Indexed by the count of decimals, which the check below keeps at 22 or less; 1e22 is the last
  // power of ten a double holds exactly.
  static constexpr double kTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* q = p;
  const bool negative = q < end && *q == '-';
  if (negative) ++q;
  uint64_t m = 0;  // wraps past 19 digits, which go to from_chars
  auto run = [&] {
    const char* const from = q;
    // The subtraction is unsigned, so a character below '0' wraps to a huge value and the single
    // comparison rejects both sides of the digit range.
    for (unsigned d; q < end && (d = static_cast<unsigned char>(*q) - unsigned{'0'}) < 10; ++q) m = m * 10 + d;
    return q - from;
  };
  long digits = run(), decimals = 0;
  if (q < end && *q == '.') {
    ++q;
    decimals = run();
    digits += decimals;
  }
  // A text without leading digits, such as "NaN" or "Infinity", also leaves here. The digit count
  // is tested before `m`, whose value means nothing once it may have wrapped.
  if (digits == 0 || digits > 19 || decimals > 22 || m > (uint64_t{1} << 53) ||
      (q < end && (*q == 'e' || *q == 'E')))
    return std::from_chars(p, end, out);
  // For "-12.50" `m` is 1250 with 2 decimals, so 1250 / 100 gives 12.5. The sign is applied
  // afterwards, which lets "-0" come out as negative zero.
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
  // The length test comes first, so no index runs past the text. Longer years, a 'T' separator and
  // other variations fall through to the general reader below.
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
      // Reading stops at the first character that is not part of the number: "05.25+02" gives 5.25
      // seconds, and the zone is left unread, so the time stays as the server wrote it.
      if (ReadDouble(s + 17, end, ss).ec != std::errc()) return false;
      out = ToDateTime(y, m, d, two(11), two(14), ss);
      return true;
    }
  }
  const char* p = s;
  // Advances `p` past the integer, so the calls must be chained in the order of the text.
  auto number = [&](int& v) {
    auto r = std::from_chars(p, end, v);
    p = r.ptr;
    return r.ec == std::errc();
  };
  auto sign = [&](char c) { return p < end && *p++ == c; };
  int y = 0, m = 0, d = 0, hh = 0, mi = 0;
  double ss = 0;
  // Special values such as "infinity" fail here, and "0044-03-15 BC" fails below where an hour is
  // expected; Cell then keeps the server's text.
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

bool ParseNlsDate(const std::string& text, double& out) {
  const char* s = text.c_str();
  while (*s == ' ') ++s;
  int a = 0, b = 0, c = 0, n = 0;
  char s1 = 0, s2 = 0;
  // Five conversions make a full date; %n is not counted in the result and records where the time
  // of day may begin.
  if (std::sscanf(s, "%d%c%d%c%d%n", &a, &s1, &b, &s2, &c, &n) < 5) return false;
  if (s1 != s2 || (s1 != '/' && s1 != '-' && s1 != '.')) return false;
  int y, m, d;
  // A first number above 31 cannot be a day, so the text is read year first. Otherwise it is day
  // first, and a two-digit year pivots at 50: 49 becomes 2049, 50 becomes 1950.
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
    // Hours and minutes are required once anything follows the date; absent seconds stay 0.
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
  // Zero is left to the general algorithm because an integer would lose the sign of -0.0. NaN and
  // the infinities fail these comparisons as well.
  if (v != 0 && v == std::floor(v) && std::fabs(v) < kExact) {
    const long long n = static_cast<long long>(v);
    std::to_chars_result r = std::to_chars(first, last, n);
    if (r.ec != std::errc()) return r;
    const char* const digits = n < 0 ? first + 1 : first;
    const long length = r.ptr - digits;
    const char* end = r.ptr;
    while (end[-1] == '0') --end;
    // 1200000 has 7 digits and keeps 2, so the limit is 2 + 1 + 4 = 7 and the integer text wins
    // the tie. 100000 has 6 against 1 + 0 + 4 = 5 and goes on to become "1e+05".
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

// Rewrites the shortest text in steps: 0.5 goes from "0.5" to ".5" to ",5", and -0.25 ends as
// "-,25". The decimal comma comes last because the earlier steps look for a point.
std::string NlsNumber(double v) {
  std::string s = ShortestDouble(v);
  if (s.find('e') != std::string::npos || s.find('E') != std::string::npos) {
    char buf[64];
    // Replaces exponent notation: 100000 arrives as "1e+05", is printed with 15 decimals, then
    // loses its trailing zeros up to the point and the point itself, leaving "100000".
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

bool ParseNlsNumber(const std::string& text, std::string& out) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  std::string s = text.substr(b, e - b);
  if (s.empty()) return false;
  // A comma anywhere changes what a point means: "1.234,5" becomes "1234.5", while "1.5" stays as
  // it is. A point after the comma, as in "1,234.5", is refused.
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
      // The rest is taken whole and from_chars must consume all of it, so "1,5e3" gives "1.5e3"
      // while "1e5x" and the out-of-range "1e400" are refused. The parsed double itself is not
      // used.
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
  // Refuses a lone sign or separator, which the loop lets through.
  if (!digits) return false;
  out = r;
  return true;
}

bool Convert(const rtl::Variant& v, Oid type, Value& out) {
  // Starts as NULL, so the early returns succeed with a NULL for every parameter type. After a
  // false return `out` is only partly set and must not be sent.
  out.null = true;
  out.binary = false;
  out.text.clear();
  rtl::VarType vt = v.Type();
  if (vt == rtl::VarType::Empty || vt == rtl::VarType::Null) return true;
  if (vt == rtl::VarType::String && v.AsString().empty()) return true;  // '' is NULL
  out.null = false;
  // Bytes go in libpq's binary format, unescaped; Point takes their length from the string, so
  // zero bytes survive.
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
        // NaN and the infinities are refused for every number type.
        if (!std::isfinite(d)) return false;
        // the texts of std::to_string and ShortestDouble, written in place
        char buf[64];
        // An integer type gets 100000.0 as "100000", since the shortest text "1e+05" is not
        // integer input. The 9e18 bound keeps the cast within long long.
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
        // Session text is rewritten year first, so "15/03/2024" reaches the server as "2024-03-15
        // 00:00:00.000", with no doubt about day and month.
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
      // Other values pass as their own text, leaving the server to accept or refuse it as a
      // boolean.
      default: out.text = v.AsString(); return true;
    }
  }
  // text and anything else: Oracle's implicit conversion to text
  switch (vt) {
    case rtl::VarType::Integer: out.text = std::to_string(v.AsInteger()); return true;
    // The target type decides the spelling: 0.5 goes to a numeric parameter as "0.5" but to a text
    // one as ",5".
    case rtl::VarType::Float: out.text = NlsNumber(v.AsFloat()); return true;
    case rtl::VarType::Date: out.text = FormatNlsDate(v.AsDateTime()); return true;
    case rtl::VarType::Boolean: out.text = v.AsBoolean() ? "1" : "0"; return true;
    default: out.text = v.AsString(); break;
  }
  return true;
}

// The value's own type decides first; the field type serves for the remaining kinds, such as NULL,
// and for telling bytes from text in a string. A result of 0 is libpq's way of leaving the type to
// the server.
Oid Hint(const rtl::Variant& v, TFieldType ft) {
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

rtl::Variant Cell(PGresult* r, int row, int c, Oid t) {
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
    // A date that cannot be read as a TDateTime is kept as text rather than lost.
    return rtl::Variant(std::string(v, static_cast<size_t>(len)));
  }
  if (t == kBytea) {
    size_t n = 0;
    // libpq allocates the decoded bytes, so they are copied out by length and then released with
    // PQfreemem.
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
    std::string s(reinterpret_cast<const char*>(bytes), n);
    PQfreemem(bytes);
    return rtl::Variant(std::move(s));
  }
  if (t == kBool) return rtl::Variant(v[0] == 't');
  // Comes after the bytea branch, so an empty blob stays an empty value while empty text turns
  // into NULL.
  if (len == 0) return rtl::Variant::MakeNull();  // Oracle has no empty text
  return rtl::Variant(std::string(v, static_cast<size_t>(len)));
}

void ColumnType(Oid t, int mod, bool tableText, ColumnInfo& ci) {
  if (IsNumberType(t)) {
    ci.type = TFieldType::ftFloat;
    // PostgreSQL packs both figures into the modifier, offset by 4: numeric(10,2) has 655366, and
    // 655362 splits into 10 and 2. Without a modifier, which is -1, the caller's fields stay
    // untouched.
    if (t == kNumeric && mod >= 4) {
      ci.precision = ((mod - 4) >> 16) & 0xffff;
      ci.scale = (mod - 4) & 0xffff;
    }
  } else if (IsDateType(t)) {
    ci.type = TFieldType::ftDateTime;
  } else if (t == kBytea) {
    ci.type = TFieldType::ftBlob;
  } else if (t == kText && tableText) {
    ci.type = TFieldType::ftMemo;  // a CLOB column
  } else if (t == kBool) {
    ci.type = TFieldType::ftBoolean;
  } else {
    ci.type = TFieldType::ftString;
    // The modifier counts 4 more than the declared length: varchar(20) arrives as 24. Text that is
    // not a table's also ends in this branch, with no size set.
    if ((t == kVarchar || t == kBpchar) && mod >= 4) ci.size = mod - 4;
  }
}

}  // namespace db::pg
