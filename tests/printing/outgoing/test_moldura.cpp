// The print frame of the outgoing invoices, through the Ulmacenta layout:
// one report per invoice, numbers drawn from the company's sequence or from
// the host's first number, the marking and the title numbers written only
// for the reports that went to the printer, and the refusals that write
// nothing.
#include "printing/outgoing/U_Impressao_Nota_Saida_Ulmacenta.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

using prn::TSetupResposta;

class MolduraTest : public NotaSaidaTest {
 protected:
  // The invoices come back in the order they were created, and the tests rely on the i-th one
  // being the i-th printed.
  std::vector<TChavesNota> Notas(int quantas, int empresa = 1) {
    std::vector<TChavesNota> out;
    for (int i = 0; i < quantas; ++i) {
      TNota n;
      n.Empresa = empresa;
      n.Itens = 2;
      out.push_back(Nota(n));
    }
    return out;
  }
  // True means the run was refused or cancelled. A preview and an empty selection both count as a
  // normal end and give false.
  bool Imprime() { return Roda(ImpressaoNotaSaidaUlmacenta); }
};

TEST_F(MolduraTest, ThreeInvoicesTakeTheCompanysNextNumbersAndAreMarked) {
  const auto notas = Notas(3);
  Seleciona(notas);
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios().size(), 3u);
  // The sequence stands at 1000 before the run, so invoice i takes 1001 + i: the first prints
  // 001001 and its second title becomes 1001-2.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(TextoEm(Pagina(i), 4, 128), "00100" + std::to_string(i + 1));
    EXPECT_EQ(NumeroGravado(notas[i]), 1001 + i);
    EXPECT_EQ(Situacao(notas[i]), "I");
    EXPECT_EQ(Titulo(notas[i].Titulos[1]), std::to_string(1001 + i) + "-2");
    EXPECT_EQ(prn::Ativo, form->RDprint->OpcoesPreview.BotaoImprimir);
  }
  EXPECT_EQ(Sequencia(1), 1003);
  // In sequence mode the form is left with the last number drawn, not with the next one as when
  // the host gives the first number.
  EXPECT_EQ(form->NumeroNotaImpressao, 1003);
}

TEST_F(MolduraTest, TheHostsFirstNumberCountsOnAndTheTitlesShowTheNewNumber) {
  TNota n;
  n.Numero = 1001;
  const TChavesNota primeira = Nota(n);
  n.Numero = 1002;  // printed in the order of the stored numbers
  const TChavesNota segunda = Nota(n);
  Seleciona({primeira, segunda});
  // NumeroNotaDefinido at 1 makes the run count from NumeroNotaImpressao instead of drawing from
  // the sequence.
  form->NumeroNotaDefinido = 1;
  form->NumeroNotaImpressao = 1005;
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(0), 4, 128), "001005");
  EXPECT_EQ(TextoEm(Pagina(1), 4, 128), "001006");
  EXPECT_EQ(Titulo(primeira.Titulos[1]), "1005-2");
  // the installment on the page already reads the number printed
  const std::string parcela = TextoEm(Pagina(0), 18, 1);
  EXPECT_EQ(parcela.rfind("1005-1  ", 0), 0u) << parcela;
  // After 1005 and 1006 the form holds the next number to use, 1007, while the company's sequence
  // is raised from 1000 to the last one used, 1006.
  EXPECT_EQ(form->NumeroNotaImpressao, 1007);
  EXPECT_EQ(Sequencia(1), 1006);
}

TEST_F(MolduraTest, TheHostsNumberFiveHundredGivesFiveHundredAndFiveHundredOne) {
  const auto notas = Notas(2);
  Seleciona(notas);
  form->NumeroNotaDefinido = 1;
  form->NumeroNotaImpressao = 500;
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(NumeroGravado(notas[0]), 500);
  EXPECT_EQ(NumeroGravado(notas[1]), 501);
  EXPECT_EQ(form->NumeroNotaImpressao, 502);
  // 501 is below the stored 1000, so the sequence keeps its value; lowering it would hand out
  // numbers already used.
  EXPECT_EQ(Sequencia(1), 1000);  // never lowered
}

