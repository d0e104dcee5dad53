/*
 * Checks the cell tables that describe a printed layout, where a row joins a source (dataset
 * column, computed value or fixed text), a format and one position per variant. The fixture holds
 * a one-record in-memory dataset and an open printer component; a document object ties the two to
 * a variant, and ImprimeCelulas turns the table into placements. The tests compare those
 * placements, order included, with the expected ones. Table shape is checked at compile time, and
 * formatting also on its own through Formata.
 */
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/db/dbclient.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/celulas.h"

namespace prn {
// googletest finds PrintTo by argument-dependent lookup, so it must live in the namespace of
// TPlacement. With it a failed comparison shows the line, column, text and formats of each
// placement.
inline void PrintTo(const TPlacement& p, std::ostream* os) {
  *os << "{" << p.Linha << ", " << p.Coluna << ", \"" << p.Texto << "\", " << p.Formatos << "}";
}
}  // namespace prn

namespace {

using kit::TAlinhamento;
using kit::TPosicao;

// Quantidade stays last because its value, 2, is the number of variants before it. A new variant
// goes in front of it, and then each row of kCelulas needs one more position.
enum class TVariante { Largo, Estreito, Quantidade };
constexpr std::size_t Largo = kit::Variante(TVariante::Largo);
constexpr std::size_t Estreito = kit::Variante(TVariante::Estreito);

// A row takes exactly one position per variant: with one fewer or one more
// it is not a row of the table, so the layout does not compile.
static_assert(std::is_constructible_v<kit::TCelulas<TVariante>, kit::TFonte, kit::TFormato, const TPosicao (&)[2]>);
static_assert(!std::is_constructible_v<kit::TCelulas<TVariante>, kit::TFonte, kit::TFormato, const TPosicao (&)[1]>);
static_assert(!std::is_constructible_v<kit::TCelulas<TVariante>, kit::TFonte, kit::TFormato, const TPosicao (&)[3]>);
// Only an enum that says how many variants it has names a table.
enum class TSemQuantidade { A, B };
// Rejected because it has no Quantidade enumerator to give the count.
static_assert(!kit::VarianteLayout<TSemQuantidade>);
static_assert(!kit::VarianteLayout<int>);

// A layout's own context: the total its computed cell reads.
struct Nota : kit::TDocumento {
  using kit::TDocumento::TDocumento;
  double Total = 0.0;
  bool ImprimeSelo = false;
};

// Como<Nota>() reads the document as a Nota, so a table with this cell has to be printed with a
// Nota, not a bare TDocumento.
rtl::Variant Total(const kit::TDocumento& d) { return d.Como<Nota>().Total; }
// Unassigned means no placement at all, unlike a zero or an empty text, which is still a value.
rtl::Variant Selo(const kit::TDocumento& d) {
  return d.Como<Nota>().ImprimeSelo ? rtl::Variant("ESTA NF ACOMPANHA SELO FISCAL") : rtl::Unassigned;
}

const kit::TCelulas<TVariante> kCelulas[] = {
    {kit::Coluna("NOME_CLIENTE"), {}, {{11, 2, prn::Normal10}, {10, 2}}},
    {kit::Coluna("DESCRICAO"), kit::Fatia(1, 10), {{0, 7}, {0, 7}}},
    {kit::Coluna("QUANTIDADE"), kit::Numero("00#.###", 9), {{0, 20, prn::Comprimir12}, kit::Fora}},
    {kit::Coluna("DATA_EMISSAO"), {}, {{11, 85}, {10, 86}}},
    {kit::Coluna("DATA_EMISSAO"), kit::Data("dd/mm/yy"), {{12, 85}, kit::Fora}},
    {kit::Calculado(Total), kit::Numero("###,###,##0.00", 14), {{40, 82, prn::Negrito}, {40, 80}}},
    {kit::Calculado(Selo), {}, {{16, 10}, {15, 10}}},
    {kit::Fixo("XX"), {}, {{3, 60, prn::Normal10}, {2, 60}}},
    {kit::Fixo("  ab"), kit::Alinhado(TAlinhamento::JustificaEsquerda, 6), {{5, 1}, kit::Fora}},
};

class CelulasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expected texts depend on the global separators and date format, so they are reset in
    // case an earlier test changed them.
    rtl::ResetFormatSettings();
    dados.AddFieldDef("NOME_CLIENTE", db::TFieldType::ftString, 60);
    dados.AddFieldDef("DESCRICAO", db::TFieldType::ftString, 60);
    dados.AddFieldDef("QUANTIDADE", db::TFieldType::ftFloat);
    dados.AddFieldDef("DATA_EMISSAO", db::TFieldType::ftDateTime);
    dados.CreateDataSet();
    dados.Append();
    dados.FieldByName("NOME_CLIENTE")->SetAsString("42 - MERCADO CENTRAL");
    dados.FieldByName("DESCRICAO")->SetAsString("CARNE BOVINA RESFRIADA");
    dados.FieldByName("QUANTIDADE")->SetAsFloat(12.5);
    dados.FieldByName("DATA_EMISSAO")->SetValue(rtl::TDateTime(rtl::EncodeDate(2025, 3, 7)));
    dados.Post();
    // Set before Abrir and wide enough for the rightmost text: the 14-character total at column 82
    // ends at column 95.
    rd.TamanhoQteColunas = 160;
    ASSERT_EQ(rd.Abrir(), 1);
  }

  std::vector<prn::TPlacement> Imprime(std::size_t variante, double total, bool selo) {
    Nota n(rd, variante);
    n.Dados = &dados;
    n.Total = total;
    n.ImprimeSelo = selo;
    kit::ImprimeCelulas(n, kCelulas, 30);
    return rd.Pages().back();
  }

  db::TClientDataSet dados;
  prn::TRDprint rd;
};

