// Quintelas' service invoice: descriptions in rows of 84, 24 body rows a page
// under a repeated header, and the electronic record set to 'A' only once the
// report was delivered.
#include "host/U_Nota_Avulsa.h"
#include "printing/outgoing/rotinas.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

// Servico stores a service invoice and its electronic record, Abre selects that invoice and opens
// a fresh form, and Imprime runs the routine on the form. Imprime and Relatorios both dereference
// the form, so Abre has to come first. The setup dialog takes its answers from the `respostas`
// queue, and Nfe reads the record's state back from the database.
class ServicoTest : public NotaSaidaTest {
 protected:
  TChavesNota Servico(int itens) {
    TNota n;
    n.Origem = notas_teste::TOrigem::Servico;
    n.Itens = itens;
    n.Titulos = 0;
    const TChavesNota k = Nota(n);
    // The builder's rows must be stored first: the UPDATE below links the electronic record to an
    // invoice row that has to exist by then.
    construtor.Executa(*sessao);
    const std::string s = notas_teste::Numero(k.Sequencial);
    Sql("INSERT INTO QUELM_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, SITUACAO) VALUES (" + s + ", 'P')");
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = " + s + " WHERE SEQUENCIAL_NOTA_SAIDA = " + s);
    return k;
  }
  void Abre(const TChavesNota& k) {
    // Clearing key 3 first leaves this invoice as the only one selected under it.
    Sql("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 3");
    Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (3, " + notas_teste::Numero(k.Sequencial) + ")");
    avulsa.reset(ui::Create<TF_Nota_Avulsa>(nullptr));
    prn::TRDprint& rd = *avulsa->RDprint;
    rd.SpoolerCommand = "dd of=" + pasta + "/spool-servico status=none";
    rd.PreviewFolder = pasta;
    rd.Dialogs.Setup = [this](prn::TRDprint&) {
      // An empty queue confirms, so a test queues answers only for runs that should preview or
      // cancel.
      if (respostas.empty()) return prn::TSetupResposta::Confirmar;
      const prn::TSetupResposta r = respostas.front();
      respostas.pop_front();
      return r;
    };
  }
  void TearDown() override {
    // The form goes before the base fixture is torn down.
    avulsa.reset();
    NotaSaidaTest::TearDown();
  }
  void Imprime() { impressao_nota_saida_avulsa_servico_Quintelas(avulsa.get(), avulsa->RDprint); }
  std::string Nfe(const TChavesNota& k) {
    return rtl::VarToStr(Um("SELECT SITUACAO FROM QUELM_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = " +
                            notas_teste::Numero(k.Sequencial)));
  }
  const std::vector<prn::TReport>& Relatorios() const { return avulsa->RDprint->Reports(); }
  std::unique_ptr<TF_Nota_Avulsa> avulsa;
};

// 200 characters split as 84 + 84 + 32, so rows 22 to 24 are filled and row 25 stays empty.
TEST_F(ServicoTest, ALongDescriptionFillsRowsOf84) {
  const TChavesNota k = Servico(1);
  const std::string descricao = notas_teste::TConstrutorNotas::Texto(200);
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = '" + descricao + "' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Abre(k);
  Imprime();
  ASSERT_EQ(Relatorios().size(), 1u);
  const prn::TPage& p = Relatorios()[0].Pages.at(0);
  EXPECT_EQ(TextoEm(p, 22, 31), descricao.substr(0, 84));
  EXPECT_EQ(TextoEm(p, 23, 31), descricao.substr(84, 84));
  EXPECT_EQ(TextoEm(p, 24, 31), descricao.substr(168));
  EXPECT_EQ(TextoEm(p, 25, 31), "<none>");
}

// The 24 body rows are 22 to 45, so items 25 to 30 go to page two, where the 25th takes row 22
// again.
TEST_F(ServicoTest, ThirtyItemsContinueOnPageTwoFromRow22UnderTheHeader) {
  const TChavesNota k = Servico(30);
  Abre(k);
  Imprime();
  ASSERT_EQ(Relatorios().at(0).Pages.size(), 2u);
  const prn::TPage& um = Relatorios()[0].Pages[0];
  const prn::TPage& dois = Relatorios()[0].Pages[1];
  EXPECT_NE(TextoEm(um, 45, 31), "<none>");
  EXPECT_EQ(TextoEm(um, 46, 31), "<none>");
  EXPECT_EQ(rtl::Trim(TextoEm(dois, 22, 20)), "262,5");  // the 25th item: 25 x 10,5 kg
  EXPECT_EQ(TextoEm(dois, 13, 140), TextoEm(um, 13, 140));
  // The total on the last page is compared with the stored invoice value, formatted the same way.
  EXPECT_EQ(rtl::Trim(TextoEm(dois, 54, 150)), rtl::FormatFloat("###,###,##0.00", rtl::VarToFloatDef(
      Um("SELECT VALOR_TOTAL FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
         notas_teste::Numero(k.Sequencial)), 0)));
}

// Three runs share one form and one record: a preview and a cancelled setup both leave 'P', and
// only the delivered report turns it to 'A'.
TEST_F(ServicoTest, TheElectronicRecordIsSetOnlyOnceTheReportWasDelivered) {
  const TChavesNota k = Servico(2);
  Abre(k);
  respostas = {prn::TSetupResposta::Visualizar};
  Imprime();
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_TRUE(Relatorios()[0].Previewed);
  EXPECT_EQ(Nfe(k), "P");

  respostas = {prn::TSetupResposta::Cancelar};
  Imprime();
  EXPECT_EQ(Nfe(k), "P");

  // The queue is empty again, so this run is confirmed; back() picks its report whatever the
  // earlier runs left in the list.
  Imprime();
  EXPECT_TRUE(Relatorios().back().Printed);
  EXPECT_EQ(Nfe(k), "A");
  EXPECT_FALSE(base.InTransaction());  // committed
}

}  // namespace
}  // namespace saidatest
