// The builders the forms share: the read-only grid, and the pick of a row
// from the global search form.
#include <gtest/gtest.h>

#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Construcao.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/user.h"
#include "tests/framework/pesquisa_fixture.h"

namespace {

using Construcao = PesquisaTest;

TEST_F(Construcao, GradeIsReadOnlyWithItsColumnsInOrder) {
  ui::TForm dono(nullptr);
  auto* pai = ui::New<ui::TPanel>(&dono, "Painel", &dono);
  auto* fonte = ui::New<db::TDataSource>(&dono, "Fonte");
  ui::TDBGrid* g = framework::Grade(&dono, pai, "Grade1", fonte,
                                    {{"CODIGO", "Código", 60}, {"NOME", "Nome"}, {"CADASTRO", "", 90}});
  EXPECT_EQ(g->Name(), "Grade1");
  EXPECT_EQ(g->Owner(), &dono);
  EXPECT_EQ(g->Parent(), pai);
  EXPECT_EQ(g->DataSource(), fonte);
  EXPECT_TRUE(g->ReadOnly());
  EXPECT_EQ(g->Options(), ui::dgDefault);
  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
  };
  const Coluna esperadas[] = {{"CODIGO", "Código", 60}, {"NOME", "Nome", 64}, {"CADASTRO", "", 90}};
  ASSERT_EQ(g->Columns().Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(g->Columns()[i]->FieldName(), esperadas[i].campo);
    EXPECT_EQ(g->Columns()[i]->Title().Caption(), esperadas[i].titulo);
    EXPECT_EQ(g->Columns()[i]->Width(), esperadas[i].largura);  // 64: the grid's own width, left as it is
  }
}

class Escolhe : public PesquisaTest {
 protected:
  void SetUp() override {
    PesquisaTest::SetUp();
    F_PesquisaGlobal = ui::Create<TF_PesquisaGlobal>(ui::Application);
  }
  void TearDown() override {
    delete F_PesquisaGlobal;
    PesquisaTest::TearDown();
  }
};

TEST_F(Escolhe, TheConfirmedRowGivesTheColumnAsked) {
  driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) {
    EXPECT_TRUE(f.Panel1->Visible());
    ui::user::SetText(f.Word_Search, "pica");
    ui::user::Click(f.B_Pesquisa);
    ui::user::DblClickCell(f.DBGrid1, 0, 0);
  });
  const rtl::Variant v = framework::Escolhe(
      {"SELECT NOME \"Nome\", CODIGO \"Código\" FROM QUELM.T_PRODUTO", " WHERE NOME LIKE :wordsearch"}, 2, true);
  EXPECT_EQ(v.AsInteger(), 2);
  EXPECT_TRUE(framework::Escolhido(v));
  EXPECT_TRUE(errors.empty());
}

TEST_F(Escolhe, TheCallerBindsTheOtherParameters) {
  driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) {
    EXPECT_FALSE(f.Panel1->Visible());  // no word search
    EXPECT_EQ(Coluna(*f.Query, "CODIGO"), (std::vector<std::string>{"3", "5"}));
    ui::user::SelectCell(f.DBGrid1, 1);
    ui::user::Key(f.DBGrid1, ui::VK_RETURN);
  });
  const rtl::Variant v =
      framework::Escolhe({"SELECT CODIGO, NOME FROM QUELM.T_PRODUTO WHERE ATIVO = :ATIVO ORDER BY CODIGO"}, 2, false,
                         [](db::TQuery& q) { q.ParamByName("ATIVO")->SetAsFloat(0); });
  EXPECT_EQ(v.AsString(), "MAMINHA");
}

TEST_F(Escolhe, CancelledOrWithoutTheSearchFormNothingIsChosen) {
  driver.OnModal<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) { ui::user::Key(f.DBGrid1, ui::VK_ESCAPE); });
  const rtl::Variant cancelado = framework::Escolhe({"SELECT CODIGO FROM QUELM.T_PRODUTO"}, 1, false);
  EXPECT_TRUE(cancelado.IsNull());
  EXPECT_FALSE(framework::Escolhido(cancelado));

  delete F_PesquisaGlobal;
  ASSERT_EQ(F_PesquisaGlobal, nullptr);
  const size_t enviados = Sent().size();
  EXPECT_TRUE(framework::Escolhe({"SELECT CODIGO FROM QUELM.T_PRODUTO"}, 1, false).IsNull());
  EXPECT_EQ(Sent().size(), enviados);
}

TEST(Escolhido, OnlyNullAndEmptyAreNoChoice) {
  struct Caso {
    rtl::Variant valor;
    bool escolhido;
  };
  const Caso casos[] = {{rtl::Null, false}, {rtl::Variant(), false}, {rtl::Variant(0), true}, {rtl::Variant(""), true}};
  for (const Caso& c : casos) EXPECT_EQ(framework::Escolhido(c.valor), c.escolhido) << c.valor.AsString();
}

}  // namespace
