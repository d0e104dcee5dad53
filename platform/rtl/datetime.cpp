// TDateTime: encoding, arithmetic, text.
#include "platform/rtl/datetime.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <mutex>

namespace rtl {

namespace {

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kMinDay = -693593;  // 0001-01-01
constexpr int64_t kMaxDay = 2958465;  // 9999-12-31
constexpr int64_t kUnixDelta = 25569;  // 1970-01-01 - 1899-12-30

// The day number and the milliseconds of the day, both taken from the value
// rounded to the millisecond (so 23:59:59.9999 is the next day's 00:00).
void Split(double v, int64_t& days, int64_t& ms) {
  if (!std::isfinite(v) || std::fabs(v) > 1e7) {
    days = kMaxDay + 1;
    ms = 0;
    return;
  }
  if (v >= 0) {
    const auto t = static_cast<int64_t>(std::llround(v * static_cast<double>(kMsPerDay)));
    days = t / kMsPerDay;
    ms = t % kMsPerDay;
  } else {
    days = static_cast<int64_t>(std::trunc(v));
    ms = static_cast<int64_t>(std::llround(std::fabs(v - static_cast<double>(days)) * static_cast<double>(kMsPerDay)));
    if (ms >= kMsPerDay) {  // the next day: -1 is 1899-12-29, 0 the day after
      ms -= kMsPerDay;
      days += 1;
    }
  }
}

std::mutex& ClockMutex() {
  static std::mutex m;
  return m;
}
std::function<TDateTime()>& ClockFn() {
  static std::function<TDateTime()> f;
  return f;
}

TDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return EncodeDateTime(static_cast<Word>(tm.tm_year + 1900), static_cast<Word>(tm.tm_mon + 1),
                        static_cast<Word>(tm.tm_mday), static_cast<Word>(tm.tm_hour), static_cast<Word>(tm.tm_min),
                        static_cast<Word>(tm.tm_sec > 59 ? 59 : tm.tm_sec), static_cast<Word>(ms % 1000));
}

}  // namespace

int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// ---- Clock -----------------------------------------------------------------

void SetClock(std::function<TDateTime()> clock) {
  std::lock_guard<std::mutex> lock(ClockMutex());
  ClockFn() = std::move(clock);
}

TDateTime Now() {
  std::function<TDateTime()> f;
  {
    std::lock_guard<std::mutex> lock(ClockMutex());
    f = ClockFn();
  }
  return f ? f() : SystemNow();
}

TDateTime Date() { return DateOf(Now()); }
TDateTime Time() { return TimeOf(Now()); }

// ---- Encoding ----------------------------------------------------------------

bool IsLeapYear(Word year) { return (year % 4 == 0) && ((year % 100 != 0) || (year % 400 == 0)); }

Word DaysInAMonth(Word year, Word month) {
  static const Word kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month)) return false;
  result = TDateTime(static_cast<double>(DaysFromCivil(year, month, day) + kUnixDelta));
  return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
  TDateTime r;
  if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
  return r;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& result) {
  if (hour >= 24 || min >= 60 || sec >= 60 || msec >= 1000) return false;
  const int64_t ms = ((static_cast<int64_t>(hour) * 60 + min) * 60 + sec) * 1000 + msec;
  result = TDateTime(static_cast<double>(ms) / MSecsPerDay);
  return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
  TDateTime r;
  if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
  return r;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
  const double d = EncodeDate(year, month, day);
  const double t = EncodeTime(hour, min, sec, msec);
  return TDateTime(d >= 0 ? d + t : d - t);
}

void DecodeDate(TDateTime dt, Word& year, Word& month, Word& day) {
  int64_t days, ms;
  Split(dt, days, ms);
  if (days < kMinDay || days > kMaxDay) {
    year = month = day = 0;
    return;
  }
  int64_t y;
  unsigned m, d;
  CivilFromDays(days - kUnixDelta, y, m, d);
  year = static_cast<Word>(y);
  month = static_cast<Word>(m);
  day = static_cast<Word>(d);
}

void DecodeTime(TDateTime dt, Word& hour, Word& min, Word& sec, Word& msec) {
  int64_t days, ms;
  Split(dt, days, ms);
  msec = static_cast<Word>(ms % 1000);
  ms /= 1000;
  sec = static_cast<Word>(ms % 60);
  ms /= 60;
  min = static_cast<Word>(ms % 60);
  hour = static_cast<Word>(ms / 60);
}

void DecodeDateTime(TDateTime dt, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
  DecodeDate(dt, year, month, day);
  DecodeTime(dt, hour, min, sec, msec);
}

// ---- Arithmetic --------------------------------------------------------------

Word DaysInMonth(TDateTime dt) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  return DaysInAMonth(y, m);
}

