// The Hestowin-design return forms (HestowinNorte, Mervaso): the company's
// next number drawn once for a return that has none, under the lock, and
// kept with the delivery of its report, the marking after delivery (the
// Mervaso preview printed from the preview), the observation pieces and the
// ICMS credit rows.
#include <string>

#include "platform/rtl/sysutils.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/devolucao_fixture.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TDevolucao;
using TRotina = void (*)(TF_Devolucao_Nota_Saida*, prn::TRDprint*);

// Runs the HestowinNorte and Mervaso return routines and checks the number they print, what they
// store and where the texts land on the page. A test creates a return with Devolucao, then calls
// Livre or runs the builder's commands itself, adjusts the tables and prints with Imprime. The
// number to expect follows from two fixed values: the sequence stands at 1234, so a drawn number
// is 1235, while an entry invoice's own number is 77. Tests with several cases delete the return
// after each one.
class DevolucaoHestowinTest : public DevolucaoTest {
 public:
  double Devolucao(const std::string& entrada = "A", int itens = 2) {
    TDevolucao d;
    d.Itens = itens;
    d.SituacaoEntrada = entrada;
    d.NumeroEntrada = 77;
    return construtor.Devolucao(d).Id;
  }
  // Forms not controlled, the company's last number 1234.
  void Livre() {
    // The builder's commands run before the two updates, which change rows that must already be
    // there. Call this after Devolucao, and change any setting a test needs only afterwards.
    construtor.Executa(*session);
    Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 0");
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1234 WHERE CODIGO_EMPRESA = 1");
  }
  bool Imprime(TRotina rotina, double id, bool impressaDaPreview = false) {
    Form({id});
    dialogos.AnswerPrint(true);
    // The handler stays in Dialogs after this method has returned, so it captures the flag by
    // value; a reference to the parameter would dangle. Its result tells whether the report was
    // printed from the preview.
    Rd().Dialogs.Preview = [impressaDaPreview](prn::TRDprint&, const prn::TPreviewFiles&) {
      return impressaDaPreview;
    };
    return Roda(rotina);
  }
};

TEST_F(DevolucaoHestowinTest, AReturnWithoutANumberGetsTheNextOneOnceAndKeepsItOnAReprint) {
  const double id = Devolucao("A");
  Livre();
  ASSERT_FALSE(Imprime(impressao_nota_devolucao_hestowinnorte, id));
  EXPECT_EQ(Em(1, 2, 145), "1235");
  EXPECT_EQ(Em(1, 61, 142), "1235");
  EXPECT_EQ(SituacaoDevolucao(id), "I");
  EXPECT_EQ(NumeroGravado(id).AsFloat(), 1235);
  EXPECT_EQ(Sequencia(1), 1235);
  EXPECT_FALSE(registro->InTransaction());

  // The sequence has moved on meanwhile: the reprint draws nothing.
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1300 WHERE CODIGO_EMPRESA = 1");
  // Without this the checks below could read the first print's page instead of the reprint's.
  Rd().ClearReports();
  ASSERT_FALSE(Imprime(impressao_nota_devolucao_hestowinnorte, id));
  EXPECT_EQ(Em(1, 2, 145), "1235");
  EXPECT_EQ(NumeroGravado(id).AsFloat(), 1235);
  EXPECT_EQ(Sequencia(1), 1300);
}

