// The marking of a delivered invoice under a failing server: a statement of
// the marking, its commit, and the rollback after it fail in turn; the
// invoice is then either marked whole (printed mark, titles, order date,
// current-account document) or not at all, and the run tells the error.
#include "printing/outgoing/rotinas.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"
#include "tests/support/sessao_falhas.h"

namespace saidatest {
namespace {

class FalhasTest : public NotaSaidaTest {
 protected:
  void SetUp() override {
    NotaSaidaTest::SetUp();
    base.SetHandle(&falhas);
  }
  void TearDown() override {
    NotaSaidaTest::TearDown();
    base.SetHandle(nullptr);
  }
  SessaoFalhas falhas{*sessao};
};

TEST_F(FalhasTest, ADeliveredInvoiceIsMarkedWholeOrNotAtAll) {
  TChavesNota k;
  const std::vector<TCasoFalha> casos = {
      {"printed mark", {{TPontoFalha::Comando, "set situacao = 'I'", 1, std::nullopt}}},
      {"current-account document", {{TPontoFalha::Comando, "conta_corrente_entidade", 1, std::nullopt}}},
      // the first commit is the number's own step
      {"marking's commit", {{TPontoFalha::Commit, {}, 2, std::nullopt}}},
      {"rollback",
       {{TPontoFalha::Comando, "conta_corrente_entidade", 1, std::nullopt},
        {TPontoFalha::Rollback, {}, 1, std::nullopt}}},
  };
  EmCadaPontoDeFalha(
      falhas, casos,
      [&] {
        TNota n;
        n.Itens = 1;
        k = Nota(n);
        Seleciona({k});
        TF_Nota_Faturada* variavel = form.get();
        EXPECT_ANY_THROW(ImpressaoNotaSaidaUlmacenta(&variavel));
        EXPECT_EQ(Relatorios().size(), 1u);
      },
      [&] {
        const std::string s = notas_teste::Numero(k.Sequencial);
        EXPECT_FALSE(base.InTransaction());
        EXPECT_EQ(Situacao(k), "G");
        EXPECT_EQ(Titulo(k.Titulos[0]), notas_teste::Numero(k.Numero) + "-1");
        EXPECT_TRUE(Um("SELECT P.DATA_IMPRESSAO_NOTA FROM QUELM_VEN.PEDIDO P WHERE P.SEQUENCIAL_PEDIDO = " +
                       notas_teste::Numero(k.Pedido))
                        .IsNull());
        EXPECT_EQ(rtl::VarToStr(Um("SELECT DOCUMENTO FROM QUELM_VEN.CONTA_CORRENTE_ENTIDADE WHERE "
                                   "SEQUENCIAL_NOTA_SAIDA = " +
                                   s)),
                  notas_teste::Numero(k.Numero));
      });
}

}  // namespace
}  // namespace saidatest
