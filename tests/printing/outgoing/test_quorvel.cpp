// The Quorvel group's forms: the company hand-over by the selection's one
// company, the amount in words and the installments beside it, the plants'
// installments, the fiscal price list and the ICMS summary that stops above
// the classification codes, the producer line and the receipt stub.
#include <fstream>
#include <iterator>

#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"
#include "printing/outgoing/rotinas.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

class QuorvelTest : public NotaSaidaTest {
 protected:
  TChavesNota Uma(int empresa, int itens = 2, int titulos = 2) {
    TNota n;
    n.Empresa = empresa;
    n.Itens = itens;
    n.Titulos = titulos;
    return Nota(n);
  }
  // The first `quantos` products of the builder in the fiscal price list,
  // priced above their unit value.
  void Pauta(int quantos) {
    construtor.Executa(*sessao);
    Sql("UPDATE QUELM.CONFIG_QUELM SET TABELA_PAUTA = 77");
    for (int i = 0; i < quantos; ++i)
      Sql("INSERT INTO QUELM_VEN.ITEM_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (77, " +
          std::to_string(800010 + i) + ", 99)");
  }
};

TEST_F(QuorvelTest, CompanyFourIsHandedToTheCastreloFormAndTheDispatcherPrintsNothing) {
  Seleciona({Uma(4), Uma(4)});
  EXPECT_TRUE(Roda(impressao_nota_saida_quorvel));  // the hand-over ends with the silent abort
  ASSERT_EQ(Relatorios().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(0), 3, 87), "XX");  // Castrelo's place
  EXPECT_EQ(Relatorios()[0].Setup.Linhas, 96);
}

TEST_F(QuorvelTest, ASelectionOfCompaniesFourAndFiveIsRefusedAndNothingPrints) {
  const TChavesNota quatro = Uma(4), cinco = Uma(5);
  Seleciona({quatro, cinco});
  EXPECT_TRUE(Roda(impressao_nota_saida_quorvel));
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_EQ(Mensagens(), std::vector<std::string>{kit::EmpresasMisturadas({4, 5})});
  EXPECT_EQ(Situacao(quatro), "G");
  EXPECT_EQ(Situacao(cinco), "G");
  EXPECT_EQ(Sequencia(4), 1000);
}

TEST_F(QuorvelTest, TheAmountInWordsTakesThreeLinesAndTheFirstInstallmentTheLastOfThem) {
  const TChavesNota k = Uma(1, 2, 6);
  construtor.Executa(*sessao);
  const double valor = 787878787878.78;
  const std::string extenso = kit::Extenso(valor);
  ASSERT_GT(rtl::Length(extenso), 160);
  Sql(std::string("UPDATE QUELM_MAT.NOTA_SAIDA SET VALOR_TOTAL = 787878787878.78") +
      " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 25, 14), TrocaCaracteresEspeciais(rtl::Copy(extenso, 1, 80)));
  EXPECT_EQ(TextoEm(p, 27, 14), TrocaCaracteresEspeciais(rtl::Copy(extenso, 161, 80)));
  // six titles: five printed from line 27, one a line
  EXPECT_EQ(TextoEm(p, 27, 101), "1001-1");
  EXPECT_EQ(TextoEm(p, 31, 101), "1001-5");
  EXPECT_EQ(TextoEm(p, 32, 101), "<none>");
}

TEST_F(QuorvelTest, ThirteenProductsUnderTheirListPriceListTwelveInThreeColumns) {
  const TChavesNota k = Uma(1, 13);
  Pauta(13);
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 72, 2), "Pauta Fiscal:");
  for (int coluna : {2, 26, 50}) {
    EXPECT_EQ(TextoEm(p, 73, coluna), "Produto   Valor Pauta");
    for (int linha = 74; linha <= 77; ++linha) EXPECT_NE(TextoEm(p, linha, coluna), "<none>") << linha << coluna;
  }
  EXPECT_EQ(TextoEm(p, 74, 2), " 800010");
  EXPECT_EQ(TextoEm(p, 74, 11), "       99,00");
  EXPECT_EQ(TextoEm(p, 73, 74), "<none>");  // no fourth column
}

