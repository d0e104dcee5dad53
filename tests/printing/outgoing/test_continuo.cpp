// The Quorvel group's continuous forms: the body carried from form to form
// with the header repeated and the boxes of a continued form filled, the
// closing blocks on the last form, the freight line of a company in "MS",
// the amount in words and the lists that stop above the next block.
#include <algorithm>
#include <fstream>
#include <iterator>

#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/continuo.h"
#include "printing/kit/textos.h"
#include "printing/outgoing/rotinas.h"
#include "platform/print/render.h"
#include "tests/host/dados_demo.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/platform/print/sheet.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

using Rotina = void (*)(TF_Nota_Faturada**);

class ContinuoTest : public NotaSaidaTest {
 protected:
  // An invoice whose body is its product rows alone: no seal, delivery
  // place or ICMS observation lines.
  TChavesNota Uma(int itens, int empresa = 1) {
    TNota n;
    n.Empresa = empresa;
    n.Itens = itens;
    const TChavesNota k = Nota(n);
    construtor.Executa(*sessao);
    Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL");
    Sql("UPDATE QUELM_VEN.PEDIDO SET ID_LOCAL_ENTREGA = NULL");
    Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL");
    return k;
  }
  const prn::TPage& Folha(std::size_t pagina) const { return Relatorios().at(0).Pages.at(pagina); }
  std::size_t Folhas() const { return Relatorios().at(0).Pages.size(); }
  // The sum of the item totals printed on the forms before `pagina`.
  double Soma(std::size_t pagina, int coluna = 140) const {
    double s = 0;
    for (std::size_t f = 0; f < pagina; ++f)
      for (const prn::TPlacement& p : Folha(f))
        if (p.Coluna == coluna && p.Linha >= 27 && p.Linha <= 53 && p.Texto.find('*') == std::string::npos)
          s += std::stod(SubstituiTexto(SubstituiTexto(rtl::Trim(p.Texto), ".", ""), ",", "."));
    return s;
  }
  // `n` products of classifications of their own on the invoice.
  void Classificacoes(const TChavesNota& k, int n) {
    construtor.Executa(*sessao);
    for (int i = 0; i < n; ++i) {
      const std::string id = std::to_string(900000 + i);
      Sql("INSERT INTO QUELM_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO, CODIGO_NCM) "
          "VALUES (" + id + ", 'C', '" + std::to_string(10000000 + i) + "')");
      Sql("INSERT INTO QUELM_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, ID_CLASSIFICACAO_FISCAL) VALUES (" + id +
          ", " + id + ", " + id + ")");
      Sql("INSERT INTO QUELM_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, "
          "VALOR_UNITARIO) VALUES (" + notas_teste::Numero(k.Sequencial) + ", " + id + ", 0, 0, 0)");
    }
  }
};

std::string Total(double v) { return rtl::FormatFloat("##,###,##0.00", v); }

TEST_F(ContinuoTest, TwentySixRowsTakeTwoFormsWithTheBodyCarriedAndTheTotalsOnTheLast) {
  const TChavesNota k = Uma(26);
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_continuo));
  ASSERT_EQ(Folhas(), 2u);
  const prn::TPage& um = Folha(0);
  for (int linha = 28; linha <= 52; ++linha) EXPECT_NE(TextoEm(um, linha, 2), "<none>") << linha;
  EXPECT_EQ(TextoEm(um, 53, 10), kit::kATransportarContinuo + Total(Soma(1)));
  EXPECT_EQ(TextoEm(um, 53, 2), "<none>");
  EXPECT_EQ(TextoEm(um, 57, 19), "********");
  EXPECT_EQ(TextoEm(um, 57, 145), "********");  // no totals
  EXPECT_EQ(TextoEm(um, 63, 99), "*");
  EXPECT_EQ(TextoEm(um, 65, 126), "**");
  EXPECT_EQ(TextoEm(um, 67, 151), "********");
  EXPECT_EQ(TextoEm(um, 85, 40), "<none>");  // the stub's client and total: last form only
  EXPECT_EQ(TextoEm(um, 85, 108), "<none>");
  EXPECT_EQ(TextoEm(um, 85, 147), "001001");  // its number: every form
  EXPECT_EQ(TextoEm(um, 21, 107), "1001-1");  // the installments: first form only

  const prn::TPage& dois = Folha(1);
  EXPECT_EQ(TextoEm(dois, 3, 102), "XX");
  EXPECT_EQ(TextoEm(dois, 4, 147), "001001");
  EXPECT_EQ(TextoEm(dois, 85, 147), "001001");
  EXPECT_NE(TextoEm(dois, 13, 3), "<none>");
  EXPECT_EQ(TextoEm(dois, 28, 10), kit::kDeTransporteContinuo + Total(Soma(1)));
  EXPECT_NE(TextoEm(dois, 29, 2), "<none>");  // row 26
  EXPECT_EQ(TextoEm(dois, 30, 2), "<none>");
  EXPECT_EQ(TextoEm(dois, 21, 107), "<none>");
  const std::string total = rtl::FormatFloat("###,###,##0.00", Soma(2));
  EXPECT_EQ(TextoEm(dois, 59, 145), total);
  EXPECT_EQ(TextoEm(dois, 85, 108), "Valor Total: " + total);
  EXPECT_EQ(rtl::Copy(TextoEm(dois, 85, 40), 1, 9), "Cliente: ");
  EXPECT_EQ(Situacao(k), "I");  // marked once, after the last form
}

