// Field tables: the variants of a layout and the position columns of its
// table agree at compile time; a position read outside the table raises.
#include <gtest/gtest.h>

#include <type_traits>

#include "printing/sanitary/U_Certificado_Comum.h"

using namespace sanitario;

namespace {

enum class TDuas { Primeira, Segunda, Quantidade };

// A row takes exactly one position per variant: with one fewer or one more
// it is not a row of that table, so the table does not compile.
static_assert(std::is_constructible_v<TCampos<TDuas>, TTexto, const TPos (&)[2]>);
static_assert(!std::is_constructible_v<TCampos<TDuas>, TTexto, const TPos (&)[1]>);
static_assert(!std::is_constructible_v<TCampos<TDuas>, TTexto, const TPos (&)[3]>);
static_assert(kVariantes<TDuas> == 2);
// Only an enum that says how many variants it has names a table.
enum class TSemQuantidade { A, B };
static_assert(!VarianteLayout<TSemQuantidade>);
static_assert(!VarianteLayout<int>);

TEST(TabelaCampos, APositionOutsideTheTableRaises) {
  const TCampos<TDuas> campo{campo::Fixo("X"), {{1, 2}, {3, 4}}};
  EXPECT_EQ(campo.Posicao(static_cast<std::size_t>(TDuas::Segunda)).Coluna, 4);
  EXPECT_THROW(campo.Posicao(static_cast<std::size_t>(TDuas::Quantidade)), rtl::Exception);
}

}  // namespace
