// The Ulmacenta invoice form: the page, the installments flowing along
// their lines, and the item limit checked before anything is placed.
#include "printing/outgoing/U_Impressao_Nota_Saida_Ulmacenta.h"
#include "printing/outgoing/U_Nota_Saida.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

class UlmacentaTest : public NotaSaidaTest {
 protected:
  bool Imprime() { return Roda(ImpressaoNotaSaidaUlmacenta); }
  void Observacao(int tamanho) {
    construtor.Executa(*sessao);
    Sql(tamanho == 0 ? "UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL"
                     : "UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = " +
                           notas_teste::Literal(notas_teste::TConstrutorNotas::Texto(tamanho)));
  }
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
  EXPECT_EQ(TextoEm(p, 22, 127), "    129,57");
  EXPECT_EQ(TextoEm(p, 22, 145), "12,0");
  EXPECT_EQ(TextoEm(p, 46, 2), "TRANSPORTES RODOFRIO LTDA");
  EXPECT_EQ(TextoEm(p, 46, 79), "BRA2E19");
  EXPECT_EQ(TextoEm(p, 51, 23), "Pedido No. - " + notas_teste::Numero(k.Pedido - 800000));
  for (const prn::TPlacement& t : p)
    if (t.Linha == 46 && t.Coluna == 79) EXPECT_EQ(t.Formatos, prn::Comprimir12);
  EXPECT_TRUE(form->RDprint->Refusals().empty());
}

TEST_F(UlmacentaTest, FourInstallmentsOfThirtyCharactersTakeTwoLines) {
  TNota n;
  n.Itens = 1;
  n.Titulos = 4;
  Seleciona({Nota(n)});
  ASSERT_FALSE(Imprime());
  const prn::TPage& p = Pagina(0);
  // "1001-1  02/04/2024  32,42": 25 characters, ten blanks apart
  const std::string primeira = TextoEm(p, 18, 1);
  ASSERT_NE(primeira, "<none>");
  const int passo = static_cast<int>(primeira.size()) + 10;
  EXPECT_NE(TextoEm(p, 18, 1 + passo), "<none>");
  EXPECT_NE(TextoEm(p, 18, 1 + 2 * passo), "<none>");
  EXPECT_NE(TextoEm(p, 18, 1 + 3 * passo), "<none>");
  EXPECT_EQ(primeira.rfind("1001-1  ", 0), 0u);
}

// The load's seal takes an item line of its own besides the products.
struct CasoLimite {
  const char* nome;
  int itens;       // products
  int observacao;  // characters of the ICMS observation
  bool imprime;
};

class UlmacentaLimiteTest : public UlmacentaTest, public ::testing::WithParamInterface<CasoLimite> {};

TEST_P(UlmacentaLimiteTest, TheItemAreaIsCountedBeforeAnythingIsPlaced) {
  const CasoLimite& c = GetParam();
  TNota antes;
  antes.Itens = 1;
  TNota n;
  n.Itens = c.itens;
  const TChavesNota primeira = Nota(antes);
  const TChavesNota k = Nota(n);
  Observacao(c.observacao);
  Seleciona({primeira, k});
  EXPECT_EQ(Imprime(), !c.imprime);
  EXPECT_EQ(Situacao(primeira), "I");
  if (c.imprime) {
    EXPECT_EQ(Relatorios().size(), 2u);
    EXPECT_EQ(Situacao(k), "I");
    EXPECT_TRUE(Mensagens().empty());
  } else {
    EXPECT_EQ(Relatorios().size(), 1u);  // the refused invoice opened no report
    EXPECT_EQ(Situacao(k), "G");
    EXPECT_EQ(NumeroGravado(k), k.Numero);
    EXPECT_EQ(Sequencia(1), 1001);
    EXPECT_EQ(Mensagens(), std::vector<std::string>{saida::kMaisItens});
  }
}

INSTANTIATE_TEST_SUITE_P(Ulmacenta, UlmacentaLimiteTest,
                         ::testing::Values(CasoLimite{"ThirteenLines", 12, 0, true},
                                           CasoLimite{"TwelveLinesAndAnObservationOfTwo", 11, 150, false},
                                           CasoLimite{"TwelveLinesAndAnObservationOfOne", 11, 100, true},
                                           CasoLimite{"FourteenLines", 13, 0, false}),
                         [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace saidatest
