// The Kelvorine return form: the entry invoice's own number whatever the
// form control, the carry at every full page with item observations kept
// with their items, and the status alone marked after delivery.
#include <string>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/devolucao_fixture.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TDevolucao;

class DevolucaoKelvorineTest : public DevolucaoTest {
 public:
  double Devolucao(int itens, const std::string& entrada = "A", double numero = 1234567) {
    TDevolucao d;
    d.Itens = itens;
    d.SituacaoEntrada = entrada;
    d.NumeroEntrada = numero;
    return construtor.Devolucao(d).Id;
  }
  // The VALOR_TOTAL_PRODUTO of the item row on that line.
  static double ValorItem(const prn::TPage& pagina, int linha) {
    return rtl::StrToFloat(rtl::StringReplace(rtl::Trim(Em(pagina, linha, 115)), ".", "", rtl::rfReplaceAll));
  }
  // Every line of a page holding "TRANSPORT" at the carry columns.
  int Transportes(int pagina) const {
    int n = 0;
    for (const prn::TPlacement& p : Pagina(pagina))
      if (p.Texto.rfind("A TRANSPORTAR", 0) == 0 || p.Texto.rfind("DE TRANSPORTE", 0) == 0) ++n;
    return n;
  }
};

TEST_F(DevolucaoKelvorineTest, NineteenItemsCarryTheEighteenOfPageOneToPageTwo) {
  const double id = Devolucao(19);
  ObservacaoIcms(0);
  Form({id});
  ASSERT_FALSE(Roda(impressao_nota_devolucao_kelvorine));
  ASSERT_EQ(Paginas(), 2);
  EXPECT_TRUE(Rd().Refusals().empty());
  EXPECT_EQ(Em(1, 39, 28).rfind("A TRANSPORTAR....    ", 0), 0u) << Em(1, 39, 28);
  EXPECT_EQ(Em(2, 21, 10).rfind("DE TRANSPORTE .....  ", 0), 0u) << Em(2, 21, 10);
  EXPECT_EQ(Em(1, 39, 28).substr(21), Em(2, 21, 10).substr(21));
  EXPECT_NE(Em(2, 22, 10), "<none>");
  EXPECT_EQ(Em(2, 23, 10), "<none>");
  EXPECT_EQ(Em(1, 42, 14), "******");
  EXPECT_EQ(Em(1, 63, 124), "234567");
  EXPECT_EQ(Em(2, 62, 124), "234567");
  EXPECT_EQ(Em(2, 3, 124), "234567");
  EXPECT_EQ(Transportes(1), 1);
  EXPECT_EQ(Transportes(2), 1);
}

// Every item with an ICMS observation takes two lines, on one page: the
// carry comes once per full page and never repeats on a page (the return
// without an observation of its own: the items may run down to line 38).
TEST_F(DevolucaoKelvorineTest, ItemsWithObservationsTurnPagesWithoutRepeatingACarryLine) {
  struct Caso {
    int itens, paginas;
  };
  for (const Caso& c : {Caso{9, 1}, Caso{10, 2}, Caso{19, 3}}) {
    SCOPED_TRACE(c.itens);
    const double id = Devolucao(c.itens);
    construtor.Executa(*session);
    Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = NULL WHERE ID_DEVOLUCAO_CLIENTE = " +
        notas_teste::Numero(id));
    Form({id});
    ASSERT_FALSE(Roda(impressao_nota_devolucao_kelvorine));
    ASSERT_EQ(Paginas(), c.paginas);
    for (int p = 1; p <= c.paginas; ++p) {
      EXPECT_LE(Transportes(p), p == 1 || p == c.paginas ? 1 : 2) << p;
      // An observation line is always right below its item.
      for (int linha : LinhasNaColuna(p, 15)) EXPECT_NE(Em(p, linha - 1, 10), "<none>") << p << "/" << linha;
    }
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
  }
}

