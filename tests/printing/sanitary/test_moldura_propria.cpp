// The layouts that close with "OBS: " and asterisk lines: the certificates
// and guides with their own page frame, and the Orquenta pages on the host's
// frames.
#include "certificado_test.h"
#include "printing/sanitary/U_ImpressaoCertificadoAvulsoHalvestre.h"
#include "printing/sanitary/U_ImpressaoCertificadoAvulsoOrquenta.h"
#include "printing/sanitary/U_ImpressaoCertificadoAvulsoPolvaneAlimentos.h"
#include "printing/sanitary/U_ImpressaoCertificadoAvulsoTorvikBeef.h"
#include "printing/sanitary/U_ImpressaoGuiaTransitoAvulsoAltrevo.h"
#include "printing/sanitary/U_ImpressaoGuiaTransitoAvulsoHalvestre.h"
#include "printing/sanitary/U_ImpressaoGuiaTransitoAvulsoOrquenta.h"
#include "printing/sanitary/U_ImpressaoGuiaTransitoAvulsoPolvaneAlimentos.h"
#include "printing/sanitary/U_ImpressaoGuiaTransitoAvulsoTorvikBeef.h"

using namespace sanitario;

namespace {

using TRotina = void (*)(TF_Rel_Nota_Avulsa_Certificado_Inspecao**);

// Adds to the common fixture a reset of the plant registrations and a shortcut that fills rows and
// memo together.
class MolduraPropriaTest : public CertificadoTest {
 protected:
  // RegistrosPlanta() hands out shared state that is not part of the host, so a value set by one
  // test would otherwise reach the next.
  void TearDown() override {
    RegistrosPlanta() = {};
    CertificadoTest::TearDown();
  }
  // The order matters: rows go in before host->Prepara(), and the memo is written to the form
  // after it.
  void Prepara(int linhas, const std::string& memo) {
    host->Linhas(linhas);
    host->Prepara();
    host->form->Memo1->SetText(memo);
  }
  void Imprime(TRotina rotina) { rotina(&host->formVar); }
};

TEST_F(MolduraPropriaTest, HalvestreObservationSlicesFilledWithAsterisks) {
  Prepara(3, TextoDe(200));
  Imprime(impressao_certificado_sanitario_halvestre);
  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage& p = Pagina(1);
  const std::string obs = "OBS: " + TextoDe(200);
  EXPECT_EQ(NaLinha(p, 14), Item(14, 1, {5, 76, 97, 110}));
  EXPECT_EQ(NaLinha(p, 17), (std::vector<prn::TPlacement>{{17, 5, obs.substr(0, 132), C17}}));
  EXPECT_EQ(NaLinha(p, 18), (std::vector<prn::TPlacement>{{18, 5, obs.substr(132) + std::string(59, '*'), C17}}));
  for (int l = 19; l <= 29; ++l)
    EXPECT_EQ(NaLinha(p, l), (std::vector<prn::TPlacement>{{l, 5, std::string(132, '*'), C17}})) << l;
  // The certificate's page totals: the quantity with three decimals, nine wide.
  EXPECT_EQ(TextoEm(p, 31, 97), Direita("6,000", 9));
  EXPECT_EQ(TextoEm(p, 31, 76), Direita("3.006,000", 15));
}

// The registration is set once and must survive Novo(), because the guide in the second half is
// expected to print the same value without setting it again.
TEST_F(MolduraPropriaTest, HalvestreBlankBrandPrintsThePlantsRegistration) {
  RegistrosPlanta().Halvestre = "SIF 4455";
  Prepara(1, "");
  Imprime(impressao_certificado_sanitario_halvestre);
  EXPECT_EQ(TextoEm(Pagina(1), 35, 34), "SIF 4455");
  Novo();
  Prepara(1, "");
  Imprime(impressao_guia_transito_halvestre);
  EXPECT_EQ(TextoEm(Pagina(1), 35, 34), "SIF 4455");
  EXPECT_EQ(Em(Pagina(1), 44, 39), (std::vector<prn::TPlacement>{{44, 39, Direita("BAURU", 24) + ",", N10}}));
}

TEST_F(MolduraPropriaTest, BodiesAndFramesOfEachLayout) {
  struct Caso {
    const char* nome;
    TRotina rotina;
    int modelo;
    int primeira, linhas;
    TColunasItem item;
    int linhaNotas, colunaNotas;
    int linhaAno, colunaAno;
  } casos[] = {
      {"TorvikBeef certificate", impressao_certificado_sanitario_avulso_torvikbeef, 0, 14, 10, {5, 78, 95, 111}, 24, 20, 33, 134},
      {"PolvaneAlimentos certificate", impressao_certificado_sanitario_polvane_alimentos, 0, 12, 11, {7, 75, 95, 120}, 24, 25, 34, 132},
      {"Altrevo guide", ImpressaoGuiaTransitoAltrevo, 0, 15, 10, {4, 76, 96, 113}, 26, 19, 36, 130},
      {"TorvikBeef guide", impressao_guia_transito_avulso_torvikbeef, 0, 15, 9, {8, 70, 90, 110}, 25, 25, 36, 134},
      {"TorvikBeef guide, alternative model", impressao_guia_transito_avulso_torvikbeef, 1, 16, 12, {8, 70, 90, 114}, 29, 32, 49, 134},
      {"PolvaneAlimentos guide", impressao_guia_transito_polvane_alimentos, 1, 12, 12, {13, 75, 95, 119}, 24, 33, 33, 132},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Novo();
    Prepara(2, "");
    // Set after Prepara(), like the form's other fields, and before the routine reads it to choose
    // the body.
    host->form->ModeloGuiaAlternativo = caso.modelo;
    Imprime(caso.rotina);
    ASSERT_EQ(host->Pages().size(), 1u);
    const prn::TPage& p = Pagina(1);
    EXPECT_EQ(NaLinha(p, caso.primeira), Item(caso.primeira, 1, caso.item));
    EXPECT_EQ(NaLinha(p, caso.primeira + 1), Item(caso.primeira + 1, 2, caso.item));
    // Asterisk lines fill the rest of the body, and no further.
    int asteriscos = 0, ultima = 0;
    // Counts full asterisk lines only. The length test is needed because an empty text also has no
    // character other than an asterisk and would be counted.
    for (const auto& t : p)
      if (t.Texto.size() > 100 && t.Texto.find_first_not_of('*') == std::string::npos) {
        ++asteriscos;
        ultima = std::max(ultima, t.Linha);
      }
    EXPECT_EQ(asteriscos, caso.linhas - 2);
    // The last body line is first + count - 1. For the TorvikBeef certificate that is 14 + 10 - 1
    // = 23, with eight asterisk lines after the two rows.
    EXPECT_EQ(ultima, caso.primeira + caso.linhas - 1);
    EXPECT_EQ(TextoEm(p, caso.linhaNotas, caso.colunaNotas), "1001");
    EXPECT_EQ(Em(p, caso.linhaAno, caso.colunaAno), (std::vector<prn::TPlacement>{{caso.linhaAno, caso.colunaAno, "25", N10}}));
  }
}

// Twelve rows fill this body completely, and with an empty memo no second page follows. The second
// loop only asks that the frame has something on each of its lines below the body.
TEST_F(MolduraPropriaTest, TorvikBeefAlternativeModelBodyOnSixteenToTwentySeven) {
  Prepara(12, "");
  host->form->ModeloGuiaAlternativo = 1;
  Imprime(impressao_guia_transito_avulso_torvikbeef);
  ASSERT_EQ(host->Pages().size(), 1u);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(NaLinha(Pagina(1), 15 + i), Item(15 + i, i, {8, 70, 90, 114})) << i;
  for (int linha : {29, 31, 33, 35, 37, 39, 41, 49}) EXPECT_FALSE(NaLinha(Pagina(1), linha).empty()) << linha;
}

// The memo here is a blank, not an empty text, and that is what opens page 2. Page 1 keeps the
// total of its sixteen rows, 16 * 1000 + 136 = 16136, and the totals start again from zero on the
// next page.
TEST_F(MolduraPropriaTest, GuidePageWithoutRowsShowsZeroTotals) {
  // A full body and a memo of one blank line: the guide closes page 1 with
  // "CONTINUA..." and page 2 holds only asterisks, with zero totals.
  Prepara(16, " ");
  Imprime(impressao_guia_transito_halvestre);
  ASSERT_EQ(host->Pages().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 29, 125), "CONTINUA...");
  EXPECT_EQ(TextoEm(Pagina(1), 31, 76), Direita("16.136,000", 15));
  for (int l = 14; l <= 29; ++l) EXPECT_EQ(TextoEm(Pagina(2), l, 5), std::string(132, '*')) << l;
  EXPECT_EQ(TextoEm(Pagina(2), 31, 76), Direita("0,000", 15));
  EXPECT_EQ(TextoEm(Pagina(2), 31, 97), Direita("0,00", 10));
}

