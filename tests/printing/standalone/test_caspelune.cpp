// The Caspelune forms: the company dispatch to the Nervalt and Yundra forms
// and the refusal of a selection that needs two forms, the numbering from
// the company's sequence (the six-digit rule, a numbering step that fails,
// a company without a sequence row), the carry-over of each form, Yundra's
// services area and the packaging declaration.
#include <string>
#include <vector>

#include "platform/print/render.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/transacao.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Caspelune_Familia.h"
#include "printing/standalone/rotinas.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"
#include "tests/support/paginas.h"

namespace {

using avulsagrupos::Comecam;
using avulsagrupos::Em;
using avulsagrupos::FormatosEm;
using avulsagrupos::TextoEm;
using notas_teste::TChavesNota;

using TRotina = void (*)(TF_Nota_Avulsa*, prn::TRDprint*);

class AvulsaCaspeluneTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  // The Caspelune export; true when it ended with the silent abort.
  bool Imprime(TRotina rotina = impressao_nota_avulsa_caspelune) {
    try {
      rotina(form.get(), &rd);
    } catch (const rtl::EAbort&) {
      return true;
    }
    return false;
  }
  std::string Seq(const TChavesNota& k) { return notas_teste::Numero(k.Sequencial); }
  std::string Item(const TChavesNota& k, int n, const std::string& coluna) {
    return Um("SELECT " + coluna + " FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k) +
              " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO OFFSET " + std::to_string(n - 1) + " LIMIT 1");
  }
  // The code as an item row prints it (right-aligned to 5).
  std::string Codigo(const TChavesNota& k, int n) {
    const std::string c = Item(k, n, "CODIGO_PRODUTO");
    return c.size() >= 5 ? c : std::string(5 - c.size(), ' ') + c;
  }
  std::string Total(const TChavesNota& k, int n, const char* mascara, const std::string& tipo = "") {
    return rtl::FormatFloat(
        mascara, rtl::StrToFloat(Um("SELECT SUM(VALOR_TOTAL) FROM (SELECT VALOR_TOTAL FROM "
                                    "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                                    Seq(k) + (tipo.empty() ? "" : " AND TIPO = '" + tipo + "'") +
                                    " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT " + std::to_string(n) + ") X")));
  }
  // The last n items become services with the given description.
  void Servicos(const TChavesNota& k, int n, const std::string& descricao = "SERVICO DE DESOSSA") {
    Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'S', DESCRICAO = '" + descricao +
        "' WHERE SEQUENCIAL_ITEM_NOTA_SERVICO IN (SELECT SEQUENCIAL_ITEM_NOTA_SERVICO FROM "
        "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
        Seq(k) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO DESC LIMIT " + std::to_string(n) + ")");
  }
  // The product of the invoice's first item gets an observation and a material.
  void ObservacaoDoPrimeiro(const TChavesNota& k, const std::string& observacao, const char* loteValidade) {
    Sql(std::string("INSERT INTO QUELM_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, UTILIZA_LOTE_VALIDADE) VALUES (9001, "
                    "'DEFENSIVO', '") +
        loteValidade + "')");
    Sql("UPDATE QUELM_VEN.PRODUTO SET CODIGO_MATERIAL = 9001, OBSERVACAO = " +
        (observacao.empty() ? std::string("NULL") : "'" + observacao + "'") +
        " WHERE CODIGO_PRODUTO = " + Item(k, 1, "CODIGO_PRODUTO"));
  }
};

// ---- Company dispatch ----------------------------------------------------------------

struct TCasoDespacho {
  const char* Nome;
  std::vector<int> Empresas;
  bool Abortada;  // the company's form ran and the call ended with the silent abort
  int LinhaNome;  // where the client's name prints: 10 Caspelune, 11 Nervalt, 9 Yundra
};

class CaspeluneDespacho : public AvulsaCaspeluneTest, public ::testing::WithParamInterface<TCasoDespacho> {};

