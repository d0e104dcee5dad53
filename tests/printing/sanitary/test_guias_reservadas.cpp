// The guides and the certificate that reserve the last body lines for the
// observation: Quorvel, Novalgo and Dravo guides, Quintela, Dravo, Kerimo.
#include "certificado_test.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Kerimo.h"
#include "printing/sanitary/U_Impressao_Guia_Transito_Avulso_Dravo.h"
#include "printing/sanitary/U_Impressao_Guia_Transito_Avulso_Quorvel.h"

using namespace sanitario;

namespace {

using TRotina = void (*)(TF_Rel_Nota_Avulsa_Certificado_Inspecao**);

class GuiaReservadaTest : public CertificadoTest {
 protected:
  // memo is a number of characters, not a text, and 0 prints without an observation. comestivel
  // becomes the single value of the product check and so picks the edible (1) or the other (0)
  // layout.
  void Prepara(int linhas, int memo, double comestivel = 1) {
    host->Linhas(linhas);
    host->session.Comestivel = {comestivel};
    host->Prepara();
    host->form->Memo1->SetText(TextoDe(memo));
  }
  void Imprime(TRotina rotina) { rotina(&host->formVar); }
  // The expected content of a crossed-out line: one text and nothing else, so comparing it with a
  // whole line also proves that no row or memo was placed there.
  std::vector<prn::TPlacement> Riscada(int linha, int coluna, int largura = 120) const {
    return {{linha, coluna, std::string(largura, 'x'), C17}};
  }
};

TEST_F(GuiaReservadaTest, QuorvelEdibleThreeRowsWithoutObservation) {
  Prepara(3, 0);
  host->form->edSerie->SetText("1");
  Imprime(impressao_guia_transito_quorvel);
  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage& p = Pagina(1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(NaLinha(p, 16 + i), Item(16 + i, i, {8, 80, 103, 122})) << i;
  for (int l = 20; l <= 34; ++l) EXPECT_EQ(NaLinha(p, l), Riscada(l, 8)) << l;
  EXPECT_EQ(Em(p, 36, 30), (std::vector<prn::TPlacement>{{36, 30, "1001", C17}}));
  // The page totals of the three rows; the series "1" prints as "3".
  EXPECT_EQ(TextoEm(p, 36, 80), Direita("3.006,000", 15));
  EXPECT_EQ(TextoEm(p, 36, 103), Direita("6,00", 10));
  EXPECT_EQ(TextoEm(p, 36, 60), "3");
}

TEST_F(GuiaReservadaTest, QuorvelEdibleObservationTakesTheLastBodyLines) {
  Prepara(3, 150);
  const std::string obs = TextoDe(150);
  Imprime(impressao_guia_transito_quorvel);
  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage& p = Pagina(1);
  for (int l = 20; l <= 32; ++l) EXPECT_EQ(NaLinha(p, l), Riscada(l, 8)) << l;
  EXPECT_EQ(NaLinha(p, 33), (std::vector<prn::TPlacement>{{33, 8, obs.substr(0, 120), C17}}));
  EXPECT_EQ(NaLinha(p, 34), (std::vector<prn::TPlacement>{{34, 8, obs.substr(120), C17}}));
}

TEST_F(GuiaReservadaTest, ReservedFamilyPageTurns) {
  struct Caso {
    const char* nome;
    TRotina rotina;
    double comestivel;
    int linhas, memo;
    size_t paginas;
    // Runs after the page count has been asserted, so the indexes into the pages are in range. The
    // lambdas reach the host through the fixture when they are called, which gives them the host
    // of their own case.
    std::function<void(const std::vector<prn::TPage>&)> verifica;
  };
  const std::string obs50 = TextoDe(50);
  const Caso casos[] = {
      {"Quintela, 20 rows", impressao_guia_transito_quintela, 1, 20, 50, 2,
       [&](const std::vector<prn::TPage>& pg) {
         for (int i = 1; i <= 13; ++i) EXPECT_EQ(NaLinha(pg[0], 16 + i), Item(16 + i, i, {1, 68, 86, 108})) << i;
         EXPECT_EQ(NaLinha(pg[0], 30), (std::vector<prn::TPlacement>{{30, 1, obs50, C17}}));
         EXPECT_EQ(TextoEm(pg[0], 33, 18), "1001");
         for (int i = 14; i <= 20; ++i) EXPECT_EQ(NaLinha(pg[1], i + 3), Item(i + 3, i, {1, 68, 86, 108})) << i;
         for (int l = 24; l <= 29; ++l) EXPECT_EQ(NaLinha(pg[1], l), Riscada(l, 1, 131)) << l;
         EXPECT_EQ(NaLinha(pg[1], 30), (std::vector<prn::TPlacement>{{30, 1, obs50, C17}}));
         EXPECT_EQ(TextoEm(pg[1], 38, 22), "DOVRANTE");
         EXPECT_EQ(TextoEm(pg[1], 49, 123), "2025");
         EXPECT_EQ(host->form->RDprint1->TamanhoQteLPP, prn::Oito);
         EXPECT_EQ(host->form->RDprint1->TamanhoQteLinhas, 48);
       }},
      {"Kerimo edible, 31 rows", impressao_certificado_sanitario_kerimo, 1, 31, 50, 3,
       [&](const std::vector<prn::TPage>& pg) {
         EXPECT_EQ(NaLinha(pg[0], 32), Item(32, 15, {12, 84, 107, 126}));
         EXPECT_EQ(NaLinha(pg[0], 33), (std::vector<prn::TPlacement>{{33, 12, obs50, C17}}));
         // Page 2 has no observation: rows 16 to 31 use all sixteen lines, 33 included. The
         // observation then needs a third page, which has no row and so shows zero totals.
         EXPECT_EQ(NaLinha(pg[1], 33), Item(33, 31, {12, 84, 107, 126}));
         for (int l = 18; l <= 32; ++l) EXPECT_EQ(NaLinha(pg[2], l), Riscada(l, 12)) << l;
         EXPECT_EQ(NaLinha(pg[2], 33), (std::vector<prn::TPlacement>{{33, 12, obs50, C17}}));
         EXPECT_EQ(TextoEm(pg[2], 35, 84), Direita("0,000", 15));
         EXPECT_EQ(TextoEm(pg[2], 35, 107), Direita("0,00", 10));
         EXPECT_EQ(TextoEm(pg[2], 39, 41), "QUORVEL");
       }},
      {"Kerimo not edible, 13 rows", impressao_certificado_sanitario_kerimo, 0, 13, 50, 1,
       [&](const std::vector<prn::TPage>& pg) {
         EXPECT_EQ(NaLinha(pg[0], 30), Item(30, 13, {8, 78, 100, 119}));
         EXPECT_EQ(NaLinha(pg[0], 31), (std::vector<prn::TPlacement>{{31, 8, obs50, C17}}));
         EXPECT_EQ(TextoEm(pg[0], 34, 30), "1001");
       }},
      {"Novalgo, 13 rows", impressao_guia_transito_quorvel_novalgo, 0, 13, 0, 2,
       [&](const std::vector<prn::TPage>& pg) {
         EXPECT_EQ(NaLinha(pg[0], 28), Item(28, 12, {8, 85, 106, 130}));
         EXPECT_EQ(NaLinha(pg[1], 17), Item(17, 13, {8, 85, 106, 130}));
         EXPECT_EQ(TextoEm(pg[1], 29, 30), "1001");
       }},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Novo();
    Prepara(caso.linhas, caso.memo, caso.comestivel);
    Imprime(caso.rotina);
    ASSERT_EQ(host->Pages().size(), caso.paginas);
    caso.verifica(host->Pages());
  }
}

TEST_F(GuiaReservadaTest, DravoEdibleSecondPageHasOneRowAndOneFillerAtColumnSeven) {
  Prepara(14, 0);
  // Without this call the guide raises before it prints, as the test for the missing product SIF
  // column shows.
  host->form->UsaRelatorioMelkir();
  host->form->edSerie->SetText("1");
  Imprime(impressao_guia_transito_dravo);
  ASSERT_EQ(host->Pages().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(NaLinha(p1, 15)[0], (prn::TPlacement{15, 7, "501/1234", C17}));
  EXPECT_EQ(TextoEm(p1, 27, 20), "ITEM 13");
  // The row-loop footer of the edible layout: "3" at column 60, the date in Comprimir17.
  EXPECT_EQ(TextoEm(p1, 27, 60), "3");
  EXPECT_EQ(Em(p1, 40, 99), (std::vector<prn::TPlacement>{{40, 99, "09", C17}}));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 15, 20), "ITEM 14");
  EXPECT_EQ(NaLinha(p2, 16), Riscada(16, 7));
  // The edible layout crosses out a single line after the last row and leaves the rest of the body
  // blank.
  EXPECT_TRUE(NaLinha(p2, 17).empty());
  // The last footer: series at column 53, the date line in Normal10.
  EXPECT_EQ(TextoEm(p2, 27, 53), "3");
  EXPECT_EQ(Em(p2, 40, 99), (std::vector<prn::TPlacement>{{40, 99, "09", N10}}));
  // The two-digit year at column 143, on the host's form.
  EXPECT_EQ(TextoEm(p2, 40, 143), "25");
}

TEST_F(GuiaReservadaTest, DravoWithoutTheProductSifColumnRaisesBeforePrinting) {
  Prepara(3, 0);
  EXPECT_THROW(Imprime(impressao_guia_transito_dravo), rtl::Exception);
  // The exception alone is not enough: a check made halfway through would leave a partly placed
  // page behind.
  EXPECT_TRUE(Pagina(1).empty());
}

TEST_F(GuiaReservadaTest, DravoObservationAndFillerSteps) {
  struct Caso {
    const char* nome;
    double comestivel;
    int linhas, memo;
    int linhaObs, colunaObs;  // first observation line on page 1
    int linhaRisco, colunaRisco;  // first crossed-out line (0: none)
    size_t paginas;
  } casos[] = {
      {"edible, 3 rows, 50 characters", 1, 3, 50, 18, 8, 19, 7, 1},
      {"edible, 12 rows, 50 characters", 1, 12, 50, 27, 8, 0, 0, 1},
      {"not edible, 3 rows, 50 characters", 0, 3, 50, 26, 8, 18, 8, 1},
      {"not edible, 3 rows, no observation", 0, 3, 0, 0, 0, 18, 8, 1},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Novo();
    Prepara(caso.linhas, caso.memo, caso.comestivel);
    host->form->UsaRelatorioMelkir();
    Imprime(impressao_guia_transito_dravo);
    ASSERT_EQ(host->Pages().size(), caso.paginas);
    const prn::TPage& p = Pagina(1);
    if (caso.linhaObs) {
      EXPECT_EQ(TextoEm(p, caso.linhaObs, caso.colunaObs), TextoDe(caso.memo));
    }
    int riscos = 0;
    for (const auto& t : p)
      if (t.Texto == std::string(120, 'x')) {
        ++riscos;
        EXPECT_LE(t.Linha, 26);
        EXPECT_EQ(t.Coluna, caso.colunaRisco);
      }
    if (caso.linhaRisco) {
      EXPECT_EQ(TextoEm(p, caso.linhaRisco, caso.colunaRisco), std::string(120, 'x'));
      // Edible: at most one crossed-out line; not edible: down to the line above the footer or the memo.
      EXPECT_EQ(riscos, caso.comestivel == 1 ? 1 : (caso.memo ? 26 - caso.linhaRisco : 27 - caso.linhaRisco));
    } else {
      EXPECT_EQ(riscos, 0);
    }
  }
}

TEST_F(GuiaReservadaTest, DravoEdibleObservationThatDoesNotFitGoesOnToANewPage) {
  // Nine rows (15-23) and 250 characters (three slices, F = 24): nothing
  // fits between the rows and F, so the memo opens page 2.
  Prepara(9, 250);
  host->form->UsaRelatorioMelkir();
  const std::string obs = TextoDe(250);
  Imprime(impressao_guia_transito_dravo);
  ASSERT_EQ(host->Pages().size(), 2u);
  EXPECT_TRUE(NaLinha(Pagina(1), 24).empty());
  EXPECT_TRUE(NaLinha(Pagina(1), 25).empty());
  // Slices of 120 start at 0, 120 and 240, so the third holds the last ten characters.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(TextoEm(Pagina(2), 15 + i, 8), obs.substr(i * 120, 120)) << i;
  EXPECT_EQ(TextoEm(Pagina(2), 18, 7), std::string(120, 'x'));
  // Page 2 has no row, so its totals are zero rather than those of page 1.
  EXPECT_EQ(TextoEm(Pagina(2), 27, 80), Direita("0,000", 15));
}

TEST_F(GuiaReservadaTest, EachInvoiceTakesItsOwnLayoutWhenNumbersRepeatAcrossCompanies) {
  // Invoice number 1001 in two companies: key 9001 edible, key 9002 not;
  // the partly edible invoice 9003 takes the edible layout.
  struct Caso {
    double sequencial;
    // The number 1001 is printed for all three invoices, so only its line tells the layouts apart:
    // 36 for the edible one, 35 for the other.
    int linhaNotas;
  } casos[] = {{9001, 36}, {9002, 35}, {9003, 36}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.sequencial);
    Novo();
    host->session.Sequencial = caso.sequencial;
    // The same invoice number is told apart by its key. In 9003 one edible product among others is
    // enough for the edible layout.
    host->session.ComestivelPorSequencial = {{9001, {1}}, {9002, {0}}, {9003, {0, 1}}};
    host->Linhas(1);
    host->Prepara();
    Imprime(impressao_guia_transito_quorvel);
    EXPECT_EQ(TextoEm(Pagina(1), caso.linhaNotas, 30), "1001");
  }
}

