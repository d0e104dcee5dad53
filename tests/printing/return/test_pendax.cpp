// The Pendax return forms: the frame's statements as the Pendax form prints
// them, the carry over pages, the hand-over of company 6, the marking after
// delivery and the PendaxGi series-6 number.
#include <algorithm>
#include <functional>
#include <thread>

#include "framework/U_Rotinas.h"
#include "platform/rtl/sysutils.h"
#include "printing/return/U_Devolucao_Pendax.h"
#include "printing/return/rotinas.h"
#include "tests/printing/return/devolucao_fixture.h"
#include "tests/support/impressao_numerada.h"

namespace {

using devolucao_teste::DevolucaoTest;
using notas_teste::TCliente;
using notas_teste::TDevolucao;

// Expected total of the first n item rows, each a quantity of 10.5 * (i + 1) at a price of 12.34 +
// i. Soma(2) is 129.57 + 280.14 = 409.71. It has to follow the quantities and prices the builder
// gives item i, or the carried totals below stop matching.
double Soma(int n) {
  double t = 0;
  for (int i = 0; i < n; ++i) t += 10.5 * (i + 1) * (12.34 + i);
  return t;
}

// The helpers are public because the case lambdas call Vazio through a DevolucaoPendaxTest
// reference. Their test class is derived from this one, and C++ does not let it reach a protected
// member through a reference to its base.
class DevolucaoPendaxTest : public DevolucaoTest {
 public:
  // Prints the returns on the Pendax form, the dialog confirmed.
  bool Pendax(const std::vector<double>& ids, double cursor = 0) {
    Form(ids, cursor);
    dialogos.AnswerPrint(true);
    return Roda(impressao_nota_devolucao_pendax);
  }
  // Same steps as Pendax for the other export, without a cursor argument. The result is that of
  // Roda: false when the routine runs to its end, true when it stops by an abort, as after the
  // hand-over of company 6.
  bool Gi(const std::vector<double>& ids) {
    Form(ids);
    dialogos.AnswerPrint(true);
    return Roda(impressao_nota_devolucao_pendaxgi);
  }
  bool Vazio(int pagina, int linha, int coluna) {
    const std::string t = Em(pagina, linha, coluna);
    return t == "<none>" || rtl::Trim(t).empty();
  }
};

TEST_F(DevolucaoPendaxTest, TheFrameReadsTheClientCarrierPropertyAndBodyObservationAsThePendaxFormPrintsThem) {
  // One case changes the return before it is built, may put a rural property on the form, and
  // checks the printed page through the fixture it is handed.
  struct Caso {
    const char* nome;
    std::function<void(TDevolucao&)> devolucao;
    bool propriedade;
    std::function<void(DevolucaoPendaxTest&)> verifica;
  };
  // Has to be the same text the builder stores for TamanhoObservacaoCorpo = 400, since the last
  // case compares slices of it with the page.
  const std::string observacao = notas_teste::TConstrutorNotas::Texto(400);
  const Caso casos[] = {
      {"client abroad", [](TDevolucao& d) { d.Cliente = TCliente::Exterior; }, false,
       [](DevolucaoPendaxTest& t) {
         EXPECT_TRUE(t.Vazio(1, 16, 106)) << t.Em(1, 16, 106);
         EXPECT_TRUE(t.Vazio(1, 14, 124)) << t.Em(1, 14, 124);
         EXPECT_TRUE(t.Vazio(1, 16, 95)) << t.Em(1, 16, 95);
         EXPECT_TRUE(t.Vazio(1, 12, 104)) << t.Em(1, 12, 104);
         EXPECT_EQ(t.Em(1, 16, 4), "MONTEVIDEO");
       }},
      {"company client with a carrier", [](TDevolucao& d) { d.Transportadora = true; }, false,
       [](DevolucaoPendaxTest& t) {
         EXPECT_EQ(t.Em(1, 12, 104), "12.345.678/0001-95");
         EXPECT_EQ(t.Em(1, 16, 106), "244.112.380.118");
         EXPECT_EQ(t.Em(1, 44, 2), "TRANSPORTES RODOFRIO LTDA");
         EXPECT_EQ(t.Em(1, 44, 98), "2");
         EXPECT_EQ(t.Em(1, 46, 2), "RODOVIA SP-300 KM 12");
       }},
      {"no carrier", [](TDevolucao& d) { d.Transportadora = false; }, false,
       [](DevolucaoPendaxTest& t) {
         EXPECT_EQ(t.Em(1, 44, 2), "O PROPRIO");
         EXPECT_TRUE(t.Vazio(1, 46, 82));
       }},
      {"rural property", [](TDevolucao&) {}, true,
       [](DevolucaoPendaxTest& t) {
         EXPECT_EQ(t.Em(1, 14, 4), "ESTRADA D'AVILA, KM 4");
         EXPECT_EQ(t.Em(1, 14, 90), "0");
         EXPECT_EQ(t.Em(1, 16, 4), "TUPA");
         EXPECT_EQ(t.Em(1, 16, 106), "123.456.789");
         EXPECT_EQ(t.Em(1, 12, 2).find("SUPERMERCADOS BOA COLHEITA LTDA") != std::string::npos, true);
         // The apostrophe in the address is the point here. Neither the plain nor the doubled form
         // may show up in a command's text, so an address pasted into the SQL fails the check even
         // when it was quoted properly.
         for (const std::string& c : t.registro->Comandos) {
           EXPECT_EQ(c.find("D'AVILA"), std::string::npos) << c;
           EXPECT_EQ(c.find("D''AVILA"), std::string::npos) << c;
         }
       }},
      {"body observation of 400 characters", [&](TDevolucao& d) { d.TamanhoObservacaoCorpo = 400; }, false,
       [&](DevolucaoPendaxTest& t) {
         // Two products on 20 and 21, the slices on 22 to 24.
         EXPECT_EQ(t.Em(1, 22, 2), observacao.substr(0, 130));
         EXPECT_EQ(t.Em(1, 23, 2), observacao.substr(130, 130));
         EXPECT_EQ(t.Em(1, 24, 2), observacao.substr(260, 130));
         EXPECT_EQ(t.Em(1, 25, 2), "<none>");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDevolucao d;
    c.devolucao(d);
    const double id = construtor.Devolucao(d).Id;
    Form({id});
    // The property goes onto the form directly, so this has to come after Form. Its row is written
    // before the key is used, because the print reads the address by that key.
    if (c.propriedade) {
      construtor.Executa(*session);
      const double p = construtor.Propriedade("ESTRADA D'AVILA, KM 4", "TUPA");
      construtor.Executa(*session);
      form->IdPropriedadeRural = p;
    }
    // Drops what was recorded while the data was set up, so the apostrophe check looks at the
    // commands of the print alone.
    registro->Comandos.clear();
    dialogos.AnswerPrint(true);
    EXPECT_FALSE(Roda(impressao_nota_devolucao_pendax));
    ASSERT_EQ(Paginas(), 1);
    EXPECT_EQ(Em(1, 4, 123), "XX");
    c.verifica(*this);
    EXPECT_TRUE(Rd().Refusals().empty());
  }
}

TEST_F(DevolucaoPendaxTest, ItemLinesAreCarriedOverPagesOf14BodyLines) {
  struct Caso {
    int produtos;
    int descontos;
    int paginas;
  };
  for (const Caso& c : {Caso{13, 0, 1}, Caso{14, 0, 2}, Caso{15, 0, 2}, Caso{20, 7, 3}}) {
    SCOPED_TRACE(c.produtos + c.descontos);
    TDevolucao d;
    d.Itens = c.produtos;
    for (int i = 0; i < c.descontos; ++i) d.Descontos.push_back({"CO", 1.0 + i});
    const double id = construtor.Devolucao(d).Id;
    ASSERT_FALSE(Pendax({id}));
    ASSERT_EQ(Paginas(), c.paginas);
    const std::string m = rtl::FormatFloat("00", c.paginas);
    // A return that fits on one page carries neither the folio text on 56 nor the carried total on
    // 34.
    if (c.paginas == 1) {
      EXPECT_EQ(Em(1, 56, 2), "<none>");
      EXPECT_EQ(Em(1, 34, 28), "<none>");
      continue;
    }
    EXPECT_EQ(Em(1, 56, 2), "Folha 01 / " + m + " - Continua...");
    EXPECT_EQ(Em(c.paginas, 56, 2), "Folha " + m + " / " + m);
    // Soma(14) holds for the case with discounts as well: its first 14 rows are all products, and
    // the discounts come after the 20th.
    EXPECT_EQ(Em(1, 34, 28), "A TRANSPORTAR....    " + rtl::FormatFloat("##,###,##0.00", Soma(14)));
    EXPECT_EQ(Em(1, 36, 12), "EMISSAO AUTORIZADA PELA PORTARIA CAT No. 32/96 ARTIGO 32");
    // Asterisks stand in the place of an amount on a page that is not the last.
    EXPECT_EQ(Em(1, 39, 138), "******");
    EXPECT_EQ(Em(1, 62, 144), Em(2, 62, 144));
    EXPECT_EQ(Em(2, 4, 123), "XX");
    // A page turned after the last row carries no total: only a row that follows brings one.
    EXPECT_EQ(Em(2, 21, 10),
              c.produtos == 14 ? "<none>" : "DE TRANSPORTE .....  " + rtl::FormatFloat("###,##0.00", Soma(14)));
    // The totals stand on the last page only.
    EXPECT_NE(Em(c.paginas, 39, 138), "<none>");
    // Taken with the check before it: the place must be filled, and not with the asterisks of the
    // earlier pages.
    EXPECT_NE(Em(c.paginas, 39, 138), "******");
    if (c.produtos == 14) {
      // Page 2 has no item line.
      for (int l = 22; l <= 35; ++l) EXPECT_EQ(Em(2, l, 12), "<none>") << l;
    }
    // The 15th product is the first row after the turn. Codes start at 800010, so index 14 gives
    // 800024, right-aligned to 7 places.
    if (c.produtos == 15) {
      EXPECT_EQ(Em(2, 22, 2), AlinhaDireitaNota(notas_teste::Numero(800000 + 10 + 14), 7));
    }
  }
}

TEST_F(DevolucaoPendaxTest, AnObservationOfThreeLinesTakesThreeBodyLines) {
  TDevolucao d;
  d.Itens = 12;
  // The lines have 8, 7 and 8 characters, far below the 130 of a slice, so it is the line breaks
  // that split the text and not its length.
  d.ObservacaoCorpo = "PRIMEIRA\r\nSEGUNDA\r\nTERCEIRA";
  const double id = construtor.Devolucao(d).Id;
  ASSERT_FALSE(Pendax({id}));
  // 12 products on 20 to 31, two observation lines fill the page, the third
  // goes on after the carried total.
  ASSERT_EQ(Paginas(), 2);
  EXPECT_EQ(Em(1, 32, 2), "PRIMEIRA");
  EXPECT_EQ(Em(1, 33, 2), "SEGUNDA");
  // The carried total appears although the row that moves to page 2 is an observation and has no
  // amount.
  EXPECT_NE(Em(1, 34, 28), "<none>");
  EXPECT_EQ(Em(2, 22, 2), "TERCEIRA");
  EXPECT_EQ(Em(1, 39, 12), "******");
  EXPECT_NE(Em(2, 39, 12), "<none>");
}

TEST_F(DevolucaoPendaxTest, Company6IsHandedToPendaxQuimicaAndAMixedSelectionIsRefused) {
  TDevolucao seis;
  seis.Empresa = 6;
  const double a = construtor.Devolucao(seis).Id;
  const double b = construtor.Devolucao(seis).Id;
  TDevolucao um;
  const double c = construtor.Devolucao(um).Id;

  // The cursor on the company-1 return; the selection decides.
  EXPECT_TRUE(Pendax({a, b}, c));
  // One page for each of the two selected returns. The company-1 return under the cursor is not
  // printed.
  ASSERT_EQ(Paginas(), 2);
  // The place of the XX tells the two forms apart: column 108 on the company-6 form, 123 on the
  // Pendax form.
  EXPECT_EQ(Em(1, 4, 108), "XX");
  EXPECT_EQ(Em(1, 4, 123), "<none>");
  EXPECT_EQ(Em(1, 62, 142), Em(1, 4, 144));
  // The routine ended in an abort, yet the return is marked: the abort follows a completed
  // hand-over and is no failure.
  EXPECT_EQ(SituacaoDevolucao(a), "I");

  // Reports and messages of the first print go first, because the checks below count what the
  // refused call leaves behind.
  Rd().ClearReports();
  dialogos.Clear();
  const double antes = Sequencia(1);
  EXPECT_TRUE(Pendax({a, c}));
  EXPECT_EQ(dialogos.Messages().size(), 1u);
  EXPECT_NE(dialogos.Transcript().find("6"), std::string::npos);
  EXPECT_EQ(dialogos.Transcript().find("print"), std::string::npos) << dialogos.Transcript();
  EXPECT_TRUE(Rd().Reports().empty());
  EXPECT_FALSE(Rd().Aberto());
  // The return a was already marked by the first print, so c is the one that can show whether the
  // refused call marked anything.
  EXPECT_EQ(SituacaoDevolucao(c), "G");
  EXPECT_EQ(Sequencia(1), antes);
}

// Pendax Quimica: its own places, the two IPI columns even when both are 0,
// and the ICMS rule's observation dropped under the RICMS decree for a
// client outside it, the row still a product row.
TEST_F(DevolucaoPendaxTest, PendaxQuimicaPrintsTheIpiColumnsAndDropsTheDecreeObservation) {
  TDevolucao d;
  d.Empresa = 6;
  d.Itens = 1;
  const double id = construtor.Devolucao(d).Id;
  // The built rows have to be in the tables before the UPDATE, which changes only rows that
  // already exist.
  construtor.Executa(*session);
  Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET REGIME_RICMS_DECRETO_49113 = 1");
  Form({id});
  dialogos.AnswerPrint(true);
  // True is the expected result here: the call goes through the Pendax export, and company 6 ends
  // there in the abort after the hand-over.
  ASSERT_TRUE(Roda(impressao_nota_devolucao_pendax));
  EXPECT_EQ(Em(1, 20, 6), AlinhaDireitaNota("800010", 7));
  EXPECT_EQ(Em(1, 20, 22), "CORTE BOVINO CONGELADO 1");
  EXPECT_EQ(Em(1, 20, 135), "12");
  EXPECT_EQ(Em(1, 20, 142), "0");
  EXPECT_EQ(Em(1, 20, 150), "0,00");
  EXPECT_EQ(Em(1, 20, 55), "<none>");
  EXPECT_EQ(Em(1, 48, 96), "<none>");
  EXPECT_EQ(Em(1, 48, 52), "PENDAX");
  EXPECT_EQ(Em(1, 62, 142), Em(1, 4, 144));
  // The item query is opened directly as well, since the page cannot tell an observation that came
  // back null from one that was merely not printed.
  auto q = devolucao::Abre(devolucao::SqlItens({"", true, true}), {{"ID_DEVOLUCAO_CLIENTE", id}});
  ASSERT_FALSE(q->Eof());
  EXPECT_FALSE(q->FieldByName("CODIGO_PRODUTO")->IsNull());
  EXPECT_TRUE(q->FieldByName("OBSERVACAO")->IsNull());
  // Pins the width of the select list. A column added to or taken from the item query has to be
  // matched here.
  EXPECT_EQ(q->FieldCount(), 25);
}

TEST_F(DevolucaoPendaxTest, AReturnIsMarkedWithItsNumberOnlyOnceItsReportWasDelivered) {
  TDevolucao d;
  d.NumeroEntrada = 1200;
  const double id = construtor.Devolucao(d).Id;

  // The output fails: nothing is marked.
  Form({id});
  // The folder does not exist, so the port cannot be opened and the print throws before anything
  // is delivered. Set after Form, because the port belongs to the form's printer.
  Rd().PortaComunicacao = pasta + "/nao/existe/lpt1";
  dialogos.AnswerPrint(true);
  EXPECT_THROW(Roda(impressao_nota_devolucao_pendax), prn::EPrinter);
  EXPECT_EQ(SituacaoDevolucao(id), "G");
  EXPECT_TRUE(NumeroGravado(id).IsNull());
  EXPECT_EQ(Sequencia(1), 1000);

  // Pendax calls Form again, so the bad port set above does not carry over and the same return can
  // now be delivered.
  ASSERT_FALSE(Pendax({id}));
  EXPECT_EQ(Em(1, 4, 144), "001200");
  EXPECT_EQ(SituacaoDevolucao(id), "I");
  EXPECT_EQ(NumeroGravado(id).AsFloat(), 1200);
  // The printed number 1200 is above the stored 1000, so the sequence moves up to it. A number
  // below the sequence leaves it alone, as the reprint test shows.
  EXPECT_EQ(Sequencia(1), 1200);
}

TEST_F(DevolucaoPendaxTest, NothingChangesForAPrintedEntryAPreviewOrACancelledDialog) {
  struct Caso {
    const char* nome;
    std::string situacaoEntrada;
    bool preview;
    bool confirma;
  };
  const Caso casos[] = {
      {"entry printed", "I", false, true},
      {"entry cancelled", "C", false, true},
      {"preview", "A", true, true},
      {"dialog cancelled", "A", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TDevolucao d;
    d.SituacaoEntrada = c.situacaoEntrada;
    // Above the starting sequence of 1000, so a wrong mark would show in the sequence as well as
    // in the return.
    d.NumeroEntrada = 1300;
    const double id = construtor.Devolucao(d).Id;
    Form({id});
    Rd().OpcoesPreview.Preview = c.preview;
    dialogos.AnswerPrint(c.confirma);
    EXPECT_FALSE(Roda(impressao_nota_devolucao_pendax));
    // A printed or cancelled entry still produces its report and a preview does too; a cancelled
    // dialog alone produces none. What the four cases share is that nothing is stored.
    EXPECT_EQ(Rd().Reports().empty(), !c.confirma);
    if (c.preview) {
      EXPECT_TRUE(Rd().Reports().back().Previewed);
    }
    EXPECT_EQ(SituacaoDevolucao(id), "G");
    EXPECT_TRUE(NumeroGravado(id).IsNull());
    EXPECT_EQ(Sequencia(1), 1000);
  }
}

TEST_F(DevolucaoPendaxTest, AReprintBelowTheSequenceLeavesTheSequenceWhereItIs) {
  TDevolucao d;
  d.NumeroEntrada = 1200;
  d.Situacao = "I";
  const double id = construtor.Devolucao(d).Id;
  construtor.Executa(*session);
  // Puts the sequence far above the return's 1200. If the mark simply copied the printed number,
  // the sequence would fall back and numbers up to 5000 could be given out a second time.
  Sql("UPDATE QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 5000 WHERE CODIGO_EMPRESA = 1");
  ASSERT_FALSE(Pendax({id}));
  EXPECT_EQ(Em(1, 4, 144), "001200");
  EXPECT_EQ(NumeroGravado(id).AsFloat(), 1200);
  EXPECT_EQ(Sequencia(1), 5000);
}

TEST_F(DevolucaoPendaxTest, AFailingMarkLeavesTheReturnAsItWasAndTheNextPrintMarksIt) {
  TDevolucao d;
  d.NumeroEntrada = 1400;
  const double id = construtor.Devolucao(d).Id;
  Form({id});
  // The mark can break at its UPDATE, at the commit, or at the UPDATE with the rollback failing
  // too. The last case needs both faults at once, because a rollback happens only after something
  // else has failed.
  const std::vector<TCasoFalha> casos = {
      {"statement", {{TPontoFalha::Comando, "UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE", 1, std::nullopt}}},
      {"commit", {{TPontoFalha::Commit, {}, 1, std::nullopt}}},
      {"rollback",
       {{TPontoFalha::Comando, "UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE", 1, std::nullopt},
        {TPontoFalha::Rollback, {}, 1, std::nullopt}}},
  };
  // The first function runs the print with the fault in place, the second checks the state it
  // leaves. The form is opened once, outside, so the same form has to survive each failure.
  EmCadaPontoDeFalha(
      *registro, casos,
      [&] {
        dialogos.AnswerPrint(true);
        EXPECT_THROW(Roda(impressao_nota_devolucao_pendax), db::EDatabaseError);
      },
      [&] {
        EXPECT_EQ(SituacaoDevolucao(id), "G");
        EXPECT_TRUE(NumeroGravado(id).IsNull());
        EXPECT_EQ(Sequencia(1), 1000);
        // Holds for the failing rollback too: a transaction left open would get in the way of the
        // next print on this connection.
        EXPECT_FALSE(base->InTransaction());
      });
  dialogos.AnswerPrint(true);
  EXPECT_FALSE(Roda(impressao_nota_devolucao_pendax));
  EXPECT_EQ(SituacaoDevolucao(id), "I");
  EXPECT_EQ(Sequencia(1), 1400);
}

// PendaxGi with the form control off: one above the highest series-6
// number among the company's entry (41) and outgoing (39) invoices.
class DevolucaoPendaxGiTest : public DevolucaoPendaxTest {
 protected:
  // Written to the database at once, so that the statements of SeriesSeis find the rows. The entry
  // number 30 lies below the 41 and 39 set there, so it does not affect the drawn number.
  double Devolucao() {
    TDevolucao d;
    d.Empresa = 2;
    d.SerieEntrada = "6";
    d.NumeroEntrada = 30;
    const auto k = construtor.Devolucao(d);
    construtor.Executa(*session);
    return k.Id;
  }
  // Sets up the highest numbers through a second return: its entry invoice is 41 and its outgoing
  // invoice is changed to series 6, number 39. The next number is max(41, 39) + 1 = 42. Call it
  // after Devolucao and before any change to CONTROLA_FORMULARIO, which it sets to 0.
  void SeriesSeis() {
    TDevolucao d;
    d.Empresa = 2;
    d.SerieEntrada = "6";
    d.NumeroEntrada = 41;
    const auto k = construtor.Devolucao(d);
    construtor.Executa(*session);
    Sql("UPDATE QUELM_MAT.NOTA_SAIDA SET SERIE = '6', NOTA_SAIDA = 39 WHERE SEQUENCIAL_NOTA_SAIDA = " +
        notas_teste::Numero(k.NotaSaida));
    Sql("UPDATE QUELM_VEN.DEVOLUCAO_CLIENTE SET SITUACAO = 'I' WHERE ID_DEVOLUCAO_CLIENTE = " +
        notas_teste::Numero(k.Id));
    Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 0");
  }
  // Reads the number from the entry invoice the return points to. The drawn number is stored there
  // as well as in the return, and NumeroGravado shows just the return's side.
  double NotaEntrada(double id) {
    return Um("SELECT NE.NOTA_ENTRADA FROM QUELM_MAT.NOTA_ENTRADA NE, QUELM_VEN.DEVOLUCAO_CLIENTE DC "
              "WHERE NE.SEQUENCIAL_NOTA_ENTRADA = DC.SEQUENCIAL_NOTA_ENTRADA AND DC.ID_DEVOLUCAO_CLIENTE = " +
              notas_teste::Numero(id))
        .AsFloat();
  }
};

TEST_F(DevolucaoPendaxGiTest, TheSeriesSixNumberIsDrawnStoredAndPrintedAgainOnAReprint) {
  const double id = Devolucao();
  SeriesSeis();
  ASSERT_FALSE(Gi({id}));
  EXPECT_EQ(Em(1, 4, 144), "000042");
  EXPECT_EQ(Em(1, 63, 144), "000042");
  EXPECT_EQ(Em(1, 8, 102), "XX");
  EXPECT_EQ(SituacaoDevolucao(id), "I");
  EXPECT_EQ(NumeroGravado(id).AsFloat(), 42);
  EXPECT_EQ(NotaEntrada(id), 42);
  // The series-6 number comes from the invoices themselves, so company 2's sequence does not move.
  EXPECT_EQ(Sequencia(2), 1000);

  Rd().ClearReports();
  // After the first print 42 is itself the highest series-6 number, and a new draw would give 43.
  // The reprint has to keep 42.
  ASSERT_FALSE(Gi({id}));
  EXPECT_EQ(Em(1, 4, 144), "000042");
  EXPECT_EQ(NumeroGravado(id).AsFloat(), 42);
}

TEST_F(DevolucaoPendaxGiTest, WithTheFormControlOnTheEntryInvoicesOwnNumberIsPrintedAndStored) {
  const double id = Devolucao();
  SeriesSeis();
  // Has to follow SeriesSeis, which switches the control off. With it on, the invoice's own 30 is
  // used although 42 would be the next number.
  Sql("UPDATE QUELM.CONFIG_QUELM SET CONTROLA_FORMULARIO = 1");
  ASSERT_FALSE(Gi({id}));
  EXPECT_EQ(Em(1, 4, 144), "000030");
  EXPECT_EQ(NumeroGravado(id).AsFloat(), 30);
  EXPECT_EQ(SituacaoDevolucao(id), "I");
}

TEST_F(DevolucaoPendaxGiTest, APreviewShowsTheNextNumberAndStoresNothing) {
  const double id = Devolucao();
  SeriesSeis();
  Form({id});
  Rd().OpcoesPreview.Preview = true;
  dialogos.AnswerPrint(true);
  ASSERT_FALSE(Roda(impressao_nota_devolucao_pendaxgi));
  EXPECT_EQ(Em(1, 4, 144), "000042");
  // The 42 on the preview is not reserved: neither the number nor the printed state is stored.
  EXPECT_TRUE(NumeroGravado(id).IsNull());
  EXPECT_EQ(SituacaoDevolucao(id), "G");
}

TEST_F(DevolucaoPendaxGiTest, TwoConnectionsDrawingAtOnceGetTwoNumbers) {
  const double a = Devolucao();
  const double b = Devolucao();
  SeriesSeis();
  // Declared before bases and so destroyed after them: each database holds a plain pointer to its
  // session.
  std::vector<std::unique_ptr<db::Session>> sessoes;
  std::vector<std::unique_ptr<db::TDatabase>> bases;
  for (int s = 0; s < 2; ++s) {
    sessoes.push_back(db::OpenSession(test_hostdb::Patient(params)));
    bases.push_back(std::make_unique<db::TDatabase>(nullptr));
    bases.back()->SetDatabaseName("Conexao" + std::to_string(s));
    bases.back()->SetHandle(sessoes.back().get());
  }
  double numeros[2] = {0, 0};
  const double ids[2] = {a, b};
  std::vector<std::thread> threads;
  // The index s is captured by value because it changes while the threads run. The rest is
  // captured by reference, which holds because both threads are joined before the function ends,
  // and each writes its own element of numeros.
  for (int s = 0; s < 2; ++s)
    threads.emplace_back([&, s] {
      numeros[s] = impressao_numerada::Imprime(
          *bases[s], [&](kit::TMarcacoes& unidade) { return devolucao::NumeraSerieSeis(unidade, 2, ids[s]); });
    });
  for (std::thread& t : threads) t.join();
  // Which connection draws 42 is not fixed, so a sorted copy is compared. numeros keeps its order,
  // to match each number with its return below.
  std::vector<double> v(numeros, numeros + 2);
  std::sort(v.begin(), v.end());
  EXPECT_EQ(v, (std::vector<double>{42, 43}));
  EXPECT_EQ(NumeroGravado(a).AsFloat(), numeros[0]);
  EXPECT_EQ(NotaEntrada(b), numeros[1]);
}

}  // namespace
