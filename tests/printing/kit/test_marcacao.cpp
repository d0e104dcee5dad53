/*
 * Drives the print cycle of outgoing invoices against the kit database and checks what each
 * outcome leaves stored. Imprime is the common path: it opens one report per invoice on rd, takes
 * its setup answers from the respostas queue, and hands numbering and marking to a TMarcacoes.
 * Tests steer it by filling that queue or by pointing rd at an output that fails. They then read
 * invoices, titles, orders and the number sequence back from the database. The later tests call
 * the kit functions directly, or put several documents in one report.
 */
#include <filesystem>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/testdriver.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"
#include "tests/printing/kit/kit_db.h"
#include "tests/support/test_cups.h"

namespace {

using prn::TSetupResposta;

// The print cycle of the outgoing layouts on the kit: a report per invoice,
// the printer setup, the number (drawn under the lock, or only read for a
// preview), the page, the number and the marking kept once the report went
// to the printer.
class MarcacaoTest : public kittest::KitDbTest {
 protected:
  void SetUp() override {
    KitDbTest::SetUp();
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char modelo[] = "/tmp/quelm-kit-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    pasta = modelo;
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = pasta + "/lpt1";
    rd.PreviewFolder = pasta;
    // Answers come off the queue front to back, and an empty queue confirms, so a test that sets
    // no respostas simply prints.
    rd.Dialogs.Setup = [this](prn::TRDprint&) {
      if (respostas.empty()) return TSetupResposta::Confirmar;
      const TSetupResposta r = respostas.front();
      respostas.pop_front();
      return r;
    };
  }
  void TearDown() override {
    KitDbTest::TearDown();
    // With an error_code, a cleanup that fails does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(pasta, ec);
  }

  // One TMarcacoes serves the whole run, but Fecha is called for each invoice, so an abort at a
  // later invoice leaves the earlier ones stored.
  void Imprime(const std::vector<int>& notas) {
    kit::TMarcacoes marcas(*base);
    for (int k : notas) {
      rd.Abrir();
      // Abort raises EAbort before a number is drawn, so a cancelled invoice uses up none.
      if (!rd.Setup()) rtl::Abort();
      const bool preview = rd.OpcoesPreview.Preview;
      kit::TDocumentoNumerado doc;
      doc.Valor = k;
      // ProximoNumero only reads the sequence, while Numera draws from it. A preview must take the
      // first branch or it would consume a number.
      const double numero = preview ? kit::ProximoNumero(*base, 1) : marcas.Numera(1, doc).Nota;
      rd.Imp(1, 1, "NOTA FISCAL " + kit::NumeroComZeros(numero));
      // The marking runs later, from Fecha, so k and numero are captured by value. It is queued
      // for a preview too; the preview test checks that it then changes nothing.
      marcas.Adiciona([=](db::TDatabase& d) {
        kit::TNotaImpressa n;
        n.SequencialNotaSaida = k;
        // The kit's orders are keyed 100 above their invoice: invoice 1 belongs to order 101.
        // DataImpressao relies on the same offset.
        n.SequencialPedido = 100 + k;
        n.Empresa = 1;
        n.Nota = numero;
        n.Serie = "1";
        kit::MarcaNotaSaida(d, n);
      });
      marcas.Fecha(rd);
    }
  }
  int Marcadas() { return static_cast<int>(Um("select count(*) from quelm_mat.nota_saida where situacao = 'I'").AsFloat()); }
  // Title keys are ten times the invoice key plus the instalment, so 11 and 12 are the two titles
  // of invoice 1.
  std::string Titulo(int t) {
    return Um("select numero_titulo from quelm_fin.titulo_receber where sequencial_titulo_receber = " +
              std::to_string(t)).AsString();
  }
  bool DataImpressao(int k) {
    return !Um("select data_impressao_nota from quelm_ven.pedido where sequencial_pedido = " +
               std::to_string(100 + k)).IsNull();
  }