TEST_F(ContinuoTest, FiftyLinesTakeThreeFormsOfTwentyFiveTwentyFourAndOne) {
  Seleciona({Uma(50)});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_continuo));
  ASSERT_EQ(Folhas(), 3u);
  EXPECT_NE(TextoEm(Folha(1), 52, 2), "<none>");
  EXPECT_EQ(TextoEm(Folha(1), 53, 10), kit::kATransportarContinuo + Total(Soma(2)));
  EXPECT_EQ(TextoEm(Folha(2), 28, 10), kit::kDeTransporteContinuo + Total(Soma(2)));
  EXPECT_NE(TextoEm(Folha(2), 29, 2), "<none>");
  EXPECT_EQ(TextoEm(Folha(2), 30, 2), "<none>");
}

struct TCasoForm {
  const char* Nome;
  Rotina Imprime;
  int Limite;         // rows of a first form
  int Carrega;        // the line of its carry line
  int Caixa, Coluna;  // a box filled on a continued form
  int ColunaTotal;    // the item total's column
};

class FormularioContinuoTest : public ContinuoTest, public ::testing::WithParamInterface<TCasoForm> {};

TEST_P(FormularioContinuoTest, TheRowAfterTheLimitCarriesTheBodyToTheNextForm) {
  const TCasoForm& c = GetParam();
  Seleciona({Uma(c.Limite)});
  ASSERT_FALSE(Roda(c.Imprime));
  EXPECT_EQ(Folhas(), 1u);
  Seleciona({Uma(c.Limite + 1)});
  ASSERT_FALSE(Roda(c.Imprime));
  ASSERT_EQ(Folhas(), 2u);
  EXPECT_EQ(TextoEm(Folha(0), c.Carrega, 10), kit::kATransportarContinuo + Total(Soma(1, c.ColunaTotal)));
  EXPECT_EQ(TextoEm(Folha(0), c.Caixa, c.Coluna), "********");
  EXPECT_EQ(TextoEm(Folha(1), c.Carrega - c.Limite, 10), kit::kDeTransporteContinuo + Total(Soma(1, c.ColunaTotal)));
}

INSTANTIATE_TEST_SUITE_P(Formularios, FormularioContinuoTest,
                         ::testing::Values(TCasoForm{"Continuo", impressao_nota_saida_quorvel_continuo, 25, 53, 59, 145, 140},
                                           TCasoForm{"Novalgo", impressao_nota_saida_novalgo, 24, 52, 56, 145, 110},
                                           TCasoForm{"Oskaveli", impressao_nota_saida_quorvel_oskaveli, 25, 52, 62, 149, 140}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(ContinuoTest, OskaveliPlacesItsCarryLineBeforeTheAsterisksOfTheSameLine) {
  Seleciona({Uma(26)});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_oskaveli));
  std::vector<std::string> linha52;
  for (const prn::TPlacement& p : Folha(0))
    if (p.Linha == 52) linha52.push_back(p.Texto);
  ASSERT_FALSE(linha52.empty());
  EXPECT_EQ(rtl::Copy(linha52.front(), 1, 13), "A TRANSPORTAR");
  EXPECT_EQ(TextoEm(Folha(0), 62, 23), "********");  // the volume fillers on the volumes' line
  EXPECT_EQ(TextoEm(Folha(0), 67, 23), "<none>");
}

