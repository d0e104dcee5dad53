// Money worked out exactly and rounded once, at the cent: amounts that land on
// or next to half a cent, in figures and in words.
#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/rtl/currency.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/moeda.h"

namespace {

using kit::TValorExato;

struct CasoMoeda {
  const char* nome;
  std::function<rtl::Currency()> valor;
  const char* figura;
  const char* palavras;
};

class MoedaTest : public ::testing::TestWithParam<CasoMoeda> {};

// The figure and the words are of the one value: its cents are what both show.
TEST_P(MoedaTest, RoundsOnceAtTheCent) {
  const CasoMoeda& c = GetParam();
  const rtl::Currency v = c.valor();
  EXPECT_EQ(v.Raw() % 100, 0) << "cents only";
  EXPECT_EQ(rtl::FormatFloat(",0.00", v), c.figura);
  EXPECT_EQ(rtl::ValorPorExtenso(v.AsDouble()), c.palavras);
}

INSTANTIATE_TEST_SUITE_P(
    Moeda, MoedaTest,
    ::testing::Values(
        // 101,505: the double product is 101,50499..., the words said 101,50
        CasoMoeda{"IndiceNaMeia", [] { return kit::Produto(100.50, 1.01); }, "101,51",
                  "cento e um reais e cinquenta e um centavos"},
        // 1.000,004995: held to four decimals it was 1.000,0050, then 1.000,01
        CasoMoeda{"IndiceAbaixoDaMeia", [] { return kit::Produto(1000, 1.000004995); }, "1.000,00", "mil reais"},
        // 15,015 where the double 10,01 times 1,5 falls below the half
        CasoMoeda{"FatorNaMeia", [] { return kit::Produto(10.01, 1.5); }, "15,02", "quinze reais e dois centavos"},
        // 1,005 where the double 1,005 is below it
        CasoMoeda{"FatorDecimalNaMeia", [] { return kit::Produto(1, 1.005); }, "1,01", "um real e um centavo"},
        // 16,674999: to four decimals 16,6750, then 16,68
        CasoMoeda{"PercentualAbaixoDaMeia", [] { return kit::Percentual(50.03, 33.33); }, "16,67",
                  "dezesseis reais e sessenta e sete centavos"},
        CasoMoeda{"PercentualNaMeia", [] { return kit::Percentual(100.01, 50); }, "50,01",
                  "cinquenta reais e um centavo"},
        CasoMoeda{"PercentualDecimalNaMeia", [] { return kit::Percentual(5, 0.3); }, "0,02", "dois centavos"},
        // a tax on a base that is itself a share: the chain is exact, rounded at its end
        CasoMoeda{"PercentualDeUmaBase", [] { return (TValorExato(50.03) * 100 / 100 * 33.33 / 100).Centavos(); },
                  "16,67", "dezesseis reais e sessenta e sete centavos"},
        // a running sum of exact shares, rounded once: 33,349998
        CasoMoeda{"SomaDePercentuais",
                  [] {
                    TValorExato soma;
                    for (int i = 0; i < 2; ++i) soma += TValorExato(50.03) * 33.33 / 100;
                    return soma.Centavos();
                  },
                  "33,35", "trinta e três reais e trinta e cinco centavos"},
        // half to even, as the currency format rounds: a tie keeps the even cent
        CasoMoeda{"ParNaMeia", [] { return (TValorExato(1235.50) * 0.03).CentavosPar(); }, "37,06",
                  "trinta e sete reais e seis centavos"},
        CasoMoeda{"ParNaMeiaImpar", [] { return (TValorExato(1234.50) * 0.03).CentavosPar(); }, "37,04",
                  "trinta e sete reais e quatro centavos"},
        CasoMoeda{"ParAbaixoDaMeia", [] { return (TValorExato(50.03) * 0.3333).CentavosPar(); }, "16,67",
                  "dezesseis reais e sessenta e sete centavos"},
        CasoMoeda{"NegativoNaMeia", [] { return (TValorExato(-10.01) * 1.5).Centavos(); }, "-15,02", ""},
        CasoMoeda{"Terco", [] { return (TValorExato(100) / 3).Centavos(); }, "33,33",
                  "trinta e três reais e trinta e três centavos"}),
    [](const ::testing::TestParamInfo<CasoMoeda>& i) { return std::string(i.param.nome); });

TEST(TValorExato, RefusesWhatIsNoAmount) {
  EXPECT_THROW(TValorExato(100) / 0, rtl::EInvalidOp);
  EXPECT_THROW(TValorExato(std::nan("")), rtl::EInvalidOp);
  EXPECT_THROW((TValorExato(1e300) * 1e10).Centavos(), rtl::EInvalidOp);
}

}  // namespace
