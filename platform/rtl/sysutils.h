// Run-time routines in the manner of Delphi's SysUtils/StrUtils, over UTF-8
// std::string. Every index, length and count is in characters (code points),
// 1-based where Delphi is 1-based; never in bytes.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rtl {

using Char = char32_t;  // one character (Unicode code point)

// ---- Exceptions --------------------------------------------------------
class Exception : public std::exception {
 public:
  explicit Exception(std::string message = {}) : Message(std::move(message)) {}
  const char* what() const noexcept override { return Message.c_str(); }
  virtual std::string ClassName() const { return "Exception"; }
  std::string Message;
};

// The silent abort: unwinds like any exception, but no handler shows it.
class EAbort : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EAbort"; }
};
class EConvertError : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EConvertError"; }
};
class EVariantError : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EVariantTypeCastError"; }
};
class EListError : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EStringListError"; }
};
class EInOutError : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EInOutError"; }
};
// A floating-point value outside what the operation can take (Round/Trunc of a huge value).
class EInvalidOp : public Exception {
 public:
  using Exception::Exception;
  std::string ClassName() const override { return "EInvalidOp"; }
};

[[noreturn]] void Abort();  // throws EAbort("Operation aborted")

// ---- Format settings (fixed pt-BR; never the machine's locale) ----------
struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "";
  std::string TimePMString = "";
  std::string CurrencyString = "R$";
  int CurrencyFormat = 2;   // "R$ 1"
  int NegCurrFormat = 9;    // "-R$ 1"
  int CurrencyDecimals = 2;
  int TwoDigitYearCenturyWindow = 50;
  std::string ShortMonthNames[12] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                     "jul", "ago", "set", "out", "nov", "dez"};
  std::string LongMonthNames[12] = {"janeiro", "fevereiro", "março",    "abril",
                                    "maio",    "junho",     "julho",    "agosto",
                                    "setembro", "outubro",  "novembro", "dezembro"};
  std::string ShortDayNames[7] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
  std::string LongDayNames[7] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                 "quinta-feira", "sexta-feira",   "sábado"};
};
// The process-wide settings every routine without an explicit settings
// argument uses (pt-BR as above).
extern TFormatSettings FormatSettings;
// Restores FormatSettings to the pt-BR defaults (tests).
void ResetFormatSettings();

// ---- Characters and UTF-8 ------------------------------------------------
std::u32string ToChars(std::string_view s);           // UTF-8 -> code points (invalid bytes map to U+FFFD)
std::string FromChars(std::u32string_view s);         // code points -> UTF-8
std::string CharToStr(Char c);
size_t ByteOffset(std::string_view s, int charIndex);  // byte offset of 0-based char index (clamped)

int Length(std::string_view s);                                // characters
std::string Copy(std::string_view s, int index, int count);    // 1-based, Delphi rules
std::string Copy(std::string_view s, int index);               // to the end
int Pos(std::string_view sub, std::string_view s);             // 1-based char index; 0 when absent
int PosEx(std::string_view sub, std::string_view s, int offset);
void Delete(std::string& s, int index, int count);
void Insert(std::string_view source, std::string& s, int index);
Char CharAt(std::string_view s, int index);  // 1-based; 0 outside
void SetLength(std::string& s, int length);  // cut or pad with blanks, in characters
std::string StringOfChar(Char c, int count);
std::string DupeString(std::string_view s, int count);
std::string LeftStr(std::string_view s, int count);
std::string RightStr(std::string_view s, int count);
std::string MidStr(std::string_view s, int start, int count);
std::string ReverseString(std::string_view s);

// ---- Case, trimming, comparison -------------------------------------------
std::string UpperCase(std::string_view s);      // ASCII letters only
std::string LowerCase(std::string_view s);      // ASCII letters only
std::string AnsiUpperCase(std::string_view s);  // every letter (accented ones too)
std::string AnsiLowerCase(std::string_view s);
std::string Trim(std::string_view s);       // drops characters <= U+0020 at both ends
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);  // ASCII case-insensitive
bool SameText(std::string_view a, std::string_view b);
int AnsiCompareText(std::string_view a, std::string_view b);  // pt-BR collation, case ignored
bool AnsiSameText(std::string_view a, std::string_view b);
int AnsiCompareStr(std::string_view a, std::string_view b);   // pt-BR collation, case counts
bool AnsiSameStr(std::string_view a, std::string_view b);
bool AnsiContainsText(std::string_view text, std::string_view sub);
bool AnsiStartsText(std::string_view sub, std::string_view text);
bool AnsiEndsText(std::string_view sub, std::string_view text);
bool StartsStr(std::string_view sub, std::string_view text);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
using TReplaceFlags = unsigned;
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags);
std::string QuotedStr(std::string_view s);  // 'it''s'
std::string AnsiDequotedStr(std::string_view s, Char quote);
std::string IfThen(bool condition, std::string_view whenTrue, std::string_view whenFalse = {});

