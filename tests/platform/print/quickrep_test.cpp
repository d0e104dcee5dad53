// The listing report model: pages, bands, printables, PDF and text.
#include "platform/print/quickrep.h"

#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/rtl/datetime.h"
#include "test_support.h"

using namespace prn;

namespace {

// Rows of name -> text.
class Rows : public IRowSource {
 public:
  // Takes the rows by value and moves them in, so a fixture owns its data. The cursor starts on
  // the first row even before First() is called.
  explicit Rows(std::vector<std::map<std::string, std::string>> rows) : rows_(std::move(rows)) {}
  void First() override { at_ = 0; ++firsts; }
  // Moves without a bound; callers must ask Eof() before reading.
  void Next() override { ++at_; }
  // With no rows this is true at once, since 0 >= 0, which is how Numbered(0) stands for an empty
  // data set.
  bool Eof() const override { return at_ >= rows_.size(); }
  // Both lookups use at(), so reading past the last row or asking for a field the row lacks throws
  // instead of giving an empty text.
  std::string FieldText(const std::string& field) const override { return rows_.at(at_).at(field); }
  int firsts = 0;

 private:
  std::vector<std::map<std::string, std::string>> rows_;
  size_t at_ = 0;
};

// Codes and names count from 1: Numbered(2) gives "1"/"Cliente 1" and "2"/"Cliente 2". Zero gives
// no rows at all.
Rows Numbered(int n) {
  std::vector<std::map<std::string, std::string>> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({{"CODIGO", std::to_string(i)}, {"NOME", "Cliente " + std::to_string(i)}});
  return Rows(rows);
}

// A listing frame: page header with logo and title, a title band, column
// headers, one detail band and a footer with the date and page number.
struct Listing {
  // Must stay the first member: members are initialised in the order they are declared, and every
  // band and printable below is built with the address of this report.
  TQuickRep rep;
  TQRBand* header = new TQRBand(&rep);
  TQRBand* title = new TQRBand(&rep);
  TQRBand* columns = new TQRBand(&rep);
  TQRBand* detail = new TQRBand(&rep);
  TQRBand* footer = new TQRBand(&rep);
  TQRImage* logo = new TQRImage(&rep);
  TQRLabel* caption = new TQRLabel(&rep);
  TQRDBText* code = new TQRDBText(&rep);
  TQRDBText* name = new TQRDBText(&rep);
  TQRSysData* page = new TQRSysData(&rep);
  TQRSysData* date = new TQRSysData(&rep);

  // The sizes set here are the numbers the tests below compute with. Changing a Height moves the
  // expected tops and the rows that fit a page; changing a Left or Width moves the expected text
  // columns.
  Listing() {
    header->BandType = rbPageHeader;
    header->Height = 40;
    title->BandType = rbTitle;
    title->Height = 30;
    columns->BandType = rbColumnHeader;
    columns->Height = 20;
    detail->BandType = rbDetail;
    detail->Height = 20;
    footer->BandType = rbPageFooter;
    footer->Height = 30;
    for (TQRBand* b : {header, title, columns, detail, footer}) b->SetParent(&rep);

    logo->SetParent(header);
    logo->Width = 64;
    logo->Height = 32;
    logo->Stretch = true;
    caption->SetParent(header);
    caption->Caption = "Título do Relatório";
    caption->Font.Size = 14;
    // A fixed box instead of one fitted to the text: Width then counts, both for aligning to the
    // right and for cutting what is too long.
    caption->AutoSize = false;
    caption->Left = 300;
    caption->Width = 400;
    caption->Alignment = taRightJustify;

    auto* heading = new TQRLabel(&rep);
    heading->SetParent(title);
    heading->Caption = "Clientes ativos";
    heading->Left = 8;

    auto* h1 = new TQRLabel(&rep);
    h1->SetParent(columns);
    h1->Caption = "Código";
    h1->Font.Bold = true;
    h1->AutoSize = false;
    // Same Left, Width and alignment as the code field of the detail band, so that the heading
    // stands over its column. The name column below repeats this with 91 and 200.
    h1->Left = 1;
    h1->Width = 80;
    h1->Alignment = taRightJustify;
    auto* h2 = new TQRLabel(&rep);
    h2->SetParent(columns);
    h2->Caption = "Nome";
    h2->Font.Bold = true;
    h2->AutoSize = false;
    h2->Left = 91;
    h2->Width = 200;

    code->SetParent(detail);
    code->DataField = "CODIGO";
    code->AutoSize = false;
    code->Left = 1;
    code->Width = 80;
    code->Alignment = taRightJustify;
    name->SetParent(detail);
    name->DataField = "NOME";
    name->AutoSize = false;
    name->Left = 91;
    name->Width = 200;

    auto* issued = new TQRLabel(&rep);
    issued->SetParent(footer);
    issued->Caption = "Emissão:";
    issued->Left = 400;
    date->SetParent(footer);
    date->Data = qrsDate;
    date->Left = 480;
    auto* pageLabel = new TQRLabel(&rep);
    pageLabel->SetParent(footer);
    pageLabel->Caption = "Página:";
    pageLabel->Left = 600;
    page->SetParent(footer);
    page->Data = qrsPageNumber;
    page->Left = 680;
  }

