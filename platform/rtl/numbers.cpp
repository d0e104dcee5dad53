// Numbers to text and back, with Delphi's rules and the fixed settings.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/rtl/currency.h"
#include "platform/rtl/floatrec.h"
#include "platform/rtl/sysutils.h"

namespace rtl {

namespace detail {

namespace {
void SetZero(FloatRec& r) {
  r.count = 0;
  r.exponent = 0;
  r.negative = false;
  r.digits[0] = 0;
}

// Keeps `pos` digits of r.digits (0 <= pos < n), rounding half away from zero.
void RoundDigits(FloatRec& r, int n, int pos) {
  char* d = r.digits;
  if (pos >= n) {
    // nothing to cut
  } else if (d[pos] >= '5') {
    int k = pos - 1;
    while (k >= 0 && d[k] == '9') --k;
    if (k < 0) {
      d[0] = '1';
      n = 1;
      ++r.exponent;
    } else {
      ++d[k];
      n = k + 1;
    }
  } else {
    n = pos;
  }
  while (n > 0 && d[n - 1] == '0') --n;
  if (n == 0) {
    // A value that rounds to nothing is formatted exactly as zero.
    SetZero(r);
    return;
  }
  r.count = n;
  d[n] = 0;
}
}  // namespace

void FloatToDecimal(FloatRec& r, double v, int precision, int decimals) {
  r = FloatRec{};
  if (std::isnan(v)) {
    r.nan = true;
    return;
  }
  if (std::isinf(v)) {
    r.inf = true;
    r.negative = v < 0;
    return;
  }
  if (v == 0) return;
  r.negative = std::signbit(v);
  const double a = std::fabs(v);
  char buf[48];
  // The shortest digits that read back as the value: rounding them at a place
  // within 15 digits gives what the exact digits give, unless they end exactly
  // on the tie ("...5") there. Then, and for longer places, take the exact ones.
  auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
  int n = 0;
  const char* p = buf;
  for (; *p != 'e' && p < res.ptr; ++p)
    if (*p != '.') r.digits[n++] = *p;
  int e10 = 0;
  std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, e10);
  r.exponent = e10 + 1;
  const long long posl = static_cast<long long>(r.exponent) + decimals;
  if (posl < 0) {
    SetZero(r);
    return;
  }
  int pos = static_cast<int>(std::min<long long>(posl, precision));
  if (pos > 18) pos = 18;
  if (pos > 15 || (n == pos + 1 && r.digits[pos] == '5')) {
    // 18 significant digits of the exact binary value, as the 80-bit FPU gives them.
    res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific, 17);
    r.digits[0] = buf[0];
    std::memcpy(r.digits + 1, buf + 2, 17);
    n = 18;
  }
  r.digits[n] = 0;
  RoundDigits(r, n, pos);
}

void CurrToDecimal(FloatRec& r, int64_t c, int decimals, bool metadeAcima) {
  r = FloatRec{};
  if (c == 0) return;
  r.negative = c < 0;
  uint64_t a = c < 0 ? 0 - static_cast<uint64_t>(c) : static_cast<uint64_t>(c);
  int d = decimals < 0 ? 0 : (decimals > 4 ? 4 : decimals);
  uint64_t div = 1;
  for (int i = d; i < 4; ++i) div *= 10;
  uint64_t q = a / div;
  const uint64_t rem = a % div;
  // The FPU's store rounds to even.
  if (rem * 2 > div || (rem * 2 == div && (metadeAcima || (q & 1)))) ++q;
  if (q == 0) {
    SetZero(r);
    return;
  }
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, q);
  const int n = static_cast<int>(res.ptr - buf);
  std::memcpy(r.digits, buf, static_cast<size_t>(n));
  r.exponent = n - d;
  int m = n;
  while (m > 0 && r.digits[m - 1] == '0') --m;
  r.count = m;
  r.digits[m] = 0;
}

namespace {

struct Writer {
  const FloatRec& r;
  const TFormatSettings& fs;
  std::string& out;
  int next = 0;  // next digit of r

  char GetDigit() { return next < r.count ? r.digits[next++] : '0'; }
  void PutSign() {
    if (r.negative) out.push_back('-');
  }
  void PutExponent(char echar, bool plus, int minDigits, int exponent) {
    out.push_back(echar);
    if (r.count == 0) exponent = 0;
    if (exponent < 0) {
      out.push_back('-');
      exponent = -exponent;
    } else if (plus) {
      out.push_back('+');
    }
    char buf[16];
    const auto res = std::to_chars(buf, buf + sizeof buf, exponent);
    const int n = static_cast<int>(res.ptr - buf);
    for (int i = n; i < minDigits; ++i) out.push_back('0');
    out.append(buf, static_cast<size_t>(n));
  }

