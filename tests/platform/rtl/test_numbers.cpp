#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/sysutils.h"

using namespace rtl;

TEST(FloatToStrTest, FifteenDigitsCommaNoTrailingZeros) {
  struct Row {
    double v;
    const char* expected;
  } rows[] = {
      {0, "0"},
      {100, "100"},
      {-123.456, "-123,456"},
      {0.1 + 0.2, "0,3"},
      {1.0 / 3.0, "0,333333333333333"},
      {2.0 / 3.0, "0,666666666666667"},
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {1.5e-5, "1,5E-5"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1E15"},
      {1e20, "1E20"},
      {123456789012345680.0, "1,23456789012346E17"},
  };
  for (const auto& r : rows) EXPECT_EQ(FloatToStr(r.v), r.expected) << r.v;
}

TEST(FloatToStrFTest, Formats) {
  struct Row {
    double v;
    TFloatFormat f;
    int precision, digits;
    const char* expected;
  } rows[] = {
      {1234.5, ffFixed, 15, 2, "1234,50"},
      {1234.5, ffNumber, 15, 2, "1.234,50"},
      {1234567.125, ffNumber, 15, 2, "1.234.567,13"},
      {1234.5, ffCurrency, 15, 2, "R$ 1.234,50"},
      {-1234.5, ffCurrency, 15, 2, "-R$ 1.234,50"},
      {0.004, ffFixed, 15, 2, "0,00"},
      {-0.004, ffFixed, 15, 2, "0,00"},
      {0.05, ffFixed, 15, 3, "0,050"},
      {2.5, ffFixed, 15, 0, "3"},
      {1234.5, ffExponent, 4, 2, "1,235E+03"},
      {1234.5, ffGeneral, 15, 0, "1234,5"},
      {1e20, ffFixed, 15, 2, "1E20"},  // more integer digits than the precision
  };
  for (const auto& r : rows) EXPECT_EQ(FloatToStrF(r.v, r.f, r.precision, r.digits), r.expected) << r.v;
  EXPECT_EQ(CurrToStr(1.5), "1,5");
  EXPECT_EQ(CurrToStr(2.00004), "2");
}

TEST(StrToFloatTest, CommaDecimalOnly) {
  struct Row {
    const char* s;
    bool ok;
    double v;
  } rows[] = {
      {"1,5", true, 1.5},    {" 1,5 ", true, 1.5}, {"-0,25", true, -0.25}, {"+3", true, 3},
      {",5", true, 0.5},     {"1e3", true, 1000},  {"1,5E-2", true, 0.015}, {"42", true, 42},
      {"1.5", false, 0},     {"1.234,5", false, 0}, {"", false, 0},       {"abc", false, 0},
      {"1,5x", false, 0},    {",", false, 0},      {"-", false, 0},       {"1e999", false, 0},
  };
  for (const auto& r : rows) {
    double v = -99;
    EXPECT_EQ(TryStrToFloat(r.s, v), r.ok) << r.s;
    if (r.ok) {
      EXPECT_DOUBLE_EQ(v, r.v) << r.s;
    }
  }
  EXPECT_DOUBLE_EQ(StrToFloat("0,1"), 0.1);
  try {
    StrToFloat("1.5");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'1.5' is not a valid floating point value");
  }
  EXPECT_DOUBLE_EQ(StrToFloatDef("x", 7.5), 7.5);
  TFormatSettings us;
  us.DecimalSeparator = '.';
  EXPECT_DOUBLE_EQ(StrToFloat("1.5", us), 1.5);
}

TEST(IntegersTest, TextAndBack) {
  struct Row {
    const char* s;
    bool ok;
    int v;
  } rows[] = {
      {"42", true, 42},          {" 42", true, 42},        {"-7", true, -7},     {"+7", true, 7},
      {"$FF", true, 255},        {"0x10", true, 16},       {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},              {"2147483648", false, 0},
      {"42 ", false, 0},         {"4.2", false, 0},        {"", false, 0},       {"-", false, 0},
      {"1a", false, 0},
  };
  for (const auto& r : rows) {
    int v = -99;
    EXPECT_EQ(TryStrToInt(r.s, v), r.ok) << r.s;
    if (r.ok) {
      EXPECT_EQ(v, r.v) << r.s;
    }
  }
  EXPECT_EQ(StrToInt64("9000000000"), 9000000000LL);
  EXPECT_EQ(StrToIntDef("x", -1), -1);
  try {
    StrToInt("abc");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message, "'abc' is not a valid integer value");
  }
  EXPECT_EQ(IntToStr(-9000000000LL), "-9000000000");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFFFFFFFFFF");
}

