// The Ludovena forms: the rural property of the host form bound into the main
// query, the carry-over two rows below the items, the company's sequence
// with the six-digit rule, the IPI columns of the newer form, and a run
// that fails on the way.
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"

namespace {

using avulsagrupos::Comecam;
using avulsagrupos::TextoEm;
using notas_teste::TChavesNota;

using TRotina = void (*)(TF_Nota_Avulsa*, prn::TRDprint*);

// Serves both Ludovena routines: Imprime takes the routine as a function pointer and defaults to
// the older form, so the tests of the newer one reuse the same invoices and queries. Expected
// values are read from the tables by item position and compared with the recorded pages.
class LudovenaTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  void Imprime(TRotina rotina = impressao_nota_avulsa_ludovena) { rotina(form.get(), &rd); }
  // The column name is pasted into the statement, so it must be a plain column name of the item
  // table. n counts from 1.
  std::string Item(const TChavesNota& k, int n, const std::string& coluna) {
    return Um("SELECT " + coluna + " FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
              notas_teste::Numero(k.Sequencial) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO OFFSET " +
              std::to_string(n - 1) + " LIMIT 1");
  }
  std::string Total(const TChavesNota& k, int n, const char* mascara) {
    return rtl::FormatFloat(mascara, rtl::StrToFloat(Um(
                                         "SELECT SUM(VALOR_TOTAL) FROM (SELECT VALOR_TOTAL FROM "
                                         "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                         notas_teste::Numero(k.Sequencial) +
                                         " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT " + std::to_string(n) + ") X")));
  }
  // The code as the item row prints it (right-justified in 7).
  std::string Codigo(const TChavesNota& k, int n) {
    const std::string c = Item(k, n, "CODIGO_PRODUTO");
    // The pad width is an unsigned difference, so a code may have at most 7 characters.
    return std::string(7 - c.size(), ' ') + c;
  }
};

// The property's texts contain apostrophes, which would break a statement that pasted them in. The
// test checks both ends: the page shows them unchanged, and the recorded statements don't contain
// them.
TEST_F(LudovenaTest, ARuralPropertyPrintsAsTypedAndNeverEntersTheStatementText) {
  // The doubled apostrophes are SQL escapes; the stored values are SITIO D'Avila and O'Leary.
  // BAIRRO is left NULL on purpose for the dot expected below.
  Sql("INSERT INTO QUELM_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, BAIRRO, INSCRICAO_PRODUTOR, "
      "CIDADE, CEP, UF, CNPJ) VALUES (77, 'SITIO D''Avila', NULL, '123/0001', 'O''Leary', '13000123', 'MG', "
      "'12.345.678/0001-90')");
  form->IdPropriedadeRural = 77;
  const TChavesNota k = Nota(2);
  Seleciona({k.Sequencial});
  std::vector<std::string> textos;
  // Installed after the INSERT above, whose own text contains the searched names and would make
  // the check fail.
  sessao->SetTrace([&](const db::TraceEntry& e) { textos.push_back(e.oracleSql); });
  Imprime();
  // Detached before the queries below, so the list holds the statements of the print run alone,
  // and the callback doesn't outlive the vector it refers to.
  sessao->SetTrace(nullptr);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 13, 24), "SITIO D'Avila");
  EXPECT_EQ(TextoEm(p, 13, 81), ".");
  EXPECT_EQ(TextoEm(p, 15, 24), "O'Leary");
  EXPECT_EQ(TextoEm(p, 15, 92), "MG");
  EXPECT_EQ(TextoEm(p, 15, 102), "123/0001");
  EXPECT_EQ(TextoEm(p, 11, 101), "12.345.678/0001-90");
  // Without a recorded statement the loop would check nothing and still pass.
  ASSERT_FALSE(textos.empty());
  for (const std::string& t : textos) {
    EXPECT_EQ(t.find("Avila"), std::string::npos) << t;
    EXPECT_EQ(t.find("Leary"), std::string::npos) << t;
    EXPECT_EQ(t.find("12.345.678"), std::string::npos) << t;
  }
  EXPECT_EQ(Situacao(k), "I");
  // The property's state is not just printed: the run also stores it in the invoice.
  EXPECT_EQ(Um("SELECT UF FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
               notas_teste::Numero(k.Sequencial)),
            "MG");
}

