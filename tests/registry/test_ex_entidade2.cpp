// ex_entidade2 as the host calls it: the modal registry opens only while the
// server's clock and the local one are at most 0.125 day apart; the modeless
// one opens whatever the clocks say and lives on; the form clears F_Entidade2
// when it is destroyed.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "bridge/U_Biblioteca.h"
#include "bridge/U_Exportacoes.h"
#include "platform/rtl/datetime.h"
#include "registry/U_Entidade2.h"
#include "tests/framework/formulario_banco_fixture.h"
#include "tests/registry/registry_fixture.h"

namespace {

const char* const kAviso = "Data/hora do servidor é muito diferente do computador local.";

class ExEntidade2 : public RegistroTest {
 protected:
  void SetUp() override {
    RegistroTest::SetUp();
    rtl::SetClock([this] { return local_; });
  }
  void TearDown() override {
    rtl::SetClock(nullptr);
    test_hostdb::SetSysdate(params_, std::nullopt);
    RegistroTest::TearDown();
  }
  // The server's clock `segundos` away from the local one.
  void Servidor(int segundos) { test_hostdb::SetSysdate(params_, rtl::TDateTime(local_ + segundos * rtl::OneSecond)); }

  rtl::TDateTime local_ = rtl::EncodeDateTime(2026, 3, 10, 12, 0, 0, 0);
};

TEST_F(ExEntidade2, ModalOpensOnlyWithinAnEighthOfADay) {
  struct Caso {
    int segundos;
    bool abre;
  };
  const Caso casos[] = {{0, true},       {10800, true},   {-10800, true},
                        {10801, false},  {-10801, false}, {86400, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.segundos);
    driver.Clear();
    Servidor(c.segundos);
    bool mostrou = false;
    if (c.abre) {
      driver.OnModal<TF_Entidade2>([&](TF_Entidade2& f) {
        mostrou = true;
        EXPECT_EQ(F_Entidade2, &f);
        ui::user::Click(f.B_Sair);
      });
    }
    ex_entidade2(nullptr, 1);
    EXPECT_EQ(mostrou, c.abre);
    if (c.abre) {
      EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
    } else {
      ASSERT_EQ(driver.Shown().size(), 1u);
      EXPECT_EQ(driver.Shown()[0].Kind, ui::TDialogKind::Message);
      EXPECT_EQ(driver.Shown()[0].Text, kAviso);
      EXPECT_EQ(driver.Shown()[0].Icon, ui::TMessageIcon::Warning);
      EXPECT_EQ(driver.Shown()[0].Buttons, std::vector<ui::TModalResult>{ui::mrOk});
    }
    // Destroyed before returning, either way.
    EXPECT_EQ(F_Entidade2, nullptr);
    EXPECT_EQ(ui::Application->FindComponent("F_Entidade2"), nullptr);
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ExEntidade2, ModelessOpensWhateverTheClocksSayAndLivesOn) {
  Servidor(2 * 86400);
  ex_entidade2(nullptr, 0);
  ASSERT_NE(F_Entidade2, nullptr);
  TF_Entidade2* form = F_Entidade2;
  EXPECT_TRUE(form->Visible());
  EXPECT_FALSE(form->Modal());
  EXPECT_EQ(form->Owner(), ui::Application);
  EXPECT_EQ(driver.Messages(), std::vector<std::string>{});
  // Closing only hides it.
  ui::user::Click(form->B_Sair);
  ui::Application->ProcessMessages();
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(F_Entidade2, form);
  delete form;  // as its owner does
  EXPECT_EQ(F_Entidade2, nullptr);
}

// The application object is the host's: the lists still open go with the
// library's code when it is unloaded.
TEST_F(ExEntidade2, ModelessListsGoWhenTheLibraryIsUnloaded) {
  ex_entidade2(nullptr, 0);
  ex_entidade2(nullptr, 0);  // a second one beside the first
  ASSERT_NE(F_Entidade2, nullptr);
  EXPECT_NE(ui::Application->FindComponent("F_Entidade2_1"), nullptr);
  FinalizaBiblioteca();
  EXPECT_EQ(F_Entidade2, nullptr);
  EXPECT_EQ(ui::Application->FindComponent("F_Entidade2"), nullptr);
  EXPECT_EQ(ui::Application->FindComponent("F_Entidade2_1"), nullptr);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ExEntidade2, AFailingServerClockReachesTheHost) {
  SessaoFalhas sessao(*session_);
  database_.SetHandle(&sessao);
  sessao.Arma(TPontoFalha::Comando, "SYSDATE");
  EXPECT_THROW(ex_entidade2(nullptr, 1), db::EDatabaseError);
  EXPECT_EQ(F_Entidade2, nullptr);
  EXPECT_EQ(driver.Shown().size(), 0u);
  database_.SetHandle(session_.get());
}

}  // namespace