// ---- Numbers ----------------------------------------------------------------
std::string IntToStr(int64_t v);
std::string IntToHex(int64_t v, int digits);
int StrToInt(std::string_view s);                  // EConvertError "'x' is not a valid integer value"
int64_t StrToInt64(std::string_view s);
bool TryStrToInt(std::string_view s, int& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
int StrToIntDef(std::string_view s, int def);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStr(double v);  // up to 15 significant digits, no trailing zeros
std::string FloatToStr(double v, const TFormatSettings& fs);
std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(double v, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
std::string CurrToStr(double v);
double StrToFloat(std::string_view s);  // EConvertError "'x' is not a valid floating point value"
double StrToFloat(std::string_view s, const TFormatSettings& fs);
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs);
double StrToFloatDef(std::string_view s, double def);
std::string FormatFloat(std::string_view format, double v);
std::string FormatFloat(std::string_view format, double v, const TFormatSettings& fs);
std::string FormatCurr(std::string_view format, double v);
int64_t Trunc(double v);
int64_t Round(double v);  // banker's rounding, as Delphi's Round
double Frac(double v);
double Int(double v);
// Half away from zero at 10^digit, on the decimal digits FormatFloat sees
// (RoundTo(0.125, -2) = 0.13; 1.005 stays 1.00 because the double is below it).
double RoundTo(double v, int digit);
double SimpleRoundTo(double v, int digit = -2);

// ---- Format ------------------------------------------------------------------
// One argument of Format: integer, float, text or character pointer.
struct TVarRec {
  std::variant<int64_t, double, std::string> v;
  TVarRec(int x) : v(int64_t{x}) {}
  TVarRec(long x) : v(int64_t{x}) {}
  TVarRec(long long x) : v(int64_t{x}) {}
  TVarRec(unsigned x) : v(int64_t{x}) {}
  TVarRec(unsigned long x) : v(static_cast<int64_t>(x)) {}  // size_t
  TVarRec(unsigned long long x) : v(static_cast<int64_t>(x)) {}
  TVarRec(double x) : v(x) {}
  TVarRec(const char* s) : v(std::string(s)) {}
  TVarRec(std::string s) : v(std::move(s)) {}
  TVarRec(std::string_view s) : v(std::string(s)) {}
};
// Delphi's Format: %s %d %u %x %f %n %m %e %g %% with index, "-", width,
// precision and "*"; "%.2f" uses the decimal separator of the settings.
// A directive whose argument has the wrong kind raises EConvertError.
std::string Format(std::string_view format, std::initializer_list<TVarRec> args);
std::string Format(std::string_view format, std::initializer_list<TVarRec> args, const TFormatSettings& fs);

// ---- Files and paths ----------------------------------------------------------
constexpr char PathDelim = '/';
std::string ExtractFileName(std::string_view path);
std::string ExtractFileExt(std::string_view path);  // ".txt", with the dot
std::string ExtractFilePath(std::string_view path); // with the trailing delimiter
std::string ExtractFileDir(std::string_view path);  // without it
std::string ChangeFileExt(std::string_view path, std::string_view ext);
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
bool FileExists(const std::string& path);
bool DirectoryExists(const std::string& path);
bool DeleteFile(const std::string& path);
// The whole file as bytes; EInOutError "Cannot open file \"path\"" when it
// cannot be opened, "Cannot read file \"path\"" when reading it fails.
std::string ReadFileBytes(const std::string& path);
std::string GetTempDir();  // the temporary folder, with its trailing delimiter ($TMPDIR or /tmp)

// Files written where other users may write too (the temporary folder, a
// preview folder, the current folder). The bytes go whole into a new file of
// an unguessable name in the target's folder (O_CREAT | O_EXCL | O_NOFOLLOW,
// `mode` under the umask), which is then renamed into place: a link planted
// at any name is never followed, a reader never sees half a file, and a
// failed write removes what it made. EInOutError names the file and why.
//
// The file `path`, replaced whole (a link there is replaced, not its target).
void WriteFileReplacing(const std::string& path, std::string_view bytes, unsigned mode = 0600);
// A new file of its own in `folder`: prefix, an unguessable part, suffix;
// never a name that exists. Gives its path.
std::string WriteNewFile(const std::string& folder, std::string_view prefix, std::string_view suffix,
                         std::string_view bytes, unsigned mode = 0600);
// The whole of a regular file of at most maxBytes. Anything else (a folder,
// a device, a FIFO, a larger file) is refused with EInOutError naming the
// file and why, without waiting on it or reading past the bound.
std::string ReadRegularFile(const std::string& path, std::size_t maxBytes);
// The same of a file opened already (`fd`, which stays open), named `path`
// in what it raises.
std::string ReadOpenedRegularFile(int fd, const std::string& path, std::size_t maxBytes);
// A password kept in a file: a regular file of at most 4 kB (as
// ReadRegularFile), its line end dropped.
std::string ReadPasswordFile(const std::string& path);

// ---- The process -----------------------------------------------------------------
// The login name of the process's (effective) user; empty when the system
// has none for it.
std::string OsUserName();
// The machine's host name; empty when it cannot be read.
std::string LocalHostName();

}  // namespace rtl
