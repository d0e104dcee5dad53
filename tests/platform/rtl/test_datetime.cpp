#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"

using namespace rtl;

namespace {

// Fixes the clock for the two-digit-year window and the year-less dates.
class DateTimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetClock([] { return EncodeDateTime(2025, 6, 15, 10, 30, 0, 0); });
  }
  void TearDown() override {
    SetClock({});
    ResetFormatSettings();
  }
};

struct Ymd {
  Word y, m, d;
};

}  // namespace

TEST_F(DateTimeTest, EncodeDateIsDaysSince18991230) {
  struct Row {
    Ymd date;
    double serial;
  } rows[] = {
      {{1899, 12, 30}, 0},       {{1899, 12, 29}, -1},        {{1900, 1, 1}, 2},
      {{2000, 1, 1}, 36526},     {{2024, 2, 29}, 45351},      {{1, 1, 1}, -693593},
      {{9999, 12, 31}, 2958465},
  };
  for (const auto& r : rows) {
    EXPECT_DOUBLE_EQ(EncodeDate(r.date.y, r.date.m, r.date.d), r.serial) << r.date.y;
    Word y, m, d;
    DecodeDate(r.serial, y, m, d);
    EXPECT_EQ(y, r.date.y);
    EXPECT_EQ(m, r.date.m);
    EXPECT_EQ(d, r.date.d);
  }
}

TEST_F(DateTimeTest, InvalidPartsRaise) {
  EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 13, 1), EConvertError);
  EXPECT_THROW(EncodeDate(2024, 4, 31), EConvertError);
  EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  TDateTime t;
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29, t));
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, t));
}

TEST_F(DateTimeTest, TimeIsTheFraction) {
  EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  const TDateTime dt = EncodeDateTime(2024, 2, 29, 13, 5, 7, 9);
  Word y, mo, d, h, mi, s, ms;
  DecodeDateTime(dt, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2024, 2, 29, 13, 5, 7, 9}));
  // Before 1899-12-30 the time still counts forward from the day's start.
  EXPECT_DOUBLE_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  DecodeDateTime(-1.25, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi}), (std::vector<int>{1899, 12, 29, 6, 0}));
  // A value a hair before midnight decodes as the next day, not as 24:00.
  const double almost = EncodeDate(2024, 1, 1) + 0.99999999999;
  DecodeDateTime(almost, y, mo, d, h, mi, s, ms);
  EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), (std::vector<int>{2024, 1, 2, 0, 0, 0, 0}));
  // Also before 1899-12-30, where the next day is the value's day plus one.
  struct Row {
    double value;
    std::vector<int> parts;
  } rows[] = {
      {-1.99999999999, {1899, 12, 30, 0, 0, 0, 0}},
      {-0.99999999999, {1899, 12, 31, 0, 0, 0, 0}},
      {-2.99999999999, {1899, 12, 29, 0, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    DecodeDateTime(r.value, y, mo, d, h, mi, s, ms);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s, ms}), r.parts) << r.value;
  }
}

TEST_F(DateTimeTest, CalendarFacts) {
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(2023, 2), 28);
  EXPECT_EQ(DaysInAMonth(2024, 4), 30);
  EXPECT_EQ(DaysInMonth(EncodeDate(2024, 12, 5)), 31);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);  // Monday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 3, 3)), 1);  // Sunday
  EXPECT_EQ(DayOfWeek(0), 7);                       // 1899-12-30, a Saturday
  EXPECT_EQ(YearOf(EncodeDate(2024, 2, 29)), 2024);
  EXPECT_EQ(MonthOf(EncodeDate(2024, 2, 29)), 2);
  EXPECT_EQ(DayOf(EncodeDate(2024, 2, 29)), 29);
}

TEST_F(DateTimeTest, IncMonthClampsTheDayAndKeepsTheTime) {
  struct Row {
    Ymd from;
    int months;
    Ymd to;
  } rows[] = {
      {{2024, 1, 31}, 1, {2024, 2, 29}}, {{2024, 3, 31}, -1, {2024, 2, 29}}, {{2024, 1, 31}, 12, {2025, 1, 31}},
      {{2024, 1, 15}, -13, {2022, 12, 15}}, {{2023, 1, 31}, 1, {2023, 2, 28}}, {{2024, 5, 10}, 0, {2024, 5, 10}},
  };
  for (const auto& r : rows) {
    const double from = EncodeDate(r.from.y, r.from.m, r.from.d) + 0.75;
    EXPECT_DOUBLE_EQ(IncMonth(from, r.months), EncodeDate(r.to.y, r.to.m, r.to.d) + 0.75) << r.months;
  }
  EXPECT_DOUBLE_EQ(IncMonth(EncodeDate(2024, 1, 10)), EncodeDate(2024, 2, 10));
}

