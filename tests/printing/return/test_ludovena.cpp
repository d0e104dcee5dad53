// The Ludovena return forms: the six-digit number drawn once in the kit's own
// step and marked after delivery, the carry at every full page, the form's
// full width, and a numbering that fails or meets the host's open work.
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/kit/transacao.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/devolucao_fixture.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TDevolucao;

class DevolucaoLudovenaTest : public DevolucaoTest {
 public:
  double Devolucao(int itens = 2, const std::string& situacao = "G", double numero = 0) {
    TDevolucao d;
    d.Itens = itens;
    d.Situacao = situacao;
    d.NumeroEntrada = numero;
    return construtor.Devolucao(d).Id;
  }
  void Maximo(double n) {
    construtor.Executa(*session);
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = " + notas_teste::Numero(n) +
        " WHERE CODIGO_EMPRESA = 1");
  }
};

TEST_F(DevolucaoLudovenaTest, TheNextNumberSkipsSixZerosPrintsSixDigitsAndIsMarkedAfterDelivery) {
  struct Caso {
    const char* nome;
    void (*rotina)(TF_Devolucao_Nota_Saida*, prn::TRDprint*);
    std::string situacao;
    double numero;  // stored on the entry invoice
    double maximo;
    std::string impresso;
    double gravado;
  };
  const Caso casos[] = {
      {"old, new return", impressao_nota_devolucao_ludovena, "G", 0, 999999, "000001", 1000001},
      {"new, new return", ImpressaoNotaDevolucaoLudovenaNovo, "G", 0, 41, "42", 42},
      {"old, reprint", impressao_nota_devolucao_ludovena, "I", 1234567, 5000, "234567", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const double id = Devolucao(2, c.situacao, c.numero);
    Maximo(c.maximo);
    Form({id});
    ASSERT_FALSE(Roda(c.rotina));
    EXPECT_EQ(Em(1, 3, 130), c.impresso);
    EXPECT_EQ(Em(1, 64, 124), c.impresso);
    EXPECT_TRUE(Rd().Refusals().empty());
    EXPECT_EQ(SituacaoDevolucao(id), "I");
    if (c.gravado > 0) {
      EXPECT_EQ(NumeroGravado(id).AsFloat(), c.gravado);
      EXPECT_EQ(Sequencia(1), c.gravado);
    } else {
      EXPECT_EQ(Sequencia(1), c.maximo);
    }
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  }
}

TEST_F(DevolucaoLudovenaTest, APreviewShowsTheNextNumberAndStoresNothing) {
  const double id = Devolucao();
  Maximo(41);
  Form({id});
  Rd().OpcoesPreview.Preview = true;
  ASSERT_FALSE(Roda(impressao_nota_devolucao_ludovena));
  EXPECT_EQ(Em(1, 3, 130), "42");
  EXPECT_EQ(SituacaoDevolucao(id), "G");
  EXPECT_TRUE(NumeroGravado(id).IsNull());
  EXPECT_EQ(Sequencia(1), 41);
  // Printed afterwards, it prints the same number.
  Rd().OpcoesPreview.Preview = false;
  Rd().ClearReports();
  ASSERT_FALSE(Roda(impressao_nota_devolucao_ludovena));
  EXPECT_EQ(Em(1, 3, 130), "42");
  EXPECT_EQ(SituacaoDevolucao(id), "I");
  EXPECT_EQ(Sequencia(1), 42);
}

// Items 19 to 37, the carry on 38; a continued page opens with
// "DE TRANSPORTE" on 19. Every item with an ICMS observation takes two lines.
// Without the return's observation the items may run down to line 38.
TEST_F(DevolucaoLudovenaTest, EveryFullPageCarriesItsTotalWhileLinesRemain) {
  struct Caso {
    int itens, observacoes, paginas;
  };
  for (const Caso& c : {Caso{19, 0, 1}, Caso{20, 0, 2}, Caso{20, 1, 2}}) {
    SCOPED_TRACE(std::to_string(c.itens) + " + " + std::to_string(c.observacoes));
    const double id = Devolucao(c.itens);
    ObservacaoIcms(c.observacoes);
    Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = NULL WHERE ID_DEVOLUCAO_CLIENTE = " +
        notas_teste::Numero(id));
    Form({id});
    ASSERT_FALSE(Roda(impressao_nota_devolucao_ludovena));
    ASSERT_EQ(Paginas(), c.paginas);
    const int linhas = c.itens + c.observacoes;
    if (c.paginas == 1) {
      EXPECT_FALSE(Contem(1, "A TRANSPORTAR"));
      EXPECT_NE(Em(1, 18 + linhas, 24), "<none>");
    } else {
      EXPECT_EQ(Em(1, 38, 32).rfind("A TRANSPORTAR....    ", 0), 0u) << Em(1, 38, 32);
      EXPECT_EQ(Em(2, 19, 32).rfind("DE TRANSPORTE .....  ", 0), 0u) << Em(2, 19, 32);
      EXPECT_EQ(Em(1, 38, 32).substr(21), Em(2, 19, 32).substr(21));
      EXPECT_EQ(Em(1, 41, 24), "******");
      EXPECT_EQ(Em(1, 50, 64), "DIVERSAS");
      EXPECT_EQ(Em(1, 64, 124), Em(2, 64, 124));
      EXPECT_TRUE(Contem(1, "CODIGO DO POSTO FISCAL: 0101"));
      // The remaining lines follow "DE TRANSPORTE", the last one an item's; no second carry.
      const int ultima = 19 + linhas - 19;
      EXPECT_NE(Em(2, ultima, c.observacoes == c.itens ? 33 : 24), "<none>");
      EXPECT_EQ(Em(2, ultima + 1, 24), "<none>");
      EXPECT_EQ(Em(2, ultima + 1, 33), "<none>");
      EXPECT_FALSE(Contem(2, "A TRANSPORTAR"));
      EXPECT_FALSE(Contem(2, "******"));
    }
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
    Sql("UPDATE QUELM_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 800006");
    Sql("DELETE FROM QUELM_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 800099");
    Sql("DELETE FROM QUELM_VEN.GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 800099");
  }
}

