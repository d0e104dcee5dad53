// The Kelvorin and Caspelune forms, selected by the host's key list: items
// carried over with their "A TRANSPORTAR" and "DE TRANSPORTE" lines, one
// page and one number per invoice however many load items it has, the
// numbers (the host's counted on and stored; the six-digit rule of the
// company's sequence), the index factor, and the key list bound as numbers.
#include "host/U_Nota_Faturada_Formularios.h"
#include "platform/print/render.h"
#include "platform/rtl/sysutils.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Caspelune.h"
#include "printing/outgoing/U_Impressao_Nota_Saida_Kelvorin.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/outgoing/formularios_fixture.h"
#include "tests/support/paginas.h"

namespace saidatest {
namespace {

class KelvorinSaidaTest : public FormulariosTest {
 protected:
  bool Imprime() { return Roda(impressao_nota_saida_kelvorin); }
  const prn::TPage& Pagina(std::size_t p) const { return Folha(form->RDprint2, p); }
  // Where a page's body ends (`linha`): a page the invoice goes on from
  // carries its total there (kept in `transportado` for the next page) and
  // has its totals struck out; the last carries none and has its totals.
  void ConfereFimDaPagina(const prn::TPage& pagina, int linha, bool ultima, std::string& transportado) {
    if (!ultima) {
      const std::string carry = Texto(pagina, linha, 28);
      EXPECT_EQ(carry.rfind("A TRANSPORTAR....    ", 0), 0u) << linha << ": " << carry;
      transportado = paginas::ValorTransportado(carry);
      EXPECT_EQ(Texto(pagina, 42, 14), "******");
    } else {
      for (const prn::TPlacement& t : pagina) EXPECT_EQ(t.Texto.find("A TRANSPORTAR"), std::string::npos);
      EXPECT_NE(Texto(pagina, 42, 14), "******");
    }
  }
};

TEST_F(KelvorinSaidaTest, NineteenRowsCarryTheLastToASecondPage) {
  soProdutos = true;
  SelecionaNotas({NotaCom(19)});
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(form->RDprint2->Reports().size(), 1u);
  ASSERT_EQ(form->RDprint2->Reports()[0].Pages.size(), 2u);
  const std::string aTransportar = Texto(Pagina(0), 39, 28);
  EXPECT_EQ(aTransportar.rfind("A TRANSPORTAR....    ", 0), 0u) << aTransportar;
  EXPECT_NE(Texto(Pagina(0), 38, 1), "<none>");
  EXPECT_EQ(Texto(Pagina(0), 42, 14), "******");
  const std::string deTransporte = Texto(Pagina(1), 21, 10);
  EXPECT_EQ(deTransporte.rfind("DE TRANSPORTE .....  ", 0), 0u) << deTransporte;
  EXPECT_NE(Texto(Pagina(1), 22, 1), "<none>");
  EXPECT_EQ(Texto(Pagina(1), 23, 1), "<none>");
  EXPECT_NE(Texto(Pagina(1), 10, 2), "<none>");  // the client block again
}

// Eighteen rows fill the first page: it is turned after the last, and the
// second holds the header and client block before the totals, without a
// carried total.
TEST_F(KelvorinSaidaTest, EighteenRowsLeaveTheTotalsToASecondPageWithoutACarriedTotal) {
  soProdutos = true;
  SelecionaNotas({NotaCom(18)});
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(form->RDprint2->Reports().at(0).Pages.size(), 2u);
  EXPECT_NE(Texto(Pagina(0), 38, 1), "<none>");
  EXPECT_EQ(Texto(Pagina(0), 39, 28).rfind("A TRANSPORTAR....    ", 0), 0u) << Texto(Pagina(0), 39, 28);
  EXPECT_EQ(Texto(Pagina(0), 42, 14), "******");
  EXPECT_NE(Texto(Pagina(1), 10, 2), "<none>");  // the client block again
  for (int l = 21; l <= 39; ++l) {
    EXPECT_EQ(Texto(Pagina(1), l, 1), "<none>") << l;
    EXPECT_EQ(Texto(Pagina(1), l, 10), "<none>") << l;
  }
  EXPECT_NE(Texto(Pagina(1), 42, 14), "******");
}

// Rows at and around every page boundary, with and without the ICMS
// observation row (its own line left empty, the text on the next one, both
// on one page even past line 38), read back from the stream the report
// sends: 18 lines on the first page, "DE TRANSPORTE" and 17 on a continued
// one; a page that fills turns at once, also after the last row, but an
// invoice of 17 rows or fewer is not turned for a row that fills it. Nothing
// is struck over another text.
TEST_F(KelvorinSaidaTest, EveryPageBoundaryWithAndWithoutTheObservationRow) {
  struct Caso {
    int itens;
    bool observacao;             // the ICMS observation row after the items
    std::vector<int> porPagina;  // item rows on each page, the observation row not counted
    int paginaObservacao;        // the page of the observation row (1-based; 0: none)
  };
  const Caso casos[] = {
      // With the observation row first: the others take the ICMS groups' observations away.
      {15, true, {15}, 1},        {16, true, {16}, 1},          {17, true, {17, 0}, 1},
      {18, true, {18, 0}, 2},     {32, true, {18, 14}, 2},      {33, true, {18, 15, 0}, 2},
      {34, true, {18, 16, 0}, 2}, {35, true, {18, 17, 0}, 3},   {17, false, {17}, 0},
      {18, false, {18, 0}, 0},    {19, false, {18, 1}, 0},      {34, false, {18, 16}, 0},
      {35, false, {18, 17, 0}, 0}, {36, false, {18, 17, 1}, 0}, {52, false, {18, 17, 17, 0}, 0},
      {53, false, {18, 17, 17, 1}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.itens) + (c.observacao ? " rows and the observation row" : " rows"));
    soProdutos = !c.observacao;
    SelecionaNotas({NotaCom(c.itens)});
    Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL");
    EXPECT_FALSE(Imprime());
    ASSERT_FALSE(form->RDprint2->Reports().empty());
    const prn::TReport& r = form->RDprint2->Reports().back();
    const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
    ASSERT_EQ(d.Pages.size(), c.porPagina.size());
    std::string transportado;  // the total the page before carried
    for (std::size_t p = 0; p < d.Pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const prn::TPage& pagina = d.Pages[p];
      const bool ultima = p + 1 == d.Pages.size();
      const bool observacao = static_cast<int>(p) + 1 == c.paginaObservacao;
      EXPECT_EQ(paginas::Sobreposta(pagina), "");
      EXPECT_NE(Texto(pagina, 10, 2), "<none>");  // the client block on every page
      int linha = 21;
      if (p > 0 && (c.porPagina[p] > 0 || observacao)) {
        EXPECT_EQ(Texto(pagina, 21, 10), "DE TRANSPORTE .....  " + transportado);
        ++linha;
      }
      for (int i = 0; i < c.porPagina[p]; ++i, ++linha) EXPECT_NE(Texto(pagina, linha, 1), "<none>") << linha;
      if (observacao) {
        EXPECT_EQ(Texto(pagina, linha, 1), "<none>");
        EXPECT_NE(Texto(pagina, linha + 1, 15), "<none>") << linha + 1;
        linha += 2;
      }
      for (int l = linha; l <= 40; ++l) EXPECT_EQ(Texto(pagina, l, 1), "<none>") << l;
      ConfereFimDaPagina(pagina, linha, ultima, transportado);
    }
    EXPECT_TRUE(form->RDprint2->Refusals().empty());
  }
}

// Invoices of 16 and 17 rows whose observation rows (substitution lines,
// each its own line left empty and the text on the next) take 19 to 23
// lines, read back from the stream: no page is turned for a row that fills
// it, but a row that finds the page full goes on the next, after the
// carry; an observation stays with its row past line 38. No line of the body
// reaches the totals on 42, nothing is struck over another text.
TEST_F(KelvorinSaidaTest, AShortInvoiceTurnsForARowThatFindsThePageFull) {
  struct TPagina {
    int itens, observacoes;
  };
  struct Caso {
    int itens, observacoes;
    std::vector<TPagina> paginas;
  };
  // Lines 21 to 38 on the first page, the carry on the line after the last.
  const Caso casos[] = {
      {13, 3, {{13, 3}}},          // 16 rows, 19 lines: the last observation on 39
      {12, 4, {{12, 3}, {0, 1}}},  // 20 lines: the page full at 38, the carry on 39
      {11, 5, {{11, 4}, {0, 1}}},  // 21: an observation on 39, the carry on 40
      {10, 6, {{10, 4}, {0, 2}}},  // 22
      {9, 7, {{9, 5}, {0, 2}}},    // 23
      {15, 2, {{15, 2}}},          // 17 rows, 19 lines
      {14, 3, {{14, 2}, {0, 1}}},  // 20
      {13, 4, {{13, 3}, {0, 1}}},  // 21
      {12, 5, {{12, 3}, {0, 2}}},  // 22
      {11, 6, {{11, 4}, {0, 2}}},  // 23
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.itens) + " items and " + std::to_string(c.observacoes) + " observation rows");
    soProdutos = true;
    const TChavesNota k = NotaCom(c.itens);
    SelecionaNotas({k});
    for (int i = 0; i < c.observacoes; ++i) SubstituicaoIcms(k, Produto(k, i), 100.0 + i, 12.0);
    EXPECT_FALSE(Imprime());
    ASSERT_FALSE(form->RDprint2->Reports().empty());
    const prn::TReport& r = form->RDprint2->Reports().back();
    const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
    ASSERT_EQ(d.Pages.size(), c.paginas.size());
    int itens = 0, observacoes = 0;
    std::string transportado;  // the total the page before carried
    for (std::size_t p = 0; p < d.Pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const prn::TPage& pagina = d.Pages[p];
      const TPagina& e = c.paginas[p];
      const bool ultima = p + 1 == d.Pages.size();
      EXPECT_EQ(paginas::Sobreposta(pagina), "");
      int linha = 21;
      if (p > 0) {
        EXPECT_EQ(Texto(pagina, 21, 10), "DE TRANSPORTE .....  " + transportado);
        ++linha;
      }
      for (int i = 0; i < e.itens; ++i, ++linha, ++itens) EXPECT_NE(Texto(pagina, linha, 1), "<none>") << linha;
      for (int i = 0; i < e.observacoes; ++i, linha += 2, ++observacoes) {
        EXPECT_EQ(Texto(pagina, linha, 1), "<none>") << linha;
        EXPECT_EQ(Texto(pagina, linha + 1, 15).rfind("SUBST. TRIBUTARIA PRODUTO ", 0), 0u) << linha + 1;
      }
      EXPECT_LE(linha, 40);
      for (int l = linha; l <= 41; ++l) {
        EXPECT_EQ(Texto(pagina, l, 1), "<none>") << l;
        EXPECT_EQ(Texto(pagina, l, 15), "<none>") << l;
      }
      ConfereFimDaPagina(pagina, linha, ultima, transportado);
    }
    EXPECT_EQ(itens, c.itens);
    EXPECT_EQ(observacoes, c.observacoes);
    EXPECT_TRUE(form->RDprint2->Refusals().empty());
  }
}

