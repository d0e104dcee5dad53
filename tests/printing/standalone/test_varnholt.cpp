// The Varnholt forms: the product and service areas turned together, each
// with its own carrying lines; a preview that is not printed; an input that
// gave the old loop no way forward; the income tax withheld on services and
// the ICMS lines that open the observations; the Tirolanz carrier block as
// the printer receives it.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "platform/print/render.h"
#include "platform/rtl/sysutils.h"
#include "printing/standalone/rotinas.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"

namespace {

using avulsagrupos::Comecam;
using avulsagrupos::TextoEm;
using notas_teste::TChavesNota;

using TRotina = void (*)(TF_Nota_Avulsa*, prn::TRDprint*);

class VarnholtTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  // Printed from the preview the form opens (or only shown).
  void Imprime(TRotina rotina, bool imprimeDaPreview = true) {
    dialogos.AnswerPrint(true);
    rd.Dialogs.Preview = [imprimeDaPreview](prn::TRDprint&, const prn::TPreviewFiles&) { return imprimeDaPreview; };
    rotina(form.get(), &rd);
  }
  std::string Seq(const TChavesNota& k) { return notas_teste::Numero(k.Sequencial); }
  // The last n items become services.
  void Servicos(const TChavesNota& k, int n) {
    Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'S' WHERE SEQUENCIAL_ITEM_NOTA_SERVICO IN (SELECT "
        "SEQUENCIAL_ITEM_NOTA_SERVICO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
        Seq(k) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO DESC LIMIT " + std::to_string(n) + ")");
  }
  // The services' descriptions, `tamanho` letters each, no two lines alike.
  void Descricoes(const TChavesNota& k, int tamanho) {
    const std::string itens =
        "SELECT SEQUENCIAL_ITEM_NOTA_SERVICO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE "
        "SEQUENCIAL_NOTA_SAIDA = " +
        Seq(k) + " AND TIPO = 'S' ORDER BY 1";
    for (int n = 0;; ++n) {
      const std::string item = Um(itens + " OFFSET " + std::to_string(n) + " LIMIT 1");
      if (item.empty()) break;
      std::string d = "S" + std::to_string(n + 1) + "-";
      for (int i = 0; rtl::Length(d) < tamanho; ++i) d += static_cast<char>('A' + (n + i) % 26);
      Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = '" + d +
          "' WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = " + item);
    }
  }
  std::vector<std::string> DescricoesServicos(const TChavesNota& k) {
    std::vector<std::string> out;
    const auto r =
        sessao->Execute("SELECT DESCRICAO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k) +
                            " AND TIPO = 'S' ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO",
                        {});
    for (const auto& linha : r.rows) out.push_back(rtl::VarToStr(linha[0]));
    return out;
  }
  std::string Codigo(const TChavesNota& k, int n) {
    const std::string c = Um("SELECT CODIGO_PRODUTO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                             Seq(k) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO OFFSET " + std::to_string(n - 1) +
                             " LIMIT 1");
    return c.size() >= 5 ? c : std::string(5 - c.size(), ' ') + c;
  }
  std::string Total(const TChavesNota& k, const std::string& tipo, int n, const char* mascara) {
    return rtl::FormatFloat(mascara,
                            rtl::StrToFloat(Um("SELECT SUM(VALOR_TOTAL) FROM (SELECT VALOR_TOTAL FROM "
                                               "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                               Seq(k) + " AND TIPO = '" + tipo +
                                               "' ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT " + std::to_string(n) +
                                               ") X")));
  }
};

struct TCasoProdutos {
  const char* Nome;
  TRotina Rotina;
  int Itens, Primeira, Transportar;  // the first product row, the carry row
};

class VarnholtProdutos : public VarnholtTest, public ::testing::WithParamInterface<TCasoProdutos> {};