// Twenty items with an ICMS observation each, read back from the port: the
// page is tested once an item and its observation are printed, so the first
// page holds ten (items 19 to 37, the last observation on 38, the carry on
// 39) and a continued page nine (20 to 36, the carry on 38).
TEST_F(DevolucaoLudovenaTest, AnItemAndItsObservationArePrintedBeforeThePageIsTested) {
  for (auto rotina : {impressao_nota_devolucao_ludovena, ImpressaoNotaDevolucaoLudovenaNovo}) {
    const double id = Devolucao(20);
    Form({id});
    ASSERT_FALSE(Roda(rotina));
    const TDecodedEscP d = Porta();
    ASSERT_EQ(d.Pages.size(), 3u);
    const int primeiros[] = {19, 20, 20};
    const int itens[] = {10, 9, 1};
    for (int p = 0; p < 3; ++p) {
      SCOPED_TRACE(p + 1);
      const prn::TPage& pagina = d.Pages[static_cast<size_t>(p)];
      if (p > 0) {
        EXPECT_EQ(Em(pagina, 19, 32).rfind("DE TRANSPORTE .....  ", 0), 0u) << Em(pagina, 19, 32);
      }
      int linha = primeiros[p];
      for (int i = 0; i < itens[p]; ++i, linha += 2) {
        EXPECT_NE(Em(pagina, linha, 24), "<none>") << linha;
        EXPECT_EQ(Em(pagina, linha + 1, 33), "ICMS 12% CONFORME RICMS") << linha + 1;
      }
      EXPECT_EQ(Em(pagina, linha, 24), "<none>") << linha;
      if (p < 2) {
        EXPECT_EQ(Em(pagina, linha, 32).rfind("A TRANSPORTAR....    ", 0), 0u) << Em(pagina, linha, 32);
        EXPECT_EQ(Em(pagina, linha, 32).substr(21), Em(d.Pages[static_cast<size_t>(p) + 1], 19, 32).substr(21));
        EXPECT_EQ(Em(pagina, 41, 24), "******");
      } else {
        EXPECT_FALSE(Contem(3, "A TRANSPORTAR"));
      }
    }
    EXPECT_TRUE(Rd().Refusals().empty());
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  }
}

