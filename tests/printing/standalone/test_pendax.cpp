// The Pendax family of standalone-invoice forms: placements of the carry-over
// on each form, the company-6 hand-over and the refusal of mixed companies,
// and the marking of what reached the printer.
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/sysutils.h"
#include "printing/kit/selecao.h"
#include "printing/standalone/rotinas.h"
#include "tests/platform/print/escp_decoder.h"
#include "tests/printing/standalone/nota_avulsa_grupos_fixture.h"

namespace {

using avulsagrupos::Comecam;
using avulsagrupos::FormatosEm;
using avulsagrupos::LinhaVazia;
using avulsagrupos::TextoEm;
using notas_teste::TChavesNota;

class PendaxTest : public avulsagrupos::NotaAvulsaGruposTest {
 protected:
  // The print dialog and the printer set-up confirmed.
  void Pendax() {
    dialogos.AnswerPrint(true);
    impressao_nota_avulsa_pendax(form.get(), &rd);
  }
  // The running total of the first n items of the invoice.
  std::string Total(const TChavesNota& k, int n) {
    return rtl::FormatFloat(
        "##,###,##0.00",
        rtl::StrToFloat(Um("SELECT SUM(VALOR_TOTAL) FROM (SELECT VALOR_TOTAL FROM "
                           "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
                           notas_teste::Numero(k.Sequencial) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT " +
                           std::to_string(n) + ") X")));
  }
  std::string Codigo(const TChavesNota& k, int item) {
    return Um("SELECT CODIGO_PRODUTO FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
              notas_teste::Numero(k.Sequencial) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO OFFSET " +
              std::to_string(item - 1) + " LIMIT 1");
  }
};

TEST_F(PendaxTest, ThirteenItemsCarryTheTotalToASecondPage) {
  const TChavesNota k = Nota(13, 1, 4711);
  Seleciona({k.Sequencial});
  Pendax();
  ASSERT_EQ(Paginas().size(), 2u);
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 32, 28), "A TRANSPORTAR....    " + Total(k, 12));
  EXPECT_EQ(TextoEm(p1, 62, 142), "004711");
  EXPECT_EQ(FormatosEm(p1, 62, 142), prn::Expandido);
  EXPECT_EQ(TextoEm(p1, 39, 12), "******");
  EXPECT_EQ(TextoEm(p1, 48, 142), "*******");
  EXPECT_EQ(TextoEm(p1, 4, 106), "XX");
  const prn::TPage& p2 = Pagina(2);
  EXPECT_EQ(TextoEm(p2, 4, 144), "004711");
  EXPECT_EQ(FormatosEm(p2, 4, 144), prn::Comprimir12);
  EXPECT_TRUE(LinhaVazia(p2, 20));
  const std::string total = rtl::FormatFloat(
      "###,###,##0.00",
      rtl::StrToFloat(Um("SELECT SUM(VALOR_TOTAL) FROM (SELECT VALOR_TOTAL FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE "
                         "SEQUENCIAL_NOTA_SAIDA = " +
                         notas_teste::Numero(k.Sequencial) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO LIMIT 12) X")));
  EXPECT_EQ(TextoEm(p2, 21, 10), "DE TRANSPORTE .....  " + total);
  EXPECT_EQ(rtl::Trim(TextoEm(p2, 22, 2)), Codigo(k, 13));
  EXPECT_EQ(rd.RefusalCount(), 0);
}

struct TCasoPaginas {
  const char* Nome;
  int Itens;
  int TamanhoDescricao;  // 0: as the builder writes it
  std::size_t Paginas;
};

class PendaxPaginas : public PendaxTest, public ::testing::WithParamInterface<TCasoPaginas> {};

// Every "A TRANSPORTAR" line ends a page that is followed by another.
TEST_P(PendaxPaginas, EveryCarryLineComesWithItsPageBreak) {
  const TCasoPaginas& c = GetParam();
  const TChavesNota k = Nota(c.Itens);
  if (c.TamanhoDescricao > 0)
    Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = RPAD('CORTE BOVINO', " +
        std::to_string(c.TamanhoDescricao) +
        ", 'X') WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  Pendax();
  ASSERT_EQ(Paginas().size(), c.Paginas);
  for (std::size_t i = 0; i < Paginas().size(); ++i) {
    const bool ultima = i + 1 == Paginas().size();
    EXPECT_EQ(Comecam(Paginas()[i], "A TRANSPORTAR"), ultima ? 0 : 1) << "page " << i + 1;
    EXPECT_EQ(Comecam(Paginas()[i], "DE TRANSPORTE"), i == 0 ? 0 : 1) << "page " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Pendax, PendaxPaginas,
                         ::testing::Values(TCasoPaginas{"Twelve", 12, 0, 1}, TCasoPaginas{"Thirteen", 13, 0, 2},
                                           TCasoPaginas{"TwentyThree", 23, 0, 3},
                                           TCasoPaginas{"TwelveOfTwoLines", 12, 60, 3}),
                         [](const auto& i) { return std::string(i.param.Nome); });

TEST_F(PendaxTest, ANonFullRowPrintsWideSlicesAndIsNotCarried) {
  const TChavesNota k = Nota(13);
  // The first item is not a product row: code and description only.
  Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET TIPO = 'S', DESCRICAO = RPAD('SERVICO', 150, 'Y') "
      "WHERE SEQUENCIAL_ITEM_NOTA_SERVICO = (SELECT MIN(SEQUENCIAL_ITEM_NOTA_SERVICO) FROM "
      "QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = " +
      notas_teste::Numero(k.Sequencial) + ")");
  Seleciona({k.Sequencial});
  Pendax();
  const prn::TPage& p1 = Pagina(1);
  EXPECT_EQ(TextoEm(p1, 20, 12).size(), 140u);
  EXPECT_EQ(TextoEm(p1, 21, 12), "YYYYYYYYYY");
  EXPECT_EQ(TextoEm(p1, 20, 120), "<none>");
  // 12 lines on page 1: the first item's two and ten more.
  const double carregado = rtl::StrToFloat(
      Um("SELECT SUM(VALOR_TOTAL) FROM (SELECT VALOR_TOTAL FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE "
         "SEQUENCIAL_NOTA_SAIDA = " +
         notas_teste::Numero(k.Sequencial) + " ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO OFFSET 1 LIMIT 10) X"));
  EXPECT_EQ(TextoEm(p1, 32, 28), "A TRANSPORTAR....    " + rtl::FormatFloat("##,###,##0.00", carregado));
}

// A full row is told by the description's length in characters, not bytes:
// up to 200 characters the row prints its quantity, price, total and ICMS
// beside the description in slices of 40, however many bytes they take.
// Read back from the port.
TEST_F(PendaxTest, AFullRowIsToldByTheDescriptionsLengthInCharacters) {
  std::string reticencias;
  for (int i = 0; i < 10; ++i) reticencias += "\u2026";
  struct Caso {
    const char* nome;
    std::string descricao;
  };
  const Caso casos[] = {
      {"195 characters, ten of them an ellipsis (215 bytes)", std::string(185, 'X') + reticencias},
      {"200 characters, ten of them an ellipsis (220 bytes)", std::string(190, 'X') + reticencias},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TChavesNota k = Nota(1);
    Sql("UPDATE QUELM_MAT.ITEM_NOTA_SERVICO SET DESCRICAO = '" + c.descricao +
        "', QUANTIDADE = 12.5, VALOR_UNITARIO = 8.4, VALOR_TOTAL = 105, ICMS = 12 WHERE SEQUENCIAL_NOTA_SAIDA = " +
        notas_teste::Numero(k.Sequencial));
    Seleciona({k.Sequencial});
    rd.PortaComunicacao = pasta + "/lpt-" + std::to_string(&c - casos);
    Pendax();
    std::ifstream porta(rd.PortaComunicacao, std::ios::binary);
    const TDecodedEscP d = DecodeEscP(std::string(std::istreambuf_iterator<char>(porta), {}));
    ASSERT_EQ(d.Pages.size(), 1u);
    const prn::TPage& p = d.Pages[0];
    // Five slices of 40 on lines 20 to 24.
    EXPECT_EQ(TextoEm(p, 20, 12), std::string(40, 'X'));
    for (int linha = 21; linha <= 24; ++linha) EXPECT_NE(TextoEm(p, linha, 12), "<none>") << linha;
    EXPECT_EQ(TextoEm(p, 25, 12), "<none>");
    const std::pair<int, std::string> colunas[] = {{87, "012,5"}, {100, "8,4000"}, {120, "105,00"}, {136, "12,0"}};
    for (const auto& [coluna, texto] : colunas) EXPECT_EQ(rtl::Trim(TextoEm(p, 20, coluna)), texto) << coluna;
  }
}

TEST_F(PendaxTest, PendaxGiCarriesOnItsOwnRows) {
  const TChavesNota k = Nota(11);
  Seleciona({k.Sequencial});
  dialogos.AnswerPrint(true);
  impressao_nota_avulsa_pendaxgi(form.get(), &rd);
  ASSERT_EQ(Paginas().size(), 2u);
  EXPECT_EQ(TextoEm(Pagina(1), 34, 28), "A TRANSPORTAR....    " + Total(k, 10));
  EXPECT_TRUE(LinhaVazia(Pagina(2), 24));
  EXPECT_EQ(TextoEm(Pagina(2), 25, 10).rfind("DE TRANSPORTE .....  ", 0), 0u);
  EXPECT_EQ(rtl::Trim(TextoEm(Pagina(2), 26, 2)), Codigo(k, 11));
  EXPECT_EQ(TextoEm(Pagina(2), 19, 79), "JARDIM IPAUSSURAMA");
  EXPECT_EQ(TextoEm(Pagina(1), 8, 102), "XX");
  EXPECT_EQ(rd.RefusalCount(), 0);
}

TEST_F(PendaxTest, CompanySixGoesToItsOwnFormAndEndsSilently) {
  const TChavesNota k = Nota(3, 6);
  Seleciona({k.Sequencial});
  dialogos.AnswerPrint(true);
  EXPECT_THROW(impressao_nota_avulsa_pendax(form.get(), &rd), rtl::EAbort);
  ASSERT_EQ(rd.Reports().size(), 1u);
  EXPECT_EQ(TextoEm(Pagina(1), 4, 108), "XX");
  EXPECT_EQ(FormatosEm(Pagina(1), 4, 108), prn::Comprimir12);
  EXPECT_EQ(TextoEm(Pagina(1), 4, 106), "<none>");
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_TRUE(dialogos.Messages().empty());
}

TEST_F(PendaxTest, ASelectionOfTwoCompaniesIsRefusedAndNothingIsOpenedOrWritten) {
  const TChavesNota a = Nota(3, 5);
  const TChavesNota b = Nota(3, 6);
  Seleciona({a.Sequencial, b.Sequencial});
  dialogos.Answer(ui::mrOk);
  EXPECT_THROW(impressao_nota_avulsa_pendax(form.get(), &rd), rtl::EAbort);
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::EmpresasMisturadas({5, 6})});
  EXPECT_FALSE(rd.Aberto());
  EXPECT_TRUE(rd.Reports().empty());
  EXPECT_EQ(Situacao(a), "G");
  EXPECT_EQ(Situacao(b), "G");
}

