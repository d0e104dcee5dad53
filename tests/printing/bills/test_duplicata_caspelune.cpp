// The Caspelune duplicata: the title value times its index, the refusals
// before anything is printed, a cancelled setup skipping one title.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "printing/bills/U_Impressao_Duplicata_Caspelune.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/bills/duplicata_fixture.h"

namespace duplicatatest {
namespace {

using notas_teste::TChavesNota;
using notas_teste::TNota;
using saidatest::TextoEm;

// Each test stores an invoice, lists it under CHAVE 1, picks it with Seleciona and runs the form
// through Roda, which is expected to give false when the run completes and true when it is
// refused. What came out is then read from Duplicatas() by line and column, from Mensagens(), or
// from the bytes at the port. NotaComIndice must come before the run, since it sets the titles'
// values and index as well as the CHAVE 1 row.
class CaspeluneTest : public DuplicataTest {
 protected:
  // The invoice's titles of 1000 on an index of `fator` (none: no index).
  TChavesNota NotaComIndice(double fator, bool indice = true) {
    const TChavesNota k = Nota(TNota{});
    Seleciona({});
    Sql("INSERT INTO QUELM_FIN.INDICE (CODIGO_INDICE, MASCARA, DESCRICAO) SELECT 990010, '0.00', 'IGPM'"
        " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS (SELECT 1 FROM QUELM_FIN.INDICE WHERE CODIGO_INDICE = 990010)");
    // An existing rate for 990010 is kept, whatever its value, so `fator` counts just when there
    // is none yet. Changing the factor later takes an UPDATE.
    Sql("INSERT INTO QUELM_FIN.VALOR_INDICE_DATA (CODIGO_INDICE, DATA, VALOR) SELECT 990010,"
        " TO_DATE('01/01/2024', 'DD/MM/YYYY'), " + notas_teste::Numero(fator) +
        " FROM QUELM_COMPAT.DUAL WHERE NOT EXISTS (SELECT 1 FROM QUELM_FIN.VALOR_INDICE_DATA WHERE CODIGO_INDICE = 990010)");
    // An UPDATE that matches no row is no SQL error, so the titles must already be stored here.
    // Without an index the text NULL goes in unquoted and clears the column.
    for (double t : k.Titulos)
      Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = 1000, CODIGO_INDICE = " +
          std::string(indice ? "990010" : "NULL") + " WHERE SEQUENCIAL_TITULO_RECEBER = " + notas_teste::Numero(t));
    Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, " + notas_teste::Numero(k.Sequencial) + ")");
    return k;
  }
  void SetUp() override {
    DuplicataTest::SetUp();
    // A row left under CHAVE 1 would add another invoice to the one the test lists.
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 1");
  }
};

TEST_F(CaspeluneTest, TheTitleValueTimesItsIndexInFiguresAndWords) {
  const TChavesNota k = NotaComIndice(1.5);
  Seleciona({k});
  ASSERT_FALSE(Roda(impressao_duplicata_caspelune));
  ASSERT_EQ(Duplicatas().size(), 2u);
  const prn::TPage& pagina = Duplicatas()[0].Pages.at(0);
  EXPECT_EQ(TextoEm(pagina, 12, 30), "  1.500,00");
  // The expected words come from the speller itself, so this test pins their case and place; the
  // next one pins the spelling.
  const std::string palavras = rtl::AnsiUpperCase(rtl::ValorPorExtenso(1500));
  // Keeps 42 - size() from wrapping round, as it is unsigned. Here 22 letters and blanks, one
  // blank and 20 asterisks fill the 43 columns.
  ASSERT_LT(palavras.size(), 43u);
  EXPECT_EQ(TextoEm(pagina, 24, 28), palavras + " " + std::string(42 - palavras.size(), '*'));
  EXPECT_EQ(TextoEm(pagina, 25, 28), std::string(43, '*'));
  // every letter of the month upper-cased
  EXPECT_EQ(TextoEm(pagina, 7, 39), "05 DE MARÇO DE 2024");
  EXPECT_TRUE(form->RDPrintDup->Refusals().empty());
}

