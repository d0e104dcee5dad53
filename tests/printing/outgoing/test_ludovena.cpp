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
#include "tests/support/paginas.h"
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

// Rows at and around every page boundary, with and without the ICMS
// observation row (two units: its text, then an empty line that stays with
// it, past line 38 when the text takes it), read back from the stream: 20
// units on the first page, "DE TRANSPORTE" and 19 on a continued one. A
// continued invoice whose page the last row fills turns it too, its last
// page the header and footer alone; no "DE TRANSPORTE" line is printed
// without a row after it, and nothing is struck over another text.
TEST_F(LudovenaTest, EveryPageBoundaryWithAndWithoutTheObservationRow) {
  struct TCaso {
    int itens;
    bool observacao;             // the ICMS observation row after the items
    std::vector<int> porPagina;  // item rows on each page, the observation row not counted
    int paginaObservacao;        // the page of the observation row (1-based; 0: none)
  };
  const TCaso casos[] = {
      {18, true, {18}, 1},         {19, true, {19}, 1},          {20, true, {20, 0}, 2},
      {36, true, {20, 16}, 2},     {37, true, {20, 17, 0}, 2},   {38, true, {20, 18, 0}, 2},
      {39, true, {20, 19, 0}, 3},  {55, true, {20, 19, 16}, 3},  {56, true, {20, 19, 17, 0}, 3},
      {58, true, {20, 19, 19, 0}, 4},
      {19, false, {19}, 0},        {20, false, {20}, 0},         {21, false, {20, 1}, 0},
      {38, false, {20, 18}, 0},    {39, false, {20, 19, 0}, 0},  {40, false, {20, 19, 1}, 0},
      {57, false, {20, 19, 18}, 0}, {58, false, {20, 19, 19, 0}, 0}, {59, false, {20, 19, 19, 1}, 0},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(std::to_string(c.itens) + (c.observacao ? " rows and the observation row" : " rows"));
    TNota n;
    n.Itens = c.itens;
    const TChavesNota k = Nota(n);
    construtor.Executa(*sessao);
    if (!c.observacao) Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL");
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
    std::string transportado;  // the total the page before carried
    for (std::size_t p = 0; p < d.Pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const prn::TPage& pagina = d.Pages[p];
      const bool ultima = p + 1 == d.Pages.size();
      const bool observacao = static_cast<int>(p) + 1 == c.paginaObservacao;
      EXPECT_EQ(paginas::Sobreposta(pagina), "");
      EXPECT_EQ(TextoEm(pagina, 3, 130), TextoEm(d.Pages[0], 3, 130));
      EXPECT_EQ(TextoEm(pagina, 64, 124), TextoEm(d.Pages[0], 64, 124));
      int linha = 19;
      if (p > 0 && (c.porPagina[p] > 0 || observacao)) {
        EXPECT_EQ(TextoEm(pagina, 19, 32), "DE TRANSPORTE .....  " + transportado);
        ++linha;
      } else {
        EXPECT_EQ(TextoEm(pagina, 19, 32), "<none>");
      }
      for (int i = 0; i < c.porPagina[p]; ++i, ++linha) {
        EXPECT_NE(TextoEm(pagina, linha, 24), "<none>") << linha;
        EXPECT_EQ(TextoEm(pagina, linha, 24).find("CONFORME RICMS"), std::string::npos) << linha;
      }
      if (observacao) {
        EXPECT_EQ(TextoEm(pagina, linha, 24).rfind("ICMS ", 0), 0u) << linha << ": " << TextoEm(pagina, linha, 24);
        linha += 2;
      }
      for (int l = linha; l <= 40; ++l) EXPECT_EQ(TextoEm(pagina, l, 24), "<none>") << l;
      if (!ultima) {
        const std::string carry = TextoEm(pagina, linha, 32);
        EXPECT_EQ(carry.rfind("A TRANSPORTAR....    ", 0), 0u) << linha << ": " << carry;
        transportado = paginas::ValorTransportado(carry);
        EXPECT_EQ(TextoEm(pagina, 41, 24), "******");
      } else {
        for (const prn::TPlacement& t : pagina) EXPECT_EQ(t.Texto.find("A TRANSPORTAR"), std::string::npos);
        EXPECT_NE(TextoEm(pagina, 41, 24), "******");
      }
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
