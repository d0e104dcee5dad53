#include <gtest/gtest.h>

#include "platform/rtl/extenso.h"

using namespace rtl;

TEST(ExtensoTest, AmountsInWords) {
  struct Row {
    double value;
    const char* text;
  } rows[] = {
      {1, "um real"},
      {2, "dois reais"},
      {10, "dez reais"},
      {15, "quinze reais"},
      {16, "dezesseis reais"},
      {21, "vinte e um reais"},
      {50, "cinquenta reais"},
      {99, "noventa e nove reais"},
      {100, "cem reais"},
      {101, "cento e um reais"},
      {110, "cento e dez reais"},
      {200, "duzentos reais"},
      {345, "trezentos e quarenta e cinco reais"},
      {999, "novecentos e noventa e nove reais"},
      {1000, "mil reais"},
      {1001, "mil e um reais"},
      {1100, "mil e cem reais"},
      {1234, "mil, duzentos e trinta e quatro reais"},
      {2000, "dois mil reais"},
      {21500, "vinte e um mil e quinhentos reais"},
      {100000, "cem mil reais"},
      {101000, "cento e um mil reais"},
      {1000000, "um milhão de reais"},
      {2000000, "dois milhões de reais"},
      {1200000, "um milhão e duzentos mil reais"},
      {1000001, "um milhão e um reais"},
      {2500300, "dois milhões, quinhentos mil e trezentos reais"},
      {1000000000, "um bilhão de reais"},
      {3000000005, "três bilhões e cinco reais"},
      {1234567.89,
       "um milhão, duzentos e trinta e quatro mil, quinhentos e sessenta e sete reais e oitenta e nove centavos"},
      {1234.56, "mil, duzentos e trinta e quatro reais e cinquenta e seis centavos"},
      {1.01, "um real e um centavo"},
      {0.01, "um centavo"},
      {0.5, "cinquenta centavos"},
      {0.99, "noventa e nove centavos"},
      {0.005, "um centavo"},  // cents rounded half away from zero
      {10.125, "dez reais e treze centavos"},
      {10.555, "dez reais e cinquenta e cinco centavos"},  // the double is 10.55499...
      {999999999999.99,
       "novecentos e noventa e nove bilhões, novecentos e noventa e nove milhões, novecentos e noventa e nove mil, "
       "novecentos e noventa e nove reais e noventa e nove centavos"},
      {0, ""},
      {0.004, ""},
      {-5, ""},
      {1e12, ""},
      {2e12, ""},
  };
  for (const auto& r : rows) EXPECT_EQ(ValorPorExtenso(r.value), r.text) << r.value;
}

TEST(ExtensoTest, TextChangesOnlyWithANewValue) {
  TExtenso e;
  EXPECT_EQ(e.Text(), "");
  e.SetValue(0);
  EXPECT_EQ(e.Text(), "");
  e.SetValue(150.25);
  EXPECT_DOUBLE_EQ(e.Value(), 150.25);
  EXPECT_EQ(e.Text(), "cento e cinquenta reais e vinte e cinco centavos");
  e.SetValue(0);
  EXPECT_EQ(e.Text(), "");
}