int DayOfWeek(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  int64_t r = (days + 693594) % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

namespace {
TDateTime WithTimeOf(double date, TDateTime from) {
  int64_t days, ms;
  Split(from, days, ms);
  const double t = static_cast<double>(ms) / MSecsPerDay;
  return TDateTime(date >= 0 ? date + t : date - t);
}
}  // namespace

TDateTime IncMonth(TDateTime dt, int months) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  if (y == 0) return dt;
  int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  int64_t ny = total >= 0 ? total / 12 : -((-total + 11) / 12);
  int64_t nm = total - ny * 12 + 1;
  if (ny < 1 || ny > 9999) throw EConvertError("Invalid argument to date encode");
  const Word last = DaysInAMonth(static_cast<Word>(ny), static_cast<Word>(nm));
  const double date = EncodeDate(static_cast<Word>(ny), static_cast<Word>(nm), d > last ? last : d);
  return WithTimeOf(date, dt);
}

TDateTime IncDay(TDateTime dt, int days) { return TDateTime(dt.Value + days); }

TDateTime DateOf(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  return TDateTime(static_cast<double>(days));
}

TDateTime TimeOf(TDateTime dt) {
  int64_t days, ms;
  Split(dt, days, ms);
  return TDateTime(static_cast<double>(ms) / MSecsPerDay);
}

Word YearOf(TDateTime dt) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  return y;
}

Word MonthOf(TDateTime dt) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  return m;
}

Word DayOf(TDateTime dt) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  return d;
}