TEST(RoundingTest, BankersRoundAndRoundTo) {
  EXPECT_EQ(Round(2.5), 2);
  EXPECT_EQ(Round(3.5), 4);
  EXPECT_EQ(Round(-2.5), -2);
  EXPECT_EQ(Round(2.6), 3);
  EXPECT_EQ(Trunc(-2.7), -2);
  EXPECT_DOUBLE_EQ(Frac(-2.75), -0.75);
  EXPECT_DOUBLE_EQ(Int(-2.75), -2);
  EXPECT_THROW(Round(1e30), EInvalidOp);
  EXPECT_THROW(Trunc(std::nan("")), EInvalidOp);
  EXPECT_DOUBLE_EQ(RoundTo(2.5, 0), 3);
  EXPECT_DOUBLE_EQ(RoundTo(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(RoundTo(1234.5678, -2), 1234.57);
  EXPECT_DOUBLE_EQ(RoundTo(1250, 2), 1300);
  EXPECT_DOUBLE_EQ(SimpleRoundTo(0.125), 0.13);
}

TEST(FormatTest, Directives) {
  struct Row {
    const char* f;
    std::vector<TVarRec> args;
    const char* expected;
  };
  const Row rows[] = {
      {"%s", {"São"}, "São"},
      {"%5s|%-5s|", {"ab", "ção"}, "   ab|ção  |"},  // widths count characters
      {"%.2s", {"Ação"}, "Aç"},
      {"%d", {42}, "42"},
      {"%5d", {-42}, "  -42"},
      {"%.4d", {-42}, "-0042"},
      {"%*d", {6, 42}, "    42"},
      {"%-*d|", {4, 7}, "7   |"},
      {"%u", {7}, "7"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%.2f", {3.14159}, "3,14"},
      {"%f", {2.5}, "2,50"},
      {"%8.3f", {-1.5}, "  -1,500"},
      {"%n", {1234567.891}, "1.234.567,89"},
      {"%m", {1234.5}, "R$ 1.234,50"},
      {"%e", {1234.5}, "1,23450000000000E+003"},
      {"%g", {0.5}, "0,5"},
      {"100%%", {}, "100%"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"Sequence %s não existe!", {"SQ_X"}, "Sequence SQ_X não existe!"},
  };
  for (const auto& r : rows) {
    std::string got;
    switch (r.args.size()) {
      case 0:
        got = Format(r.f, {});
        break;
      case 1:
        got = Format(r.f, {r.args[0]});
        break;
      default:
        got = Format(r.f, {r.args[0], r.args[1]});
        break;
    }
    EXPECT_EQ(got, r.expected) << r.f;
  }
}

TEST(FormatTest, EveryIntegerTypeIsAnInteger) {
  const size_t n = 3;
  const int64_t big = 9000000000LL;
  const uint16_t w = 7;
  EXPECT_EQ(Format("%d %d %d %d", {n, big, w, true}), "3 9000000000 7 1");
}

TEST(FormatTest, WrongOrMissingArgumentRaises) {
  EXPECT_THROW(Format("%d", {"x"}), EConvertError);
  EXPECT_THROW(Format("%s", {1}), EConvertError);
  EXPECT_THROW(Format("%f", {1}), EConvertError);
  EXPECT_THROW(Format("%d %d", {1}), EConvertError);
  EXPECT_THROW(Format("%q", {1}), EConvertError);
  EXPECT_THROW(Format("50%", {}), EConvertError);
}
