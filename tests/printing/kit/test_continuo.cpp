// The continuous forms' descriptors on the carry engine: every row printed
// once, the carried totals equal on both sides of a turn, nothing past the
// form; the asterisk tables.
#include <gtest/gtest.h>

#include "printing/kit/continuo.h"
#include "tests/printing/kit/propriedade_continuacao.h"

namespace {

// Nome becomes the suffix of the generated test name, so it must be unique and hold only letters,
// digits or underscores.
struct TCaso {
  const char* Nome;
  int LinhaCabecalho, Limite;
};

class FormularioContinuo : public ::testing::TestWithParam<TCaso> {};

TEST_P(FormularioContinuo, CarriesEveryRowOnceWithinTheForm) {
  const TCaso& c = GetParam();
  // Column 19 gets the eight asterisks, column 145 its own "**" in their place.
  const kit::TContinuacao t = kit::Continuacao({.LinhaCabecalho = c.LinhaCabecalho,
                                                .Limite = c.Limite,
                                                .Asteriscos = kit::Asteriscos(57, {19, 145}, {{145, "**"}})});
  // The body opens right below the header: a header on 27 puts the first row on 28.
  EXPECT_EQ(t.PrimeiraLinha, c.LinhaCabecalho + 1);
  EXPECT_EQ(t.PrimeiraLinhaSeguinte, c.LinhaCabecalho + 1);  // the "DE TRANSPORTE" line
  // The comparison includes the trailing blanks, which keep the total apart when it is printed
  // straight after the text.
  EXPECT_EQ(t.ATransportar.Texto, "A TRANSPORTAR....           ");
  EXPECT_EQ(t.DeTransporte.Texto, "DE TRANSPORTE....           ");
  EXPECT_EQ(t.ATransportar.Coluna, 10);
  kittest::VerificaContinuacaoLayout(t, 88, 165, 20);
}

INSTANTIATE_TEST_SUITE_P(Continuos, FormularioContinuo,
                         ::testing::Values(TCaso{"Continuo", 27, 25}, TCaso{"Novalgo", 27, 24},
                                           TCaso{"Oskaveli", 26, 25}, TCaso{"Quintelas", 23, 32}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST(AsteriscosContinuo, EachColumnGetsEightAsterisksUnlessItHasAFillOfItsOwn) {
  const std::vector<kit::TTextoFixo> a =
      kit::Junta({kit::Asteriscos(63, {2, 99, 107}, {{99, "*"}}), kit::Asteriscos(65, {126}, {{126, "**"}})});
  // A fill of its own replaces the column's default and adds no entry: three columns on 63 and one
  // on 65 make four.
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0].Texto, "********");
  EXPECT_EQ(a[1].Coluna, 99);
  EXPECT_EQ(a[1].Texto, "*");
  // Junta keeps the order of its tables, so the entry for 65 follows the three for 63.
  EXPECT_EQ(a[3].Linha, 65);
  EXPECT_EQ(a[3].Texto, "**");
}

}  // namespace