TEST_F(DateTimeTest, SpansAndMonthBounds) {
  EXPECT_EQ(DaysBetween(EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 1)), 29);
  EXPECT_EQ(DaysBetween(EncodeDateTime(2024, 1, 2, 6, 0, 0, 0), EncodeDateTime(2024, 1, 1, 12, 0, 0, 0)), 0);
  EXPECT_EQ(SecondsBetween(EncodeTime(10, 0, 0, 0), EncodeTime(10, 1, 1, 500)), 61);
  EXPECT_DOUBLE_EQ(StartOfTheMonth(EncodeDateTime(2024, 2, 17, 8, 0, 0, 0)), EncodeDate(2024, 2, 1));
  EXPECT_DOUBLE_EQ(EndOfTheMonth(EncodeDate(2024, 2, 17)), EncodeDateTime(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_DOUBLE_EQ(DateOf(EncodeDateTime(2024, 2, 17, 8, 0, 0, 0)), EncodeDate(2024, 2, 17));
  EXPECT_DOUBLE_EQ(TimeOf(EncodeDateTime(2024, 2, 17, 18, 0, 0, 0)), 0.75);
  EXPECT_DOUBLE_EQ(IncDay(EncodeDate(2024, 2, 28), 2), EncodeDate(2024, 3, 1));
}

TEST_F(DateTimeTest, ClockIsInjectable) {
  EXPECT_DOUBLE_EQ(Now(), EncodeDateTime(2025, 6, 15, 10, 30, 0, 0));
  EXPECT_DOUBLE_EQ(Date(), EncodeDate(2025, 6, 15));
  EXPECT_DOUBLE_EQ(Time(), EncodeTime(10, 30, 0, 0));
  SetClock({});
  EXPECT_GE(YearOf(Now()), 2024);
  EXPECT_DOUBLE_EQ(Date(), DateOf(Now()));
}

TEST_F(DateTimeTest, FormatDateTimeTokens) {
  const TDateTime dt = EncodeDateTime(2024, 2, 29, 13, 5, 7, 9);  // a Thursday
  struct Row {
    const char* format;
    const char* expected;
  } rows[] = {
      {"dd/mm/yyyy", "29/02/2024"},
      {"d/m/yy", "29/2/24"},
      {"mm/yyyy", "02/2024"},
      {"yyyy-mm-dd", "2024-02-29"},
      {"hh:nn:ss", "13:05:07"},
      {"h:n:s", "13:5:7"},
      {"hh:mm", "13:05"},  // m right after h is the minute
      {"zzz", "009"},
      {"z", "9"},
      {"ddd", "qui"},
      {"dddd", "quinta-feira"},
      {"mmm", "fev"},
      {"mmmm", "fevereiro"},
      {"dd 'de' mmmm", "29 de fevereiro"},
      {"\"Hoje:\" dd", "Hoje: 29"},
      {"ddddd", "29/02/2024"},
      {"dddddd", "quinta-feira, 29 de fevereiro de 2024"},
      {"c", "29/02/2024 13:05:07"},
      {"", "29/02/2024 13:05:07"},
      {"t", "13:05"},
      {"tt", "13:05:07"},
      {"hh:nn am/pm", "01:05 pm"},
      {"hh:nn A/P", "01:05 P"},
      {"DD/MM/YYYY HH:NN", "29/02/2024 13:05"},
  };
  for (const auto& r : rows) EXPECT_EQ(FormatDateTime(r.format, dt), r.expected) << r.format;
  EXPECT_EQ(FormatDateTime("mmmm", EncodeDate(2024, 3, 1)), "março");
  EXPECT_EQ(FormatDateTime("dddd", EncodeDate(2024, 3, 2)), "sábado");
}

TEST_F(DateTimeTest, SeparatorsComeFromTheSettings) {
  const TDateTime dt = EncodeDateTime(2024, 2, 29, 13, 5, 7, 0);
  TFormatSettings fs;
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", dt, fs), "29-02-2024 13.05");
  EXPECT_EQ(FormatDateTime("dd'/'mm", dt, fs), "29/02");
}

TEST_F(DateTimeTest, DateToStrAndFriends) {
  EXPECT_EQ(DateToStr(EncodeDate(2024, 1, 5)), "05/01/2024");
  EXPECT_EQ(TimeToStr(EncodeTime(9, 5, 0, 0)), "09:05:00");
  EXPECT_EQ(TimeToStr(0), "00:00:00");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 1, 5)), "05/01/2024");
  EXPECT_EQ(DateTimeToStr(EncodeDateTime(2024, 1, 5, 9, 5, 0, 0)), "05/01/2024 09:05:00");
}

