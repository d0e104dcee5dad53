// The goods-and-services form of Ombrix (goods and services carried over
// pages apart, the services' IRRF lines, the print dialog and the forced
// preview) and the one-page forms of its group (Drusenval, Pelvo, Olvira).
#include <fstream>
#include <iterator>
#include <string>

#include "framework/U_Rotinas.h"
#include "printing/kit/selecao.h"
#include "printing/standalone/rotinas.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/standalone/nota_avulsa_fixture.h"

namespace avulsatest {
namespace {

class OmbrixTest : public NotaAvulsaTest {
 protected:
  // An invoice of company 3: `bens` goods and `servicos` services of 1000
  // (description `descricao`, IRRF `irrf`).
  TChavesNota Uma(double numero, int bens, int servicos = 0, double irrf = 0, const std::string& descricao = "SERVICO",
                  int empresa = 3) {
    const TChavesNota k = Nota(numero, bens + servicos, empresa);
    Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL");
    const std::string seq = notas_teste::Numero(k.Sequencial);
    Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'P' WHERE SEQUENCIAL_NOTA_SAIDA = " + seq);
    if (servicos > 0)
      Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'S', VALOR_TOTAL = 1000, IRRF = " + notas_teste::Numero(irrf) +
          ", DESCRICAO = '" + descricao + "' WHERE SEQUENCIAL_NOTA_SAIDA = " + seq +
          " AND CODIGO_PRODUTO >= " + std::to_string(900010 + bens));  // the builder's items after the goods
    return k;
  }
  // Prints through the print dialog; `daPreview`: the user prints from the preview.
  bool Ombrix(bool daPreview = true) {
    dialogos.AnswerPrint(true);
    Relatorio().Dialogs.Preview = [daPreview](prn::TRDprint&, const prn::TPreviewFiles&) { return daPreview; };
    return Imprime(impressao_nota_avulsa_ombrix);
  }
  int Conta(const std::string& texto) const {
    int n = 0;
    for (const prn::TPage& p : Paginas())
      for (const prn::TPlacement& x : p) n += x.Texto == texto;
    return n;
  }
};

TEST_F(OmbrixTest, ElevenGoodsCarryTheirTotalToASecondPage) {
  const TChavesNota k = Uma(3001, 11);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Ombrix());
  ASSERT_EQ(Paginas().size(), 2u);
  for (int linha = 30; linha <= 39; ++linha) EXPECT_NE(TextoEm(Pagina(1), linha, 125), "<none>") << linha;
  double total = 0;
  for (const prn::TPlacement& x : Pagina(1))
    if (x.Coluna == 125 && x.Linha >= 30 && x.Linha <= 39)
      total += std::stod(SubstituiTexto(SubstituiTexto(rtl::Trim(x.Texto), ".", ""), ",", "."));
  EXPECT_EQ(TextoEm(Pagina(1), 40, 28), "A TRANSPORTAR....    " + rtl::FormatFloat("##,###,##0.00", total));
  EXPECT_EQ(TextoEm(Pagina(1), 66, 23), "**********");  // the boxes of a continued page
  EXPECT_EQ(TextoEm(Pagina(2), 26, 8), "DE TRANSPORTE ..... " + rtl::FormatFloat("###,###,##0.00", total));
  EXPECT_NE(TextoEm(Pagina(2), 27, 125), "<none>");  // row 11
  EXPECT_EQ(TextoEm(Pagina(2), 28, 125), "<none>");
  EXPECT_NE(TextoEm(Pagina(2), 19, 130), "<none>");  // the server time of a continued page
  EXPECT_EQ(TextoEm(Pagina(1), 19, 130), "<none>");
  EXPECT_EQ(Situacao(k.Sequencial), "I");  // printed from the preview
}

