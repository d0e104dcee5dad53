// Check-box preferences per user and form in QUELM.PREFERENCIA_USUARIO.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "framework/U_Rotinas.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "tests/framework/banco_fixture.h"

namespace {

class Preferencias : public BancoTest {
 protected:
  void SetUp() override {
    form_ = ui::Create<ui::TForm>(nullptr);
    grupo_ = ui::New<ui::TGroupBox>(form_, "GroupBox1", form_);
    painel_ = ui::New<ui::TPanel>(form_, "Panel1", grupo_);
    ativos_ = ui::New<ui::TCheckBox>(form_, "cbAtivos", grupo_);
    inativos_ = ui::New<ui::TCheckBox>(form_, "cbInativos", grupo_);
    bloqueados_ = ui::New<ui::TCheckBox>(form_, "cbBloqueados", painel_);  // one level down
    fora_ = ui::New<ui::TCheckBox>(form_, "cbFora", form_);                 // outside the group
  }
  void TearDown() override { delete form_; }

  void Marca(bool a, bool i, bool b) {
    ativos_->SetChecked(a);
    inativos_->SetChecked(i);
    bloqueados_->SetChecked(b);
  }
  db::ResultSet Linhas() {
    return Exec("SELECT USERNAME, FORM, PREFERENCIA FROM QUELM.PREFERENCIA_USUARIO ORDER BY ID_PREFERENCIA_USUARIO");
  }

  ui::TForm* form_;
  ui::TGroupBox* grupo_;
  ui::TPanel* painel_;
  ui::TCheckBox* ativos_;
  ui::TCheckBox* inativos_;
  ui::TCheckBox* bloqueados_;
  ui::TCheckBox* fora_;
};

TEST_F(Preferencias, SavingTwiceKeepsOneRowPerUserAndForm) {
  Marca(true, false, true);
  GravaPreferencias("F_Entidade2", grupo_);
  Marca(false, true, false);
  GravaPreferencias("F_Entidade2", grupo_);
  const db::ResultSet rs = Linhas();
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), UsuarioAtual());
  EXPECT_EQ(rs.rows[0][1].AsString(), "F_Entidade2");
  // One section per check box of the group in the order of its controls (the
  // panel comes first), each followed by an empty line.
  EXPECT_EQ(rs.rows[0][2].AsString(),
            "[cbBloqueados]\r\nChecked=False\r\n\r\n"
            "[cbAtivos]\r\nChecked=False\r\n\r\n"
            "[cbInativos]\r\nChecked=True\r\n\r\n");
  GravaPreferencias("F_Outro", grupo_);
  EXPECT_EQ(Linhas().rows.size(), 2u);
}

TEST_F(Preferencias, ReadingBackRestoresTheCheckBoxes) {
  Marca(true, false, true);
  GravaPreferencias("F_Entidade2", grupo_);
  Marca(false, true, false);
  fora_->SetChecked(true);
  CarregaPreferencias("F_Entidade2", grupo_);
  EXPECT_TRUE(ativos_->Checked());
  EXPECT_FALSE(inativos_->Checked());
  EXPECT_TRUE(bloqueados_->Checked());
  EXPECT_TRUE(fora_->Checked());  // not in the group
}

TEST_F(Preferencias, WithoutAStoredPreferenceTheBoxesStayAsDesigned) {
  Marca(true, false, true);
  CarregaPreferencias("F_Nunca_Gravado", grupo_);
  EXPECT_TRUE(ativos_->Checked());
  EXPECT_FALSE(inativos_->Checked());
  EXPECT_TRUE(bloqueados_->Checked());
}

TEST_F(Preferencias, AValueThatIsNoBooleanLeavesItsBoxAndTheRestIsRead) {
  Exec("INSERT INTO QUELM.PREFERENCIA_USUARIO (ID_PREFERENCIA_USUARIO, USERNAME, FORM, PREFERENCIA) "
       "VALUES (QUELM.SQ_PREFERENCIA_USUARIO.NEXTVAL, USER, 'F_X', :P)",
       {{"P", db::TFieldType::ftBlob,
         std::string("[cbAtivos]\r\nChecked=talvez\r\n\r\n[CBINATIVOS]\r\nChecked=true\r\n\r\n"
                     "[cbBloqueados]\r\nChecked=0\r\n")}});
  Marca(true, false, true);
  CarregaPreferencias("F_X", grupo_);
  EXPECT_TRUE(ativos_->Checked());
  EXPECT_TRUE(inativos_->Checked());   // section names ignore case, as do the values
  EXPECT_FALSE(bloqueados_->Checked());
}

// The form name is a bound value, and nothing is written to the temporary folder.
TEST_F(Preferencias, NoFileIsLeftBehind) {
  char tmpl[] = "/tmp/quelm-pref-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const char* old = std::getenv("TMPDIR");
  const std::string saved = old != nullptr ? old : "";
  ::setenv("TMPDIR", tmpl, 1);
  const std::string form = "../F_Entidade2'";
  Marca(true, true, false);
  GravaPreferencias(form, grupo_);
  Marca(false, false, true);
  CarregaPreferencias(form, grupo_);
  EXPECT_TRUE(ativos_->Checked());
  EXPECT_FALSE(bloqueados_->Checked());
  EXPECT_TRUE(std::filesystem::is_empty(tmpl));
  EXPECT_FALSE(std::filesystem::exists("/tmp/F_Entidade2'.INI"));
  if (old != nullptr)
    ::setenv("TMPDIR", saved.c_str(), 1);
  else
    ::unsetenv("TMPDIR");
  std::filesystem::remove_all(tmpl);
}

}  // namespace