TEST_F(KelvorinSaidaTest, ALongHostNumberPrintsItsLastSixDigits) {
  SelecionaNotas({NotaCom(2)});
  form->NumeroNotaDefinido = 1;
  form->NumeroNotaImpressao = 1234567;
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(Texto(Pagina(0), 3, 124), "234567");
  EXPECT_EQ(Texto(Pagina(0), 63, 124), "234567");
}

TEST_F(KelvorinSaidaTest, TheHostsNumberCountsOnByOneAndIsStoredEvenUnderFormControl) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2)};
  SelecionaNotas(notas);
  Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 1");
  form->NumeroNotaDefinido = 1;
  form->NumeroNotaImpressao = 100;
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(Texto(Pagina(0), 3, 124), "100");
  EXPECT_EQ(Texto(Pagina(1), 3, 124), "101");
  // read by the test's own connection: stored and committed
  EXPECT_EQ(NumeroGravado(notas[0]), 100);
  EXPECT_EQ(NumeroGravado(notas[1]), 101);
  EXPECT_EQ(Serie(notas[1]), "U");
  EXPECT_EQ(Situacao(notas[1]), "I");
  EXPECT_EQ(form->NumeroNotaImpressao, 102);
}

TEST_F(KelvorinSaidaTest, OwnNumbersAndACancelledSetupWritesNothing) {
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  respostas = {prn::TSetupResposta::Cancelar};
  EXPECT_TRUE(Imprime());
  EXPECT_EQ(Situacao(k), "G");
  respostas.clear();
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(Texto(Pagina(0), 3, 124), rtl::FloatToStr(k.Numero));
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(NumeroGravado(k), k.Numero);
}

