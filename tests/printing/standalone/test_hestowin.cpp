// The Hestowin family of standalone-invoice forms: numbering from the
// company's sequence (the six-digit rule, no sequence row, two connections
// at once), the carry-over rows, and Mervaso's parameters.
#include <future>
#include <set>
#include <string>
#include <vector>

#include "printing/standalone/rotinas.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"
#include "tests/support/impressao_numerada.h"

namespace {

using avulsagrupos::Comecam;
using avulsagrupos::FormatosEm;
using avulsagrupos::TextoEm;
using notas_teste::TChavesNota;

using TRotina = void (*)(TF_Nota_Avulsa*, prn::TRDprint*);

// The tests set up the database first (invoice, sequence, parameters), select the invoice and only
// then run a form's routine, which reads that state. Results are checked on both sides: the texts
// placed on the page, and the number, status, titles and sequence stored afterwards. A delivered
// print must change both together, while a preview or a refusal must leave the stored side as it
// was.
class HestowinTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  // The answer is queued before the call because the routine asks for it while running. Exceptions
  // of the routine pass through to the test.
  void Imprime(TRotina rotina) {
    dialogos.AnswerPrint(true);
    rotina(form.get(), &rd);
  }
  // The sequence holds the last number given, so after SequenciaEm(41) the next invoice takes 42.
  // This is an UPDATE only: a company with no row still has none afterwards.
  void SequenciaEm(double n, int empresa = 1) {
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = " + notas_teste::Numero(n) +
        " WHERE CODIGO_EMPRESA = " + std::to_string(empresa));
  }
  // Any earlier row is deleted first, so the company ends with exactly one. `valores` is pasted
  // into the SQL as it stands and must give four values in the order of the columns: type mark,
  // IPI, base percentage, freight.
  void Parametros(int empresa, const std::string& valores) {
    Sql("DELETE FROM QUELM_VEN.PARAMETROS WHERE CODIGO_EMPRESA = " + std::to_string(empresa));
    Sql("INSERT INTO QUELM_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_TIPO_NOTA, IMPRIME_IPI_NOTA, PERCENTUAL_BASE, "
        "IMPRIME_FRETE_NOTA) VALUES (" +
        std::to_string(empresa) + ", " + valores + ")");
  }
  // Mervaso prints into the host's page, previewed; the preview's print
  // button is pressed.
  void Mervaso() {
    // The page size has to be set before the routine runs, since this form does not bring its own.
    rd.TamanhoQteLinhas = 72;
    rd.TamanhoQteColunas = 166;
    rd.Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return true; };
    Imprime(impressao_nota_avulsa_mervaso);
  }
};

TEST_F(HestowinTest, AnInvoiceTakesTheCompanysNextNumberAndKeepsItWhenDelivered) {
  const TChavesNota k = Nota(3);
  SequenciaEm(41);
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_hestowin);
  EXPECT_EQ(TextoEm(Pagina(1), 3, 86), "000042");
  EXPECT_EQ(FormatosEm(Pagina(1), 3, 86), prn::Normal10);
  EXPECT_EQ(TextoEm(Pagina(1), 61, 86), "000042");
  EXPECT_EQ(NumeroNota(k), "42");
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(Sequencia(1), "42");
  EXPECT_EQ(Titulo(k.Titulos[0]), "42-1");
  EXPECT_EQ(Titulo(k.Titulos[1]), "42-2");
  EXPECT_EQ(rd.RefusalCount(), 0);
}

struct TCasoNumero {
  const char* Nome;
  TRotina Rotina;
  double Sequencia;
  // Compared with both the invoice and the company's sequence, which must end on the same number.
  const char* Numero;  // stored
  const char* Texto;   // printed in the header
  int Linha, Coluna;
  prn::TFormatos Formatos;
};

class HestowinNumeros : public HestowinTest, public ::testing::WithParamInterface<TCasoNumero> {};

// After 999999 comes 1000000, whose last six digits are all zeros: Hestowin skips it, stores
// 1000001 and prints "000001". HestowinNorte stores 1000000 and prints all seven digits.
TEST_P(HestowinNumeros, TheSixDigitRuleIsHestowinsOwn) {
  const TCasoNumero& c = GetParam();
  const TChavesNota k = Nota(2);
  SequenciaEm(c.Sequencia);
  Seleciona({k.Sequencial});
  Imprime(c.Rotina);
  EXPECT_EQ(NumeroNota(k), c.Numero);
  EXPECT_EQ(Sequencia(1), c.Numero);
  EXPECT_EQ(TextoEm(Pagina(1), c.Linha, c.Coluna), c.Texto);
  EXPECT_EQ(FormatosEm(Pagina(1), c.Linha, c.Coluna), c.Formatos);
}

