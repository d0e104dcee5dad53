// Block and unblock of the entity detail form: a second login, the rights of
// the confirming user, the row written inside the form's transaction.
#include <gtest/gtest.h>

#include "framework/U_Login_Confirmacao.h"
#include "tests/registry/detalhe_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class Bloqueio : public DetalheTest {
 protected:
  Bloqueio() {
    // Where the confirming connection goes.
    database_.Params().SetValues("SERVER NAME",
                                 params_.host + ":" + std::to_string(params_.port) + "/" + params_.database);
  }
  // The confirming user's employee row (the session's user confirms).
  void Funcionario(int bloquear, int desbloquear) {
    Exec("INSERT INTO QUELM_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, PERMITE_BLOQUEAR_ENTIDADE, "
         "PERMITE_DESBLOQUEAR_ENTIDADE, TIPO) VALUES (900, 'QUELM', :B, :D, 'PR')",
         {{"B", db::TFieldType::ftFloat, bloquear}, {"D", db::TFieldType::ftFloat, desbloquear}});
  }
  // The login dialog answered with this password.
  void Login(const std::string& senha) {
    driver.OnModal<TF_Login_Confirmacao>([senha](TF_Login_Confirmacao& l) {
      EXPECT_EQ(l.Senha->Text(), "");
      SetText(l.Senha, senha);
      Click(l.B_OK);
      if (!l.ModalDone()) Click(l.B_Cancela);
    });
  }
  std::string UsuarioSessao() { return Exec("SELECT TRIM(USER) FROM DUAL").rows.at(0).at(0).AsString(); }
};

TEST_F(Bloqueio, AConfirmerWithoutTheRightOrWithAWrongPasswordChangesNothing) {
  struct Caso {
    const char* nome;
    bool funcionario;  // an employee row without rights
    bool senhaCerta;
    std::string mensagem;
  };
  const std::vector<Caso> casos = {
      {"no employee row", false, true, "Atenção! Usuário sem permissão para Inativar Entidade! Verifique! "},
      {"no right", true, true, "Atenção! Usuário sem permissão para Inativar Entidade! Verifique! "},
      {"wrong password", true, false, "Senha e usuário não combinam !"},
  };
  Configura();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nome);
    driver.Clear();
    Exec("DELETE FROM QUELM_RH.FUNCIONARIO");
    if (caso.funcionario) Funcionario(0, 1);
    const int id = NovaEntidade(TEntidadeTeste());
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      Login(caso.senhaCerta ? params_.password : "errada");
      Click(f.B_Bloquear);
      EXPECT_EQ(f.B_Bloquear->Caption(), "&Inativar");
      EXPECT_FALSE(f.PnlEntidadeBloqueada->Visible());
      EXPECT_EQ(F_Login_Confirmacao, nullptr);
      Click(f.B_Sair);
    });
    EXPECT_EQ(driver.Messages(), std::vector<std::string>{caso.mensagem}) << driver.Transcript();
    EXPECT_EQ(Coluna(id, "ATIVA").AsInteger(), 1);
    EXPECT_TRUE(Coluna(id, "USUARIO_BLOQUEIO_DESBLOQUEIO").IsNull());
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// With the right the row is inactive at once, in the form's transaction;
// the close's question is answered No or Yes, and either way the entity
// stays inactive after the commit, recorded with the session's user.
TEST_F(Bloqueio, InactivatingKeepsTheEntityInactiveWhateverTheCloseAnswer) {
  Configura();
  Funcionario(1, 0);
  for (const ui::TModalResult resposta : {ui::mrNo, ui::mrYes}) {
    SCOPED_TRACE(resposta == ui::mrNo ? "No" : "Yes");
    driver.Clear();
    const int id = NovaEntidade(TEntidadeTeste());
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      Login(params_.password);
      Click(f.B_Bloquear);
      EXPECT_EQ(f.B_Bloquear->Caption(), "&Ativar");
      EXPECT_TRUE(f.PnlEntidadeBloqueada->Visible());
      EXPECT_EQ(f.PnlEntidadeBloqueada->Caption(), "ENTIDADE INATIVADA");
      EXPECT_TRUE(f.dbeRazaoSocial->ReadOnly());
      EXPECT_FALSE(f.cxGrid1->Enabled());
      EXPECT_TRUE(f.B_Historico->Enabled());
      EXPECT_TRUE(f.B_Sair->Enabled());
      EXPECT_EQ(f.qryEntidade->FieldByName("ATIVA")->AsInteger(), 0);
      EXPECT_TRUE(database_.InTransaction());
      driver.Answer(resposta);  // "Deseja gravar os dados?"
      Click(f.B_Sair);
    });
    EXPECT_EQ(driver.Messages(),
              (std::vector<std::string>{"Entidade Inativada com Sucesso!", "Deseja gravar os dados?"}))
        << driver.Transcript();
    EXPECT_EQ(Coluna(id, "ATIVA").AsInteger(), 0);
    EXPECT_EQ(Coluna(id, "USUARIO_BLOQUEIO_DESBLOQUEIO").AsString(), UsuarioSessao());
    EXPECT_FALSE(Coluna(id, "DATA_BLOQUEIO_DESBLOQUEIO").IsNull());
    EXPECT_FALSE(database_.InTransaction());
  }
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// An inactive entity opened read-only is activated again: its controls come
// back and every role the user may maintain can be picked.
TEST_F(Bloqueio, ActivatingGivesBackTheControlsAndTheRoles) {
  Configura();
  Funcionario(0, 1);
  Exec("INSERT INTO QUELM_VEN.SETUP_ENTIDADE (ID_SETUP_ENTIDADE, USERNAME) VALUES (1, 'QUELM')");
  Exec("INSERT INTO QUELM_VEN.ITEM_SETUP_ENTIDADE (ID_SETUP_ENTIDADE, ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO) "
       "VALUES (1, :T, 1)",
       {{"T", db::TFieldType::ftFloat, IdTipo(ctFornecedor)}});
  const int id = NovaEntidade(TEntidadeTeste().Ativa(0));
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    EXPECT_EQ(f.B_Bloquear->Caption(), "&Ativar");
    EXPECT_TRUE(f.PnlEntidadeBloqueada->Visible());
    EXPECT_EQ(f.PnlEntidadeBloqueada->Caption(), "ENTIDADE INATIVADA");
    EXPECT_FALSE(f.rbFornecedor->Enabled());
    EXPECT_TRUE(f.dbeRazaoSocial->ReadOnly());
    Login(params_.password);
    Click(f.B_Bloquear);
    EXPECT_EQ(f.B_Bloquear->Caption(), "&Inativar");
    EXPECT_FALSE(f.PnlEntidadeBloqueada->Visible());
    EXPECT_FALSE(f.dbeRazaoSocial->ReadOnly());
    EXPECT_TRUE(f.rbFornecedor->Enabled());
    driver.Answer(ui::mrNo);
    Click(f.B_Sair);
  });
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Entidade Ativada com Sucesso!", "Deseja gravar os dados?"}))
      << driver.Transcript();
  EXPECT_EQ(Coluna(id, "ATIVA").AsInteger(), 1);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