  void General(int precision) {
    PutSign();
    const int e = r.exponent;
    if (r.count > 0 && (e > precision || e < -3)) {
      out.push_back(GetDigit());
      if (next < r.count) {
        out.push_back(fs.DecimalSeparator);
        while (next < r.count) out.push_back(r.digits[next++]);
      }
      PutExponent('E', false, 0, e - 1);
      return;
    }
    if (e <= 0) {
      out.push_back('0');
      if (r.count == 0) return;
      out.push_back(fs.DecimalSeparator);
      for (int i = e; i < 0; ++i) out.push_back('0');
      while (next < r.count) out.push_back(r.digits[next++]);
      return;
    }
    for (int i = 0; i < e; ++i) out.push_back(GetDigit());
    if (next < r.count) {
      out.push_back(fs.DecimalSeparator);
      while (next < r.count) out.push_back(r.digits[next++]);
    }
  }

  void Exponent(int precision, int digits) {
    PutSign();
    out.push_back(GetDigit());
    out.push_back(fs.DecimalSeparator);
    for (int i = 1; i < precision; ++i) out.push_back(GetDigit());
    PutExponent('E', true, digits < 4 ? std::max(digits, 0) : 4, r.exponent - 1);
  }

  void Number(int digits, bool thousands) {
    if (digits > 18) digits = 18;
    int e = r.exponent;
    if (e <= 0) {
      out.push_back('0');
    } else {
      int group = thousands ? (e - 1) % 3 + 1 : 0;
      while (true) {
        out.push_back(GetDigit());
        if (--e == 0) break;
        if (thousands && --group == 0) {
          out.push_back(fs.ThousandSeparator);
          group = 3;
        }
      }
    }
    if (digits <= 0) return;
    out.push_back(fs.DecimalSeparator);
    while (e < 0 && digits > 0) {
      out.push_back('0');
      ++e;
      --digits;
    }
    for (; digits > 0; --digits) out.push_back(GetDigit());
  }

  void Currency(int digits) {
    static const char* const kFormats[] = {
        "$*",  "*$",  "$ *",  "* $",                                        // positive
        "($*)", "-$*", "$-*", "$*-", "(*$)", "-*$", "*-$", "*$-", "-* $",  // negative 0..8
        "-$ *", "* $-", "$ *-", "$ -*", "*- $", "($ *)", "(* $)"};         // negative 9..15
    int idx;
    if (r.negative) {
      int f = fs.NegCurrFormat;
      if (f < 0 || f > 15) f = 15;
      idx = 4 + f;
    } else {
      int f = fs.CurrencyFormat;
      if (f < 0 || f > 3) f = 3;
      idx = f;
    }
    for (const char* p = kFormats[idx]; *p; ++p) {
      if (*p == '$')
        out += fs.CurrencyString;
      else if (*p == '*')
        Number(digits, true);
      else
        out.push_back(*p);
    }
  }
};

// The text of a prepared record.
std::string TextOf(const FloatRec& r, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  std::string out;
  out.reserve(32);
  if (r.nan) return "NAN";
  if (r.inf) return r.negative ? "-INF" : "INF";
  Writer w{r, fs, out};
  if (format != ffExponent && r.exponent > precision) format = ffGeneral;
  switch (format) {
    case ffGeneral:
      w.General(precision);
      break;
    case ffExponent:
      w.Exponent(precision, digits);
      break;
    case ffFixed:
      w.PutSign();
      w.Number(digits, false);
      break;
    case ffNumber:
      w.PutSign();
      w.Number(digits, true);
      break;
    case ffCurrency:
      w.Currency(digits);
      break;
  }
  return out;
}

}  // namespace

std::string FloatToText(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  if (precision < 2) precision = 2;
  if (precision > 18) precision = 18;
  FloatRec r;
  FloatToDecimal(r, v, precision, format >= ffFixed ? digits : 9999);
  return TextOf(r, format, precision, digits, fs);
}

std::string CurrToText(int64_t c, TFloatFormat format, int digits, const TFormatSettings& fs) {
  FloatRec r;
  CurrToDecimal(r, c, format >= ffFixed ? digits : 4);
  return TextOf(r, format, 19, digits, fs);
}