// The format is part of each case: Hestowin prints 42 in Normal10 but 1000001 with no format of
// its own, and the other two forms use none.
INSTANTIATE_TEST_SUITE_P(
    Hestowin, HestowinNumeros,
    ::testing::Values(
        TCasoNumero{"HestowinShort", impressao_nota_avulsa_hestowin, 41, "42", "000042", 3, 86, prn::Normal10},
        TCasoNumero{"HestowinSkipsSixZeros", impressao_nota_avulsa_hestowin, 999999, "1000001", "000001", 3, 86, 0},
        TCasoNumero{"NorteWhole", impressao_nota_avulsa_hestowinnorte, 999999, "1000000", "1000000", 2, 88, 0},
        TCasoNumero{"Saltrevo", impressao_nota_avulsa_saltrevo, 41, "42", "000042", 4, 86, 0}),
    [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(HestowinTest, ACompanyWithoutASequenceRowIsRefusedBeforeAnythingIsWritten) {
  const TChavesNota k = Nota(2);
  Sql("DELETE FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
  Seleciona({k.Sequencial});
  // The answer is for the refusal message, not for the print dialog, so the routine is called
  // directly rather than through Imprime.
  dialogos.Answer(ui::mrOk);
  EXPECT_THROW(impressao_nota_avulsa_hestowin(form.get(), &rd), rtl::EAbort);
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::SemSequencia(1)});
  EXPECT_FALSE(rd.Aberto());
  EXPECT_TRUE(rd.Reports().empty());
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(NumeroNota(k), notas_teste::Numero(k.Numero));
}

// The 42 on the page is only looked up, not reserved: the sequence stays at 41 and the invoice
// keeps the number it was created with.
TEST_F(HestowinTest, APreviewShowsTheNextNumberAndStoresNothing) {
  const TChavesNota k = Nota(2);
  SequenciaEm(41);
  Seleciona({k.Sequencial});
  rd.OpcoesPreview.Preview = true;
  Imprime(impressao_nota_avulsa_hestowin);
  EXPECT_EQ(TextoEm(Pagina(1), 3, 86), "000042");
  EXPECT_EQ(Sequencia(1), "41");
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(NumeroNota(k), notas_teste::Numero(k.Numero));
}

// A second connection draws a number while the print runs: each gets its
// own, one after the other.
TEST_F(HestowinTest, TwoConnectionsAtOnceGetTwoNumbers) {
  const TChavesNota k = Nota(2);
  const TChavesNota outra = Nota(2);
  SequenciaEm(41);
  Seleciona({k.Sequencial});
  auto sessao2 = db::OpenSession(test_hostdb::Patient(params));
  db::TDatabase base2(nullptr);
  base2.SetDatabaseName("Outra");
  // The session still belongs to sessao2, and base2 only gets its pointer. Declared later, base2
  // is destroyed first.
  base2.SetHandle(sessao2.get());
  kit::TDocumentoNumerado doc;
  doc.Valor = outra.Sequencial;
  // The task uses base2 and doc by reference. The future is declared after them, and the
  // destructor of a future from std::async waits for the task, so both outlive it even if the
  // print throws.
  std::future<double> segunda =
      std::async(std::launch::async, [&] { return impressao_numerada::Numera(base2, 1, doc); });
  Imprime(impressao_nota_avulsa_hestowin);
  // Waits for the second numbering and rethrows its exception, if any; the sequence may be read
  // only after this.
  const double n2 = segunda.get();
  // Either side may draw first, so the numbers are compared as a set. Had both taken the same
  // number, the set would have one element and the test would fail.
  const std::set<std::string> numeros = {NumeroNota(k), notas_teste::Numero(n2)};
  EXPECT_EQ(numeros, (std::set<std::string>{"42", "43"}));
  EXPECT_EQ(Sequencia(1), "43");
}

struct TCasoCarrega {
  const char* Nome;
  TRotina Rotina;
  int Itens;
  // The first two are the carry lines of page 1 and page 2; LinhaItem is the line right below the
  // second, where the one remaining item lands.
  int LinhaATransportar, LinhaDeTransporte, LinhaItem;
};

class HestowinCarrega : public HestowinTest, public ::testing::WithParamInterface<TCasoCarrega> {};

// Each case has one item more than the first page holds. The rows run from LinhaDeTransporte up to
// the line before LinhaATransportar: Hestowin has 19 to 32, fourteen rows, so it takes 15 items;
// HestowinNorte has 22 to 32, eleven rows, so it takes 12.
TEST_P(HestowinCarrega, TheBroughtForwardLineTakesTheFirstItemRow) {
  const TCasoCarrega& c = GetParam();
  const TChavesNota k = Nota(c.Itens);
  Seleciona({k.Sequencial});
  Imprime(c.Rotina);
  ASSERT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), c.LinhaATransportar, 28).rfind("A TRANSPORTAR....    ", 0), 0u);
  EXPECT_EQ(TextoEm(Pagina(2), c.LinhaDeTransporte, 10).rfind("DE TRANSPORTE .....  ", 0), 0u);
  // The item with the highest key is the last one printed, so it must be the one that moved to
  // page 2.
  const std::string ultimo =
      Um("SELECT CODIGO_PRODUTO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
         notas_teste::Numero(k.Sequencial) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO DESC LIMIT 1");
  const bool mervaso = c.Rotina == impressao_nota_avulsa_mervaso;
  EXPECT_EQ(rtl::Trim(TextoEm(Pagina(2), c.LinhaItem, mervaso ? 5 : 1)), ultimo);
  EXPECT_EQ(Comecam(Pagina(2), "A TRANSPORTAR"), 0);
}