// Ten product lines to a page; the brought-forward line is the first line
// of a continued page.
TEST_P(VarnholtProdutos, ProductsCarryBelowTheirTenLines) {
  const TCasoProdutos& c = GetParam();
  const TChavesNota k = Nota(c.Itens);
  Seleciona({k.Sequencial});
  Imprime(c.Rotina);
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, c.Primeira, c.Rotina == impressao_nota_avulsa_varnholt ? 2 : 1), Codigo(k, 1));
  EXPECT_EQ(TextoEm(p1, c.Transportar, 28), "A TRANSPORTAR....    " + Total(k, "P", 10, "##,###,##0.00"));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, c.Primeira, 8), "DE TRANSPORTE ..... " + Total(k, "P", 10, "###,###,##0.00"));
  EXPECT_EQ(TextoEm(p2, c.Primeira + 1, c.Rotina == impressao_nota_avulsa_varnholt ? 2 : 1), Codigo(k, 11));
  EXPECT_EQ(Comecam(p2, "A TRANSPORTAR"), 0);
  EXPECT_EQ(Situacao(k), "I");
}

INSTANTIATE_TEST_SUITE_P(
    Varnholt, VarnholtProdutos,
    ::testing::Values(TCasoProdutos{"Varnholt12", impressao_nota_avulsa_varnholt, 12, 25, 35},
                      TCasoProdutos{"Tirolanz11", impressao_nota_avulsa_tirolanz, 11, 31, 41}),
    [](const auto& i) { return std::string(i.param.Nome); });

