// The Kelvorin form: the carry-over one row below the items, its own number
// whatever the form numbering, the marking committed after delivery, and
// the installments in due-date order.
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"

namespace {

using avulsagrupos::Comecam;
using avulsagrupos::TextoEm;
using notas_teste::TChavesNota;

// Prints through the host form and the recording printer, then compares the text found at a row
// and column with values read back from the database. A test creates its invoices, changes rows by
// SQL where needed, selects the invoices by key and calls Imprime; pages and tables are examined
// after that. The expected item codes and sums come from queries, so they follow whatever products
// and prices the fixture generated.
class KelvorinTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  void Imprime() { impressao_nota_avulsa_kelvorin(form.get(), &rd); }
  // n counts from 1, hence OFFSET n - 1. The order by item key must be the order in which the form
  // prints, or the row comparisons below would look at the wrong item.
  std::string Item(const TChavesNota& k, int n) {
    const std::string c = Um("SELECT CODIGO_PRODUTO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                             notas_teste::Numero(k.Sequencial) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO OFFSET " +
                             std::to_string(n - 1) + " LIMIT 1");
    // Right-justified in 8 columns: a code of 5 characters gets 3 blanks in front. The code must
    // not be longer than 8, because the subtraction is unsigned.
    return std::string(8 - c.size(), ' ') + c;
  }
  // Sums the first n items. The LIMIT has to sit in the inner query: on the outer one it would
  // apply to the single row of the sum and cut nothing. The mask is a parameter because the two
  // carry-over lines format the same sum differently.
  std::string Total(const TChavesNota& k, int n, const char* mascara) {
    return rtl::FormatFloat(mascara, rtl::StrToFloat(Um(
                                         "SELECT SUM(VALOR_TOTAL) FROM (SELECT VALOR_TOTAL FROM "
                                         "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                         notas_teste::Numero(k.Sequencial) +
                                         " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT " + std::to_string(n) + ") X")));
  }
  std::string Serie(const TChavesNota& k) {
    return Um("SELECT SERIE FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
              notas_teste::Numero(k.Sequencial));
  }
};

// The item area holds 14 rows, 21 to 34, so item 15 opens page 2 on row 21 again. The first page
// carries the sum of items 1 to 14 forward and the second repeats that same sum.
TEST_F(KelvorinTest, FifteenRowsLeaveRow35BlankAndCarryOn36) {
  const TChavesNota k = Nota(15);
  // Without the ICMS groups no observation line joins the item area, so the page break depends on
  // the 15 items alone.
  Sql("DELETE FROM QUELM_VEN.ITEM_GRUPO_ICMS");
  Seleciona({k.Sequencial});
  Imprime();
  // An assertion that stops the test, since page 2 is read below.
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 21, 1), Item(k, 1));
  EXPECT_EQ(TextoEm(p1, 34, 1), Item(k, 14));
  EXPECT_TRUE(avulsagrupos::LinhaVazia(p1, 35));
  EXPECT_EQ(TextoEm(p1, 36, 28), "A TRANSPORTAR....    " + Total(k, 14, "##,###,##0.00"));
  EXPECT_EQ(TextoEm(p1, 63, 124), rtl::FloatToStr(k.Numero));
  EXPECT_EQ(TextoEm(p1, 42, 14), "******");
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 20, 10), "DE TRANSPORTE .....  " + Total(k, 14, "###,###,##0.00"));
  EXPECT_EQ(TextoEm(p2, 21, 1), Item(k, 15));
  EXPECT_EQ(TextoEm(p2, 2, 90), "X");
  EXPECT_EQ(TextoEm(p2, 3, 124), rtl::FloatToStr(k.Numero));
  // The last page has nothing left to carry, so the label must be missing there.
  EXPECT_EQ(Comecam(p2, "A TRANSPORTAR"), 0);
  EXPECT_EQ(rd.RefusalCount(), 0);
}

