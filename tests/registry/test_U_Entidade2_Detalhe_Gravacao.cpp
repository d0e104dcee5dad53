// The entity detail form's save refusals and its two lists: no entity
// without a name, the e-mail type chosen from its list, and a new list row
// that the user can always give up.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/registry/detalhe_fixture.h"

namespace {

using ui::user::Click;
using ui::user::SetText;

class Gravacao : public DetalheTest {};

const char* const kNomeVazio = "O campo Nome deve ser preenchido! ";

// Empty or blank, on a new entity or an existing one: the save is refused
// with the name's message and the focus on it; nothing is written.
TEST_F(Gravacao, ABlankNameIsRefusedAtTheSave) {
  struct Caso {
    const char* nome;
    bool nova;
    const char* texto;
  };
  const Caso casos[] = {
      {"new entity, empty name", true, ""},
      {"new entity, blank name", true, "   "},
      {"existing entity, name erased", false, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    driver.Clear();
    Configura();
    Exec("DELETE FROM QUELM_VEN.ENTIDADE");
    const int id = c.nova ? 0 : NovaEntidade(TEntidadeTeste());
    const std::string antes = Retrato();
    Abre(id);
    Mostra([&](TF_Entidade2_Detalhe& f) {
      if (c.nova) {  // a natural person with everything but the name
        ASSERT_TRUE(ui::user::Select(f.dbrgFormaJuridica, 1));
        SetText(f.DBERG, "123456789");
        SetText(f.dbeCEP, "13010000");
        ui::user::Focus(f.DBENUMERO);
        SetText(f.DBENUMERO, "55");
        SetText(f.dbeBairro, "CENTRO");
        SetText(f.dbeCPF_CNPJ, kCpfValido);
      }
      SetText(f.dbeRazaoSocial, c.texto);
      Click(f.B_Grava);
      EXPECT_TRUE(f.Visible());
      EXPECT_EQ(f.ActiveControl(), f.dbeRazaoSocial);
      EXPECT_TRUE(f.qryEntidade->State() == db::dsEdit || f.qryEntidade->State() == db::dsInsert);
      driver.Answer(ui::mrNo);  // "Deseja gravar os dados?"
      Click(f.B_Sair);
    });
    const std::vector<std::string> m = driver.Messages();
    EXPECT_NE(std::find(m.begin(), m.end(), kNomeVazio), m.end()) << driver.Transcript();
    EXPECT_EQ(Retrato(), antes);
    EXPECT_EQ(errors, std::vector<std::string>{});
  }
}

// The e-mail type is picked by its description from the type list: the row
// stores the code and the grid shows the description.
TEST_F(Gravacao, TheEmailTypeIsChosenByItsDescription) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    EXPECT_EQ(f.Q_Email->FieldByName("TIPO_MAIL")->AsString(), "FA");  // a new row is a billing e-mail
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 0));
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, "Comercial"));
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 1));
    EXPECT_EQ(f.Q_Email->FieldByName("TIPO_MAIL")->AsString(), "CO");
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, "compras@teste.com.br"));
    Click(f.SpeedButton24);  // posts the row, then starts another
    EXPECT_EQ(f.cxGrid1DBTableView1->CellText(0, 0), "Comercial");
    Click(f.B_Sair);
  });
  db::ResultSet rs = Exec("SELECT TIPO_MAIL, EMAIL FROM QUELM_VEN.ENTIDADE_EMAIL");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "CO");
  EXPECT_EQ(rs.rows[0][1].AsString(), "compras@teste.com.br");
  EXPECT_EQ(errors, std::vector<std::string>{});
}

// A type typed that is not in the list: the close is refused once with the
// list's message and the text stays to be mended; asked again, the close
// gives the text up, the row keeps its type and the form goes.
TEST_F(Gravacao, AnEmailTypeNotInTheListDoesNotKeepTheFormOpen) {
  Configura();
  const int id = NovaEntidade(TEntidadeTeste());
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 1));
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, "compras@teste.com.br"));
    ASSERT_TRUE(ui::user::SelectCell(f.cxGrid1, -1, 0));
    ASSERT_TRUE(ui::user::Type(f.cxGrid1, "Comrcial"));
    Click(f.B_Sair);
    EXPECT_TRUE(f.Visible());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Invalid input value: \"Comrcial\""), std::string::npos) << errors[0];
    EXPECT_EQ(f.cxGrid1DBTableView1->EditorText(), "Comrcial");
    Click(f.B_Sair);
  });
  EXPECT_EQ(errors.size(), 1u);
  db::ResultSet rs = Exec("SELECT TIPO_MAIL, EMAIL FROM QUELM_VEN.ENTIDADE_EMAIL");
  ASSERT_EQ(rs.rows.size(), 1u);
  EXPECT_EQ(rs.rows[0][0].AsString(), "FA");
  EXPECT_EQ(rs.rows[0][1].AsString(), "compras@teste.com.br");
}

// A new e-mail or phone row left empty: the delete button takes it away,
// and closing the form without saving drops it and writes nothing.
TEST_F(Gravacao, AnEmptyNewListRowDoesNotKeepTheFormOpen) {
  Configura({{"UTILIZA_TELEMARKETING", 1}});
  const int id = NovaEntidade(TEntidadeTeste());
  const std::string antes = Retrato();
  Abre(id);
  Mostra([&](TF_Entidade2_Detalhe& f) {
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    driver.Answer(ui::mrYes);  // "Deseja excluir o registro ?"
    Click(f.SpeedButton25);
    EXPECT_EQ(f.Q_Email->State(), db::dsBrowse);
    EXPECT_TRUE(f.Q_Email->IsEmpty());
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet3));
    Click(f.B_Adiciona);
    driver.Answer(ui::mrYes);  // "Deseja excluir registro?"
    Click(f.B_Exclui);
    EXPECT_EQ(f.Q_Telefones->State(), db::dsBrowse);
    EXPECT_TRUE(f.Q_Telefones->IsEmpty());
    // Both left open this time: the close still goes.
    Click(f.B_Adiciona);
    ASSERT_TRUE(ui::user::SelectPage(f.TabSheet2));
    Click(f.SpeedButton24);
    Click(f.B_Sair);
  });
  EXPECT_FALSE(form_->Visible());
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Deseja excluir o registro ?", "Deseja excluir registro?"}))
      << driver.Transcript();
  EXPECT_EQ(Retrato(), antes);
  EXPECT_EQ(errors, std::vector<std::string>{});
}

}  // namespace
