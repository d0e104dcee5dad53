// The Ludovena forms: the host's key list bound key by key, the body over
// pages of 20 units, numbering under the sequence's lock in a step of its
// own, marking after delivery, and a numbering failure that leaves nothing
// behind.
#include "platform/print/render.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida_Hestowin.h"
#include "printing/outgoing/U_Nota_Saida_Ludovena.h"
#include "printing/outgoing/rotinas.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"
#include "tests/support/sessao_falhas.h"

namespace saidatest {
namespace {

class LudovenaTest : public NotaSaidaTest {
 protected:
  void SetUp() override {
    NotaSaidaTest::SetUp();
    base.SetHandle(&falhas);
  }
  void TearDown() override {
    NotaSaidaTest::TearDown();
    base.SetHandle(nullptr);
  }
  // An invoice of `itens` product rows, without the tax-group observation rows.
  TChavesNota Uma(int itens) {
    TNota n;
    n.Itens = itens;
    const TChavesNota k = Nota(n);
    construtor.Executa(*sessao);
    Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL");
    return k;
  }
  void Lista(const std::string& lista) {
    form->NotasSelecionadas = lista;
    prn::TRDprint& rd = *form->RDprint1;
    rd.SpoolerCommand = "dd of=" + pasta + "/spool1 status=none";
    rd.PreviewFolder = pasta;
    rd.UsaGerenciadorImpr = true;
  }
  const std::vector<prn::TReport>& Relatorios1() const { return form->RDprint1->Reports(); }
  SessaoFalhas falhas{*sessao};
};

TEST(LudovenaSql, EveryKeyIsABoundParameter) {
  const std::vector<std::string> l = saida::ludovena::SqlNotas({3, 5});
  const std::string filtro = l.at(l.size() - 2);
  EXPECT_EQ(filtro, "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (:nota0, :nota1)");
}

TEST_F(LudovenaTest, OnlyTheNumbersOfTheKeyListArePrinted) {
  const TChavesNota a = Uma(1), b = Uma(1), c = Uma(1);
  Seleciona({a});
  Lista(notas_teste::Numero(a.Sequencial) + ",x;DROP TABLE QUELM_MAT.NOTA_SAIDA," + notas_teste::Numero(c.Sequencial));
  EXPECT_FALSE(Roda(impressao_nota_saida_ludovena));
  ASSERT_EQ(Relatorios1().size(), 1u);
  EXPECT_EQ(Relatorios1()[0].Pages.size(), 2u);
  EXPECT_EQ(Situacao(a), "I");
  EXPECT_EQ(Situacao(b), "G");
  EXPECT_EQ(Situacao(c), "I");
  EXPECT_EQ(NumeroGravado(a), 1001);
  EXPECT_EQ(NumeroGravado(c), 1002);
  EXPECT_EQ(Titulo(a.Titulos[0]), "1001-1");
}

TEST_F(LudovenaTest, TwentyOneRowsCarryOnLine39AndOpenPageTwoWithTheCarriedTotal) {
  const TChavesNota k = Uma(21);
  Seleciona({k});
  Lista(notas_teste::Numero(k.Sequencial));
  EXPECT_FALSE(Roda(impressao_nota_saida_ludovena));
  ASSERT_EQ(Relatorios1().at(0).Pages.size(), 2u);
  const prn::TPage& um = Relatorios1()[0].Pages[0];
  const prn::TPage& dois = Relatorios1()[0].Pages[1];
  EXPECT_EQ(rtl::Trim(TextoEm(um, 19, 24)), "800010");
  EXPECT_EQ(TextoEm(um, 39, 32).rfind("A TRANSPORTAR....    ", 0), 0u);
  EXPECT_EQ(TextoEm(um, 41, 24), "******");
  EXPECT_EQ(TextoEm(dois, 19, 32).rfind("DE TRANSPORTE .....  ", 0), 0u);
  EXPECT_EQ(TextoEm(dois, 19, 32).substr(21), TextoEm(um, 39, 32).substr(21));
  EXPECT_EQ(rtl::Trim(TextoEm(dois, 20, 24)), "800029");  // the rows go by product code
  EXPECT_EQ(TextoEm(dois, 3, 130), "1001");
  EXPECT_TRUE(form->RDprint1->Refusals().empty());
}

// Rows on either side of a full page, read back from the stream the report
// sends: a continued invoice whose last row fills its page (20 on the first,
// "DE TRANSPORTE" and 19 on a continued one) turns it too, its last page the
// header and the footer without rows; an invoice of one page never turns.
TEST_F(LudovenaTest, APageFilledByTheLastRowIsTurnedAfterIt) {
  struct TCaso {
    int itens;
    std::vector<int> porPagina;  // rows on each page
  };
  for (const TCaso& c : {TCaso{20, {20}}, TCaso{39, {20, 19, 0}}, TCaso{40, {20, 19, 1}}}) {
    SCOPED_TRACE(std::to_string(c.itens) + " rows");
    const TChavesNota k = Uma(c.itens);
    // No order note: it would take the line after the rows.
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = NULL WHERE SEQUENCIAL_NOTA_SAIDA = " +
        notas_teste::Numero(k.Sequencial));
    Seleciona({k});
    Lista(notas_teste::Numero(k.Sequencial));
    EXPECT_FALSE(Roda(impressao_nota_saida_ludovena));
    ASSERT_FALSE(Relatorios1().empty());
    const prn::TReport& r = Relatorios1().back();
    const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
    ASSERT_EQ(d.Pages.size(), c.porPagina.size());
    for (std::size_t p = 0; p < d.Pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const prn::TPage& pagina = d.Pages[p];
      const bool ultima = p + 1 == d.Pages.size();
      EXPECT_EQ(TextoEm(pagina, 3, 130), TextoEm(d.Pages[0], 3, 130));
      EXPECT_EQ(TextoEm(pagina, 19, 32).rfind("DE TRANSPORTE .....  ", 0) == 0, p > 0 && c.porPagina[p] > 0);
      const int primeira = p == 0 ? 19 : 20;
      for (int l = primeira; l < primeira + c.porPagina[p]; ++l) EXPECT_NE(TextoEm(pagina, l, 24), "<none>") << l;
      for (int l = primeira + c.porPagina[p]; l <= 39; ++l) EXPECT_EQ(TextoEm(pagina, l, 24), "<none>") << l;
      EXPECT_EQ(TextoEm(pagina, 39, 32).rfind("A TRANSPORTAR....    ", 0) == 0, !ultima) << TextoEm(pagina, 39, 32);
      EXPECT_EQ(TextoEm(pagina, 41, 24) == "******", !ultima);
      EXPECT_EQ(TextoEm(pagina, 64, 124), TextoEm(d.Pages[0], 64, 124));
    }
    EXPECT_TRUE(form->RDprint1->Refusals().empty());
  }
}

TEST_F(LudovenaTest, AHostNumberForSeveralInvoicesIsRefused) {
  const TChavesNota a = Uma(1), b = Uma(1);
  Seleciona({a, b});
  Lista(notas_teste::Numero(a.Sequencial) + "," + notas_teste::Numero(b.Sequencial));
  form->NumeroNotaDefinido = 5;
  form->NumeroNotaImpressao = 5;
  EXPECT_TRUE(Roda(impressao_nota_saida_ludovena));
  EXPECT_EQ(Mensagens(), std::vector<std::string>{saida::hestowin::kNumeroUnico});
  EXPECT_TRUE(Relatorios1().empty());
}

TEST_F(LudovenaTest, AFailedNumberingRollsBackAndLeavesNothingBehind) {
  const TChavesNota primeira = Uma(1), segunda = Uma(1);
  Seleciona({primeira, segunda});
  Lista(notas_teste::Numero(primeira.Sequencial) + "," + notas_teste::Numero(segunda.Sequencial));
  falhas.Arma(TPontoFalha::Comando, "set SEQUENCIA_NOTA", 2);  // the second invoice's draw
  TF_Nota_Faturada* variavel = form.get();
  EXPECT_ANY_THROW(impressao_nota_saida_ludovena(&variavel));
  EXPECT_FALSE(base.InTransaction());
  EXPECT_FALSE(form->RDprint1->Aberto());
  EXPECT_TRUE(Relatorios1().empty());  // nothing went to the printer
  EXPECT_EQ(Situacao(primeira), "G");
  EXPECT_EQ(Situacao(segunda), "G");
  EXPECT_EQ(NumeroGravado(segunda), segunda.Numero);
  EXPECT_EQ(NumeroGravado(primeira), primeira.Numero);
  EXPECT_EQ(Sequencia(1), 1000);  // the report's unit is undone whole: no number used, no gap
}

TEST_F(LudovenaTest, InsideTheHostsTransactionNothingIsNumberedAndTheHostsWorkStays) {
  const TChavesNota k = Uma(1);
  Seleciona({k});
  Lista(notas_teste::Numero(k.Sequencial));
  base.StartTransaction();
  kit::Executa(base, {"update quelm_mat.nota_saida set observacoes = 'DO HOST' where sequencial_nota_saida = " +
                      notas_teste::Numero(k.Sequencial)});
  EXPECT_TRUE(Roda(impressao_nota_saida_ludovena));
  EXPECT_TRUE(base.InTransaction());
  EXPECT_EQ(rtl::VarToStr(kit::Valor(base, {"select observacoes from quelm_mat.nota_saida where sequencial_nota_saida = " +
                                                notas_teste::Numero(k.Sequencial)})),
            "DO HOST");
  base.Rollback();
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(Sequencia(1), 1000);
}

TEST_F(LudovenaTest, AReprintKeepsItsNumberAndTheNewerFormPrintsTheIpi) {
  TNota n;
  n.Itens = 1;
  n.Situacao = "I";
  const TChavesNota k = Nota(n);
  Seleciona({k});
  Lista(notas_teste::Numero(k.Sequencial));
  EXPECT_FALSE(Roda(ImpressaoNotaSaidaLudovenaNovo));
  const prn::TPage& p = Relatorios1().at(0).Pages.at(0);
  EXPECT_EQ(TextoEm(p, 3, 130), notas_teste::Numero(k.Numero));
  EXPECT_EQ(TextoEm(p, 19, 127), " 0%");
  EXPECT_EQ(Sequencia(1), 1000);
}

}  // namespace
}  // namespace saidatest