// ---- FormatFloat -------------------------------------------------------------

namespace {

// Delphi's section lookup: the start of section n (0 positive, 1 negative,
// 2 zero); a missing or empty section falls back to section 0.
struct Section {
  size_t start = 0;
  bool empty = false;  // the format has no usable section at all
};

Section FindSection(std::string_view f, int n) {
  size_t i = 0;
  int sec = 0;
  bool fallback = false;
  while (sec < n) {
    if (i >= f.size()) {
      fallback = true;
      break;
    }
    const char c = f[i++];
    if (c == '\'' || c == '"') {
      const size_t close = f.find(c, i);
      if (close == std::string_view::npos) {
        fallback = true;
        break;
      }
      i = close + 1;
    } else if (c == ';') {
      ++sec;
    }
  }
  if (!fallback && n > 0 && (i >= f.size() || f[i] == ';')) fallback = true;
  if (n == 0 || fallback) {
    Section s;
    s.start = 0;
    s.empty = f.empty() || f[0] == ';';
    return s;
  }
  return Section{i, false};
}

struct Scan {
  size_t start = 0;
  int digitCount = 0;
  int decimalIndex = -1;
  int firstDigit = 0;
  int lastDigit = 0;
  bool thousandSep = false;
  bool scientific = false;
};

Scan ScanSection(std::string_view f, size_t start) {
  Scan s;
  s.start = start;
  int count = 0;
  int afterLastZero = 0;
  int beforeFirstZero = 32767;
  size_t i = start;
  while (i < f.size()) {
    char c = f[i++];
    bool reprocess;
    do {
      reprocess = false;
      if (c == '#') {
        ++count;
      } else if (c == '0') {
        if (count < beforeFirstZero) beforeFirstZero = count;
        ++count;
        afterLastZero = count;
      } else if (c == '.') {
        if (s.decimalIndex == -1) s.decimalIndex = count;
      } else if (c == ',') {
        s.thousandSep = true;
      } else if (c == '\'' || c == '"') {
        const size_t close = f.find(c, i);
        if (close == std::string_view::npos) {
          i = f.size();
          goto done;
        }
        i = close + 1;
      } else if (c == 'E' || c == 'e') {
        if (i < f.size() && (f[i] == '+' || f[i] == '-')) {
          s.scientific = true;
          ++i;
          while (i < f.size() && f[i] == '0') ++i;
        }
        if (i < f.size()) {
          c = f[i++];
          reprocess = true;
        }
      } else if (c == ';') {
        goto done;
      }
    } while (reprocess);
  }
done:
  s.digitCount = count;
  if (s.decimalIndex == -1) s.decimalIndex = count;
  s.lastDigit = std::min(s.decimalIndex - afterLastZero, 0);
  s.firstDigit = std::max(s.decimalIndex - beforeFirstZero, 0);
  return s;
}

void ApplyFormat(std::string_view f, const Scan& sc, const FloatRec& r, const TFormatSettings& fs,
                 std::string& out) {
  int digitPlace, digitDelta;
  if (sc.scientific) {
    digitPlace = sc.decimalIndex;
    digitDelta = 0;
  } else {
    digitPlace = std::max(r.exponent, sc.decimalIndex);
    digitDelta = r.exponent - sc.decimalIndex;
  }
  int next = 0;
  if (r.negative && sc.start == 0) out.push_back('-');

  auto emit = [&](char ch) {
    if (digitPlace == 0) {
      out.push_back(fs.DecimalSeparator);
      out.push_back(ch);
    } else {
      out.push_back(ch);
      if (sc.thousandSep && digitPlace > 1 && digitPlace % 3 == 1) out.push_back(fs.ThousandSeparator);
    }
    --digitPlace;
  };
  auto putDigit = [&]() {
    if (next < r.count) {
      emit(r.digits[next++]);
    } else if (digitPlace <= sc.lastDigit) {
      --digitPlace;
    } else {
      emit('0');
    }
  };
  auto putFmtDigit = [&]() {
    if (digitDelta == 0) {
      putDigit();
    } else if (digitDelta > 0) {
      for (; digitDelta > 0; --digitDelta) putDigit();
      putDigit();
    } else {
      ++digitDelta;
      if (digitPlace <= sc.firstDigit)
        emit('0');
      else
        --digitPlace;
    }
  };

  size_t i = sc.start;
  while (i < f.size()) {
    const char c = f[i++];
    switch (c) {
      case '#':
      case '0':
        putFmtDigit();
        break;
      case '.':
      case ',':
        break;
      case '\'':
      case '"': {
        const size_t close = f.find(c, i);
        if (close == std::string_view::npos) {
          out.append(f.substr(i));
          return;
        }
        out.append(f.substr(i, close - i));
        i = close + 1;
        break;
      }
      case 'E':
      case 'e': {
        if (i < f.size() && (f[i] == '+' || f[i] == '-')) {
          const bool plus = f[i] == '+';
          ++i;
          int zeros = 0;
          while (i < f.size() && f[i] == '0') {
            ++zeros;
            ++i;
          }
          Writer w{r, fs, out};
          w.PutExponent(c, plus, std::min(zeros, 4), r.exponent - sc.decimalIndex);
        } else {
          out.push_back(c);
        }
        break;
      }
      case ';':
        return;
      default:
        out.push_back(c);
        break;
    }
  }
}

std::string General15(double v, const TFormatSettings& fs) { return FloatToText(v, ffGeneral, 15, 0, fs); }

std::string FormatImpl(std::string_view f, double v, bool currency, int64_t cur, const TFormatSettings& fs,
                       bool metadeAcima = false) {
  int sectionIndex;
  if (currency)
    sectionIndex = cur == 0 ? 2 : (cur < 0 ? 1 : 0);
  else
    sectionIndex = (v == 0 && !std::signbit(v)) ? 2 : (std::signbit(v) ? 1 : 0);
  const Section sec = FindSection(f, sectionIndex);
  if (sec.empty) return General15(v, fs);
  Scan sc = ScanSection(f, sec.start);
  int precision, decimals;
  if (sc.scientific) {
    precision = sc.digitCount;
    decimals = 9999;
  } else {
    precision = 18;
    decimals = sc.digitCount - sc.decimalIndex;
  }
  FloatRec r;
  if (currency) {
    CurrToDecimal(r, cur, decimals, metadeAcima);
  } else {
    FloatToDecimal(r, v, precision, decimals);
    if (r.nan || r.inf) return General15(v, fs);
    if (r.exponent > 18 && !sc.scientific) return General15(v, fs);
  }
  if (r.count == 0) {
    const Section z = FindSection(f, 2);
    if (z.empty) return General15(v, fs);
    if (z.start != sc.start) sc = ScanSection(f, z.start);
  }
  std::string out;  // short results stay in the string's own buffer
  ApplyFormat(f, sc, r, fs, out);
  return out;
}

}  // namespace

}  // namespace detail