  std::string pasta;
  prn::TRDprint rd;
  std::deque<TSetupResposta> respostas;
};

// The third answer cancels, so invoices 1 and 2 take 1001 and 1002 and invoice 3 stops at its
// setup. Invoices 4 and 5 are never reached.
TEST_F(MarcacaoTest, ACancelledSetupAfterTwoOfFiveInvoicesLeavesExactlyTwoMarked) {
  for (int k = 1; k <= 5; ++k) Nota(k);
  respostas = {TSetupResposta::Confirmar, TSetupResposta::Confirmar, TSetupResposta::Cancelar};
  EXPECT_THROW(Imprime({1, 2, 3, 4, 5}), rtl::EAbort);

  EXPECT_EQ(Marcadas(), 2);
  EXPECT_EQ(Situacao(1), "I");
  EXPECT_EQ(Situacao(2), "I");
  EXPECT_EQ(Situacao(3), "G");
  EXPECT_EQ(Numero(1), 1001);
  EXPECT_EQ(Numero(2), 1002);
  // An invoice not yet printed holds its own key negated as its number, here -3.
  EXPECT_EQ(Numero(3), -3);
  EXPECT_EQ(Sequencia(), 1002);
  EXPECT_EQ(Titulo(11), "1001-1");
  EXPECT_EQ(Titulo(12), "1001-2");
  EXPECT_EQ(Titulo(21), "1002-1");
  // 77-1 is the number the title had before any print, which shows it was not renumbered.
  EXPECT_EQ(Titulo(31), "77-1");
  EXPECT_TRUE(DataImpressao(1));
  EXPECT_TRUE(DataImpressao(2));
  EXPECT_FALSE(DataImpressao(3));
  EXPECT_EQ(rd.Reports().size(), 2u);
  EXPECT_FALSE(base->InTransaction());
}

TEST_F(MarcacaoTest, APreviewShowsTheNextNumberAndMarksNothing) {
  Nota(1);
  respostas = {TSetupResposta::Visualizar};
  Imprime({1});
  ASSERT_EQ(rd.Reports().size(), 1u);
  EXPECT_TRUE(rd.Reports()[0].Previewed);
  // The number is padded to six digits, so 1001 appears as 001001.
  EXPECT_EQ(rd.Reports()[0].Pages[0][0].Texto, "NOTA FISCAL 001001");
  EXPECT_EQ(Marcadas(), 0);
  EXPECT_EQ(Numero(1), -1);
  EXPECT_EQ(Sequencia(), 1000);
  EXPECT_EQ(Titulo(11), "77-1");
  EXPECT_FALSE(DataImpressao(1));
}

TEST_F(MarcacaoTest, AnOutputThatFailsMarksNothingAndUsesUpNoNumber) {
  Nota(1);
  // The folder "nao" does not exist, so the output cannot be opened. By then Numera has already
  // drawn 1001, and the checks below require that draw to be undone.
  rd.PortaComunicacao = pasta + "/nao/existe";
  EXPECT_THROW(Imprime({1}), prn::EPrinter);
  EXPECT_EQ(Marcadas(), 0);
  EXPECT_EQ(Titulo(11), "77-1");
  EXPECT_EQ(Numero(1), -1);
  EXPECT_EQ(Sequencia(), 1000);
  EXPECT_FALSE(base->InTransaction());
  // The next print that goes through takes the number the failed one did not keep.
  rd.PortaComunicacao = pasta + "/lpt1";
  Imprime({1});
  EXPECT_EQ(Numero(1), 1001);
  EXPECT_EQ(Sequencia(), 1001);
}

// Through a real spooler (a private CUPS server with a loopback printer):
// the invoice whose job the printer received is marked; one the spooler did
// not take (no such printer, a printer refusing jobs, the server stopped)
// raises the spooler's reason and stays unmarked.
TEST_F(MarcacaoTest, ThroughCupsOnlyTheJobThePrinterReceivedIsMarked) {
  test_cups::Server cups;
  if (const std::string porque = cups.Start(); !porque.empty()) GTEST_SKIP() << porque;
  for (int k = 1; k <= 4; ++k) Nota(k);
  rd.UsaGerenciadorImpr = true;
  rd.Impressora = cups.Queue();
  Imprime({1});
  const std::vector<std::string> trabalhos = cups.Jobs(1);
  ASSERT_EQ(trabalhos.size(), 1u);
  EXPECT_NE(trabalhos[0].find("NOTA FISCAL 001001"), std::string::npos);
  EXPECT_EQ(Situacao(1), "I");

  struct Caso {
    const char* nome;
    std::function<void()> antes;
    std::string impressora;
    std::string mensagem;
  };
  // The scheduler has taken the first job only when it stops: the printer
  // gets no other.
  const auto para = [&] {
    EXPECT_EQ(cups.Accepted(), 1);
    cups.Stop();
  };
  // The order matters: the first case names another queue, the second leaves the real queue
  // refusing jobs, and the last stops the server for good.
  const Caso casos[] = {
      {"no such printer", [] {}, "NAO_EXISTE", "The printer or class does not exist"},
      {"a printer refusing jobs", [&] { ASSERT_EQ(cups.Tool({"cupsreject", cups.Queue()}), 0); }, cups.Queue(),
       "is not accepting jobs"},
      {"the server stopped", para, cups.Queue(), "O servidor de impressão (CUPS) não está em execução"},
  };
  // Invoice 1 is already printed, so the three cases use invoices 2, 3 and 4, one each.
  int k = 2;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    c.antes();
    rd.Impressora = c.impressora;
    try {
      Imprime({k});
      ADD_FAILURE() << "printed";
    } catch (const prn::EPrinter& e) {
      EXPECT_NE(std::string(e.what()).find(c.mensagem), std::string::npos) << e.what();
    }
    EXPECT_EQ(Situacao(k), "G");
    EXPECT_EQ(Numero(k), -k);
    EXPECT_FALSE(DataImpressao(k));
    EXPECT_FALSE(base->InTransaction());
    ++k;
  }
  EXPECT_EQ(Marcadas(), 1);
  EXPECT_EQ(Sequencia(), 1001);
  EXPECT_EQ(cups.Jobs(1).size(), 1u);
}

