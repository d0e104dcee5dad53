// The Mervaso form: the column set of the company's IPI setting, the order
// number of company 60 on the stub, the number drawn and the invoice marked
// with the category's series and kind.
#include "printing/outgoing/U_Impressao_Nota_Saida_Mervaso.h"
#include "tests/printing/outgoing/formularios_fixture.h"

namespace saidatest {
namespace {

class MervasoSaidaTest : public FormulariosTest {
 protected:
  // The dialog's answer is set before the run because the layout asks for it while running. The
  // result is what Roda returns, false in the tests here.
  bool Imprime() {
    dialogos.AnswerPrint(true);
    return Roda(impressao_nota_saida_mervaso);
  }
  // Looks only into the first report; with no report or too few pages, at() throws and the test
  // fails there.
  const prn::TPage& Pagina(std::size_t p = 0) const { return Relatorios().at(0).Pages.at(p); }
};

struct CasoIpi {
  int imprimeIpi;
  int colunaTotais;
  bool colunasIpi;
};
class MervasoIpiTest : public MervasoSaidaTest, public ::testing::WithParamInterface<CasoIpi> {};

TEST_P(MervasoIpiTest, TheIpiSettingChoosesTheColumnSet) {
  SelecionaNotas({NotaCom(2)});
  // Without a WHERE the setting reaches every row, whichever company the invoice belongs to.
  Sql("UPDATE QUELM_VEN.PARAMETROS SET IMPRIME_IPI_NOTA = " + std::to_string(GetParam().imprimeIpi));
  EXPECT_FALSE(Imprime());
  const prn::TPage& p = Pagina();
  EXPECT_EQ(Texto(p, 28, 148) != "<none>", GetParam().colunasIpi);
  EXPECT_EQ(Texto(p, 28, 154) != "<none>", GetParam().colunasIpi);
  EXPECT_EQ(Texto(p, 28, 159) != "<none>", !GetParam().colunasIpi);
  EXPECT_NE(Texto(p, 45, GetParam().colunaTotais), "<none>");
  EXPECT_NE(Texto(p, 47, GetParam().colunaTotais), "<none>");
  EXPECT_EQ(Texto(p, 26, 65), "NCM");
}
INSTANTIATE_TEST_SUITE_P(Ipi, MervasoIpiTest, ::testing::Values(CasoIpi{1, 116, true}, CasoIpi{0, 120, false}));

TEST_F(MervasoSaidaTest, CompanySixtyPrintsTheOrderNumberOnTheStub) {
  const TChavesNota k = NotaCom(2, 60);
  SelecionaNotas({k});
  // Company 60 gets parameter and sequence rows of its own. The sequence holds the last number
  // used, so 4000 makes this invoice 4001, printed with six digits as 004001.
  Sql("INSERT INTO QUELM_VEN.PARAMETROS (CODIGO_EMPRESA, SERIE, IMPRIME_FRETE_NOTA, PERCENTUAL_BASE,"
      " IMPRIME_TIPO_NOTA, IMPRIME_IPI_NOTA) VALUES (60, '1', 0, 0, 1, 0)");
  Sql("INSERT INTO QUELM_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (60, 4000)");
  EXPECT_FALSE(Imprime());
  const std::string pedido = Texto(Pagina(), 69, 115);
  EXPECT_EQ(pedido,
            "Pedido No. - " + rtl::VarToStr(Um("select numero_pedido from quelm_ven.pedido where sequencial_pedido = " +
                                               notas_teste::Numero(k.Pedido))));
  EXPECT_EQ(Texto(Pagina(), 68, 107), "004001");
  EXPECT_EQ(Formatos(Pagina(), 68, 107), prn::Expandido);
  EXPECT_EQ(Texto(Pagina(), 8, 105), "XX");
}

TEST_F(MervasoSaidaTest, OtherCompaniesPrintNoOrderNumberOnTheStub) {
  SelecionaNotas({NotaCom(2)});
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(Texto(Pagina(), 69, 115), "<none>");
}

TEST_F(MervasoSaidaTest, APrintedInvoiceTakesTheCategorysSeriesAndTheCurrentAccountDocument) {
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(NumeroGravado(k), 1001);
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(Titulo(k.Titulos[1]), "1001-2");
  // The current account document takes the bare number, while a title adds its installment: index
  // 1 becomes 1001-2.
  EXPECT_EQ(Um("select documento from quelm_ven.conta_corrente_entidade where sequencial_nota_saida = " +
               notas_teste::Numero(k.Sequencial))
                .AsString(),
            "1001");
}

}  // namespace
}  // namespace saidatest
