// The login confirmation on a host database: a second connection with the
// typed user and password proves them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "framework/U_Login_Confirmacao.h"
#include "platform/db/dbtables.h"
#include "tests/framework/formulario_banco_fixture.h"

namespace {

using db::TFieldType;
using namespace ui;

class LoginTest : public FormularioBancoTest {
 protected:
  void SetUp() override {
    FormularioBancoTest::SetUp();
    F_Login_Confirmacao = Create<TF_Login_Confirmacao>(Application);
  }
  void TearDown() override {
    rtl::FreeAndNil(F_Login_Confirmacao);
    FormularioBancoTest::TearDown();
  }
  // As the entity detail form calls it.
  bool Confirma() {
    F_Login_Confirmacao->Senha->Clear();
    F_Login_Confirmacao->ShowModal();
    return F_Login_Confirmacao->conectou;
  }
  const std::string& senha() const { return params_.password; }
};

TEST_F(LoginTest, TheTypedPasswordInItsOwnCaseConfirmsTheUser) {
  driver.OnModal<TF_Login_Confirmacao>([this](TF_Login_Confirmacao& f) {
    EXPECT_EQ(f.Caption(), "Login");
    EXPECT_EQ(f.Usuario->Text(), "QUELM");  // the session's user
    EXPECT_EQ(f.Senha->Text(), "");
    EXPECT_TRUE(user::SetText(f.Usuario, "quelm"));
    EXPECT_TRUE(user::SetText(f.Senha, senha()));
    EXPECT_EQ(Dump(f).find(senha()), std::string::npos);  // shown masked
    EXPECT_TRUE(user::Keys(f.Senha, "Enter"));
    EXPECT_TRUE(f.ModalDone());
  });
  EXPECT_TRUE(Confirma());
  EXPECT_EQ(F_Login_Confirmacao->current_user, "QUELM");
  EXPECT_EQ(F_Login_Confirmacao->Usuario->Text(), "QUELM");
  // The confirming connection ends with the dialog, and keeps no password.
  EXPECT_FALSE(F_Login_Confirmacao->Database_Login->Connected());
  EXPECT_EQ(F_Login_Confirmacao->Database_Login->Params().IndexOfName("PASSWORD"), -1);
  EXPECT_EQ(database_.Handle(), &sessao_);
  EXPECT_TRUE(driver.Messages().empty());
}

TEST_F(LoginTest, AWrongPasswordOrUserRefusesAndLetsTheUserTryAgainOrCancel) {
  std::string minusculas = rtl::LowerCase(senha());
  struct Caso {
    std::string usuario;
    std::string senha;
  };
  const Caso casos[] = {{"QUELM", "errada"}, {"NINGUEM", senha()}, {"QUELM", ""}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.usuario + "/" + std::to_string(c.senha.size()));
    driver.Clear();
    driver.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& f) {
      user::SetText(f.Usuario, c.usuario);
      user::SetText(f.Senha, c.senha);
      user::Click(f.B_OK);
      EXPECT_FALSE(f.ModalDone());
      EXPECT_EQ(f.ActiveControl(), f.Senha);
      EXPECT_EQ(f.Usuario->Text(), "QUELM");  // the session's user again
      EXPECT_TRUE(user::Keys(f.Usuario, "Esc"));
    });
    EXPECT_FALSE(Confirma());
    EXPECT_EQ(driver.Transcript(),
              "form \"Login\" \"TF_Login_Confirmacao\" -> Cancel\n"
              "message error \"Erro\" \"Senha e usuário não combinam !\" [OK] -> OK\n");
  }
  // The password's letter case counts.
  if (minusculas != senha()) {
    driver.Clear();
    driver.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& f) {
      user::SetText(f.Senha, minusculas);
      user::Keys(f.Senha, "Enter");
      EXPECT_FALSE(f.ModalDone());
      user::Click(f.B_Cancela);
    });
    EXPECT_FALSE(Confirma());
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{"Senha e usuário não combinam !"});
  }
}

TEST_F(LoginTest, EnterInTheUserNameDoesNotMoveOnAndCancelLeavesItUnconfirmed) {
  driver.OnModal<TF_Login_Confirmacao>([&](TF_Login_Confirmacao& f) {
    user::Focus(f.Usuario);
    user::Keys(f.Usuario, "Enter");
    EXPECT_EQ(f.ActiveControl(), f.Usuario);
    EXPECT_FALSE(f.ModalDone());
    user::Click(f.B_Cancela);
  });
  EXPECT_FALSE(Confirma());
  EXPECT_TRUE(driver.Messages().empty());
}

TEST_F(LoginTest, PermiteClienteDevRomaneioOnlyForAUserWhoseFlagIsOne) {
  Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (1, 'ANA', 1)");
  Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (2, 'BETO', 0)");
  Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_CLIENTE_DEV_ROMANEIO) VALUES (3, 'CARLA', NULL)");
  struct Caso {
    const char* usuario;
    bool permite;
  };
  for (const Caso& c : {Caso{"ANA", true}, Caso{"BETO", false}, Caso{"CARLA", false}, Caso{"DIEGO", false}}) {
    SCOPED_TRACE(c.usuario);
    F_Login_Confirmacao->Usuario->SetText(c.usuario);
    EXPECT_EQ(F_Login_Confirmacao->permiteClienteDevRomaneio(), c.permite);
  }
}

}  // namespace