// Twenty items with an ICMS observation each, read back from the port: the
// page is tested once an item and its observation are printed, so a
// continued page holds nine (items 22 to 38, the last observation on 39, the
// carry on 40), as the first does (21 to 37, the carry on 39).
TEST_F(DevolucaoKelvorineTest, AnItemAndItsObservationArePrintedBeforeThePageIsTested) {
  const double id = Devolucao(20);
  Form({id});
  ASSERT_FALSE(Roda(impressao_nota_devolucao_kelvorine));
  const TDecodedEscP d = Porta();
  ASSERT_EQ(d.Pages.size(), 3u);
  const int primeiros[] = {21, 22, 22};
  const int itens[] = {9, 9, 2};
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p + 1);
    const prn::TPage& pagina = d.Pages[static_cast<size_t>(p)];
    if (p > 0) {
      EXPECT_EQ(Em(pagina, 21, 10).rfind("DE TRANSPORTE .....  ", 0), 0u) << Em(pagina, 21, 10);
    }
    int linha = primeiros[p];
    for (int i = 0; i < itens[p]; ++i, linha += 2) {
      EXPECT_NE(Em(pagina, linha, 1), "<none>") << linha;
      EXPECT_EQ(Em(pagina, linha + 1, 15), "ICMS 12% CONFORME RICMS") << linha + 1;
    }
    EXPECT_EQ(Em(pagina, linha, 1), "<none>") << linha;
    if (p < 2) {
      EXPECT_EQ(Em(pagina, linha, 28).rfind("A TRANSPORTAR....    ", 0), 0u) << Em(pagina, linha, 28);
      EXPECT_EQ(Em(pagina, linha, 28).substr(21), Em(d.Pages[static_cast<size_t>(p) + 1], 21, 10).substr(21));
      EXPECT_EQ(Em(pagina, 42, 14), "******");
    }
  }
  EXPECT_EQ(Transportes(3), 1);
  EXPECT_TRUE(Rd().Refusals().empty());
}

