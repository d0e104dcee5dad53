// The Bruxenal forms as lines: header, detail area of twelve lines, carry
// lines with the invoice's running total, the due-date heading kept with its
// first due date, the footer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Bruxenal.h"

namespace {

using standalone::bruxenal::Formularios;
using standalone::bruxenal::TCabecalho;
using standalone::bruxenal::TDetalhe;
using standalone::bruxenal::TLinha;

// Kept as a separate string so that the digit after it is joined at run time: in a single literal,
// "\x1b0" would be read as one longer hex escape.
const std::string kEsc = "\x1b";

TCabecalho Cabecalho() {
  TCabecalho c;
  c.Formulario = 1234;
  c.Natureza = "5101";
  c.Emissao = "05/03/2024";
  c.Cliente = "SUPERMERCADOS BOA COLHEITA LTDA";
  c.Endereco = "AVENIDA JOHN BOYD DUNLOP 3900";
  c.Bairro = "JARDIM IPAUSSURAMA";
  c.Cidade = "CAMPINAS";
  c.Cep = "13010-000";
  c.Uf = "SP";
  c.Identificacao = "12.345.678/0001-95";
  c.Inscricao = "244.112.380.118";
  // Deliberately unequal to the sum of the items: five items add up to 50,00 while the footer must
  // print 1.500,00, so the two totals can't be confused.
  c.ValorTotal = 1500;
  return c;
}

// `itens` items of 10,00 each, then `vencimentos` due dates of 50,00.
std::vector<TDetalhe> Detalhes(int itens, int vencimentos = 0) {
  std::vector<TDetalhe> d;
  // The three numbers are quantity, unit price and line total; a 'T' row carries its amount in the
  // second one, and a 'D' row its percentage.
  for (int i = 1; i <= itens; ++i) d.push_back({'I', "ITEM " + std::to_string(i), 1, 10, 10});
  // The fixed leading zero gives a two-digit day only up to nine due dates.
  for (int t = 1; t <= vencimentos; ++t) d.push_back({'T', "0" + std::to_string(t) + "/04/2024", 0, 50, 0});
  return d;
}

// The forms of the lines: each begins with ESC "0".
std::vector<std::vector<TLinha>> Formas(const std::vector<TLinha>& linhas) {
  std::vector<std::vector<TLinha>> out;
  for (const TLinha& l : linhas) {
    if (l.Controle == kEsc + "0") out.emplace_back();
    // Needs a form already opened, so the first line of a non-empty list must carry ESC "0"; an
    // empty list gives no forms.
    out.back().push_back(l);
  }
  return out;
}

// Both labels are 13 characters long, so the indent alone moves the amount: 5+13+40+12 ends it at
// column 70, like the item rows, and an indent of 7 at column 72.
std::string Transporte(const char* rotulo, int brancos, const std::string& total) {
  return Espacos(brancos) + rotulo + Espacos(40) + AlinhaDireitaNota(total, 12);
}

TEST(BruxenalFormularios, OneFormOfFiveItemsAndTwoDueDates) {
  const auto formas = Formas(Formularios(Cabecalho(), Detalhes(5, 2)));
  ASSERT_EQ(formas.size(), 1u);
  const auto& f = formas[0];
  ASSERT_EQ(f.size(), 36u);
  EXPECT_EQ(f[3].Controle, kEsc + "\x12");
  EXPECT_EQ(f[3].Texto, Espacos(69) + "    1234");
  EXPECT_EQ(f[10].Texto, Espacos(8) + "SUPERMERCADOS BOA COLHEITA LTDA             " + Espacos(4) + "13010-000");
  // Quantity in 8 columns, description padded to 38, unit price with four decimals in 9, total in
  // 10.
  EXPECT_EQ(f[16].Texto, " " + AlinhaDireitaNota("1", 8) + " " + "ITEM 1" + Espacos(32) + " " +
                             AlinhaDireitaNota("10,0000", 9) + "  " + AlinhaDireitaNota("10,00", 10));
  EXPECT_EQ(f[21].Texto, Espacos(12) + "VENCIMENTO(s):");
  EXPECT_EQ(f[22].Texto, Espacos(13) + "01/04/2024  -  " + AlinhaDireitaNota("50,00", 12));
  // Five items, the heading and two dates use indexes 16 to 23; the unused rest must still be
  // there as empty lines, or the footer would move up.
  for (int l = 24; l < 30; ++l) EXPECT_EQ(f[l].Texto, "") << l;
  // The footer without an observation: the total alone.
  EXPECT_EQ(f[32].Texto, Espacos(58) + AlinhaDireitaNota("1.500,00", 12));
}

TEST(BruxenalFormularios, TwelveRowsFitOneFormAndThirteenCarryTheTotal) {
  EXPECT_EQ(Formas(Formularios(Cabecalho(), Detalhes(12))).size(), 1u) << "no carry without a row to follow";
  const auto formas = Formas(Formularios(Cabecalho(), Detalhes(13)));
  ASSERT_EQ(formas.size(), 2u);
  EXPECT_EQ(formas[0][28].Controle, kEsc + "\x12");
  EXPECT_EQ(formas[0][28].Texto, Transporte("A TRANSPORTAR", 5, "120,00"));
  EXPECT_EQ(formas[0].size(), 36u);
  // The client's name fills 8 to 51, so these 13 characters are the 4 blanks and the 9 of the
  // postal code.
  EXPECT_EQ(formas[1][10].Texto.substr(52, 13), Espacos(13)) << "a continued form's postal code";
  EXPECT_EQ(formas[1][16].Texto, Transporte("DE TRANSPORTE", 7, "120,00"));
  EXPECT_NE(formas[1][17].Texto.find("ITEM 13"), std::string::npos);
  // The footer on the lines of a single form.
  EXPECT_EQ(formas[1][32].Texto, Espacos(58) + AlinhaDireitaNota("1.500,00", 12));
}

TEST(BruxenalFormularios, TheCarryHoldsTheWholeRunningTotal) {
  const auto formas = Formas(Formularios(Cabecalho(), Detalhes(25)));
  ASSERT_EQ(formas.size(), 3u);
  // The first form holds 12 items and the second 11, as its carried total takes a detail line: 23
  // items of 10,00.
  EXPECT_EQ(formas[1][28].Texto, Transporte("A TRANSPORTAR", 5, "230,00"));
  EXPECT_EQ(formas[2][16].Texto, Transporte("DE TRANSPORTE", 7, "230,00")) << "forms 1 and 2";
}

// Eleven items fill indexes 16 to 26, which would leave the heading alone on 27 with its first
// date on the next form.
TEST(BruxenalFormularios, ADueDateHeadingOnTheTwelfthLineGoesWithItsDateToTheNextForm) {
  const auto formas = Formas(Formularios(Cabecalho(), Detalhes(11, 2)));
  ASSERT_EQ(formas.size(), 2u);
  EXPECT_EQ(formas[0][27].Texto, "") << "the twelfth detail line stays empty";
  EXPECT_EQ(formas[0][28].Texto, Transporte("A TRANSPORTAR", 5, "110,00"));
  EXPECT_EQ(formas[1][16].Texto, Transporte("DE TRANSPORTE", 7, "110,00"));
  EXPECT_EQ(formas[1][17].Texto, Espacos(12) + "VENCIMENTO(s):");
  EXPECT_EQ(formas[1][19].Texto, Espacos(13) + "02/04/2024  -  " + AlinhaDireitaNota("50,00", 12));
  for (const auto& f : formas) EXPECT_EQ(f.size(), 36u);
}

TEST(BruxenalFormularios, DiscountsObservationAndCutTexts) {
  TCabecalho c = Cabecalho();
  c.Observacao = std::string(55, 'A') + std::string(55, 'B') + std::string(60, 'C');
  c.Cliente = std::string(50, 'X');
  std::vector<TDetalhe> d = {{'D', "(#) DESCONTO ESPECIAL", 0, 10, 12.5}};
  // Copied by value, because the vector returned by Formas is gone at the end of this statement.
  const auto f = Formas(Formularios(c, d))[0];
  EXPECT_EQ(f[16].Texto, "  (#) DESCONTO ESPECIAL ( 10,00% )" + Espacos(8) + Espacos(16) + AlinhaDireitaNota("12,50", 12));
  EXPECT_EQ(f[10].Texto.substr(8, 44), std::string(44, 'X'));
  EXPECT_EQ(f[30].Texto, " " + std::string(55, 'A'));
  EXPECT_EQ(f[31].Texto, " " + std::string(55, 'B'));
  // The third slice stops at 55 of the 60 letters, and the total shares its line.
  EXPECT_EQ(f[32].Texto, " " + std::string(55, 'C') + " " + AlinhaDireitaNota("1.500,00", 12));
}

}  // namespace