// ---- Marking ------------------------------------------------------------------------

TEST_F(PendaxTest, ADeliveredInvoiceIsMarkedAndItsTitlesTakeItsNumber) {
  const TChavesNota k = Nota(3, 1, 4711);
  Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO = '77-1' WHERE SEQUENCIAL_TITULO_RECEBER = " +
      notas_teste::Numero(k.Titulos[0]));
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4000 WHERE CODIGO_EMPRESA = 1");
  Seleciona({k.Sequencial});
  Pendax();
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(Titulo(k.Titulos[0]), "4711-1");
  EXPECT_EQ(Sequencia(1), "4711");
}

TEST_F(PendaxTest, AHigherSequenceIsNeverLowered) {
  const TChavesNota k = Nota(3, 1, 4711);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 5000 WHERE CODIGO_EMPRESA = 1");
  Seleciona({k.Sequencial});
  Pendax();
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(Sequencia(1), "5000");
}

// Runs that must write nothing, and what each shows.
struct TCasoNadaEscrito {
  const char* Nome;
  std::string Situacao = "G";
  bool Confirma = true;  // the print dialog
  prn::TSetupResposta Setup = prn::TSetupResposta::Confirmar;
  bool Aborta = false;         // ends with the silent abort
  std::size_t Relatorios = 1;  // reports ended
};

