// The preview: text rendering, the PDF (read back with poppler's tools) and
// printing from the preview.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "escp_decoder.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/print/render.h"
#include "sheet.h"
#include "test_support.h"

using namespace prn;

namespace {

std::vector<std::string> SplitPages(const std::string& text) {
  std::vector<std::string> pages(1);
  for (char c : text) {
    if (c == '\f') pages.emplace_back();
    else pages.back() += c;
  }
  if (pages.back().find_first_not_of(" \n") == std::string::npos) pages.pop_back();
  return pages;
}

TEST(PageText, OneCharacterPerCellAndTheLaterTextWins) {
  TPageSetup setup;
  setup.Linhas = 4;
  setup.Colunas = 20;
  const TPage page = {
      {2, 3, "abcdef", 0},
      {2, 5, "XY", Comprimir17},
      {1, 10, "São", Negrito},
      {4, 18, "longo demais", 0},
      {3, 1, "a\tb", 0},
  };
  EXPECT_EQ(PageText(page, setup), (std::vector<std::string>{"         São", "  abXYef", "a b",
                                                            "                 longo demais"}));
}

TEST(PageText, TextsOffThePageAreLeftOutOfEveryOutput) {
  TPageSetup setup;
  setup.Linhas = 2;
  const TPage page = {{0, 1, "zero", 0}, {1000, 1, "mil", 0}, {1, -3, "neg", 0}, {1, 1, "ok", 0}};
  EXPECT_EQ(PageText(page, setup), (std::vector<std::string>{"ok", ""}));
  EXPECT_EQ(PrintOrder(page, setup), (std::vector<TPlacement>{{1, 1, "ok", Normal10}}));
}

TEST(PageText, ALineBeyondThePageLengthExtendsThePage) {
  TPageSetup setup;
  setup.Linhas = 2;
  const auto lines = PageText({{5, 1, "rodapé", 0}}, setup);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "rodapé");
}

// The paper (the ESC/P stream read back), the text preview and the PDF
// preview of one page, cell by cell.
struct TSheets {
  std::vector<std::string> Paper, Text, Pdf;
};
TSheets Sheets(const TPage& page, const TPageSetup& setup, const TempDir& dir) {
  const TDecodedEscP d = DecodeEscP(EscPStream({page}, setup));
  const std::string pdf = dir / "sheet.pdf";
  std::ofstream(pdf, std::ios::binary) << ReportPdf({page}, setup);
  return {PaperLines(d.Pages.at(0), d.DefaultFormat), Trimmed(PageText(page, setup)),
          PdfLines(pdf, DefaultPitch(setup), setup.LPP == Oito ? 8 : 6).at(0)};
}

// Texts struck over one another as the printer strikes them: in print order
// (line, then column), a blank leaving what is under it.
TEST(Sheets, APlacementsBlanksLeaveWhatTheLineHoldsOnPaperAndInBothPreviews) {
  struct Case {
    const char* name;
    std::vector<TPlacement> line;  // on line 1, in call order
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"a figure right-justified over the code before it",
       {{1, 1, "   5101", 0}, {1, 7, "  106.904,07", 0}},
       "   5101 106.904,07"},
      {"a text called later at an earlier column", {{1, 5, "XY", 0}, {1, 3, "ab  ef", 0}}, "  abXYef"},
      {"a control character", {{1, 1, "ab", 0}, {1, 2, "\tc", 0}}, "abc"},
  };
  TPageSetup setup;
  TPage page;
  for (size_t i = 0; i < cases.size(); ++i)
    for (TPlacement p : cases[i].line) {
      p.Linha = static_cast<int>(i) + 1;
      page.push_back(p);
    }
  TempDir dir;
  const TSheets sheets = Sheets(page, setup, dir);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(sheets.Paper.at(i), cases[i].shown);
    EXPECT_EQ(sheets.Text.at(i), cases[i].shown);
    EXPECT_EQ(sheets.Pdf.at(i), cases[i].shown);
  }
}

