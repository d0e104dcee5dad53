// The Marvique form: the carry-over tested before each row (no page after an
// exact fill), the body observation printed among the items, and the
// carrier's document by its kind of person.
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"

namespace {

using avulsagrupos::Comecam;
using avulsagrupos::TextoEm;
using notas_teste::TChavesNota;

// Prepares the shared rows without ICMS observations, so that the item area holds just items and
// the body observation. Imprime answers the print dialog with yes before calling the routine; Item
// and Total read the expected codes and sums from the tables in item order.
class MarviqueTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  void SetUp() override {
    // An override replaces the base SetUp, so it has to be called, and first, because the lines
    // below use the session and the builder.
    avulsagrupos::NotaAvulsaGruposTest::SetUp();
    construtor.Nota({});  // the shared rows
    // The builder's rows must reach the database before the DELETE, otherwise there would be no
    // groups to delete yet.
    construtor.Executa(*sessao);
    Sql("DELETE FROM QUELM_VEN.ITEM_GRUPO_ICMS");  // no item-area observations
  }
  void Imprime() {
    // The answer must be in place before the routine runs, since it asks during the call. The test
    // of the cancelled dialog therefore calls the routine directly.
    dialogos.AnswerPrint(true);
    impressao_nota_avulsa_marvique(form.get(), &rd);
  }
  std::string Item(const TChavesNota& k, int n) {
    const std::string c = Um("SELECT CODIGO_PRODUTO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                             notas_teste::Numero(k.Sequencial) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO OFFSET " +
                             std::to_string(n - 1) + " LIMIT 1");
    // Right-justified in 7 columns, so the code must not be longer than that.
    return std::string(7 - c.size(), ' ') + c;
  }
  std::string Total(const TChavesNota& k, int n, const char* mascara) {
    return rtl::FormatFloat(mascara, rtl::StrToFloat(Um(
                                         "SELECT SUM(VALOR_TOTAL) FROM (SELECT VALOR_TOTAL FROM "
                                         "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                         notas_teste::Numero(k.Sequencial) +
                                         " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT " + std::to_string(n) + ") X")));
  }
};

// Page 1 holds 17 items on rows 19 to 35 and the carry-over on row 36. On page 2 the amount
// brought forward takes row 19 itself, so item 18 starts on row 20 and that page has room for 16
// items.
TEST_F(MarviqueTest, EighteenItemsCarryAt36AndBringForwardOnRow19) {
  const TChavesNota k = Nota(18);
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 19, 2), Item(k, 1));
  EXPECT_EQ(TextoEm(p1, 35, 2), Item(k, 17));
  EXPECT_EQ(TextoEm(p1, 36, 28), "A TRANSPORTAR....    " + Total(k, 17, "##,###,##0.00"));
  EXPECT_EQ(TextoEm(p1, 42, 12), "******");
  // The mask pads the number with zeros to six digits.
  EXPECT_EQ(TextoEm(p1, 63, 144), rtl::FormatFloat("000000", k.Numero));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 19, 10), "DE TRANSPORTE .....  " + Total(k, 17, "###,###,##0.00"));
  EXPECT_EQ(TextoEm(p2, 20, 2), Item(k, 18));
  EXPECT_EQ(TextoEm(p2, 11, 1), TextoEm(p1, 11, 1));
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(rd.RefusalCount(), 0);
}

struct TCasoPaginas {
  const char* Nome;
  int Itens;
  std::size_t Paginas;
};

class MarviquePaginas : public MarviqueTest, public ::testing::WithParamInterface<TCasoPaginas> {};

// The page-full test runs before a row: a page that the last row fills adds
// no further page.
TEST_P(MarviquePaginas, AnExactFillAddsNoPage) {
  // The counts fill the last page to row 35 exactly: 17 items for one page, and 17 + 16 = 33 for
  // two, as the later page loses its first row to the amount brought forward. A test made after a
  // row would open one page too many here.
  const TCasoPaginas& c = GetParam();
  const TChavesNota k = Nota(c.Itens);
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), c.Paginas);
  // The label must also be missing on a full last page, since no row follows it.
  EXPECT_EQ(Comecam(Paginas().back(), "A TRANSPORTAR"), 0);
  EXPECT_EQ(TextoEm(Paginas().back(), 35, 2), Item(k, c.Itens));
}