TEST_F(MolduraPropriaTest, CertificateObservationPageContinuesBelowTheFrame) {
  Prepara(16, TextoDe(10));
  Imprime(impressao_certificado_sanitario_halvestre);
  ASSERT_EQ(host->Pages().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 33, 125), "CONTINUA...");
  EXPECT_EQ(TextoEm(Pagina(2), 14, 5), "OBS: " + TextoDe(10) + std::string(117, '*'));
  EXPECT_EQ(TextoEm(Pagina(2), 31, 76), Direita("0,000", 15));
}

// The cut applies to the stored value as well as to the printed one: ConsignatarioAnterior holds
// the 34 characters, so a later comparison against it must expect the shortened text.
TEST_F(MolduraPropriaTest, PolvaneKeepsThirtyFourCharactersOfTheConsignee) {
  host->Linhas(1);
  host->session.Linhas[0].Consignatario = TextoDe(50);
  host->Prepara();
  Imprime(impressao_certificado_sanitario_polvane_alimentos);
  EXPECT_EQ(TextoEm(Pagina(1), 27, 89), TextoDe(34));
  EXPECT_EQ(host->form->ConsignatarioAnterior, TextoDe(34));
}

// One row is present but the edible-product query returns nothing, so a refusal can come only from
// the product check. The tag is a piece of the SQL text that tells the layouts' statements apart.
TEST_F(MolduraPropriaTest, ProductCheckOfTheCertificatesAndTheHalvestreAndAltrevoGuides) {
  const struct {
    TRotina rotina;
    const char* tag;  // nullptr: no check, prints what Q_Relatorio holds
  } casos[] = {
      {impressao_certificado_sanitario_halvestre, "/*PRG#8938*/"},
      {impressao_certificado_sanitario_avulso_torvikbeef, "/*PRG#8938*/"},
      {impressao_certificado_sanitario_polvane_alimentos, "/*PRG#8990*/"},
      {impressao_guia_transito_halvestre, "/*PRG#8939*/"},
      {ImpressaoGuiaTransitoAltrevo, "SELECT DISTINCT"},
      {impressao_guia_transito_avulso_torvikbeef, nullptr},
      {impressao_guia_transito_polvane_alimentos, nullptr},
  };
  for (const auto& caso : casos) {
    Novo();
    // The dialog recorder is cleared for each case, since the count of one below must cover this
    // case alone.
    dialogos.Clear();
    host->Linhas(1);
    host->session.Comestivel = {};
    host->Prepara();
    if (caso.tag) {
      EXPECT_THROW(Imprime(caso.rotina), rtl::EAbort);
      ASSERT_EQ(dialogos.Shown().size(), 1u);
      EXPECT_TRUE(Pagina(1).empty());
      // at(0) throws if the query was never made, so a layout that stops checking fails here and
      // does not read past the end of the list.
      EXPECT_NE(host->session.CallsWith("COMESTIVEL").at(0).sql.find(caso.tag), std::string::npos);
    } else {
      Imprime(caso.rotina);
      EXPECT_TRUE(dialogos.Shown().empty());
      EXPECT_TRUE(host->session.CallsWith("COMESTIVEL").empty());
    }
  }
}

