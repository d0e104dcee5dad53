// The ESC/P stream: commands for the format bits and page properties, and
// decode(print(report)) == the report's placements.
#include <algorithm>

#include <gtest/gtest.h>

#include "escp_decoder.h"
#include "platform/print/codepage.h"
#include "platform/print/rdprint.h"
#include "platform/print/render.h"
#include "platform/rtl/sysutils.h"

using namespace prn;
using namespace std::string_literals;

namespace {

// Kept apart from the literals because a hex escape runs on through hex digits: "\x1bC" would be
// the single escape 1BC, not ESC and C.
const std::string ESC = "\x1b";

TPageSetup Geometry(int linhas, int colunas, TTamanhoQteLPP lpp, TFonteTamanhoPadrao pitch, TFormatos estilo = 0) {
  TPageSetup s;
  s.Linhas = linhas;
  s.Colunas = colunas;
  s.LPP = lpp;
  s.Pitch = pitch;
  s.Estilo = estilo;
  return s;
}

// The bytes between the header and the first page's ESC $.
std::string CommandsBeforeText(const std::string& stream, const std::string& header) {
  // A header mismatch is recorded and the test goes on. Without an ESC $ the rest of the stream is
  // returned, so the caller's comparison shows what was sent instead.
  EXPECT_EQ(stream.compare(0, header.size(), header), 0) << "header";
  const size_t at = stream.find(ESC + "$", header.size());
  return stream.substr(header.size(), at - header.size());
}

// ---- Format bits ---------------------------------------------------------------

struct FormatCase {
  TFonteTamanhoPadrao pitch;
  TFormatos estilo;    // FonteEstiloPadrao
  TFormatos formatos;  // as passed to ImpF
  TFormatos effective;
  std::string commands;  // sent before the text, on a plain 10 cpi page
};

class FormatBitsTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatBitsTest, EffectiveFormatAndItsCommands) {
  const FormatCase& c = GetParam();
  const TPageSetup setup = Geometry(66, 80, Seis, c.pitch, c.estilo);
  EXPECT_EQ(EffectiveFormat(c.formatos, setup), c.effective);
  // The commands are compared only for the plain 10 cpi default, whose header is spelled out
  // below; the other rows check EffectiveFormat alone and leave commands empty.
  if (c.pitch != S10cpp || c.estilo != 0) return;
  // The s suffix keeps the zero bytes, at which a plain literal would be cut short. 42 hex is the
  // 66 lines of the setup, and the ESC ( t arguments put PC 850 in table 1, which ESC t then
  // selects.
  const std::string plainHeader = ESC + "@" + ESC + "2" + ESC + "C\x42" + ESC + "(t\x03\x00\x01\x03\x00"s + ESC +
                                  "t\x01" + ESC + "P\x12" + ESC + "W\x00"s + ESC + "F" + ESC + "5" + ESC + "-\x00"s;
  const std::string stream = EscPStream({{{1, 1, "x", c.formatos}}}, setup);
  EXPECT_EQ(CommandsBeforeText(stream, plainHeader), c.commands);
  // Checks the format by a second path: the bytes sent must add up to c.effective when decoded,
  // not just match the expected commands.
  EXPECT_EQ(DecodeEscP(stream).Pages.at(0).at(0).Formatos, c.effective);
}