TEST_P(CaspeluneDespacho, TheSelectionsCompanyChoosesTheForm) {
  const TCasoDespacho& c = GetParam();
  std::vector<TChavesNota> notas;
  std::vector<double> chaves;
  for (int e : c.Empresas) {
    notas.push_back(Nota(2, e));
    chaves.push_back(notas.back().Sequencial);
  }
  Seleciona(chaves);
  EXPECT_EQ(Imprime(), c.Abortada);
  EXPECT_TRUE(dialogos.Messages().empty());
  ASSERT_EQ(Paginas().size(), c.Empresas.size());
  for (std::size_t i = 0; i < notas.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Em(Pagina(static_cast<int>(i) + 1), c.LinhaNome, 2).size(), 1u);
    EXPECT_EQ(Situacao(notas[i]), "I");
    EXPECT_EQ(NumeroNota(notas[i]), "1001");
  }
  EXPECT_EQ(rd.RefusalCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Caspelune, CaspeluneDespacho,
                         ::testing::Values(TCasoDespacho{"Company7IsNervalt", {7}, true, 11},
                                           TCasoDespacho{"Company3IsYundra", {3}, true, 9},
                                           TCasoDespacho{"Company5IsCaspelune", {5}, false, 10},
                                           TCasoDespacho{"Companies1And5AreBothCaspelune", {1, 5}, false, 10}),
                         [](const auto& i) { return std::string(i.param.Nome); });

// The largest code used to decide for the whole selection: invoices of
// company 5 went out on company 7's form. Now such a selection is refused.
TEST_F(AvulsaCaspeluneTest, ASelectionOfTwoFormsIsRefusedAndNothingIsWritten) {
  const TChavesNota a = Nota(2, 5), b = Nota(2, 7);
  Seleciona({a.Sequencial, b.Sequencial});
  EXPECT_TRUE(Imprime());
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{standalone::caspelune::EmpresasMisturadas({5, 7})});
  EXPECT_TRUE(rd.Reports().empty());
  EXPECT_FALSE(rd.Aberto());
  EXPECT_EQ(Situacao(a), "G");
  EXPECT_EQ(Situacao(b), "G");
  EXPECT_EQ(Sequencia(5), "1000");
  EXPECT_EQ(Sequencia(7), "1000");
}

// ---- Numbering -----------------------------------------------------------------------

TEST_F(AvulsaCaspeluneTest, TheMillionIsSkippedForTheInvoiceItsTitlesAndTheSequence) {
  const TChavesNota k = Nota(14, 5);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 999999 WHERE CODIGO_EMPRESA = 5");
  Seleciona({k.Sequencial});
  EXPECT_FALSE(Imprime());
  EXPECT_EQ(NumeroNota(k), "1000001");
  EXPECT_EQ(Sequencia(5), "1000001");
  EXPECT_EQ(Titulo(k.Titulos[0]), "1000001-1");
  EXPECT_EQ(Situacao(k), "I");
  ASSERT_EQ(Paginas().size(), 2u);
  // The installments show the titles as the marking numbered them.
  EXPECT_EQ(TextoEm(Pagina(1), 17, 2), "1000001-1");
  EXPECT_EQ(TextoEm(Pagina(1), 18, 2), "1000001-2");
  EXPECT_EQ(TextoEm(Pagina(1), 63, 5), "000001");
  EXPECT_EQ(TextoEm(Pagina(2), 2, 86), "1000001");
}

struct TCasoConfiguracao {
  const char* Nome;
  int Empresa;
  bool Numera;  // with controla_formulario 1
};

class CaspeluneFormularioLivre : public AvulsaCaspeluneTest, public ::testing::WithParamInterface<TCasoConfiguracao> {};

// With the forms not numbered by the system Caspelune prints the invoice's
// own number and only marks it printed; Nervalt and Yundra number it anyway.
TEST_P(CaspeluneFormularioLivre, OnlyTheCompanyFormsNumberWhateverTheSetting) {
  const TCasoConfiguracao& c = GetParam();
  const TChavesNota k = Nota(2, c.Empresa, 777);
  Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 1");
  Seleciona({k.Sequencial});
  Imprime();
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(NumeroNota(k), c.Numera ? "1001" : "777");
  EXPECT_EQ(Sequencia(c.Empresa), c.Numera ? "1001" : "1000");
  EXPECT_EQ(Titulo(k.Titulos[0]), c.Numera ? "1001-1" : "777-1");
}