// Items of one line and of two (with their ICMS observation) at and around
// every page boundary, read back from the port: 18 lines on the first page,
// "DE TRANSPORTE" and 17 on a continued one. With the return's observation
// (lines 36 to 38) the last page's items end on line 35, a last item that
// would pass it carried to a further page; without it a continued return
// whose last item fills its page leaves the totals to a page of their own.
// Nothing is struck over another text on any page.
TEST_F(DevolucaoKelvorineTest, EveryPageBoundaryKeepsTheItemsOffTheObservation) {
  struct Caso {
    int itens;
    bool observacoes;            // each item with its ICMS observation line
    bool observacao;             // the return's own, on lines 36 to 38
    std::vector<int> porPagina;  // items on each page
  };
  const Caso casos[] = {
      // The two-line cases first: the one-line ones take the observation off the items' rule.
      {7, true, true, {7}},
      {8, true, true, {7, 1}},
      {9, true, true, {8, 1}},
      {10, true, true, {9, 1}},
      {16, true, true, {9, 7}},
      {17, true, true, {9, 7, 1}},
      {18, true, true, {9, 8, 1}},
      {19, true, true, {9, 9, 1}},
      {26, true, true, {9, 9, 7, 1}},
      {27, true, true, {9, 9, 8, 1}},
      {28, true, true, {9, 9, 9, 1}},
      {18, true, false, {9, 9, 0}},
      {15, false, true, {15}},
      {16, false, true, {15, 1}},
      {17, false, true, {16, 1}},
      {18, false, true, {17, 1}},
      {19, false, true, {18, 1}},
      {32, false, true, {18, 14}},
      {34, false, true, {18, 15, 1}},
      {35, false, true, {18, 16, 1}},
      {36, false, true, {18, 17, 1}},
      {51, false, true, {18, 17, 15, 1}},
      {52, false, true, {18, 17, 16, 1}},
      {53, false, true, {18, 17, 17, 1}},
      {18, false, false, {18}},
      {35, false, false, {18, 17, 0}},
      {36, false, false, {18, 17, 1}},
  };
  const std::string observacao = std::string(80, 'A') + std::string(80, 'B') + std::string(80, 'C');
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.itens) + (c.observacoes ? " two-line" : " one-line") + " items" +
                 (c.observacao ? ", observation" : ""));
    const double id = Devolucao(c.itens);
    ProdutosProprios(id);
    if (!c.observacoes) ObservacaoIcms(0);
    construtor.Executa(*session);
    Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET OBSERVACAO = " + (c.observacao ? "'" + observacao + "'" : "NULL") +
        " WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
    Form({id});
    ASSERT_FALSE(Roda(impressao_nota_devolucao_kelvorine));
    const TDecodedEscP d = Porta();
    ASSERT_EQ(d.Pages.size(), c.porPagina.size());
    const int passo = c.observacoes ? 2 : 1;
    double total = 0;  // of the items printed so far
    for (std::size_t p = 0; p < d.Pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const prn::TPage& pagina = d.Pages[p];
      const bool ultima = p + 1 == d.Pages.size();
      EXPECT_EQ(Sobreposta(pagina), "");
      EXPECT_EQ(Em(pagina, 2, 109), "X");
      EXPECT_EQ(Em(pagina, 3, 124), "234567");
      if (p > 0) {
        EXPECT_EQ(Em(pagina, 21, 10), c.porPagina[p] > 0
                                          ? "DE TRANSPORTE .....  " + rtl::FormatFloat("###,###,##0.00", total)
                                          : "<none>");
      }
      int linha = p == 0 ? 21 : 22;
      for (int i = 0; i < c.porPagina[p]; ++i, linha += passo) {
        EXPECT_NE(Em(pagina, linha, 1), "<none>") << linha;
        if (c.observacoes) {
          EXPECT_EQ(Em(pagina, linha + 1, 15), "ICMS 12% CONFORME RICMS") << linha + 1;
        }
        total += ValorItem(pagina, linha);
      }
      for (int k = linha; k <= 39; ++k) EXPECT_EQ(Em(pagina, k, 1), "<none>") << k;
      if (!ultima) {
        EXPECT_EQ(Em(pagina, linha, 28), "A TRANSPORTAR....    " + rtl::FormatFloat("##,###,##0.00", total));
        EXPECT_EQ(Em(pagina, 42, 14), "******");
        EXPECT_EQ(Em(pagina, 63, 124), "234567");
        EXPECT_FALSE(Contem(pagina, std::string(80, 'A')));
      } else {
        EXPECT_FALSE(Contem(pagina, "A TRANSPORTAR"));
        EXPECT_FALSE(Contem(pagina, "******"));
        if (c.observacao) {
          EXPECT_EQ(Em(pagina, 36, 30), std::string(80, 'A'));
          EXPECT_EQ(Em(pagina, 38, 30), std::string(80, 'C'));
        }
        EXPECT_NE(Em(pagina, 42, 114), "<none>");
        EXPECT_EQ(Em(pagina, 62, 124), "234567");
      }
    }
    EXPECT_TRUE(Rd().Refusals().empty());
    Sql("DELETE FROM QUELM_VEN.DEVOLUCAO_CLIENTE WHERE ID_DEVOLUCAO_CLIENTE = " + notas_teste::Numero(id));
    Sql("UPDATE QUELM_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 800006");
    Sql("DELETE FROM QUELM_VEN.ITEM_GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 800099");
    Sql("DELETE FROM QUELM_VEN.GRUPO_ICMS WHERE SEQUENCIAL_GRUPO_ICMS = 800099");
  }
}

TEST_F(DevolucaoKelvorineTest, TheEntryInvoicesNumberPrintsAndOnlyTheStatusIsMarkedAfterDelivery) {
  struct Caso {
    int controla;
    std::string entrada;
    bool preview;
    std::string situacao;
  };
  for (const Caso& c : {Caso{1, "A", false, "I"}, Caso{0, "A", false, "I"}, Caso{1, "C", false, "G"},
                        Caso{1, "A", true, "G"}}) {
    SCOPED_TRACE(std::to_string(c.controla) + c.entrada + (c.preview ? " preview" : ""));
    const double id = Devolucao(2, c.entrada);
    construtor.Executa(*session);
    Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = " + std::to_string(c.controla));
    const double sequencia = Sequencia(1);
    Form({id});
    Rd().OpcoesPreview.Preview = c.preview;
    ASSERT_FALSE(Roda(impressao_nota_devolucao_kelvorine));
    EXPECT_EQ(Em(1, 3, 124), "234567");
    EXPECT_EQ(SituacaoDevolucao(id), c.situacao);
    EXPECT_TRUE(NumeroGravado(id).IsNull());
    EXPECT_EQ(Sequencia(1), sequencia);
    EXPECT_FALSE(registro->InTransaction());
  }
}

}  // namespace
