#include "printing/sanitary/U_Impressao_Certificado_Avulso_Hestowin.h"

#include "certificado_test.h"

using namespace sanitario;

namespace {

const TColunasItem kItem{9, 76, 97, 110};
// Expected between the last row and the observation, or directly after the last row when there is
// no observation.
const std::string kSeparador(73, '*');

class HestowinTest : public CertificadoTest {
 protected:
  void Hestowin() { impressao_certificado_sanitario_hestowin(&host->formVar); }
};

TEST_F(HestowinTest, ThirteenRowsContinueOnASecondPage) {
  host->Linhas(13);
  host->Prepara();
  Hestowin();

  ASSERT_EQ(host->Pages().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  for (int i = 1; i <= 11; ++i) EXPECT_EQ(NaLinha(p1, 10 + i), Item(10 + i, i, kItem)) << i;
  std::vector<prn::TPlacement> linha22 = Item(22, 12, kItem);
  linha22.push_back({22, 124, "CONTINUA...", C17});
  EXPECT_EQ(NaLinha(p1, 22), linha22);
  EXPECT_EQ(Em(p1, 22, 124), (std::vector<prn::TPlacement>{{22, 124, "CONTINUA...", C17}}));
  EXPECT_TRUE(NaLinha(p1, 23).empty());
  // Page totals of rows 1 to 12.
  EXPECT_EQ(TextoEm(p1, 24, 76), Direita("12.078,000", 15));
  EXPECT_EQ(TextoEm(p1, 24, 97), Direita("78,00", 10));

  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(NaLinha(p2, 11), Item(11, 13, kItem));
  EXPECT_EQ(NaLinha(p2, 12), (std::vector<prn::TPlacement>{{12, 9, kSeparador, N10}}));
  EXPECT_TRUE(NaLinha(p2, 13).empty());
  EXPECT_EQ(TextoEm(p2, 24, 76), Direita("1.013,000", 15));
  EXPECT_EQ(TextoEm(p2, 24, 97), Direita("13,00", 10));
  EXPECT_EQ(TextoEm(p2, 22, 124), "<none>");
}

// With the body exactly full and nothing left to print, neither the continuation mark nor the
// separator appears. The separator does not open a page of its own.
TEST_F(HestowinTest, FullPageWithoutObservationEndsThere) {
  host->Linhas(12);
  host->Prepara();
  Hestowin();
  ASSERT_EQ(host->Pages().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina(1), 22, 124), "<none>");
  EXPECT_TRUE(NaLinha(Pagina(1), 23).empty());
}

TEST_F(HestowinTest, FullPageWithObservationStartsTheNextWithIt) {
  host->Linhas(12);
  host->Prepara();
  host->form->Memo1->SetText("MANTER CONGELADO");
  Hestowin();
  ASSERT_EQ(host->Pages().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 22, 124), "CONTINUA...");
  EXPECT_EQ(NaLinha(Pagina(2), 11), (std::vector<prn::TPlacement>{{11, 9, "MANTER CONGELADO", C17}}));
  EXPECT_TRUE(NaLinha(Pagina(2), 12).empty());
}

TEST_F(HestowinTest, ObservationSlices) {
  const struct {
    int tamanho;
    int fatias;
  } casos[] = {{126, 1}, {127, 2}, {253, 3}, {400, 3}};
  for (const auto& caso : casos) {
    Novo();
    host->Linhas(3);
    host->Prepara();
    const std::string obs = TextoDe(caso.tamanho);
    host->form->Memo1->SetText(obs);
    Hestowin();
    const prn::TPage& p = Pagina(1);
    EXPECT_EQ(TextoEm(p, 14, 9), kSeparador);
    for (int i = 0; i < 3; ++i) {
      const int linha = 15 + i;
      if (i < caso.fatias)
        EXPECT_EQ(NaLinha(p, linha), (std::vector<prn::TPlacement>{{linha, 9, obs.substr(i * 126, 126), C17}}))
            << caso.tamanho << " slice " << i;
      else
        EXPECT_TRUE(NaLinha(p, linha).empty()) << caso.tamanho << " slice " << i;
    }
    if (caso.tamanho == 400) {
      EXPECT_EQ(TextoEm(p, 17, 9), obs.substr(252, 126));  // characters 253 to 378
    }
  }
}

TEST_F(HestowinTest, SlicesAreTrimmedAndLineBreaksBecomeBlanks) {
  host->Linhas(1);
  host->Prepara();
  host->form->Memo1->SetText("  MANTER\r\nCONGELADO  ");
  Hestowin();
  EXPECT_EQ(TextoEm(Pagina(1), 13, 9), "MANTER  CONGELADO");
}