class PendaxNadaEscrito : public PendaxTest, public ::testing::WithParamInterface<TCasoNadaEscrito> {};

TEST_P(PendaxNadaEscrito, NothingIsWritten) {
  const TCasoNadaEscrito& c = GetParam();
  const TChavesNota k = Nota(3, 1, 4711);
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET SITUACAO = '" + c.Situacao +
      "' WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial));
  Seleciona({k.Sequencial});
  rd.Dialogs.Setup = [&](prn::TRDprint&) { return c.Setup; };
  dialogos.AnswerPrint(c.Confirma);
  if (c.Aborta)
    EXPECT_THROW(impressao_nota_avulsa_pendax(form.get(), &rd), rtl::EAbort);
  else
    EXPECT_NO_THROW(impressao_nota_avulsa_pendax(form.get(), &rd));
  EXPECT_EQ(rd.Reports().size(), c.Relatorios);
  EXPECT_FALSE(rd.Aberto());
  EXPECT_EQ(Situacao(k), c.Situacao);
  EXPECT_EQ(Sequencia(1), "1000");
  EXPECT_EQ(Titulo(k.Titulos[0]), "4711-1");
}

INSTANTIATE_TEST_SUITE_P(
    Pendax, PendaxNadaEscrito,
    ::testing::Values(TCasoNadaEscrito{"AlreadyPrinted", "I"},
                      TCasoNadaEscrito{"DialogCancelled", "G", false, prn::TSetupResposta::Confirmar, false, 0},
                      TCasoNadaEscrito{"SetupCancelled", "G", true, prn::TSetupResposta::Cancelar, true, 0},
                      TCasoNadaEscrito{"PreviewNotPrinted", "G", true, prn::TSetupResposta::Visualizar}),
    [](const auto& i) { return std::string(i.param.Nome); });

}  // namespace