INSTANTIATE_TEST_SUITE_P(Caspelune, CaspeluneFormularioLivre,
                         ::testing::Values(TCasoConfiguracao{"Caspelune", 5, false},
                                           TCasoConfiguracao{"Nervalt", 7, true}, TCasoConfiguracao{"Yundra", 3, true}),
                         [](const auto& i) { return std::string(i.param.Nome); });

// The numbering step fails after moving the sequence: the step is undone,
// nothing reaches the printer and the session is left as it was.
TEST_F(AvulsaCaspeluneTest, AFailingNumberingStepLeavesTheSequenceAndPrintsNothing) {
  const TChavesNota k = Nota(3, 5, 777);
  Seleciona({k.Sequencial});
  falhas->Arma(TPontoFalha::Comando, "update QUELM_MAT.NOTA_SAIDA ");
  EXPECT_ANY_THROW(Imprime());
  falhas->Desarma();
  EXPECT_EQ(Sequencia(5), "1000");
  EXPECT_EQ(NumeroNota(k), "777");
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_FALSE(base->InTransaction());
  EXPECT_FALSE(rd.Aberto());
  EXPECT_TRUE(rd.Reports().empty() || rd.Reports().back().Pages.empty());
}

// The host's open transaction is neither adopted, committed nor rolled back.
TEST_F(AvulsaCaspeluneTest, TheHostsPendingWorkStaysPending) {
  const TChavesNota k = Nota(2, 3);
  Seleciona({k.Sequencial});
  base->StartTransaction();
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET MARCA = 'PENDENTE' WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
  EXPECT_TRUE(Imprime());
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::kTransacaoAberta});
  EXPECT_TRUE(rd.Reports().empty());
  ASSERT_TRUE(base->InTransaction());
  base->Rollback();
  EXPECT_EQ(Sequencia(3), "1000");
  EXPECT_EQ(Situacao(k), "G");
}

// Yundra used to leave the number open; now the run is refused first.
TEST_F(AvulsaCaspeluneTest, ACompanyWithoutASequenceRowIsRefusedBeforeAnythingIsWritten) {
  const TChavesNota k = Nota(2, 3, 777);
  Sql("DELETE FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 3");
  Seleciona({k.Sequencial});
  EXPECT_TRUE(Imprime());
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::SemSequencia(3)});
  EXPECT_TRUE(rd.Reports().empty());
  EXPECT_EQ(Situacao(k), "G");
  EXPECT_EQ(NumeroNota(k), "777");
  EXPECT_EQ(Titulo(k.Titulos[0]), "777-1");
}

// ---- Carry-over ----------------------------------------------------------------------

TEST_F(AvulsaCaspeluneTest, FourteenItemsCarryOnRow35AndRestartOnRow22) {
  const TChavesNota k = Nota(14, 5);
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 22, 1), Codigo(k, 1));
  EXPECT_EQ(TextoEm(p1, 34, 1), Codigo(k, 13));
  EXPECT_EQ(TextoEm(p1, 35, 28), "A TRANSPORTAR....    " + Total(k, 13, "##,###,##0.00"));
  EXPECT_EQ(TextoEm(p1, 42, 8), "******");
  EXPECT_EQ(TextoEm(p1, 51, 85), "*******");
  EXPECT_EQ(TextoEm(p1, 63, 5), "1001");
  EXPECT_EQ(Em(p1, 14, 63).size(), 1u);
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 2, 63), "XX");
  EXPECT_EQ(TextoEm(p2, 2, 86), "001001");
  EXPECT_EQ(TextoEm(p2, 22, 1), "DE TRANSPORTE ..... " + Total(k, 13, "###,###,##0.00"));
  EXPECT_EQ(TextoEm(p2, 23, 1), Codigo(k, 14));
  EXPECT_TRUE(Em(p2, 14, 63).empty());
  EXPECT_EQ(Comecam(p2, "A TRANSPORTAR"), 0);
  EXPECT_EQ(rd.RefusalCount(), 0);
}

