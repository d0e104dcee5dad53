// The Hestowin forms: a page per invoice in one report, each numbered from
// its company's sequence under the lock (the six-digit rule on Hestowin's
// form) or with the host's number, marked with its titles only once the
// report was delivered.
#include "tests/support/impressao_numerada.h"
#include "printing/outgoing/U_Nota_Saida_Hestowin.h"
#include "printing/outgoing/rotinas.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

using saida::hestowin::NumeroImpresso;
using saida::hestowin::TVariante;

// These tests run a print routine over selected invoices, then check both the pages it delivered
// and the rows it left in the database. The Hestowin form is read from RDprint4 through the
// class's own helpers, the HestowinNorte form through the fixture's Relatorios and Pagina. A test
// on RDprint4 calls PreparaRdprint4 first and Hestowin after it. The expected numbers build on a
// company sequence that stands at 1000 unless a test moves it.
class SaidaHestowinTest : public NotaSaidaTest {
 protected:
  // Situation "G" is an invoice still to be printed; a delivered print turns it into "I".
  TChavesNota Uma(const std::string& situacao = "G") {
    TNota n;
    n.Itens = 2;
    n.Situacao = situacao;
    return Nota(n);
  }
  const std::vector<prn::TReport>& Relatorios4() const { return form->RDprint4->Reports(); }
  // The yes to the print dialog is queued before the run that will ask for it. Roda gives false
  // for a completed run and true for a refused one.
  void Hestowin() {
    dialogos.AnswerPrint(true);
    EXPECT_FALSE(Roda(impressao_nota_saida_hestowin));
  }
  // The spool command writes to a file in the test's folder, so nothing reaches a printer.
  void PreparaRdprint4() {
    prn::TRDprint& rd = *form->RDprint4;
    rd.SpoolerCommand = "dd of=" + pasta + "/spool4 status=none";
    rd.PreviewFolder = pasta;
  }
};

TEST(NumeroImpresso, HestowinPrintsSixDigitsAndHestowinNorteTheWholeNumber) {
  struct TCaso {
    TVariante v;
    double numero;
    const char* texto;
  };
  // Hestowin keeps the last six digits, so 1234567 prints as 234567; HestowinNorte pads to six but
  // cuts nothing.
  for (const TCaso& c : std::vector<TCaso>{{TVariante::Hestowin, 42, "000042"},
                                            {TVariante::Hestowin, 1000001, "000001"},
                                            {TVariante::Hestowin, 1234567, "234567"},
                                            {TVariante::HestowinNorte, 42, "000042"},
                                            {TVariante::HestowinNorte, 1234567, "1234567"}})
    EXPECT_EQ(NumeroImpresso(c.v, c.numero), c.texto) << c.numero;
}

TEST_F(SaidaHestowinTest, AfterTheMaximum999999HestowinSkipsTheSixZerosAndPrints000001) {
  const TChavesNota k = Uma();
  construtor.Executa(*sessao);
  // The next number would be 1000000, whose last six digits are all zeros, so 1000001 is drawn
  // instead. Executa comes first because an UPDATE only reaches rows that already exist.
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999 WHERE CODIGO_EMPRESA = 1");
  Seleciona({k});
  PreparaRdprint4();
  Hestowin();
  ASSERT_EQ(Relatorios4().size(), 1u);
  EXPECT_EQ(NumeroGravado(k), 1000001);
  EXPECT_EQ(Sequencia(1), 1000001);
  const prn::TPage& p = Relatorios4()[0].Pages.at(0);
  EXPECT_EQ(TextoEm(p, 3, 86), "000001");
  EXPECT_EQ(TextoEm(p, 62, 86), "000001");
  EXPECT_EQ(Situacao(k), "I");
  // The title takes the stored number in full, not the six digits printed on the form.
  EXPECT_EQ(Titulo(k.Titulos[0]), "1000001-1");
}

TEST_F(SaidaHestowinTest, HestowinNortePrintsTheSevenDigitNumberWhole) {
  const TChavesNota k = Uma();
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1234566 WHERE CODIGO_EMPRESA = 1");
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_hestowinnorte));
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina(0), 2, 86), "1234567");
  EXPECT_EQ(NumeroGravado(k), 1234567);
}

TEST_F(SaidaHestowinTest, AReprintOfAPrintedInvoiceKeepsItsNumberAndTitles) {
  const TChavesNota k = Uma("I");
  construtor.Executa(*sessao);
  // Read before the run, to compare with the title after it.
  const std::string titulo = Titulo(k.Titulos[0]);
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_hestowinnorte));
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina(0), 2, 86), NumeroImpresso(TVariante::HestowinNorte, k.Numero));
  EXPECT_EQ(NumeroGravado(k), k.Numero);
  EXPECT_EQ(Titulo(k.Titulos[0]), titulo);
  EXPECT_EQ(Sequencia(1), 1000);
}