  // Takes the page number counted from 1, as the report shows it. Page 0 or one past the last
  // makes at() throw.
  std::vector<TQRBandType> BandTypes(int pageNumber) const {
    std::vector<TQRBandType> out;
    for (const auto& b : rep.Pages().at(static_cast<size_t>(pageNumber - 1)).Bands) out.push_back(b.BandType);
    return out;
  }
};

class ClockGuard {
 public:
  // Fixes the clock the report reads its date from, so the guard has to exist before Prepare()
  // lays the pages out.
  explicit ClockGuard(rtl::TDateTime at) {
    rtl::SetClock([at] { return at; });
  }
  // Goes back to no replacement clock, not to the one set before; an inner guard would therefore
  // end an outer one's effect too.
  ~ClockGuard() { rtl::SetClock(nullptr); }
};

// A4 is 210 x 297 mm, which at 96 pixels an inch is 793.7 x 1122.5, rounded to 794 x 1123. The
// band width leaves a margin of 38 at each side: 794 - 76 = 718.
TEST(QuickRep, A4PortraitAndLandscapeInScreenPixels) {
  TQuickRep rep;
  EXPECT_EQ(rep.PageWidthPx(), 794);
  EXPECT_EQ(rep.PageHeightPx(), 1123);
  EXPECT_EQ(rep.BandWidthPx(), 718);
  TQRBand band;
  band.SetParent(&rep);
  EXPECT_EQ(band.Width(), 718);
  rep.Page.Orientation = poLandscape;
  EXPECT_EQ(rep.PageWidthPx(), 1123);
  EXPECT_EQ(rep.PageHeightPx(), 794);
  // The same band, asked again after the page was turned, gives 1123 - 76 = 1047: its width
  // follows the page and is not fixed when the parent is set.
  EXPECT_EQ(band.Width(), 1047);
}

TEST(QuickRep, BandsStackDownThePageAndDetailsBreakToTheNextPage) {
  Listing l;
  Rows rows = Numbered(100);
  l.rep.DataSet = &rows;
  l.rep.Prepare();
  // Body from the top margin (38) to the footer (1123 - 38 - 30 = 1055):
  // page 1 holds 46 rows below header, title and column header; page 2,
  // without the title, 47; page 3 the last 7.
  ASSERT_EQ(l.rep.PageCount(), 3);
  std::vector<TQRBandType> first = {rbPageHeader, rbTitle, rbColumnHeader};
  first.insert(first.end(), 46, rbDetail);
  first.push_back(rbPageFooter);
  EXPECT_EQ(l.BandTypes(1), first);
  std::vector<TQRBandType> last = {rbPageHeader, rbColumnHeader};
  last.insert(last.end(), 7, rbDetail);
  last.push_back(rbPageFooter);
  EXPECT_EQ(l.BandTypes(3), last);
  EXPECT_EQ(l.BandTypes(2).size(), 2u + 47u + 1u);

  const auto& bands = l.rep.Pages()[0].Bands;
  EXPECT_EQ(bands[0].Top, 38);
  EXPECT_EQ(bands[1].Top, 78);
  EXPECT_EQ(bands[2].Top, 108);
  EXPECT_EQ(bands[3].Top, 128);
  // The 46th and last row of page 1: its top is 1028 and its end 1048. The 7 pixels left before
  // the footer at 1055 cannot hold another row of 20.
  EXPECT_EQ(bands[48].Top, 128 + 45 * 20);
  EXPECT_EQ(bands.back().Top, 1055);
  // The footer keeps its place at the bottom even on the short last page, where the rows end at 98
  // + 7 * 20 = 238.
  EXPECT_EQ(l.rep.Pages()[2].Bands.back().Top, 1055);
}

// Widths are in pixels, 8 to a character, and letters are counted rather than bytes: "parâmetro"
// is 9 characters. An empty text still yields one empty line, CR LF counts as one break, and a run
// of blanks at a break leaves no empty line.
TEST(QuickRep, WrapTextBreaksAtLineBreaksThenBlanksAndCutsLongWords) {
  struct Case {
    const char* text;
    int width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", 80, {""}},
      {"curto", 80, {"curto"}},
      {"conta sem parâmetro", 80, {"conta sem", "parâmetro"}},  // 10 characters a line
      {"uma\r\nduas\ntrês", 80, {"uma", "duas", "três"}},
      {"abcdefghijklmnopqrstuvwxyz", 80, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
      {"a  b", 8, {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(WrapText(c.text, c.width), c.lines);
  }
}

// "Frigorífico" has 11 characters, so it is cut after 10; the "o" left over starts the next line
// with "do Vale". That makes three lines of 16 pixels, and the band grows from 20 to 48.
TEST(QuickRep, AMemoGrowsItsBandAndTheRowsBelowMoveDown) {
  Listing l;
  l.name->WordWrap = true;
  l.name->Width = 80;  // 10 characters a line
  l.name->Height = 16;
  Rows rows({{{"CODIGO", "1"}, {"NOME", "Frigorífico do Vale Verde"}},
             {{"CODIGO", "2"}, {"NOME", "Curto"}}});
  l.rep.DataSet = &rows;
  l.rep.Prepare();
  ASSERT_EQ(l.rep.PageCount(), 1);
  const TQRLaidPage& page = l.rep.Pages()[0];
  std::vector<std::pair<int, std::string>> nomes;
  // Each wrapped line is an item of its own with the same Source, so one field gives as many items
  // as it has lines.
  for (const auto& it : page.Items)
    if (it.Source == l.name) nomes.emplace_back(it.Top, it.Texto);
  const int top = page.Bands[3].Top;
  EXPECT_EQ(page.Bands[3].Height, 48);
  EXPECT_EQ(page.Bands[4].Top, top + 48);
  EXPECT_EQ(page.Bands[4].Height, 20);  // a short text keeps the band's own height
  EXPECT_EQ(nomes, (std::vector<std::pair<int, std::string>>{
                       {top, "Frigorífic"}, {top + 16, "o do Vale"}, {top + 32, "Verde"}, {top + 48, "Curto"}}));
  const auto text = l.rep.PageText(1);
  // The code is right-aligned in cells 0 to 9 and the name starts at cell 11 (91 / 8). The
  // continuation lines therefore have 11 blanks, and the code is not repeated on them.
  const auto at = std::find(text.begin(), text.end(), "         1 Frigorífic");
  ASSERT_NE(at, text.end()) << l.rep.ToText();
  ASSERT_LT(at + 3, text.end());
  EXPECT_EQ(*(at + 1), "           o do Vale");
  EXPECT_EQ(*(at + 2), "           Verde");
  EXPECT_EQ(*(at + 3), "         2 Curto");
}

// The page break must use the grown height: 927 / 80 leaves room for 11 rows, and the twelfth
// would end at 128 + 12 * 80 = 1088, beyond the footer's top at 1055.
TEST(QuickRep, TallMemoRowsBreakThePageByTheirGrownHeight) {
  Listing l;
  l.name->WordWrap = true;
  l.name->Width = 80;
  l.name->Height = 16;
  // Rows of 5 lines (80 pixels): the body below the headers (1055 - 128)
  // holds 11 of them.
  std::vector<std::map<std::string, std::string>> data;
  for (int i = 1; i <= 12; ++i) data.push_back({{"CODIGO", std::to_string(i)}, {"NOME", std::string(50, 'x')}});
  Rows rows(data);
  l.rep.DataSet = &rows;
  l.rep.Prepare();
  ASSERT_EQ(l.rep.PageCount(), 2);
  EXPECT_EQ(l.BandTypes(1).size(), 3u + 11u + 1u);
  EXPECT_EQ(l.BandTypes(2).size(), 2u + 1u + 1u);
}

// With 50 rows, 46 go on page 1 and 4 on page 2. The names must come out once each in row order,
// while page number and date, being in the footer, come once per page.
TEST(QuickRep, DataAndSystemFieldsTakeTheirRowAndPage) {
  ClockGuard clock(rtl::EncodeDate(2024, 3, 9));
  Listing l;
  Rows rows = Numbered(50);
  l.rep.DataSet = &rows;
  l.rep.Prepare();
  ASSERT_EQ(l.rep.PageCount(), 2);
  std::vector<std::string> names, pages, dates;
  for (const auto& p : l.rep.Pages())
    for (const auto& it : p.Items) {
      if (it.Source == l.name) names.push_back(it.Texto);
      if (it.Source == l.page) pages.push_back(it.Texto);
      if (it.Source == l.date) dates.push_back(it.Texto);
    }
  ASSERT_EQ(names.size(), 50u);
  EXPECT_EQ(names.front(), "Cliente 1");
  EXPECT_EQ(names.back(), "Cliente 50");
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(dates, (std::vector<std::string>{"09/03/2024", "09/03/2024"}));
}

TEST(QuickRep, TheTextRenderingAlignsAndCutsToTheWidth) {
  ClockGuard clock(rtl::EncodeDate(2024, 3, 9));
  Listing l;
  Rows rows(std::vector<std::map<std::string, std::string>>{
      {{"CODIGO", "7"}, {"NOME", "Frigorífico São João de Nome Muito Comprido"}}});
  l.rep.DataSet = &rows;
  l.rep.Prepare();
  const auto text = l.rep.PageText(1);
  // Character cells of 8 pixels from the left margin, lines of 16 from the
  // page top: header band (top 38, 40 high) on lines 2-4, title 5-6, column
  // header 7, the detail 8, the footer (top 1055) 66-67.
  ASSERT_EQ(text.size(), 68u);
  // The box starts at 300 / 8 = 37.5, rounded to cell 38, and is 50 cells wide. The title has 19
  // characters, so 38 + 50 - 19 = 69 blanks come before it.
  EXPECT_EQ(text[2], std::string(69, ' ') + "Título do Relatório");  // right-aligned in 50 cells from cell 38
  EXPECT_EQ(text[5], " Clientes ativos");                          // auto-sized, uncut
  EXPECT_EQ(text[7], "    Código Nome");
  EXPECT_EQ(text[8], "         7 Frigorífico São João de N");  // cut to 25 cells
  // The footer's Lefts of 400, 480, 600 and 680 become cells 50, 60, 75 and 85. "Emissão:" ends at
  // 58, which leaves two blanks before the date, and so on along the line.
  EXPECT_EQ(text[66], std::string(50, ' ') + "Emissão:  09/03/2024     Página:   1");
  // Lines within a band but without text, and those between bands, are empty strings, not runs of
  // blanks.
  for (int i : {0, 1, 3, 4, 6, 9, 65, 67}) EXPECT_EQ(text[static_cast<size_t>(i)], "") << i;
}

// The text of a page (what the preview shows on a terminal) has a blank
// for a control character, a bidirectional control and a line or paragraph
// separator: none acts, none turns the line around, none breaks it.
TEST(QuickRep, TheTextRenderingBlanksControlAndBidirectionalCharacters) {
  Listing l;
  Rows rows(std::vector<std::map<std::string, std::string>>{
      {{"CODIGO", "7"}, {"NOME", "Cliente\u202E\u2066 Ltda\x1B[2J\u200F\u061C!\u2028x\u2029"}}});
  l.rep.DataSet = &rows;
  l.rep.Prepare();
  const auto text = l.rep.PageText(1);
  ASSERT_GT(text.size(), 8u);
  // Each such character becomes exactly one blank, so the columns hold: the two after "Cliente"
  // and the real blank make three. The rest of the escape sequence, "[2J", stays as plain text,
  // and the blank for the final separator does not show at the line's end.
  EXPECT_EQ(text[8], "         7 Cliente   Ltda [2J  ! x");
}

// PrintIfEmpty decides between one page with every band but the detail and no page at all, not
// even a page with only a header.
TEST(QuickRep, AnEmptyDataSetPrintsTheFrameOrNothing) {
  for (bool printIfEmpty : {true, false}) {
    SCOPED_TRACE(printIfEmpty);
    Listing l;
    Rows rows = Numbered(0);
    l.rep.DataSet = &rows;
    l.rep.PrintIfEmpty = printIfEmpty;
    l.rep.Prepare();
    if (!printIfEmpty) {
      EXPECT_EQ(l.rep.PageCount(), 0);
      continue;
    }
    ASSERT_EQ(l.rep.PageCount(), 1);
    EXPECT_EQ(l.BandTypes(1), (std::vector<TQRBandType>{rbPageHeader, rbTitle, rbColumnHeader, rbPageFooter}));
  }
}

TEST(QuickRep, BeforePrintEventsCanLeaveOutABandOrTheReport) {
  Listing l;
  Rows rows = Numbered(60);
  l.rep.DataSet = &rows;
  int headerCalls = 0;
  // The event is asked once per page, and its answer holds for that page alone.
  l.header->BeforePrint = [&](TQRBand* sender, bool& print) {
    EXPECT_EQ(sender, l.header);
    ++headerCalls;
    print = headerCalls == 1;  // only on the first page
  };
  l.rep.Prepare();
  ASSERT_EQ(l.rep.PageCount(), 2);
  EXPECT_EQ(headerCalls, 2);
  EXPECT_EQ(l.BandTypes(2).front(), rbColumnHeader);
  // A band left out takes no height: the column header moves up to the top margin at 38 instead of
  // standing below a gap of 40.
  EXPECT_EQ(l.rep.Pages()[1].Bands.front().Top, 38);

  l.rep.BeforePrint = [](TQuickRep*, bool& print) { print = false; };
  l.rep.Prepare();
  // Preparing again replaces the two pages laid out before; a refused report does not keep the old
  // ones.
  EXPECT_EQ(l.rep.PageCount(), 0);
}

// A disabled title gives up its place, so the column header is the second band. A disabled field
// yields no item while its detail band is still printed.
TEST(QuickRep, DisabledBandsAndPrintablesAreLeftOut) {
  Listing l;
  Rows rows = Numbered(3);
  l.rep.DataSet = &rows;
  l.title->Enabled = false;
  l.code->Enabled = false;
  l.rep.Prepare();
  EXPECT_EQ(l.BandTypes(1).at(1), rbColumnHeader);
  for (const auto& it : l.rep.Pages()[0].Items) EXPECT_NE(it.Source, l.code);
}

// Bands and printables may be deleted before the report is: each takes itself off the list that
// holds it, leaving 4 of 5 bands, and the caption alone in the header. The deleted pointers in the
// fixture must not be used afterwards.
TEST(QuickRep, FreeingABandTakesItOffTheReport) {
  Listing l;
  delete l.title;
  EXPECT_EQ(l.rep.Bands().size(), 4u);
  delete l.logo;
  EXPECT_EQ(l.header->Printables().size(), 1u);
}

TEST(Picture, LoadsJpegAndBmpLogos) {
  TPicture jpg;
  jpg.LoadFromFile("logo.jpg");
  ASSERT_EQ(jpg.Width(), 16);
  ASSERT_EQ(jpg.Height(), 8);
  // JPEG is lossy, so its colours are compared with a tolerance; the BMP below has to match
  // exactly.
  auto near = [](int a, int b) { return std::abs(a - b) < 24; };
  const auto& p = jpg.Rgb();
  EXPECT_TRUE(near(p[0], 255) && near(p[1], 0) && near(p[2], 0));                   // left: red
  // Pixels are three bytes each, red, green, blue, row after row from the top; 15 * 3 is the last
  // pixel of the 16 in the first row.
  EXPECT_TRUE(near(p[15 * 3], 0) && near(p[15 * 3 + 1], 0) && near(p[15 * 3 + 2], 255));  // right: blue

  TPicture bmp;
  bmp.LoadFromFile("logo.bmp");
  ASSERT_EQ(bmp.Width(), 16);
  ASSERT_EQ(bmp.Height(), 8);
  const auto& q = bmp.Rgb();
  EXPECT_EQ((std::vector<uint8_t>{q[0], q[1], q[2]}), (std::vector<uint8_t>{255, 0, 0}));
  EXPECT_EQ((std::vector<uint8_t>{q[15 * 3], q[15 * 3 + 1], q[15 * 3 + 2]}), (std::vector<uint8_t>{0, 0, 255}));
  const size_t bottom = 7 * 16 * 3;  // the file's first row is the picture's last
  EXPECT_EQ((std::vector<uint8_t>{q[bottom], q[bottom + 1], q[bottom + 2]}), (std::vector<uint8_t>{0, 255, 0}));
}

TEST(Picture, ABrokenPictureRaisesAndLeavesThePictureAsItWas) {
  TPicture pic;
  pic.LoadFromFile("logo.bmp");
  const std::string jpeg = ReadFile("logo.jpg");
  const std::string bmp = ReadFile("logo.bmp");
  // Another format, a JPEG and a BMP cut short, and no bytes at all. All must raise before the
  // picture already loaded is replaced, so its width stays 16.
  for (const std::string& bad : {std::string("GIF89a"), jpeg.substr(0, 100), bmp.substr(0, 60), std::string()}) {
    EXPECT_THROW(pic.LoadFromBytes(bad), EPrinter);
    EXPECT_EQ(pic.Width(), 16);
  }
  // A file that cannot be found raises the file error, not the EPrinter raised for bad contents.
  EXPECT_THROW(pic.LoadFromFile("nao-existe.jpg"), rtl::EInOutError);
}

// Reads the PDF back with the pdfinfo, pdftotext and pdfimages tools, which must be installed
// where the test runs.
TEST(QuickRep, PdfHasA4PagesTheTextsAndTheLogoOnce) {
  ClockGuard clock(rtl::EncodeDate(2024, 3, 9));
  TempDir dir;
  for (TPrinterOrientation orientation : {poPortrait, poLandscape}) {
    SCOPED_TRACE(orientation);
    Listing l;
    l.logo->Picture.LoadFromFile("logo.jpg");
    // Enough rows for several pages either way up. In portrait they divide into 46, 47 and 27; in
    // landscape, where the footer starts at 726, into 29, 31, 31 and 29.
    Rows rows = Numbered(120);
    l.rep.DataSet = &rows;
    l.rep.Page.Orientation = orientation;
    l.rep.Prepare();
    const std::string path = dir / (orientation == poPortrait ? "retrato.pdf" : "paisagem.pdf");
    {
      // The inner block closes the file, so that all its bytes are written before the tools open
      // it.
      std::ofstream f(path, std::ios::binary);
      const std::string pdf = l.rep.ToPdf();
      f.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
    }
    const std::vector<std::string> info = Words(RunOutput("pdfinfo '" + path + "'"));
    EXPECT_THAT(info, ::testing::Contains("Pages: " + std::to_string(l.rep.PageCount())));
    EXPECT_THAT(info, ::testing::Contains(orientation == poPortrait ? "Page size: 595.276 x 841.89 pts (A4)"
                                                                    : "Page size: 841.89 x 595.276 pts (A4)"));
    const std::string text = RunOutput("pdftotext -layout -enc UTF-8 '" + path + "' -");
    EXPECT_NE(text.find("Título do Relatório"), std::string::npos);
    EXPECT_NE(text.find("Cliente 120"), std::string::npos);
    EXPECT_NE(text.find("09/03/2024"), std::string::npos);
    // One embedded picture (one object), drawn on every page.
    const std::vector<std::string> images = Words(RunOutput("pdfimages -list '" + path + "'"));
    // Two heading lines, then one line for each page that draws the logo.
    ASSERT_EQ(images.size(), 2u + static_cast<size_t>(l.rep.PageCount()));
    std::set<std::string> objects;
    for (size_t i = 2; i < images.size(); ++i) {
      std::istringstream row(images[i]);
      std::vector<std::string> cols{std::istream_iterator<std::string>(row), std::istream_iterator<std::string>()};
      ASSERT_GE(cols.size(), 11u);
      // Columns 3 and 4 of the listing are the width and height in pixels, and column 10 is the
      // number of the PDF object; one distinct number means the pages share one copy.
      EXPECT_EQ(cols[3] + "x" + cols[4], "16x8");
      objects.insert(cols[10]);
    }
    EXPECT_EQ(objects.size(), 1u);
  }
}

TEST(QuickRep, PreviewWritesBothFilesAndShowsThem) {
  PrintSettingsGuard guard;
  TempDir dir;
  std::vector<TPreviewFiles> shown;
  // The settings serve the whole process, hence the guard taken before this dialog is replaced.
  // The callback writes to a local vector and must not outlive the test.
  PrintSettings().Dialogs.ListingPreview = [&](TQuickRep&, const TPreviewFiles& f) { shown.push_back(f); };
  Listing l;
  l.rep.PreviewFolder = dir.path();
  Rows rows = Numbered(5);
  l.rep.DataSet = &rows;
  // No Prepare() before it: Preview() lays the report out itself, and the ToText() below reads
  // those same pages.
  const TPreviewFiles files = l.rep.Preview();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].Pdf, files.Pdf);
  EXPECT_EQ(files.Pages, 1);
  EXPECT_EQ(ReadFile(files.Text), l.rep.ToText());
  EXPECT_EQ(ReadFile(files.Pdf).substr(0, 5), "%PDF-");
}

}  // namespace