// Only what differs from the header is sent: 17 cpi keeps base P and needs 0F alone, while 20 cpi
// changes both base and condensed, so ESC M comes with 0F.
INSTANTIATE_TEST_SUITE_P(
    Bits, FormatBitsTest,
    ::testing::Values(
        // No pitch bit: the default pitch.
        FormatCase{S10cpp, 0, 0, Normal10, ""},
        FormatCase{S12cpp, 0, 0, Comprimir12, ""},
        FormatCase{S17cpp, 0, 0, Comprimir17, ""},
        FormatCase{S20cpp, 0, 0, Comprimir20, ""},
        FormatCase{S05cpp, 0, 0, Normal10 | Expandido, ""},
        // Each pitch bit.
        FormatCase{S10cpp, 0, Normal10, Normal10, ""},
        FormatCase{S10cpp, 0, Comprimir12, Comprimir12, ESC + "M"},
        FormatCase{S10cpp, 0, Comprimir15, Comprimir15, ESC + "g"},
        FormatCase{S10cpp, 0, Comprimir17, Comprimir17, "\x0f"},
        FormatCase{S10cpp, 0, Comprimir20, Comprimir20, ESC + "M\x0f"},
        // Each style bit, at the default pitch.
        FormatCase{S10cpp, 0, Negrito, Normal10 | Negrito, ESC + "E"},
        FormatCase{S10cpp, 0, Italico, Normal10 | Italico, ESC + "4"},
        FormatCase{S10cpp, 0, Sublinhado, Normal10 | Sublinhado, ESC + "-\x01"},
        FormatCase{S10cpp, 0, Expandido, Normal10 | Expandido, ESC + "W\x01"},
        FormatCase{S10cpp, 0, Negrito | Italico | Sublinhado | Expandido | Comprimir17,
                   Comprimir17 | Negrito | Italico | Sublinhado | Expandido,
                   "\x0f" + ESC + "W\x01" + ESC + "E" + ESC + "4" + ESC + "-\x01"},
        // The default style applies only where the default pitch does.
        FormatCase{S17cpp, Negrito, 0, Comprimir17 | Negrito, ""},
        FormatCase{S17cpp, Negrito, Sublinhado, Comprimir17 | Negrito | Sublinhado, ""},
        FormatCase{S17cpp, Negrito, Normal10, Normal10, ""},
        // Several pitch bits: the lowest wins.
        FormatCase{S10cpp, 0, Comprimir17 | Normal10, Normal10, ""},
        FormatCase{S10cpp, 0, Comprimir15 | Comprimir20, Comprimir20, ESC + "M\x0f"}));

// ---- Page properties -------------------------------------------------------------

struct PageCase {
  TPageSetup setup;
  std::string header;  // everything before the first page
  int column;          // a column of the default pitch ...
  // Column 1 is position 0, so at 20 cpi column 165 lies 164 cells in: 164 * 60 / 20 = 492.
  int position;        // ... and its ESC $ position in 1/60 inch
};

class PagePropertiesTest : public ::testing::TestWithParam<PageCase> {};

TEST_P(PagePropertiesTest, HeaderAndColumnPositions) {
  const PageCase& c = GetParam();
  const std::string table = ESC + "(t\x03\x00\x01\x03\x00"s + ESC + "t\x01";
  const std::string stream = EscPStream({{{1, c.column, "x", 0}}}, c.setup);
  const size_t first = stream.find(ESC + "$");
  ASSERT_NE(first, std::string::npos);
  // The | marks where the character table commands belong, so a row gives its header in two halves
  // and the table part is written once, above.
  EXPECT_EQ(stream.substr(0, first), ESC + "@" + c.header.substr(0, c.header.find('|')) + table +
                                         c.header.substr(c.header.find('|') + 1));
  // Low byte first, and read as unsigned char, since a plain char from 80 hex up can be negative:
  // 492 is sent as EC 01, which is 236 + 256.
  const int pos = static_cast<unsigned char>(stream[first + 2]) + 256 * static_cast<unsigned char>(stream[first + 3]);
  EXPECT_EQ(pos, c.position);
  const TDecodedEscP d = DecodeEscP(stream);
  // The column must survive the rounding to 1/60 inch: at 17 cpi column 8 goes out as 25 and still
  // reads back as 8.
  EXPECT_EQ(d.Pages.at(0).at(0).Coluna, c.column);
  EXPECT_EQ(d.LinesPerInch, c.setup.LPP == Oito ? 8 : 6);
}

