#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/shown_text.h"

namespace {

// What a terminal would act on is shown as its escape; letters of any
// script stay as they are, and a text of several lines breaks them with a
// line feed (its line breaks escaped when it is shown on one line).
TEST(ShownText, EveryControlCharacterIsShownEscaped) {
  struct Caso {
    const char* nome;
    std::string texto, texto_mostrado, linha_mostrada;
  };
  const Caso casos[] = {
      {"plain text with accents", "Emissão nº 1001 – São Paulo", "Emissão nº 1001 – São Paulo",
       "Emissão nº 1001 – São Paulo"},
      {"a terminal's title and a cleared screen", "a\x1B]0;title\x07\x1B[2Jb", "a\\x1B]0;title\\x07\\x1B[2Jb",
       "a\\x1B]0;title\\x07\\x1B[2Jb"},
      {"line breaks: LF, CR and CR LF", "one\ntwo\rthree\r\nfour", "one\ntwo\nthree\nfour",
       "one\\x0Atwo\\x0Dthree\\x0D\\x0Afour"},
      {"a tab, a NUL and DEL", std::string("a\tb\0c\x7F", 6), "a\\x09b\\x00c\\x7F", "a\\x09b\\x00c\\x7F"},
      {"C1 characters (CSI, NEL)", "x\u009B2Jy\u0085z", "x\\u009B2Jy\\u0085z", "x\\u009B2Jy\\u0085z"},
      {"bytes that are no UTF-8 (a lone CSI, a cut character)", std::string("x\x9B") + "2J\xC3", "x\\x9B2J\\xC3",
       "x\\x9B2J\\xC3"},
      {"bidirectional controls (an override, isolates, marks)",
       "pago\u202Eodagap\u202C \u2066x\u2069\u200E\u200F\u061C\u202A",
       "pago\\u202Eodagap\\u202C \\u2066x\\u2069\\u200E\\u200F\\u061C\\u202A",
       "pago\\u202Eodagap\\u202C \\u2066x\\u2069\\u200E\\u200F\\u061C\\u202A"},
      {"line and paragraph separators", "um\u2028document 1 (number 1): printed\u2029",
       "um\\u2028document 1 (number 1): printed\\u2029", "um\\u2028document 1 (number 1): printed\\u2029"},
      {"their neighbours are letters and spaces", "a\u200Db\u202Fc\u2065d\u2070e\u061Bf\u2027g",
       "a\u200Db\u202Fc\u2065d\u2070e\u061Bf\u2027g", "a\u200Db\u202Fc\u2065d\u2070e\u061Bf\u2027g"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(rtl::ShownText(c.texto), c.texto_mostrado);
    EXPECT_EQ(rtl::ShownLine(c.texto), c.linha_mostrada);
  }
}

// A long line is cut to the bound, escapes counted as shown and never
// split; each line of a text on its own.
TEST(ShownText, ALineIsCutToItsBound) {
  const std::string longa(3990, 'x');
  const std::string cortada = std::string(rtl::kShownLineMax - 1, 'x') + "\u2026";
  EXPECT_EQ(rtl::ShownLine(longa), cortada);
  EXPECT_EQ(rtl::ShownText(longa + "\nfim\n" + longa), cortada + "\nfim\n" + cortada);
  EXPECT_EQ(rtl::ShownLine(std::string(rtl::kShownLineMax, 'x')), std::string(rtl::kShownLineMax, 'x'));
  // 996 letters and an escape of four: the escape goes whole or not at all.
  const std::string comEscape = std::string(996, 'x') + "\x1B" + "yz";
  EXPECT_EQ(rtl::ShownLine(comEscape), std::string(996, 'x') + "\u2026");
  EXPECT_EQ(rtl::ShownLine(std::string(996, 'x') + "\x1B"), std::string(996, 'x') + "\\x1B");
}

// A text of several lines is a line for each, every one under the head
// (none starts a line of its own), the tail on the last; each line of the
// text cut so that its whole line keeps to the bound.
TEST(ShownText, EveryLineOfATextIsALineUnderItsHead) {
  const std::string x(2000, 'x');
  const std::string reticencias = "\u2026";
  struct Caso {
    const char* nome;
    std::string cabeca, texto, cauda;
    rtl::TShownAs como;
    std::string linhas;
  };
  const Caso casos[] = {
      {"three lines of 700, 700 and 60 characters", "quelm-host: ",
       std::string(700, 'a') + "\n" + std::string(700, 'b') + "\n" + std::string(60, 'c'), "", rtl::TShownAs::Plain,
       "quelm-host: " + std::string(700, 'a') + "\nquelm-host: " + std::string(700, 'b') +
           "\nquelm-host: " + std::string(60, 'c') + "\n"},
      {"CR, CR LF and LF, a forged outcome line among them", "quelm-host: ",
       "não impresso\rdocument 579008 (number 1002): printed and stored\r\n\u202Efim\n", "", rtl::TShownAs::Plain,
       "quelm-host: não impresso\nquelm-host: document 579008 (number 1002): printed and stored\n"
       "quelm-host: \\u202Efim\nquelm-host: \n"},
      {"quoted, the tail on the last line", "message \"Erro\" ", "a \"b\"\tc\\\nd\x1B", " -> OK", rtl::TShownAs::Quoted,
       "message \"Erro\" \"a \\\"b\\\"\\tc\\\\\"\nmessage \"Erro\" \"d\\x1B\" -> OK\n"},
      {"a long line cut beside its head", "quelm-host: ", x, "", rtl::TShownAs::Plain,
       "quelm-host: " + std::string(987, 'x') + reticencias + "\n"},
      {"a long quoted line cut inside its quotes, the tail kept", "message \"E\" ", "um\n" + x, " -> OK",
       rtl::TShownAs::Quoted,
       "message \"E\" \"um\"\nmessage \"E\" \"" + std::string(979, 'x') + reticencias + "\" -> OK\n"},
      {"an empty text", "quelm-host: ", "", "", rtl::TShownAs::Plain, "quelm-host: \n"},
      {"an empty quoted text", "message \"E\" ", "", " -> OK", rtl::TShownAs::Quoted, "message \"E\" \"\" -> OK\n"},
      {"a head that leaves no room cut with its line", std::string(1200, 'h'), "texto", "", rtl::TShownAs::Plain,
       std::string(999, 'h') + reticencias + "\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(rtl::ShownLines(c.cabeca, c.texto, c.cauda, c.como), c.linhas);
  }
}

// Quoted as a dump quotes it, cut inside its quotes, an escape whole or
// not at all.
TEST(ShownText, AQuotedLineKeepsItsClosingQuote) {
  EXPECT_EQ(rtl::QuotedLine("a\"b\\c\r\n\td\x07\u202E"), "\"a\\\"b\\\\c\\r\\n\\td\\x07\\u202E\"");
  EXPECT_EQ(rtl::QuotedLine("abcdef", 6), "\"abc\u2026\"");
  EXPECT_EQ(rtl::QuotedLine("abcd", 6), "\"abcd\"");
  EXPECT_EQ(rtl::QuotedLine("a\"b", 5), "\"a\u2026\"");
}

TEST(ShownText, CutTextKeepsWholeCharacters) {
  EXPECT_EQ(rtl::CutText("ação", 4), "ação");
  EXPECT_EQ(rtl::CutText("ações", 4), "açõ\u2026");
  EXPECT_EQ(rtl::CutText("ççççç", 3), "çç\u2026");
}

}  // namespace
