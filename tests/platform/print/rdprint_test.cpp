// The print component: positions, refusals, pages, setup, output.
#include "platform/print/rdprint.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fstream>
#include <sstream>
#include <thread>

#include "platform/print/printer_output.h"
#include "platform/print/render.h"
#include "platform/rtl/signals.h"
#include "platform/rtl/sysutils.h"
#include "test_support.h"

using namespace prn;

namespace {

// The certificate form's design geometry.
void CertificateGeometry(TRDprint& rd) {
  rd.TamanhoQteLinhas = 44;
  rd.TamanhoQteColunas = 142;
  rd.TamanhoQteLPP = Seis;
  rd.FonteTamanhoPadrao = S17cpp;
}

struct PositionCase {
  int linha;
  int coluna;
  bool placed;
};

class PositionTest : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, PlacesOnlyInsideLinesAndColumns) {
  const PositionCase c = GetParam();
  TRDprint rd;
  CertificateGeometry(rd);
  std::vector<std::string> errors;
  rd.OnErro = [&](rtl::TObject*, const std::string& m) { errors.push_back(m); };
  rd.Abrir();
  EXPECT_EQ(rd.ImpF(c.linha, c.coluna, "X", Comprimir17, clNone), c.placed);
  if (c.placed) {
    ASSERT_EQ(rd.Pages()[0].size(), 1u);
    EXPECT_EQ(rd.Pages()[0][0], (TPlacement{c.linha, c.coluna, "X", Comprimir17}));
    EXPECT_EQ(rd.RefusalCount(), 0);
    EXPECT_TRUE(errors.empty());
  } else {
    EXPECT_TRUE(rd.Pages()[0].empty());
    ASSERT_EQ(rd.RefusalCount(), 1);
    EXPECT_EQ(rd.Refusals()[0].Pagina, 1);
    EXPECT_EQ(rd.Refusals()[0].Linha, c.linha);
    EXPECT_EQ(rd.Refusals()[0].Coluna, c.coluna);
    const std::string msg = "Erro #09 - (POSIÇÃO INVÁLIDA) Linha " + std::to_string(c.linha) + ", Coluna " +
                            std::to_string(c.coluna);
    EXPECT_EQ(rd.Refusals()[0].Mensagem, msg);
    EXPECT_EQ(errors, std::vector<std::string>{msg});
  }
}

INSTANTIATE_TEST_SUITE_P(Bounds, PositionTest,
                         ::testing::Values(PositionCase{1, 1, true}, PositionCase{999, 142, true},
                                           PositionCase{44, 143, false}, PositionCase{1000, 1, false},
                                           PositionCase{0, 1, false}, PositionCase{1, 0, false},
                                           PositionCase{-5, 10, false}, PositionCase{45, 10, true}));

TEST(TRDprint, ARefusalNamesThePageOfTheText) {
  TRDprint rd;
  CertificateGeometry(rd);
  rd.Abrir();
  rd.ImpF(50, 142, "cabe", Comprimir17);
  rd.NovaPagina();
  rd.NovaPagina();
  rd.ImpF(50, 150, "2025", Comprimir17);
  ASSERT_EQ(rd.RefusalCount(), 1);
  EXPECT_EQ(rd.Refusals()[0].Pagina, 3);
  EXPECT_EQ(rd.Refusals()[0].Linha, 50);
  EXPECT_EQ(rd.Refusals()[0].Coluna, 150);
  EXPECT_EQ(rd.Refusals()[0].Texto, "2025");
}

TEST(TRDprint, ImpAtColumn143Of142IsRefusedAndTheReportGoesOn) {
  TRDprint rd;
  CertificateGeometry(rd);
  rd.Abrir();
  EXPECT_TRUE(rd.Imp(5, 1, "antes"));
  EXPECT_FALSE(rd.ImpF(5, 143, "fora", Comprimir17));
  EXPECT_TRUE(rd.Imp(6, 1, "depois"));
  ASSERT_EQ(rd.Pages()[0].size(), 2u);
  EXPECT_EQ(rd.Pages()[0][1].Texto, "depois");
  EXPECT_EQ(rd.RefusalCount(), 1);
}

TEST(TRDprint, PositionRefusalsShowNoMessageBox) {
  PrintSettingsGuard guard;
  std::vector<std::string> shown;
  PrintSettings().Dialogs.Message = [&](const std::string& m) { shown.push_back(m); };
  TRDprint rd;
  rd.Abrir();
  EXPECT_FALSE(rd.Imp(1000, 1, "x"));
  EXPECT_TRUE(shown.empty());
}

TEST(TRDprint, KeepsPlacementsInCallOrderPerPage) {
  TRDprint rd;
  rd.Abrir();
  rd.Imp(10, 5, "b");
  rd.ImpF(2, 40, "a", Negrito | Comprimir12);
  EXPECT_EQ(rd.NovaPagina(), 2);
  rd.Imp(1, 1, "c");
  EXPECT_EQ(rd.NovaPagina(), 3);
  const std::vector<TPage> expected = {
      {{10, 5, "b", 0}, {2, 40, "a", Negrito | Comprimir12}},
      {{1, 1, "c", 0}},
      {},
  };
  EXPECT_EQ(rd.Pages(), expected);
}

TEST(TRDprint, WithoutAnOpenReportNothingIsPlacedAndTheMessageBoxSaysSo) {
  PrintSettingsGuard guard;
  std::vector<std::string> shown;
  PrintSettings().Dialogs.Message = [&](const std::string& m) { shown.push_back(m); };
  TRDprint rd;
  EXPECT_FALSE(rd.Imp(1, 1, "x"));
  EXPECT_FALSE(rd.ImpF(1, 1, "y", Negrito));
  EXPECT_EQ(rd.NovaPagina(), 0);
  EXPECT_FALSE(rd.Fechar());
  EXPECT_EQ(rd.RefusalCount(), 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"Erro #06 - (IMP/IMPF) Relatório não foi aberto...",
                                             "Erro #06 - (IMP/IMPF) Relatório não foi aberto...",
                                             "Erro #04 - (NOVA PÁGINA) Relatório não foi aberto..."}));
  EXPECT_TRUE(rd.Pages().empty());
  EXPECT_TRUE(rd.Reports().empty());
}

