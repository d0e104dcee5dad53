// The sheet forms (Pendax, PendaxGi, Marvique, Varnholt): the port of the
// billing type, the series of the invoice's company, the sheets with their
// carried total counted in printed lines, the fiscal price list, the
// installments and the printed mark only for a report that was delivered.
#include "printing/kit/marcacao.h"
#include "printing/kit/selecao.h"
#include "printing/outgoing/U_Nota_Saida.h"
#include "printing/outgoing/U_Nota_Saida_Folhas.h"
#include "printing/outgoing/rotinas.h"
#include "platform/print/render.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {
namespace {

using saida::folhas::TipoFaturamento;

class FolhasTest : public NotaSaidaTest {
 protected:
  // An invoice of `itens` product rows and no seal row.
  TChavesNota Uma(int itens, int empresa = 1, int titulos = 2) {
    TNota n;
    n.Itens = itens;
    n.Empresa = empresa;
    n.Titulos = titulos;
    const TChavesNota k = Nota(n);
    construtor.Executa(*sessao);
    Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = " +
        notas_teste::Numero(k.Romaneio));
    return k;
  }
  // The ports of the billing types 3, 4 and 5: files in the test's folder.
  void Portas() {
    for (int t = 3; t <= 5; ++t)
      Sql("INSERT INTO QUELM_VEN.TIPO_FATURAMENTO (ID_TIPO_FATURAMENTO, PORTA_IMPRESSORA) VALUES (" +
          std::to_string(t) + ", '" + Porta(t) + "')");
  }
  std::string Porta(int tipo) const { return pasta + "/porta" + std::to_string(tipo); }
  const prn::TPage& Folha(std::size_t relatorio, std::size_t folha) const {
    return Relatorios().at(relatorio).Pages.at(folha);
  }
  std::string ItemNaLinha(const prn::TPage& p, int linha, int coluna) { return rtl::Trim(TextoEm(p, linha, coluna)); }
  std::string Produto(int i) { return std::to_string(800010 + i); }
  // The invoice's item weighs 100 at a unit value of 8, and the fiscal price
  // list (table 77) prices its product at 10.
  void PautaAcimaDoValor(const TChavesNota& k) {
    Sql("UPDATE QUELM_VEN.ITEM_SAIDA_PRODUTO SET PESO = 100, VALOR_UNITARIO = 8 WHERE SEQUENCIAL_NOTA_SAIDA = " +
        notas_teste::Numero(k.Sequencial));
    Sql("UPDATE QUELM.CONFIG_QUELM SET TABELA_PAUTA = 77");
    Sql("INSERT INTO QUELM_VEN.ITEM_TABELA_PRECO (SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_PRODUTO, PRECO) VALUES (77, " +
        Produto(0) + ", 10)");
  }
};

TEST(TipoFaturamento, TheKindAndCategoryChooseThePort) {
  struct TCaso {
    const char* especie;
    const char* categoria;
    int tipo;
  };
  for (const TCaso& c : std::vector<TCaso>{{"NS", "99", 4}, {"NA", "150", 5}, {"NS", "150", 3}, {"NA", "99", 3},
                                            {"NF", "99", 3}, {"NS", "990", 3}})
    EXPECT_EQ(TipoFaturamento(c.especie, c.categoria), c.tipo) << c.especie << "/" << c.categoria;
}

TEST_F(FolhasTest, PendaxPrintsAKindNsCategory99InvoiceToThePortOfBillingType4AndMarksIt) {
  const TChavesNota k = Uma(2);
  Portas();
  Sql("INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, SERIE, ESPECIE, VALIDA_SUFRAMA,"
      " ATIVA) VALUES (99, 'REMESSA', '1', 'NS', 0, 1)");
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET ESPECIE = 'NS', SEQUENCIAL_CATEGORIA_PEDIDO = 99 WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Sql("UPDATE QUELM_VEN.PARAMETROS SET SERIE = '3' WHERE CODIGO_EMPRESA = 1");
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_pendax));
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_TRUE(Relatorios()[0].Printed);
  EXPECT_EQ(form->RDprint->PortaComunicacao, Porta(4));
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(Um("select serie from quelm_mat.nota_saida where sequencial_nota_saida = " +
                notas_teste::Numero(k.Sequencial))
                .AsString(),
            "3");
  EXPECT_EQ(NumeroGravado(k), k.Numero);  // the invoice keeps its number
}

