// The item limit of every layout, checked before anything of the invoice is
// placed: the item rows (the load's seal takes one besides the products),
// the ICMS observation's lines and the freight note, against the form's
// item area.
#include <functional>

#include "printing/outgoing/U_Nota_Saida.h"
#include "printing/outgoing/rotinas.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

struct CasoLimite {
  const char* nome;
  void (*rotina)(TF_Nota_Faturada**);
  int produtos;
  int observacao;  // characters of the ICMS observation (0: none)
  double frete;
  bool imprime;
};

class LimiteTest : public NotaSaidaTest, public ::testing::WithParamInterface<CasoLimite> {};

TEST_P(LimiteTest, AnInvoiceOverTheItemAreaIsRefusedBeforeAnythingOfItIsPlaced) {
  const CasoLimite& c = GetParam();
  TNota antes;
  antes.Itens = 1;
  antes.Numero = 1;  // printed first
  TNota n;
  n.Itens = c.produtos;
  n.Numero = 2;
  const TChavesNota primeira = Nota(antes);
  const TChavesNota k = Nota(n);
  construtor.Executa(*sessao);
  Sql(c.observacao == 0 ? "UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL"
                        : "UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = " +
                              notas_teste::Literal(notas_teste::TConstrutorNotas::Texto(c.observacao)));
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = " + notas_teste::Numero(c.frete) +
      " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Seleciona({primeira, k});
  EXPECT_EQ(Roda(c.rotina), !c.imprime);
  EXPECT_EQ(Situacao(primeira), "I");  // earlier invoices stay printed and marked
  if (c.imprime) {
    EXPECT_EQ(Relatorios().size(), 2u);
    EXPECT_EQ(Situacao(k), "I");
    EXPECT_TRUE(Mensagens().empty());
  } else {
    EXPECT_EQ(Relatorios().size(), 1u);  // nothing of the refused invoice was opened or placed
    EXPECT_EQ(Situacao(k), "G");
    EXPECT_EQ(NumeroGravado(k), k.Numero);
    EXPECT_EQ(Sequencia(1), 1001);
    EXPECT_EQ(Mensagens(), std::vector<std::string>{saida::kMaisItens});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, LimiteTest,
    ::testing::Values(
        CasoLimite{"UlmacentaThirteenLines", ImpressaoNotaSaidaUlmacenta, 12, 0, 0, true},
        CasoLimite{"UlmacentaFourteenLines", ImpressaoNotaSaidaUlmacenta, 13, 0, 0, false},
        CasoLimite{"UlmacentaTwelveLinesAndAnObservationOfTwo", ImpressaoNotaSaidaUlmacenta, 11, 150, 0, false},
        CasoLimite{"UlmacentaTwelveLinesAndAnObservationOfOne", ImpressaoNotaSaidaUlmacenta, 11, 100, 0, true},
        CasoLimite{"UlmacentaThirteenLinesAndTheFreight", ImpressaoNotaSaidaUlmacenta, 12, 0, 50, false},
        CasoLimite{"QuorvelTwentyLines", impressao_nota_saida_quorvel, 19, 0, 0, true},
        CasoLimite{"QuorvelTwentyOneLines", impressao_nota_saida_quorvel, 20, 0, 0, false},
        CasoLimite{"QuorvelNineteenLinesAndTheFreight", impressao_nota_saida_quorvel, 18, 0, 50, true},
        CasoLimite{"CastreloTwentyOneLines", impressao_nota_saida_quorvel_castrelo, 19, 100, 0, false},
        CasoLimite{"BruvenaTwentyLines", impressao_nota_saida_quorvel_bruvena, 18, 100, 0, true},
        CasoLimite{"DrusenvalTwentyLines", impressao_nota_saida_drusenval, 19, 0, 50, true},
        CasoLimite{"PelvoTwentyTwoLines", ImpressaoNotaSaidaPelvo, 19, 200, 0, false},
        CasoLimite{"OlviraTwentyOneLines", impressao_nota_saida_olvira, 20, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.nome); });

}  // namespace
}  // namespace saidatest