TEST(TRDprint, TheErrorEventTakesTheMessageInsteadOfTheBox) {
  PrintSettingsGuard guard;
  int boxes = 0;
  PrintSettings().Dialogs.Message = [&](const std::string&) { ++boxes; };
  TRDprint rd;
  std::vector<std::string> events;
  rd.OnErro = [&](rtl::TObject* sender, const std::string& m) {
    EXPECT_EQ(sender, &rd);
    events.push_back(m);
  };
  rd.Imp(1, 1, "x");
  rd.Abrir();
  EXPECT_EQ(rd.Abrir(), 0);
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"Erro #06 - (IMP/IMPF) Relatório não foi aberto...",
                                              "Erro #01 - (ABRIR) Relatório já foi aberto..."}));
}

TEST(TRDprint, ASecondAbrirKeepsTheOpenReport) {
  TRDprint rd;
  EXPECT_EQ(rd.Abrir(), 1);
  rd.Imp(1, 1, "primeiro");
  rd.NovaPagina();
  EXPECT_EQ(rd.Abrir(), 0);
  EXPECT_EQ(rd.Pages().size(), 2u);
  EXPECT_EQ(rd.Pages()[0][0].Texto, "primeiro");
}

TEST(TRDprint, ADroppedReportIsNeitherPrintedNorKeptAndTheNextAbrirOpens) {
  TRDprint rd;
  rd.PortaComunicacao = "/nonexistent/porta.prn";
  rd.UsaGerenciadorImpr = false;
  EXPECT_FALSE(rd.Descartar());
  ASSERT_EQ(rd.Abrir(), 1);
  rd.Imp(1, 1, "descartado");
  EXPECT_TRUE(rd.Descartar());
  EXPECT_FALSE(rd.Aberto());
  EXPECT_TRUE(rd.Reports().empty());
  EXPECT_TRUE(rd.Pages().empty());
  EXPECT_EQ(rd.Abrir(), 1);
}

struct SetupCase {
  TSetupResposta answer;
  bool result;
  bool stillOpen;
  bool preview;
};

class SetupTest : public ::testing::TestWithParam<SetupCase> {};

TEST_P(SetupTest, AnswersOfThePrinterSetup) {
  const SetupCase c = GetParam();
  TempDir dir;
  TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = dir / "porta.prn";
  rd.PreviewFolder = dir.path();
  int asked = 0;
  rd.Dialogs.Setup = [&](TRDprint& sender) {
    EXPECT_EQ(&sender, &rd);
    ++asked;
    return c.answer;
  };
  rd.Abrir();
  rd.Imp(1, 1, "antes");
  EXPECT_EQ(rd.Setup(), c.result);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rd.Aberto(), c.stillOpen);
  EXPECT_EQ(rd.OpcoesPreview.Preview, c.preview);
  EXPECT_EQ(rd.Imp(2, 1, "depois"), c.stillOpen);
  EXPECT_EQ(rd.Fechar(), c.stillOpen);
  // The dialog's preview lasts for its report only.
  EXPECT_FALSE(rd.OpcoesPreview.Preview);
  if (!c.stillOpen) {
    // A dropped report prints nothing.
    EXPECT_TRUE(rd.Reports().empty());
    EXPECT_FALSE(rtl::FileExists(dir / "porta.prn"));
    EXPECT_EQ(rd.RefusalCount(), 1);
    EXPECT_EQ(rd.Refusals()[0].Pagina, 0);
    EXPECT_EQ(rd.Refusals()[0].Mensagem, "Erro #06 - (IMP/IMPF) Relatório não foi aberto...");
  } else {
    ASSERT_EQ(rd.Reports().size(), 1u);
    EXPECT_EQ(rd.Reports()[0].Printed, !c.preview);
    EXPECT_EQ(rd.Reports()[0].Previewed, c.preview);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, SetupTest,
                         ::testing::Values(SetupCase{TSetupResposta::Confirmar, true, true, false},
                                           SetupCase{TSetupResposta::Cancelar, false, false, false},
                                           SetupCase{TSetupResposta::Visualizar, true, true, true}));

TEST(TRDprint, APreviewSetByTheLayoutOutlivesTheSetup) {
  TempDir dir;
  TRDprint rd;
  rd.PreviewFolder = dir.path();
  rd.OpcoesPreview.Preview = true;
  rd.Dialogs.Setup = [](TRDprint&) { return TSetupResposta::Visualizar; };
  for (int i = 0; i < 2; ++i) {
    rd.Abrir();
    ASSERT_TRUE(rd.Setup());
    rd.Fechar();
    EXPECT_TRUE(rd.OpcoesPreview.Preview);
  }
}

TEST(TRDprint, SetupWithoutADialogConfirms) {
  PrintSettingsGuard guard;
  PrintSettings().Dialogs.Setup = nullptr;
  TRDprint rd;
  rd.Abrir();
  EXPECT_TRUE(rd.Setup());
  EXPECT_TRUE(rd.Aberto());
}

TEST(TRDprint, TheProcessWideSetupDialogServesComponentsWithoutTheirOwn) {
  PrintSettingsGuard guard;
  PrintSettings().Dialogs.Setup = [](TRDprint&) { return TSetupResposta::Cancelar; };
  TRDprint rd;
  rd.Abrir();
  EXPECT_FALSE(rd.Setup());
  EXPECT_FALSE(rd.Aberto());
}