// An item under ICMS substitution adds its line to the host's item rows,
// printed as the other observation rows are.
TEST_F(KelvorinSaidaTest, AnItemUnderSubstitutionPrintsItsLineAmongTheItems) {
  soProdutos = true;
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  SubstituicaoIcms(k, Produto(k, 0), 350.18, 42.02);
  EXPECT_FALSE(Imprime());
  const std::string linha = "SUBST. TRIBUTARIA PRODUTO " + notas_teste::Numero(Produto(k, 0)) +
                            ": BASE DE CALCULO R$ 350,18 - ICMS RETIDO R$ 42,02";
  EXPECT_EQ(Texto(Pagina(0), 24, 15), linha);
}

class CaspeluneSaidaTest : public FormulariosTest {
 protected:
  bool Imprime() { return Roda(impressao_nota_saida_caspelune); }
  const prn::TPage& Pagina(std::size_t p) const { return Folha(form->RDprint3, p); }
  // A lot of the invoice's order pointing at a product current-account entry.
  double Lote(const TChavesNota& k) {
    const double conta = k.Sequencial + 50000, item = k.Sequencial + 60000;
    Sql("INSERT INTO QUELM_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (" +
        notas_teste::Numero(item) + ", " + notas_teste::Numero(k.Pedido) + ")");
    Sql("INSERT INTO QUELM_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
        notas_teste::Numero(conta) + ", " + notas_teste::Numero(item) + ")");
    Sql("INSERT INTO QUELM_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, DOCUMENTO) VALUES (" +
        notas_teste::Numero(conta) + ", NULL)");
    return conta;
  }
  rtl::Variant DocumentoLote(double conta) {
    return Um("select documento from quelm_ven.conta_corrente_produto where sequencial_conta_corrente = " +
              notas_teste::Numero(conta));
  }
};