TDateTime StartOfTheMonth(TDateTime dt) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime dt) {
  Word y, m, d;
  DecodeDate(dt, y, m, d);
  return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

namespace {
int64_t SpanMs(TDateTime a, TDateTime b) {
  return static_cast<int64_t>(std::llround(std::fabs(a.Value - b.Value) * MSecsPerDay));
}
}  // namespace

int DaysBetween(TDateTime a, TDateTime b) { return static_cast<int>(SpanMs(a, b) / kMsPerDay); }

int64_t SecondsBetween(TDateTime a, TDateTime b) { return SpanMs(a, b) / 1000; }

// ---- FormatDateTime --------------------------------------------------------------

namespace {

struct Parts {
  Word year = 0, month = 0, day = 0, hour = 0, min = 0, sec = 0, msec = 0;
  int dow = 1;
};

void AppendNumber(std::string& out, int v, int digits) {
  std::string s = std::to_string(v);
  if (static_cast<int>(s.size()) < digits) out.append(static_cast<size_t>(digits) - s.size(), '0');
  out += s;
}

bool StartsNoCase(std::string_view s, size_t i, std::string_view what) {
  if (s.size() - i < what.size()) return false;
  for (size_t k = 0; k < what.size(); ++k) {
    char a = s[i + k], b = what[k];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (a != b) return false;
  }
  return true;
}

void AppendFormat(std::string& out, std::string_view f, const Parts& p, double value, const TFormatSettings& fs,
                  int level) {
  if (f.empty()) f = "C";
  if (level >= 3) return;
  char lastToken = ' ';
  bool use12 = false;
  size_t i = 0;
  const size_t n = f.size();
  while (i < n) {
    const char starter = f[i++];
    char token = starter;
    if (token >= 'a' && token <= 'z') token = static_cast<char>(token - 32);
    if (token >= 'A' && token <= 'Z') {
      if (token == 'M' && lastToken == 'H') token = 'N';
      lastToken = token;
    }
    auto getCount = [&]() {
      int c = 1;
      while (i < n && f[i] == starter) {
        ++i;
        ++c;
      }
      return c;
    };
    switch (token) {
      case 'Y': {
        const int c = getCount();
        if (c <= 2)
          AppendNumber(out, p.year % 100, 2);
        else
          AppendNumber(out, p.year, 4);
        break;
      }
      case 'G':
      case 'E':
        getCount();  // no era in pt-BR
        break;
      case 'M': {
        const int c = getCount();
        if (p.month < 1 || p.month > 12) break;
        if (c <= 2)
          AppendNumber(out, p.month, c);
        else if (c == 3)
          out += fs.ShortMonthNames[p.month - 1];
        else
          out += fs.LongMonthNames[p.month - 1];
        break;
      }
      case 'D': {
        const int c = getCount();
        switch (c) {
          case 1:
          case 2:
            AppendNumber(out, p.day, c);
            break;
          case 3:
            out += fs.ShortDayNames[p.dow - 1];
            break;
          case 4:
            out += fs.LongDayNames[p.dow - 1];
            break;
          case 5:
            AppendFormat(out, fs.ShortDateFormat, p, value, fs, level + 1);
            break;
          default:
            AppendFormat(out, fs.LongDateFormat, p, value, fs, level + 1);
            break;
        }
        break;
      }
      case 'H': {
        const int c = getCount();
        // A following am/pm marker (before the next hour) selects the 12-hour clock.
        bool quoted = false;
        use12 = false;
        for (size_t k = i; k < n; ++k) {
          const char ch = f[k];
          if (ch == '\'' || ch == '"') {
            quoted = !quoted;
          } else if (!quoted && (ch == 'a' || ch == 'A')) {
            use12 = StartsNoCase(f, k, "AM/PM") || StartsNoCase(f, k, "A/P") || StartsNoCase(f, k, "AMPM");
            break;
          } else if (!quoted && (ch == 'h' || ch == 'H')) {
            break;
          }
        }
        int h = p.hour;
        if (use12) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, c > 2 ? 2 : c);
        break;
      }
      case 'N': {
        const int c = getCount();
        AppendNumber(out, p.min, c > 2 ? 2 : c);
        break;
      }
      case 'S': {
        const int c = getCount();
        AppendNumber(out, p.sec, c > 2 ? 2 : c);
        break;
      }
      case 'T': {
        const int c = getCount();
        AppendFormat(out, c == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, value, fs, level + 1);
        break;
      }
      case 'Z': {
        const int c = getCount();
        AppendNumber(out, p.msec, c <= 2 ? 1 : 3);
        break;
      }
      case 'A': {
        const size_t at = i - 1;
        const bool pm = p.hour >= 12;
        if (StartsNoCase(f, at, "AM/PM")) {
          const bool lower = f[at] == 'a';
          out += pm ? (lower ? "pm" : "PM") : (lower ? "am" : "AM");
          i = at + 5;
        } else if (StartsNoCase(f, at, "A/P")) {
          const bool lower = f[at] == 'a';
          out += pm ? (lower ? "p" : "P") : (lower ? "a" : "A");
          i = at + 3;
        } else if (StartsNoCase(f, at, "AMPM")) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          i = at + 4;
        } else {
          out.push_back(starter);
        }
        break;
      }
      case 'C': {
        getCount();
        AppendFormat(out, fs.ShortDateFormat, p, value, fs, level + 1);
        if (p.hour != 0 || p.min != 0 || p.sec != 0) {
          out.push_back(' ');
          AppendFormat(out, fs.LongTimeFormat, p, value, fs, level + 1);
        }
        break;
      }
      case '/':
        if (fs.DateSeparator != 0) out.push_back(fs.DateSeparator);
        break;
      case ':':
        if (fs.TimeSeparator != 0) out.push_back(fs.TimeSeparator);
        break;
      case '\'':
      case '"': {
        const size_t close = f.find(starter, i);
        if (close == std::string_view::npos) {
          out.append(f.substr(i));
          i = n;
        } else {
          out.append(f.substr(i, close - i));
          i = close + 1;
        }
        break;
      }
      default:
        out.push_back(starter);
        break;
    }
  }
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs) {
  Parts p;
  DecodeDateTime(dt, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
  p.dow = DayOfWeek(dt);
  std::string out;
  out.reserve(format.size() + 8);
  AppendFormat(out, format, p, dt, fs, 0);
  return out;
}

std::string FormatDateTime(std::string_view format, TDateTime dt) { return FormatDateTime(format, dt, FormatSettings); }

std::string DateToStr(TDateTime dt) { return FormatDateTime("ddddd", dt); }

std::string TimeToStr(TDateTime dt) { return FormatDateTime("tt", dt); }

std::string DateTimeToStr(TDateTime dt) { return FormatDateTime("c", dt); }

// ---- Text to dates ------------------------------------------------------------------

namespace {

struct Scanner {
  std::string_view s;
  size_t pos = 0;

  void Blanks() {
    while (pos < s.size() && s[pos] == ' ') ++pos;
  }
  bool Number(int& value, int& len) {
    Blanks();
    const size_t start = pos;
    int64_t v = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      v = v * 10 + (s[pos] - '0');
      if (v > 65535) return false;
      ++pos;
    }
    len = static_cast<int>(pos - start);
    value = static_cast<int>(v);
    return len > 0;
  }
  bool CharIs(char c) {
    Blanks();
    if (pos < s.size() && s[pos] == c) {
      ++pos;
      return true;
    }
    return false;
  }
  bool Text(std::string_view t) {
    Blanks();
    if (t.empty() || s.size() - pos < t.size()) return false;
    for (size_t k = 0; k < t.size(); ++k) {
      char a = s[pos + k], b = t[k];
      if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
      if (b >= 'a' && b <= 'z') b = static_cast<char>(b - 32);
      if (a != b) return false;
    }
    pos += t.size();
    return true;
  }
  bool AtEnd() {
    Blanks();
    return pos >= s.size();
  }
};

enum class DateOrder { MDY, DMY, YMD };

DateOrder OrderOf(std::string_view f) {
  for (char c : f) {
    switch (c | 0x20) {
      case 'd':
        return DateOrder::DMY;
      case 'm':
        return DateOrder::MDY;
      case 'y':
        return DateOrder::YMD;
      default:
        break;
    }
  }
  return DateOrder::MDY;
}

bool ScanDate(Scanner& sc, double& date, const TFormatSettings& fs) {
  const DateOrder order = OrderOf(fs.ShortDateFormat);
  int n1, n2, n3, l1, l2, l3;
  if (!(sc.Number(n1, l1) && sc.CharIs(fs.DateSeparator) && sc.Number(n2, l2))) return false;
  int y, m, d;
  if (sc.CharIs(fs.DateSeparator)) {
    if (!sc.Number(n3, l3)) return false;
    int yearLen;
    switch (order) {
      case DateOrder::MDY:
        y = n3, yearLen = l3, m = n1, d = n2;
        break;
      case DateOrder::DMY:
        y = n3, yearLen = l3, m = n2, d = n1;
        break;
      default:
        y = n1, yearLen = l1, m = n2, d = n3;
        break;
    }
    if (yearLen <= 2) {
      const int centuryBase = YearOf(Now()) - fs.TwoDigitYearCenturyWindow;
      y += centuryBase / 100 * 100;
      if (fs.TwoDigitYearCenturyWindow > 0 && y < centuryBase) y += 100;
    }
  } else {
    y = YearOf(Now());
    if (order == DateOrder::DMY)
      d = n1, m = n2;
    else
      m = n1, d = n2;
  }
  sc.CharIs(fs.DateSeparator);
  sc.Blanks();
  TDateTime r;
  if (y < 0 || y > 65535 || !TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), r))
    return false;
  date = r;
  return true;
}