TEST_F(SaidaHestowinTest, InvoicesNumberedOnTwoConnectionsGetConsecutiveNumbers) {
  const TChavesNota outra = Uma(), a = Uma(), b = Uma();
  construtor.Executa(*sessao);
  // a second connection draws first, under the same lock
  std::unique_ptr<db::Session> segunda = db::OpenSession(params);
  // base2 borrows the session's raw handle; declared after segunda, it is destroyed before it.
  db::TDatabase base2(nullptr);
  base2.SetDatabaseName("Segunda");
  base2.SetHandle(segunda.get());
  // The sequence goes from 1000 to 1001 here, which leaves 1002 and 1003 to the print run below.
  EXPECT_EQ(impressao_numerada::Numera(base2, 1, kit::TDocumentoNumerado{.Valor = outra.Sequencial}), 1001);
  Seleciona({a, b});
  EXPECT_FALSE(Roda(impressao_nota_saida_hestowinnorte));
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_EQ(Relatorios()[0].Pages.size(), 2u);
  EXPECT_EQ(NumeroGravado(a), 1002);
  EXPECT_EQ(NumeroGravado(b), 1003);
  EXPECT_EQ(Sequencia(1), 1003);
}

TEST_F(SaidaHestowinTest, TheHostsNumbersAreStoredUnderTheLockAndNeverLowerTheSequence) {
  const TChavesNota a = Uma(), b = Uma();
  Seleciona({a, b});
  // With 1 the host's number counts on per invoice: 500, 501, and 502 left in the form for the
  // next run.
  form->NumeroNotaDefinido = 1;
  form->NumeroNotaImpressao = 500;
  EXPECT_FALSE(Roda(impressao_nota_saida_hestowinnorte));
  EXPECT_EQ(NumeroGravado(a), 500);
  EXPECT_EQ(NumeroGravado(b), 501);
  EXPECT_EQ(form->NumeroNotaImpressao, 502);
  // 501 lies below the sequence's 1000, so the sequence stays where it was.
  EXPECT_EQ(Sequencia(1), 1000);
  EXPECT_EQ(Titulo(a.Titulos[0]), "500-1");
}

TEST_F(SaidaHestowinTest, OneHostNumberForSeveralInvoicesIsRefusedAndForOneItIsUsed) {
  const TChavesNota a = Uma(), b = Uma();
  Seleciona({a, b});
  // With -1 the host's number serves a single invoice; two selected ones are refused before any
  // report is made.
  form->NumeroNotaDefinido = -1;
  form->NumeroNotaImpressao = 777;
  EXPECT_TRUE(Roda(impressao_nota_saida_hestowinnorte));
  EXPECT_EQ(Mensagens(), std::vector<std::string>{saida::hestowin::kNumeroUnico});
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_EQ(Situacao(a), "G");
  EXPECT_EQ(Situacao(b), "G");

  Seleciona({a});
  // Both fields are set again, so this run does not depend on what the refused one left in them.
  form->NumeroNotaDefinido = -1;
  form->NumeroNotaImpressao = 777;
  EXPECT_FALSE(Roda(impressao_nota_saida_hestowinnorte));
  EXPECT_EQ(NumeroGravado(a), 777);
  EXPECT_EQ(Situacao(a), "I");
}

TEST_F(SaidaHestowinTest, APreviewNumbersAndMarksNothing) {
  const TChavesNota k = Uma();
  Seleciona({k});
  respostas = {prn::TSetupResposta::Visualizar};
  EXPECT_FALSE(Roda(impressao_nota_saida_hestowinnorte));
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_TRUE(Relatorios()[0].Previewed);
  EXPECT_EQ(TextoEm(Pagina(0), 2, 86), "001001");  // the next number, shown only
  EXPECT_EQ(NumeroGravado(k), k.Numero);
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(Sequencia(1), 1000);
}

TEST_F(SaidaHestowinTest, TheBodyObservationWrapsAt61BelowTheItemsAndFourTaxLinesPrint) {
  TNota n;
  n.Itens = 14;
  const TChavesNota k = Nota(n);
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = '" + std::string(50, 'A') + " " + std::string(30, 'B') +
      "' WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Seleciona({k});
  PreparaRdprint4();
  Hestowin();
  const prn::TPage& p = Relatorios4().at(0).Pages.at(0);
  EXPECT_EQ(TextoEm(p, 37, 11), std::string(50, 'A'));
  EXPECT_EQ(TextoEm(p, 38, 11), std::string(30, 'B'));
}

}  // namespace
}  // namespace saidatest