TEST_F(CelulasTest, EachVariantPrintsItsColumnOfPositions) {
  // The fixed "  ab" has four characters, so width 6 adds two blanks; they follow the trimmed text
  // and give "ab  ".
  const std::vector<prn::TPlacement> largo = Imprime(Largo, 1234.5, true);
  const std::vector<prn::TPlacement> esperado = {
      {11, 2, "42 - MERCADO CENTRAL", prn::Normal10},
      {30, 7, "CARNE BOVI", 0},
      {30, 20, "    012,5", prn::Comprimir12},
      {11, 85, "07/03/2025", 0},
      {12, 85, "07/03/25", 0},
      {40, 82, "      1.234,50", prn::Negrito},
      {16, 10, "ESTA NF ACOMPANHA SELO FISCAL", 0},
      {3, 60, "XX", prn::Normal10},
      {5, 1, "ab  ", 0},
  };
  EXPECT_EQ(largo, esperado);
}

TEST_F(CelulasTest, AVariantLeavesOutTheCellsItHasNoPlaceForAndAComputedCellCanStayOut) {
  // Five of the nine cells remain: three are kit::Fora in this variant and the seal is Unassigned.
  // The zero total still prints, as "0,00".
  const std::vector<prn::TPlacement> estreito = Imprime(Estreito, 0, false);
  const std::vector<prn::TPlacement> esperado = {
      {10, 2, "42 - MERCADO CENTRAL", 0},
      {30, 7, "CARNE BOVI", 0},
      {10, 86, "07/03/2025", 0},
      {40, 80, "          0,00", 0},
      {2, 60, "XX", 0},
  };
  EXPECT_EQ(estreito, esperado);
}

TEST_F(CelulasTest, AVariantOutsideTheTableIsRefused) {
  // The count itself, 2, is the first index past the last variant. The refusal must come before
  // any cell is placed, hence the check for an empty page.
  Nota n(rd, kit::kVariantes<TVariante>);
  n.Dados = &dados;
  EXPECT_THROW(kit::ImprimeCelulas(n, kCelulas), rtl::Exception);
  EXPECT_TRUE(rd.Pages().back().empty());
}

// The given column is where the last character lands, so the start is column - length + 1: 80 - 4
// + 1 = 77 for "12,5" and 80 - 12 + 1 = 69 for "1.234.567,89".
TEST_F(CelulasTest, AFigureAlignedToAColumnEndsThereWhateverItsLength) {
  enum class TUma { Unica, Quantidade };
  const kit::TCelulas<TUma> figuras[] = {
      {kit::Coluna("QUANTIDADE"), kit::Alinhado(kit::TAlinhamento::AteColuna, 0), {{6, 80}}},
      {kit::Fixo("1.234.567,89"), kit::Alinhado(kit::TAlinhamento::AteColuna, 0), {{7, 80}}},
  };
  kit::TDocumento doc(rd, kit::Variante(TUma::Unica));
  doc.Dados = &dados;
  kit::ImprimeCelulas(doc, figuras);
  const std::vector<prn::TPlacement> esperado = {{6, 77, "12,5", 0}, {7, 69, "1.234.567,89", 0}};
  EXPECT_EQ(rd.Pages().back(), esperado);
}

// A width pads on the left but lets longer figures through whole. Null counts as zero under a
// numeric mask but gives an empty text under a date mask. A slice starts at a 1-based character,
// and a length of 0 takes the rest.
TEST(Formata, MaskThenSliceThenAlignmentNeverCutting) {
  rtl::ResetFormatSettings();
  EXPECT_EQ(kit::Formata(42.0, kit::Numero("####", 5)), "   42");
  EXPECT_EQ(kit::Formata(123456.0, kit::Numero("####", 5)), "123456");
  EXPECT_EQ(kit::Formata(rtl::Null, kit::Numero("##0.00")), "0,00");
  EXPECT_EQ(kit::Formata("7", kit::Numero("000")), "007");
  EXPECT_EQ(kit::Formata(rtl::Null, kit::Data("dd/mm/yyyy")), "");
  EXPECT_EQ(kit::Formata("KG", kit::Fatia(1, 3)), "KG");
  EXPECT_EQ(kit::Formata("ABCDEF", kit::Fatia(3, 4)), "CD");
  EXPECT_EQ(kit::Formata("ABCDEF", kit::Fatia(3, 0)), "CDEF");
  EXPECT_EQ(kit::Formata(" ab ", kit::Alinhado(kit::TAlinhamento::JustificaDireita, 6)), "  ab");  // blanks counted on the untrimmed text
  kit::TFormato seguro;
  seguro.Seguro = true;
  EXPECT_EQ(kit::Formata("Ação", seguro), "Acao");
}

}  // namespace