TEST_F(AvulsaCaspeluneTest, NervaltCarriesTwentyItemsAtColumn28) {
  const TChavesNota k = Nota(20, 7);
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 18, 14), Item(k, 1, "DESCRICAO"));
  EXPECT_EQ(TextoEm(p1, 37, 28), "A TRANSPORTAR....    " + Total(k, 19, "##,###,##0.00"));
  EXPECT_EQ(TextoEm(p1, 46, 2), std::string(40, '*'));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 11, 2), TextoEm(p1, 11, 2));
  EXPECT_EQ(Em(p2, 15, 86).size(), 1u);
  EXPECT_EQ(TextoEm(p2, 18, 28), "DE TRANSPORTE ..... " + Total(k, 19, "###,###,##0.00"));
  EXPECT_EQ(TextoEm(p2, 19, 14), Item(k, 20, "DESCRICAO"));
  // No tax row of type 11: its boxes show zero.
  EXPECT_EQ(TextoEm(p2, 43, 6), "0,00");
  EXPECT_EQ(TextoEm(p2, 43, 21), "0,00");
  EXPECT_EQ(rd.RefusalCount(), 0);
}

// A continued invoice whose last row fills its page (Caspelune: 13 rows, then
// "DE TRANSPORTE" and 12; Nervalt: 19, then 18) turns that page too: the last
// page holds the header, the carried total and the closing blocks, no row.
TEST_F(AvulsaCaspeluneTest, APageFilledByTheLastRowIsTurnedAfterIt) {
  struct TCaso {
    const char* nome;
    int empresa, itens;
    int linhaTransporte, colunaTransporte;  // of "DE TRANSPORTE" on a continued page
    int colunaItem, ultimaLinha;            // where a row prints; the last item line of a page
    std::vector<int> porPagina;
  };
  const TCaso casos[] = {
      {"Caspelune, 25 rows", 5, 25, 22, 1, 1, 34, {13, 12, 0}},
      {"Caspelune, 26 rows", 5, 26, 22, 1, 1, 34, {13, 12, 1}},
      {"Nervalt, 37 rows", 7, 37, 18, 28, 14, 36, {19, 18, 0}},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TChavesNota k = Nota(c.itens, c.empresa);
    Seleciona({k.Sequencial});
    Imprime();
    ASSERT_EQ(Paginas().size(), c.porPagina.size());
    const int primeira = c.linhaTransporte;
    for (std::size_t p = 0; p < Paginas().size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const prn::TPage& pagina = Paginas()[p];
      const bool ultima = p + 1 == Paginas().size();
      EXPECT_EQ(Comecam(pagina, "A TRANSPORTAR"), ultima ? 0 : 1);
      EXPECT_EQ(TextoEm(pagina, c.linhaTransporte, c.colunaTransporte).rfind("DE TRANSPORTE ..... ", 0) == 0, p > 0);
      // The rows of the page, and none below them.
      const int inicio = p == 0 ? primeira : primeira + 1;
      int rows = 0;
      for (int l = inicio; l <= c.ultimaLinha; ++l) rows += TextoEm(pagina, l, c.colunaItem) != "<none>" ? 1 : 0;
      EXPECT_EQ(rows, c.porPagina[p]);
    }
    EXPECT_EQ(rd.RefusalCount(), 0);
  }
}

TEST_F(AvulsaCaspeluneTest, YundraCarriesNineProductsOnRow29WithTheStub) {
  const TChavesNota k = Nota(9, 3);
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 21, 1), Codigo(k, 1));
  EXPECT_EQ(TextoEm(p1, 28, 1), Codigo(k, 8));
  EXPECT_EQ(TextoEm(p1, 29, 28), "A TRANSPORTAR....    " + Total(k, 8, "##,###,##0.00"));
  EXPECT_EQ(TextoEm(p1, 62, 5), "1001");
  EXPECT_EQ(TextoEm(p1, 36, 82), "*****");
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 1, 86), "001001");
  EXPECT_EQ(TextoEm(p2, 21, 1), "DE TRANSPORTE ..... " + Total(k, 8, "###,###,##0.00"));
  EXPECT_EQ(TextoEm(p2, 22, 1), Codigo(k, 9));
  EXPECT_EQ(TextoEm(p2, 41, 82), Total(k, 9, "###,###,##0.00"));
  EXPECT_EQ(rd.RefusalCount(), 0);
}