// A character PC 850 lacks reaches the paper as its fallback, and both
// previews show that fallback, not the character typed.
TEST(Sheets, WhatTheCodePageLacksShowsAsItsFallbackOnPaperAndInBothPreviews) {
  struct Case {
    std::string typed, shown;
  };
  const std::vector<Case> cases = {
      {"Preço: € 5,00", "Preço: E 5,00"},
      {"“aspas” ‘simples’ «sinais»", "\"aspas\" 'simples' «sinais»"},
      {"ŒUVRE œuf Šarka žal Łódź ŝ", "OUVRE ouf Sarka zal Lódz s"},
      {"a – b — c… • d", "a - b - c. * d"},
      {"sem\u00a0quebra", "sem quebra"},
      {"™ ‰ 中", "? ? ?"},
      {"São João, AÇÃO, º ª °", "São João, AÇÃO, º ª °"},
  };
  TPageSetup setup;
  TPage page;
  for (size_t i = 0; i < cases.size(); ++i) page.push_back({static_cast<int>(i) + 1, 3, cases[i].typed, 0});
  TempDir dir;
  const TSheets sheets = Sheets(page, setup, dir);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].typed);
    const std::string shown = "  " + cases[i].shown;
    EXPECT_EQ(sheets.Paper.at(i), shown);
    EXPECT_EQ(sheets.Text.at(i), shown);
    EXPECT_EQ(sheets.Pdf.at(i), shown);
  }
}

// A letter typed with separate accent marks prints as the one letter
// (composed), and a letter the table lacks as the nearest it has: the
// letter with those of its accents the table has, else its plain letter;
// the same on paper and in both previews, each letter one column.
TEST(Sheets, DecomposedAndOutsideTheTableLettersPrintTheNearestLetterOnPaperAndInBothPreviews) {
  struct Case {
    std::string typed, shown;
  };
  const std::vector<Case> cases = {
      {"JOA\u0303O", "JOÃO"},
      {"AC\u0327OUGUE SA\u0303O JOA\u0303O", "AÇOUGUE SÃO JOÃO"},
      {"e\u0301 E\u0302 u\u0308 n\u0303 a\u0300", "é Ê ü ñ à"},
      {"TRE\u0302S|", "TRÊS|"},
      // the marks in either order, only the one the table has kept
      {"e\u0323\u0302 e\u0302\u0323 \u1EC7", "ê ê ê"},
      // no letter of the table carries these marks: the letter alone
      {"A\u030B o\u030B \u0151 \u0150 u\u0328|", "A o o O u|"},
      {"Ł ł Đ đ Ħ Œ œ Ŋ", "L l D d H O o N"},
      {"ș ț ǎ Ǧ ȁ ẞ ǅ", "s t a G a S D"},
      // a mark with no letter before it takes no column
      {"\u0303x \u0301y", "x y"},
  };
  TPageSetup setup;
  TPage page;
  for (size_t i = 0; i < cases.size(); ++i) page.push_back({static_cast<int>(i) + 1, 3, cases[i].typed, 0});
  TempDir dir;
  const TSheets sheets = Sheets(page, setup, dir);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].typed);
    const std::string shown = "  " + cases[i].shown;
    EXPECT_EQ(sheets.Paper.at(i), shown);
    EXPECT_EQ(sheets.Text.at(i), shown);
    EXPECT_EQ(sheets.Pdf.at(i), shown);
  }
}

class Preview : public ::testing::Test {
 protected:
  void SetUp() override {
    rd.TamanhoQteLinhas = 66;
    rd.TamanhoQteColunas = 80;
    rd.TamanhoQteLPP = Seis;
    rd.FonteTamanhoPadrao = S10cpp;
    rd.OpcoesPreview.Preview = true;
    rd.PreviewFolder = dir.path();
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = dir / "porta.prn";
    rd.Dialogs.Preview = [this](TRDprint&, const TPreviewFiles& f) {
      shown.push_back(f);
      return printFromPreview;
    };
  }
  void Layout() {
    rd.Abrir();
    rd.Imp(1, 1, "NOTA FISCAL");
    rd.ImpF(1, 60, "Nº 000123", Negrito | Expandido);
    rd.ImpF(5, 1, "Cliente: São João Alimentos Ltda", Comprimir17);
    rd.ImpF(5, 50, "CNPJ 12.345.678/0001-90", Comprimir12 | Italico);
    rd.ImpF(10, 20, "sublinhado", Sublinhado);
    rd.Imp(66, 1, "última linha");
    rd.NovaPagina();
    rd.ImpF(3, 5, "A TRANSPORTAR....", Comprimir20);
    rd.Imp(3, 40, "1.234,56");
  }

  TempDir dir;
  TRDprint rd;
  std::vector<TPreviewFiles> shown;
  bool printFromPreview = false;
};