TEST(TRDprint, TheSetupMayChooseAnotherPort) {
  TempDir dir;
  TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = dir / "lpt1.prn";
  rd.Dialogs.Setup = [&](TRDprint& sender) {
    sender.PortaComunicacao = dir / "escolhida.prn";
    return TSetupResposta::Confirmar;
  };
  rd.Abrir();
  ASSERT_TRUE(rd.Setup());
  rd.Imp(1, 1, "x");
  rd.Fechar();
  EXPECT_FALSE(rtl::FileExists(dir / "lpt1.prn"));
  EXPECT_EQ(ReadFile(dir / "escolhida.prn"), EscPStream(rd.Reports()[0].Pages, rd.Reports()[0].Setup));
}

TEST(TRDprint, PrintsToTheFileOfThePortAndKeepsItsProperties) {
  TempDir dir;
  TRDprint rd;
  CertificateGeometry(rd);
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = dir / "porta.prn";
  rd.Abrir();
  rd.ImpF(3, 10, "CERTIFICADO", Comprimir17);
  ASSERT_TRUE(rd.Fechar());
  EXPECT_FALSE(rd.Aberto());
  ASSERT_EQ(rd.Reports().size(), 1u);
  const TReport& r = rd.Reports()[0];
  EXPECT_TRUE(r.Printed);
  EXPECT_EQ(r.Setup.Linhas, 44);
  EXPECT_EQ(r.Setup.Colunas, 142);
  EXPECT_EQ(ReadFile(dir / "porta.prn"), EscPStream(r.Pages, r.Setup));
  // The last report stays readable after Fechar, the properties stay set.
  EXPECT_EQ(rd.Pages()[0][0].Texto, "CERTIFICADO");
  EXPECT_EQ(rd.TamanhoQteColunas, 142);
  EXPECT_EQ(rd.FonteTamanhoPadrao, S17cpp);
  // The component opens its next report with the same geometry.
  rd.Abrir();
  EXPECT_FALSE(rd.Imp(1, 143, "x"));
}

TEST(TRDprint, AFailedWriteRaisesAndEndsTheReport) {
  TempDir dir;
  TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = dir / "nao-existe/porta.prn";
  rd.Abrir();
  rd.Imp(1, 1, "x");
  EXPECT_THROW(rd.Fechar(), EPrinter);
  EXPECT_FALSE(rd.Aberto());
  ASSERT_EQ(rd.Reports().size(), 1u);
  EXPECT_FALSE(rd.Reports()[0].Printed);
  EXPECT_EQ(rd.Abrir(), 1);
}

TEST(TRDprint, TheSpoolerReceivesTheStreamOnItsInput) {
  TempDir dir;
  TRDprint rd;
  rd.UsaGerenciadorImpr = true;
  rd.PortaComunicacao = dir / "ignorada.prn";
  rd.SpoolerCommand = "dd status=none of=" + (dir / "spool.prn");
  rd.Abrir();
  rd.Imp(2, 3, "via spooler");
  rd.NovaPagina();
  rd.Imp(1, 1, "pagina 2");
  ASSERT_TRUE(rd.Fechar());
  EXPECT_EQ(ReadFile(dir / "spool.prn"), EscPStream(rd.Reports()[0].Pages, rd.Reports()[0].Setup));
  EXPECT_FALSE(rtl::FileExists(dir / "ignorada.prn"));
}

TEST(TRDprint, ASpoolerThatFailsOrIsMissingRaises) {
  for (const std::string command : {"false", "sh -c 'exit 3'", "quelm-no-such-spooler -o raw"}) {
    SCOPED_TRACE(command);
    TRDprint rd;
    rd.UsaGerenciadorImpr = true;
    rd.SpoolerCommand = command;
    rd.Abrir();
    rd.Imp(1, 1, "x");
    EXPECT_THROW(rd.Fechar(), EPrinter);
  }
}

TEST(TRDprint, ASpoolerThatStopsReadingIsAnErrorNotASignal) {
  TRDprint rd;
  rd.UsaGerenciadorImpr = true;
  rd.SpoolerCommand = "true";
  rd.Abrir();
  // Far more than a socket buffer, so the writer meets the closed reader.
  for (int page = 0; page < 300; ++page) {
    for (int line = 1; line <= 60; ++line) rd.Imp(line, 1, std::string(70, 'x'));
    rd.NovaPagina();
  }
  EXPECT_THROW(rd.Fechar(), EPrinter);
}

// ---- A print run ---------------------------------------------------------------

// A layout that opens one report per document, as the duplicatas of one
// page per title do.
void UmRelatorioPorDocumento(TRDprint& rd, const std::vector<std::string>& documentos) {
  for (const std::string& d : documentos) {
    rd.Abrir();
    rd.Imp(1, 1, d);
    rd.Fechar();
  }
}

std::string Fluxos(const TRDprint& rd) {
  std::string out;
  for (const TReport& r : rd.Reports()) out += EscPStream(r.Pages, r.Setup);
  return out;
}

// The reports of a run go to its port file in order, and the next run
// starts the file afresh; without a run each report stands alone.
TEST(TPrintRun, APortFileHoldsEveryReportOfTheRunInOrder) {
  TempDir dir;
  const std::string porta = dir / "porta.prn";
  std::ofstream(porta) << "de uma impressao anterior";
  TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = porta;
  {
    TPrintRun execucao;
    UmRelatorioPorDocumento(rd, {"TITULO 1-1", "TITULO 1-2", "TITULO 1-3"});
    EXPECT_EQ(ReadFile(porta), Fluxos(rd));
    ASSERT_EQ(execucao.Deliveries().size(), 3u);
    EXPECT_EQ(execucao.Deliveries()[0].Where, porta + " (a file)");
    EXPECT_TRUE(execucao.Deliveries()[0].Report);
    EXPECT_EQ(rd.Reports()[2].Destination, porta + " (a file)");
  }
  rd.ClearReports();
  {
    TPrintRun execucao;
    UmRelatorioPorDocumento(rd, {"TITULO 2-1"});
  }
  EXPECT_EQ(ReadFile(porta), Fluxos(rd));
  rd.ClearReports();
  UmRelatorioPorDocumento(rd, {"SEM EXECUCAO 1", "SEM EXECUCAO 2"});
  EXPECT_EQ(ReadFile(porta), EscPStream(rd.Reports()[1].Pages, rd.Reports()[1].Setup));
}

