// The Tirolanz form: items carried over pages of 20 rows with the page
// label, one report per invoice, and the mark written only for the invoices
// printed from the preview.
#include "printing/outgoing/U_Impressao_Nota_Saida_Tirolanz.h"
#include "platform/print/render.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/outgoing/formularios_fixture.h"

namespace saidatest {
namespace {

using prn::TSetupResposta;

class TirolanzSaidaTest : public FormulariosTest {
 protected:
  void SetUp() override {
    FormulariosTest::SetUp();
    soProdutos = true;
  }
  // The report printed from its preview (or only previewed).
  void ImprimeDaPreview(bool imprime) {
    form->RDprint->Dialogs.Preview = [imprime](prn::TRDprint&, const prn::TPreviewFiles&) { return imprime; };
  }
  bool Imprime() { return Roda(impressao_nota_saida_tirolanz); }
  const std::string kPontos = std::string(43, '.');
};

TEST_F(TirolanzSaidaTest, TwentyOneRowsCarryTheTwentyFirstToASecondPage) {
  SelecionaNotas({NotaCom(21)});
  ImprimeDaPreview(true);
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios().size(), 1u);
  ASSERT_EQ(Relatorios()[0].Pages.size(), 2u);
  const prn::TPage& p1 = Folha(form->RDprint, 0);
  for (int linha = 32; linha <= 51; ++linha) EXPECT_NE(Texto(p1, linha, 1), "<none>") << linha;
  EXPECT_EQ(Texto(p1, 52, 8), "A TRANSPORTAR" + kPontos);
  EXPECT_EQ(Formatos(p1, 52, 8), prn::Comprimir12);
  EXPECT_NE(Texto(p1, 52, 66), "<none>");
  EXPECT_EQ(Texto(p1, 89, 153), "01 / 02");
  EXPECT_EQ(Texto(p1, 60, 3), std::string(10, '*'));
  const prn::TPage& p2 = Folha(form->RDprint, 1);
  EXPECT_EQ(Texto(p2, 32, 8), "DE TRANSPORTE" + kPontos);
  EXPECT_EQ(Texto(p2, 32, 65), Texto(p1, 52, 66).size() == 9 ? " " + Texto(p1, 52, 66) : Texto(p1, 52, 66));
  EXPECT_NE(Texto(p2, 33, 1), "<none>");
  EXPECT_EQ(Texto(p2, 34, 1), "<none>");
  EXPECT_EQ(Texto(p2, 89, 153), "02 / 02");
  EXPECT_NE(Texto(p2, 15, 2), "<none>");  // the client block again
  EXPECT_NE(Texto(p2, 78, 2), "<none>");  // the classifications one line lower
  EXPECT_EQ(Texto(p2, 77, 2), "<none>");
}

TEST_F(TirolanzSaidaTest, FortyRowsTakeTwoPagesAndTwentyOne) {
  SelecionaNotas({NotaCom(40)});
  ImprimeDaPreview(true);
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios()[0].Pages.size(), 2u);
  EXPECT_EQ(Texto(Folha(form->RDprint, 1), 89, 153), "02 / 02");
  EXPECT_NE(Texto(Folha(form->RDprint, 1), 52, 1), "<none>");  // row 40 on the last body line
}

TEST_F(TirolanzSaidaTest, TwentyRowsStayOnOnePageWithoutLabel) {
  SelecionaNotas({NotaCom(20)});
  ImprimeDaPreview(true);
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios()[0].Pages.size(), 1u);
  EXPECT_EQ(Texto(Folha(form->RDprint, 0), 89, 153), "<none>");
  EXPECT_EQ(Texto(Folha(form->RDprint, 0), 52, 8), "<none>");
}

TEST_F(TirolanzSaidaTest, ASetupCancelledOnTheSecondInvoiceLeavesTheFirstPrintedAndMarked) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2), NotaCom(2)};
  SelecionaNotas(notas);
  ImprimeDaPreview(true);
  respostas = {TSetupResposta::Confirmar, TSetupResposta::Cancelar};
  EXPECT_TRUE(Imprime());
  EXPECT_EQ(Situacao(notas[0]), "I");
  EXPECT_EQ(Situacao(notas[1]), "G");
  EXPECT_EQ(Situacao(notas[2]), "G");
  EXPECT_EQ(NumeroGravado(notas[0]), notas[0].Numero);  // its own number, untouched
  EXPECT_FALSE(Um("select data_impressao_nota from quelm_ven.pedido where sequencial_pedido = " +
                  notas_teste::Numero(notas[0].Pedido))
                   .IsNull());
}

TEST_F(TirolanzSaidaTest, APreviewNotPrintedMarksNothing) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2)};
  SelecionaNotas(notas);
  ImprimeDaPreview(false);
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(Relatorios().size(), 2u);
  EXPECT_EQ(Situacao(notas[0]), "G");
  EXPECT_EQ(Situacao(notas[1]), "G");
}

TEST_F(TirolanzSaidaTest, ASelectionOfTwoCompaniesIsRefusedBeforeAnything) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2, 1), NotaCom(2, 2)};
  SelecionaNotas(notas);
  ImprimeDaPreview(true);
  EXPECT_TRUE(Imprime());
  EXPECT_TRUE(Relatorios().empty());
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Situacao(notas[0]), "G");
}

TEST_F(TirolanzSaidaTest, TheInvoicesCompanyGivesTheParameters) {
  // the connection's company (1) prints the freight; company 2 does not
  SelecionaNotas({NotaCom(2, 2)});
  Sql("UPDATE QUELM_VEN.PARAMETROS SET IMPRIME_FRETE_NOTA = 0 WHERE CODIGO_EMPRESA = 2");
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = 55");
  ImprimeDaPreview(true);
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(rtl::Trim(Texto(Folha(form->RDprint, 0), 63, 3)), "0,00");
}

// The operation code at 11/62: its first character, the point, the rest; an
// invoice without a tax row prints the point alone. Read back from the
// stream the report sends.
TEST_F(TirolanzSaidaTest, TheOperationCodeKeepsItsPointWhenItIsEmpty) {
  for (const bool semCodigo : {false, true}) {
    SCOPED_TRACE(semCodigo ? "no code" : "5101");
    const TChavesNota k = NotaCom(2);
    SelecionaNotas({k});
    if (semCodigo)
      Sql("DELETE FROM QUELM_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
    ImprimeDaPreview(true);
    EXPECT_FALSE(Imprime());
    ASSERT_EQ(Relatorios().size(), 1u);
    const prn::TReport& r = Relatorios()[0];
    const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
    ASSERT_FALSE(d.Pages.empty());
    EXPECT_EQ(TextoEm(d.Pages[0], 11, 62), semCodigo ? "." : "5.101");
  }
}

}  // namespace
}  // namespace saidatest