TEST_F(CaspeluneSaidaTest, SeventeenRowsCarryTheLastToASecondPage) {
  SelecionaNotas({NotaCom(17)});
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(form->RDprint3->Reports()[0].Pages.size(), 2u);
  EXPECT_NE(Texto(Pagina(0), 36, 2), "<none>");
  EXPECT_EQ(Texto(Pagina(0), 37, 2), "<none>");
  const std::string aTransportar = Texto(Pagina(0), 38, 28);
  EXPECT_EQ(aTransportar.rfind("A TRANSPORTAR....    ", 0), 0u) << aTransportar;
  EXPECT_EQ(Texto(Pagina(0), 39, 8).rfind("Nr. Pedido: ", 0), 0u);
  const std::string deTransporte = Texto(Pagina(1), 22, 1);
  EXPECT_EQ(deTransporte.rfind("DE TRANSPORTE .....  ", 0), 0u) << deTransporte;
  EXPECT_NE(Texto(Pagina(1), 23, 2), "<none>");
  EXPECT_EQ(Texto(Pagina(1), 24, 2), "<none>");
}

// 16 + 15 rows fill the second page: it is turned after the last row, and
// the third holds the header and client block before the closing blocks,
// without a carried total.
TEST_F(CaspeluneSaidaTest, ThirtyOneRowsLeaveTheClosingBlocksToAThirdPageWithoutACarriedTotal) {
  soProdutos = true;
  SelecionaNotas({NotaCom(31)});
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(form->RDprint3->Reports().at(0).Pages.size(), 3u);
  EXPECT_EQ(Texto(Pagina(1), 22, 1).rfind("DE TRANSPORTE .....  ", 0), 0u) << Texto(Pagina(1), 22, 1);
  EXPECT_NE(Texto(Pagina(1), 37, 2), "<none>");
  EXPECT_EQ(Texto(Pagina(1), 39, 28).rfind("A TRANSPORTAR....    ", 0), 0u) << Texto(Pagina(1), 39, 28);
  for (int l = 21; l <= 39; ++l) {
    EXPECT_EQ(Texto(Pagina(2), l, 1), "<none>") << l;
    EXPECT_EQ(Texto(Pagina(2), l, 2), "<none>") << l;
  }
}