// A device is written as it is, report after report (a FIFO stands for it:
// seeking or truncating it would fail).
TEST(TPrintRun, ADeviceTakesEveryReportAsItComes) {
  TempDir dir;
  const std::string fifo = dir / "lp0";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string lido;
  std::thread leitor([&] { lido = ReadFile(fifo); });
  TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = fifo;
  {
    TPrintRun execucao;
    // One writer for the run, so the reader sees one stream.
    const int manter = ::open(fifo.c_str(), O_WRONLY);
    UmRelatorioPorDocumento(rd, {"A", "B"});
    ::close(manter);
    EXPECT_EQ(execucao.Deliveries().at(1).Where, fifo + " (a device)");
  }
  leitor.join();
  EXPECT_EQ(lido, Fluxos(rd));
}

// The run's destination takes the reports and the text files whatever the
// component says: a spooler that would refuse them is never run.
TEST(TPrintRun, TheRunsDestinationWinsOverTheComponentsSettings) {
  TempDir dir;
  const std::string porta = dir / "escolhida.prn";
  TRDprint rd;
  rd.UsaGerenciadorImpr = true;
  rd.SpoolerCommand = "false";
  rd.PortaComunicacao = dir / "do-formulario.prn";
  TPrintRun execucao;
  execucao.Destination = ResolveOutput(false, porta, {});
  UmRelatorioPorDocumento(rd, {"RELATORIO"});
  EXPECT_EQ(SendToPrinter("ARQUIVO TEXTO\r\n", ResolveOutput(false, "LPT1", {})), porta + " (a file)");
  EXPECT_EQ(ReadFile(porta), Fluxos(rd) + "ARQUIVO TEXTO\r\n");
  EXPECT_FALSE(rtl::FileExists(dir / "do-formulario.prn"));
  ASSERT_EQ(execucao.Deliveries().size(), 2u);
  EXPECT_TRUE(execucao.Deliveries()[0].Report);
  EXPECT_FALSE(execucao.Deliveries()[1].Report);
  EXPECT_EQ(execucao.Deliveries()[1].Bytes, 15u);
}

TEST(TPrintRun, TheSummaryNamesTheQueueOrTheCommand) {
  struct Caso {
    TOutputTarget alvo;
    std::string onde;
  };
  const Caso casos[] = {
      {ResolveOutput(true, {}, "sh -c 'cat >/dev/null'"), "the printer spooler, its default printer"},
      {ResolveOutput(true, {}, "sh -c 'cat >/dev/null'", "FILA_1"), "the printer spooler, printer FILA_1"},
      {ResolveOutput(false, "|sh -c 'cat >/dev/null' -x", {}), "the command \"sh -c cat >/dev/null -x\""},
  };
  for (const Caso& c : casos) EXPECT_EQ(SendToPrinter("x", c.alvo), c.onde);
}

// A command that exits without reading the whole job has not taken it,
// whatever its status and however small the job: the error names the
// command, the report is not printed and the run records no delivery.
TEST(TPrintRun, ACommandThatExitsWithoutReadingTheWholeJobIsAFailedDelivery) {
  struct Caso {
    std::string comando;
    int linhas;  // of 70 characters: 1 fits any pipe, 2000 fills it
    std::string erro;
  };
  const Caso casos[] = {
      {"true", 1, "O spooler \"true\" terminou sem ler o relatório inteiro (leu 0 de "},
      {"true", 2000, "O spooler \"true\" terminou sem ler o relatório inteiro (leu 0 de "},
      {"head -c 5", 1, "O spooler \"head -c 5\" terminou sem ler o relatório inteiro (leu 5 de "},
      {"head -c 70000", 2000, "O spooler \"head -c 70000\" terminou sem ler o relatório inteiro (leu 70000 de "},
      {"sh -c 'head -c 5 >/dev/null; exit 2'", 1,
       "O spooler \"sh -c head -c 5 >/dev/null; exit 2\" recusou o relatório (código 2)"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.comando + ", " + std::to_string(c.linhas) + " lines");
    TRDprint rd;
    rd.UsaGerenciadorImpr = true;
    rd.SpoolerCommand = c.comando;
    TPrintRun execucao;
    rd.Abrir();
    for (int linha = 0; linha < c.linhas; ++linha) {
      if (linha > 0 && linha % 60 == 0) rd.NovaPagina();
      rd.Imp(linha % 60 + 1, 1, std::string(70, 'x'));
    }
    try {
      rd.Fechar();
      ADD_FAILURE() << "delivered";
    } catch (const EPrinter& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.erro, 0), 0u) << e.what();
    }
    ASSERT_EQ(rd.Reports().size(), 1u);
    EXPECT_FALSE(rd.Reports()[0].Printed);
    EXPECT_TRUE(execucao.Deliveries().empty());
  }
}

// A command that reads every byte and exits 0 has the job, big or small.
TEST(TPrintRun, ACommandThatReadsTheWholeJobHasIt) {
  TempDir dir;
  for (const int linhas : {1, 2000}) {
    SCOPED_TRACE(linhas);
    TRDprint rd;
    rd.UsaGerenciadorImpr = true;
    rd.SpoolerCommand = "sh -c 'cat >" + (dir / "job") + "'";
    TPrintRun execucao;
    rd.Abrir();
    for (int linha = 0; linha < linhas; ++linha) {
      if (linha > 0 && linha % 60 == 0) rd.NovaPagina();
      rd.Imp(linha % 60 + 1, 1, std::string(70, 'x'));
    }
    ASSERT_TRUE(rd.Fechar());
    EXPECT_EQ(ReadFile(dir / "job"), Fluxos(rd));
    ASSERT_EQ(execucao.Deliveries().size(), 1u);
    EXPECT_EQ(execucao.Deliveries()[0].Bytes, Fluxos(rd).size());
  }
}

