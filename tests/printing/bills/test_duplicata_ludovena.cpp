// The Ludovena duplicata: the special conditions asked once per form, the
// titles the host listed, marked only once their page was delivered, and
// the page's optional parts (observations, a rural property's address, an
// abatement under a commercial agreement).
#include <gtest/gtest.h>

#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "printing/bills/U_Impressao_Duplicata_Ludovena.h"
#include "tests/printing/bills/duplicata_fixture.h"

namespace duplicatatest {
namespace {

using notas_teste::Numero;
using notas_teste::TChavesNota;
using notas_teste::TNota;
using saidatest::TextoEm;

// Each test lists two titles under CHAVE 2 with Titulos(), prepares the reply to the special
// conditions question, then runs the form. The pages are read back through Pagina() by line and
// column, and the mark on a title through SituacaoDuplicata, which stays "G" until the page is
// delivered and then reads "I". The reply and any setup answers have to be in place before Roda,
// because the form asks for them while it runs.
class LudovenaTest : public DuplicataTest {
 protected:
  // An invoice of two titles, both listed under CHAVE 2.
  TChavesNota Titulos() {
    const TChavesNota k = Nota(TNota{});
    Seleciona({k});
    // Leftover rows under CHAVE 2 would print extra titles and shift the page numbers: the tests
    // take Pagina(0) for k.Titulos[0] and Pagina(1) for k.Titulos[1].
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 2");
    for (double t : k.Titulos) Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, " + Numero(t) + ")");
    return k;
  }
  // Counts documents over all runs of the test, so after two runs of two titles Pagina(3) is the
  // last title of the second run. at() throws on a missing document or page instead of reading
  // past the end.
  const prn::TPage& Pagina(std::size_t n) const { return Duplicatas().at(n).Pages.at(0); }
  int Perguntas() const {
    int n = 0;
    // The comparison adds 1 for an input dialog and 0 for another kind, over all the runs so far.
    for (const ui::TShownDialog& d : dialogos.Shown()) n += d.Kind == ui::TDialogKind::Input;
    return n;
  }
};

struct CasoCondicoes {
  const char* nome;
  // When true, `resposta` is not used.
  bool cancela;
  const char* resposta;
  const char* linha;  // what (14, 38) holds; "<none>" when nothing
  int branco;         // the column of the blank that follows (0: past the form's 80 columns, left out)
};

class CondicoesTest : public LudovenaTest, public ::testing::WithParamInterface<CasoCondicoes> {};

TEST_P(CondicoesTest, TheAnswerGivesLine14AndASecondRunAsksNothing) {
  const CasoCondicoes c = GetParam();
  const TChavesNota k = Titulos();
  // One reply is prepared for two runs; the second has to reuse what the first one got.
  if (c.cancela)
    dialogos.CancelInput();
  else
    dialogos.AnswerInput(c.resposta);
  ASSERT_FALSE(Roda(impressao_duplicata_ludovena));
  ASSERT_EQ(Duplicatas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(0), 14, 38), c.linha);
  if (c.branco != 0) {
    EXPECT_EQ(TextoEm(Pagina(0), 14, c.branco), " ");
  }
  ASSERT_FALSE(Roda(impressao_duplicata_ludovena)) << "a second run of the form asks nothing";
  // A cancelled question counts as answered too: the Cancelado case is not asked again either.
  EXPECT_EQ(Perguntas(), 1);
  ASSERT_EQ(Duplicatas().size(), 4u);
  // The last page of the second run carries the same line, so the form kept the text and not just
  // the fact of having asked.
  EXPECT_EQ(TextoEm(Pagina(3), 14, 38), c.linha);
  EXPECT_TRUE(form->RDPrintDup->Refusals().empty());
}