// The documents of one report are kept together: a marking that fails
// keeps the whole report from the printer, and nothing of it is marked.
TEST_F(MarcacaoTest, AMarkingThatFailsKeepsTheWholeReportUnprintedAndUnmarked) {
  for (int k = 1; k <= 3; ++k) Nota(k);
  kit::TMarcacoes marcas(*base);
  rd.Abrir();
  for (int k = 1; k <= 3; ++k) {
    rd.Imp(k, 1, "NOTA " + std::to_string(k));
    marcas.Adiciona([k](db::TDatabase& d) {
      kit::MarcaSituacao(d, "quelm_mat.nota_saida", "sequencial_nota_saida", k);
      // The throw comes after this callback's own update, so the marks of invoices 1 and 2 are
      // both written and must both be rolled back.
      if (k == 2) throw rtl::Exception("falha na marcação");
    });
  }
  EXPECT_THROW(marcas.Fecha(rd), rtl::Exception);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(Situacao(k), "G");
  EXPECT_TRUE(rd.Reports().empty());
  EXPECT_FALSE(rd.Aberto());
  // The failed report's markings must not stay queued, or they would run with the next report
  // closed on this object.
  EXPECT_EQ(marcas.Pendentes(), 0u);
  EXPECT_FALSE(base->InTransaction());
}

