// The Colvessa form: goods and services in two areas turned together, six
// installments at most, the marking without the company's sequence, and a
// failing tax-observation query.
#include <string>
#include <vector>

#include "platform/print/render.h"
#include "platform/rtl/sysutils.h"
#include "printing/standalone/rotinas.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"

namespace {

using avulsagrupos::Comecam;
using avulsagrupos::TextoEm;
using notas_teste::TChavesNota;

class ColvessaTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  // Printed from the preview the form opens.
  void Imprime() {
    dialogos.AnswerPrint(true);
    rd.Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return true; };
    impressao_nota_avulsa_colvessa(form.get(), &rd);
  }
  std::string Seq(const TChavesNota& k) { return notas_teste::Numero(k.Sequencial); }
  // The code of item n (in item order), as the goods row prints it.
  std::string Codigo(const TChavesNota& k, int n) {
    const std::string c = Um("SELECT CODIGO_PRODUTO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                             Seq(k) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO OFFSET " + std::to_string(n - 1) +
                             " LIMIT 1");
    return std::string(6 - c.size(), ' ') + c;
  }
  // The last n items become services, each described by `tamanho` letters
  // (0: as the fixture describes them, one line), no two lines alike.
  void Servicos(const TChavesNota& k, int n, int tamanho) {
    const std::string itens =
        "SELECT SEQUENCIAL_ITEM_NOTA_SERVICO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE "
        "SEQUENCIAL_NOTA_SAIDA = " +
        Seq(k) + " ORDER BY 1 DESC LIMIT " + std::to_string(n);
    Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'S' WHERE SEQUENCIAL_ITEM_NOTA_SERVICO IN (" + itens + ")");
    for (int s = 0; tamanho > 0 && s < n; ++s) {
      std::string d = "S" + std::to_string(s + 1) + "-";
      for (int i = 0; rtl::Length(d) < tamanho; ++i) d += static_cast<char>('A' + (s + i) % 26);
      Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = '" + d + "' WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = (" +
          "SELECT SEQUENCIAL_ITEM_NOTA_SERVICO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
          Seq(k) + " AND TIPO = 'S' ORDER BY 1 OFFSET " + std::to_string(s) + " LIMIT 1)");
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
  // The total of the first n items of a kind, in item order.
  std::string Total(const TChavesNota& k, const std::string& tipo, int n, const char* mascara) {
    return Total(k,
                 "SEQUENCIAL_ITEM_NOTA_SERVICO IN (SELECT SEQUENCIAL_ITEM_NOTA_SERVICO FROM "
                 "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                     Seq(k) + " AND TIPO = '" + tipo + "' ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT " +
                     std::to_string(n) + ")",
                 mascara);
  }
  std::string Total(const TChavesNota& k, const std::string& filtro, const char* mascara) {
    return rtl::FormatFloat(mascara, rtl::StrToFloat(Um("SELECT SUM(VALOR_TOTAL) FROM QUELM_MAT.ITEM_NOTA_SERVICO "
                                                        "WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                                        Seq(k) + " AND " + filtro)));
  }
};

TEST_F(ColvessaTest, ThirteenGoodsFillRows26To37AndCarryAt38) {
  const TChavesNota k = Nota(13);
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 26, 1), Codigo(k, 1));
  EXPECT_EQ(TextoEm(p1, 37, 1), Codigo(k, 12));
  const std::string doze = "SEQUENCIAL_ITEM_NOTA_SERVICO IN (SELECT SEQUENCIAL_ITEM_NOTA_SERVICO FROM "
                           "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                           Seq(k) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT 12)";
  EXPECT_EQ(TextoEm(p1, 38, 28), "A TRANSPORTAR....    " + Total(k, doze, "##,###,##0.00"));
  EXPECT_EQ(TextoEm(p1, 58, 8), "******");
  EXPECT_EQ(TextoEm(p1, 84, 87), rtl::FloatToStr(k.Numero));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 26, 2), "DE TRANSPORTE ..... " + Total(k, doze, "###,###,##0.00"));
  EXPECT_EQ(TextoEm(p2, 27, 1), Codigo(k, 13));
  EXPECT_EQ(Comecam(p2, "A TRANSPORTAR"), 0);
  EXPECT_EQ(TextoEm(p2, 14, 2), TextoEm(p1, 14, 2));
  EXPECT_EQ(rd.RefusalCount(), 0);
}