TEST_F(AvulsaCaspeluneTest, AYundraServiceOf100CharactersTakesThreeRows) {
  const TChavesNota k = Nota(4, 3);
  Servicos(k, 2);
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = '" + std::string(68, 'A') + std::string(32, 'B') +
      "' WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = (SELECT MIN(SEQUENCIAL_ITEM_NOTA_SERVICO) FROM "
      "QUELM_MAT.ITEM_NOTA_SERVICO WHERE TIPO = 'S' AND SEQUENCIAL_NOTA_SAIDA = " +
      Seq(k) + ")");
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 1u);
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 33, 2), std::string(68, 'A'));
  EXPECT_EQ(TextoEm(p, 34, 2), std::string(32, 'B'));
  EXPECT_TRUE(Em(p, 35, 2).empty());
  EXPECT_EQ(TextoEm(p, 36, 2), "SERVICO DE DESOSSA");
  // Goods and services have their own totals.
  EXPECT_EQ(TextoEm(p, 41, 82), Total(k, 2, "###,###,##0.00", "P"));
  EXPECT_EQ(TextoEm(p, 38, 82), Total(k, 2, "###,###,##0.00", "S"));
  EXPECT_EQ(rd.RefusalCount(), 0);
}

// Six one-line services after one product: the services area holds five;
// the sixth goes to row 35 of the next page, under the goods' brought-forward
// total of every row printed so far.
TEST_F(AvulsaCaspeluneTest, YundraServicesOverflowIntoTheNextPageUnderOneRunningTotal) {
  const TChavesNota k = Nota(7, 3);
  Servicos(k, 6);
  Seleciona({k.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 21, 1), Codigo(k, 1));
  EXPECT_EQ(TextoEm(p1, 37, 2), "SERVICO DE DESOSSA");
  EXPECT_EQ(TextoEm(p1, 22, 28), "A TRANSPORTAR....    " + Total(k, 6, "##,###,##0.00"));
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 21, 1), "DE TRANSPORTE ..... " + Total(k, 6, "###,###,##0.00"));
  EXPECT_TRUE(Em(p2, 34, 2).empty());
  EXPECT_EQ(TextoEm(p2, 35, 2), "SERVICO DE DESOSSA");
  EXPECT_EQ(rd.RefusalCount(), 0);
}

