#include "printing/sanitary/U_Impressao_Certificado_Avulso_Quorvel.h"

#include "certificado_test.h"

using namespace sanitario;

namespace {

const TColunasItem kComestivel{8, 80, 103, 122};

class QuorvelTest : public CertificadoTest {
 protected:
  // Takes the routine as a pointer so that one helper serves the whole family.
  void Imprime(void (*rotina)(TF_Rel_Nota_Avulsa_Certificado_Inspecao**)) { rotina(&host->formVar); }

  // Lines from..to of a page hold 120 "x" at column 8.
  void Riscadas(const prn::TPage& page, int de, int ate) {
    // The complete line is compared, so a row or slice printed over the filler fails as well.
    for (int l = de; l <= ate; ++l)
      EXPECT_EQ(NaLinha(page, l), (std::vector<prn::TPlacement>{{l, 8, std::string(120, 'x'), C17}})) << l;
  }
};

TEST_F(QuorvelTest, EdibleTwentyRowsWithTwoLineObservation) {
  host->Linhas(20);
  host->Prepara();
  const std::string obs = TextoDe(150);
  host->form->Memo1->SetText(obs);
  Imprime(impressao_certificado_sanitario_quorvel);

  ASSERT_EQ(host->Pages().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(NaLinha(p1, 15 + i), Item(15 + i, i, kComestivel)) << i;
  EXPECT_EQ(NaLinha(p1, 32), (std::vector<prn::TPlacement>{{32, 8, obs.substr(0, 120), C17}}));
  EXPECT_EQ(NaLinha(p1, 33), (std::vector<prn::TPlacement>{{33, 8, obs.substr(120), C17}}));
  EXPECT_EQ(TextoEm(p1, 35, 30), "1001");
  // Page totals: rows 1 to 16.
  EXPECT_EQ(TextoEm(p1, 35, 80), Direita("16.136,000", 15));
  EXPECT_EQ(TextoEm(p1, 35, 103), Direita("136,00", 10));

  const prn::TPage& p2 = Pagina(2);
  for (int i = 17; i <= 20; ++i) EXPECT_EQ(NaLinha(p2, i - 1), Item(i - 1, i, kComestivel)) << i;
  Riscadas(p2, 20, 31);
  EXPECT_EQ(NaLinha(p2, 32), (std::vector<prn::TPlacement>{{32, 8, obs.substr(0, 120), C17}}));
  EXPECT_EQ(NaLinha(p2, 33), (std::vector<prn::TPlacement>{{33, 8, obs.substr(120), C17}}));
  EXPECT_EQ(TextoEm(p2, 35, 80), Direita("4.074,000", 15));
  EXPECT_EQ(TextoEm(p2, 35, 103), Direita("74,00", 10));
}

// The boundary case: 16 rows and two observation lines use exactly 18 lines, so there is neither
// filler nor a second page.
TEST_F(QuorvelTest, SixteenRowsFitOnePageWithTheObservationOnce) {
  host->Linhas(16);
  host->Prepara();
  host->form->Memo1->SetText(TextoDe(150));
  Imprime(impressao_certificado_sanitario_quorvel);

  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage& p = Pagina(1);
  for (int i = 1; i <= 16; ++i) EXPECT_EQ(NaLinha(p, 15 + i), Item(15 + i, i, kComestivel));
  for (const auto& t : p) EXPECT_NE(t.Texto, std::string(120, 'x'));
  EXPECT_EQ(NaLinha(p, 32).size(), 1u);
  EXPECT_EQ(NaLinha(p, 33).size(), 1u);
}

// Each field gets a value that exercises a rule: an empty transport falls back to "ROD: " and the
// plate, the number of copies is padded to two digits, and the place is right-aligned in 30
// characters.
TEST_F(QuorvelTest, PageFrameOfTheEdibleForm) {
  host->Linhas(1);
  host->Prepara();
  host->form->edSerie->SetText("7");
  host->form->edGrau1->SetText("-18");
  host->form->edGrau2->SetText("GRAUS");
  host->form->edMeioTransporte->SetText("");
  host->form->edPlaca->SetText("ABC1D23");
  host->form->edNumeroLacre->SetText("L-55");
  host->form->AdrockDateTimeEdit3->SetTime(rtl::EncodeTime(14, 5, 0, 0));
  host->form->edVias->SetValue(3);
  Imprime(impressao_certificado_sanitario_quorvel);

  const prn::TPage& p = Pagina(1);
  Riscadas(p, 17, 33);
  std::vector<prn::TPlacement> frame(p.begin() + 4 + 17, p.end());
  const std::vector<prn::TPlacement> expected = {
      {35, 30, "1001", C17},
      {35, 60, "7", C17},
      {35, 80, Direita("1.001,000", 15), C17},
      {35, 103, Direita("1,00", 10), C17},
      {35, 122, "-18 GRAUS", C17},
      {37, 37, "BAURU - SP", C17},
      {37, 106, "FRIGORIFICO MODELO LTDA", C17},
      {39, 37, "QUORVEL", C17},
      {39, 106, "MERCADO CENTRAL LTDA", C17},
      {41, 49, "SIF - 1234", C17},
      {41, 106, "FRIGORIFICO MODELO LTDA", C17},
      {43, 36, "ROD: ABC1D23", C17},
      {43, 106, "CAMPINAS - SP", C17},
      {45, 49, "14:05", C17},
      {45, 106, "L-55", C17},
      {47, 99, "03", C17},
      {50, 64, Direita("BAURU - SP", 30), C17},
      {50, 101, "09", C17},
      {50, 115, "Julho", C17},
      {50, 150, "2025", C17},
  };
  EXPECT_EQ(frame, expected);
}

// The edible answer chooses between two Quorvel forms, here the one with a body of 14 lines
// starting at 19. Novalgo has the same body for both answers, which is why it is listed with 1 and
// 0.
TEST_F(QuorvelTest, PlantFormsAndTheirFrames) {
  struct Caso {
    void (*rotina)(TF_Rel_Nota_Avulsa_Certificado_Inspecao**);
    double comestivel;
    int primeira, linhas;
    TColunasItem item;
    int linhaNotas, colunaPeso;
  } casos[] = {
      {impressao_certificado_sanitario_quorvel, 0, 19, 14, {8, 78, 100, 119}, 34, 78},
      {impressao_certificado_sanitario_quorvel_novalgo, 1, 17, 12, {8, 85, 106, 130}, 29, 85},
      {impressao_certificado_sanitario_quorvel_novalgo, 0, 17, 12, {8, 85, 106, 130}, 29, 85},
      {impressao_certificado_sanitario_quorvel_oskaveli, 1, 20, 16, {8, 77, 100, 130}, 38, 77},
      {ImpressaoCertificadoSanitarioQuorvelDravo, 0, 16, 18, {8, 80, 103, 122}, 35, 80},
  };
  for (const Caso& caso : casos) {
    Novo();
    certtest::CertificadoHost& h = *host;
    h.Linhas(2);
    h.session.Comestivel = {caso.comestivel};
    h.Prepara();
    caso.rotina(&h.formVar);
    ASSERT_EQ(h.Pages().size(), 1u);
    const prn::TPage& p = h.Pages()[0];
    EXPECT_EQ(NaLinha(p, caso.primeira), Item(caso.primeira, 1, caso.item));
    EXPECT_EQ(NaLinha(p, caso.primeira + 1), Item(caso.primeira + 1, 2, caso.item));
    // For the first case this is 19 + 14 - 1 = 32. The next two checks make sure the filler
    // reaches that line and stops there.
    const int ultima = caso.primeira + caso.linhas - 1;
    EXPECT_EQ(TextoEm(p, ultima, 8), std::string(120, 'x'));
    EXPECT_NE(TextoEm(p, ultima + 1, 8), std::string(120, 'x'));
    EXPECT_EQ(TextoEm(p, caso.linhaNotas, 30), "1001");
    EXPECT_EQ(TextoEm(p, caso.linhaNotas, caso.colunaPeso), Direita("2.003,000", 15));
  }
}

// A time of zero counts as no time. Oskaveli then prints "XXXXXX" in its place, while the plain
// Quorvel form leaves the position empty.
TEST_F(QuorvelTest, OskaveliSealTimeAndYear) {
  host->Linhas(1);
  host->Prepara();
  host->form->AdrockDateTimeEdit3->SetTime(0.0);
  Imprime(impressao_certificado_sanitario_quorvel_oskaveli);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 48, 49), "XXXXXX");
  EXPECT_EQ(TextoEm(p, 53, 117), "Julho");
  EXPECT_EQ(TextoEm(p, 53, 150), "25");  // the two-digit year