TEST_F(MolduraTest, APreviewDisablesThePrintButtonAndWritesNothing) {
  const auto notas = Notas(2);
  Seleciona(notas);
  // One answer per invoice, since each invoice is a report with a setup of its own.
  respostas = {TSetupResposta::Visualizar, TSetupResposta::Visualizar};
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios().size(), 2u);
  EXPECT_TRUE(Relatorios()[0].Previewed);
  EXPECT_EQ(form->RDprint->OpcoesPreview.BotaoImprimir, prn::Inativo);
  // The preview shows the number a real print would take, yet the invoice, its titles and the
  // sequence keep their old values.
  EXPECT_EQ(TextoEm(Pagina(0), 4, 128), "001001");
  for (const TChavesNota& k : notas) {
    EXPECT_EQ(Situacao(k), "G");
    EXPECT_EQ(NumeroGravado(k), k.Numero);
    EXPECT_EQ(Titulo(k.Titulos[0]), notas_teste::Numero(k.Numero) + "-1");
  }
  EXPECT_EQ(Sequencia(1), 1000);
}

TEST_F(MolduraTest, ASetupCancelledAtTheThirdOfFiveLeavesTwoPrintedAndNothingElseWritten) {
  const auto notas = Notas(5);
  Seleciona(notas);
  // The third answer cancels the run, so the fourth and fifth invoices are not reached. The two
  // reports already confirmed keep 1001 and 1002, and the sequence ends at 1002, with no number
  // lost to the cancelled one.
  respostas = {TSetupResposta::Confirmar, TSetupResposta::Confirmar, TSetupResposta::Cancelar};
  EXPECT_TRUE(Imprime());
  EXPECT_EQ(Relatorios().size(), 2u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Situacao(notas[i]), i < 2 ? "I" : "G") << i;
    EXPECT_EQ(NumeroGravado(notas[i]), i < 2 ? 1001 + i : notas[i].Numero) << i;
    EXPECT_EQ(Titulo(notas[i].Titulos[0]), notas_teste::Numero(i < 2 ? 1001 + i : notas[i].Numero) + "-1");
  }
  EXPECT_EQ(Sequencia(1), 1002);
}

TEST_F(MolduraTest, APrintedInvoiceReprintsWithItsOwnNumberAndDrawsNone) {
  TNota n;
  // Situacao "I" marks the invoice as already printed, so its stored 900 is used again and the
  // sequence stays at 1000.
  n.Situacao = "I";
  n.Numero = 900;
  const TChavesNota impressa = Nota(n);
  Seleciona({impressa});
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina(0), 4, 128), "000900");
  EXPECT_EQ(NumeroGravado(impressa), 900);
  EXPECT_EQ(Sequencia(1), 1000);
}

TEST_F(MolduraTest, ACompanyWithoutASequenceIsRefusedBeforeAnythingPrints) {
  const auto notas = Notas(2);
  Seleciona(notas);
  Sql("DELETE FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1");
  EXPECT_TRUE(Imprime());
  EXPECT_TRUE(Relatorios().empty());
  // Two invoices of the same company give a single message, because the refusal ends the run.
  ASSERT_EQ(Mensagens().size(), 1u);
  EXPECT_EQ(Mensagens()[0], "A empresa 1 não tem sequência de notas fiscais.");
  for (const TChavesNota& k : notas) {
    EXPECT_EQ(Situacao(k), "G");
    EXPECT_EQ(NumeroGravado(k), k.Numero);
  }
}

TEST_F(MolduraTest, NothingSelectedPrintsNothingAndShowsNoDialog) {
  // An invoice exists but is not selected, so the empty result comes from the selection and not
  // from an empty table.
  Notas(1);
  Seleciona({});
  int setups = 0;
  // This callback counts each setup dialog, so one opened for an empty selection would show in
  // setups.
  form->RDprint->Dialogs.Setup = [&](prn::TRDprint&) {
    ++setups;
    return TSetupResposta::Confirmar;
  };
  EXPECT_FALSE(Imprime());
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_EQ(setups, 0);
  EXPECT_TRUE(Mensagens().empty());
}

TEST_F(MolduraTest, TheHostsOpenTransactionIsRefusedAndNothingIsWritten) {
  const auto notas = Notas(1);
  Seleciona(notas);
  // Stands in for a host that calls the layout with its own transaction still open; it is opened
  // after the invoice and the selection are in place.
  base.StartTransaction();
  EXPECT_TRUE(Imprime());
  base.Rollback();
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_EQ(Situacao(notas[0]), "G");
  EXPECT_EQ(Sequencia(1), 1000);
}

}  // namespace
}  // namespace saidatest