INSTANTIATE_TEST_SUITE_P(Marvique, MarviquePaginas,
                         ::testing::Values(TCasoPaginas{"OnePage", 17, 1}, TCasoPaginas{"TwoPages", 33, 2}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(MarviqueTest, ABodyObservationOf300CharactersTakesThreeRowsAtColumn1) {
  notas_teste::TNota n;
  // Built directly through the builder, because the length of the body observation has to be set
  // before the invoice is written.
  n.Origem = notas_teste::TOrigem::Avulsa;
  n.Itens = 2;
  n.TamanhoObservacaoCorpo = 300;
  const TChavesNota k = construtor.Nota(n);
  construtor.Executa(*sessao);
  Seleciona({k.Sequencial});
  Imprime();
  // Generated again with the same length; the comparison relies on the builder giving the same
  // text both times.
  const std::string obs = notas_teste::TConstrutorNotas::Texto(300);
  const prn::TPage& p = Pagina(1);
  // The two items take rows 19 and 20, so the observation starts on row 21. It is cut at 130
  // characters: 130 + 130 + 40 = 300, with the last 40 on row 23.
  EXPECT_EQ(TextoEm(p, 21, 1), obs.substr(0, 130));
  EXPECT_EQ(TextoEm(p, 22, 1), obs.substr(130, 130));
  EXPECT_EQ(TextoEm(p, 23, 1), obs.substr(260));
  EXPECT_TRUE(avulsagrupos::LinhaVazia(p, 24));
}

TEST_F(MarviqueTest, ABodyObservationBreaksAtEveryCarriageReturn) {
  const TChavesNota k = Nota(1);
  // The line feed after the carriage return must neither show in the text nor take a row of its
  // own: with one item on row 19, the two parts stand on rows 20 and 21.
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'PRIMEIRA' || CHR(13) || CHR(10) || 'SEGUNDA' "
      "WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  Imprime();
  EXPECT_EQ(TextoEm(Pagina(1), 20, 1), "PRIMEIRA");
  EXPECT_EQ(TextoEm(Pagina(1), 21, 1), "SEGUNDA");
}

// Tipo may be null, in which case no entity is created and the carrier isn't linked to one.
struct TCasoTransportadora {
  const char* Nome;
  const char* Tipo;  // the carrier entity's kind; none: no entity
  const char* Cgc;
  const char* Texto;
};

class MarviqueTransportadora : public MarviqueTest, public ::testing::WithParamInterface<TCasoTransportadora> {};

TEST_P(MarviqueTransportadora, TheCarriersDocumentFollowsItsKindOfPerson) {
  const TCasoTransportadora& c = GetParam();
  const TChavesNota k = Nota(1);
  const std::string transportadora =
      "(SELECT SEQUENCIAL_TRANSPORTADORA FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial) + ")";
  // The entity's own document is just '0', so the printed digits can only come from the carrier's
  // CGC; the entity contributes the kind of person.
  if (c.Tipo)
    Sql(std::string("INSERT INTO QUELM_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
                    "VALUES (990001, 990001, 'TRANSPORTES RODOFRIO LTDA', '0', '") +
        c.Tipo + "')");
  // CGC is replaced in all cases, but the link to the entity is added only where the entity was
  // inserted.
  Sql(std::string("UPDATE QUELM_VEN.TRANSPORTADORA SET CGC = '") + c.Cgc + "'" +
      (c.Tipo ? ", ID_ENTIDADE = 990001" : "") + " WHERE SEQUENCIAL_TRANSPORTADORA = " + transportadora);
  Seleciona({k.Sequencial});
  Imprime();
  EXPECT_EQ(TextoEm(Pagina(1), 47, 128), c.Texto);
}

// Kind J punctuates 14 digits as 12.345.678/0001-90 and kind F punctuates 11 as 123.456.789-01.
// The same 14 digits without an entity print as stored, and so does ISENTO, which has no digits to
// punctuate.
INSTANTIATE_TEST_SUITE_P(
    Marvique, MarviqueTransportadora,
    ::testing::Values(TCasoTransportadora{"Company", "J", "12345678000190", "12.345.678/0001-90"},
                      TCasoTransportadora{"Person", "F", "12345678901", "123.456.789-01"},
                      TCasoTransportadora{"NoEntityAsStored", nullptr, "12345678000190", "12345678000190"},
                      TCasoTransportadora{"NoDigitsAsStored", "J", "ISENTO", "ISENTO"}),
    [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(MarviqueTest, ACancelledDialogPrintsAndMarksNothing) {
  const TChavesNota k = Nota(1);
  Seleciona({k.Sequencial});
  // A declined dialog must end the run before a report exists, so there is nothing to deliver and
  // the status stays "G".
  dialogos.AnswerPrint(false);
  impressao_nota_avulsa_marvique(form.get(), &rd);
  EXPECT_TRUE(rd.Reports().empty());
  EXPECT_EQ(Situacao(k), "G");
}

}  // namespace