// Products and services at and around every page boundary, read back from
// the stream: ten product lines a page (a continued page's first one its
// "DE TRANSPORTE" line) and five service lines below, after their own
// "DE TRANSPORTE" line on a continued page; a service's description in
// lines of 27, the later ones going on over a page. While product rows
// remain the last service waits for them, all its lines: it goes with the
// last products. Every page's rows and service lines, the carried totals
// (a service counted from its first line) and the page count.
TEST_F(VarnholtTest, TheLastServiceWaitsForTheLastProducts) {
  struct TForma {
    const char* nome;
    TRotina rotina;
    int produtos, servicos;  // the first line of each area
    int colunaCodigo;
  };
  const TForma formas[] = {{"Varnholt", impressao_nota_avulsa_varnholt, 25, 39, 2},
                           {"Tirolanz", impressao_nota_avulsa_tirolanz, 31, 45, 1}};
  struct TPagina {
    int produtos, servicos;  // product rows, service lines
  };
  struct TCaso {
    int produtos, servicos;
    std::vector<TPagina> paginas;
    int tamanho = 0;  // each service's description (0: the fixture's, one line)
  };
  const TCaso casos[] = {
      {9, 0, {{9, 0}}},
      {10, 0, {{10, 0}}},
      {11, 0, {{10, 0}, {1, 0}}},
      {19, 0, {{10, 0}, {9, 0}}},
      {20, 0, {{10, 0}, {9, 0}, {1, 0}}},
      {10, 4, {{10, 4}}},
      {11, 4, {{10, 3}, {1, 1}}},
      {11, 1, {{10, 0}, {1, 1}}},
      {12, 6, {{10, 5}, {2, 1}}},
      {20, 4, {{10, 3}, {9, 0}, {1, 1}}},
      {5, 5, {{5, 5}}},
      {5, 6, {{5, 5}, {0, 1}}},
      // Two lines each: the second service whole on the page of the last product.
      {11, 2, {{10, 2}, {1, 2}}, 40},
      {11, 3, {{10, 4}, {1, 2}}, 40},
      // The third goes on over the page, the last waits whole.
      {11, 4, {{10, 5}, {1, 3}}, 40},
      {10, 3, {{10, 5}, {0, 1}}, 40},
      // A letter past a line takes a line of its own.
      {10, 2, {{10, 4}}, 28},
      // Four lines (27, 27, 27 and 19 letters).
      {10, 1, {{10, 4}}, 100},
      {11, 1, {{10, 0}, {1, 4}}, 100},
      {20, 2, {{10, 4}, {9, 0}, {1, 4}}, 100},
  };
  for (const TForma& f : formas) {
    for (const TCaso& c : casos) {
      SCOPED_TRACE(std::string(f.nome) + ", " + std::to_string(c.produtos) + " products, " +
                   std::to_string(c.servicos) + " services of " + std::to_string(c.tamanho));
      const TChavesNota k = Nota(c.produtos + c.servicos);
      if (c.servicos > 0) Servicos(k, c.servicos);
      if (c.tamanho > 0) Descricoes(k, c.tamanho);
      // The service lines as they print, each with the services begun once it is printed.
      std::vector<std::pair<std::string, int>> linhasServico;
      int servicos = 0;
      for (const std::string& d : DescricoesServicos(k)) {
        ++servicos;
        for (int de = 1; de <= rtl::Length(d); de += 27) linhasServico.emplace_back(rtl::Copy(d, de, 27), servicos);
      }
      Seleciona({k.Sequencial});
      Imprime(f.rotina);
      const prn::TReport& r = rd.Reports().back();
      const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
      ASSERT_EQ(d.Pages.size(), c.paginas.size());
      int produto = 0;        // rows printed so far
      std::size_t linha = 0;  // service lines printed so far
      auto comecados = [&] { return linha == 0 ? 0 : linhasServico[linha - 1].second; };
      for (std::size_t p = 0; p < d.Pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const prn::TPage& pagina = d.Pages[p];
        const TPagina& e = c.paginas[p];
        const bool ultima = p + 1 == d.Pages.size();
        int l = f.produtos;
        if (p > 0 && produto > 0) {
          EXPECT_EQ(TextoEm(pagina, l, 8), "DE TRANSPORTE ..... " + Total(k, "P", produto, "###,###,##0.00"));
          ++l;
        }
        for (int i = 0; i < e.produtos; ++i, ++l)
          EXPECT_EQ(TextoEm(pagina, l, f.colunaCodigo), Codigo(k, ++produto)) << l;
        // (The last page's observations may follow its products.)
        for (int v = l; !ultima && v < f.servicos; ++v) {
          EXPECT_EQ(TextoEm(pagina, v, f.colunaCodigo), "<none>") << v;
        }
        if (!ultima && produto > 0) {
          EXPECT_EQ(TextoEm(pagina, l, 28), "A TRANSPORTAR....    " + Total(k, "P", produto, "##,###,##0.00"));
        }
        l = f.servicos;
        if (p > 0 && comecados() > 0) {
          EXPECT_EQ(TextoEm(pagina, l, 2), "DE TRANSPORTE ..... " + Total(k, "S", comecados(), "###,###,##0.00"));
          ++l;
        }
        for (int i = 0; i < e.servicos; ++i, ++l) {
          ASSERT_LT(linha, linhasServico.size());
          EXPECT_EQ(TextoEm(pagina, l, 8), linhasServico[linha++].first) << l;
        }
        for (int v = l; v < f.servicos + 6; ++v) EXPECT_EQ(TextoEm(pagina, v, 8), "<none>") << v;
        if (!ultima && comecados() > 0) {
          EXPECT_EQ(TextoEm(pagina, l, 28), "A TRANSPORTAR....    " + Total(k, "S", comecados(), "##,###,##0.00"));
        }
        if (ultima) {
          EXPECT_EQ(Comecam(pagina, "A TRANSPORTAR"), 0);
        }
      }
      EXPECT_EQ(produto, c.produtos);
      EXPECT_EQ(linha, linhasServico.size());
    }
  }
}

TEST_F(VarnholtTest, TwelveProductsTakeLines25To34AndRows11And12OnLines26And27) {
  const TChavesNota k = Nota(12);
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_varnholt);
  EXPECT_EQ(TextoEm(Pagina(1), 34, 2), Codigo(k, 10));
  EXPECT_EQ(TextoEm(Pagina(2), 27, 2), Codigo(k, 12));
}