TEST_F(CaspeluneSaidaTest, TheSixDigitRuleSkipsAMillionOnTheInvoiceTitlesSequenceAndLots) {
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999 WHERE CODIGO_EMPRESA = 1");
  const double lote = Lote(k);
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(NumeroGravado(k), 1000001);
  EXPECT_EQ(Titulo(k.Titulos[0]), "1000001-1");
  EXPECT_EQ(Sequencia(1), 1000001);
  EXPECT_EQ(rtl::VarToFloatDef(DocumentoLote(lote), 0), 1000001);
  EXPECT_EQ(Situacao(k), "I");
  // the installment box already shows the title's new number
  EXPECT_EQ(Texto(Pagina(0), 17, 2), "1000001-1");
}

TEST_F(CaspeluneSaidaTest, WithoutAnIndexTheInstallmentsKeepTheirValues) {
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  const std::string valor = rtl::FormatFloat(
      "###,###,##0.00", Um("select valor from quelm_fin.titulo_receber where sequencial_titulo_receber = " +
                           notas_teste::Numero(k.Titulos[0]))
                            .AsFloat());
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(rtl::Trim(Texto(Pagina(0), 17, 31)), valor);
  EXPECT_NE(valor, "0,00");
}

// An installment on an index: its value times the factor, rounded once to
// the cent.
struct CasoIndice {
  double valor, fator;
  const char* impresso;
};
class CaspeluneSaidaIndiceTest : public CaspeluneSaidaTest, public ::testing::WithParamInterface<CasoIndice> {};

TEST_P(CaspeluneSaidaIndiceTest, TheInstallmentIsItsValueTimesTheIndexRoundedOnce) {
  const CasoIndice& c = GetParam();
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  Sql("INSERT INTO QUELM_FIN.INDICE (CODIGO_INDICE, MASCARA, DESCRICAO) VALUES (990010, '0.00', 'IGPM')");
  Sql("INSERT INTO QUELM_FIN.VALOR_INDICE_DATA (CODIGO_INDICE, DATA, VALOR) VALUES (990010,"
      " TO_DATE('01/01/2000', 'DD/MM/YYYY'), " +
      notas_teste::Numero(c.fator) + ")");
  for (double t : k.Titulos)
    Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET CODIGO_INDICE = 990010, VALOR = " + notas_teste::Numero(c.valor) +
        " WHERE SEQUENCIAL_TITULO_RECEBER = " + notas_teste::Numero(t));
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(rtl::Trim(Texto(Pagina(0), 17, 31)), c.impresso);
}
INSTANTIATE_TEST_SUITE_P(Valores, CaspeluneSaidaIndiceTest,
                         ::testing::Values(CasoIndice{1000, 1.5, "1.500,00"},
                                           CasoIndice{100.50, 1.01, "101,51"},         // 101,505
                                           CasoIndice{1000, 1.000004995, "1.000,00"},  // 1.000,004995
                                           CasoIndice{50.03, 0.3333, "16,67"}));       // 16,674999