// Items 1 to 14 take rows 19 to 32, row 33 stays blank and the carry-over stands on row 34. On
// page 2 the amount brought forward takes row 18, just above the item area, so item 15 starts on
// row 19 like the first item of page 1.
TEST_F(LudovenaTest, FifteenItemsCarryTwoRowsBelowTheItemsAndRestartOnRow18) {
  const TChavesNota k = Nota(15);
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 19, 24), Codigo(k, 1));
  EXPECT_EQ(TextoEm(p1, 32, 24), Codigo(k, 14));
  EXPECT_TRUE(avulsagrupos::LinhaVazia(p1, 33));
  EXPECT_EQ(TextoEm(p1, 34, 32), "A TRANSPORTAR....    " + Total(k, 14, "##,###,##0.00"));
  EXPECT_EQ(TextoEm(p1, 41, 24), "******");
  EXPECT_EQ(TextoEm(p1, 50, 64), "DIVERSAS");
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 18, 32), "DE TRANSPORTE .....  " + Total(k, 14, "###,###,##0.00"));
  EXPECT_EQ(TextoEm(p2, 19, 24), Codigo(k, 15));
  EXPECT_EQ(Comecam(p2, "A TRANSPORTAR"), 0);
  // The continued page's postal code is written NNNNN-NNN.
  const std::string cep = TextoEm(p1, 13, 109);
  // The first page gives the eight digits unbroken, so the expected text is cut from it: 13000123
  // would become 13000-123.
  EXPECT_EQ(TextoEm(p2, 13, 109), cep.substr(0, 5) + "-" + cep.substr(5, 3));
  EXPECT_EQ(rd.RefusalCount(), 0);
}

// Thirteen items and the invoice's ICMS-group observation are fourteen
// lines: one page; the blank row before the observation takes no line.
TEST_F(LudovenaTest, FourteenLinesStayOnOnePageAndTheObservationFollowsABlankRow) {
  const TChavesNota k = Nota(13);
  Seleciona({k.Sequencial});
  Imprime();
  // Items fill rows 19 to 31 and the observation stands on row 33. If the blank row 32 counted as
  // a line, the total would be 15 and a second page would appear.
  ASSERT_EQ(Paginas().size(), 1u);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(Comecam(p, "A TRANSPORTAR"), 0);
  EXPECT_EQ(TextoEm(p, 31, 24), Codigo(k, 13));
  EXPECT_TRUE(avulsagrupos::LinhaVazia(p, 32));
  EXPECT_EQ(TextoEm(p, 33, 24), "ICMS 12% CONFORME RICMS");
  EXPECT_EQ(avulsagrupos::FormatosEm(p, 33, 24), prn::Comprimir17);
}

TEST_F(LudovenaTest, TheMillionIsSkippedAndTheTitleLineShowsTheWholeNumber) {
  const TChavesNota k = Nota(2);
  // The next number would be 1000000, whose last six digits are all zero. The run takes 1000001
  // instead, prints 000001 in the six-digit boxes and stores the whole number in the invoice, its
  // title and the sequence.
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999 WHERE CODIGO_EMPRESA = 1");
  Seleciona({k.Sequencial});
  Imprime();
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 3, 130), "000001");
  EXPECT_EQ(TextoEm(p, 64, 124), "000001");
  // rfind with position 0 tests for a prefix; the due date after it is left open.
  EXPECT_EQ(TextoEm(p, 16, 45).rfind("Titulo : 1000001-1  VENC : ", 0), 0u) << TextoEm(p, 16, 45);
  EXPECT_EQ(NumeroNota(k), "1000001");
  EXPECT_EQ(Sequencia(1), "1000001");
  EXPECT_EQ(Titulo(k.Titulos[0]), "1000001-1");
  EXPECT_EQ(Situacao(k), "I");
}