TEST_F(VarnholtTest, ASixthServiceLineCarriesInTheServiceArea) {
  const TChavesNota k = Nota(7);
  Servicos(k, 6);
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_varnholt);
  ASSERT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 44, 28), "A TRANSPORTAR....    " + Total(k, "S", 5, "##,###,##0.00"));
  EXPECT_EQ(TextoEm(Pagina(1), 42, 70), "******");
  EXPECT_EQ(TextoEm(Pagina(2), 39, 2), "DE TRANSPORTE ..... " + Total(k, "S", 5, "###,###,##0.00"));
  EXPECT_FALSE(avulsagrupos::LinhaVazia(Pagina(2), 40));
}

TEST_F(VarnholtTest, APreviewThatIsNotPrintedMarksNothing) {
  const TChavesNota k = Nota(2);
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_varnholt, false);
  EXPECT_EQ(Situacao(k), "G");
}

// One product and thirteen services: the old loop held the last product
// back while more than twelve services were to come and printed no service
// before the products were done. Every line is printed and the run ends.
TEST_F(VarnholtTest, TheInputThatGaveTheOldLoopNoProgressEnds) {
  const TChavesNota k = Nota(14);
  Servicos(k, 13);
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_varnholt);
  ASSERT_EQ(Paginas().size(), 3u);
  EXPECT_EQ(TextoEm(Pagina(1), 25, 2), Codigo(k, 1));
  int servicos = 0;
  for (const prn::TPage& p : Paginas())
    for (const auto& t : p) servicos += t.Linha >= 39 && t.Linha <= 44 && t.Coluna == 8;
  EXPECT_EQ(servicos, 13);
  EXPECT_EQ(Situacao(k), "I");
}


// The tax withheld so far follows each service that withholds it.
TEST_F(VarnholtTest, AServiceWithIncomeTaxWithheldIsFollowedByTheTaxSoFar) {
  const TChavesNota k = Nota(3);
  Servicos(k, 2);
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET IRRF = 1.5 WHERE TIPO = 'S' AND SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_varnholt);
  ASSERT_EQ(Paginas().size(), 1u);
  const prn::TPage& p = Pagina(1);
  const double primeiro = rtl::StrToFloat(Total(k, "S", 1, "0.00")), ambos = rtl::StrToFloat(Total(k, "S", 2, "0.00"));
  EXPECT_EQ(TextoEm(p, 40, 8),
            "Imposto de Renda Retido na Fonte " + rtl::FormatFloat("###,###,##0.00", 0.015 * primeiro));
  EXPECT_EQ(avulsagrupos::FormatosEm(p, 40, 8), prn::Comprimir12);
  EXPECT_EQ(TextoEm(p, 42, 8), "Imposto de Renda Retido na Fonte " + rtl::FormatFloat("###,###,##0.00", 0.015 * ambos));
  EXPECT_EQ(rd.RefusalCount(), 0);
}

// The tax withheld so far is the exact sum of the services' shares, rounded
// once where printed: 16,674999 after the first, 33,349998 after both.
TEST_F(VarnholtTest, TheTaxWithheldSoFarIsRoundedOnceAtTheCent) {
  const TChavesNota k = Nota(3);
  Servicos(k, 2);
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET IRRF = 33.33, VALOR_TOTAL = 50.03 WHERE TIPO = 'S' AND"
      " SEQUENCIAL_NOTA_SAIDA = " +
      Seq(k));
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_varnholt);
  ASSERT_EQ(Paginas().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina(1), 40, 8), "Imposto de Renda Retido na Fonte 16,67");
  EXPECT_EQ(TextoEm(Pagina(1), 42, 8), "Imposto de Renda Retido na Fonte 33,35");
}

struct TCasoOrgaoPublico {
  const char* Nome;
  const char* Desconto;  // NOTA_SAIDA_DESCONTO.PERCENTUAL, or none
  const char* Reducao;   // the items' REDUCAO_BASE_ICMS
  bool RecuperaIpi;      // CONFIG_QUELM.RECUPERA_IPI 1, the items' IPI 10
  const char* Valor;
};

class VarnholtOrgaoPublico : public VarnholtTest, public ::testing::WithParamInterface<TCasoOrgaoPublico> {};