// Products and one-line services at and around every page boundary, read
// back from the stream the report sends: 8 product rows from 21 on the first
// page, "DE TRANSPORTE" and 7 on a continued one; services on rows 33 to 37,
// 35 to 37 on a continued page. The page is tested after every row, the last
// one included: products that fill their rows in an invoice of more than 8
// rows turn it (the services then begin on the next page), and so does a
// full services area, the last page then holding "DE TRANSPORTE" and the
// closing blocks. Every page's rows, the carried totals, no text struck over
// another.
TEST_F(AvulsaCaspeluneTest, YundraTurnsAfterEveryRowThatFillsItsArea) {
  struct TPagina {
    int produtos, servicos;
  };
  struct TCaso {
    int produtos, servicos;
    std::vector<TPagina> paginas;
  };
  const TCaso casos[] = {
      {7, 0, {{7, 0}}},
      {8, 0, {{8, 0}}},
      {9, 0, {{8, 0}, {1, 0}}},
      {14, 0, {{8, 0}, {6, 0}}},
      {15, 0, {{8, 0}, {7, 0}, {0, 0}}},
      {16, 0, {{8, 0}, {7, 0}, {1, 0}}},
      {22, 0, {{8, 0}, {7, 0}, {7, 0}, {0, 0}}},
      {23, 0, {{8, 0}, {7, 0}, {7, 0}, {1, 0}}},
      {0, 4, {{0, 4}}},
      {0, 5, {{0, 5}, {0, 0}}},
      {0, 6, {{0, 5}, {0, 1}}},
      {0, 8, {{0, 5}, {0, 3}, {0, 0}}},
      {0, 9, {{0, 5}, {0, 3}, {0, 1}}},
      {3, 5, {{3, 5}, {0, 0}}},
      {7, 1, {{7, 1}}},
      {8, 1, {{8, 0}, {0, 1}}},
      {8, 6, {{8, 0}, {0, 3}, {0, 3}, {0, 0}}},
      {9, 4, {{8, 0}, {1, 3}, {0, 1}}},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(std::to_string(c.produtos) + " products, " + std::to_string(c.servicos) + " services");
    const TChavesNota k = Nota(c.produtos + c.servicos, 3);
    if (c.servicos > 0) Servicos(k, c.servicos);
    Seleciona({k.Sequencial});
    Imprime();
    const prn::TReport& r = rd.Reports().back();
    const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
    ASSERT_EQ(d.Pages.size(), c.paginas.size());
    int produto = 0, servico = 0;  // rows printed so far
    for (std::size_t p = 0; p < d.Pages.size(); ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const prn::TPage& pagina = d.Pages[p];
      const TPagina& e = c.paginas[p];
      const bool ultima = p + 1 == d.Pages.size();
      EXPECT_EQ(paginas::Sobreposta(pagina), "");
      int linha = 21;
      if (p > 0) {
        EXPECT_EQ(TextoEm(pagina, 21, 1), "DE TRANSPORTE ..... " + Total(k, produto + servico, "###,###,##0.00"));
        ++linha;
      }
      for (int i = 0; i < e.produtos; ++i, ++linha) EXPECT_EQ(TextoEm(pagina, linha, 1), Codigo(k, ++produto)) << linha;
      for (int l = linha; l <= 32; ++l) EXPECT_TRUE(Em(pagina, l, 1).empty()) << l;
      int linhaServico = p == 0 ? 33 : 35;
      for (int i = 0; i < e.servicos; ++i, ++linhaServico, ++servico)
        EXPECT_EQ(TextoEm(pagina, linhaServico, 2), "SERVICO DE DESOSSA") << linhaServico;
      for (int l = linhaServico; l <= 40; ++l) EXPECT_TRUE(Em(pagina, l, 2).empty()) << l;
      if (!ultima) {
        EXPECT_EQ(TextoEm(pagina, linha, 28), "A TRANSPORTAR....    " + Total(k, produto + servico, "##,###,##0.00"));
        EXPECT_EQ(TextoEm(pagina, 62, 5), NumeroNota(k));
      } else {
        EXPECT_EQ(Comecam(pagina, "A TRANSPORTAR"), 0);
        if (c.produtos > 0) {
          EXPECT_EQ(TextoEm(pagina, 41, 82), Total(k, c.produtos, "###,###,##0.00", "P"));
        }
      }
    }
    EXPECT_EQ(produto, c.produtos);
    EXPECT_EQ(servico, c.servicos);
    EXPECT_EQ(rd.RefusalCount(), 0);
  }
}

// ---- Packaging declaration -----------------------------------------------------------

struct TCasoEmbalagem {
  const char* Nome;
  const char* Observacao;  // of the first item's product
  const char* Lote;        // its material's UTILIZA_LOTE_VALIDADE
  bool Declaracao;
};

class CaspeluneEmbalagem : public AvulsaCaspeluneTest, public ::testing::WithParamInterface<TCasoEmbalagem> {};