TEST_F(MolduraPropriaTest, OrquentaCertificateAndGuide) {
  Prepara(3, "ABC");
  Imprime(impressao_certificado_sanitario_orquenta);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(Em(p, 51, 151), (std::vector<prn::TPlacement>{{51, 151, "2025", N10}}));
  EXPECT_EQ(NaLinha(p, 15), Item(15, 1, {7, 93, 113, 130}));
  EXPECT_EQ(NaLinha(p, 18), (std::vector<prn::TPlacement>{{18, 7, "OBS: ABC" + std::string(142, '*'), C17}}));
  for (int l = 19; l <= 36; ++l) EXPECT_EQ(TextoEm(p, l, 7), std::string(150, '*')) << l;

  // 22 rows and a memo: the certificate turns the page inside the memo
  // without "CONTINUA...", the guide before it with "CONTINUA...".
  for (TRotina rotina : {impressao_certificado_sanitario_orquenta, impressao_guia_transito_orquenta}) {
    Novo();
    Prepara(22, "ABC");
    Imprime(rotina);
    ASSERT_EQ(host->Pages().size(), 2u);
    EXPECT_EQ(TextoEm(Pagina(1), 36, 120), rotina == impressao_guia_transito_orquenta ? "CONTINUA..." : "<none>");
    EXPECT_EQ(TextoEm(Pagina(2), 15, 7), "OBS: ABC" + std::string(142, '*'));
  }
}

}  // namespace