namespace {

// A database error once the report is open: the report is dropped, nothing
// reaches the printer and nothing is marked; the error goes on to the host.
TEST_F(PendaxTest, AnErrorOnTheWayDropsTheReport) {
  const TChavesNota k = Nota(3);
  Seleciona({k.Sequencial});
  falhas->Arma(TPontoFalha::Comando, "codigo_ncm");
  dialogos.AnswerPrint(true);
  EXPECT_THROW(impressao_nota_avulsa_pendax(form.get(), &rd), db::EDatabaseError);
  EXPECT_GT(falhas->Disparos(TPontoFalha::Comando), 0);
  EXPECT_FALSE(rd.Aberto());
  EXPECT_TRUE(rd.Reports().empty());
  EXPECT_EQ(Situacao(k), "G");
}

// A marking that fails at a statement, at the commit, or at a statement and
// the rollback after it: the invoice, its titles and the sequence stay as
// they were (the paper went out; a reprint marks it).
TEST_F(PendaxTest, AMarkingThatFailsLeavesTheInvoiceAsItWas) {
  const TChavesNota k = Nota(3, 1, 4711);
  Seleciona({k.Sequencial});
  std::vector<TCasoFalha> casos;
  for (TCasoFalha& c : PontosDeFalha("UPDATE QUELM_FIN.TITULO_RECEBER"))
    if (c.nome != "savepoint") casos.push_back(std::move(c));
  EmCadaPontoDeFalha(
      *falhas, casos,
      [&] {
        dialogos.AnswerPrint(true);
        EXPECT_THROW(impressao_nota_avulsa_pendax(form.get(), &rd), db::EDatabaseError);
      },
      [&] {
        EXPECT_EQ(Situacao(k), "G");
        EXPECT_EQ(Titulo(k.Titulos[0]), "4711-1");
        EXPECT_EQ(Sequencia(1), "1000");
        EXPECT_FALSE(base->InTransaction());
      });
  dialogos.AnswerPrint(true);
  impressao_nota_avulsa_pendax(form.get(), &rd);
  EXPECT_EQ(Situacao(k), "I");
  EXPECT_EQ(Sequencia(1), "4711");
}

}  // namespace

