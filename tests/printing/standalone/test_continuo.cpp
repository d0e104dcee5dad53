// The continuous standalone forms: the body carried from form to form with
// the header repeated and the boxes of a continued form filled, the closing
// blocks and the mark on the last form, the company hand-over, and the
// classification codes that stop above the stub.
#include <string>

#include "framework/U_Rotinas.h"
#include "printing/kit/continuo.h"
#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_fixture.h"

namespace avulsatest {
namespace {

using Rotina = void (*)(TF_Nota_Avulsa*, prn::TRDprint*);

// Each test builds an invoice with a known number of item rows, selects it, prints it, then reads
// the placed texts back by page, line and column. Carried totals are not fixed numbers: Soma adds
// up the item totals found on the earlier pages and Total formats the sum, so a carry line is
// checked against the rows really printed. Imprime tells whether the routine ended in an abort, so
// a test of an ordinary print demands false.
class ContinuoAvulsaTest : public NotaAvulsaTest {
 protected:
  // An invoice whose body is its item rows alone (no ICMS observation).
  TChavesNota Uma(double numero, int itens, int empresa = 1) {
    const TChavesNota k = Nota(numero, itens, empresa);
    // There is no WHERE, so the observation is cleared on every row; its text would otherwise add
    // lines to the body and upset the row limits the tests count on.
    Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL");
    return k;
  }
  // The sum of the item totals at a column on the pages before `pagina`.
  double Soma(int pagina, int coluna) const {
    double s = 0;
    for (int f = 1; f < pagina; ++f)
      for (const prn::TPlacement& p : Pagina(f))
        if (p.Coluna == coluna && p.Linha >= 24 && p.Linha <= 56 && p.Texto.find('*') == std::string::npos)
          s += std::stod(SubstituiTexto(SubstituiTexto(rtl::Trim(p.Texto), ".", ""), ",", "."));
    return s;
  }
  // `n` products of classifications of their own on the invoice.
  void Classificacoes(const TChavesNota& k, int n) {
    // One id serves as key of the classification, key of the product and code of the product, so
    // each item leads to a classification of its own. The ids start again at 990000 on every call.
    for (int i = 0; i < n; ++i) {
      const std::string id = std::to_string(990000 + i);
      Sql("INSERT INTO QUELM_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_CLASSIFICACAO, CODIGO_NCM) "
          "VALUES (" + id + ", 'C', '" + std::to_string(10000000 + i) + "')");
      Sql("INSERT INTO QUELM_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, ID_CLASSIFICACAO_FISCAL) VALUES (" + id +
          ", " + id + ", " + id + ")");
      Sql("INSERT INTO QUELM_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_NOTA_SAIDA, CODIGO_PRODUTO, DESCRICAO, QUANTIDADE, "
          "VALOR_UNITARIO, VALOR_TOTAL) VALUES (" + notas_teste::Numero(k.Sequencial) + ", " + id + ", 'X', 1, 1, 1)");
    }
  }
};

// The mask of the carry lines. The products total of the last form has one digit more in its mask
// and is formatted in the test.
std::string Total(double v) { return rtl::FormatFloat("##,###,##0.00", v); }

TEST_F(ContinuoAvulsaTest, TwentySixRowsTakeTwoFormsWithTheBodyCarriedAndTheTotalsOnTheLast) {
  const TChavesNota k = Uma(2001, 26);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel_continuo));
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& um = Pagina(1);
  for (int linha = 28; linha <= 52; ++linha) EXPECT_NE(TextoEm(um, linha, 2), "<none>") << linha;
  EXPECT_EQ(TextoEm(um, 53, 10), kit::kATransportarContinuo + Total(Soma(2, 140)));
  EXPECT_EQ(TextoEm(um, 57, 19), "********");
  EXPECT_EQ(TextoEm(um, 57, 145), "********");  // no totals
  EXPECT_EQ(TextoEm(um, 63, 99), "*");
  EXPECT_EQ(TextoEm(um, 65, 126), "**");
  EXPECT_EQ(TextoEm(um, 85, 40), "<none>");
  EXPECT_EQ(TextoEm(um, 85, 149), "002001");  // the stub's number on every form
  EXPECT_EQ(TextoEm(um, 21, 107), "2001-1");  // titles: first form only