bool ScanTime(Scanner& sc, double& time, const TFormatSettings& fs) {
  int ampm = 0;
  if (sc.Text(fs.TimeAMString) || sc.Text("AM"))
    ampm = 1;
  else if (sc.Text(fs.TimePMString) || sc.Text("PM"))
    ampm = 2;
  int h, mi = 0, s = 0, ms = 0, len;
  if (!sc.Number(h, len)) return false;
  if (sc.CharIs(fs.TimeSeparator)) {
    if (!sc.Number(mi, len)) return false;
    if (sc.CharIs(fs.TimeSeparator)) {
      if (!sc.Number(s, len)) return false;
      if (sc.CharIs(fs.DecimalSeparator)) {
        if (!sc.Number(ms, len)) return false;
      }
    }
  }
  if (ampm == 0) {
    if (sc.Text(fs.TimeAMString) || sc.Text("AM"))
      ampm = 1;
    else if (sc.Text(fs.TimePMString) || sc.Text("PM"))
      ampm = 2;
  }
  if (ampm > 0) {
    if (h == 0 || h > 12) return false;
    if (ampm == 1 && h == 12) h = 0;
    if (ampm == 2 && h < 12) h += 12;
  }
  sc.Blanks();
  TDateTime r;
  if (!TryEncodeTime(static_cast<Word>(h), static_cast<Word>(mi), static_cast<Word>(s), static_cast<Word>(ms), r))
    return false;
  time = r;
  return true;
}

}  // namespace

bool TryStrToDate(std::string_view s, TDateTime& result) {
  Scanner sc{s};
  double d;
  if (!ScanDate(sc, d, FormatSettings) || !sc.AtEnd()) return false;
  result = d;
  return true;
}

bool TryStrToTime(std::string_view s, TDateTime& result) {
  Scanner sc{s};
  double t;
  if (!ScanTime(sc, t, FormatSettings) || !sc.AtEnd()) return false;
  result = t;
  return true;
}

bool TryStrToDateTime(std::string_view s, TDateTime& result) {
  Scanner sc{s};
  double d = 0, t = 0;
  if (ScanDate(sc, d, FormatSettings)) {
    if (!sc.AtEnd()) {
      if (!ScanTime(sc, t, FormatSettings) || !sc.AtEnd()) return false;
    }
    result = d >= 0 ? d + t : d - t;
    return true;
  }
  return TryStrToTime(s, result);
}

TDateTime StrToDate(std::string_view s) {
  TDateTime r;
  if (!TryStrToDate(s, r)) throw EConvertError("'" + std::string(s) + "' is not a valid date");
  return r;
}

TDateTime StrToTime(std::string_view s) {
  TDateTime r;
  if (!TryStrToTime(s, r)) throw EConvertError("'" + std::string(s) + "' is not a valid time");
  return r;
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime r;
  if (!TryStrToDateTime(s, r)) throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
  return r;
}

TDateTime StrToDateDef(std::string_view s, TDateTime def) {
  TDateTime r;
  return TryStrToDate(s, r) ? r : def;
}

}  // namespace rtl