// Two goods and fourteen services: the services fill their own area from
// row 42 (13 lines); the page is turned for the fourteenth, each area
// carrying its own total.
TEST_F(ColvessaTest, ServicesCarryInTheirOwnAreaWhileTheGoodsEnd) {
  const TChavesNota k = Nota(16);
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'S' WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k) +
      " AND SEQUENCIAL_ITEM_NOTA_SERVICO NOT IN (SELECT SEQUENCIAL_ITEM_NOTA_SERVICO FROM QUELM_MAT.ITEM_NOTA_SERVICO "
      "WHERE SEQUENCIAL_NOTA_SAIDA = " +
      Seq(k) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT 2)");
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 27, 1), Codigo(k, 2));
  // Each area carries its own total.
  EXPECT_EQ(Comecam(p1, "A TRANSPORTAR"), 2);
  EXPECT_EQ(TextoEm(p1, 28, 28), "A TRANSPORTAR....    " + Total(k, "TIPO = 'P'", "##,###,##0.00"));
  EXPECT_EQ(TextoEm(p1, 55, 28).rfind("A TRANSPORTAR....    ", 0), 0u) << TextoEm(p1, 55, 28);
  EXPECT_EQ(TextoEm(p1, 53, 86), "******");
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 42, 2).rfind("DE TRANSPORTE ..... ", 0), 0u) << TextoEm(p2, 42, 2);
  EXPECT_FALSE(avulsagrupos::LinhaVazia(p2, 43));
  const std::string servicos = Total(k, "TIPO = 'S'", "###,###,##0.00");
  EXPECT_EQ(rtl::Trim(TextoEm(p2, 53, 84)), servicos);
}

// Goods and services around the goods' end, read back from the stream:
// twelve goods lines a page (a continued page's first one its
// "DE TRANSPORTE" line), thirteen service lines below (after their own
// "DE TRANSPORTE" line on a continued page), a service's description in
// lines of 45 that go on over a page. While goods remain the last service
// waits for them, all its lines. Every page's goods and service lines and
// the carried totals (a service counted from its first line).
TEST_F(ColvessaTest, TheLastServiceWaitsUntilTheGoodsAreDone) {
  struct TPagina {
    int bens, servicos;  // goods rows, service lines
  };
  struct TCaso {
    int bens, servicos;
    std::vector<TPagina> paginas;
    int tamanho = 0;  // each service's description (0: the fixture's, one line)
  };
  const TCaso casos[] = {
      {21, 10, {{12, 9}, {9, 1}}},       // the tenth with goods 13 to 21
      {20, 1, {{12, 0}, {8, 1}}},        // a single service waits too
      {12, 1, {{12, 1}}},                // the goods end on the page: no wait
      {13, 14, {{12, 13}, {1, 1}}},      // thirteen fill their area, the last waits
      {13, 2, {{12, 2}, {1, 2}}, 60},    // two lines each: the second waits whole
      {13, 1, {{12, 0}, {1, 3}}, 100},   // three lines (45, 45 and 10)
      {12, 7, {{12, 13}, {0, 1}}, 60},   // after the goods, the last line over the page
      {21, 10, {{12, 13}, {9, 7}}, 60},  // the seventh over the page, the tenth waits
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(std::to_string(c.bens) + " goods, " + std::to_string(c.servicos) + " services of " +
                 std::to_string(c.tamanho));
    const TChavesNota k = Nota(c.bens + c.servicos);
    Servicos(k, c.servicos, c.tamanho);
    std::vector<std::pair<std::string, int>> linhasServico;  // each with the services begun once printed
    int servicos = 0;
    for (const std::string& d : DescricoesServicos(k)) {
      ++servicos;
      for (int de = 1; de <= rtl::Length(d); de += 45) linhasServico.emplace_back(rtl::Copy(d, de, 45), servicos);
    }
    Seleciona({k.Sequencial});
    rd.ClearReports();
    Imprime();
    const prn::TReport& r = rd.Reports().back();
    const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
    ASSERT_EQ(d.Pages.size(), c.paginas.size());
    int bem = 0;
    std::size_t linha = 0;  // service lines printed so far
    auto comecados = [&] { return linha == 0 ? 0 : linhasServico[linha - 1].second; };
    for (std::size_t p = 0; p < d.Pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const prn::TPage& pagina = d.Pages[p];
      const TPagina& e = c.paginas[p];
      const bool ultima = p + 1 == d.Pages.size();
      int l = 26;
      if (p > 0 && bem > 0) {
        EXPECT_EQ(TextoEm(pagina, l, 2), "DE TRANSPORTE ..... " + Total(k, "P", bem, "###,###,##0.00"));
        ++l;
      }
      for (int i = 0; i < e.bens; ++i, ++l) EXPECT_EQ(TextoEm(pagina, l, 1), Codigo(k, ++bem)) << l;
      for (int v = l; v <= 37; ++v) EXPECT_EQ(TextoEm(pagina, v, 1), "<none>") << v;
      if (!ultima && bem > 0) {
        EXPECT_EQ(TextoEm(pagina, l, 28), "A TRANSPORTAR....    " + Total(k, "P", bem, "##,###,##0.00"));
      }
      l = 42;
      if (p > 0 && comecados() > 0) {
        EXPECT_EQ(TextoEm(pagina, l, 2), "DE TRANSPORTE ..... " + Total(k, "S", comecados(), "###,###,##0.00"));
        ++l;
      }
      for (int i = 0; i < e.servicos; ++i, ++l) {
        ASSERT_LT(linha, linhasServico.size());
        EXPECT_EQ(rtl::TrimRight(TextoEm(pagina, l, 5)), linhasServico[linha++].first) << l;
      }
      for (int v = l; v <= 56; ++v) EXPECT_EQ(TextoEm(pagina, v, 5), "<none>") << v;
      if (!ultima && comecados() > 0) {
        EXPECT_EQ(TextoEm(pagina, l, 28), "A TRANSPORTAR....    " + Total(k, "S", comecados(), "##,###,##0.00"));
      }
      if (ultima) {
        EXPECT_EQ(Comecam(pagina, "A TRANSPORTAR"), 0);
      }
    }
    EXPECT_EQ(bem, c.bens);
    EXPECT_EQ(linha, linhasServico.size());
  }
}