  const prn::TPage& dois = Pagina(2);
  EXPECT_EQ(TextoEm(dois, 3, 103), "XX");
  EXPECT_EQ(TextoEm(dois, 4, 149), "002001");
  EXPECT_EQ(TextoEm(dois, 85, 149), "002001");
  EXPECT_EQ(TextoEm(dois, 28, 10), kit::kDeTransporteContinuo + Total(Soma(2, 140)));
  EXPECT_NE(TextoEm(dois, 29, 2), "<none>");  // row 26
  EXPECT_EQ(TextoEm(dois, 30, 2), "<none>");
  EXPECT_EQ(TextoEm(dois, 21, 107), "<none>");
  // Soma(3, 140) takes in both forms, while the two carry lines above use Soma(2, 140), the first
  // form alone.
  EXPECT_EQ(TextoEm(dois, 59, 145), rtl::FormatFloat("###,###,##0.00", Soma(3, 140)));
  EXPECT_EQ(rtl::Copy(TextoEm(dois, 85, 40), 1, 9), "Cliente: ");
  EXPECT_EQ(Situacao(k.Sequencial), "I");
}

// A continued form gives its first body line to the brought-forward total, so it holds 24 rows
// where the first holds 25: 25 + 24 + 1 = 50. The carry on the second form is cumulative, covering
// 49 rows.
TEST_F(ContinuoAvulsaTest, FiftyLinesTakeThreeFormsOfTwentyFiveTwentyFourAndOne) {
  const TChavesNota k = Uma(2001, 50);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel_continuo));
  ASSERT_EQ(Paginas().size(), 3u);
  EXPECT_EQ(TextoEm(Pagina(2), 53, 10), kit::kATransportarContinuo + Total(Soma(3, 140)));
  EXPECT_NE(TextoEm(Pagina(3), 29, 2), "<none>");
  EXPECT_EQ(TextoEm(Pagina(3), 30, 2), "<none>");
}

struct TCasoForm {
  const char* Nome;
  Rotina Imprime;
  int Limite;       // rows of a first form
  int Carrega;      // the line of its carry line
  int ColunaTotal;  // the item total's column
};

class FormularioAvulsoTest : public ContinuoAvulsaTest, public ::testing::WithParamInterface<TCasoForm> {};

// Both sides of the limit are tried: exactly Limite rows must stay on one form, and one row more
// must open a second.
TEST_P(FormularioAvulsoTest, TheRowAfterTheLimitCarriesTheBodyToTheNextForm) {
  const TCasoForm& c = GetParam();
  const TChavesNota cheia = Uma(2001, c.Limite);
  Seleciona({cheia.Sequencial});
  ASSERT_FALSE(Imprime(c.Imprime));
  EXPECT_EQ(Paginas().size(), 1u);
  const TChavesNota mais = Uma(2002, c.Limite + 1);
  Seleciona({mais.Sequencial});
  ASSERT_FALSE(Imprime(c.Imprime));
  ASSERT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), c.Carrega, 10), kit::kATransportarContinuo + Total(Soma(2, c.ColunaTotal)));
  // The brought-forward line takes the place of the first item row, found by subtraction: for
  // Continuo 53 - 25 = 28, for Quintelas 56 - 32 = 24.
  EXPECT_EQ(TextoEm(Pagina(2), c.Carrega - c.Limite, 10), kit::kDeTransporteContinuo + Total(Soma(2, c.ColunaTotal)));
}

INSTANTIATE_TEST_SUITE_P(
    Formularios, FormularioAvulsoTest,
    ::testing::Values(TCasoForm{"Continuo", impressao_nota_avulsa_quorvel_continuo, 25, 53, 140},
                      TCasoForm{"Novalgo", impressao_nota_avulsa_quorvel_novalgo, 24, 52, 110},
                      TCasoForm{"Oskaveli", impressao_nota_avulsa_quorvel_oskaveli, 25, 52, 140},
                      TCasoForm{"Quintelas", ImpressaoNotaAvulsaQuintelasVorsimba, 32, 56, 136}),
    [](const auto& i) { return std::string(i.param.Nome); });

