// The entity detail form: loading, the one transaction, the save and its rules.
#include <gtest/gtest.h>

#include "tests/registry/detalhe_fixture.h"

namespace {

using ui::user::Click;
using ui::user::Focus;
using ui::user::SetText;

class Detalhe : public DetalheTest {};

TEST_F(Detalhe, ChangesAnExistingEntityAndCommitsAtClose) {
  Configura();
  const int id = NovaEntidade({});
  TF_Entidade2_Detalhe& f = Abre(id);
  EXPECT_EQ(Mostra([&](TF_Entidade2_Detalhe& f) {
              EXPECT_EQ(f.dbeRazaoSocial->Text(), "ENTIDADE TESTE LTDA");
              SetText(f.dbeRazaoSocial, "OUTRO NOME LTDA");
              Click(f.B_Grava);
            }),
            ui::mrOk)
      << driver.Transcript();
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(Coluna(id, "NOME").AsString(), "OUTRO NOME LTDA");
  EXPECT_FALSE(database_.InTransaction());
  (void)f;
}

}  // namespace