// A delivered report keeps the number even where the guard marks nothing;
// a preview that was not printed keeps none. The lock goes either way.
TEST_F(DevolucaoHestowinTest, TheNumberIsKeptWithTheDeliveryAndTheLockReleasedForAReturnTheGuardDoesNotMark) {
  struct Caso {
    const char* nome;
    TRotina rotina;
    std::string entrada;
    bool impressaDaPreview;
    std::string situacao;  // of the return afterwards
    bool numerada;         // the number 1235 is kept
  };
  // The first case keeps its number though the return stays 'G'. The second shows 1235 on the page
  // but stores nothing, as the preview was not printed. The third is marked 'I' in spite of the
  // cancelled entry, so the two forms do not share the same rule for marking.
  const Caso casos[] = {
      {"HestowinNorte, entry cancelled", impressao_nota_devolucao_hestowinnorte, "C", false, "G", true},
      {"Mervaso, seen in the preview only", impressao_nota_devolucao_mervaso, "A", false, "G", false},
      {"Mervaso, printed from the preview, entry cancelled", impressao_nota_devolucao_mervaso, "C", true, "I", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const double id = Devolucao(c.entrada);
    Livre();
    ASSERT_FALSE(Imprime(c.rotina, id, c.impressaDaPreview));
    EXPECT_TRUE(Contem(1, "1235"));
    EXPECT_EQ(SituacaoDevolucao(id), c.situacao);
    EXPECT_EQ(rtl::VarToFloatDef(NumeroGravado(id), 0), c.numerada ? 1235 : 0);
    EXPECT_EQ(Sequencia(1), c.numerada ? 1235 : 1234);
    EXPECT_FALSE(registro->InTransaction());
    EXPECT_TRUE(OutraConexaoBloqueia());
    // Printed again, a numbered return keeps its number.
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 1234 WHERE CODIGO_EMPRESA = 1");
    Rd().ClearReports();
    ASSERT_FALSE(Imprime(c.rotina, id, c.impressaDaPreview));
    EXPECT_EQ(rtl::VarToFloatDef(NumeroGravado(id), 0), c.numerada ? 1235 : 0);
    // Holds for the unnumbered return as well: it draws again from 1234 and shows 1235 once more,
    // still without storing it.
    EXPECT_TRUE(Contem(1, "1235"));
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  }
}

TEST_F(DevolucaoHestowinTest, WithTheFormsControlledOrAPrintedEntryTheEntryInvoicesNumberPrints) {
  struct Caso {
    int controla;
    std::string entrada;
    std::string situacao;
  };
  // Both cases print 77 and leave the sequence alone, but they differ in the marking: controlled
  // forms still mark the return 'I', while an entry already at 'I' leaves it at 'G'.
  for (const Caso& c : {Caso{1, "A", "I"}, Caso{0, "I", "G"}}) {
    SCOPED_TRACE(c.controla);
    const double id = Devolucao(c.entrada);
    Livre();
    // Has to come after Livre, which sets the same column to 0.
    Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = " + std::to_string(c.controla));
    ASSERT_FALSE(Imprime(impressao_nota_devolucao_hestowinnorte, id));
    EXPECT_EQ(Em(1, 2, 145), "77");
    EXPECT_EQ(SituacaoDevolucao(id), c.situacao);
    EXPECT_EQ(Sequencia(1), 1234);
  }
}

TEST_F(DevolucaoHestowinTest, ANumberingThatFailsStoresNothingMarksNothingAndLeavesNoLock) {
  const double id = Devolucao("A");
  Livre();
  Form({id});
  dialogos.AnswerPrint(true);
  // Armed only once the data and the form are ready, so the fault meets the routine's update of
  // the return.
  registro->Arma(TPontoFalha::Comando, "update QUELM_VEN.DEVOLUCAO_CLIENTE");
  EXPECT_THROW(impressao_nota_devolucao_hestowinnorte(form.get(), form->RDprint1), std::exception);
  registro->Desarma();
  EXPECT_TRUE(Rd().Reports().empty());
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_TRUE(NumeroGravado(id).IsNull());
  EXPECT_EQ(Sequencia(1), 1234);
  EXPECT_FALSE(registro->InTransaction());
  EXPECT_TRUE(OutraConexaoBloqueia());
  // While a connection holds the lock, another does not get it.
  session->StartTransaction();
  session->Execute("lock table quelm_mat.nota_saida_sequencia in exclusive mode", {});
  // Shows that the helper does answer false while the lock is held, which gives the true result
  // above its meaning.
  EXPECT_FALSE(OutraConexaoBloqueia());
  session->Rollback();
}

TEST_F(DevolucaoHestowinTest, ItemsObservationAndCreditRowsWhereEachFormHasThem) {
  struct Caso {
    const char* nome;
    TRotina rotina;
    int itens;
    int tamanho;  // of the observation
    int linhaItem, colunaDescricao;  // of the last item
    int linhaObservacao, colunaObservacao;
    int linhaCredito, colunaCredito;
  };
  // The last item's row follows from the count: HestowinNorte starts on row 22, so 15 items end on
  // 36 and 2 on 23; Mervaso starts on 28, so 13 end on 40. In the first case the last item and the
  // observation share row 36 and column 11.
  const Caso casos[] = {
      {"HestowinNorte, 120 characters", impressao_nota_devolucao_hestowinnorte, 15, 120, 36, 11, 36, 11, 53, 4},
      {"HestowinNorte, 200 characters", impressao_nota_devolucao_hestowinnorte, 2, 200, 23, 11, 36, 11, 53, 4},
      {"Mervaso, 121 characters", impressao_nota_devolucao_mervaso, 13, 121, 40, 18, 41, 9, 58, 10},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const double id = Devolucao("I", c.itens);
    construtor.Executa(*session);
    const std::string texto = notas_teste::TConstrutorNotas::Texto(c.tamanho);
    Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = " + notas_teste::Literal(texto) +
        " WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
    Sql("UPDATE QUELM_MAT.TRIBUTACAO_ENTRADA SET CODIGO_TIPO_TRIBUTACAO = 3, IMPOSTO_CREDITADO = 12.5, "
        "OBSERVACOES = 'CREDITO DE ICMS NA DEVOLUCAO' WHERE SEQUENCIAL_NOTA_ENTRADA = (SELECT SEQUENCIAL_NOTA_ENTRADA "
        "FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id) + ")");
    ASSERT_FALSE(Imprime(c.rotina, id));
    EXPECT_TRUE(Rd().Refusals().empty());
    EXPECT_NE(Em(1, c.linhaItem, c.colunaDescricao), "<none>");
    EXPECT_EQ(Em(1, c.linhaItem + 1, c.colunaDescricao), "<none>");
    if (c.tamanho <= 120) {
      // Where item and observation fall on the same spot, Em reports two texts instead of either
      // one.
      EXPECT_EQ(Em(1, c.linhaObservacao, c.colunaObservacao), c.linhaItem == c.linhaObservacao ? "<2 texts>" : texto);
      EXPECT_EQ(Em(1, c.linhaObservacao + 1, c.colunaObservacao), "<none>");
    } else {
      // Longer texts are cut after 150 characters: 200 gives pieces of 150 and 50, while 121 fits
      // in the first piece and leaves the next row empty.
      EXPECT_EQ(Em(1, c.linhaObservacao, c.colunaObservacao), texto.substr(0, 150));
      EXPECT_EQ(Em(1, c.linhaObservacao + 1, c.colunaObservacao), c.tamanho > 150 ? texto.substr(150) : "<none>");
    }
    EXPECT_EQ(Em(1, c.linhaCredito, c.colunaCredito), "   1202");
    // The 28-character text is cut to 20 and followed by two blanks, 22 in all.
    EXPECT_EQ(Em(1, c.linhaCredito, c.colunaCredito + 22), "CREDITO DE ICMS NA D  ");
    EXPECT_EQ(Em(1, c.linhaCredito + 1, c.colunaCredito), "<none>");
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  }
}

// The observation is cut by characters: accented letters before the cut
// do not move it.
TEST_F(DevolucaoHestowinTest, AnAccentedObservationIsCutAtItsHundredAndFiftiethCharacter) {
  const double id = Devolucao("I", 2);
  construtor.Executa(*session);
  std::string texto;
  for (int i = 0; i < 20; ++i) texto += "AÇÃO ÉÊ ";  // 8 characters, 12 bytes
  texto += std::string(50, 'Z');                     // 210 characters
  Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = " + notas_teste::Literal(texto) +
      " WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  ASSERT_FALSE(Imprime(impressao_nota_devolucao_hestowinnorte, id));
  // These 150 characters take 225 bytes in UTF-8. A cut by bytes would end after 104 characters,
  // so the accents make the two ways of counting differ.
  EXPECT_EQ(Em(1, 36, 11), rtl::Copy(texto, 1, 150));
  // Copy counts from 1 and stops at the end of the text, so asking for 300 returns the 60
  // characters that are left of 210.
  EXPECT_EQ(Em(1, 37, 11), rtl::Copy(texto, 151, 300));
  EXPECT_EQ(rtl::Length(Em(1, 37, 11)), 60);
}

}  // namespace