TEST_F(ColvessaTest, SevenTitlesPrintTheFirstSix) {
  notas_teste::TNota n;
  n.Origem = notas_teste::TOrigem::Avulsa;
  n.Itens = 2;
  n.Titulos = 7;
  const TChavesNota k = construtor.Nota(n);
  construtor.Executa(*sessao);
  Seleciona({k.Sequencial});
  Imprime();
  const prn::TPage& p = Pagina(1);
  int datas = 0;
  for (int linha : {21, 22})
    for (int coluna : {28, 51, 74}) datas += TextoEm(p, linha, coluna) != "<none>";
  EXPECT_EQ(datas, 6);
  int textos = 0;
  for (const auto& t : p) textos += t.Linha == 21 || t.Linha == 22;
  EXPECT_EQ(textos, 13);  // the terms and six dates with their values
  EXPECT_EQ(TextoEm(p, 21, 1).rfind("Condicao.:", 0), 0u);
}

TEST_F(ColvessaTest, TheMarkingKeepsTheNumberAndLeavesTheSequenceAlone) {
  const TChavesNota k = Nota(2, 1, 4711);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 900 WHERE CODIGO_EMPRESA = 1");
  Seleciona({k.Sequencial});
  Imprime();
  EXPECT_EQ(TextoEm(Pagina(1), 3, 86), "004711");
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(NumeroNota(k), "4711");
  EXPECT_EQ(Titulo(k.Titulos[0]), "4711-1");
  EXPECT_EQ(Sequencia(1), "900");
}

TEST_F(ColvessaTest, AFailingTaxObservationQueryReachesTheHostAndMarksNothing) {
  const TChavesNota k = Nota(2);
  Seleciona({k.Sequencial});
  falhas->Arma(TPontoFalha::Comando, "observacao_imposto");
  EXPECT_THROW(Imprime(), db::EDBEngineError);
  falhas->Desarma();
  EXPECT_FALSE(rd.Aberto());
  EXPECT_EQ(Situacao(k), "G");
}

// The closing observation is measured in characters: 46 with accented
// letters (52 bytes) is short enough for one line in the default pitch, 49
// is not and goes in pieces of 45 at 12 cpi.
TEST_F(ColvessaTest, TheClosingObservationIsMeasuredInCharacters) {
  struct Caso {
    std::string texto;
    std::vector<std::string> linhas;
  };
  const std::string acentos = "AÇÃO ÉÊ ";  // 8 characters, 12 bytes
  const std::string curto = acentos + acentos + acentos + std::string(22, 'Z');
  const std::string longo = curto + "ÚÍÕ";
  const Caso casos[] = {{curto, {curto}}, {longo, {rtl::Copy(longo, 1, 45), rtl::Copy(longo, 46, 45)}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const TChavesNota k = Nota(2);
    Sql("DELETE FROM QUELM_MAT.OBSERVACAO_IMPOSTO");
    Sql("DELETE FROM QUELM_VEN.ITEM_GRUPO_ICMS");
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = " + notas_teste::Literal(c.texto) +
        " WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
    Seleciona({k.Sequencial});
    rd.ClearReports();
    Imprime();
    const prn::TPage& p = Pagina(1);
    for (size_t i = 0; i < c.linhas.size(); ++i) {
      const auto em = avulsagrupos::Em(p, 70 + static_cast<int>(i), 7);
      ASSERT_EQ(em.size(), 1u) << 70 + i;
      EXPECT_EQ(em[0].Texto, c.linhas[i]);
      EXPECT_EQ(em[0].Formatos, c.linhas.size() == 1 ? 0 : prn::Comprimir12);
    }
    EXPECT_EQ(TextoEm(p, 70 + static_cast<int>(c.linhas.size()), 7), "<none>");
  }
}

}  // namespace