TEST_F(Preview, WritesThePdfAndTheTextAndPrintsNothing) {
  Layout();
  ASSERT_TRUE(rd.Fechar());
  ASSERT_EQ(shown.size(), 1u);
  const TReport& r = rd.Reports().at(0);
  EXPECT_TRUE(r.Previewed);
  EXPECT_FALSE(r.Printed);
  EXPECT_EQ(shown[0].Pdf, r.PdfFile);
  EXPECT_EQ(shown[0].Pages, 2);
  EXPECT_EQ(r.PdfFile.rfind(dir.path(), 0), 0u);
  EXPECT_EQ(ReadFile(r.TextFile), ReportText(r.Pages, r.Setup));
  EXPECT_FALSE(rtl::FileExists(dir / "porta.prn"));
}

TEST_F(Preview, ThePdfReadsBackAsTheTextRendering) {
  Layout();
  ASSERT_TRUE(rd.Fechar());
  const TReport& r = rd.Reports().at(0);
  const std::vector<std::string> info = Words(RunOutput("pdfinfo '" + r.PdfFile + "'"));
  EXPECT_THAT(info, ::testing::Contains("Pages: 2"));
  // 80 columns at 10 cpi by 66 lines at 6 lpi: 8 x 11 inches.
  EXPECT_THAT(info, ::testing::Contains("Page size: 576 x 792 pts"));
  const std::vector<std::string> pdfPages = SplitPages(RunOutput("pdftotext -layout -enc UTF-8 '" + r.PdfFile + "' -"));
  ASSERT_EQ(pdfPages.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    std::string text;
    for (const auto& line : PageText(r.Pages[i], r.Setup)) text += line + "\n";
    EXPECT_EQ(Words(pdfPages[i]), Words(text)) << "page " << i + 1;
  }
}

TEST_F(Preview, ThePageSizeFollowsTheGeometry) {
  rd.TamanhoQteLinhas = 88;
  rd.TamanhoQteColunas = 165;
  rd.TamanhoQteLPP = Oito;
  rd.FonteTamanhoPadrao = S20cpp;
  rd.Abrir();
  rd.Imp(1, 1, "x");
  ASSERT_TRUE(rd.Fechar());
  // 165 columns at 20 cpi by 88 lines at 8 lpi: 8.25 x 11 inches.
  EXPECT_THAT(Words(RunOutput("pdfinfo '" + rd.Reports().at(0).PdfFile + "'")),
              ::testing::Contains("Page size: 594 x 792 pts"));
}

struct PrintButtonCase {
  TBotaoImprimir button;
  bool userPrints;
  bool printed;
};

class PrintButtonTest : public Preview, public ::testing::WithParamInterface<PrintButtonCase> {};

TEST_P(PrintButtonTest, ThePreviewPrintsOnlyThroughAnActiveButton) {
  const PrintButtonCase& c = GetParam();
  rd.OpcoesPreview.BotaoImprimir = c.button;
  printFromPreview = c.userPrints;
  Layout();
  ASSERT_TRUE(rd.Fechar());
  EXPECT_EQ(shown.size(), 1u);
  const TReport& r = rd.Reports().at(0);
  EXPECT_EQ(r.Printed, c.printed);
  EXPECT_EQ(rtl::FileExists(dir / "porta.prn"), c.printed);
  if (c.printed) {
    EXPECT_EQ(ReadFile(dir / "porta.prn"), EscPStream(r.Pages, r.Setup));
  }
}

INSTANTIATE_TEST_SUITE_P(Buttons, PrintButtonTest,
                         ::testing::Values(PrintButtonCase{Ativo, true, true}, PrintButtonCase{Ativo, false, false},
                                           PrintButtonCase{Inativo, true, false},
                                           PrintButtonCase{Invisivel, true, false}));

std::set<std::string> Nomes(const std::string& pasta) {
  std::set<std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(pasta)) out.insert(e.path().filename().string());
  return out;
}

