// Enter in the framework's base forms: which control has the focus after
// Enter in each kind of control, per base.
#include <functional>
#include <memory>

#include "framework/C_DETAIL_FORM.h"
#include "framework/C_Filter.h"
#include "framework/C_Filter5.h"
#include "framework/C_Form5.h"
#include "tests/framework/teste_formularios.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using EnterTest = UiTest;

template <class Base>
std::unique_ptr<ui::TCustomForm> Cria() {
  return std::unique_ptr<ui::TCustomForm>(ui::Create<TF_Teste<Base>>(nullptr));
}

TEST_F(EnterTest, EnterMovesOnKeepsTheLineBreakOrDoesNothingAsEachBaseSays) {
  struct Caso {
    const char* base;
    std::function<std::unique_ptr<ui::TCustomForm>()> cria;
    const char* de;
    const char* para;
    bool quebraDeLinha;  // the memo got a line break
  };
  const Caso casos[] = {
      {"TF_Single_Form5", Cria<TF_Single_Form5>, "Edit1", "Memo1", false},
      {"TF_Single_Form5", Cria<TF_Single_Form5>, "Memo1", "Memo1", true},
      {"TF_Single_Form5", Cria<TF_Single_Form5>, "Edit2", "Edit1", false},  // wraps around
      {"TFilter", Cria<TFilter>, "Edit1", "Memo1", false},
      {"TFilter", Cria<TFilter>, "Memo1", "Memo1", true},
      {"TFilter", Cria<TFilter>, "Edit2", "Edit1", false},
      {"TFilter5", Cria<TFilter5>, "Edit1", "Memo1", false},
      {"TFilter5", Cria<TFilter5>, "Memo1", "Edit2", false},  // memos move on too
      {"TFilter5", Cria<TFilter5>, "Edit2", "Edit1", false},
      {"TDetail_Form", Cria<TDetail_Form>, "Edit1", "Edit1", false},
      {"TDetail_Form", Cria<TDetail_Form>, "Memo1", "Memo1", true},
      {"TDetail_Form", Cria<TDetail_Form>, "Edit2", "Edit2", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.base) + " " + c.de);
    auto f = c.cria();
    f->Show();
    auto* de = dynamic_cast<ui::TWinControl*>(f->FindComponent(c.de));
    ASSERT_NE(de, nullptr);
    auto* memo = dynamic_cast<ui::TMemo*>(f->FindComponent("Memo1"));
    auto* edit = dynamic_cast<ui::TEdit*>(f->FindComponent("Edit1"));
    memo->SetText("linha");
    edit->SetText("abc");
    ASSERT_TRUE(ui::user::Focus(de));
    memo->SetSelStart(5);
    ASSERT_TRUE(ui::user::Key(de, ui::VK_RETURN));
    EXPECT_EQ(Ativo(*f), c.para);
    EXPECT_EQ(memo->Lines().Count(), c.quebraDeLinha ? 2 : 1);
    EXPECT_EQ(edit->Text(), "abc");
  }
}

template <class Base>
std::unique_ptr<ui::TCustomForm> CriaGrade() {
  return std::unique_ptr<ui::TCustomForm>(ui::Create<TF_TesteGrade<Base>>(nullptr));
}

TEST_F(EnterTest, EnterInAGridMovesToTheNextColumnAndBackToTheFirst) {
  struct Caso {
    const char* base;
    std::function<std::unique_ptr<ui::TCustomForm>()> cria;
    int de;
    int para;
  };
  const Caso casos[] = {
      {"TF_Single_Form5", CriaGrade<TF_Single_Form5>, 0, 1}, {"TF_Single_Form5", CriaGrade<TF_Single_Form5>, 2, 0},
      {"TFilter", CriaGrade<TFilter>, 1, 2},                 {"TFilter", CriaGrade<TFilter>, 2, 0},
      {"TFilter5", CriaGrade<TFilter5>, 0, 1},               {"TFilter5", CriaGrade<TFilter5>, 2, 0},
      {"TDetail_Form", CriaGrade<TDetail_Form>, 0, 0},       {"TDetail_Form", CriaGrade<TDetail_Form>, 2, 2},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.de));
    auto f = c.cria();
    f->Show();
    auto* grade = dynamic_cast<ui::TDBGrid*>(f->FindComponent("Grid"));
    ASSERT_EQ(grade->Columns().Count(), 3);
    ASSERT_TRUE(ui::user::Focus(grade));
    grade->SetSelectedIndex(c.de);
    ASSERT_TRUE(ui::user::Key(grade, ui::VK_RETURN));
    EXPECT_EQ(grade->SelectedIndex(), c.para);
    EXPECT_EQ(Ativo(*f), "Grid");
  }
}

}  // namespace