TEST_F(FolhasTest, PendaxWithoutAPortWarnsAndAbortsSilentlyWithNothingPrinted) {
  const TChavesNota k = Uma(2);
  Seleciona({k});
  EXPECT_TRUE(Roda(impressao_nota_saida_pendax));
  EXPECT_EQ(Mensagens(), std::vector<std::string>{saida::folhas::kSemPorta});
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_FALSE(form->RDprint->Aberto());
  EXPECT_EQ(Situacao(k), "G");
}

TEST_F(FolhasTest, ACompanyWithoutSeriesGetsTheMessageAndNothingIsPrintedOrMarked) {
  const TChavesNota primeira = Uma(2), segunda = Uma(2, 2);
  Portas();
  Sql("UPDATE QUELM_VEN.PARAMETROS SET SERIE = NULL WHERE CODIGO_EMPRESA = 2");
  Seleciona({primeira, segunda});
  EXPECT_TRUE(Roda(impressao_nota_saida_pendaxgi));
  EXPECT_EQ(Mensagens(), std::vector<std::string>{saida::folhas::SemSerie(2)});
  ASSERT_EQ(Relatorios().size(), 1u);  // the first invoice only
  EXPECT_EQ(Situacao(primeira), "I");
  EXPECT_EQ(Situacao(segunda), "G");
  EXPECT_FALSE(form->RDprint->Aberto());
}

TEST_F(FolhasTest, PendaxCarriesOnLine34AndOpensSheetTwoWithTheCarriedTotal) {
  const TChavesNota k = Uma(15);
  Portas();
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_pendax));
  ASSERT_EQ(Relatorios().size(), 1u);
  ASSERT_EQ(Relatorios()[0].Pages.size(), 2u);
  const prn::TPage& um = Folha(0, 0);
  const prn::TPage& dois = Folha(0, 1);
  EXPECT_EQ(ItemNaLinha(um, 20, 2), Produto(0));
  EXPECT_EQ(ItemNaLinha(um, 33, 2), Produto(13));
  EXPECT_EQ(TextoEm(um, 34, 28).rfind("A TRANSPORTAR....    ", 0), 0u);
  EXPECT_EQ(TextoEm(um, 56, 2), "Folha 01 / 02 - Continua...");
  EXPECT_EQ(TextoEm(um, 36, 12), "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32");
  EXPECT_EQ(TextoEm(um, 39, 12), "******");
  EXPECT_EQ(TextoEm(dois, 20, 10).rfind("DE TRANSPORTE .....  ", 0), 0u);
  EXPECT_EQ(TextoEm(dois, 20, 10).substr(21), TextoEm(um, 34, 28).substr(21));  // the same total, in its masks
  EXPECT_EQ(ItemNaLinha(dois, 21, 2), Produto(14));
  EXPECT_EQ(TextoEm(dois, 4, 144), TextoEm(um, 4, 144));  // the header again
  EXPECT_EQ(TextoEm(dois, 36, 88), "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32");
  EXPECT_EQ(TextoEm(dois, 56, 2), "Folha 02 / 02");
  EXPECT_TRUE(form->RDprint->Refusals().empty());
}

TEST_F(FolhasTest, PendaxFourteenRowsWithAThreeLineObservationTurnTheSheet) {
  // 13 product rows and a body observation of three lines: 16 printed lines,
  // so the item area of 14 lines runs over although it has only 14 rows.
  TNota n;
  n.Itens = 13;
  const TChavesNota k = Nota(n);
  construtor.Executa(*sessao);
  Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = " + notas_teste::Numero(k.Romaneio));
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'LINHA UM' || CHR(13) || CHR(10) || 'LINHA DOIS' ||"
      " CHR(13) || CHR(10) || 'LINHA TRES' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Portas();
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_pendax));
  ASSERT_EQ(Relatorios().at(0).Pages.size(), 2u);
  EXPECT_EQ(TextoEm(Folha(0, 0), 33, 2), "LINHA UM");
  EXPECT_EQ(TextoEm(Folha(0, 1), 21, 2), "LINHA DOIS");
  EXPECT_EQ(TextoEm(Folha(0, 1), 22, 2), "LINHA TRES");
}