namespace {

struct TCasoObservacao {
  const char* Nome;
  int Itens;
  int Linha;  // of the first ICMS-group observation
};

class PendaxQuimicaObservacoes : public PendaxTest, public ::testing::WithParamInterface<TCasoObservacao> {};

// On the company-6 form the observations follow items that end above row 23,
// else they start on row 35.
TEST_P(PendaxQuimicaObservacoes, TheObservationsFollowShortItemsOrStartOnRow35) {
  const TCasoObservacao& c = GetParam();
  const TChavesNota k = Nota(c.Itens, 6);
  Seleciona({k.Sequencial});
  dialogos.AnswerPrint(true);
  impressao_nota_avulsa_pendax_quimica(form.get(), &rd);
  EXPECT_EQ(TextoEm(Pagina(1), c.Linha, 6), "ICMS 12% CONFORME RICMS");
}

INSTANTIATE_TEST_SUITE_P(Pendax, PendaxQuimicaObservacoes,
                         ::testing::Values(TCasoObservacao{"OneItem", 1, 22}, TCasoObservacao{"TwoItems", 2, 23},
                                           TCasoObservacao{"ThreeItems", 3, 35}),
                         [](const auto& i) { return std::string(i.param.Nome); });

// The company-6 form lists every due date in date order after " / " when
// the invoice has several titles, one title's date alone, and none without
// titles; with the earlier title's row stored after the other (an update
// moves a row to the table's end), as the titles were stored.
TEST_F(PendaxTest, TheCompanySixFormListsTheDueDatesInDateOrderWhateverOrderTheTitlesAreStoredIn) {
  struct TCaso {
    const char* nome;
    bool umaData;  // both titles due on the first date
    int titulos;   // of the invoice's two, those left to it
    const char* texto;
  };
  const TCaso casos[] = {
      {"two dates", false, 2, "Data Vencimento:  / 02/04/2024 / 30/04/2024"},
      {"two titles of one date", true, 2, "Data Vencimento:  / 02/04/2024"},
      {"one title", false, 1, "Data Vencimento: 02/04/2024"},
      {"no titles", false, 0, "Data Vencimento: "},
  };
  for (const TCaso& c : casos) {
    SCOPED_TRACE(c.nome);
    const TChavesNota k = Nota(2, 6);
    const std::string titulos = "SELECT SEQUENCIAL_TITULO_RECEBER FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER"
                                " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial);
    if (c.umaData)
      Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET DATA_VENCIMENTO = (SELECT MIN(DATA_VENCIMENTO) FROM "
          "QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER IN (" + titulos + ")) "
          "WHERE SEQUENCIAL_TITULO_RECEBER IN (" + titulos + ")");
    Sql("UPDATE QUELM_FIN.TITULO_RECEBER SET VALOR = VALOR WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MIN("
        "SEQUENCIAL_TITULO_RECEBER) FROM (" + titulos + "))");
    if (c.titulos == 1)  // the later title goes
      Sql("DELETE FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT MAX("
          "SEQUENCIAL_TITULO_RECEBER) FROM (" +
          titulos + "))");
    if (c.titulos == 0)
      Sql("DELETE FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = " +
          notas_teste::Numero(k.Sequencial));
    Seleciona({k.Sequencial});
    dialogos.AnswerPrint(true);
    impressao_nota_avulsa_pendax_quimica(form.get(), &rd);
    EXPECT_EQ(TextoEm(Pagina(1), 56, 5), c.texto);
  }
}

}  // namespace