  Novo();
  certtest::CertificadoHost& com = *host;
  com.Linhas(1);
  com.Prepara();
  com.form->AdrockDateTimeEdit3->SetTime(rtl::EncodeTime(8, 0, 0, 0));
  impressao_certificado_sanitario_quorvel_oskaveli(&com.formVar);
  EXPECT_EQ(TextoEm(com.Pages()[0], 48, 49), "08:00");

  Novo();
  certtest::CertificadoHost& quorvel = *host;
  quorvel.Linhas(1);
  quorvel.Prepara();
  quorvel.form->AdrockDateTimeEdit3->SetTime(0.0);
  impressao_certificado_sanitario_quorvel(&quorvel.formVar);
  EXPECT_EQ(TextoEm(quorvel.Pages()[0], 45, 49), "<none>");
}

// The comparison is with the exact text "0", not with a number: " 0" and "00" are printed, and an
// empty field still prints the blank and the unit.
TEST_F(QuorvelTest, TemperatureZeroIsLeftOut) {
  const struct {
    const char* grau;
    const char* impresso;
  } casos[] = {{"0", "<none>"}, {" 0", " 0 GRAUS"}, {"00", "00 GRAUS"}, {"", " GRAUS"}};
  for (const auto& caso : casos) {
    Novo();
    certtest::CertificadoHost& h = *host;
    h.Linhas(1);
    h.Prepara();
    h.form->edGrau1->SetText(caso.grau);
    impressao_certificado_sanitario_quorvel(&h.formVar);
    EXPECT_EQ(TextoEm(h.Pages()[0], 35, 122), caso.impresso) << '"' << caso.grau << '"';
  }
}