TEST_F(FolhasTest, ThePriceListTaxesTheDifferenceToTheListPrice) {
  // price 10 above the unit value 8; weight 100, item 800; rate 12, no reduction.
  const TChavesNota k = Uma(1);
  Portas();
  PautaAcimaDoValor(k);
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_pendax));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(ItemNaLinha(p, 20, 120), "800,00");
  EXPECT_EQ(TextoEm(p, 52, 2), "Pauta Fiscal:   Produto   Base Calculo   ICMS");
  EXPECT_EQ(ItemNaLinha(p, 53, 16), Produto(0));
  EXPECT_EQ(ItemNaLinha(p, 53, 28), "200,00");
  EXPECT_EQ(ItemNaLinha(p, 53, 35), "24,00");
}

// The base and its ICMS worked out exactly, each rounded once: a list price
// of 9,38958325 makes the base 138,958325 and its 12% 16,674999, where four
// decimals at each step gave 16,6750.
TEST_F(FolhasTest, ThePriceListBaseAndTaxAreRoundedOnce) {
  const TChavesNota k = Uma(1);
  Portas();
  PautaAcimaDoValor(k);
  Sql("UPDATE QUELM_VEN.ITEM_TABELA_PRECO SET PRECO = 9.38958325 WHERE SEQUENCIAL_TABELA_PRECO = 77");
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_pendax));
  const prn::TPage& p = Pagina(0);
  EXPECT_EQ(ItemNaLinha(p, 53, 28), "138,96");
  EXPECT_EQ(ItemNaLinha(p, 53, 35), "16,67");
}

// A sheet form prints the number the invoice has: it takes no series, so a
// print holding the company's series (another user numbering) does not
// hold it up, and its price lookups wait on nothing.
TEST_F(FolhasTest, AnotherPrintHoldingTheCompanysSeriesDoesNotHoldUpASheetPrint) {
  const TChavesNota k = Uma(1);
  Portas();
  PautaAcimaDoValor(k);
  Seleciona({k});
  db::ConnectParams curta = params;
  curta.lockWaitMs = 200;
  auto outra = db::OpenSession(curta);
  db::TDatabase banco(nullptr);
  banco.SetDatabaseName("Outra");
  banco.SetHandle(outra.get());
  kit::TMarcacoes serie(banco);
  serie.Bloqueia({1});
  std::vector<std::string> textos;
  sessao->SetTrace([&textos](const db::TraceEntry& e) { textos.push_back(rtl::UpperCase(e.oracleSql)); });
  const bool abortou = Roda(impressao_nota_saida_pendax);
  sessao->SetTrace(nullptr);
  serie.Descarta();
  EXPECT_FALSE(abortou);
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(ItemNaLinha(Pagina(0), 53, 28), "200,00");
  for (const std::string& t : textos) EXPECT_EQ(t.find("DBMS_LOCK"), std::string::npos) << t;
}

TEST_F(FolhasTest, PendaxGiSetupCancelledOnTheSecondOfThreeMarksOnlyTheFirst) {
  const TChavesNota a = Uma(1), b = Uma(1), c = Uma(1);
  Portas();
  Seleciona({a, b, c});
  respostas = {prn::TSetupResposta::Confirmar, prn::TSetupResposta::Cancelar};
  EXPECT_TRUE(Roda(impressao_nota_saida_pendaxgi));
  EXPECT_EQ(Situacao(a), "I");
  EXPECT_EQ(Situacao(b), "G");
  EXPECT_EQ(Situacao(c), "G");
  EXPECT_EQ(Relatorios().size(), 1u);
}