TEST_F(OmbrixTest, ALongServicePrintsInPiecesOfEightyAndItsIrrfLineCarriesTheRunningTotal) {
  const std::string descricao = std::string(80, 'A') + std::string(80, 'B') + std::string(10, 'C');
  const TChavesNota k = Uma(3001, 0, 2, 2, descricao);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Ombrix());
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 52, 20), std::string(80, 'A'));
  EXPECT_EQ(TextoEm(p, 53, 20), std::string(80, 'B'));
  EXPECT_EQ(TextoEm(p, 54, 20), std::string(10, 'C'));
  EXPECT_EQ(TextoEm(p, 55, 8), "Imposto de Renda Retido na Fonte 2% : 20,00");
  const auto irrf = paginas::Em(p, 55, 8);
  ASSERT_EQ(irrf.size(), 1u);
  EXPECT_EQ(irrf[0].Formatos, prn::Comprimir12);
  EXPECT_EQ(Conta("Imposto de Renda Retido na Fonte 2% : 40,00"), 1);  // the second item's line
}

// The IRRF running total is the exact sum of the services' shares, rounded
// once where printed: 16,674999 after the first, 33,349998 after both.
TEST_F(OmbrixTest, TheIrrfRunningTotalIsRoundedOnceAtTheCent) {
  const TChavesNota k = Uma(3001, 0, 2, 33.33);
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET VALOR_TOTAL = 50.03 WHERE TIPO = 'S' AND SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Ombrix());
  EXPECT_EQ(Conta("Imposto de Renda Retido na Fonte 33% : 16,67"), 1);
  EXPECT_EQ(Conta("Imposto de Renda Retido na Fonte 33% : 33,35"), 1);
}

TEST_F(OmbrixTest, OneGoodAndThirteenServicesEndWithEveryItemPrintedOnce) {
  const TChavesNota k = Uma(3001, 1, 13, 0, "SERVICO DE DESOSSA");
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Ombrix());
  EXPECT_EQ(Conta("SERVICO DE DESOSSA"), 13);
  int bens = 0;
  for (const prn::TPage& p : Paginas())
    for (const prn::TPlacement& x : p) bens += x.Coluna == 16 && x.Texto.rfind("CORTE BOVINO", 0) == 0;
  EXPECT_EQ(bens, 1);
}

TEST_F(OmbrixTest, ACancelledPrintDialogPrintsAndWritesNothing) {
  const TChavesNota k = Uma(3001, 2);
  Seleciona({k.Sequencial});
  dialogos.AnswerPrint(false);
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_ombrix));
  EXPECT_EQ(Relatorios(), 0);
  EXPECT_EQ(Situacao(k.Sequencial), "G");
}

TEST_F(OmbrixTest, AClosedPreviewMarksNothing) {
  const TChavesNota k = Uma(3001, 2);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Ombrix(false));
  EXPECT_EQ(Relatorios(), 1);
  EXPECT_EQ(Situacao(k.Sequencial), "G");
}

// ---- Drusenval, Pelvo, Olvira ------------------------------------------------------------

TEST_F(OmbrixTest, CompanyThreeOnDrusenvalPrintsOmbrixPagesThenTheSilentAbort) {
  const TChavesNota k = Uma(3001, 2);
  Seleciona({k.Sequencial});
  dialogos.AnswerPrint(true);
  Relatorio().Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return true; };
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_drusenval));
  ASSERT_EQ(Relatorios(), 1);
  EXPECT_EQ(TextoEm(Pagina(1), 7, 102), "XX");  // Ombrix's place
}

TEST_F(OmbrixTest, ASelectionMixingCompaniesIsRefused) {
  const TChavesNota tres = Uma(3001, 2), um = Uma(3002, 2, 0, 0, "", 1);
  Seleciona({tres.Sequencial, um.Sequencial});
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_drusenval));
  EXPECT_EQ(Relatorios(), 0);
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::EmpresasMisturadas({1, 3})});
}

TEST_F(OmbrixTest, TwentyOneLinesAreRefusedBeforeAnythingIsPlaced) {
  const TChavesNota vinte = Uma(3001, 20, 0, 0, "", 1);
  Seleciona({vinte.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_drusenval));
  EXPECT_NE(TextoEm(Pagina(1), 54, 11), "<none>");  // the twentieth item
  const TChavesNota vinteUma = Uma(3002, 21, 0, 0, "", 1);
  Seleciona({vinteUma.Sequencial});
  const int antes = Relatorios();
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_drusenval));
  EXPECT_EQ(Relatorios(), antes);  // nothing delivered
  EXPECT_EQ(dialogos.Messages().back(), "A nota possui mais itens que o permitido!");
  EXPECT_EQ(Situacao(vinteUma.Sequencial), "G");
}

