// Currency: ten-thousandths in an int64, products stored back to four
// decimals half to even, shown to two decimals half to even by FormatCurr
// and half away from zero by FormatFloat; money rounded to cents half away
// from zero.
#include <string>

#include <gtest/gtest.h>

#include "platform/rtl/currency.h"
#include "platform/rtl/sysutils.h"

namespace {

using rtl::Currency;

Currency C(double v) { return Currency::FromDouble(v); }

// The halves: where binary doubles fall on either side of the tie, the
// scaled integer holds it exactly.
struct CasoMetade {
  const char* nome;
  Currency valor;
  const char* duasCasas;  // FormatCurr "###,###,##0.00": half to even
  const char* centavos;   // RoundTo(2), or FormatFloat: half away from zero
};

class Metades : public ::testing::TestWithParam<CasoMetade> {};

TEST_P(Metades, TwoDecimalsOfAnExactHalf) {
  const CasoMetade& c = GetParam();
  EXPECT_EQ(rtl::FormatCurr("###,###,##0.00", c.valor), c.duasCasas);
  EXPECT_EQ(rtl::FormatCurr("###,###,##0.00", c.valor.RoundTo(2)), c.centavos);
  // FormatFloat of a Currency: its exact value, half away from zero.
  EXPECT_EQ(rtl::FormatFloat("###,###,##0.00", c.valor), c.centavos);
}

INSTANTIATE_TEST_SUITE_P(
    Currency, Metades,
    ::testing::Values(
        // 1.234,50 x 0,03: a double product is 37,03499999...; as Currency 37,0350.
        CasoMetade{"LateFee", C(1234.50) * 0.03, "37,04", "37,04"},
        CasoMetade{"LateFeeOfCurrencies", C(1234.50) * C(0.03), "37,04", "37,04"},
        CasoMetade{"EvenCentStays", C(37.045), "37,04", "37,05"},
        CasoMetade{"OddCentGoesUp", C(37.035), "37,04", "37,04"},
        CasoMetade{"HalfOfACentOfZero", C(0.005), "0,00", "0,01"},
        CasoMetade{"HalfOfACentOfOne", C(0.015), "0,02", "0,02"},
        CasoMetade{"HalfOfTwoCents", C(0.025), "0,02", "0,03"},
        CasoMetade{"NegativeHalf", C(-37.035), "-37,04", "-37,04"},
        CasoMetade{"NegativeEvenHalf", C(-37.045), "-37,04", "-37,05"},
        CasoMetade{"BelowTheHalf", C(2.0049), "2,00", "2,00"},
        CasoMetade{"AboveTheHalf", C(2.0051), "2,01", "2,01"},
        CasoMetade{"Thousands", C(1234567.125), "1.234.567,12", "1.234.567,13"}),
    [](const ::testing::TestParamInfo<CasoMetade>& i) { return std::string(i.param.nome); });

// A product is stored back to four decimals, half to even.
TEST(CurrencyArithmetic, ProductsKeepFourDecimalsHalfToEven) {
  EXPECT_EQ((C(1.2345) * C(0.5)).Raw(), 6172);   // 0,61725 -> 0,6172
  EXPECT_EQ((C(1.2355) * C(0.5)).Raw(), 6178);   // 0,61775 -> 0,6178
  EXPECT_EQ((C(-1.2355) * C(0.5)).Raw(), -6178);
  EXPECT_EQ((C(1.2345) * 0.5).Raw(), 6172);
  EXPECT_EQ((C(300) * 33.33 / 100).Raw(), 999900);  // 99,99
  EXPECT_EQ((C(100) / 3.0).Raw(), 333333);
}

// Sums are exact where doubles drift: ten times 0,10 is 1,00, and the
// difference of two amounts leaves no tail.
TEST(CurrencyArithmetic, SumsAreExact) {
  Currency total;
  double soma = 0;
  for (int i = 0; i < 10; ++i) {
    total += C(0.10);
    soma += 0.10;
  }
  EXPECT_EQ(total, C(1.0));
  EXPECT_NE(soma, 1.0);
  EXPECT_EQ((C(300) - C(99.99) - C(99.99)).Raw(), 1000200);
  EXPECT_EQ(C(0.1).AsDouble(), 0.1);
}

TEST(CurrencyArithmetic, ADoubleTakesFourDecimalsAndTheRangeIsKept) {
  EXPECT_EQ(C(1.23456).Raw(), 12346);
  EXPECT_EQ(C(-1.23454).Raw(), -12345);
  EXPECT_EQ(C(922337203685477.0).Raw(), 9223372036854770000);
  EXPECT_THROW(C(1e15), rtl::EInvalidOp);
  EXPECT_THROW(C(1) / 0.0, rtl::EInvalidOp);
}

TEST(CurrencyFormat, TheSessionsCurrencyFormatWithTwoDecimals) {
  EXPECT_EQ(rtl::CurrToStrF(C(1234.50) * 0.03, rtl::ffCurrency, 2), "R$ 37,04");
  EXPECT_EQ(rtl::CurrToStrF(C(1234567.5), rtl::ffCurrency, 2), "R$ 1.234.567,50");
  EXPECT_EQ(rtl::CurrToStrF(C(-2.5), rtl::ffCurrency, 2), rtl::FloatToStrF(-2.5, rtl::ffCurrency, 15, 2));
  EXPECT_EQ(rtl::CurrToStrF(C(0), rtl::ffCurrency, 2), "R$ 0,00");
  EXPECT_EQ(rtl::CurrToStrF(C(37.045), rtl::ffNumber, 2), "37,04");
}

}  // namespace