TEST_F(FolhasTest, MarviqueCountsTheLinesOfAnObservationAndCarriesOnLine36) {
  struct TCaso {
    int produtos;
    bool observacao;  // a body observation of three CR-separated lines
    std::string linha20;
  };
  for (const TCaso& c : std::vector<TCaso>{{18, false, "800027"}, {15, true, "LINHA TRES"}}) {
    SCOPED_TRACE(c.produtos);
    TearDown();
    SetUp();
    TNota n;
    n.Itens = c.produtos;
    const TChavesNota k = Nota(n);
    construtor.Executa(*sessao);
    Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL WHERE SEQUENCIAL_ROMANEIO = " +
        notas_teste::Numero(k.Romaneio));
    if (c.observacao)
      Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = 'LINHA UM' || CHR(13) || 'LINHA DOIS' || CHR(13) ||"
          " 'LINHA TRES' WHERE SEQUENCIAL_NOTA_SAIDA = " +
          notas_teste::Numero(k.Sequencial));
    Seleciona({k});
    dialogos.AnswerPrint(true);
    EXPECT_FALSE(Roda(impressao_nota_saida_marvique));
    ASSERT_EQ(Relatorios().size(), 1u);
    ASSERT_EQ(Relatorios()[0].Pages.size(), 2u);
    EXPECT_EQ(TextoEm(Folha(0, 0), 36, 28).rfind("A TRANSPORTAR....    ", 0), 0u);
    EXPECT_EQ(TextoEm(Folha(0, 0), 59, 2), "Folha 01 / 02 - Continua...");
    EXPECT_EQ(TextoEm(Folha(0, 1), 19, 10).rfind("DE TRANSPORTE .....  ", 0), 0u);
    EXPECT_EQ(rtl::Trim(TextoEm(Folha(0, 1), 20, c.observacao ? 1 : 2)), c.linha20);
    EXPECT_EQ(TextoEm(Folha(0, 1), 11, 148), TextoEm(Folha(0, 0), 11, 146));  // the date moves on continued sheets
    EXPECT_EQ(Situacao(k), "I");
  }
}

TEST_F(FolhasTest, MarviqueThirtyFourRowsCountTheThirdSheet) {
  const TChavesNota k = Uma(34);
  Seleciona({k});
  dialogos.AnswerPrint(true);
  EXPECT_FALSE(Roda(impressao_nota_saida_marvique));
  ASSERT_EQ(Relatorios().at(0).Pages.size(), 3u);
  EXPECT_EQ(TextoEm(Folha(0, 1), 59, 2), "Folha 02 / 03 - Continua...");
  EXPECT_TRUE(TemNaLinha(Folha(0, 2), 20));
}

TEST_F(FolhasTest, VarnholtPreviewedAndNotPrintedLeavesTheInvoiceAsItWas) {
  const TChavesNota k = Uma(2);
  Portas();
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_varnholt));
  ASSERT_EQ(Relatorios().size(), 1u);
  EXPECT_TRUE(Relatorios()[0].Previewed);
  EXPECT_EQ(Situacao(k), "G");
  // printed from the preview, it is marked
  form->RDprint->Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return true; };
  form->RDprint->ClearReports();
  EXPECT_FALSE(Roda(impressao_nota_saida_varnholt));
  EXPECT_EQ(Situacao(k), "I");
}

TEST_F(FolhasTest, VarnholtPutsTheFourthInstallmentOnTheNextLine) {
  const TChavesNota k = Uma(2, 1, 4);
  Portas();
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_varnholt));
  const prn::TPage& p = Pagina(0);
  for (int coluna : {8, 34, 60}) EXPECT_NE(TextoEm(p, 21, coluna), "<none>") << coluna;
  EXPECT_NE(TextoEm(p, 22, 8), "<none>");
  EXPECT_EQ(rtl::Length(TextoEm(p, 22, 19)), 10);
  EXPECT_EQ(TextoEm(p, 22, 34), "<none>");
}

TEST_F(FolhasTest, VarnholtPrintsTheIcmsWaivedOnASaleToAPublicBody) {
  const TChavesNota k = Uma(2);
  Portas();
  Sql("UPDATE QUELM_VEN.PEDIDO SET VENDA_ORGAO_PUBLICO = 1 WHERE SEQUENCIAL_PEDIDO = " + notas_teste::Numero(k.Pedido));
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_varnholt));
  EXPECT_EQ(TextoEm(Pagina(0), 59, 2).rfind("Valor do ICMS descontado R$ ", 0), 0u);
}

