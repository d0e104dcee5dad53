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

TEST(ShownText, CutTextKeepsWholeCharacters) {
  EXPECT_EQ(rtl::CutText("ação", 4), "ação");
  EXPECT_EQ(rtl::CutText("ações", 4), "açõ\u2026");
  EXPECT_EQ(rtl::CutText("ççççç", 3), "çç\u2026");
}

}  // namespace