// The ICMS groups stay in place here. Two items fill rows 21 and 22, row 23 is left blank and the
// observation lands on row 24, in compressed type and from column 7 instead of the item column.
TEST_F(KelvorinTest, AnIcmsObservationFollowsTheItemsAfterABlankRow) {
  const TChavesNota k = Nota(2);
  Seleciona({k.Sequencial});
  Imprime();
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 22, 1), Item(k, 2));
  EXPECT_TRUE(avulsagrupos::LinhaVazia(p, 23));
  EXPECT_EQ(TextoEm(p, 24, 7), "ICMS 12% CONFORME RICMS");
  EXPECT_EQ(avulsagrupos::FormatosEm(p, 24, 7), prn::Comprimir17);
}

// Controla is written to CONTROLA_FORMULARIO before the run. Serie is what the invoice must hold
// afterwards: "U" for 1 and "1" for 0.
struct TCasoControla {
  const char* Nome;
  int Controla;
  const char* Serie;  // after the marking
};

class KelvorinNumeros : public KelvorinTest, public ::testing::WithParamInterface<TCasoControla> {};

// Three invoices print their own numbers, whatever the form numbering; each
// is marked and committed once delivered; its number, titles and the
// company's sequence are left alone.
TEST_P(KelvorinNumeros, ThreeInvoicesPrintTheirOwnNumbersAndAreMarked) {
  const TCasoControla& c = GetParam();
  // Consecutive numbers let the loop derive the expected one from the index: i = 2 gives 4713 on
  // page 3. This also checks that the pages follow the order of the selection.
  std::vector<TChavesNota> notas = {Nota(1, 1, 4711), Nota(1, 1, 4712), Nota(1, 1, 4713)};
  Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = " + std::to_string(c.Controla));
  Seleciona({notas[0].Sequencial, notas[1].Sequencial, notas[2].Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const std::string numero = std::to_string(4711 + i);
    EXPECT_EQ(TextoEm(Pagina(i + 1), 3, 124), numero);
    EXPECT_EQ(TextoEm(Pagina(i + 1), 63, 124), numero);
    // Read through another connection: committed.
    EXPECT_EQ(Situacao(notas[i]), "I");
    EXPECT_EQ(Serie(notas[i]), c.Serie);
    EXPECT_EQ(NumeroNota(notas[i]), numero);
    EXPECT_EQ(Titulo(notas[i].Titulos[0]), numero + "-1");
  }
  // All three numbers are above 1000, so a form that raised the sequence to the printed number
  // would show here.
  EXPECT_EQ(Sequencia(1), "1000");
}

// The generator turns Nome into the test's suffix, so the names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Kelvorin, KelvorinNumeros,
                         ::testing::Values(TCasoControla{"FormsNotNumbered", 1, "U"},
                                           TCasoControla{"FormsNumbered", 0, "1"}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(KelvorinTest, APreviewMarksNothing) {
  const TChavesNota k = Nota(1);
  Seleciona({k.Sequencial});
  // Set before the run, because the routine has to find the report already in preview mode; the
  // status then stays "G" instead of turning to "I".
  rd.OpcoesPreview.Preview = true;
  Imprime();
  EXPECT_EQ(Situacao(k), "G");
}

// Due dates in date order: 20/12/2026 before 05/01/2027, though its text
// sorts after it.
TEST_F(KelvorinTest, TheInstallmentsComeInDueDateOrderTwoToALine) {
  // The first title receives the later date, so printing the titles in the order of the list would
  // fail as well as sorting the dates as text.
  const TChavesNota k = Nota(1);
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATE '2027-01-05' WHERE SEQUENCIAL_TITULO_RECEBER = " +
      notas_teste::Numero(k.Titulos[0]));
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = DATE '2026-12-20' WHERE SEQUENCIAL_TITULO_RECEBER = " +
      notas_teste::Numero(k.Titulos[1]));
  Seleciona({k.Sequencial});
  Imprime();
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 17, 24), "20/12/2026");
  // Both installments share row 17: the earlier one has its date at column 24, the later one at
  // column 89.
  EXPECT_EQ(TextoEm(p, 17, 89), "05/01/2027");
  // The title number has to move together with its date, so the second title's number stands in
  // the first position.
  EXPECT_EQ(TextoEm(p, 17, 2), Titulo(k.Titulos[1]));
}

}  // namespace