TEST(NotasSelecionadas, OnlyWholeNumbersOfTheHostsListAreKept) {
  struct TCaso {
    const char* lista;
    std::vector<double> chaves;
  };
  for (const TCaso& c : std::vector<TCaso>{{"3,x;DROP,5", {3, 5}},
                                            {"12, 15 ,18", {12, 15, 18}},
                                            {"", {}},
                                            {"1) OR (1=1", {}},
                                            {"-4,2.5,7", {7}},
                                            {"9,,10,", {9, 10}}})
    EXPECT_EQ(saida::NotasSelecionadas(c.lista), c.chaves) << c.lista;
}

}  // namespace
}  // namespace saidatest

namespace saidatest {
namespace {

TEST_F(FolhasTest, TheSealLineFollowsTheInvoicesCompanyNotTheConnections) {
  // the form is opened for company 1, whose invoices carry no seal; company 2's do
  const TChavesNota k = Uma(1, 2);
  Portas();
  Sql("UPDATE QUELM_VEN.PARAMETROS SET UTILIZA_SELO_FISCAL = DECODE(CODIGO_EMPRESA, 2, 1, 0)");
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET SELO_FISCAL = '778899' WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial));
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_pendax));
  EXPECT_EQ(TextoEm(Pagina(0), 17, 10), "ESTA NF ACOMPANHA SELO FISCAL N. 778899");
}

TEST_F(FolhasTest, VarnholtTwentyTwoRowsTakeTwoSheetsWithNoExtraOne) {
  const TChavesNota k = Uma(22);
  Portas();
  Seleciona({k});
  EXPECT_FALSE(Roda(impressao_nota_saida_varnholt));
  ASSERT_EQ(Relatorios().at(0).Pages.size(), 2u);
  EXPECT_EQ(TextoEm(Folha(0, 0), 65, 13), "Folha 01 / 02 - Continua...");
  EXPECT_EQ(TextoEm(Folha(0, 1), 65, 13), "Folha 02 / 02");
  EXPECT_NE(TextoEm(Folha(0, 1), 47, 70), "<none>");  // the totals on the second sheet
}

TEST_F(FolhasTest, MarviquePrintsACarrierDocumentWithoutDigitsAsStored) {
  const TChavesNota k = Uma(1);
  Sql("UPDATE QUELM_VEN.TRANSPORTADORA SET CGC = 'ISENTO', TIPO_PESSOA = 'J'");
  Seleciona({k});
  dialogos.AnswerPrint(true);
  EXPECT_FALSE(Roda(impressao_nota_saida_marvique));
  EXPECT_EQ(TextoEm(Pagina(0), 47, 128), "ISENTO");
  EXPECT_EQ(Situacao(k), "I");
}

TEST_F(FolhasTest, PendaxRefusesASelectionOfCompaniesOneAndSix) {
  const TChavesNota um = Uma(1), seis = Uma(1, 6);
  Portas();
  Seleciona({um, seis});
  EXPECT_TRUE(Roda(impressao_nota_saida_pendax));
  EXPECT_EQ(Mensagens(), std::vector<std::string>{kit::EmpresasMisturadas({1, 6})});
  EXPECT_TRUE(Relatorios().empty());
  EXPECT_EQ(Situacao(um), "G");
  EXPECT_EQ(Situacao(seis), "G");
}