// The freight's ICMS, its rate's share of the freight rounded once to the cent.
struct CasoFreteMs {
  const char* frete;
  const char* aliquota;
  const char* textos[3];  // the freight, its ICMS, the rate
};
class ContinuoFreteTest : public ContinuoTest, public ::testing::WithParamInterface<CasoFreteMs> {};

TEST_P(ContinuoFreteTest, ACompanyInMsPrintsTheFreightIcmsLine) {
  const CasoFreteMs& c = GetParam();
  const TChavesNota k = Uma(2);
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_FIS.EMPRESA SET UF = 'MS' WHERE CODIGO_EMPRESA = 1");
  Sql(std::string("UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = ") + c.frete +
      " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Sql("UPDATE QUELM_FIN.CLIENTE SET CODIGO_CIDADE = 4242 WHERE CODIGO_CLIENTE = " + notas_teste::Numero(k.Cliente));
  Sql(std::string("INSERT INTO QUELM_VEN.FRETE_CIDADE (CODIGO_CIDADE, TIPO_FRETE, FRETE, ALIQUOTA_ICMS) VALUES "
                  "(4242, '1', 150, ") +
      c.aliquota + ")");
  Seleciona({k});
  ASSERT_EQ(Um("SELECT COUNT(*) FROM QUELM_VEN.FRETE_CIDADE F, QUELM_MAT.NOTA_SAIDA N, QUELM_FIN.CLIENTE C WHERE "
               "N.SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial) +
               " AND C.CODIGO_CLIENTE = N.CODIGO_CLIENTE AND F.CODIGO_CIDADE = C.CODIGO_CIDADE").AsFloat(), 1);
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_continuo));
  const prn::TPage& p = Folha(0);
  int linha = 0;
  for (const prn::TPlacement& x : p)
    if (x.Coluna == 11 && x.Texto == "Base Cálculo FRETE:") linha = x.Linha;
  ASSERT_GT(linha, 0);
  EXPECT_EQ(TextoEm(p, linha, 30), c.textos[0]);
  EXPECT_EQ(TextoEm(p, linha, 42), "Valor ICMS Frete:");
  EXPECT_EQ(TextoEm(p, linha, 58), c.textos[1]);
  EXPECT_EQ(TextoEm(p, linha, 67), " Aliq:");
  EXPECT_EQ(TextoEm(p, linha, 74), c.textos[2]);
}
INSTANTIATE_TEST_SUITE_P(Valores, ContinuoFreteTest,
                         ::testing::Values(CasoFreteMs{"150", "12", {"   150,00", "    18,00", "12,00"}},
                                           // 16,674999, where four decimals gave 16,6750
                                           CasoFreteMs{"50.03", "33.33", {"    50,03", "    16,67", "33,33"}},
                                           // 3,485 on the half
                                           CasoFreteMs{"20.50", "17", {"    20,50", "     3,49", "17,00"}}));

TEST_F(ContinuoTest, AnotherStatePrintsTheCifText) {
  const TChavesNota k = Uma(2);
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = 150 WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_continuo));
  bool cif = false;
  for (const prn::TPlacement& x : Folha(0))
    cif = cif || (x.Coluna == 11 && x.Texto == "VENDA SOB. CLAUSULA CIF. FRETE INCLUSO NO VALOR DA MERCADORIA......FRETE R$ 150,00");
  EXPECT_TRUE(cif);
}

// The session's statements of a print, in order.
struct TSessao {
  std::vector<std::string> Textos;
  // The first statement that names `texto` from `desde` (npos: none).
  std::size_t Primeiro(const std::string& texto, std::size_t desde = 0) const {
    for (std::size_t i = desde; i < Textos.size(); ++i)
      if (rtl::UpperCase(Textos[i]).find(texto) != std::string::npos) return i;
    return std::string::npos;
  }
};

