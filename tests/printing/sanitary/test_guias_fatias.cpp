// The layouts whose memo follows the rows in up to three slices after a line
// of asterisks: Pendax, Varnholt, the short pages on the host's frames
// (Mervaso, Melkir, Quessamar) and the Tovelinga guide.
#include "certificado_test.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Mervaso.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Pendax.h"
#include "printing/sanitary/U_Impressao_Certificado_Avulso_Varnholt.h"
#include "printing/sanitary/U_Impressao_Guia_Transito_Avulso_Quessamar.h"
#include "printing/sanitary/U_impressaoGuiaTransitoAvulsoMelkir.h"
#include "printing/sanitary/U_impressaoGuiaTransitoAvulsoMelkirTovelinga.h"

using namespace sanitario;

namespace {

using TRotina = void (*)(TF_Rel_Nota_Avulsa_Certificado_Inspecao**);

class GuiaFatiasTest : public CertificadoTest {
 protected:
  // The memo is set after the host's Prepara, on the form; the rows are set before it.
  void Prepara(int linhas, const std::string& memo) {
    host->Linhas(linhas);
    host->Prepara();
    host->form->Memo1->SetText(memo);
  }
  void Imprime(TRotina rotina) { rotina(&host->formVar); }
};

TEST_F(GuiaFatiasTest, PendaxFullPageAndMemoContinueWithTheBrand) {
  Prepara(10, TextoDe(40));
  Imprime(impressao_certificado_sanitario_pendax);
  ASSERT_EQ(host->Pages().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(NaLinha(p1, 23).back(), (prn::TPlacement{23, 124, "CONTINUA...", C17}));
  EXPECT_EQ(Em(p1, 27, 35), (std::vector<prn::TPlacement>{{27, 35, " ", C17}}));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(NaLinha(p2, 14), (std::vector<prn::TPlacement>{{14, 6, TextoDe(40), C17}}));
  // No separator on the page the memo opens; no brand in the last footer.
  EXPECT_EQ(TextoEm(p2, 27, 35), "<none>");
  EXPECT_EQ(TextoEm(p2, 24, 110), "Temp.: 4 GRAUS");
  EXPECT_EQ(TextoEm(p2, 34, 55), "BAURU,");
  EXPECT_EQ(Em(p2, 34, 129), (std::vector<prn::TPlacement>{{34, 129, "25", N10}}));
}

TEST_F(GuiaFatiasTest, PendaxBrandIsTheRowsValue) {
  host->Linhas(10);
  // Index 9 is the tenth row, the last one on page 1. The brand in that page's footer must be the
  // one of this row.
  host->session.Linhas[9].Marca = "BOI FELIZ";
  host->Prepara();
  host->form->Memo1->SetText("X");
  Imprime(impressao_certificado_sanitario_pendax);
  EXPECT_EQ(TextoEm(Pagina(1), 27, 35), "BOI FELIZ");
  EXPECT_EQ(NaLinha(Pagina(1), 14), Item(14, 1, {6, 70, 83, 102}));
}

TEST_F(GuiaFatiasTest, VarnholtSetsItsPageAndPrintsInTheDefaultPitch) {
  Prepara(8, TextoDe(200));
  Imprime(impressao_certificado_sanitario_varnholt);
  prn::TRDprint& rd = *host->form->RDprint1;
  EXPECT_EQ(rd.TamanhoQteLinhas, 44);
  EXPECT_EQ(rd.TamanhoQteColunas, 94);
  EXPECT_EQ(rd.FonteTamanhoPadrao, prn::S10cpp);
  ASSERT_EQ(host->Pages().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(NaLinha(p1, 12), (std::vector<prn::TPlacement>{{12, 4, "ITEM 01", C17},
                                                            {12, 55, Direita("1.001,000", 10), 0},
                                                            {12, 66, Direita("1,00", 7), 0},
                                                            {12, 78, "CX", 0}}));
  EXPECT_EQ(Em(p1, 20, 3), (std::vector<prn::TPlacement>{{20, 3, std::string(90, '*'), 0}}));
  // "CONTINUA..." is placed on the same line as the asterisks, one column to the right of where
  // they start, so the two are looked up by column.
  EXPECT_EQ(Em(p1, 20, 4), (std::vector<prn::TPlacement>{{20, 4, "CONTINUA...", 0}}));
  EXPECT_EQ(TextoEm(p1, 21, 4), TextoDe(200).substr(0, 86));
  EXPECT_EQ(TextoEm(p1, 27, 17), "VARNHOLT - SIF 1234");
  EXPECT_EQ(TextoEm(Pagina(2), 12, 4), TextoDe(200).substr(86, 86));
  EXPECT_EQ(TextoEm(Pagina(2), 13, 4), TextoDe(200).substr(172));
  EXPECT_EQ(Em(Pagina(2), 34, 47), (std::vector<prn::TPlacement>{{34, 47, "BAURU - SP", C17}}));
}

TEST_F(GuiaFatiasTest, ShortPagesOnTheHostFrames) {
  struct Caso {
    const char* nome;
    TRotina rotina;
    std::optional<std::string> metodo;
    int linhas;
    int primeira, ultima;  // body lines of the rows
    TColunasItem item;
    int separador;  // its line and column
    int colunaSeparador, tamanhoSeparador;
  } casos[] = {
      {"Mervaso", impressao_certificado_sanitario_mervaso, std::nullopt, 4, 12, 15, {15, 76, 97, 113}, 16, 15, 70},
      {"Mervaso, METODO_C", impressao_certificado_sanitario_mervaso, "METODO_C", 4, 13, 16, {5, 66, 87, 103}, 17, 5, 70},
      {"Melkir", impressaoGuiaTransitoMelkir, std::nullopt, 12, 12, 23, {15, 76, 97, 113}, 0, 0, 0},
      {"Melkir, METODO_C", impressaoGuiaTransitoMelkir, "METODO_C", 3, 11, 13, {10, 71, 92, 108}, 14, 10, 70},
      {"Quessamar", impressao_guia_transito_quessamar, std::nullopt, 2, 14, 15, {5, 70, 86, 110}, 16, 5, 74},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    Novo();
    // Set before Prepara, so that the form is prepared with the method of this case.
    host->session.CalculoFaturamento = caso.metodo;
    Prepara(caso.linhas, "");
    Imprime(caso.rotina);
    ASSERT_EQ(host->Pages().size(), 1u);
    const prn::TPage& p = Pagina(1);
    for (int i = 1; caso.primeira + i - 1 <= caso.ultima; ++i) {
      const int l = caso.primeira + i - 1;
      const auto linha = NaLinha(p, l);
      const auto item = Item(l, i, caso.item);
      // Guards the range of four placements taken below. More texts than those four may stand on a
      // row's line, so only the first four are compared.
      ASSERT_GE(linha.size(), item.size()) << l;
      EXPECT_EQ(std::vector<prn::TPlacement>(linha.begin(), linha.begin() + 4), item) << l;
    }
    if (caso.separador) {
      EXPECT_EQ(Em(p, caso.separador, caso.colunaSeparador),
                (std::vector<prn::TPlacement>{
                    {caso.separador, caso.colunaSeparador, std::string(caso.tamanhoSeparador, '*'), N10}}));
    }
    // The frame printed the page's totals from the form.
    EXPECT_DOUBLE_EQ(host->form->TotalQuantidade, caso.linhas * (caso.linhas + 1) / 2.0);
  }
}

TEST_F(GuiaFatiasTest, FramePageWithoutRowsShowsZeroTotals) {
  // Ten rows and a memo: the memo opens page 2, which has no row; its frame
  // shows zero totals, not those of page 1.
  for (TRotina rotina : {impressao_certificado_sanitario_mervaso, impressao_guia_transito_melkir_tovelinga}) {
    Novo();
    // Each layout gets the number of rows that leaves page 2 to the memo alone: ten for Mervaso,
    // twelve for the Tovelinga guide.
    Prepara(rotina == impressao_certificado_sanitario_mervaso ? 10 : 12, "MANTER CONGELADO");
    Imprime(rotina);
    ASSERT_EQ(host->Pages().size(), 2u);
    // The two frames need not place their totals at the same position, so the whole page is
    // searched for the zero text. The search on page 1 shows that this text is not simply part of
    // each page.
    bool zero = false, cheio = false;
    for (const auto& t : Pagina(2)) zero = zero || t.Texto == Direita("0,000", 15);
    for (const auto& t : Pagina(1)) cheio = cheio || t.Texto == Direita("0,000", 15);
    EXPECT_TRUE(zero);
    EXPECT_FALSE(cheio);
  }
}

TEST_F(GuiaFatiasTest, QuessamarContinuationColumnsByTheReasonOfThePageTurn) {
  Prepara(10, "A");
  Imprime(impressao_guia_transito_quessamar);
  ASSERT_EQ(host->Pages().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 23, 60), "CONTINUA...");
  EXPECT_EQ(TextoEm(Pagina(2), 14, 12), "A");
}

TEST_F(GuiaFatiasTest, TovelingaSlices) {
  struct Caso {
    int linhas, memo;
    std::vector<std::pair<int, std::string>> fatias;  // line, text
  };
  // The slices are 126 wide. 253 is two full slices and one character, and 127 is one full slice
  // and one character, so both check that a last slice of a single character is still printed. 300
  // gives 126, 126 and 48.
  const std::string t300 = TextoDe(300), t253 = TextoDe(253);
  const Caso casos[] = {
      {3, 300, {{15, t300.substr(0, 126)}, {16, t300.substr(126, 126)}, {17, t300.substr(252)}}},
      {3, 1, {{15, TextoDe(1)}}},
      {3, 253, {{15, t253.substr(0, 126)}, {16, t253.substr(126, 126)}, {17, t253.substr(252)}}},
      {3, 127, {{15, TextoDe(127).substr(0, 126)}, {16, TextoDe(127).substr(126)}}},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.memo);
    Novo();
    Prepara(caso.linhas, TextoDe(caso.memo));
    Imprime(impressao_guia_transito_melkir_tovelinga);
    ASSERT_EQ(host->Pages().size(), 1u);
    const prn::TPage& p = Pagina(1);
    EXPECT_EQ(NaLinha(p, 11), Item(11, 1, {2, 68, 92, 108}));
    EXPECT_EQ(NaLinha(p, 14), (std::vector<prn::TPlacement>{{14, 3, std::string(70, '*'), N10}}));
    for (const auto& [linha, texto] : caso.fatias)
      EXPECT_EQ(NaLinha(p, linha), (std::vector<prn::TPlacement>{{linha, 10, texto, C17}})) << linha;
    EXPECT_TRUE(NaLinha(p, 15 + static_cast<int>(caso.fatias.size())).empty());
  }
}

TEST_F(GuiaFatiasTest, TovelingaFrameWithTheCompanyOfTheInvoiceForm) {
  host->Linhas(2);
  host->session.ImprimeDados = 1;
  // Forty characters, five more than the frame prints, so that the cut can be seen.
  host->session.NomeEmpresa = std::string(40, 'N');
  host->Prepara();
  host->form->edPlaca->SetText("ABC1D23");
  Imprime(impressao_guia_transito_melkir_tovelinga);
  const prn::TPage& p = Pagina(1);
  // Line 28: the establishment, the company's city and its name cut to 35, in that order.
  std::vector<std::string> linha28;
  // Column and text are joined because two texts share column 22: a lookup by column could not
  // tell them apart or show their order.
  for (const auto& t : NaLinha(p, 28)) linha28.push_back(std::to_string(t.Coluna) + ":" + t.Texto);
  EXPECT_EQ(linha28, (std::vector<std::string>{"84:FRIGORIFICO MODELO LTDA", "22:FRIGORIFICO MODELO- S.I.F ",
                                                "32:BAURU - SP", "22:" + std::string(35, 'N')}));
  EXPECT_EQ(TextoEm(p, 29, 21), "Rodoviário - ABC1D23");
  EXPECT_EQ(TextoEm(p, 27, 85), "MERCADO CENTRAL LTDA");
  // The weights of the two rows, 1.001 and 1.002, add up to 2.003,000.
  EXPECT_EQ(TextoEm(p, 24, 68), Direita("2.003,000", 15));
  EXPECT_EQ(TextoEm(p, 30, 31), "00:00:00");
  EXPECT_EQ(Em(p, 34, 20), (std::vector<prn::TPlacement>{{34, 20, Direita("BAURU", 24) + ",", N10}}));
}

}  // namespace