// The header is "line spacing, page length|default pitch and style".
INSTANTIATE_TEST_SUITE_P(
    Properties, PagePropertiesTest,
    ::testing::Values(
        PageCase{Geometry(66, 80, Seis, S10cpp), ESC + "2" + ESC + "C\x42|" + ESC + "P\x12" + ESC + "W\x00"s + ESC + "F" +
                                                  ESC + "5" + ESC + "-\x00"s,
                 11, 60},
        PageCase{Geometry(88, 165, Oito, S20cpp), ESC + "0" + ESC + "C\x58|" + ESC + "M\x0f" + ESC + "W\x00"s + ESC +
                                                   "F" + ESC + "5" + ESC + "-\x00"s,
                 165, 492},
        PageCase{Geometry(44, 142, Seis, S17cpp), ESC + "2" + ESC + "C\x2c|" + ESC + "P\x0f" + ESC + "W\x00"s + ESC +
                                                   "F" + ESC + "5" + ESC + "-\x00"s,
                 8, 25},
        PageCase{Geometry(66, 96, Seis, S12cpp, Negrito), ESC + "2" + ESC + "C\x42|" + ESC + "M\x12" + ESC + "W\x00"s +
                                                           ESC + "E" + ESC + "5" + ESC + "-\x00"s,
                 13, 60},
        PageCase{Geometry(72, 83, Seis, S05cpp), ESC + "2" + ESC + "C\x48|" + ESC + "P\x12" + ESC + "W\x01" + ESC + "F" +
                                                  ESC + "5" + ESC + "-\x00"s,
                 6, 60},
        // Past 127 lines the length goes in inches (at most 22).
        PageCase{Geometry(130, 80, Seis, S10cpp), ESC + "2" + ESC + "C\x00\x16"s + "|" + ESC + "P\x12" + ESC + "W\x00"s +
                                                   ESC + "F" + ESC + "5" + ESC + "-\x00"s,
                 1, 0},
        PageCase{Geometry(160, 80, Oito, S10cpp), ESC + "0" + ESC + "C\x00\x14"s + "|" + ESC + "P\x12" + ESC + "W\x00"s +
                                                   ESC + "F" + ESC + "5" + ESC + "-\x00"s,
                 2, 6}));

// ---- Round trip ---------------------------------------------------------------------

// Mixed pitches and styles over three pages, out of line order, overlapping,
// with accents, an empty text and an empty page.
TRDprint* MixedReport(TRDprint& rd) {
  rd.TamanhoQteLinhas = 44;
  rd.TamanhoQteColunas = 142;
  rd.TamanhoQteLPP = Seis;
  rd.FonteTamanhoPadrao = S17cpp;
  rd.Abrir();
  rd.Imp(10, 5, "CERTIFICADO SANITÁRIO");
  rd.ImpF(3, 100, "Nº 123", Negrito | Expandido);
  rd.ImpF(10, 60, "PESO", Comprimir12 | Italico);
  rd.ImpF(10, 2, "A", Normal10 | Sublinhado);
  // Same line and column as the first Imp, so only the call order can tell the two apart.
  rd.ImpF(10, 5, "sobreposto", Comprimir20);
  rd.ImpF(44, 142, "Z", Comprimir15);
  // Leaves no trace on paper: the seven calls for this page decode to six placements.
  rd.Imp(20, 1, "");
  rd.NovaPagina();
  rd.ImpF(1, 1, "São João, ação, ÇÃO, pé", Negrito | Italico | Sublinhado | Comprimir17);
  // The highest line that still prints, 1000 being off the page; it pushes the length in the
  // header to 22 inches.
  rd.ImpF(999, 10, "fim", Normal10);
  rd.ImpF(45, 1, "além da última linha", 0);
  // A page break with nothing after it gives the report its empty third page.
  rd.NovaPagina();
  return &rd;
}