// Two items of 100,00 at 12% ICMS sold to a public body: the ICMS it deducts
// opens the observations, the additional observations follow after a blank row.
TEST_P(VarnholtOrgaoPublico, ASaleToAPublicBodyShowsTheIcmsItDeducts) {
  const TCasoOrgaoPublico& c = GetParam();
  const TChavesNota k = Nota(2);
  Sql("INSERT INTO QUELM_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO) VALUES ('000', 'TRIBUTADA')");
  Sql("UPDATE QUELM_VEN.CATEGORIA_PEDIDO SET VENDA_ORGAO_PUBLICO = 1 WHERE SEQUENCIAL_CATEGORIA_PEDIDO = (SELECT "
      "SEQUENCIAL_CATEGORIA_PEDIDO FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " +
      Seq(k) + ")");
  Sql(std::string("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET VALOR_TOTAL = 100, ICMS = 12, CODIGO_SITUACAO_TRIBUTARIA = "
                  "'000', IPI = 10, REDUCAO_BASE_ICMS = ") +
      c.Reducao + " WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
  if (*c.Desconto)
    Sql("INSERT INTO QUELM_MAT.NOTA_SAIDA_DESCONTO (SEQUENCIAL_NOTA_SAIDA, TIPO, PERCENTUAL) VALUES (" + Seq(k) +
        ", 'C', " + c.Desconto + ")");
  Sql(std::string("UPDATE QUELM.CONFIG_QUELM SET RECUPERA_IPI = ") + (c.RecuperaIpi ? "1" : "0"));
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = 'EMPENHO 123' WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_varnholt);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 59, 2), std::string("Valor do ICMS descontado R$ ") + c.Valor);
  EXPECT_EQ(avulsagrupos::FormatosEm(p, 59, 2), prn::Comprimir12);
  EXPECT_EQ(TextoEm(p, 60, 2), "EMPENHO 123");
  EXPECT_TRUE(avulsagrupos::LinhaVazia(p, 61));
}

INSTANTIATE_TEST_SUITE_P(Varnholt, VarnholtOrgaoPublico,
                         ::testing::Values(TCasoOrgaoPublico{"Plain", "", "0", false, "24,00"},
                                           TCasoOrgaoPublico{"WithADiscount", "10", "0", false, "21,60"},
                                           TCasoOrgaoPublico{"ReducedBaseAndIpi", "", "50", true, "32,00"},
                                           TCasoOrgaoPublico{"NoReductionGiven", "", "NULL", false, "24,00"}),
                         [](const auto& i) { return std::string(i.param.Nome); });

// Items with a reduced base of a group that reduces it: the reduced base per
// rate opens the observations.
TEST_F(VarnholtTest, TheReducedIcmsBaseOpensTheObservations) {
  const TChavesNota k = Nota(2);
  Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET REDUCAO = 10");
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET REDUCAO_BASE_ICMS = 10 WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_varnholt);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 59, 2), "Base Calc.Reduzida12%.R$");
  const std::string base =
      Um("SELECT BASE_CALCULO FROM QUELM_FIS.TRIBUTACAO_SAIDA WHERE CODIGO_TIPO_IMPOSTO = 1 AND "
         "SEQUENCIAL_NOTA_SAIDA = " +
         Seq(k));
  EXPECT_EQ(TextoEm(p, 59, 29), AlinhaDireitaNota(rtl::FormatFloat("###,###,##0.00", rtl::StrToFloat(base)), 10));
  EXPECT_EQ(TextoEm(p, 60, 2), "ICMS 12% CONFORME RICMS");
}


// Tirolanz: two rows of 60 from line 82; the rest is not printed.
TEST_F(VarnholtTest, TirolanzPrintsTwoRowsOfItsAdditionalObservations) {
  const TChavesNota k = Nota(2);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = '" + std::string(60, 'A') + std::string(60, 'B') +
      std::string(10, 'C') + "' WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_tirolanz);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 82, 26), std::string(60, 'A'));
  EXPECT_EQ(TextoEm(p, 83, 26), std::string(60, 'B'));
  EXPECT_EQ(Comecam(p, std::string(10, 'C')), 0);
}