TEST_F(GuiaReservadaTest, NoProductRowRefusesWithTheMessageAndPlacesNothing) {
  for (TRotina rotina : {impressao_guia_transito_quorvel, impressao_guia_transito_quorvel_novalgo,
                         ImpressaoGuiaTransitoQuorvelDravo, impressao_guia_transito_quintela,
                         impressao_guia_transito_dravo, impressao_certificado_sanitario_kerimo}) {
    Novo();
    // The dialogs are counted per routine, so those of the previous one must not remain.
    dialogos.Clear();
    // The report has three rows while the product check finds none, so the refusal must come from
    // that check and not from an empty report.
    host->Linhas(3);
    host->session.Comestivel = {};
    host->Prepara();
    EXPECT_THROW(Imprime(rotina), rtl::EAbort);
    ASSERT_EQ(dialogos.Shown().size(), 1u);
    EXPECT_NE(dialogos.Shown()[0].Str().find("\"Não há produtos para imprimir!\" [OK] -> OK"), std::string::npos);
    EXPECT_TRUE(Pagina(1).empty());
  }
}

TEST_F(GuiaReservadaTest, ProductCheckTags) {
  const struct {
    TRotina rotina;
    const char* primeira;
  } casos[] = {
      {ImpressaoGuiaTransitoQuorvelDravo, "SELECT /*PRG#8275*/ DISTINCT"},
      {impressao_certificado_sanitario_kerimo, "SELECT /*PRG#8156*/ DISTINCT"},
      {impressao_guia_transito_quorvel, "SELECT DISTINCT"},
  };
  for (const auto& caso : casos) {
    Novo();
    Prepara(1, 0);
    Imprime(caso.rotina);
    const auto calls = host->session.CallsWith("COMESTIVEL");
    // The product check runs once per print. The fatal assertion also protects the access to
    // calls[0] below.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(rtl::StartsStr(caso.primeira, calls[0].sql)) << calls[0].sql;
  }
}

}  // namespace