TEST_F(CaspeluneSaidaTest, AnInvoiceOnTwoLoadItemsPrintsOnceAndTakesOneNumber) {
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k}, 2);
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(form->RDprint3->Reports()[0].Pages.size(), 1u);
  EXPECT_EQ(NumeroGravado(k), 1001);
  EXPECT_EQ(Sequencia(1), 1001);
}

TEST_F(CaspeluneSaidaTest, TheKeyListBindsOnlyItsNumbers) {
  const TChavesNota a = NotaCom(2), b = NotaCom(2);
  SelecionaNotas({a, b});
  form->NotasSelecionadas =
      notas_teste::Numero(a.Sequencial) + ",x;DROP TABLE QUELM_MAT.NOTA_SAIDA," + notas_teste::Numero(b.Sequencial);
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(form->RDprint3->Reports()[0].Pages.size(), 2u);
  const std::string sql = form->Q_Imprime_Nota->SQL().Text();
  EXPECT_NE(sql.find("IN (:chave_0, :chave_1)"), std::string::npos) << sql;
  EXPECT_EQ(sql.find("DROP"), std::string::npos);
  EXPECT_EQ(Situacao(a), "I");
  EXPECT_EQ(Situacao(b), "I");
}

TEST_F(CaspeluneSaidaTest, TheHostsNumberGoesToTheLotsAndTheSeriesU) {
  const auto notas = std::vector<TChavesNota>{NotaCom(2), NotaCom(2)};
  SelecionaNotas(notas);
  const double lote0 = Lote(notas[0]), lote1 = Lote(notas[1]);
  form->NumeroNotaDefinido = 1;
  form->NumeroNotaImpressao = 500;
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(rtl::VarToFloatDef(DocumentoLote(lote0), 0), 500);
  EXPECT_EQ(rtl::VarToFloatDef(DocumentoLote(lote1), 0), 501);
  EXPECT_EQ(Serie(notas[0]), "U");
  EXPECT_EQ(Situacao(notas[1]), "I");
  EXPECT_EQ(NumeroGravado(notas[0]), notas[0].Numero);  // not numbered
  EXPECT_EQ(Sequencia(1), 1000);
  EXPECT_EQ(form->NumeroNotaImpressao, 502);
}