std::string FormatFloat(std::string_view format, double v, const TFormatSettings& fs) {
  return detail::FormatImpl(format, v, false, 0, fs);
}

std::string FormatFloat(std::string_view format, double v) { return FormatFloat(format, v, FormatSettings); }

namespace {
int64_t ToCurrency(double v) {
  const long double x = static_cast<long double>(v) * 10000.0L;
  if (!(std::fabs(x) < 9.2e18L)) throw EInvalidOp("Invalid floating point operation");
  return static_cast<int64_t>(std::llrint(x));
}
}  // namespace

std::string FormatCurr(std::string_view format, double v) {
  const int64_t c = ToCurrency(v);
  return detail::FormatImpl(format, static_cast<double>(c) / 10000.0, true, c, FormatSettings);
}

std::string FormatCurr(std::string_view format, Currency v) {
  return detail::FormatImpl(format, v.AsDouble(), true, v.Raw(), FormatSettings);
}

std::string FormatFloat(std::string_view format, Currency v) {
  return detail::FormatImpl(format, v.AsDouble(), true, v.Raw(), FormatSettings, true);
}

std::string CurrToStrF(Currency v, TFloatFormat format, int digits) {
  return detail::CurrToText(v.Raw(), format, digits, FormatSettings);
}

std::string FloatToStr(double v, const TFormatSettings& fs) { return detail::FloatToText(v, ffGeneral, 15, 0, fs); }

std::string FloatToStr(double v) { return FloatToStr(v, FormatSettings); }

std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  return detail::FloatToText(v, format, precision, digits, fs);
}

std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(v, format, precision, digits, FormatSettings);
}

std::string CurrToStr(double v) {
  const int64_t c = ToCurrency(v);
  return FloatToStr(static_cast<double>(c) / 10000.0);
}