// The value times the index rounded once, to the cent: the figure and the
// words read back from the stream that reached the port are of that one
// value, where the figure came from the product held to four decimals and
// the words from a double the speller rounded down.
TEST_F(CaspeluneTest, TheFigureAndTheWordsAreOfTheProductRoundedOnce) {
  struct Caso {
    double valor, fator;
    const char* figura;
    const char* palavras;
  };
  // Row three gives 1.000,00, but held to four decimals first it would be 1.000,0050 and then
  // 1.000,01. Row four likewise would pass through 16,6750 to 16,68 instead of 16,67.
  const Caso casos[] = {
      {1000, 1.5, "  1.500,00", "MIL E QUINHENTOS REAIS"},
      {100.50, 1.01, "    101,51", "CENTO E UM REAIS E CINQUENTA E UM CENTAVOS"},   // 101,505
      {1000, 1.000004995, "  1.000,00", "MIL REAIS"},                               // 1.000,004995
      {50.03, 0.3333, "     16,67", "DEZESSEIS REAIS E SESSENTA E SETE CENTAVOS"},  // 16,674999
  };
  const TChavesNota k = NotaComIndice(1);
  Seleciona({k});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.figura);
    Sql("UPDATE QUELM_FIN.VALOR_INDICE_DATA SET VALOR = " + notas_teste::Numero(c.fator) +
        " WHERE CODIGO_INDICE = 990010");
    for (double t : k.Titulos)
      Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = " + notas_teste::Numero(c.valor) +
          " WHERE SEQUENCIAL_TITULO_RECEBER = " + notas_teste::Numero(t));
    // Entregue() must hold this case's bytes, not the previous one's. Removing a file that is not
    // there is no error, so the first pass works too.
    std::filesystem::remove(Porta());
    ASSERT_FALSE(Roda(impressao_duplicata_caspelune));
    const TDecodedEscP d = DecodeEscP(Entregue());
    ASSERT_FALSE(d.Pages.empty());
    EXPECT_EQ(TextoEm(d.Pages[0], 12, 30), c.figura);
    // the words, a blank and asterisks, in pieces of 43
    const std::string linhas = c.palavras + std::string(" ") + std::string(135, '*');
    EXPECT_EQ(TextoEm(d.Pages[0], 24, 28), linhas.substr(0, 43));
    EXPECT_EQ(TextoEm(d.Pages[0], 25, 28), linhas.substr(43, 43));
  }
}

TEST_F(CaspeluneTest, ATitleWithoutAnIndexStopsTheRunBeforeAnyPage) {
  const TChavesNota k = NotaComIndice(1.5, false);
  Seleciona({k});
  EXPECT_TRUE(Roda(impressao_duplicata_caspelune));
  EXPECT_TRUE(Duplicatas().empty());
  EXPECT_FALSE(form->RDPrintDup->Aberto());
  // Both titles lack an index, yet one message is expected: the run stops at the first.
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0], "O título " + Titulo(k.Titulos[0]) + " não tem índice de correção.");
}

TEST_F(CaspeluneTest, ACancelledSetupSkipsThatTitleAndTheRunGoesOn) {
  const TChavesNota k = NotaComIndice(1);
  Seleciona({k});
  // One answer per title, in printing order.
  respostas = {prn::TSetupResposta::Cancelar, prn::TSetupResposta::Confirmar};
  ASSERT_FALSE(Roda(impressao_duplicata_caspelune));
  ASSERT_EQ(Duplicatas().size(), 1u);
  // The cancelled title leaves no entry, so index 0 is the second title.
  EXPECT_EQ(TextoEm(Duplicatas()[0].Pages.at(0), 12, 41), Titulo(k.Titulos[1]));
  EXPECT_TRUE(form->RDPrintDup->Refusals().empty());
}

TEST_F(CaspeluneTest, AVedodoruLoadWithoutTitlesIsRefusedWithAMessage) {
  TNota n;
  // The invoice itself is still listed under CHAVE 1 below, so the refusal comes from its missing
  // titles and not from an empty list.
  n.Titulos = 0;
  const TChavesNota k = Nota(n);
  Seleciona({});
  // The representative reaches the invoice through its order, so the UPDATE of PEDIDO is needed as
  // well as this row.
  Sql("INSERT INTO QUELM_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, TIPO_COMISSAO) VALUES (990002, 3)");
  Sql("UPDATE QUELM_VEN.PEDIDO SET CODIGO_REPRESENTANTE = 990002 WHERE SEQUENCIAL_PEDIDO = " +
      notas_teste::Numero(k.Pedido));
  Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, " + notas_teste::Numero(k.Sequencial) + ")");
  Seleciona({k});
  EXPECT_TRUE(Roda(impressao_duplicata_caspelune));
  EXPECT_TRUE(Duplicatas().empty());
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_NE(Mensagens()[0].find("não têm títulos"), std::string::npos) << Mensagens()[0];
}

}  // namespace
}  // namespace duplicatatest