// Pins the frame's texts and their print order. Unlike the Quorvel form, a temperature of "0" is
// printed here, and a zero time comes out as "00:00". With transport and plate both empty, only
// the " - " that joins them remains.
TEST_F(HestowinTest, PageFrame) {
  host->Linhas(1);
  host->Prepara();
  host->form->edSerie->SetText("5");
  host->form->edGrau1->SetText("0");
  host->form->edMeioTransporte->SetText("");
  host->form->edPlaca->SetText("");
  host->form->edNumeroLacre->SetText("998");
  host->form->AdrockDateTimeEdit3->SetTime(0.0);
  host->form->edVias->SetValue(2);
  Hestowin();
  const prn::TPage& p = Pagina(1);
  // Skips the row's four placements and the separator, so that what remains is the frame alone.
  const std::vector<prn::TPlacement> frame(p.begin() + 5, p.end());
  const std::vector<prn::TPlacement> expected = {
      {24, 22, "1001", C17},
      {24, 52, "5", C17},
      {24, 76, Direita("1.001,000", 15), C17},
      {24, 97, Direita("1,00", 10), C17},
      {24, 116, "0 GRAUS", C17},
      {26, 86, "FRIGORIFICO MODELO LTDA", C17},
      {27, 86, "MERCADO CENTRAL LTDA", C17},
      {28, 86, "FRIGORIFICO MODELO LTDA", C17},
      {29, 29, " - ", C17},
      {29, 86, "CAMPINAS - SP", C17},
      {30, 30, "00:00", C17},
      {30, 86, "998", C17},
      {31, 61, "02", C17},
      {34, 76, "09", N10},
      {34, 86, "Julho", N10},
      {34, 126, "25", N10},
  };
  EXPECT_EQ(frame, expected);
}

// Only the exact text "ZERBALO" is replaced: lower case or a trailing blank leaves sender and
// shipper as the rows hold them. On a match the sender becomes company 3's name, empty if there is
// none, and the shipper becomes a fixed name. Otherwise the shipper is the first row's, although
// two rows were printed.
TEST_F(HestowinTest, ZerbaloSenderStandsForCompanyThree) {
  const struct {
    const char* remetente;
    std::optional<std::string> empresa3;
    const char* impressoRemetente;
    const char* impressoEmbarcador;
  } casos[] = {
      {"ZERBALO", "EMPRESA TRES LTDA", "EMPRESA TRES LTDA", "FRIGORIFICO HESTOWIN LTDA"},
      {"ZERBALO", std::nullopt, "", "FRIGORIFICO HESTOWIN LTDA"},
      {"zerbalo", "EMPRESA TRES LTDA", "zerbalo", "EMBARCADOR UM"},
      {"ZERBALO ", "EMPRESA TRES LTDA", "ZERBALO ", "EMBARCADOR UM"},
  };
  for (const auto& caso : casos) {
    Novo();
    host->Linhas(2);
    for (auto& l : host->session.Linhas) l.Remetente = caso.remetente;
    host->session.Linhas[0].Embarcador = "EMBARCADOR UM";
    host->session.Linhas[1].Embarcador = "EMBARCADOR DOIS";
    host->session.RazaoSocialEmpresa3 = caso.empresa3;
    host->Prepara();
    Hestowin();
    EXPECT_EQ(TextoEm(Pagina(1), 26, 86), caso.impressoRemetente) << caso.remetente;
    EXPECT_EQ(TextoEm(Pagina(1), 28, 86), caso.impressoEmbarcador) << caso.remetente;
    // The company lookup runs once on a match and is not made at all otherwise.
    EXPECT_EQ(host->session.CallsWith("codigo_empresa = 3").size(),
              std::string(caso.remetente) == "ZERBALO" ? 1u : 0u);
  }
}

// This variant prints a fixed sender and no totals, and even a "ZERBALO" row triggers no company
// lookup.
TEST_F(HestowinTest, HestowinNorte) {
  host->Linhas(13);
  for (int i = 0; i < 13; ++i) host->session.Linhas[i].Embarcador = "EMBARCADOR " + std::to_string(i + 1);
  host->session.Linhas[0].Remetente = "ZERBALO";
  host->Prepara();
  impressao_certificado_sanitario_hestowinnorte(&host->formVar);
  ASSERT_EQ(host->Pages().size(), 2u);
  EXPECT_TRUE(host->session.CallsWith("codigo_empresa = 3").empty());
  for (int page : {1, 2}) {
    EXPECT_EQ(TextoEm(Pagina(page), 26, 86), "OSTRAVENE DISTRIBUIDORA LTDA");
    EXPECT_EQ(TextoEm(Pagina(page), 24, 76), "<none>");
    EXPECT_EQ(TextoEm(Pagina(page), 24, 97), "<none>");
  }
  // The shipper of the row current at the frame: at the break the row that
  // opens the next page, at the end the last row.
  EXPECT_EQ(TextoEm(Pagina(1), 28, 86), "EMBARCADOR 13");
  EXPECT_EQ(TextoEm(Pagina(2), 28, 86), "EMBARCADOR 13");
  EXPECT_EQ(NaLinha(Pagina(2), 11), Item(11, 13, kItem));
}

}  // namespace