// Tirolanz: the carrier block where the form has its boxes (the asterisk
// fillers of a continued page sit at other columns), read back from the
// stream that reaches the port.
TEST_F(VarnholtTest, TirolanzPrintsTheCarrierBlockInItsBoxes) {
  const TChavesNota k = Nota(2);
  Seleciona({k.Sequencial});
  Imprime(impressao_nota_avulsa_tirolanz);
  ASSERT_EQ(Paginas().size(), 1u);
  std::ifstream porta(rd.PortaComunicacao, std::ios::binary);
  const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(porta), {}));
  ASSERT_EQ(d.Pages.size(), 1u);
  auto peso = [&](const char* coluna) {
    return AlinhaDireitaNota(
        rtl::FormatFloat("###.00",
                         rtl::StrToFloat(Um(std::string("SELECT ") + coluna +
                                            " FROM QUELM_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k)))),
        10);
  };
  struct TCampo {
    int Linha, Coluna;
    std::string Texto;
  };
  const TCampo campos[] = {
      {67, 2, "TRANSPORTES RODOFRIO LTDA"},
      {67, 89, "1"},
      {67, 105, "BRA2E19"},
      {67, 135, "04.221.873/0001-50"},
      {69, 2, "RODOVIA SP-300 KM 12"},
      {69, 75, "BAURU"},
      {69, 124, "SP"},
      {69, 135, "209.118.447.110"},
      {72, 6, "2"},
      {72, 30, "CAIXAS"},
      {72, 50, "QUORVEL"},
      {72, 90, peso("PESO_BRUTO")},
      {72, 150, peso("PESO_LIQUIDO")},
  };
  for (const TCampo& c : campos)
    EXPECT_EQ(TextoEm(d.Pages[0], c.Linha, c.Coluna), c.Texto) << c.Linha << "/" << c.Coluna;
  // Nothing else on the block's lines but the invoice's own fields.
  int noBloco = 0;
  for (const prn::TPlacement& p : d.Pages[0]) noBloco += p.Linha == 67 || p.Linha == 69 || p.Linha == 72;
  EXPECT_EQ(noBloco, static_cast<int>(std::size(campos)));
  EXPECT_EQ(rd.RefusalCount(), 0);
}

// The operation code in the header of each sheet form: its first character,
// the point, the rest; an invoice without a tax row prints the point alone.
// Read back from the stream that reaches the port.
TEST_F(VarnholtTest, TheOperationCodeKeepsItsPointWhenItIsEmpty) {
  struct TCaso {
    const char* Nome;
    TRotina Rotina;
    int Empresa, Linha, Coluna;
  };
  const TCaso casos[] = {
      {"Pendax", impressao_nota_avulsa_pendax, 1, 9, 49},
      {"PendaxGi", impressao_nota_avulsa_pendaxgi, 1, 14, 49},
      {"PendaxQuimica", impressao_nota_avulsa_pendax_quimica, 6, 9, 50},
      {"Marvique", impressao_nota_avulsa_marvique, 1, 8, 56},
      {"Varnholt", impressao_nota_avulsa_varnholt, 1, 11, 28},
      {"Tirolanz", impressao_nota_avulsa_tirolanz, 1, 11, 62},
  };
  for (const TCaso& c : casos) {
    for (const bool semCodigo : {false, true}) {
      SCOPED_TRACE(std::string(c.Nome) + (semCodigo ? ": no code" : ": 5101"));
      const TChavesNota k = Nota(2, c.Empresa);
      if (semCodigo) Sql("DELETE FROM QUELM_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
      Seleciona({k.Sequencial});
      rd.PortaComunicacao = pasta + "/" + c.Nome + (semCodigo ? "-sem" : "-com");
      Imprime(c.Rotina);
      std::ifstream porta(rd.PortaComunicacao, std::ios::binary);
      const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(porta), {}));
      ASSERT_FALSE(d.Pages.empty());
      EXPECT_EQ(TextoEm(d.Pages[0], c.Linha, c.Coluna), semCodigo ? "." : "5.101");
    }
  }
}

}  // namespace