// Whether the process `pid` is gone (ended and reaped).
bool Gone(const std::string& pidFile) {
  const std::string text = ReadFile(pidFile);
  if (text.empty()) return false;
  return ::kill(static_cast<pid_t>(std::stol(text)), 0) != 0 && errno == ESRCH;
}

// A spooler command that runs past its bound, or still runs when an ending
// signal comes (held back by an outer deferral, as a print unit holds it),
// is ended, TERM first and KILL after a grace, and is gone when the
// delivery raises: one that had not read the whole job failed it; one that
// had leaves its outcome unknown. The stand-in tells how far it got (its
// pid, then a mark once it read the job); one that had not got there when
// its bound came proves nothing, and the case runs again with twice the
// bound.
TEST(TPrintRun, ASpoolerCommandPastItsBoundOrAskedToEndIsEnded) {
  enum class TFim { Limite, Sinal };
  struct Caso {
    const char* nome;
    std::string comando;  // after "echo $$ > pid; "; LIDO: the mark it leaves once it read the job
    TFim fim;
    bool incerta;  // it had read the whole job
  };
  // The signal comes from the command (to this process, where it waits).
  const Caso casos[] = {
      {"hangs before reading, past its bound", "exec sleep 600", TFim::Limite, false},
      {"reads, then hangs past its bound", "cat >/dev/null; : > LIDO; exec sleep 600", TFim::Limite, true},
      {"ignores TERM, past its bound", "trap '' TERM; cat >/dev/null; : > LIDO; while :; do sleep 0.05; done",
       TFim::Limite, true},
      {"hangs before reading, asked to end", "kill -TERM $PPID; exec sleep 600", TFim::Sinal, false},
      {"reads, then hangs, asked to end", "cat >/dev/null; kill -TERM $PPID; exec sleep 600", TFim::Sinal, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    for (int limiteMs = 300;; limiteMs *= 2) {
      ASSERT_LE(limiteMs, 76800) << "the stand-in never got to its point";
      SCOPED_TRACE("bound " + std::to_string(limiteMs) + " ms");
      TempDir dir;
      PrintSettingsGuard guard;
      PrintSettings().SpoolerTimeoutMs = c.fim == TFim::Sinal ? 600000 : limiteMs;
      const std::string pid = dir / "pid", lido = dir / "lido";
      std::string comando = c.comando;
      const bool marca = comando.find("LIDO") != std::string::npos;
      if (marca) comando.replace(comando.find("LIDO"), 4, "'" + lido + "'");
      TRDprint rd;
      rd.UsaGerenciadorImpr = true;
      rd.SpoolerCommand = "sh -c \"echo $$ > '" + pid + "'; " + comando + "\"";
      TPrintRun execucao;
      rd.Abrir();
      rd.Imp(1, 1, "x");
      bool entregue = false, incerta = false;
      std::string mensagem;
      {
        rtl::TDeferredSignals adiados;
        try {
          rd.Fechar();
          entregue = true;
        } catch (const EPrinterOutcomeUnknown& e) {
          incerta = true;
          mensagem = e.Message;
        } catch (const EPrinter& e) {
          mensagem = e.Message;
        }
        if (c.fim == TFim::Sinal) {
          // Still waiting, for the print to settle: taken here.
          sigset_t termo;
          sigemptyset(&termo);
          sigaddset(&termo, SIGTERM);
          const timespec nada{0, 0};
          EXPECT_EQ(::sigtimedwait(&termo, nullptr, &nada), SIGTERM);
        }
      }
      const bool chegou = !ReadFile(pid).empty() && (!marca || std::filesystem::exists(lido));
      if (c.fim == TFim::Limite && !chegou) continue;
      EXPECT_FALSE(entregue);
      EXPECT_EQ(incerta, c.incerta) << mensagem;
      EXPECT_NE(mensagem.find(c.incerta ? "leu o relatório inteiro" : "não recebeu o relatório inteiro"),
                std::string::npos)
          << mensagem;
      EXPECT_TRUE(Gone(pid)) << ReadFile(pid);
      EXPECT_FALSE(rd.Reports().at(0).Printed);
      EXPECT_TRUE(execucao.Deliveries().empty());
      break;
    }
  }
}

// The spooler command runs with the signal mask from before the deferral
// that holds the ending signals back: Ctrl-C and SIGTERM reach it.
TEST(TPrintRun, TheSpoolerCommandRunsWithTheMaskFromBeforeTheDeferral) {
  TempDir dir;
  const std::string estado = dir / "estado";
  TRDprint rd;
  rd.UsaGerenciadorImpr = true;
  // (awk keeps the mask it was started with, as lp does; a shell clears it)
  rd.SpoolerCommand =
      "awk 'END { while ((getline l < \"/proc/self/status\") > 0) if (l ~ /^SigBlk/) print l > \"" + estado + "\" }'";
  rtl::TDeferredSignals adiados;
  rd.Abrir();
  rd.Imp(1, 1, "x");
  ASSERT_TRUE(rd.Fechar());
  const std::string linha = ReadFile(estado);
  ASSERT_EQ(linha.rfind("SigBlk:", 0), 0u) << linha;
  const unsigned long long bloqueados = std::stoull(rtl::Trim(linha.substr(7)), nullptr, 16);
  for (const int sinal : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(bloqueados & (1ull << (sinal - 1)), 0u) << sinal;
}

// A FIFO without a reader is waited for up to its bound, and given up at
// once when an ending signal waits; nothing is delivered.
TEST(TPrintRun, AFifoWithoutAReaderIsWaitedForWithABound) {
  TempDir dir;
  const std::string fifo = dir / "lp0";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PrintSettingsGuard guard;
  PrintSettings().PortWaitMs = 200;
  for (const bool sinal : {false, true}) {
    SCOPED_TRACE(sinal ? "asked to end" : "past its bound");
    if (sinal) PrintSettings().PortWaitMs = 600000;
    TPrintRun execucao;
    rtl::TDeferredSignals adiados;
    if (sinal) ::raise(SIGTERM);
    try {
      SendToPrinter("x", ResolveOutput(false, fifo, {}));
      ADD_FAILURE() << "delivered";
    } catch (const EPrinter& e) {
      EXPECT_NE(e.Message.find(sinal ? "foi interrompido" : "ninguém leu a porta em 1 s"), std::string::npos)
          << e.Message;
    }
    if (sinal) {
      sigset_t termo;
      sigemptyset(&termo);
      sigaddset(&termo, SIGTERM);
      const timespec nada{0, 0};
      EXPECT_EQ(::sigtimedwait(&termo, nullptr, &nada), SIGTERM);
    }
    EXPECT_TRUE(execucao.Deliveries().empty());
  }
}

// ---- Where the output goes ---------------------------------------------------

struct OutputCase {
  bool spooler;
  std::string port;
  TOutputTarget::Kind kind;
  std::string path;
  std::vector<std::string> argv;
};

class OutputRuleTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputRuleTest, ResolvesThePort) {
  const OutputCase& c = GetParam();
  const TOutputTarget t = ResolveOutput(c.spooler, c.port, "lp -o raw");
  EXPECT_EQ(t.kind, c.kind);
  EXPECT_EQ(t.Path, c.path);
  EXPECT_EQ(t.Argv, c.argv);
}

INSTANTIATE_TEST_SUITE_P(
    Ports, OutputRuleTest,
    ::testing::Values(
        OutputCase{true, "LPT1", TOutputTarget::Command, "", {"lp", "-o", "raw"}},
        OutputCase{true, "|cat", TOutputTarget::Command, "", {"lp", "-o", "raw"}},
        OutputCase{false, "LPT1", TOutputTarget::File, "/dev/lp0", {}},
        OutputCase{false, "lpt2:", TOutputTarget::File, "/dev/lp1", {}},
        OutputCase{false, "PRN", TOutputTarget::File, "/dev/lp0", {}},
        OutputCase{false, "COM1", TOutputTarget::File, "/dev/ttyS0", {}},
        OutputCase{false, "/dev/usb/lp0", TOutputTarget::File, "/dev/usb/lp0", {}},
        OutputCase{false, " /tmp/saida.prn ", TOutputTarget::File, "/tmp/saida.prn", {}},
        OutputCase{false, "|lp -d 'Epson LX' -o raw", TOutputTarget::Command, "", {"lp", "-d", "Epson LX", "-o", "raw"}},
        OutputCase{false, "|lp; rm -rf /", TOutputTarget::Command, "", {"lp;", "rm", "-rf", "/"}}));

// The spooler's printer: the report's own, else the host's default, else
// none (the spooler's default printer).
struct PrinterCase {
  std::string report, host;
  std::vector<std::string> argv;
};

class SpoolerPrinterTest : public ::testing::TestWithParam<PrinterCase> {};

TEST_P(SpoolerPrinterTest, NamesTheQueueTheWayTheHostsSettingsDo) {
  const PrinterCase& c = GetParam();
  TempDir dir;
  const std::string saved = PrintSettings().Impressora;
  PrintSettings().Impressora = c.host;
  TRDprint rd;
  rd.UsaGerenciadorImpr = true;
  rd.Impressora = c.report;
  // The command writes its arguments, one a line, where the test reads them.
  rd.SpoolerCommand = "sh -c 'cat >/dev/null; printf \"%s\\n\" \"$@\" >" + (dir / "args") + "' lp -o raw";
  rd.Abrir();
  rd.Imp(1, 1, "x");
  const bool printed = rd.Fechar();
  PrintSettings().Impressora = saved;
  ASSERT_TRUE(printed);
  std::vector<std::string> argv;
  std::istringstream in(ReadFile(dir / "args"));
  for (std::string a; std::getline(in, a);) argv.push_back(a);
  EXPECT_EQ(argv, c.argv);
}

INSTANTIATE_TEST_SUITE_P(Printers, SpoolerPrinterTest,
                         ::testing::Values(PrinterCase{"", "", {"-o", "raw"}},
                                           PrinterCase{"", "PADRAO", {"-o", "raw", "-d", "PADRAO"}},
                                           PrinterCase{"EPSON_LX300", "PADRAO", {"-o", "raw", "-d", "EPSON_LX300"}},
                                           PrinterCase{"EPSON_LX300", "", {"-o", "raw", "-d", "EPSON_LX300"}}));

TEST(OutputRule, APrinterNameTheSpoolerCannotTakeIsRefused) {
  for (const std::string& name : std::vector<std::string>{"Epson LX", "-dX", "a/b", "a\\b", "fila#1", "it's", "\"q\"", "tab\tx",
                                 std::string(128, 'P')}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ValidPrinterName(name));
    EXPECT_THROW(ResolveOutput(true, "LPT1", "lp -o raw", name), EPrinter);
  }
  for (const std::string& name : std::vector<std::string>{"QUELM_MATRICIAL", "Epson-LX300", "lp0", std::string(127, 'P')}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(ValidPrinterName(name));
    EXPECT_EQ(ResolveOutput(true, "LPT1", "lp -o raw", name).Argv,
              (std::vector<std::string>{"lp", "-o", "raw", "-d", name}));
  }
  // Without the spooler the printer is not used.
  EXPECT_EQ(ResolveOutput(false, "LPT1", "lp -o raw", "-bad").Path, "/dev/lp0");
}