// Three rows exist, but the edible query returns none, so the routine reports the error and raises
// EAbort before placing anything on the page.
TEST_F(QuorvelTest, NoEdibleRowShowsTheErrorAndAbortsSilently) {
  host->Linhas(3);
  host->session.Comestivel = {};
  host->Prepara();
  EXPECT_THROW(Imprime(impressao_certificado_sanitario_quorvel), rtl::EAbort);
  ASSERT_EQ(dialogos.Shown().size(), 1u);
  EXPECT_EQ(dialogos.Shown()[0].Str(), "message error \"Erro\" \"Não há produtos para imprimir!\" [OK] -> OK");
  ASSERT_EQ(host->Pages().size(), 1u);
  EXPECT_TRUE(Pagina(1).empty());
  EXPECT_EQ(host->form->RDprint1->RefusalCount(), 0);
}

// Both routines run on one host, so the calls are recorded in that order: Dravo's statement
// carries a tag, and Quorvel's starts without one. The text is compared exactly, including
// trailing blanks and CR LF line ends.
TEST_F(QuorvelTest, ProductCheckStatement) {
  host->Linhas(1);
  host->Prepara();
  Imprime(ImpressaoCertificadoSanitarioQuorvelDravo);
  Imprime(impressao_certificado_sanitario_quorvel);
  const auto calls = host->session.CallsWith("COMESTIVEL");
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].sql,
            "SELECT /*PRG#8276*/ DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL \r\n"
            "  FROM QUELM_MAT.NOTA_SAIDA NOTA \r\n"
            "     , QUELM_MAT.ITEM_NOTA_SERVICO ITEM \r\n"
            "     , QUELM_VEN.PRODUTO PROD\r\n"
            " WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA\r\n"
            "   AND ITEM.CODIGO_PRODUTO        = PROD.CODIGO_PRODUTO \r\n"
            "   AND NOTA.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA\r\n");
  EXPECT_TRUE(rtl::StartsStr("SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL \r\n", calls[1].sql));
  for (const auto& c : calls) {
    ASSERT_EQ(c.binds.size(), 1u);
    EXPECT_EQ(c.binds[0].type, db::TFieldType::ftFloat);
    // The invoice's key, not its number, which repeats across companies.
    EXPECT_EQ(c.Bind("SEQUENCIAL_NOTA_SAIDA"), rtl::Variant(9001.0));
  }
}