// ---- Text to numbers ------------------------------------------------------------

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  std::string norm;
  norm.reserve(n + 4);
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') norm.push_back('-');
    ++i;
  }
  int digits = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    norm.push_back(s[i++]);
    ++digits;
  }
  if (i < n && s[i] == fs.DecimalSeparator) {
    ++i;
    norm.push_back('.');
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      norm.push_back(s[i++]);
      ++digits;
    }
  }
  if (digits == 0) return false;
  if (i < n && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    std::string ex = "e";
    if (i < n && (s[i] == '+' || s[i] == '-')) ex.push_back(s[i++]);
    int ed = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
      ex.push_back(s[i++]);
      ++ed;
    }
    if (ed > 0) norm += ex;
  }
  while (i < n && s[i] == ' ') ++i;
  if (i != n) return false;
  double d = 0;
  const char* b = norm.data();
  const char* e = b + norm.size();
  if (*b == '-') ++b;  // the sign is applied below
  const auto res = std::from_chars(b, e, d, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    // Underflow gives 0 as the FPU does; overflow fails.
    if (std::string_view(norm).find("e-") == std::string_view::npos) return false;
    d = 0;
  } else if (res.ec != std::errc() || res.ptr != e) {
    return false;
  }
  value = norm[0] == '-' ? -d : d;
  return true;
}

bool TryStrToFloat(std::string_view s, double& value) { return TryStrToFloat(s, value, FormatSettings); }

double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  double v;
  if (!TryStrToFloat(s, v, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloat(std::string_view s) { return StrToFloat(s, FormatSettings); }

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

std::string IntToStr(int64_t v) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string IntToHex(int64_t v, int digits) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(v), 16);
  std::string hex(buf, res.ptr);
  for (char& c : hex)
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  if (static_cast<int>(hex.size()) < digits) hex.insert(0, static_cast<size_t>(digits) - hex.size(), '0');
  return hex;
}

bool TryStrToInt64(std::string_view s, int64_t& value) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n && s[i] == ' ') ++i;
  bool neg = false;
  if (i < n && (s[i] == '+' || s[i] == '-')) {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < n && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i >= n) return false;
  uint64_t acc = 0;
  const uint64_t limit = neg ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  for (; i < n; ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    if (acc > (limit - static_cast<uint64_t>(d)) / static_cast<uint64_t>(base)) return false;
    acc = acc * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  value = neg ? static_cast<int64_t>(0 - acc) : static_cast<int64_t>(acc);
  return true;
}

bool TryStrToInt(std::string_view s, int& value) {
  int64_t v;
  if (!TryStrToInt64(s, v)) return false;
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

int64_t StrToInt64(std::string_view s) {
  int64_t v;
  if (!TryStrToInt64(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

int StrToIntDef(std::string_view s, int def) {
  int v;
  return TryStrToInt(s, v) ? v : def;
}

// ---- Rounding ---------------------------------------------------------------------

namespace {
void CheckRange(double v) {
  if (!(std::fabs(v) < 9.2e18)) throw EInvalidOp("Invalid floating point operation");
}
}  // namespace

int64_t Trunc(double v) {
  CheckRange(v);
  return static_cast<int64_t>(v);
}

int64_t Round(double v) {
  CheckRange(v);
  return static_cast<int64_t>(std::nearbyint(v));
}

double Frac(double v) { return v - std::trunc(v); }

double Int(double v) { return std::trunc(v); }

namespace {
// The value of a decimal record as the nearest double.
double FromDecimal(const detail::FloatRec& r) {
  if (r.count == 0) return 0.0;
  char buf[48];
  std::memcpy(buf, r.digits, static_cast<size_t>(r.count));
  int n = r.count;
  buf[n++] = 'e';
  const auto res = std::to_chars(buf + n, buf + sizeof buf, r.exponent - r.count);
  double d = 0;
  std::from_chars(buf, res.ptr, d);
  return r.negative ? -d : d;
}

double Pow10(int n) {
  double f = 1.0;
  for (int i = 0; i < n; ++i) f *= 10.0;
  return f;
}
}  // namespace

double RoundTo(double v, int digit) {
  if (!std::isfinite(v)) return v;
  detail::FloatRec r;
  if (digit <= 0) {
    detail::FloatToDecimal(r, v, 18, -digit);
    return FromDecimal(r);
  }
  const double f = Pow10(digit);
  detail::FloatToDecimal(r, v / f, 18, 0);
  return FromDecimal(r) * f;
}

double SimpleRoundTo(double v, int digit) { return RoundTo(v, digit); }

}  // namespace rtl
