/*
 * Pins down the text helpers that printed forms rely on: document masks, code comparison, number
 * renderings, cutting text into lines, and amounts in words. Each test feeds stored values to a
 * helper and compares the exact text or pieces that come back. Most cases sit at an edge, such as
 * empty input, a text longer than its field, or characters of more than one byte.
 */
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"

namespace {

struct CasoDocumento {
  const char* tipo;
  const char* documento;
  const char* impresso;
};

// The forms that cut the document at fixed positions cut its digits: a
// client stored with its punctuation prints as one stored without.
TEST(Renderings, TheDocumentCutByPositionIsCutFromItsDigits) {
  struct Caso {
    bool cnpj;
    const char* documento;
    const char* impresso;
  };
  // The mask is filled from the left and its separators are printed regardless: 12.345 has the
  // digits 12345, giving 12, 345 and three empty groups, hence 12.345./-. Surplus digits are
  // dropped, so fourteen digits under the eleven-digit mask lose their last three.
  const Caso casos[] = {
      {true, "12345678000195", "12.345.678/0001-95"},
      {true, "12.345.678/0001-95", "12.345.678/0001-95"},
      {true, " 12.345.678/0001-95 ", "12.345.678/0001-95"},
      {false, "12345678909", "123.456.789-09"},
      {false, "123.456.789-09", "123.456.789-09"},
      // short or empty (an export client): the separators stay
      {true, "", "../-"},
      {false, "", "..-"},
      {true, "12.345", "12.345./-"},
      {false, "12345678000195", "123.456.780-00"},
  };
  for (const Caso& c : casos) EXPECT_EQ(kit::DocumentoPorPosicao(c.cnpj, c.documento), c.impresso) << c.documento;
}

class DocumentoPessoaTest : public ::testing::TestWithParam<CasoDocumento> {};

// Unlike the cut by position, the mask is applied here only when the digit count fits the kind;
// otherwise the stored text comes back unchanged. The kind is accepted in lower case too.
TEST_P(DocumentoPessoaTest, PrintsTheMaskedNumberOrTheTextAsItCame) {
  EXPECT_EQ(kit::DocumentoPessoa(GetParam().tipo, GetParam().documento), GetParam().impresso);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, DocumentoPessoaTest,
    ::testing::Values(CasoDocumento{"J", "12345678000195", "12.345.678/0001-95"},
                      CasoDocumento{"J", "12.345.678/0001-95", "12.345.678/0001-95"},
                      CasoDocumento{"F", "12345678909", "123.456.789-09"},
                      CasoDocumento{"F", "123.456.789-09", "123.456.789-09"},
                      CasoDocumento{"j", "12345678000195", "12.345.678/0001-95"},
                      // Without digits, of another count or kind: as it came.
                      CasoDocumento{"J", "", ""}, CasoDocumento{"F", "ISENTO", "ISENTO"},
                      CasoDocumento{"J", "1234", "1234"}, CasoDocumento{"F", "12345678000195", "12345678000195"},
                      CasoDocumento{"E", "EXT-998877", "EXT-998877"}));

// A code is the code its letters print, whatever form it is stored in or
// the layout writes it in; another code, in another case or with more
// letters, is not.
TEST(Codes, ACodeIsTheCodeItsLettersPrint) {
  struct Caso {
    std::string texto, codigo;
    bool mesmo;
  };
  // U+212A is the Kelvin sign, which normalises to a plain K, U+FE0F is an invisible variation
  // selector, and A followed by the combining tilde U+0303 composes to U+00C3. Either argument may
  // hold such a form.
  const Caso casos[] = {
      {"KG", "KG", true},          {"\u212aG", "KG", true},
      {"KG\ufe0f", "KG", true},    {"KG", "\u212aG", true},
      {"A\u0303", "\u00c3", true}, {"", "", true},
      {"KGS", "KG", false},        {"kg", "KG", false},
      {"K", "KG", false},          {"\u212aG\ufe0f", "KX", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(kit::MesmoCodigo(c.texto, c.codigo), c.mesmo) << c.texto << " / " << c.codigo;
}

// Whatever the code: its first character, the point, its characters 2 to 16.
TEST(Renderings, NatureOfOperationGetsItsPointAfterTheFirstCharacter) {
  // Surrounding blanks go first, so a blank code prints like an empty one. A point already stored
  // counts as the second character, which is why 5.101 comes out with two.
  const std::pair<const char*, const char*> casos[] = {
      {"5101", "5.101"},   {"6102", "6.102"},  {" 5202 ", "5.202"}, {"5", "5."},
      {"", "."},           {"   ", "."},       {"5.101", "5..101"},
      {"12345678901234567890", "1.234567890123456"},  // characters 2 to 16, no more
  };
  for (const auto& [codigo, impresso] : casos) EXPECT_EQ(kit::NaturezaOperacao(codigo), impresso) << codigo;
}

TEST(Renderings, NumbersWithZerosAndTheSixDigitRule) {
  EXPECT_EQ(kit::NumeroComZeros(42), "000042");
  EXPECT_EQ(kit::NumeroComZeros(1234567), "1234567");
  // The rule keeps the last six digits as text and does not pad: 42 stays 42, while 1000001 keeps
  // its zeros as 000001.
  EXPECT_EQ(kit::SeisDigitos(42), "42");
  EXPECT_EQ(kit::SeisDigitos(1234567), "234567");
  EXPECT_EQ(kit::SeisDigitos(1000001), "000001");
  // The last six digits of 1000000 are all zeros, so the number moves on by one; 999999 and 1000
  // do not end in six zeros and stay.
  EXPECT_EQ(kit::PulaSeisZeros(1000000), 1000001);
  EXPECT_EQ(kit::PulaSeisZeros(3000000), 3000001);
  EXPECT_EQ(kit::PulaSeisZeros(999999), 999999);
  EXPECT_EQ(kit::PulaSeisZeros(1000), 1000);
}

TEST(Renderings, TitleNumberKeepsItsPartFromTheFirstHyphen) {
  // Only what precedes the first hyphen is replaced by the new number, so a later hyphen stays
  // inside the kept part.
  EXPECT_EQ(kit::NumeroTitulo("77-1", 1234), "1234-1");
  EXPECT_EQ(kit::NumeroTitulo("1001-2", 1005), "1005-2");
  EXPECT_EQ(kit::NumeroTitulo("77-1-A", 1234), "1234-1-A");
  // No hyphen: the number alone, not the number glued to the old one.
  EXPECT_EQ(kit::NumeroTitulo("77", 1234), "1234");
}

TEST(Slicers, FixedWidthPiecesWhileTheTextReachesThem) {
  const std::string t300(300, 'a'), t500(500, 'b');
  const auto tres = kit::Fatias(t300, 143, 3);
  // The count is asserted, not just expected, because the lines below index into the pieces.
  ASSERT_EQ(tres.size(), 3u);
  EXPECT_EQ(tres[0].size(), 143u);
  EXPECT_EQ(tres[1].size(), 143u);
  EXPECT_EQ(tres[2].size(), 14u);
  const auto corte = kit::Fatias(t500, 143, 3);
  ASSERT_EQ(corte.size(), 3u);
  EXPECT_EQ(corte[2].size(), 143u);  // 429 characters printed, the rest dropped
  // An empty text yields no piece at all, not one empty piece.
  EXPECT_TRUE(kit::Fatias("", 10).empty());
  // Characters, not bytes.
  EXPECT_EQ(kit::Fatias("açãoé", 2), (std::vector<std::string>{"aç", "ão", "é"}));
}

TEST(Slicers, WordWrapBreaksAtBlanksAndKeepsLongWordsAndQuotesWhole) {
  // AAA BBB is exactly 7 wide and still fits; the limit is inclusive.
  EXPECT_EQ(kit::QuebraPalavras("AAA BBB CCC", 7), (std::vector<std::string>{"AAA BBB", "CCC"}));
  EXPECT_EQ(kit::QuebraPalavras("AAA\tBBB", 7), (std::vector<std::string>{"AAA\tBBB"}));
  EXPECT_EQ(kit::QuebraPalavras("A ABCDEFGHIJ B", 5), (std::vector<std::string>{"A", "ABCDEFGHIJ", "B"}));
  // With the flag set, the quoted text counts as one word of 14 characters and overruns the width
  // of 8 instead of being split.
  EXPECT_EQ(kit::QuebraPalavras("X \"UM DOIS TRES\" Y", 8, true),
            (std::vector<std::string>{"X", "\"UM DOIS TRES\"", "Y"}));
  EXPECT_EQ(kit::QuebraPalavras("X \"UM DOIS TRES\" Y", 8),
            (std::vector<std::string>{"X \"UM", "DOIS", "TRES\" Y"}));
  EXPECT_TRUE(kit::QuebraPalavras("   ", 10).empty());
}

TEST(Slicers, BodyObservationLinesSplitAtCarriageReturns) {
  // The carriage return ends a line and the line feed is discarded. A final return adds no empty
  // line, but two in a row leave one between them.
  EXPECT_EQ(kit::LinhasObservacao("PRIMEIRA\r\nSEGUNDA"), (std::vector<std::string>{"PRIMEIRA", "SEGUNDA"}));
  EXPECT_EQ(kit::LinhasObservacao("UMA\r\n"), (std::vector<std::string>{"UMA"}));
  EXPECT_EQ(kit::LinhasObservacao("SEM QUEBRA"), (std::vector<std::string>{"SEM QUEBRA"}));
  EXPECT_EQ(kit::LinhasObservacao("A\r\rB"), (std::vector<std::string>{"A", "", "B"}));
  // Accents are removed and each quote becomes a blank, so the columns of the text do not shift.
  EXPECT_EQ(kit::LinhasObservacao("Ação \"x\""), (std::vector<std::string>{"Acao  x "}));
  EXPECT_TRUE(kit::LinhasObservacao("").empty());
}

TEST(AmountInWords, UpperCaseWordsCutIntoLinesOfTheLayoutsWidths) {
  const std::string texto = kit::Extenso(1234.56);
  EXPECT_EQ(texto, "MIL, DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS");
  // The cut goes by width alone, even inside a word. Three widths of 20 hold 60 of the 65
  // characters, so the last five are lost.
  const auto linhas = kit::LinhasExtenso(texto, {20, 20, 20});
  EXPECT_EQ(linhas, (std::vector<std::string>{"MIL, DUZENTOS E TRIN", "TA E QUATRO REAIS E ", "CINQUENTA E SEIS CEN"}));
  // With the flag set, the last line takes the whole remainder, 25 characters here, beyond its
  // width.
  const auto resto = kit::LinhasExtenso(texto, {20, 20, 20}, true);
  EXPECT_EQ(resto[2], "CINQUENTA E SEIS CENTAVOS");
  // There is one line for each width, empty when the text has run out, so a layout can index them
  // all.
  EXPECT_EQ(kit::LinhasExtenso("CURTO", {10, 10}), (std::vector<std::string>{"CURTO", ""}));
  EXPECT_EQ(kit::Extenso(0), "");
}

}  // namespace