// A continued invoice whose last row fills its sheet: the Pendax forms test
// the sheet after every row, the last one included, turn it too and close on
// a sheet of the header and the closing blocks alone (no "DE TRANSPORTE"
// line); Marvique tests before a further row and keeps its two sheets. Every
// sheet is numbered of the sheets printed. Read back from the stream the
// report sends.
TEST_F(FolhasTest, ASheetFilledByTheLastRowIsTurnedWhereTheFormTestsAfterEveryRow) {
  struct TCaso {
    const char* nome;
    void (*rotina)(TF_Nota_Faturada**);
    int empresa;
    int itens;
    std::vector<int> porFolha;  // rows on each sheet
  };
  const TCaso casos[] = {
      {"Pendax, 14 rows", impressao_nota_saida_pendax, 1, 14, {14}},
      {"Pendax, 27 rows", impressao_nota_saida_pendax, 1, 27, {14, 13, 0}},
      {"Pendax, 28 rows", impressao_nota_saida_pendax, 1, 28, {14, 13, 1}},
      {"PendaxQuimica, 29 rows", impressao_nota_saida_pendax, 6, 29, {15, 14, 0}},
      {"PendaxGi, 25 rows", impressao_nota_saida_pendaxgi, 1, 25, {13, 12, 0}},
      {"Marvique, 33 rows", impressao_nota_saida_marvique, 1, 33, {17, 16}},
  };
  Portas();
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TChavesNota k = Uma(c.itens, c.empresa);
    Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL");
    Seleciona({k});
    dialogos.AnswerPrint(true);
    Roda(c.rotina);  // company 6 goes to its own form and ends silently
    ASSERT_FALSE(Relatorios().empty());
    const prn::TReport& r = Relatorios().back();
    EXPECT_TRUE(r.Printed);
    const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
    ASSERT_EQ(d.Pages.size(), c.porFolha.size());
    const std::string total = rtl::FormatFloat("00", static_cast<double>(c.porFolha.size()));
    for (std::size_t f = 0; f < d.Pages.size(); ++f) {
      SCOPED_TRACE("sheet " + std::to_string(f + 1));
      const prn::TPage& folha = d.Pages[f];
      const bool ultima = f + 1 == d.Pages.size();
      auto comecam = [&folha](const std::string& inicio) {
        int n = 0;
        for (const prn::TPlacement& p : folha) n += p.Texto.rfind(inicio, 0) == 0 ? 1 : 0;
        return n;
      };
      // The product rows: a placement of a product's code.
      int produtos = 0;
      for (const prn::TPlacement& p : folha)
        for (int i = 0; i < 20; ++i) produtos += rtl::Trim(p.Texto) == Produto(i) ? 1 : 0;
      EXPECT_EQ(produtos, c.porFolha[f]);
      EXPECT_EQ(comecam("A TRANSPORTAR"), ultima ? 0 : 1);
      EXPECT_EQ(comecam("DE TRANSPORTE"), f > 0 && c.porFolha[f] > 0 ? 1 : 0);
      if (c.porFolha.size() > 1) {
        const std::string numero = rtl::FormatFloat("00", static_cast<double>(f + 1));
        EXPECT_EQ(comecam("Folha " + numero + " / " + total + (ultima ? "" : " - Continua...")), 1);
      }
    }
    EXPECT_TRUE(form->RDprint->Refusals().empty());
  }
}

// The operation code in each sheet's header: its first character, the point,
// the rest; an invoice without a tax row prints the point alone. Read back
// from the stream the report sends.
TEST_F(FolhasTest, TheOperationCodeKeepsItsPointWhenItIsEmpty) {
  struct TCaso {
    const char* nome;
    void (*rotina)(TF_Nota_Faturada**);
    int empresa, linha, coluna;
  };
  const TCaso casos[] = {
      {"Pendax", impressao_nota_saida_pendax, 1, 9, 49},
      {"PendaxQuimica", impressao_nota_saida_pendax, 6, 9, 50},
      {"PendaxGi", impressao_nota_saida_pendaxgi, 1, 14, 49},
      {"Marvique", impressao_nota_saida_marvique, 1, 8, 56},
      {"Varnholt", impressao_nota_saida_varnholt, 1, 11, 28},
  };
  bool portas = false;
  for (const TCaso& c : casos) {
    for (const bool semCodigo : {false, true}) {
      SCOPED_TRACE(std::string(c.nome) + (semCodigo ? ": no code" : ": 5101"));
      const TChavesNota k = Uma(2, c.empresa);
      if (!portas) Portas();
      portas = true;
      if (semCodigo)
        Sql("DELETE FROM QUELM_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
      Seleciona({k});
      dialogos.AnswerPrint(true);
      Roda(c.rotina);
      ASSERT_FALSE(Relatorios().empty());
      const prn::TReport& r = Relatorios().back();
      const TDecodedEscP d = DecodeEscP(prn::EscPStream(r.Pages, r.Setup));
      ASSERT_FALSE(d.Pages.empty());
      EXPECT_EQ(TextoEm(d.Pages[0], c.linha, c.coluna), semCodigo ? "." : "5.101");
    }
  }
}

}  // namespace
}  // namespace saidatest