// A typed reply goes into the sentence as it stands, blanks leave the sentence out, and a cancel
// falls back to 5,00%. The lambda's names must be unique and made of letters, digits or
// underscores, as gtest builds the test names from them.
INSTANTIATE_TEST_SUITE_P(
    Respostas, CondicoesTest,
    ::testing::Values(CasoCondicoes{"DoisPorCento", false, "2%", "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 2% AO MES", 0},
                      CasoCondicoes{"Brancos", false, "   ", "<none>", 40},
                      CasoCondicoes{"Cancelado", true, "", "APOS VCTO COBRAR COMIS.DE PERMANEN.DE 5,00% AO MES", 0}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST_F(LudovenaTest, OnlyDeliveredPagesMarkTheirTitles) {
  const TChavesNota k = Titulos();
  dialogos.AnswerInput("2%");
  // the first title's dialog cancelled: its page dropped, the run goes on
  respostas = {prn::TSetupResposta::Cancelar, prn::TSetupResposta::Confirmar};
  ASSERT_FALSE(Roda(impressao_duplicata_ludovena));
  ASSERT_EQ(Duplicatas().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina(0), 11, 29), Titulo(k.Titulos[1]));
  // The cancelled title keeps "G" though the same run went on to mark the other one, so marking
  // goes title by title and not once for the whole run.
  EXPECT_EQ(SituacaoDuplicata(k.Titulos[0]), "G");
  EXPECT_EQ(SituacaoDuplicata(k.Titulos[1]), "I");
  // rfind with position 0 tests the start alone: the stream must begin with ESC, and an empty one
  // fails.
  EXPECT_EQ(Entregue().rfind("\x1B", 0), 0u) << "the page reached the port";
}

TEST_F(LudovenaTest, APreviewMarksNothing) {
  const TChavesNota k = Titulos();
  dialogos.AnswerInput("2%");
  respostas = {prn::TSetupResposta::Visualizar, prn::TSetupResposta::Visualizar};
  ASSERT_FALSE(Roda(impressao_duplicata_ludovena));
  // Previewed documents are recorded like printed ones, so the count cannot tell them apart; the
  // Previewed flag and the empty port do.
  ASSERT_EQ(Duplicatas().size(), 2u);
  EXPECT_TRUE(Duplicatas()[0].Previewed);
  for (double t : k.Titulos) EXPECT_EQ(SituacaoDuplicata(t), "G");
  EXPECT_TRUE(Entregue().empty());
}

TEST_F(LudovenaTest, AFailingPortRaisesAndLeavesTheTitleGenerated) {
  const TChavesNota k = Titulos();
  dialogos.AnswerInput("2%");
  // The folder does not exist, so the port file cannot be created. The failure has to leave Roda
  // as an exception, not as its true result, and neither title may be marked.
  form->RDPrintDup->PortaComunicacao = pasta + "/no-such-folder/porta";
  EXPECT_THROW(Roda(impressao_duplicata_ludovena), prn::EPrinter);
  for (double t : k.Titulos) EXPECT_EQ(SituacaoDuplicata(t), "G");
}

TEST_F(LudovenaTest, TheTitlesPageWithItsValueDueDateAndRepresentative) {
  const TChavesNota k = Titulos();
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = 1500 WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(k.Titulos[0]));
  // the second title falls due on its emission day
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATA_EMISSAO WHERE SEQUENCIAL_TITULO_RECEBER = " +
      Numero(k.Titulos[1]));
  dialogos.AnswerInput("2%");
  ASSERT_FALSE(Roda(impressao_duplicata_ludovena));
  ASSERT_EQ(Duplicatas().size(), 2u);
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 7, 56), "05 DE MARÇO DE 2024");
  EXPECT_EQ(TextoEm(p, 9, 7), "MARÇO");
  EXPECT_EQ(TextoEm(p, 11, 41), "  1.500,00");
  // Due 28 days after 5 March 2024, which is 2 April 2024. The second title, due on its emission
  // day, shows a text in place of the date.
  EXPECT_EQ(TextoEm(p, 11, 62), rtl::DateToStr(rtl::EncodeDate(2024, 3, 5) + 28));
  EXPECT_EQ(TextoEm(Pagina(1), 11, 62), "C/Apresen.");
  EXPECT_EQ(TextoEm(p, 15, 39), "SUPERMERCADOS BOA COLHEITA LTDA");
  EXPECT_EQ(TextoEm(p, 20, 39), "12.345.678/0001-95");
  EXPECT_EQ(TextoEm(p, 31, 29), "05");
  // Just the label at the start is compared; the name after it is left free.
  EXPECT_EQ(TextoEm(p, 33, 29).rfind("REPRESENTANTE.: ", 0), 0u);
  const std::string palavras = rtl::AnsiUpperCase(rtl::ValorPorExtenso(1500));
  EXPECT_EQ(TextoEm(p, 22, 38), palavras + " " + std::string(42 - palavras.size(), '*'));
  EXPECT_TRUE(form->RDPrintDup->Refusals().empty());
}

TEST_F(LudovenaTest, ObservationRowsPrintFromLine13) {
  const TChavesNota k = Titulos();
  for (int n = 1; n <= 3; ++n)
    Sql("INSERT INTO QUELM_FIN.TITULO_RECEBER_OBSERVACAO (ID_TITULO_RECEBER_OBSERVACAO, SEQUENCIAL_TITULO_RECEBER,"
        " OBSERVACAO1, OBSERVACAO2, OBSERVACAO3, OBSERVACAO4) VALUES (" + std::to_string(990100 + n) + ", " +
        Numero(k.Titulos[0]) + ", 'A" + std::to_string(n) + "', 'B', 'C', " + std::to_string(n) + ".5)");
  dialogos.AnswerInput("2%");
  ASSERT_FALSE(Roda(impressao_duplicata_ludovena));
  const prn::TPage& p = Pagina(0);
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(TextoEm(p, 12 + n, 2), "A" + std::to_string(n));
    EXPECT_EQ(TextoEm(p, 12 + n, 5), "B");
    EXPECT_EQ(TextoEm(p, 12 + n, 13), "C");
    EXPECT_EQ(TextoEm(p, 12 + n, 17), "      " + std::to_string(n) + ",50");
  }
  EXPECT_EQ(TextoEm(Pagina(1), 13, 2), "<none>") << "the second title has no observations";
}