INSTANTIATE_TEST_SUITE_P(Hestowin, HestowinCarrega,
                         ::testing::Values(TCasoCarrega{"Hestowin", impressao_nota_avulsa_hestowin, 15, 33, 19, 20},
                                           TCasoCarrega{"HestowinNorte", impressao_nota_avulsa_hestowinnorte, 12, 33,
                                                        22, 23},
                                           TCasoCarrega{"Saltrevo", impressao_nota_avulsa_saltrevo, 15, 34, 20, 21}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(HestowinTest, MervasosFifteenthRowGoesUnderTheBroughtForwardLine) {
  const TChavesNota k = Nota(15);
  Seleciona({k.Sequencial});
  Mervaso();
  ASSERT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 42, 28).rfind("A TRANSPORTAR....    ", 0), 0u);
  EXPECT_EQ(TextoEm(Pagina(2), 27, 10).rfind("DE TRANSPORTE .....  ", 0), 0u);
  EXPECT_NE(TextoEm(Pagina(2), 28, 5), "<none>");
  EXPECT_EQ(Situacao(k), "I");
}

TEST_F(HestowinTest, SaltrevoPrintsTheWeightWithOneDecimal) {
  const TChavesNota k = Nota(1);
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET PESO = 12.345 WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_saltrevo);
  // 12.345 is cut to one decimal and filled with blanks on the left to six characters.
  EXPECT_EQ(TextoEm(Pagina(1), 20, 64), "  12,3");
}

// The freight service: the freight, its retention base (PERCENTUAL_BASE of
// it) and the ICMS on that base, worked out exactly, each rounded once where
// printed.
struct CasoFrete {
  // The amounts are kept as text and pasted into the SQL, so a value such as 50.03 reaches the
  // database without passing through a double.
  const char* frete;
  const char* base;
  const char* aliquota;
  const char* valores[3];
};
class HestowinFreteTest : public HestowinTest, public ::testing::WithParamInterface<CasoFrete> {};

