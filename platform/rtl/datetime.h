// TDateTime and its routines: days since 1899-12-30, the fraction is the time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/sysutils.h"

namespace rtl {

struct TDateTime {
  double Value = 0.0;
  constexpr TDateTime() = default;
  constexpr TDateTime(double v) : Value(v) {}  // NOLINT: implicit, as in Delphi
  constexpr operator double() const { return Value; }
};

using Word = uint16_t;

constexpr double MSecsPerDay = 86400000.0;
constexpr double OneSecond = 1.0 / 86400.0;
constexpr double OneMinute = 1.0 / 1440.0;
constexpr double OneHour = 1.0 / 24.0;

// ---- Civil dates -------------------------------------------------------------
// Days since 1970-01-01 <-> year, month and day of the proleptic Gregorian
// calendar, for any year.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d);
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d);

// ---- Clock -----------------------------------------------------------------
// Now() and Date() read the local wall clock unless a test clock is set.
void SetClock(std::function<TDateTime()> clock);  // empty function: back to the system clock
TDateTime Now();
TDateTime Date();
TDateTime Time();

// ---- Encoding ----------------------------------------------------------------
TDateTime EncodeDate(Word year, Word month, Word day);  // EConvertError on an invalid date
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& result);
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& result);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);
void DecodeDate(TDateTime dt, Word& year, Word& month, Word& day);
void DecodeTime(TDateTime dt, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime dt, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec);

bool IsLeapYear(Word year);
Word DaysInAMonth(Word year, Word month);
Word DaysInMonth(TDateTime dt);
int DayOfWeek(TDateTime dt);  // 1 = Sunday ... 7 = Saturday
TDateTime IncMonth(TDateTime dt, int months = 1);  // day clamped to the month's last
TDateTime IncDay(TDateTime dt, int days = 1);
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
Word YearOf(TDateTime dt);
Word MonthOf(TDateTime dt);
Word DayOf(TDateTime dt);
TDateTime StartOfTheMonth(TDateTime dt);
TDateTime EndOfTheMonth(TDateTime dt);  // last day, 23:59:59.999
int DaysBetween(TDateTime a, TDateTime b);
int64_t SecondsBetween(TDateTime a, TDateTime b);

// ---- Text ---------------------------------------------------------------------
// Delphi's FormatDateTime: d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt am/pm c, '/' and ':' as the settings' separators,
// quoted literals ('...' and "...").
std::string FormatDateTime(std::string_view format, TDateTime dt);
std::string FormatDateTime(std::string_view format, TDateTime dt, const TFormatSettings& fs);
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);  // time part omitted when it is 0
TDateTime StrToDate(std::string_view s);  // EConvertError "'x' is not a valid date"
TDateTime StrToDateTime(std::string_view s);
TDateTime StrToTime(std::string_view s);
bool TryStrToDate(std::string_view s, TDateTime& result);
bool TryStrToDateTime(std::string_view s, TDateTime& result);
bool TryStrToTime(std::string_view s, TDateTime& result);
TDateTime StrToDateDef(std::string_view s, TDateTime def);

}  // namespace rtl