TEST_F(LudovenaTest, ARuralPropertySalePrintsThePropertysAddressAndTheClientsCepWhenItHasNone) {
  const double propriedade = construtor.Propriedade("ESTRADA MUNICIPAL KM 12", "PENAPOLIS");
  const TChavesNota k = Titulos();
  construtor.Executa(*sessao);
  // With no CEP of its own, the property's page has to show the client's, 13010-000. The property
  // row must be stored before this, or the UPDATE would match nothing.
  Sql("UPDATE QUELM_COOP.PROPRIEDADE_RURAL SET CEP = NULL WHERE ID_PROPRIEDADE_RURAL = " + Numero(propriedade));
  Sql("INSERT INTO QUELM_FIN.VENDA_PDV (ID_VENDA_PDV, ID_PROPRIEDADE_RURAL) VALUES (990200, " + Numero(propriedade) + ")");
  // The title leads to the property through the sale, and just the first title is linked. The
  // second keeps the client's own address, which shows the choice is made per title.
  Sql("UPDATE QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER SET ID_VENDA_PDV = 990200 WHERE SEQUENCIAL_TITULO_RECEBER = " +
      Numero(k.Titulos[0]));
  dialogos.AnswerInput("2%");
  ASSERT_FALSE(Roda(impressao_duplicata_ludovena));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 16, 39), "ESTRADA MUNICIPAL KM 12");
  EXPECT_EQ(TextoEm(p, 17, 39), "PENAPOLIS");
  EXPECT_EQ(TextoEm(p, 17, 66), "13010-000");
  EXPECT_EQ(TextoEm(p, 20, 66), "123.456.789");
  EXPECT_EQ(TextoEm(Pagina(1), 16, 39), "AVENIDA JOHN BOYD DUNLOP 3900");
  EXPECT_EQ(TextoEm(Pagina(1), 17, 39), "CAMPINAS");
}

TEST_F(LudovenaTest, AnAbatementUnderACommercialAgreementReplacesTheDiscount) {
  const TChavesNota k = Titulos();
  // The first title has both amounts, so its page shows which one wins; the second has a discount
  // alone.
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET ABATIMENTO = 10, DESCONTO = 5 WHERE SEQUENCIAL_TITULO_RECEBER = " +
      Numero(k.Titulos[0]));
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET DESCONTO = 5, DATA_DESCONTO = DATA_EMISSAO + 10"
      " WHERE SEQUENCIAL_TITULO_RECEBER = " + Numero(k.Titulos[1]));
  Sql("INSERT INTO QUELM_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO_COBRANCA, DESCRICAO, CAMPO_MODIFICACAO)"
      " VALUES (990300, 'DESCONTO CONTRATUAL', 'A')");
  // The instruction is tied to the first title, while the order item below belongs to the order
  // both titles share.
  Sql("INSERT INTO QUELM_FIN.INSTRUCAO_TITULO (SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO_COBRANCA) VALUES (" +
      Numero(k.Titulos[0]) + ", 990300)");
  Sql("INSERT INTO QUELM_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, DESCONTO_CONTRATUAL) VALUES"
      " (990301, " + Numero(k.Pedido) + ", 3)");
  dialogos.AnswerInput("2%");
  ASSERT_FALSE(Roda(impressao_duplicata_ludovena));
  // The 10 is the title's ABATIMENTO, not the 3 of the order item.
  EXPECT_EQ(TextoEm(Pagina(0), 13, 36), "R$ 10 REF. ACORDO COMERCIAL");
  // TextoEm finds text by the column where it starts: the agreement text from column 36 runs
  // across 38, yet nothing begins there. The discount would have begun at 38, as on the second
  // page.
  EXPECT_EQ(TextoEm(Pagina(0), 13, 38), "<none>");
  EXPECT_EQ(TextoEm(Pagina(1), 13, 36), "<none>");
  EXPECT_EQ(TextoEm(Pagina(1), 13, 38), "5");
  // The discount's own date, ten days after emission: 15 March 2024.
  EXPECT_EQ(TextoEm(Pagina(1), 13, 60), rtl::DateToStr(rtl::EncodeDate(2024, 3, 5) + 10));
}

}  // namespace
}  // namespace duplicatatest