TEST_P(HestowinFreteTest, MervasoPrintsTheFreightServiceBlock) {
  const CasoFrete& c = GetParam();
  const TChavesNota k = Nota(2);
  // Type mark on, IPI columns off, the case's base percentage, freight block on.
  Parametros(1, std::string("1, 0, ") + c.base + ", 1");
  Sql(std::string("UPDATE QUELM_MAT.NOTA_SAIDA SET FRETE = ") + c.frete + ", ALIQUOTA_FRETE = " + c.aliquota +
      " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Sql("UPDATE QUELM.CONFIG_QUELM SET RESPONSAVEL_ICMS_FRETE = 'TRANSPORTES TESTE LTDA'");
  Seleciona({k.Sequencial});
  Mervaso();
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 58, 10), std::string("VALOR DA PRESTACAO R$        ") + c.valores[0]);
  EXPECT_EQ(TextoEm(p, 59, 10), std::string("BASE DE CALCULO    R$        ") + c.valores[1]);
  EXPECT_EQ(TextoEm(p, 60, 10), std::string("ICMS A SER RETIDO  R$        ") + c.valores[2]);
  EXPECT_EQ(TextoEm(p, 61, 10), "RESPONSAVEL PELO ICMS - TRANSPORTES TESTE LTDA");
  EXPECT_EQ(TextoEm(p, 8, 105), "XX");
  EXPECT_EQ(TextoEm(p, 69, 115), "<none>");
}
// In the first case 10% of 1000 is 100, and 12% of that is 12. In the second, 33.33% of 50.03 is
// 16.674999 and prints as 16,67; rounding to four decimals first would give 16.6750 and then
// 16,68, one cent too much.
INSTANTIATE_TEST_SUITE_P(
    Valores, HestowinFreteTest,
    ::testing::Values(CasoFrete{"1000", "10", "12", {"    1.000,00", "      100,00", "       12,00"}},
                      // 16,674999 on the exact base, where four decimals gave 16,6750
                      CasoFrete{"50.03", "100", "33.33", {"       50,03", "       50,03", "       16,67"}},
                      // a base of 16,675 and its 10%, 1,6675
                      CasoFrete{"33.35", "50", "10", {"       33,35", "       16,68", "        1,67"}}));

TEST_F(HestowinTest, MervasoWithoutTheTypeMarkAndCompanySixtysOrderNumber) {
  // The test adds the sequence row for company 60 itself; from 500, the invoice must get 501.
  Sql("INSERT INTO QUELM_MAT.NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA, SEQUENCIA_NOTA) VALUES (60, 500)");
  const TChavesNota k = Nota(2, 60);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET SEQUENCIAL_PEDIDO = 7788 WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  // The reverse of the freight test's settings: type mark 2, which leaves the "XX" place empty,
  // IPI columns on and no freight block.
  Parametros(60, "2, 1, 0, 0");
  Seleciona({k.Sequencial});
  Mervaso();
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 8, 105), "<none>");
  EXPECT_EQ(TextoEm(p, 69, 115), "Pedido No. - 7788");
  EXPECT_EQ(TextoEm(p, 68, 107), "000501");
  EXPECT_EQ(FormatosEm(p, 68, 107), prn::Expandido);
  // With the IPI columns: the item's IPI rate at column 148.
  EXPECT_EQ(TextoEm(p, 28, 148), rtl::FormatFloat("##0.00", 0));
  EXPECT_EQ(TextoEm(p, 57, 10), "Nat. Op. Base Calculo dos PRODUTOS   Valor do ICMS PRODUTOS  Aliquota");
  EXPECT_EQ(NumeroNota(k), "501");
}

}  // namespace

namespace {

// A preview the host asked for, of the form that always previews: the next
// number is shown, nothing is stored or marked.
TEST_F(HestowinTest, AMervasoPreviewTheHostAskedForStoresNothing) {
  const TChavesNota k = Nota(2);
  Seleciona({k.Sequencial});
  // Mervaso() installs a preview handler that answers true, which in the other tests leads to a
  // delivered print marked "I". With this option set beforehand, the same answer must store
  // nothing.
  rd.OpcoesPreview.Preview = true;
  Mervaso();
  // The test sets no sequence, so the number shown follows the 1000 already there, and that 1000
  // must remain.
  EXPECT_EQ(TextoEm(Pagina(1), 7, 148), "001001");
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(Sequencia(1), "1000");
  EXPECT_EQ(NumeroNota(k), notas_teste::Numero(k.Numero));
}

}  // namespace

namespace {

// With numbered forms off, the invoice keeps its own number; the sequence
// only ever moves up to it.
TEST_F(HestowinTest, WithoutFormControlTheInvoiceKeepsItsOwnNumber) {
  const TChavesNota k = Nota(2, 1, 777);
  // The value 1 is what turns the numbered forms off.
  Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 1");
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_hestowin);
  EXPECT_EQ(TextoEm(Pagina(1), 3, 86), "000777");
  EXPECT_EQ(NumeroNota(k), "777");
  EXPECT_EQ(Situacao(k), "I");
  // 777 is below 1000, so the sequence does not move back to it.
  EXPECT_EQ(Sequencia(1), "1000");
  EXPECT_EQ(Titulo(k.Titulos[0]), "777-1");
}

}  // namespace