TEST_F(QuorvelTest, TheIcmsSummaryStopsOnTheLineAboveTheClassificationCodes) {
  const TChavesNota k = Uma(3);
  construtor.Executa(*sessao);
  // The session's company (the invoice's here) prints the summary; every other one does not.
  Sql("UPDATE QUELM_VEN.PARAMETROS SET PERCENTUAL_BASE = CASE WHEN CODIGO_EMPRESA = 3 THEN 0 ELSE 100 END");
  for (int i = 0; i < 7; ++i)
    Sql("INSERT INTO QUELM_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, "
        "CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, OBSERVACAO) VALUES (" +
        notas_teste::Numero(k.Sequencial) + ", 1, 1, 6101, 100, " + std::to_string(i + 1) + ", 1, 'OUTRA')");
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel));
  const prn::TPage& p = Pagina(0);
  for (int linha = 72; linha <= 76; ++linha) EXPECT_NE(TextoEm(p, linha, 81), "<none>") << linha;
  EXPECT_EQ(TextoEm(p, 77, 81), "<none>");
  EXPECT_EQ(TextoEm(p, 77, 84), "A-02023000");
}

// The parameters are those of the company the session works in, not the
// invoice's: an invoice printed from another company's session prints the
// ICMS summary when that company's base percentage is 0, and only then.
TEST_F(QuorvelTest, TheSessionsCompanyParametersDecideTheIcmsSummary) {
  struct Caso {
    const char* nome;
    void (*rotina)(TF_Nota_Faturada**);
    int empresa;  // the invoice's
    int linha, coluna;  // the summary's first row, its code
  };
  const Caso casos[] = {
      {"Quorvel", impressao_nota_saida_quorvel, 3, 72, 81},
      {"Castrelo", impressao_nota_saida_quorvel_castrelo, 4, 55, 54},
      {"Bruvena", impressao_nota_saida_quorvel_bruvena, 5, 51, 54},
      {"Drusenval", impressao_nota_saida_drusenval, 1, 79, 98},
      {"Pelvo", ImpressaoNotaSaidaPelvo, 1, 76, 98},
  };
  const int outra = 7;  // the session's
  for (const Caso& c : casos) {
    for (const bool daSessao : {true, false}) {
      SCOPED_TRACE(std::string(c.nome) + (daSessao ? ": the session's base is 0" : ": the invoice's base is 0"));
      const TChavesNota k = Uma(c.empresa);
      construtor.Executa(*sessao);
      Sql("UPDATE QUELM_VEN.PARAMETROS SET PERCENTUAL_BASE = CASE WHEN CODIGO_EMPRESA = " +
          std::to_string(daSessao ? outra : c.empresa) + " THEN 0 ELSE 100 END");
      Seleciona({k});
      Empresa(outra);
      ASSERT_FALSE(Roda(c.rotina));
      ASSERT_EQ(Relatorios().size(), 1u);
      EXPECT_EQ(TextoEm(Pagina(0), c.linha, c.coluna), daSessao ? "   5101" : "<none>");
    }
  }
}

TEST_F(QuorvelTest, TheProducerLineNamesThePlantOfTheInvoice) {
  const TChavesNota k = Uma(2);
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_FIS.EMPRESA SET SIF = '1702', NOME_PRODUTOR = 'FRIGORIFICO QUORVEL' WHERE CODIGO_EMPRESA = 2");
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel));
  EXPECT_EQ(TextoEm(Pagina(0), 71, 2), "MERCADORIA PRODUZIDA POR FRIGORIFICO QUORVEL SIF 1702");
  EXPECT_EQ(TextoEm(Pagina(0), 86, 104), "Valor Total: " + rtl::Trim(TextoEm(Pagina(0), 59, 145)));
}

TEST_F(QuorvelTest, CastreloPrintsFiveTitlesTheFifthOnTheRightOfLineNineteen) {
  const TChavesNota k = Uma(4, 3, 6);
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_castrelo));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(TextoEm(p, 17, 12), "1001-1");
  EXPECT_EQ(TextoEm(p, 17, 79), "1001-2");
  EXPECT_EQ(TextoEm(p, 18, 12), "1001-3");
  EXPECT_EQ(TextoEm(p, 18, 79), "1001-4");
  EXPECT_EQ(TextoEm(p, 19, 79), "1001-5");
  EXPECT_EQ(TextoEm(p, 19, 12), "<none>");
  // the stub lists the products from line 72
  EXPECT_EQ(TextoEm(p, 72, 9), " 800010");
  EXPECT_EQ(TextoEm(p, 74, 9), " 800012");
  EXPECT_EQ(TextoEm(p, 75, 9), "<none>");  // the seal's row leaves its line empty
  EXPECT_EQ(TextoEm(p, 66, 118), "001001");
}