TEST_F(DateTimeTest, StrToDateDayMonthYear) {
  struct Row {
    const char* s;
    bool ok;
    Ymd date;
  } rows[] = {
      {"29/02/2024", true, {2024, 2, 29}},
      {" 5/1/2024 ", true, {2024, 1, 5}},
      {"05/01/24", true, {2024, 1, 5}},   // two-digit years: within 50 years of 2025
      {"05/01/80", true, {1980, 1, 5}},
      {"05/01/74", true, {2074, 1, 5}},
      {"05/01", true, {2025, 1, 5}},      // the current year
      {"31/02/2024", false, {}},
      {"2024-01-05", false, {}},
      {"5/1/2024x", false, {}},
      {"", false, {}},
      {"//", false, {}},
  };
  for (const auto& r : rows) {
    TDateTime d;
    EXPECT_EQ(TryStrToDate(r.s, d), r.ok) << r.s;
    if (r.ok) {
      EXPECT_DOUBLE_EQ(d, EncodeDate(r.date.y, r.date.m, r.date.d)) << r.s;
    }
  }
  try {
    StrToDate("31/02/2024");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'31/02/2024' is not a valid date");
  }
  EXPECT_DOUBLE_EQ(StrToDateDef("x", 7), 7);
}

TEST_F(DateTimeTest, StrToDateTimeAndTime) {
  EXPECT_DOUBLE_EQ(StrToDateTime("29/02/2024 13:05:07"), EncodeDateTime(2024, 2, 29, 13, 5, 7, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("29/02/2024 13:05"), EncodeDateTime(2024, 2, 29, 13, 5, 0, 0));
  EXPECT_DOUBLE_EQ(StrToDateTime("29/02/2024"), EncodeDate(2024, 2, 29));
  EXPECT_DOUBLE_EQ(StrToDateTime("13:05"), EncodeTime(13, 5, 0, 0));
  EXPECT_THROW(StrToDateTime("29/02/2024 25:00"), EConvertError);
  EXPECT_DOUBLE_EQ(StrToTime("13:05:07"), EncodeTime(13, 5, 7, 0));
  EXPECT_DOUBLE_EQ(StrToTime("13:05:07,500"), EncodeTime(13, 5, 7, 500));
  EXPECT_DOUBLE_EQ(StrToTime("1:05 PM"), EncodeTime(13, 5, 0, 0));
  EXPECT_DOUBLE_EQ(StrToTime("12:00 AM"), 0);
  EXPECT_THROW(StrToTime("13:05 PM"), EConvertError);
  EXPECT_THROW(StrToTime("10:61"), EConvertError);
}

// The one civil-date arithmetic (the calendar and the database's timestamps
// both use it): known days, and every day of four centuries read back.
TEST(CivilDate, DaysSince1970AndBack) {
  struct Row {
    int64_t y;
    unsigned m, d;
    int64_t days;
  };
  const Row rows[] = {
      {1970, 1, 1, 0},       {1969, 12, 31, -1},     {1899, 12, 30, -25569}, {2000, 2, 29, 11016},
      {2000, 3, 1, 11017},   {1900, 3, 1, -25508},   {1, 1, 1, -719162},     {9999, 12, 31, 2932896},
      {2024, 3, 14, 19796},  {0, 1, 1, -719528},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.y) + "-" + std::to_string(r.m) + "-" + std::to_string(r.d));
    EXPECT_EQ(DaysFromCivil(r.y, r.m, r.d), r.days);
    int64_t y = 0;
    unsigned m = 0, d = 0;
    CivilFromDays(r.days, y, m, d);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(m, r.m);
    EXPECT_EQ(d, r.d);
  }
  // Day by day through four centuries, against a calendar stepped by hand.
  auto bissexto = [](int64_t a) { return (a % 4 == 0 && a % 100 != 0) || a % 400 == 0; };
  const unsigned dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int64_t y = 1800;
  unsigned m = 1, d = 1;
  for (int64_t dia = DaysFromCivil(1800, 1, 1); y < 2200; ++dia) {
    int64_t cy = 0;
    unsigned cm = 0, cd = 0;
    CivilFromDays(dia, cy, cm, cd);
    ASSERT_EQ(cy, y);
    ASSERT_EQ(cm, m);
    ASSERT_EQ(cd, d);
    ASSERT_EQ(DaysFromCivil(y, m, d), dia);
    const unsigned fim = dias[m - 1] + (m == 2 && bissexto(y) ? 1 : 0);
    if (++d > fim) {
      d = 1;
      if (++m > 12) {
        m = 1;
        ++y;
      }
    }
  }
}