TEST_F(MarcacaoTest, ADocumentIsMarkedOnce) {
  Nota(1);
  kit::TNotaImpressa n;
  n.SequencialNotaSaida = 1;
  n.SequencialPedido = 101;
  n.Empresa = 1;
  n.Nota = 1001;
  EXPECT_TRUE(kit::MarcaNotaSaida(*base, n));
  n.Nota = 1005;
  // The second call finds the invoice already marked and returns false, so 1005 reaches neither
  // the invoice, its titles nor the sequence.
  EXPECT_FALSE(kit::MarcaNotaSaida(*base, n));
  EXPECT_EQ(Numero(1), 1001);
  EXPECT_EQ(Titulo(11), "1001-1");
  // No Numera ran here: MarcaNotaSaida itself moved the sequence from 1000 to 1001.
  EXPECT_EQ(Sequencia(), 1001);
}

TEST_F(MarcacaoTest, AdvancePaymentTitlesKeepTheirNumbersWhenTheLayoutSaysSo) {
  Nota(1);
  Sql("update quelm_fin.relacionamento_titulo_receber set titulo_adiantamento = '1' "
      "where sequencial_titulo_receber = 12");
  // The last argument skips titles flagged as advance payments, so only title 11 is renumbered and
  // the count is 1. Without it, the call below renumbers both and returns 2.
  EXPECT_EQ(kit::RenumeraTitulos(*base, 1001, 101, 1, true), 1);
  EXPECT_EQ(Titulo(11), "1001-1");
  EXPECT_EQ(Titulo(12), "77-2");
  EXPECT_EQ(kit::RenumeraTitulos(*base, 1002, 101, 1), 2);
  EXPECT_EQ(Titulo(12), "1002-2");
}

TEST_F(MarcacaoTest, ASelectionOfTwoCompaniesIsRefusedAndNothingPrints) {
  // The second argument is the invoice's company, so the selection mixes companies 4 and 5.
  Nota(1, 4);
  Nota(2, 5);
  Sql("insert into quelm.clausula_in (chave, numero) values (0, 1)");
  Sql("insert into quelm.clausula_in (chave, numero) values (0, 2)");
  ui::TScriptedDialogDriver dialogos;
  ui::Application->SetDialogDriver(&dialogos);
  // The answer is queued before the call because the refusal shows a message that nobody is there
  // to close.
  dialogos.Answer(ui::mrOk);
  const std::vector<std::string> empresas = {
      "select codigo_empresa from quelm_mat.nota_saida ",
      " where sequencial_nota_saida in (select numero from quelm.clausula_in where chave = 0) "};
  EXPECT_THROW(kit::EmpresaDaSelecao(*base, empresas), rtl::EAbort);
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::EmpresasMisturadas({4, 5})});
  // With invoice 2 gone only company 4 remains and is returned; an empty selection then gives null
  // instead of an error.
  Sql("delete from quelm.clausula_in where numero = 2");
  EXPECT_EQ(kit::EmpresaDaSelecao(*base, empresas).AsFloat(), 4);
  Sql("delete from quelm.clausula_in");
  EXPECT_TRUE(kit::EmpresaDaSelecao(*base, empresas).IsNull());
  // The driver is a local of this test, so the application must let go of it before it is
  // destroyed.
  ui::Application->SetDialogDriver(nullptr);
}

TEST_F(MarcacaoTest, APrintStartedInsideTheHostsTransactionIsRefusedWithAMessage) {
  ui::TScriptedDialogDriver dialogos;
  ui::Application->SetDialogDriver(&dialogos);
  dialogos.Answer(ui::mrOk);
  base->StartTransaction();
  EXPECT_THROW(kit::VerificaSemTransacao(*base), rtl::EAbort);
  EXPECT_EQ(dialogos.Messages(), std::vector<std::string>{kit::kTransacaoAberta});
  // The refusal leaves the host's transaction open, for the host to end; once it is rolled back,
  // the same check passes.
  EXPECT_TRUE(base->InTransaction());
  base->Rollback();
  EXPECT_NO_THROW(kit::VerificaSemTransacao(*base));
  ui::Application->SetDialogDriver(nullptr);
}

}  // namespace