// Bruvena's first price column holds one product (61) under its heading
// (60); each further column holds four on lines 58 to 61 under its heading
// on line 57, where nothing else stands: on line 60 the heading would print
// over the column's third product. Read back from the stream that reaches
// the spooler.
TEST_F(QuorvelTest, BruvenaHeadsEachFurtherPriceColumnAboveItsProducts) {
  for (const int produtos : {5, 4, 9}) {
    SCOPED_TRACE(produtos);
    const TChavesNota k = Uma(5, produtos, 4);
    Sql("DELETE FROM QUELM_VEN.ITEM_TABELA_PRECO WHERE SEQUENCIAL_TABELA_PRECO = 77");
    Pauta(produtos);
    Seleciona({k});
    ASSERT_FALSE(Roda(impressao_nota_saida_quorvel_bruvena));
    std::ifstream spool(pasta + "/spool", std::ios::binary);
    const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(spool), {}));
    ASSERT_EQ(d.Pages.size(), 1u);
    const prn::TPage& p = d.Pages[0];
    EXPECT_EQ(TextoEm(p, 59, 5), "Pauta Fiscal:");
    EXPECT_EQ(TextoEm(p, 60, 5), "Produto   Valor Pauta");
    EXPECT_EQ(TextoEm(p, 61, 5), " 800010");
    for (int i = 1; i < produtos; ++i) {
      const int coluna = 32 + 27 * ((i - 1) / 4), linha = 58 + (i - 1) % 4;
      EXPECT_EQ(TextoEm(p, linha, coluna), " 80001" + std::to_string(i)) << linha << "/" << coluna;
      if ((i - 1) % 4 == 0) {
        EXPECT_EQ(TextoEm(p, 57, coluna), "Produto   Valor Pauta") << coluna;
        EXPECT_EQ(TextoEm(p, 60, coluna), " 80001" + std::to_string(i + 2)) << coluna;  // nothing over it
      }
    }
    EXPECT_EQ(TextoEm(p, 19, 79), "<none>");  // four titles only
    EXPECT_NE(TextoEm(p, 18, 79), "<none>");
  }
}

// The operation code in each form's header: its first character, the point,
// the rest; an invoice without a tax row prints the point alone. Read back
// from the stream that reaches the spooler.
TEST_F(QuorvelTest, TheOperationCodeKeepsItsPointWhenItIsEmpty) {
  struct Caso {
    const char* nome;
    void (*rotina)(TF_Nota_Faturada**);
    int empresa, linha, coluna;
  };
  const Caso casos[] = {
      {"Ulmacenta", ImpressaoNotaSaidaUlmacenta, 1, 9, 52},
      {"Quorvel", impressao_nota_saida_quorvel, 3, 12, 51},
      {"Castrelo", impressao_nota_saida_quorvel_castrelo, 4, 8, 48},
      {"Bruvena", impressao_nota_saida_quorvel_bruvena, 5, 7, 47},
      {"Drusenval", impressao_nota_saida_drusenval, 1, 14, 58},
      {"Pelvo", ImpressaoNotaSaidaPelvo, 1, 11, 58},
      {"Olvira", impressao_nota_saida_olvira, 1, 13, 58},
  };
  for (const Caso& c : casos) {
    for (const bool semCodigo : {false, true}) {
      SCOPED_TRACE(std::string(c.nome) + (semCodigo ? ": no code" : ": 5101"));
      const TChavesNota k = Uma(c.empresa);
      construtor.Executa(*sessao);
      if (semCodigo)
        Sql("DELETE FROM QUELM_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
      Seleciona({k});
      ASSERT_FALSE(Roda(c.rotina));
      std::ifstream spool(pasta + "/spool", std::ios::binary);
      const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(spool), {}));
      ASSERT_EQ(d.Pages.size(), 1u);
      EXPECT_EQ(TextoEm(d.Pages[0], c.linha, c.coluna), semCodigo ? "." : "5.101");
    }
  }
}

// Pelvo's first text is the expanded invoice number on line 1; every text
// after it stays at its column of the 20 cpi form, the ICMS summary's code
// at 76/98.
TEST_F(QuorvelTest, PelvosStreamPlacesEveryTextAtItsColumnOfTheForm) {
  const TChavesNota k = Uma(1);
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_VEN.PARAMETROS SET PERCENTUAL_BASE = 0");
  Seleciona({k});
  ASSERT_FALSE(Roda(ImpressaoNotaSaidaPelvo));
  std::ifstream spool(pasta + "/spool", std::ios::binary);
  const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(spool), {}));
  ASSERT_EQ(d.Pages.size(), 1u);
  EXPECT_EQ(d.DefaultFormat, prn::Comprimir20);
  EXPECT_EQ(TextoEm(d.Pages[0], 76, 98), "   5101");
  EXPECT_EQ(TextoEm(d.Pages[0], 1, 127), TextoEm(Pagina(0), 1, 127));
  EXPECT_EQ(d.Pages[0], prn::PrintOrder(Pagina(0), Relatorios()[0].Setup));
}

}  // namespace
}  // namespace saidatest