// Links planted in the preview folder at the names a process id and a
// count would give are never written through: each preview takes names of
// its own that cannot be guessed, and leaves nothing else.
TEST_F(Preview, PlantedLinksAreNotFollowedAndTheNamesCannotBeGuessed) {
  rd.SetName("RDprint1");
  const std::string vitima = dir / "vitima.txt";
  std::ofstream(vitima) << "intacta";
  std::set<std::string> plantados{"vitima.txt"};
  for (int n = 1; n <= 200; ++n)
    for (const char* ext : {".pdf", ".txt"}) {
      const std::string nome = "RDprint1-" + std::to_string(::getpid()) + "-" + std::to_string(n) + ext;
      std::filesystem::create_symlink(vitima, dir / nome);
      plantados.insert(nome);
    }
  TPrintRun execucao;
  std::set<std::string> escritos;
  for (int i = 0; i < 3; ++i) {
    Layout();
    ASSERT_TRUE(rd.Fechar());
    const TReport& r = rd.Reports().back();
    for (const std::string& arquivo : {r.PdfFile, r.TextFile}) {
      const std::string nome = std::filesystem::path(arquivo).filename().string();
      EXPECT_EQ(plantados.count(nome), 0u) << nome;
      EXPECT_FALSE(std::filesystem::is_symlink(arquivo)) << nome;
      EXPECT_TRUE(escritos.insert(nome).second) << nome;
    }
    EXPECT_EQ(ReadFile(r.TextFile), ReportText(r.Pages, r.Setup));
  }
  EXPECT_EQ(ReadFile(vitima), "intacta");
  std::set<std::string> esperados = plantados;
  esperados.insert(escritos.begin(), escritos.end());
  EXPECT_EQ(Nomes(dir.path()), esperados);
  EXPECT_EQ(execucao.Previews().size(), 6u);
}

// A text longer than the PDF library takes: the preview is refused naming
// where the text stands and writes nothing; the printer stream and the text
// rendering take it whole.
TEST_F(Preview, ATextTooLongForThePdfIsRefusedByItsPlaceAndLeavesNoFile) {
  const std::string longo = "PLACA-" + std::string(100000, 'A');
  Layout();
  rd.Imp(7, 3, longo);
  try {
    rd.Fechar();
    ADD_FAILURE() << "previewed";
  } catch (const EPrinter& e) {
    EXPECT_NE(e.Message.find("O texto da página 2, linha 7, coluna 3 (\"PLACA-AAAAAAAAAAAAAA...\", 100006 caracteres)"),
              std::string::npos)
        << e.Message;
  }
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Nomes(dir.path()), std::set<std::string>{});
  const TReport& r = rd.Reports().back();
  EXPECT_NE(ReportText(r.Pages, r.Setup).find(longo), std::string::npos);
  rd.OpcoesPreview.Preview = false;
  rd.Abrir();
  rd.Imp(7, 3, longo);
  ASSERT_TRUE(rd.Fechar());
  EXPECT_NE(ReadFile(dir / "porta.prn").find(longo), std::string::npos);
}

// The disk fills up while the preview is written (here the process's file
// size limit, between the size of the PDF and that of the text): the PDF
// already written goes too, and the failure is told.
TEST_F(Preview, APreviewThatCannotBeWrittenWholeLeavesNoFile) {
  rd.Abrir();
  for (int pagina = 0; pagina < 5; ++pagina) {
    for (int linha = 1; linha <= 60; ++linha) rd.Imp(linha, 1, "LINHA " + std::to_string(linha) + std::string(60, '.'));
    rd.NovaPagina();
  }
  const std::size_t pdf = ReportPdf(rd.Pages(), rd.PageSetup()).size();
  ASSERT_LT(pdf + 64, ReportText(rd.Pages(), rd.PageSetup()).size());
  rlimit antes{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &antes), 0);
  const auto sinal = ::signal(SIGXFSZ, SIG_IGN);
  rlimit pouco = antes;
  pouco.rlim_cur = pdf + 64;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &pouco), 0);
  bool recusada = false;
  try {
    rd.Fechar();
  } catch (const EPrinter& e) {
    recusada = e.Message.find("Não foi possível gravar a visualização em \"" + dir.path() + "\"") != std::string::npos;
  }
  ::setrlimit(RLIMIT_FSIZE, &antes);
  ::signal(SIGXFSZ, sinal);
  EXPECT_TRUE(recusada);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Nomes(dir.path()), std::set<std::string>{});
}

TEST_F(Preview, AnUnwritablePreviewFolderRaises) {
  rd.PreviewFolder = dir / "nao-existe";
  Layout();
  EXPECT_THROW(rd.Fechar(), EPrinter);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(rd.Aberto());
}

}  // namespace