// The declaration held CR LF inside one text for the printer to break; now
// each slice is a row of its own at column 2.
TEST_P(CaspeluneEmbalagem, TheDeclarationTakesTheAdditionalObservationsPlace) {
  const TCasoEmbalagem& c = GetParam();
  const TChavesNota k = Nota(2, 5);
  ObservacaoDoPrimeiro(k, c.Observacao, c.Lote);
  Sql("UPDATE QUELM.CONFIG_QUELM SET LOCAL_DEVOLUCAO_EMBALAGEM = 'RUA A, 1 - CENTRO - BAURU/SP - TELEFONE PARA "
      "AGENDAMENTO               (14) 3333-0000'");
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = 'RETIRAR NA PORTARIA' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      Seq(k));
  Seleciona({k.Sequencial});
  Imprime();
  const prn::TPage& p = Pagina(1);
  if (*c.Observacao) {
    EXPECT_EQ(TextoEm(p, 23, 7), c.Observacao);
    EXPECT_EQ(FormatosEm(p, 23, 7), prn::Comprimir17);
    EXPECT_EQ(TextoEm(p, 24, 1), Codigo(k, 2));
  }
  if (!c.Declaracao) {
    EXPECT_EQ(TextoEm(p, 54, 1), "RETIRAR NA PORTARIA");
    EXPECT_TRUE(Em(p, 54, 2).empty());
    return;
  }
  const std::string texto =
      "Declaramos que o(s) produto(s) está(ao) adequadamente embalado(s) e acondicionado(s) para suportar os riscos "
      "de carregamento, transporte, descarga e transbordo conf. Legislação em vigor.Siga as instruções contidas no "
      "rotulo e bula. LOCAL DE DEVOLUCAO DE EMBALAGEM VAZIA:RUA A, 1 - CENTRO - BAURU/SP - TELEFONE PARA "
      "AGENDAMENTO               (14) 3333-0000";
  EXPECT_TRUE(Em(p, 54, 1).empty());
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const std::string fatia = rtl::Copy(texto, 1 + 60 * i, i == 6 ? 40 : 60);
    if (fatia.empty()) {
      EXPECT_TRUE(Em(p, 54 + i, 2).empty());
      continue;
    }
    EXPECT_EQ(TextoEm(p, 54 + i, 2), fatia);
    EXPECT_EQ(FormatosEm(p, 54 + i, 2), prn::Comprimir17);
    EXPECT_EQ(fatia.find('\r'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Caspelune, CaspeluneEmbalagem,
                         ::testing::Values(TCasoEmbalagem{"LotAndObservation", "APLICAR COM LUVAS", "S", true},
                                           TCasoEmbalagem{"LotWithoutObservation", "", "S", false},
                                           TCasoEmbalagem{"ObservationWithoutLot", "APLICAR COM LUVAS", "N", false}),
                         [](const auto& i) { return std::string(i.param.Nome); });

// ---- Client block, installments, closing blocks -----------------------------------

struct TCasoPropriedade {
  const char* Nome;
  int Empresa;
  int Linha;  // of the address, at column 2
  const char* Endereco;
};

class CaspelunePropriedade : public AvulsaCaspeluneTest, public ::testing::WithParamInterface<TCasoPropriedade> {};

TEST_P(CaspelunePropriedade, TheInvoicesRuralPropertyGivesTheAddressAndTheRegistration) {
  const TCasoPropriedade& c = GetParam();
  Sql("INSERT INTO QUELM_AGR.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, NOME, ENDERECO, INSCRICAO_ESTADUAL, CEP) "
      "VALUES (88, 'FAZENDA BOA VISTA', 'ESTRADA DO CAFE KM 3', '123.456.789.000', '13010-000')");
  const TChavesNota k = Nota(2, c.Empresa);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET ID_PROPRIEDADE_RURAL = 88 WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
  Seleciona({k.Sequencial});
  Imprime();
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, c.Linha, 2), c.Endereco);
  EXPECT_EQ(TextoEm(p, c.Linha + 2, 63), "123.456.789.000");
}

