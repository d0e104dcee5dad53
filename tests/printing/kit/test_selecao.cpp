/*
 * Checks how the kit reads a selected key list and how it hands a print over to a company's
 * layout. The key list must survive the trip to numbers and back. The hand-over runs the action
 * whose number equals the company's, and the two variants differ only in how they tell the caller:
 * an abort or a boolean.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/sysutils.h"
#include "platform/rtl/variant.h"
#include "printing/kit/selecao.h"

namespace {

TEST(ChavesSelecionadas, TheHostsKeyListAsNumbers) {
  EXPECT_EQ(kit::ChavesSelecionadas("12, 15,18"), (std::vector<double>{12, 15, 18}));
  EXPECT_EQ(kit::ChavesSelecionadas(""), std::vector<double>{});
  EXPECT_EQ(kit::ChavesSelecionadas("7,"), std::vector<double>{7});
  EXPECT_EQ(kit::ListaChaves({12, 15, 18}), "12, 15, 18");
}

TEST(ChavesSelecionadas, AKeyThatIsNoNumberIsRefusedBeforeAnyStatement) {
  // 1.5, -3 and 1e9 would all parse as numbers, yet they are refused: a key is made of digits
  // only.
  for (const char* lista : {"12) OR (1=1", "12;DELETE FROM QUELM.CLAUSULA_IN", "1.5", "-3", "1e9"})
    EXPECT_THROW(kit::ChavesSelecionadas(lista), rtl::Exception) << lista;
}

TEST(DespachoPorEmpresa, TheCompanysLayoutRunsThenTheSilentAbort) {
  std::vector<int> chamadas;
  auto tabela = [&](const rtl::Variant& empresa) {
    kit::DespachoPorEmpresa(empresa, {{4, [&] { chamadas.push_back(4); }}, {5, [&] { chamadas.push_back(5); }}});
  };
  // The layout runs first and the abort follows, so the caller's own print after the call is
  // skipped.
  EXPECT_THROW(tabela(5.0), rtl::EAbort);
  EXPECT_EQ(chamadas, std::vector<int>{5});
  chamadas.clear();
  // With no entry for 7, or a null company, the call returns normally and the caller goes on.
  EXPECT_NO_THROW(tabela(7.0));
  EXPECT_NO_THROW(tabela(rtl::Null));
  EXPECT_TRUE(chamadas.empty());
}

TEST(DespachoPorEmpresa, AnErrorOfTheLayoutHandedToGoesOnAsItIs) {
  EXPECT_THROW(kit::DespachoPorEmpresa(6.0, {{6, [] { throw rtl::Exception("ORA-03113"); }}}), rtl::Exception);
  // EXPECT_THROW also accepts derived types, so EAbort gets its own handler ahead of the general
  // one.
  try {
    kit::DespachoPorEmpresa(6.0, {{6, [] { throw rtl::Exception("ORA-03113"); }}});
  } catch (const rtl::EAbort&) {
    ADD_FAILURE() << "the layout's error became a silent abort";
  } catch (const rtl::Exception& e) {
    EXPECT_EQ(e.Message, "ORA-03113");
  }
}

TEST(EntregaEmpresa, HandsOverWithoutTheAbort) {
  int chamadas = 0;
  EXPECT_TRUE(kit::EntregaEmpresa(4.0, {{4, [&] { ++chamadas; }}}));
  EXPECT_FALSE(kit::EntregaEmpresa(3.0, {{4, [&] { ++chamadas; }}}));
  EXPECT_EQ(chamadas, 1);
}

TEST(EmpresasMisturadas, NamesTheCompanies) {
  EXPECT_EQ(kit::EmpresasMisturadas({4, 5}),
            "As notas selecionadas são de mais de uma empresa (4, 5). Selecione as notas de uma empresa de cada vez.");
}

}  // namespace