// The fiscal price list does not depend on the invoice's number: its prices
// are read before the company's series is taken, and the series is held
// without a price lookup, on the forms of the frame that list them; the
// list prints as it did.
TEST_F(ContinuoTest, ThePriceListIsReadBeforeTheSeriesIsTaken) {
  struct TCaso {
    const char* Nome;
    Rotina Imprime;
    int Coluna;  // the first product code's column on line 74; its price at column 11
  };
  const TCaso casos[] = {
      {"Quorvel", impressao_nota_saida_quorvel, 2},
      {"Continuo", impressao_nota_saida_quorvel_continuo, 3},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.Nome);
    const TChavesNota k = Uma(3);
    Sql("UPDATE QUELM.CONFIG_QUELM SET TABELA_PAUTA = 77");
    Sql("DELETE FROM QUELM_VEN.ITEM_TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 77");
    for (int i = 0; i < 3; ++i)
      Sql("INSERT INTO QUELM_VEN.ITEM_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (77, " +
          std::to_string(800010 + i) + ", 99)");
    Seleciona({k});
    TSessao s;
    sessao->SetTrace([&s](const db::TraceEntry& e) { s.Textos.push_back(e.oracleSql); });
    const bool abortou = Roda(c.Imprime);
    sessao->SetTrace(nullptr);
    ASSERT_FALSE(abortou);
    const std::size_t tomada = s.Primeiro("DBMS_LOCK.REQUEST");
    const std::size_t liberada = s.Primeiro("DBMS_LOCK.RELEASE", tomada);
    ASSERT_NE(tomada, std::string::npos);
    ASSERT_NE(liberada, std::string::npos);
    EXPECT_LT(s.Primeiro("ITEM_TABELA_PRECO"), tomada);
    const std::size_t naSerie = s.Primeiro("ITEM_TABELA_PRECO", tomada);
    EXPECT_TRUE(naSerie == std::string::npos || naSerie > liberada) << s.Textos[naSerie];
    const prn::TPage& p = Pagina(0);
    EXPECT_EQ(TextoEm(p, 74, c.Coluna), " 800010");
    EXPECT_EQ(TextoEm(p, 74, 11), "       99,00");
    EXPECT_EQ(TextoEm(p, 76, c.Coluna), " 800012");
    EXPECT_EQ(Situacao(k), "I");
    form->RDprint->ClearReports();
  }
}

TEST_F(ContinuoTest, TheAmountInWordsTakesItsLinesAndStopsAboveTheBody) {
  const TChavesNota k = Uma(2);
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET VALOR_TOTAL = 787878787878.78 WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  const std::string extenso = kit::Extenso(
      Um("SELECT VALOR_TOTAL FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial))
          .AsFloat());
  ASSERT_GT(rtl::Length(extenso), 160);
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_continuo));
  const prn::TPage& p = Folha(0);
  EXPECT_EQ(TextoEm(p, 20, 17), TrocaCaracteresEspeciais(rtl::Copy(extenso, 1, 80)));
  EXPECT_EQ(TextoEm(p, 21, 17), TrocaCaracteresEspeciais(rtl::Copy(extenso, 81, 80)));
  EXPECT_EQ(TextoEm(p, 22, 17), TrocaCaracteresEspeciais(rtl::Copy(extenso, 161, 80)));
  EXPECT_EQ(TextoEm(p, 23, 17), "<none>");
}

struct TCasoNcm {
  const char* Nome;
  Rotina Imprime;
  int Coluna;  // the list's first column
  int Ultima;  // its last line
};

class NcmContinuoTest : public ContinuoTest, public ::testing::WithParamInterface<TCasoNcm> {};