TEST(TRDprint, ARefusingSpoolerIsReportedWithWhatItSaid) {
  TRDprint rd;
  rd.UsaGerenciadorImpr = true;
  rd.SpoolerCommand = "sh -c 'cat >/dev/null; echo \"lp: Error - The printer or class does not exist.\" >&2; exit 1'";
  rd.Abrir();
  rd.Imp(1, 1, "x");
  try {
    rd.Fechar();
    FAIL() << "no error";
  } catch (const EPrinter& e) {
    EXPECT_NE(std::string(e.what()).find("recusou o relatório (código 1): lp: Error - The printer or class does not exist."),
              std::string::npos)
        << e.what();
  }
  ASSERT_EQ(rd.Reports().size(), 1u);
  EXPECT_FALSE(rd.Reports()[0].Printed);
}

TEST(OutputRule, AnEmptyPortOrCommandIsAnError) {
  EXPECT_THROW(ResolveOutput(false, "  ", "lp"), EPrinter);
  EXPECT_THROW(ResolveOutput(false, "|", "lp"), EPrinter);
  EXPECT_THROW(ResolveOutput(true, "LPT1", ""), EPrinter);
}

}  // namespace

namespace {

// A report of one line sent to `porta`; the error it raised ("" when none).
std::string EnviaA(const std::string& porta) {
  TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = porta;
  rd.Abrir();
  rd.Imp(1, 1, "x");
  try {
    rd.Fechar();
  } catch (const EPrinter& e) {
    return e.Message;
  }
  return {};
}

}  // namespace