// The place of the "XX" mark tells the forms apart: column 107 here, 103 in the Continuo form and
// 87 in Castrelo's.
TEST_F(ContinuoAvulsaTest, CompaniesFourAndFivePrintInTheQuintelasForm) {
  const TChavesNota quatro = Uma(2001, 2, 4), cinco = Uma(2002, 2, 5);
  Seleciona({quatro.Sequencial, cinco.Sequencial});
  ASSERT_FALSE(Imprime(ImpressaoNotaAvulsaQuintelasVorsimba));
  ASSERT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 3, 107), "XX");
  EXPECT_EQ(TextoEm(Pagina(2), 3, 107), "XX");
}

TEST_F(ContinuoAvulsaTest, TheContinuoFormHandsCompanyFourToTheCastreloForm) {
  const TChavesNota quatro = Uma(2001, 2, 4);
  Seleciona({quatro.Sequencial});
  EXPECT_TRUE(Imprime(impressao_nota_avulsa_quorvel_continuo));  // the hand-over ends with the silent abort
  // A single page shows that the Continuo form adds none of its own to the one printed by the form
  // it handed over to.
  ASSERT_EQ(Paginas().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina(1), 3, 87), "XX");  // Castrelo's place
}

struct TCasoNcm {
  const char* Nome;
  Rotina Imprime;
  // Ultima is the lowest line that may hold a code, and Coluna is a column where that line must be
  // filled.
  int Coluna, Ultima;
};

class NcmAvulsoTest : public ContinuoAvulsaTest, public ::testing::WithParamInterface<TCasoNcm> {};

// The invoice's own row and the 40 added ones make 41, more than a first form holds, so the codes
// are looked for on the last page.
TEST_P(NcmAvulsoTest, FortyClassificationCodesStopAboveTheStub) {
  const TCasoNcm& c = GetParam();
  const TChavesNota k = Uma(2001, 1);
  Classificacoes(k, 40);
  Seleciona({k.Sequencial});
  ASSERT_FALSE(Imprime(c.Imprime));
  const prn::TPage& p = Paginas().back();
  int ultima = 0;
  for (const prn::TPlacement& x : p)
    if (rtl::Copy(x.Texto, 1, 2) == "C-") ultima = std::max(ultima, x.Linha);
  EXPECT_EQ(ultima, c.Ultima);
  EXPECT_NE(TextoEm(p, c.Ultima, c.Coluna), "<none>");
}

INSTANTIATE_TEST_SUITE_P(Formularios, NcmAvulsoTest,
                         ::testing::Values(TCasoNcm{"Continuo", impressao_nota_avulsa_quorvel_continuo, 88, 84},
                                           TCasoNcm{"Novalgo", impressao_nota_avulsa_quorvel_novalgo, 3, 83},
                                           TCasoNcm{"Oskaveli", impressao_nota_avulsa_quorvel_oskaveli, 3, 83}),
                         [](const auto& i) { return std::string(i.param.Nome); });

// Thirty rows pass Oskaveli's limit of 25, so the preview has to show a continued form too. The
// invoice must stay at "G", where a delivered print leaves "I".
TEST_F(ContinuoAvulsaTest, APreviewShowsEveryFormDisablesThePrintButtonAndMarksNothing) {
  const TChavesNota k = Uma(2001, 30);
  Seleciona({k.Sequencial});
  Relatorio().OpcoesPreview.Preview = true;
  ASSERT_FALSE(Imprime(impressao_nota_avulsa_quorvel_oskaveli));
  EXPECT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(Relatorio().OpcoesPreview.BotaoImprimir, prn::Inativo);
  EXPECT_EQ(Situacao(k.Sequencial), "G");
}

}  // namespace
}  // namespace avulsatest