INSTANTIATE_TEST_SUITE_P(Caspelune, CaspelunePropriedade,
                         ::testing::Values(TCasoPropriedade{"CaspeluneNameAndAddress", 5, 12,
                                                            "FAZENDA BOA VISTA-ESTRADA DO CAFE KM 3"},
                                           TCasoPropriedade{"NervaltAddress", 7, 13, "ESTRADA DO CAFE KM 3"},
                                           TCasoPropriedade{"YundraAddress", 3, 11, "ESTRADA DO CAFE KM 3"}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(AvulsaCaspeluneTest, OnlyTheFirstFourInstallmentsPrintTwoByTwo) {
  notas_teste::TNota n;
  n.Origem = notas_teste::TOrigem::Avulsa;
  n.Empresa = 5;
  n.Itens = 2;
  n.Titulos = 6;
  const TChavesNota k = construtor.Nota(n);
  construtor.Executa(*sessao);
  Seleciona({k.Sequencial});
  Imprime();
  const prn::TPage& p = Pagina(1);
  const std::vector<std::pair<int, int>> lugares = {{17, 2}, {18, 2}, {17, 50}, {18, 50}};
  const auto titulos = sessao->Execute(
      "SELECT T.NUMERO_TITULO FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_FIN.TITULO_RECEBER T "
      "WHERE T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER AND R.SEQUENCIAL_NOTA_SAIDA = " +
          Seq(k) + " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO",
      {});
  ASSERT_EQ(titulos.rows.size(), 6u);
  for (std::size_t i = 0; i < 4; ++i)
    EXPECT_EQ(TextoEm(p, lugares[i].first, lugares[i].second), rtl::VarToStr(titulos.rows[i][0]));
  for (std::size_t i = 4; i < 6; ++i) EXPECT_EQ(Comecam(p, rtl::VarToStr(titulos.rows[i][0])), 0);
}

struct TCasoAdicionais {
  const char* Nome;
  int Empresa;
  int Tamanho;
  int Linha, Coluna;
  prn::TFormatos Formatos;
};

class CaspeluneAdicionais : public AvulsaCaspeluneTest, public ::testing::WithParamInterface<TCasoAdicionais> {};

TEST_P(CaspeluneAdicionais, ShortAdditionalObservationsKeepTheDefaultPitch) {
  const TCasoAdicionais& c = GetParam();
  const TChavesNota k = Nota(2, c.Empresa);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_ADICIONAIS = '" + std::string(c.Tamanho, 'X') +
      "' WHERE SEQUENCIAL_NOTA_SAIDA = " + Seq(k));
  Seleciona({k.Sequencial});
  Imprime();
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, c.Linha, c.Coluna), std::string(std::min(c.Tamanho, 42), 'X'));
  EXPECT_EQ(FormatosEm(p, c.Linha, c.Coluna), c.Formatos);
}

INSTANTIATE_TEST_SUITE_P(Caspelune, CaspeluneAdicionais,
                         ::testing::Values(TCasoAdicionais{"Nervalt41", 7, 41, 52, 2, 0},
                                           TCasoAdicionais{"Nervalt42", 7, 42, 52, 2, prn::Comprimir12},
                                           TCasoAdicionais{"Caspelune42", 5, 42, 54, 1, 0},
                                           TCasoAdicionais{"Caspelune43", 5, 43, 54, 1, prn::Comprimir12}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(AvulsaCaspeluneTest, YundraPrintsItsWithholdingsUnderTheirHeading) {
  const TChavesNota a = Nota(2, 3), b = Nota(2, 3);
  Sql("INSERT INTO QUELM_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO) VALUES (5, 'IRRF')");
  Sql("INSERT INTO QUELM_FIS.TRIBUTACAO_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_TIPO_IMPOSTO, BASE_CALCULO, ALIQUOTA, "
      "IMPOSTO_DEBITADO) VALUES (" +
      Seq(a) + ", 5, 100, 1.5, 1.5)");
  Seleciona({a.Sequencial, b.Sequencial});
  Imprime();
  ASSERT_EQ(Paginas().size(), 2u);
  // The invoices come in number order.
  const prn::TPage& p = Pagina(1);
  EXPECT_EQ(TextoEm(p, 53, 2), "RETENCAO CONFORME LEI 10833/2003");
  EXPECT_EQ(TextoEm(p, 54, 2), "IRRF");
  EXPECT_EQ(TextoEm(p, 54, 14), "1,50%");
  EXPECT_EQ(TextoEm(p, 54, 22), "      1,50");
  EXPECT_TRUE(Em(Pagina(2), 53, 2).empty());
}

}  // namespace
