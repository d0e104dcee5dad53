#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"

using namespace rtl;

namespace {
struct MaskRow {
  const char* mask;
  double value;
  const char* expected;
};

void PrintTo(const MaskRow& r, std::ostream* os) { *os << '"' << r.mask << "\" " << r.value; }

class FormatFloatMask : public ::testing::TestWithParam<MaskRow> {};

TEST_P(FormatFloatMask, AsDelphi) {
  const MaskRow& r = GetParam();
  EXPECT_EQ(FormatFloat(r.mask, r.value), r.expected);
}

// Every mask the layouts and display formats use, plus the corner cases of
// Delphi's formatter (sections, mandatory and optional digits, literals).
const MaskRow kMaskRows[] = {
    // amounts
    {"###,###,##0.00", 1234567.891, "1.234.567,89"},
    {"###,###,##0.00", 0, "0,00"},
    {"###,###,##0.00", -1234.5, "-1.234,50"},
    {"###,###,##0.00", 0.005, "0,01"},  // half away from zero
    {"###,###,##0.00", 1.005, "1,00"},  // the double is below 1.005
    {"###,###,##0.00", 0.125, "0,13"},
    {"###,###,##0.00", -0.125, "-0,13"},
    {"###,###,##0.00", -0.004, "0,00"},  // rounds to zero: no minus sign
    {"###,###,##0.00", 999.995, "1.000,00"},
    {"###,###,##0.00", 123456789012.34, "123.456.789.012,34"},
    {"#,###,##0.00", 1234.5, "1.234,50"},
    {"##,###,##0.00", 12345678.9, "12.345.678,90"},
    {"#,###,###,##0.00", 1e9, "1.000.000.000,00"},
    {"###,##0.00", 999.999, "1.000,00"},
    {"##,##0.00", 5, "5,00"},
    {"#0.00", 0.1, "0,10"},
    {"##0.00", 12.345, "12,35"},
    {",0.00", 1234.5, "1.234,50"},
    {",0.00", -0.5, "-0,50"},
    {",#0.00", 1234.5, "1.234,50"},
    {",#,##,0.00", 1234567.5, "1.234.567,50"},
    {"##,###,##0.00#", 1.5, "1,50"},
    {"##,###,##0.00#", 1.125, "1,125"},
    {",0.00;-,0.00", 1234.5, "1.234,50"},
    {",0.00;-,0.00", -1234.5, "-1.234,50"},
    {"#,0.00;0", 0, "0,00"},  // no zero section: the positive one
    {"#,0.00;0", 12.5, "12,50"},
    {"#,0.00;0", -5, "5"},  // the negative section carries no sign of its own
    // quantities and weights
    {"00#.###", 12.5, "012,5"},
    {"00#.###", 0, "000"},
    {"00#.###", 1234.5678, "1234,568"},
    {"00#.###", 0.0004, "000"},
    {"000#.###", 5, "0005"},
    {"#####.00", 0, ",00"},
    {"#####.00", 12.345, "12,35"},
    {"#####.0", 0, ",0"},
    {"#####.0", 12.34, "12,3"},
    {"###.00", 0, ",00"},
    {"###.00", 1234.5, "1234,50"},
    {"###.000", 1.5, "1,500"},
    {"#0.0", 7.25, "7,3"},
    {"#0.0", 0, "0,0"},
    {",0.000", 1234.5, "1.234,500"},
    {",0.000", 0, "0,000"},
    {"#,##0.000", 0.5, "0,500"},
    {"#,##0.000000", 1234.5, "1.234,500000"},
    {"##,###.000", 1234.5, "1.234,500"},
    {"#,###,###.000", 1234567.5, "1.234.567,500"},
    {"#,###,###.000", 0, ",000"},
    {"###,###,##0.000", 0.0005, "0,001"},
    {"###,###,##0.0000", 1.23456, "1,2346"},
    {"##,###,##0.0000", 0, "0,0000"},
    {"###,##0.0000", 0.00005, "0,0001"},
    {"#,##0.00####", 1.23456789, "1,234568"},
    {"#,##0.00####", 1234.5, "1.234,50"},
    {"##0.000#", 1.23456, "1,2346"},
    {"##0.000#", 2, "2,000"},
    {"#,0.000;-#,0.000;#,0.000", -1.5, "-1,500"},
    {"#,0.000;-#,0.000;#,0.000", 0, "0,000"},
    {"#,0.000;-#,0.000;#,0.000", -0.0001, "0,000"},  // rounds to zero: the zero section
    {"#,###,##0", 1234567.5, "1.234.568"},
    // codes and counts
    {"#######", 0, ""},
    {"#######", 0.4, ""},
    {"#######", 1234, "1234"},
    {"#######", 12345678, "12345678"},  // more digits than placeholders: all of them
    {"000000", 123, "000123"},
    {"00", 3, "03"},
    {"0", 0.5, "1"},
    {"0", 1.5, "2"},
    {"0", 2.5, "3"},
    {"0", -0.5, "-1"},
    {"0", -2.5, "-3"},
    {"0.###", 2, "2"},
    {"0.###", 2.25, "2,25"},
    {"0.###", 0.1 + 0.2, "0,3"},
    {"#.##", 0.001, ""},
    {"Total:,0", 12345, "Total:12.345"},
    {"Total:,0", 0, "Total:0"},
    // percentages: "%" is a plain character; "," anywhere asks for thousands
    {"##0.00%", 12.5, "12,50%"},
    {"0.00, %;-0.00, %", 12.5, "12,50 %"},
    {"0.00, %;-0.00, %", -1234.5, "-1.234,50 %"},
    {"0.00, %;-0.00, %", 0, "0,00 %"},
    // sections and literals
    {"0;(0);'zero'", 5, "5"},
    {"0;(0);'zero'", -5, "(5)"},
    {"0;(0);'zero'", 0, "zero"},
    {"0;;'z'", -5, "-5"},  // empty negative section: the positive one with a sign
    {"'R$ '#,##0.00", 1234.5, "R$ 1.234,50"},
    {"\"Kg\" 0", 5, "Kg 5"},
    {"'a;b'0", 5, "a;b5"},
    {"'0.#,'0", 5, "0.#,5"},
    {"0 'º'", 3, "3 º"},
    {"Peso 0", 3, "Peso 3"},  // an "e" not followed by a sign is a plain letter
    // scientific
    {"0.00E+00", 1234.5, "1,23E+03"},
    {"0.00E+00", 0.00012345, "1,23E-04"},
    {"0.00E+00", 0, "0,00E+00"},
    {"0.###E-0", 0.000123, "1,23E-4"},
    {"0.0e+0", 25000, "2,5e+4"},
    // beyond what the mask can take: the general format
    {"", 1.5, "1,5"},
    {"0.00", 1e20, "1E20"},
    {"0.00", -1e20, "-1E20"},
};

INSTANTIATE_TEST_SUITE_P(Masks, FormatFloatMask, ::testing::ValuesIn(kMaskRows));

TEST(FormatFloatSettings, UsesTheGivenSeparators) {
  TFormatSettings us;
  us.DecimalSeparator = '.';
  us.ThousandSeparator = ',';
  EXPECT_EQ(FormatFloat("###,###,##0.00", 1234567.891, us), "1,234,567.89");
  // The process-wide settings are pt-BR, whatever the machine's locale says.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234.5), "1.234,50");
}

TEST(FormatFloatSpecial, NanAndInfinity) {
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

TEST(FormatCurrTest, CurrencyValues) {
  EXPECT_EQ(FormatCurr("#,##0.00", 1234.5), "1.234,50");
  EXPECT_EQ(FormatCurr("0.0000", 1.23456), "1,2346");
  EXPECT_EQ(FormatCurr("0.00;(0.00)", -2), "(2,00)");
}

}  // namespace