TEST(EscP, DecodingThePrintedStreamGivesThePlacements) {
  TRDprint rd;
  MixedReport(rd);
  const TPageSetup setup = rd.PageSetup();
  const std::string stream = EscPStream(rd.Pages(), setup);
  const TDecodedEscP d = DecodeEscP(stream);
  ASSERT_EQ(d.Pages.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(d.Pages[i], PrintOrder(rd.Pages()[i], setup)) << "page " << i + 1;
  // The print order itself: by line, then column, call order among equals.
  const TPage first = {
      {3, 100, "Nº 123", Comprimir17 | Negrito | Expandido},
      {10, 2, "A", Normal10 | Sublinhado},
      {10, 5, "CERTIFICADO SANITÁRIO", Comprimir17},
      {10, 5, "sobreposto", Comprimir20},
      {10, 60, "PESO", Comprimir12 | Italico},
      {44, 142, "Z", Comprimir15},
  };
  // Compared with a literal list as well, so the check does not rest on PrintOrder alone. "Nº 123"
  // shows the default 17 cpi added to a call that gave only style bits.
  EXPECT_EQ(d.Pages[0], first);
  EXPECT_TRUE(d.Pages[2].empty());
}

TEST(EscP, TheStreamStartsWithThePageLengthAndEndsEachPageWithAFormFeed) {
  TRDprint rd;
  MixedReport(rd);
  const std::string stream = EscPStream(rd.Pages(), rd.PageSetup());
  // Line 999 of page 2 passes the longest form a printer takes, 22 inches.
  EXPECT_EQ(stream.substr(0, 8), ESC + "@" + ESC + "2" + ESC + "C\x00\x16"s);
  const TDecodedEscP d = DecodeEscP(stream);
  EXPECT_TRUE(d.Initialised);
  EXPECT_EQ(d.PageLengthInches, 22);
  EXPECT_EQ(d.CodePage, 850);
  EXPECT_EQ(d.DefaultFormat, Comprimir17);
  // One form feed per page, the empty one included. The count takes raw bytes, so the report must
  // send no argument byte equal to 12, such as position 12 for column 3 at 10 cpi.
  EXPECT_EQ(std::count(stream.begin(), stream.end(), '\f'), 3);
  EXPECT_EQ(stream.substr(stream.size() - 2), "\r\f");
}

// The default pitch is the header's, also when the first text of the
// report, on line 1, comes in another format: an expanded number on a
// 20 cpi form leaves the columns of every later text in 20 cpi cells.
TEST(EscP, AFirstTextInAnotherFormatLeavesTheDefaultPitchAsTheHeaderSetIt) {
  struct Caso {
    TFonteTamanhoPadrao pitch;
    TFormatos primeiro, padrao;
  };
  const Caso casos[] = {
      {S20cpp, Expandido, Comprimir20},
      {S20cpp, Normal10, Comprimir20},
      {S10cpp, Comprimir17 | Negrito, Normal10},
      {S05cpp, Comprimir12, Normal10 | Expandido},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.pitch) + "/" + std::to_string(c.primeiro));
    TRDprint rd;
    rd.TamanhoQteLinhas = 100;
    rd.TamanhoQteColunas = 165;
    rd.TamanhoQteLPP = Oito;
    rd.FonteTamanhoPadrao = c.pitch;
    rd.Abrir();
    rd.ImpF(1, 27, "001001", c.primeiro);
    // Column 31 at 20 cpi is sent as position 90. Read in 10 cpi cells it would come back as
    // column 16, which is how a wrong default pitch would show.
    rd.Imp(76, 31, "   5101");
    const TPageSetup setup = rd.PageSetup();
    const TDecodedEscP d = DecodeEscP(EscPStream(rd.Pages(), setup));
    EXPECT_EQ(d.DefaultFormat, c.padrao);
    ASSERT_EQ(d.Pages.size(), 1u);
    EXPECT_EQ(d.Pages[0], PrintOrder(rd.Pages()[0], setup));
  }
}

// The declared page length covers the lowest line printed on any page, so
// every page starts exactly one form below the one before.
struct LengthCase {
  const char* name;
  TPageSetup setup;
  std::vector<TPage> pages;
  // In each row one of lines and inches is 0, as the header sends the length in one form or the
  // other.
  int lines;   // ESC C n
  int inches;  // ESC C NUL n
};

class PageLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(PageLengthTest, CoversTheLowestLineOfEveryPage) {
  const LengthCase& c = GetParam();
  const TDecodedEscP d = DecodeEscP(EscPStream(c.pages, c.setup));
  EXPECT_EQ(d.PageLengthLines, c.lines);
  EXPECT_EQ(d.PageLengthInches, c.inches);
  // The loop below indexes PageStarts by page, so a mismatch has to stop the test first.
  ASSERT_EQ(d.PageStarts.size(), c.pages.size());
  for (size_t i = 0; i < d.Pages.size(); ++i) {
    EXPECT_EQ(d.PageStarts[i], static_cast<int>(i) * d.PageLength()) << "page " << i + 1;
    for (const TPlacement& p : d.Pages[i]) EXPECT_LE(p.Linha, d.PageLength()) << p.Texto;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, PageLengthTest,
    ::testing::Values(
        LengthCase{"WithinTheSetting", Geometry(44, 142, Seis, S17cpp), {{{30, 1, "a", 0}}, {{44, 1, "b", 0}}}, 44, 0},
        LengthCase{"FirstPagePastIt", Geometry(44, 142, Seis, S17cpp), {{{50, 150, "2025", 0}}, {{3, 1, "b", 0}}}, 50,
                   0},
        LengthCase{"SecondPagePastIt", Geometry(44, 142, Seis, S17cpp),
                   {{{40, 1, "a", 0}}, {{53, 1, "b", 0}, {20, 1, "c", 0}}, {}}, 53, 0},
        // Empty texts and texts off the page do not reach paper.
        LengthCase{"OnlyPrintedTexts", Geometry(44, 142, Seis, S17cpp),
                   {{{60, 1, "", 0}, {1000, 1, "x", 0}, {70, 0, "y", 0}, {2, 1, "z", 0}}}, 44, 0},
        LengthCase{"PastOneHundredAndTwentySevenInInches", Geometry(66, 80, Oito, S10cpp),
                   {{{1, 1, "a", 0}, {130, 1, "b", 0}}, {{1, 1, "c", 0}}}, 0, 17}),
    [](const ::testing::TestParamInfo<LengthCase>& i) { return std::string(i.param.name); });

TEST(EscP, TextsAreSentInPC850AndCannotCarryCommands) {
  const TPageSetup setup = Geometry(66, 80, Seis, S10cpp);
  // Each control character becomes one blank, so the columns after it stay put: ESC @ CR LF X is
  // sent as blank, @, two blanks, X.
  const std::string stream = EscPStream({{{1, 1, "Ação ç\x1b@\r\nX", 0}}}, setup);
  EXPECT_NE(stream.find("A\x87\xC6o \x87 @  X"), std::string::npos);
  // The search starts at 2 to skip the ESC @ that opens the stream.
  EXPECT_EQ(stream.find(ESC + "@", 2), std::string::npos);
  const TDecodedEscP d = DecodeEscP(stream);
  EXPECT_EQ(d.Pages.at(0).at(0).Texto, "Ação ç @  X");
}

TEST(CodePage, CharactersOutsidePC850BecomeAPlainLetterOrAQuestionMark) {
  struct Case {
    std::string in;
    std::string out;
  };
  // The expected bytes for "Łódź" are split in two literals because the escape \xA2 would
  // otherwise take in the d that follows.
  for (const Case& c : std::vector<Case>{{"“citação” – R$ 5 € …", "\"cita\x87\xC6o\" - R$ 5 E ."},
                                         {"Łódź Šárka ŝ", "L\xA2" "dz S\xA0rka s"},
                                         {"中文 ✓", "?? ?"},
                                         {"ÁÉÍÓÚÂÊÔÃÕÀÇáéíóúâêôãõàçºª°", "\xB5\x90\xD6\xE0\xE9\xB6\xD2\xE2\xC7\xE5\xB7\x80"
                                                                         "\xA0\x82\xA1\xA2\xA3\x83\x88\x93\xC6\xE4\x85\x87"
                                                                         "\xA7\xA6\xF8"}}) {
    EXPECT_EQ(ToPC850(c.in), c.out) << c.in;
    // One byte per character keeps the columns aligned: a replaced character takes as much room as
    // the one typed.
    EXPECT_EQ(rtl::Length(c.in), static_cast<int>(ToPC850(c.in).size()));
  }
  // These letters are in PC 850, so unlike the replaced ones they come back unchanged.
  EXPECT_EQ(FromPC850(ToPC850("ÁÉÍÓÚÂÊÔÃÕÀÇáéíóúâêôãõàçºª°")), "ÁÉÍÓÚÂÊÔÃÕÀÇáéíóúâêôãõàçºª°");
}

}  // namespace