// The observations start on the line right after the last item, read back
// from the stream that reaches the port.
TEST_F(OmbrixTest, TheObservationsFollowTheLastItemOnTheNextLine) {
  struct Caso {
    const char* nome;
    void (*rotina)(TF_Nota_Avulsa*, prn::TRDprint*);
    int primeiroItem, colunaCodigo, colunaTexto;
  };
  const Caso casos[] = {
      {"Drusenval", impressao_nota_avulsa_drusenval, 35, 11, 20},
      {"Pelvo", ImpressaoNotaAvulsaPelvo, 32, 11, 20},
      {"Olvira", impressao_nota_avulsa_olvira, 34, 11, 20},
  };
  double numero = 3001;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TChavesNota k = Nota(numero++, 3, 1);
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'OBSERVACAO DO CORPO' WHERE SEQUENCIAL_NOTA_SAIDA = " +
        notas_teste::Numero(k.Sequencial));
    Seleciona({k.Sequencial});
    ASSERT_FALSE(Imprime(c.rotina));
    std::ifstream porta(saida, std::ios::binary);
    const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(porta), {}));
    ASSERT_EQ(d.Pages.size(), 1u);
    const prn::TPage& p = d.Pages[0];
    for (int i = 0; i < 3; ++i) EXPECT_NE(TextoEm(p, c.primeiroItem + i, c.colunaCodigo), "<none>") << i;
    EXPECT_EQ(TextoEm(p, c.primeiroItem + 3, c.colunaTexto), "OBSERVACAO DO CORPO");
    EXPECT_EQ(TextoEm(p, c.primeiroItem + 4, c.colunaTexto), "ICMS 12% CONFORME RICMS");
    EXPECT_EQ(TextoEm(p, c.primeiroItem + 5, c.colunaTexto), "<none>");
  }
}

// The operation code: its first character, the point, the rest; an invoice
// without a tax row has none and prints the point alone.
TEST_F(OmbrixTest, TheOperationCodePrintsItsPointEvenWhenItIsEmpty) {
  double numero = 3001;
  for (const bool semCodigo : {false, true}) {
    SCOPED_TRACE(semCodigo ? "no code" : "5101");
    const TChavesNota k = Nota(numero++, 2, 1);
    if (semCodigo)
      Sql("DELETE FROM QUELM_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
    Seleciona({k.Sequencial});
    ASSERT_FALSE(Imprime(impressao_nota_avulsa_drusenval));
    std::ifstream porta(saida, std::ios::binary);
    const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(porta), {}));
    ASSERT_EQ(d.Pages.size(), 1u);
    EXPECT_EQ(TextoEm(d.Pages[0], 14, 58), semCodigo ? "." : "5.101");
  }
}

TEST_F(OmbrixTest, PelvoPrintsItsTitlesOnLinesTwentyThreeTwentyFiveAndTwentySix) {
  TNota extra;
  extra.Titulos = 5;
  const TChavesNota k = Nota(3001, 2, 1, extra);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(ImpressaoNotaAvulsaPelvo));
  const prn::TPage& p = Pagina(1);
  for (int coluna : {59, 85, 113, 139}) {
    EXPECT_NE(TextoEm(p, 23, coluna), "<none>") << coluna;
    EXPECT_NE(TextoEm(p, 25, coluna), "<none>") << coluna;
    EXPECT_NE(TextoEm(p, 26, coluna), "<none>") << coluna;
  }
  EXPECT_EQ(TextoEm(p, 23, 165), "<none>");
}

TEST_F(OmbrixTest, OlviraPrintsABlankCarrierAndNoIcmsBaseWithoutIcms) {
  TNota extra;
  extra.Transportadora = false;
  const TChavesNota k = Nota(3001, 2, 1, extra);
  Sql("UPDATE QUELM_FIS.TRIBUTACAO_SAIDA SET IMPOSTO_DEBITADO = 0 WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_olvira));
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 67, 12), " ");
  EXPECT_EQ(TextoEm(p, 60, 23), "0,00");
}

}  // namespace
}  // namespace avulsatest