// With the value 1 this form neither numbers nor marks: the invoice prints its own 777, its status
// stays "G" and the sequence stays at 1000. The Kelvorin form marks its invoices under the same
// setting.
TEST_F(LudovenaTest, WithTheNumberingOffTheInvoiceKeepsItsNumberAndNothingIsWritten) {
  const TChavesNota k = Nota(2, 1, 777);
  Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 1");
  Seleciona({k.Sequencial});
  Imprime();
  EXPECT_EQ(TextoEm(Pagina(1), 3, 130), "777");
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(NumeroNota(k), "777");
  EXPECT_EQ(Sequencia(1), "1000");
}

// A query that fails halfway: the report is ended (nothing reaches the
// printer), the error reaches the host and nothing is marked.
TEST_F(LudovenaTest, AFailingQueryStillEndsTheReport) {
  const TChavesNota k = Nota(3);
  Seleciona({k.Sequencial});
  // Armed after the invoice is created and selected, so that the fault hits a statement of the
  // print run and not the preparation.
  falhas->Arma(TPontoFalha::Comando, "ID_ITEM_SAIDA_PRODUTO");
  EXPECT_THROW(Imprime(), db::EDBEngineError);
  // Disarmed before the status is read, so the check itself can't trip the fault.
  falhas->Desarma();
  EXPECT_FALSE(rd.Aberto());
  // Accepts either no report or a last report without pages; the empty test comes first because
  // back() needs an element.
  EXPECT_TRUE(rd.Reports().empty() || rd.Reports().back().Pages.empty());
  EXPECT_EQ(Situacao(k), "G");
}

// The rate and the value are SQL text, not numbers, so that a case can pass NULL. Taxa and Valor
// are the exact printed texts, blanks included.
struct TCasoIpi {
  const char* Nome;
  const char* Ipi;       // rate, SQL
  const char* IpiValor;  // value, SQL
  const char* Taxa;      // at 127
  const char* Valor;     // at 129
};

class LudovenaNovoIpi : public LudovenaTest, public ::testing::WithParamInterface<TCasoIpi> {};

TEST_P(LudovenaNovoIpi, TheIpiRateAndValuePrintFrom127And129) {
  const TCasoIpi& c = GetParam();
  const TChavesNota k = Nota(1);
  // The ICMS rate is fixed at 12 in the same statement, so the neighbouring column can be checked
  // whatever the IPI case does.
  Sql(std::string("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET IPI = ") + c.Ipi + ", IPI_VALOR = " + c.IpiValor +
      ", ICMS = 12 WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  Imprime(ImpressaoNotaAvulsaLudovenaNovo);
  const prn::TPage& p = Pagina(1);
  // "100%" starts at 127 and is four columns wide, so it reaches 130, past the start of the value
  // at 129. Both texts are still found whole, each at its own starting column.
  EXPECT_EQ(TextoEm(p, 19, 127), c.Taxa);
  EXPECT_EQ(TextoEm(p, 19, 129), c.Valor);
  EXPECT_EQ(TextoEm(p, 19, 123), "12%");
  EXPECT_EQ(TextoEm(p, 19, 24), Codigo(k, 1));
}

// The value is right-justified in nine columns: 12.5 becomes four blanks and 12,50. A NULL rate
// keeps its width as two blanks before the percent sign, while a zero value is still printed as
// 0,00.
INSTANTIATE_TEST_SUITE_P(Ludovena, LudovenaNovoIpi,
                         ::testing::Values(TCasoIpi{"Ten", "10", "12.5", "10%", "    12,50"},
                                           TCasoIpi{"HundredRunsPastItsBox", "100", "1", "100%", "     1,00"},
                                           TCasoIpi{"NullRate", "NULL", "0", "  %", "     0,00"}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(LudovenaTest, TheOldFormPrintsTheIcmsRateInFiveColumnsAndAPercentForNone) {
  const TChavesNota k = Nota(2);
  // A missing rate leaves four blanks and the percent sign, five columns in all, at 133 rather
  // than at 123 as in the newer form.
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET ICMS = NULL WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  Imprime();
  EXPECT_EQ(TextoEm(Pagina(1), 19, 133), "    %");
}

}  // namespace
