// The Ulmacenta invoice form: the page and the installments flowing along
// their lines.
#include "printing/outgoing/U_Impressao_Nota_Saida_Ulmacenta.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

// Each test builds an invoice with the shared fixture, selects it, runs the form through Imprime
// and reads the placed texts back by line and column. Imprime returns true when the routine ends
// with the silent abort, so a normal run is asserted false.
class UlmacentaTest : public NotaSaidaTest {
 protected:
  bool Imprime() { return Roda(ImpressaoNotaSaidaUlmacenta); }
};

TEST_F(UlmacentaTest, TheHeaderClientItemsTotalsAndCarrierAreInTheirPlaces) {
  TNota n;
  n.Itens = 2;
  const TChavesNota k = Nota(n);
  Seleciona({k});
  ASSERT_FALSE(Imprime());
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 4, 96), "XX");
  EXPECT_EQ(TextoEm(p, 9, 52), "5.101");
  EXPECT_EQ(TextoEm(p, 12, 96), "12.345.678/0001-95");
  EXPECT_EQ(TextoEm(p, 12, 138), "05/03/2024");
  EXPECT_EQ(TextoEm(p, 16, 90), "SP");
  // first item line 22: code, description, weight, unit value, total, rate
  EXPECT_EQ(TextoEm(p, 22, 1), "800010");
  EXPECT_EQ(TextoEm(p, 22, 9), "CORTE BOVINO CONGELADO 1");
  EXPECT_EQ(TextoEm(p, 22, 97), "  10,50");
  EXPECT_EQ(TextoEm(p, 22, 108), "     12,34");
  // 10,50 of weight times the unit value 12,34 gives 129,57.
  EXPECT_EQ(TextoEm(p, 22, 127), "    129,57");
  EXPECT_EQ(TextoEm(p, 22, 145), "12,0");
  EXPECT_EQ(TextoEm(p, 46, 2), "TRANSPORTES RODOFRIO LTDA");
  EXPECT_EQ(TextoEm(p, 46, 79), "BRA2E19");
  // The builder numbers its keys from 800000, and the form is expected to print the order without
  // that base.
  EXPECT_EQ(TextoEm(p, 51, 23), "Pedido No. - " + notas_teste::Numero(k.Pedido - 800000));
  // This loop would pass if nothing stood at 46/79; the text check on that cell above rules that
  // out.
  for (const prn::TPlacement& t : p)
    if (t.Linha == 46 && t.Coluna == 79) {
      EXPECT_EQ(t.Formatos, prn::Comprimir12);
    }
  EXPECT_TRUE(form->RDprint->Refusals().empty());
}

TEST_F(UlmacentaTest, InstallmentsFlowTenBlanksApartAndWrapPastColumn146) {
  TNota n;
  n.Itens = 1;
  n.Titulos = 5;
  Seleciona({Nota(n)});
  ASSERT_FALSE(Imprime());
  const prn::TPage& p = Pagina(0);
  // "1001-1  02/04/2024  25,91": 25 characters; four fit before column 146
  const std::string primeira = TextoEm(p, 18, 1);
  // The step of 35 used below rests on this length, so a different one stops the test here.
  ASSERT_EQ(primeira.size(), 25u) << primeira;
  EXPECT_EQ(primeira.rfind("1001-1  02/04/2024  ", 0), 0u) << primeira;
  for (int i = 1; i < 4; ++i) EXPECT_EQ(TextoEm(p, 18, 1 + 35 * i).substr(0, 6), "1001-" + std::to_string(i + 1));
  EXPECT_EQ(TextoEm(p, 19, 1).substr(0, 6), "1001-5");
}

}  // namespace
}  // namespace saidatest
