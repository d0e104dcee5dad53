#include "printing/sanitary/U_Impressao_Certificado_Avulso_Altrevo.h"

#include "certificado_test.h"
#include "printing/sanitary/U_Certificado_Comum.h"

using namespace sanitario;

namespace {

// A full body line is 132 characters from column 4. Lines left without a row or observation are
// expected to hold this filler.
const std::string kAsteriscos(132, '*');

class AltrevoTest : public CertificadoTest {
 protected:
  void Altrevo() { impressao_certificado_sanitario_altrevo(&host->formVar); }
  // Expects the text to be the sole placement on its line, so a stray item or mark there fails the
  // comparison too.
  static std::vector<prn::TPlacement> Linha4(int linha, const std::string& texto) { return {{linha, 4, texto, C17}}; }
};

TEST_F(AltrevoTest, EdibleThreeRowsWithoutObservation) {
  host->Linhas(3);
  host->Prepara();
  Altrevo();
  ASSERT_EQ(host->Pages().size(), 1u);
  const prn::TPage& p = Pagina(1);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(NaLinha(p, 14 + i), Item(14 + i, i, {4, 72, 92, 109}));
  for (int l = 18; l <= 24; ++l) EXPECT_EQ(NaLinha(p, l), Linha4(l, kAsteriscos)) << l;
  EXPECT_EQ(TextoEm(p, 25, 22), "1001");
  for (const auto& t : p) EXPECT_FALSE(t.Linha > 24 && t.Linha < 25);
}

TEST_F(AltrevoTest, NotEdibleTwelveRowsAndAnObservationOnTheNextPage) {
  host->Linhas(12);
  host->session.Comestivel = {0};
  host->Prepara();
  const std::string obs = TextoDe(140);
  host->form->Memo1->SetText(obs);
  Altrevo();

  ASSERT_EQ(host->Pages().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  for (int i = 1; i <= 12; ++i) EXPECT_EQ(NaLinha(p1, 11 + i), Item(11 + i, i, {4, 76, 96, 113}));
  EXPECT_EQ(Em(p1, 25, 124), (std::vector<prn::TPlacement>{{25, 124, "CONTINUA...", C17}}));
  EXPECT_EQ(TextoEm(p1, 23, 124), "<none>");
  const prn::TPage& p2 = Pagina(2);
  // The prefix takes 5 of the 132 characters, so 127 of the 140 fit here; the other 13 go to the
  // next line with 119 asterisks.
  EXPECT_EQ(NaLinha(p2, 12), Linha4(12, "OBS: " + obs.substr(0, 127)));
  EXPECT_EQ(NaLinha(p2, 13), Linha4(13, obs.substr(127) + std::string(119, '*')));
  for (int l = 14; l <= 23; ++l) EXPECT_EQ(NaLinha(p2, l), Linha4(l, kAsteriscos)) << l;
  EXPECT_EQ(TextoEm(p2, 25, 22), "1001");
}

TEST_F(AltrevoTest, FullPageOfRowsContinuesBesideTheLastRow) {
  host->Linhas(11);
  host->Prepara();
  Altrevo();
  ASSERT_EQ(host->Pages().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 24, 124), "CONTINUA...");
  EXPECT_EQ(NaLinha(Pagina(2), 15), Item(15, 11, {4, 72, 92, 109}));
}

// Outer blanks of the memo lines go and one space replaces each line break. The result is 33
// characters with its prefix, so 99 asterisks complete the line.
TEST_F(AltrevoTest, MemoLinesPrintAsOneObservation) {
  host->Linhas(1);
  host->Prepara();
  host->form->Memo1->SetText("  MANTER \r\n CONGELADO\r\nA -18 GRAUS ");
  Altrevo();
  const std::string texto = "OBS: MANTER CONGELADO A -18 GRAUS";
  EXPECT_EQ(NaLinha(Pagina(1), 16), Linha4(16, texto + std::string(132 - texto.size(), '*')));
  EXPECT_EQ(NaLinha(Pagina(1), 17), Linha4(17, kAsteriscos));
}

TEST_F(AltrevoTest, BlankObservationPrintsNoObsLine) {
  host->Linhas(1);
  host->Prepara();
  host->form->Memo1->SetText(" \r\n ");
  Altrevo();
  for (int l = 16; l <= 24; ++l) EXPECT_EQ(NaLinha(Pagina(1), l), Linha4(l, kAsteriscos)) << l;
}

TEST_F(AltrevoTest, WritesTheSharedFieldsAfterEveryRow) {
  host->Linhas(2);
  host->session.Linhas[1].Consignatario = "OUTRO CLIENTE";
  host->session.Linhas[1].Destino = "OUTRA CIDADE - MG";
  host->Prepara();
  Altrevo();
  TF_Rel_Nota_Avulsa_Certificado_Inspecao& f = *host->form;
  EXPECT_EQ(f.ConsignatarioAnterior, "MERCADO CENTRAL LTDA");
  EXPECT_EQ(f.DestinoAnterior, "CAMPINAS - SP");
  // The fixture rows weigh 1001 and 1002 and have quantities 1 and 2.
  EXPECT_DOUBLE_EQ(f.TotalPeso, 2003);
  EXPECT_DOUBLE_EQ(f.TotalQuantidade, 3);
  // Checked once, after the first row, against the second row.
  EXPECT_TRUE(f.ConsignatarioDestinoVerificado);
  EXPECT_TRUE(f.ConsignatarioDestinoDiferem);
  EXPECT_EQ(f.ConsignatarioAtual, "OUTRO CLIENTE");
}

TEST_F(AltrevoTest, EdibleFrame) {
  host->Linhas(1);
  host->session.Linhas[0].Marca = " ";
  host->Prepara();
  // This registration is kept outside the host, so the test has to clear it itself; it does so
  // before the comparisons.
  RegistrosPlanta().Altrevo = "4321";
  // The frame prints these certificate amounts, not the sums of the rows: the single row weighs
  // 1001, yet 1.234,500 is expected.
  host->form->PesoCertificado = 1234.5;
  host->form->QuantidadeCertificado = 7;
  host->form->edSerie->SetText("9");
  host->form->edGrau1->SetText("0");
  host->form->EdtSif->SetText("55");
  host->form->edMeioTransporte->SetText("");
  host->form->edPlaca->SetText("XYZ9A87");
  host->form->edNumeroLacre->SetText("L1");
  host->form->AdrockDateTimeEdit3->SetTime(0.0);
  host->form->edVias->SetValue(4);
  Altrevo();
  RegistrosPlanta().Altrevo.clear();
  const prn::TPage& p = Pagina(1);
  const std::vector<prn::TPlacement> frame(p.begin() + 4 + 9, p.end());
  const std::vector<prn::TPlacement> expected = {
      {25, 22, "1001", C17},
      {25, 55, "9", C17},
      {25, 72, Direita("1.234,500", 15), C17},
      {25, 92, Direita("7,000", 9), C17},
      {25, 109, "0 GRAUS", C17},
      {27, 33, "BAURU - SP", C17},
      {28, 33, "SIF 4321", C17},
      {29, 33, "FRIGORIFICO MODELO- S.I.F 55", C17},
      {30, 33, "RODOVIARIO - XYZ9A87", C17},
      {31, 89, "L1", C17},
      {27, 89, "FRIGORIFICO MODELO LTDA", C17},
      {28, 89, "MERCADO CENTRAL LTDA", C17},
      {29, 89, "FRIGORIFICO MODELO LTDA", C17},
      {30, 89, "CAMPINAS - SP", C17},
      {33, 71, "04", C17},
      {35, 62, Direita("BAURU,", 30), C17},
      {35, 94, "09", N10},
      {35, 107, "Julho", N10},
      {35, 130, "25", N10},
  };
  EXPECT_EQ(frame, expected);
}

TEST_F(AltrevoTest, NotEdibleFrameLeavesOutTheShippingBlock) {
  host->Linhas(1);
  host->session.Comestivel = {0};
  host->Prepara();
  host->form->AdrockDateTimeEdit3->SetTime(rtl::EncodeTime(6, 45, 0, 0));
  Altrevo();
  const prn::TPage& p = Pagina(1);
  std::vector<std::pair<int, int>> posicoes;
  for (const auto& t : p)
    if (t.Linha >= 25) posicoes.emplace_back(t.Linha, t.Coluna);
  const std::vector<std::pair<int, int>> expected = {{25, 22},  {25, 55}, {25, 76}, {25, 96}, {25, 113},
                                                     {31, 33},  {31, 89}, {27, 89}, {28, 89}, {29, 89},
                                                     {30, 89},  {35, 75}, {35, 103}, {35, 121}};
  EXPECT_EQ(posicoes, expected);
  EXPECT_EQ(TextoEm(p, 31, 33), "06:45");
}

// Only switch value 1 takes the brand and its own number as establishment. Values 1 and 2 both put
// RODOVIARIO before the typed transport, and the parts present are joined with a dash.
TEST_F(AltrevoTest, CompanyDataSwitchChangesEstablishmentAndTransport) {
  const struct {
    double dados;
    const char* meio;
    const char* placa;
    const char* estabelecimento;
    const char* transporte;
  } casos[] = {
      {0, "", "", "FRIGORIFICO MODELO- S.I.F ", ""},
      {0, "CAMINHAO", "", "FRIGORIFICO MODELO- S.I.F ", "CAMINHAO"},
      {0, "CAMINHAO", "AB1", "FRIGORIFICO MODELO- S.I.F ", "CAMINHAO - AB1"},
      {1, "", "", "MODELO - S.I.F 1234", "RODOVIARIO"},
      {1, "CAMINHAO", "AB1", "MODELO - S.I.F 1234", "RODOVIARIO - CAMINHAO - AB1"},
      {2, "", "AB1", "FRIGORIFICO MODELO- S.I.F ", "RODOVIARIO - AB1"},
  };
  for (const auto& caso : casos) {
    // Novo also checks the outgoing host for refused placements, which TearDown could do for the
    // last case alone.
    Novo();
    host->Linhas(1);
    host->session.Linhas[0].Marca = "MODELO";
    host->session.ImprimeDados = caso.dados;
    host->Prepara();
    host->form->edMeioTransporte->SetText(caso.meio);
    host->form->edPlaca->SetText(caso.placa);
    Altrevo();
    EXPECT_EQ(TextoEm(Pagina(1), 28, 33), "MODELO");
    EXPECT_EQ(TextoEm(Pagina(1), 29, 33), caso.estabelecimento) << caso.dados;
    EXPECT_EQ(TextoEm(Pagina(1), 30, 33), caso.transporte) << caso.dados << caso.meio << caso.placa;
  }
}

TEST_F(AltrevoTest, NoProductShowsTheErrorAndAborts) {
  host->Linhas(1);
  host->session.Comestivel = {};
  host->Prepara();
  // The error box comes first and the abort follows, with page 1 already open but nothing placed
  // on it.
  EXPECT_THROW(Altrevo(), rtl::EAbort);
  ASSERT_EQ(dialogos.Shown().size(), 1u);
  EXPECT_EQ(dialogos.Shown()[0].Str(), "message error \"Erro\" \"Não há produtos para imprimir!\" [OK] -> OK");
  EXPECT_TRUE(Pagina(1).empty());
}

TEST_F(AltrevoTest, AnyOtherEdibleValueUsesTheNotEdibleFormWithTheFrameOnLine25) {
  host->Linhas(1);
  host->session.Comestivel = {2};
  host->Prepara();
  Altrevo();
  EXPECT_EQ(NaLinha(Pagina(1), 12), Item(12, 1, {4, 76, 96, 113}));
  EXPECT_EQ(TextoEm(Pagina(1), 25, 22), "1001");
}

}  // namespace