// A link at the port is followed only when it leads to a device; nothing is
// created under /dev; what is neither a device nor a regular file is no port.
TEST(PortRule, ALinkIsFollowedOnlyToADeviceAndNothingIsCreatedUnderDev) {
  TempDir dir;
  const std::string alvo = dir / "alvo";
  std::ofstream(alvo) << "do not touch";
  ASSERT_EQ(::symlink(alvo.c_str(), (dir / "link-arquivo").c_str()), 0);
  ASSERT_EQ(::symlink("/dev/null", (dir / "link-device").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "ninguem").c_str(), (dir / "link-pendente").c_str()), 0);
  ::mkdir((dir / "pasta").c_str(), 0700);
  struct Caso {
    std::string porta;
    bool aceita;
  };
  const Caso casos[] = {
      {dir / "link-arquivo", false}, {dir / "link-pendente", false}, {dir / "pasta", false},
      {"/dev/quelm-porta-que-nao-existe", false}, {dir / "link-device", true}, {dir / "nova.prn", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.porta);
    const std::string erro = EnviaA(c.porta);
    if (c.aceita) {
      EXPECT_EQ(erro, "");
    } else {
      EXPECT_EQ(erro.rfind("Não foi possível abrir a porta \"" + c.porta + "\"", 0), 0u) << erro;
    }
  }
  EXPECT_EQ(ReadFile(alvo), "do not touch");
  EXPECT_FALSE(std::filesystem::exists(dir / "ninguem"));
  EXPECT_FALSE(std::filesystem::exists("/dev/quelm-porta-que-nao-existe"));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "nova.prn"));
}

// During a hand-over a report for a device or FIFO goes whole into a spool
// file, written before anything waits on the port; Send copies it there and
// removes it. A copy that fails keeps the file and names it.
TEST(THandOver, ADeviceReportIsSpooledThenSent) {
  TempDir dir;
  const std::string fifo = dir / "lp0";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = fifo;
  {
    THandOver entrega;
    rd.Abrir();
    rd.Imp(1, 1, "x");
    rd.Fechar();  // nobody reads the FIFO: it must not wait on it
    ASSERT_EQ(entrega.Spooled().size(), 1u);
    const std::string arquivo = entrega.Spooled()[0].File;
    EXPECT_EQ(ReadFile(arquivo), EscPStream(rd.Reports()[0].Pages, rd.Reports()[0].Setup));
    std::string lido;
    std::thread leitor([&] { lido = ReadFile(fifo); });
    entrega.Send();
    leitor.join();
    EXPECT_EQ(lido, EscPStream(rd.Reports()[0].Pages, rd.Reports()[0].Setup));
    EXPECT_FALSE(std::filesystem::exists(arquivo));
  }
  rd.PortaComunicacao = "/dev/full";
  THandOver entrega;
  rd.Abrir();
  rd.Imp(1, 1, "y");
  rd.Fechar();
  ASSERT_EQ(entrega.Spooled().size(), 1u);
  const std::string arquivo = entrega.Spooled()[0].File;
  try {
    entrega.Send();
    ADD_FAILURE() << "no error";
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message.find("\"" + arquivo + "\""), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("/dev/full"), std::string::npos) << e.Message;
  }
  EXPECT_TRUE(std::filesystem::exists(arquivo));
  std::filesystem::remove(arquivo);
}

// Before the print is kept its ports are opened: a FIFO nobody reads fails
// there, within its bound. A reader that closes early makes the copy fail
// with its message, never a SIGPIPE, and keeps the spool file.
TEST(THandOver, APortIsReachedBeforeTheCopyAndAReaderThatClosesEarlyFailsIt) {
  TempDir dir;
  const std::string fifo = dir / "lp0";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  PrintSettingsGuard guard;
  PrintSettings().PortWaitMs = 200;
  TRDprint rd;
  rd.UsaGerenciadorImpr = false;
  rd.PortaComunicacao = fifo;
  {
    THandOver entrega;
    rd.Abrir();
    rd.Imp(1, 1, "x");
    rd.Fechar();
    try {
      entrega.Open();
      ADD_FAILURE() << "opened";
    } catch (const EPrinter& e) {
      EXPECT_NE(e.Message.find("ninguém leu a porta"), std::string::npos) << e.Message;
    }
  }
  // A reader through a pipe of one page that takes 100 bytes and goes.
  const int leitor = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(leitor, 0) << std::strerror(errno);
  ASSERT_GT(::fcntl(leitor, F_SETPIPE_SZ, 4096), 0) << std::strerror(errno);
  THandOver entrega;
  rd.Abrir();
  for (int linha = 1; linha <= 66; ++linha) rd.Imp(linha, 1, std::string(70, 'x'));
  rd.Fechar();
  ASSERT_GT(EscPStream(rd.Reports().back().Pages, rd.Reports().back().Setup).size(), 4096u + 100u);
  entrega.Open();
  const std::string arquivo = entrega.Spooled().at(0).File;
  std::thread le([leitor] {
    char b[100];
    std::size_t lidos = 0;
    while (lidos < sizeof b) {
      const ssize_t n = ::read(leitor, b + lidos, sizeof b - lidos);
      if (n > 0) lidos += static_cast<std::size_t>(n);
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(leitor);
  });
  try {
    entrega.Send();
    ADD_FAILURE() << "sent";
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message.find(std::strerror(EPIPE)), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("\"" + arquivo + "\""), std::string::npos) << e.Message;
  }
  le.join();
  EXPECT_EQ(entrega.Kept(), std::vector<std::string>{arquivo});
  EXPECT_TRUE(std::filesystem::exists(arquivo));
  // Not left pending for the process either.
  sigset_t pendentes;
  sigemptyset(&pendentes);
  ASSERT_EQ(::sigpending(&pendentes), 0);
  EXPECT_EQ(sigismember(&pendentes, SIGPIPE), 0);
  EXPECT_EQ(RemoveSpoolFile(arquivo), TSpoolFile::Ours);
  EXPECT_FALSE(std::filesystem::exists(arquivo));
}

