// The preview: text rendering, the PDF (read back with poppler's tools) and
// printing from the preview.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/print/rdprint.h"
#include "platform/print/render.h"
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

TEST_F(Preview, AnUnwritablePreviewFolderRaises) {
  rd.PreviewFolder = dir / "nao-existe";
  Layout();
  EXPECT_THROW(rd.Fechar(), EPrinter);
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(rd.Aberto());
}

}  // namespace