// Items of one line and of two (with their ICMS observation) at and around
// every page boundary, read back from the port: 19 lines on the first page,
// "DE TRANSPORTE" and 18 on a continued one. With the return's observation
// (lines 36 to 38) the last page's items end on line 35, a last item that
// would pass it carried to a further page; without it a continued return
// whose last item fills its page turns it too, its last page the header, the
// observation and the totals. Nothing is struck over another text.
TEST_F(DevolucaoLudovenaTest, EveryPageBoundaryKeepsTheItemsOffTheObservation) {
  struct Layout {
    const char* nome;
    void (*rotina)(TF_Devolucao_Nota_Saida*, prn::TRDprint*);
    int colunaTotal;  // the item's VALOR_TOTAL_PRODUTO
  };
  const Layout layouts[] = {{"old", impressao_nota_devolucao_ludovena, 122},
                            {"new", ImpressaoNotaDevolucaoLudovenaNovo, 111}};
  struct Caso {
    int itens;
    bool observacoes;            // each item with its ICMS observation line
    bool observacao;             // the return's own, on lines 36 to 38
    std::vector<int> porPagina;  // items on each page
  };
  const Caso casos[] = {
      // The two-line cases first: the one-line ones take the observation off the items' rule.
      {8, true, true, {8}},
      {9, true, true, {8, 1}},
      {10, true, true, {9, 1}},
      {11, true, true, {10, 1}},
      {18, true, true, {10, 8}},
      {19, true, true, {10, 8, 1}},
      {20, true, true, {10, 9, 1}},
      {27, true, true, {10, 9, 8}},
      {28, true, true, {10, 9, 8, 1}},
      {29, true, true, {10, 9, 9, 1}},
      {19, true, false, {10, 9, 0}},
      {28, true, false, {10, 9, 9, 0}},
      {17, false, true, {17}},
      {18, false, true, {17, 1}},
      {19, false, true, {18, 1}},
      {20, false, true, {19, 1}},
      {35, false, true, {19, 16}},
      {36, false, true, {19, 16, 1}},
      {37, false, true, {19, 17, 1}},
      {38, false, true, {19, 18, 1}},
      {53, false, true, {19, 18, 16}},
      {54, false, true, {19, 18, 16, 1}},
      {55, false, true, {19, 18, 17, 1}},
      {56, false, true, {19, 18, 18, 1}},
      {19, false, false, {19}},
      {37, false, false, {19, 18, 0}},
  };
  const std::string observacao = std::string(80, 'A') + std::string(80, 'B') + std::string(80, 'C');
  for (const Caso& c : casos) {
    for (const Layout& l : layouts) {
      SCOPED_TRACE(std::string(l.nome) + ", " + std::to_string(c.itens) +
                   (c.observacoes ? " two-line" : " one-line") + " items" + (c.observacao ? ", observation" : ""));
      const double id = Devolucao(c.itens);
      ProdutosProprios(id);
      if (!c.observacoes) ObservacaoIcms(0);
      construtor.Executa(*session);
      Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = " + (c.observacao ? "'" + observacao + "'" : "NULL") +
          " WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
      Form({id});
      ASSERT_FALSE(Roda(l.rotina));
      const TDecodedEscP d = Porta();
      ASSERT_EQ(d.Pages.size(), c.porPagina.size());
      const int passo = c.observacoes ? 2 : 1;
      double total = 0;  // of the items printed so far
      for (std::size_t p = 0; p < d.Pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const prn::TPage& pagina = d.Pages[p];
        const bool ultima = p + 1 == d.Pages.size();
        EXPECT_EQ(Sobreposta(pagina), "");
        EXPECT_EQ(Em(pagina, 3, 112), "X");
        EXPECT_EQ(Em(pagina, 3, 130), Em(d.Pages[0], 3, 130));
        EXPECT_EQ(Em(pagina, 53, 78), "CODIGO DO POSTO FISCAL: 0101");
        const std::string transporte = "DE TRANSPORTE .....  " + rtl::FormatFloat("###,###,##0.00", total);
        EXPECT_EQ(Em(pagina, 19, 32), p > 0 && c.porPagina[p] > 0 ? transporte : "<none>");
        int linha = p == 0 ? 19 : 20;
        for (int i = 0; i < c.porPagina[p]; ++i, linha += passo) {
          EXPECT_NE(Em(pagina, linha, 24), "<none>") << linha;
          if (c.observacoes) {
            EXPECT_EQ(Em(pagina, linha + 1, 33), "ICMS 12% CONFORME RICMS") << linha + 1;
          }
          total += rtl::StrToFloat(
              rtl::StringReplace(rtl::Trim(Em(pagina, linha, l.colunaTotal)), ".", "", rtl::rfReplaceAll));
        }
        // No item line below the last one.
        for (int k = linha; k <= 38; ++k) EXPECT_EQ(Em(pagina, k, 24), "<none>") << k;
        if (!ultima) {
          EXPECT_EQ(Em(pagina, linha, 32), "A TRANSPORTAR....    " + rtl::FormatFloat("##,###,##0.00", total));
          EXPECT_EQ(Em(pagina, 41, 24), "******");
          EXPECT_EQ(Em(pagina, 50, 64), "DIVERSAS");
          EXPECT_FALSE(Contem(pagina, std::string(80, 'A')));
        } else {
          EXPECT_FALSE(Contem(pagina, "A TRANSPORTAR"));
          EXPECT_FALSE(Contem(pagina, "******"));
          if (c.observacao) {
            EXPECT_EQ(Em(pagina, 36, 33), std::string(80, 'A'));
            EXPECT_EQ(Em(pagina, 37, 33), std::string(80, 'B'));
            EXPECT_EQ(Em(pagina, 38, 33), std::string(80, 'C'));
          }
          EXPECT_NE(Em(pagina, 41, 105), "<none>");
          EXPECT_NE(Em(pagina, 43, 105), "<none>");
        }
      }
      EXPECT_TRUE(Rd().Refusals().empty());
      Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
      Sql("UPDATE QUELM_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 800006");
      Sql("DELETE FROM QUELM_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 800099");
      Sql("DELETE FROM QUELM_VEN.GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 800099");
    }
  }
}