TEST_P(NcmContinuoTest, FortyClassificationCodesStopAboveTheStubOrDriver) {
  const TCasoNcm& c = GetParam();
  const TChavesNota k = Uma(1);
  Classificacoes(k, 40);
  Seleciona({k});
  ASSERT_FALSE(Roda(c.Imprime));
  const prn::TPage& p = Relatorios().at(0).Pages.back();
  int ultima = 0;
  for (const prn::TPlacement& x : p)
    if (rtl::Copy(x.Texto, 1, 2) == "C-") ultima = std::max(ultima, x.Linha);
  EXPECT_EQ(ultima, c.Ultima);
  EXPECT_NE(TextoEm(p, c.Ultima, c.Coluna), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Formularios, NcmContinuoTest,
                         ::testing::Values(TCasoNcm{"Continuo", impressao_nota_saida_quorvel_continuo, 88, 84},
                                           TCasoNcm{"Novalgo", impressao_nota_saida_novalgo, 3, 75},
                                           TCasoNcm{"Oskaveli", impressao_nota_saida_quorvel_oskaveli, 3, 74}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(ContinuoTest, ThePreviewShowsEveryFormDisablesThePrintButtonAndMarksNothing) {
  const TChavesNota k = Uma(30);
  Seleciona({k});
  respostas = {prn::TSetupResposta::Visualizar};
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_continuo));
  ASSERT_EQ(Folhas(), 2u);
  EXPECT_TRUE(Relatorios()[0].Previewed);
  EXPECT_EQ(form->RDprint->OpcoesPreview.BotaoImprimir, prn::Inativo);
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(Titulo(k.Titulos[0]), notas_teste::Numero(k.Numero) + "-1");
  EXPECT_EQ(Sequencia(1), 1000);
}

TEST_F(ContinuoTest, CompanyFiveIsHandedToTheBruvenaForm) {
  Seleciona({Uma(2, 5)});
  EXPECT_TRUE(Roda(impressao_nota_saida_novalgo));
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_EQ(Relatorios()[0].Setup.Linhas, 96);
}

// The operation code in each form's header: its first character, the point,
// the rest; an invoice without a tax row prints the point alone. Read back
// from the stream the report sends.
TEST_F(ContinuoTest, TheOperationCodeKeepsItsPointWhenItIsEmpty) {
  struct TCaso {
    const char* nome;
    Rotina rotina;
    int linha, coluna;
  };
  const TCaso casos[] = {
      {"Continuo", impressao_nota_saida_quorvel_continuo, 10, 55},
      {"Novalgo", impressao_nota_saida_novalgo, 9, 48},
      {"Oskaveli", impressao_nota_saida_quorvel_oskaveli, 9, 55},
  };
  for (const TCaso& c : casos) {
    for (const bool semCodigo : {false, true}) {
      SCOPED_TRACE(std::string(c.nome) + (semCodigo ? ": no code" : ": 5101"));
      const TChavesNota k = Uma(2);
      if (semCodigo)
        Sql("DELETE FROM QUELM_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
      Seleciona({k});
      ASSERT_FALSE(Roda(c.rotina));
      const prn::TReport& r = Relatorios().at(0);
      const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
      ASSERT_FALSE(d.Pages.empty());
      EXPECT_EQ(TextoEm(d.Pages[0], c.linha, c.coluna), semCodigo ? "." : "5.101");
    }
  }
}

// The demo's two-form invoice 570101: its previews equal its paper cell by
// cell, the text preview the stream's texts from their cells, the PDF every
// character where its pitch puts it. On line 72 of the second form the base,
// right-justified, is struck after the operation code it overlaps: its
// blank leaves the code's last figure.
TEST_F(ContinuoTest, BothPreviewsOfTheDemosTwoFormInvoiceEqualItsPaperCellByCell) {
  dados_demo::Carrega(*sessao);
  TChavesNota k;
  k.Sequencial = 570101;
  k.Romaneio = Um("SELECT SEQUENCIAL_ROMANEIO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 570101").AsFloat();
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_continuo));
  const prn::TReport& r = Relatorios().at(0);
  ASSERT_TRUE(r.Printed);
  std::ifstream spool(pasta + "/spool", std::ios::binary);
  const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(spool), {}));
  const std::string pdf = pasta + "/previa.pdf";
  std::ofstream(pdf, std::ios::binary) << prn::ReportPdf(r.Pages, r.Setup);
  const auto pdfLines = PdfLines(pdf, prn::PitchOf(d.DefaultFormat), d.LinesPerInch);
  ASSERT_EQ(d.Pages.size(), 2u);
  ASSERT_EQ(r.Pages.size(), 2u);
  ASSERT_EQ(pdfLines.size(), 2u);
  auto iguais = [](const std::vector<std::string>& previa, const std::vector<std::string>& papel) {
    EXPECT_EQ(previa.size(), papel.size());
    for (std::size_t l = 0; l < std::min(previa.size(), papel.size()); ++l)
      EXPECT_EQ(previa[l], papel[l]) << "line " << l + 1;
  };
  for (std::size_t f = 0; f < 2; ++f) {
    SCOPED_TRACE("form " + std::to_string(f + 1));
    {
      SCOPED_TRACE("text");
      iguais(Trimmed(prn::PageText(r.Pages[f], r.Setup)), StreamLines(d.Pages[f]));
    }
    {
      SCOPED_TRACE("PDF");
      iguais(pdfLines[f], PaperLines(d.Pages[f], d.DefaultFormat));
    }
  }
  const std::vector<std::string> segunda = PaperLines(d.Pages[1], d.DefaultFormat);
  ASSERT_GE(segunda.size(), 72u);
  EXPECT_NE(segunda[71].find(" 5101 106.904,07 "), std::string::npos) << segunda[71];
}

}  // namespace
}  // namespace saidatest