// The host's item rows: a product's observation followed by its order item's
// lots, in two slices below the row when longer than 55; the lots alone; the
// observation alone; nothing below a product with neither.
TEST_F(CaspeluneSaidaTest, TheProductObservationAndLotsOfTheHostsItemsPrintBelowTheirRows) {
  const TChavesNota k = NotaCom(4);
  SelecionaNotas({k});
  const std::string observacao = "CONSERVAR CONGELADO A -18 GRAUS C APOS O RECEBIMENTO";
  Sql("UPDATE QUELM_VEN.PRODUTO SET OBSERVACAO = " + notas_teste::Literal(observacao) +
      " WHERE SEQUENCIAL_PRODUTO IN (" + notas_teste::Numero(Produto(k, 0)) + ", " +
      notas_teste::Numero(Produto(k, 2)) + ")");
  const std::vector<std::pair<int, std::vector<std::string>>> lotes = {{0, {"L-2", "L-1", "L-2"}}, {1, {"L-9"}}};
  double chave = k.Sequencial + 70000;
  for (const auto& [item, numeros] : lotes) {
    const double itemPedido = ++chave;
    Sql("INSERT INTO QUELM_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO) VALUES (" +
        notas_teste::Numero(itemPedido) + ", " + notas_teste::Numero(k.Pedido) + ")");
    Sql("UPDATE QUELM_VEN.ITEM_SAIDA_PRODUTO SET SEQUENCIAL_ITEM_PEDIDO = " + notas_teste::Numero(itemPedido) +
        " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial) +
        " AND SEQUENCIAL_PRODUTO = " + notas_teste::Numero(Produto(k, item)));
    for (const std::string& numero : numeros) {
      const double conta = ++chave;
      Sql("INSERT INTO QUELM_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, NUMERO_LOTE) VALUES (" +
          notas_teste::Numero(conta) + ", " + notas_teste::Literal(numero) + ")");
      Sql("INSERT INTO QUELM_VEN.ITEM_PEDIDO_LOTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_ITEM_PEDIDO) VALUES (" +
          notas_teste::Numero(conta) + ", " + notas_teste::Numero(itemPedido) + ")");
    }
  }
  EXPECT_FALSE(Imprime());
  const prn::TPage& p = Pagina(0);
  const std::string primeira = observacao + "     Lotes: L-1, L-2";
  ASSERT_GT(primeira.size(), 55u);
  const std::vector<std::pair<int, std::string>> esperado = {
      {22, primeira.substr(0, 55)}, {23, primeira.substr(55)}, {25, "Lotes: L-9"}, {27, observacao}};
  for (const auto& [linha, texto] : esperado) {
    EXPECT_EQ(Texto(p, linha, 7), texto) << linha;
    EXPECT_EQ(Formatos(p, linha, 7), prn::Comprimir17) << linha;
  }
  for (int linha : {21, 24, 26, 28}) EXPECT_NE(Texto(p, linha, 2), "<none>") << linha;
  EXPECT_EQ(Texto(p, 29, 7), "<none>");
}

// The host's observation rows from line 34: the ICMS group's, the PIS/COFINS
// sentence for a product under that substitution, then each item's ICMS
// substitution line; an invoice without substitutions has the group's alone.
TEST_F(CaspeluneSaidaTest, TheHostsObservationsCarryThePisCofinsSentenceAndTheSubstitutionLines) {
  const TChavesNota a = NotaCom(2), b = NotaCom(1);
  SelecionaNotas({a, b});
  Sql("UPDATE QUELM_VEN.PRODUTO SET SUBSTITUICAO_PIS_COFINS = 1 WHERE SEQUENCIAL_PRODUTO = " +
      notas_teste::Numero(Produto(a, 1)));
  SubstituicaoIcms(a, Produto(a, 1), 1234.5, 148.14);
  EXPECT_FALSE(Imprime());
  ASSERT_EQ(form->RDprint3->Reports()[0].Pages.size(), 2u);
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(Texto(p, 34, 2), "ICMS 12% CONFORME RICMS");
  EXPECT_EQ(Texto(p, 35, 2), kFrasePisCofins);
  EXPECT_EQ(Texto(p, 36, 2), "SUBST. TRIBUTARIA PRODUTO " + notas_teste::Numero(Produto(a, 1)) +
                                 ": BASE DE CALCULO R$ 1.234,50 - ICMS RETIDO R$ 148,14");
  EXPECT_EQ(Texto(p, 37, 2), "<none>");
  EXPECT_EQ(Texto(Pagina(1), 34, 2), "ICMS 12% CONFORME RICMS");
  EXPECT_EQ(Texto(Pagina(1), 35, 2), "<none>");
}

TEST_F(CaspeluneSaidaTest, APreviewNumbersAndMarksNothing) {
  const TChavesNota k = NotaCom(2);
  SelecionaNotas({k});
  const double lote = Lote(k);
  form->RDprint3->OpcoesPreview.Preview = true;
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(NumeroGravado(k), k.Numero);
  EXPECT_EQ(Sequencia(1), 1000);
  EXPECT_TRUE(DocumentoLote(lote).IsNull());
  EXPECT_EQ(Situacao(k), "G");
}

}  // namespace
}  // namespace saidatest