// CUPS's scheduler check (lpstat -r, asked when lp fails) has the
// spooler's bound: a check that never answers (stopped, whatever the load)
// is ended and tells nothing; one that answers tells what it said.
TEST(TPrintRun, TheSchedulerCheckHasTheSpoolersBound) {
  struct Caso {
    const char* nome;
    const char* lpstat;  // after it wrote its pid
    int limiteMs;
    bool parado;
  };
  const Caso casos[] = {
      {"a check that never answers", "kill -STOP $$\necho scheduler is not running\n", 300, false},
      {"a check that answers", "echo scheduler is not running\n", 120000, true},
  };
  TempDir dir;
  const std::string bin = dir / "bin", pid = dir / "pid";
  std::filesystem::create_directories(bin);
  const std::string caminho = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  struct VoltaCaminho {
    std::string caminho;
    ~VoltaCaminho() { ::setenv("PATH", caminho.c_str(), 1); }
  } volta{caminho};
  ::setenv("PATH", (bin + ":" + caminho).c_str(), 1);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::filesystem::remove(pid);
    std::ofstream(bin + "/lpstat") << "#!/bin/sh\necho $$ >'" << pid << ".parcial'\nmv '" << pid << ".parcial' '" << pid
                                   << "'\n"
                                   << c.lpstat;
    std::filesystem::permissions(bin + "/lpstat", std::filesystem::perms::owner_all);
    PrintSettingsGuard guard;
    PrintSettings().SpoolerTimeoutMs = c.limiteMs;
    EXPECT_EQ(CupsSchedulerStopped(), c.parado);
    // Ended (before or after it wrote its pid), not left stopped.
    if (std::filesystem::exists(pid)) {
      const pid_t verificacao = static_cast<pid_t>(std::stol(ReadFile(pid)));
      EXPECT_TRUE(::kill(verificacao, 0) != 0 && errno == ESRCH) << "the check " << verificacao << " still runs";
    }
  }
}

// A spool file's path is gone only when a folder of it, or the file, is not
// there, reached without a link: a file there, a link on the way (whatever
// it points at) or a path not written as a spool file's is no sign of it.
TEST(SpoolFiles, AFileIsGoneOnlyWhenNothingIsAtItsPath) {
  TempDir dir;
  const std::string nome = "quelm-spool-AbCdEf012345.prn";
  std::filesystem::create_directories(dir / "a");
  std::ofstream(dir / "a/" + nome) << "x";
  ASSERT_EQ(::symlink((dir / "nada").c_str(), (dir / "ligada").c_str()), 0);
  struct Caso {
    const char* nome;
    std::string arquivo;
    bool foi;
  };
  const Caso casos[] = {
      {"the file there", dir / "a/" + nome, false},
      {"no such file in the folder", dir / "a/quelm-spool-000000000000.prn", true},
      {"no such folder", dir / "b/c/" + nome, true},
      {"through a link to nothing", dir / "ligada/" + nome, false},
      {"a file on the way", dir / "a/" + nome + "/" + nome, false},
      {"not a spool file's name", dir / "a/notas.prn", false},
      {"a relative path", "b/" + nome, false},
      {"a NUL in a folder's name", dir / "a" + std::string("\0b/", 3) + "quelm-spool-000000000000.prn",
       false},
  };
  for (const Caso& c : casos) EXPECT_EQ(SpoolFileGone(c.arquivo), c.foi) << c.nome;
}

// A record's text of paths as its column keeps it: UTF-8 as it is (what an
// earlier release stored reads back the same), anything else marked and
// escaped into UTF-8; read back, the bytes exactly.
TEST(SpoolFiles, AStoredTextOfPathsReadsBackAsItsBytes) {
  struct Caso {
    const char* nome;
    std::string bytes, guardado;
  };
  const Caso casos[] = {
      {"ASCII", "\"/tmp/quelm-spool-AbCdEf012345.prn\"", "\"/tmp/quelm-spool-AbCdEf012345.prn\""},
      {"UTF-8", "\"/home/jo\u00E3o/tmp\"", "\"/home/jo\u00E3o/tmp\""},
      {"a backslash inside UTF-8", "\"/tmp/a\\xE3\"", "\"/tmp/a\\xE3\""},
      {"Latin-1", "\"/home/jo\xE3o/tmp\"", "\\\"/home/jo\\xE3o/tmp\""},
      {"Latin-1 beside a backslash and UTF-8", "/a\\xE3/\u00E3/\xE3", "\\/a\\x5CxE3/\u00E3/\\xE3"},
      {"a leading backslash", "\\x41", "\\\\x5Cx41"},
      {"a NUL", std::string("/a\0b", 4), "\\/a\\x00b"},
      {"a cut sequence", "/a\xC3", "\\/a\\xC3"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(prn::StoredText(c.bytes), c.guardado);
    EXPECT_EQ(prn::TextOfStored(prn::StoredText(c.bytes)), c.bytes);
  }
  // A text written otherwise is read as it is.
  EXPECT_EQ(prn::TextOfStored("\\\\xZZ\\x4"), "\\xZZ\\x4");
}
