#include "printing/sanitary/U_Impressao_Certificado_Avulso_Saltrevo.h"

#include "certificado_test.h"

using namespace sanitario;

namespace {

const TColunasItem kItem{9, 76, 97, 110};
const std::string kAsteriscos(126, '*');
const std::string kXs(126, 'X');
const std::string kObs = "MANTER SOB REFRIGERA";  // 20 characters
// 4 + 20 + 102 = 126 characters, the same width as the other two; a longer kObs needs fewer X's
// here.
const std::string kObsLinha = "Obs:" + kObs + std::string(102, 'X');

class SaltrevoTest : public CertificadoTest {
 protected:
  void Saltrevo(int linhas, const std::string& obs) {
    host->Linhas(linhas);
    host->Prepara();
    host->form->Memo1->SetText(obs);
    impressao_certificado_sanitario_saltrevo(&host->formVar);
  }
  // Compared with a whole line, so a second placement on that line also fails the test.
  static std::vector<prn::TPlacement> Bloco(int linha, const std::string& texto) { return {{linha, 9, texto, C17}}; }
};

TEST_F(SaltrevoTest, FiveRowsAndAShortObservation) {
  Saltrevo(5, kObs);
  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage& p = Pagina(1);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(NaLinha(p, 10 + i), Item(10 + i, i, kItem));
  EXPECT_EQ(NaLinha(p, 16), Bloco(16, kAsteriscos));
  EXPECT_EQ(NaLinha(p, 17), Bloco(17, kObsLinha));
  for (int l = 18; l <= 22; ++l) EXPECT_EQ(NaLinha(p, l), Bloco(l, kXs)) << l;
  EXPECT_TRUE(NaLinha(p, 23).empty());
  EXPECT_EQ(TextoEm(p, 24, 22), "1001");
}

TEST_F(SaltrevoTest, TenRowsPutTheBlockAtTheBottomInsideTheLoop) {
  Saltrevo(10, kObs);
  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(NaLinha(p, 20), Item(20, 10, kItem));
  EXPECT_EQ(NaLinha(p, 21), Bloco(21, kAsteriscos));
  EXPECT_EQ(NaLinha(p, 22), Bloco(22, kObsLinha));
  EXPECT_TRUE(NaLinha(p, 23).empty());
}

TEST_F(SaltrevoTest, ElevenRowsRepeatTheBlockOnTheSecondPage) {
  Saltrevo(11, kObs);
  ASSERT_EQ(host->Pages().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(NaLinha(p1, 20), Item(20, 10, kItem));
  EXPECT_EQ(NaLinha(p1, 21), Bloco(21, kAsteriscos));
  EXPECT_EQ(NaLinha(p1, 22), Bloco(22, kObsLinha));
  EXPECT_EQ(NaLinha(p1, 23), (std::vector<prn::TPlacement>{{23, 124, "CONTINUA...", C17}}));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(NaLinha(p2, 11), Item(11, 11, kItem));
  EXPECT_EQ(NaLinha(p2, 12), Bloco(12, kAsteriscos));
  EXPECT_EQ(NaLinha(p2, 13), Bloco(13, kObsLinha));
  for (int l = 14; l <= 22; ++l) EXPECT_EQ(NaLinha(p2, l), Bloco(l, kXs)) << l;
  // The total covers this page only: item i weighs in at 1000 + i, so item 11 alone gives
  // 1.011,000.
  EXPECT_EQ(TextoEm(p2, 24, 76), Direita("1.011,000", 15));
}

TEST_F(SaltrevoTest, WithoutObservationTheRowsEndWithAsterisks) {
  // Two spaces count as no observation, not as a text to print.
  Saltrevo(5, "  ");
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(NaLinha(p, 16), Bloco(16, kAsteriscos));
  for (int l = 17; l <= 23; ++l) EXPECT_TRUE(NaLinha(p, l).empty()) << l;
}

TEST_F(SaltrevoTest, ANewInvoiceNumberStartsANewPage) {
  host->Linhas(5);
  // Indexes 3 and 4 are items 4 and 5; they are changed before Prepara, which is why the helper is
  // not used here.
  for (int i = 3; i < 5; ++i) host->session.Linhas[i].Notas = "1002";
  host->Prepara();
  host->form->Memo1->SetText(kObs);
  impressao_certificado_sanitario_saltrevo(&host->formVar);

  ASSERT_EQ(host->Pages().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(NaLinha(p1, 10 + i), Item(10 + i, i, kItem));
  // A page ended by a change of invoice gets neither the closing block nor CONTINUA.
  for (int l = 14; l <= 23; ++l) EXPECT_TRUE(NaLinha(p1, l).empty()) << l;
  EXPECT_EQ(TextoEm(p1, 24, 22), "1001");
  // 1001 + 1002 + 1003 = 3006 here, and 1004 + 1005 = 2009 on the second page.
  EXPECT_EQ(TextoEm(p1, 24, 76), Direita("3.006,000", 15));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(NaLinha(p2, 11), Item(11, 4, kItem));
  EXPECT_EQ(NaLinha(p2, 12), Item(12, 5, kItem));
  EXPECT_EQ(NaLinha(p2, 13), Bloco(13, kAsteriscos));
  EXPECT_EQ(NaLinha(p2, 14), Bloco(14, kObsLinha));
  EXPECT_EQ(TextoEm(p2, 24, 22), "1002");
  EXPECT_EQ(TextoEm(p2, 24, 76), Direita("2.009,000", 15));
}

TEST_F(SaltrevoTest, TheReportIsLeftInPreview) {
  // Checked first, so that the flag seen afterwards can only have been set by the run.
  ASSERT_FALSE(host->form->RDprint1->OpcoesPreview.Preview);
  Saltrevo(1, "");
  EXPECT_TRUE(host->form->RDprint1->OpcoesPreview.Preview);
}

TEST_F(SaltrevoTest, AnInvoiceRangeIsNotANumber) {
  host->Linhas(2);
  host->session.Linhas[1].Notas = "1001 a 1003";
  host->Prepara();
  EXPECT_THROW(impressao_certificado_sanitario_saltrevo(&host->formVar), rtl::EConvertError);
  // The first row is already placed when the second one fails, so the conversion happens row by
  // row and not up front.
  EXPECT_EQ(NaLinha(Pagina(1), 11), Item(11, 1, kItem));
}

}  // namespace