// The two fallbacks use different tests. A registration made only of blanks counts as missing, but
// one with content is printed with its blanks, giving "SIF -  77 ". For the transport only a
// completely empty text falls back to the plate; a single blank is printed as it is.
TEST_F(QuorvelTest, PlantRegistrationAndTransportChoices) {
  const struct {
    const char* sif;
    const char* meio;
    const char* registro;
    const char* transporte;
  } casos[] = {
      {"", "", "SIF - 1234", "ROD: ABC1D23"},
      {"   ", "CAMINHAO", "SIF - 1234", "CAMINHAO"},
      {" 77 ", " ", "SIF -  77 ", " "},
  };
  for (const auto& caso : casos) {
    Novo();
    certtest::CertificadoHost& h = *host;
    h.Linhas(1);
    h.Prepara();
    h.form->EdtSif->SetText(caso.sif);
    h.form->edMeioTransporte->SetText(caso.meio);
    h.form->edPlaca->SetText("ABC1D23");
    impressao_certificado_sanitario_quorvel(&h.formVar);
    EXPECT_EQ(TextoEm(h.Pages()[0], 41, 49), caso.registro);
    EXPECT_EQ(TextoEm(h.Pages()[0], 43, 36), caso.transporte);
  }
}

// After the one row 17 body lines remain, and each started slice of 120 characters takes one from
// the filler: 121 characters are two slices, leaving 15, and 960 are eight, leaving 9.
TEST_F(QuorvelTest, ObservationReservesOneLinePerSliceUpToEight) {
  const struct {
    int tamanho;
    int riscadas;  // "x" lines after the single row (edible form, body 16..33)
  } casos[] = {{0, 17}, {1, 16}, {120, 16}, {121, 15}, {960, 9}};
  for (const auto& caso : casos) {
    Novo();
    certtest::CertificadoHost& h = *host;
    h.Linhas(1);
    h.Prepara();
    h.form->Memo1->SetText(TextoDe(caso.tamanho));
    impressao_certificado_sanitario_quorvel(&h.formVar);
    ASSERT_EQ(h.Pages().size(), 1u) << caso.tamanho;
    int x = 0;
    // Counts by content and not by position, because the observation's lines at the foot of the
    // body vary with its length.
    for (int l = 17; l <= 33; ++l)
      if (TextoEm(h.Pages()[0], l, 8) == std::string(120, 'x')) ++x;
    EXPECT_EQ(x, caso.riscadas) << caso.tamanho;
  }
}

TEST_F(QuorvelTest, LongObservationFollowsTheRowsAndContinuesOnANewPage) {
  // 961 characters reserve nothing: the slices follow the rows, and the rest
  // goes to a page of its own after one "x" line.
  host->Linhas(10);
  host->Prepara();
  const std::string obs = TextoDe(961);
  host->form->Memo1->SetText(obs);
  Imprime(impressao_certificado_sanitario_quorvel);
  ASSERT_EQ(host->Pages().size(), 2u);
  for (int l = 26; l <= 33; ++l) EXPECT_EQ(TextoEm(Pagina(1), l, 8), obs.substr((l - 26) * 120, 120)) << l;
  EXPECT_EQ(TextoEm(Pagina(2), 16, 8), std::string(120, 'x'));
  EXPECT_EQ(TextoEm(Pagina(2), 17, 8), obs.substr(960));
  EXPECT_EQ(TextoEm(Pagina(2), 35, 80), Direita("0,000", 15));
}

}  // namespace