TEST_F(DevolucaoLudovenaTest, AFailingNumberingStoresNothingAndLeavesNoLock) {
  const double id = Devolucao();
  Maximo(41);
  Form({id});
  registro->Arma(TPontoFalha::Comando, "update QUELM_VEN.DEVOLUCAO_CLIENTE");
  EXPECT_THROW(impressao_nota_devolucao_ludovena(form.get(), form->RDprint1), std::exception);
  registro->Desarma();
  EXPECT_FALSE(Rd().Aberto());
  EXPECT_TRUE(Rd().Reports().empty());
  EXPECT_TRUE(NumeroGravado(id).IsNull());
  EXPECT_EQ(Sequencia(1), 41);
  EXPECT_EQ(SituacaoDevolucao(id), "G");
  EXPECT_FALSE(registro->InTransaction());
  EXPECT_TRUE(OutraConexaoBloqueia());
  // The component opens again.
  EXPECT_EQ(Rd().Abrir(), 1);
  Rd().Descartar();
}

TEST_F(DevolucaoLudovenaTest, TheHostsOpenWorkIsLeftAsItIsAndNothingIsNumbered) {
  const double id = Devolucao();
  Maximo(41);
  Form({id});
  session->StartTransaction();
  Sql("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (77, 1)");
  dialogos.Clear();
  EXPECT_TRUE(Roda(impressao_nota_devolucao_ludovena));
  EXPECT_EQ(dialogos.Messages(), (std::vector<std::string>{kit::kTransacaoAberta}));
  EXPECT_TRUE(session->InTransaction());
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM.CLAUSULA_IN WHERE CHAVE = 77").AsFloat(), 1);
  EXPECT_TRUE(Rd().Reports().empty());
  session->Rollback();
  EXPECT_TRUE(NumeroGravado(id).IsNull());
  EXPECT_EQ(Sequencia(1), 41);
}

}  // namespace
