// Enter in the framework's base forms: which control has the focus after
// Enter in each kind of control, per base.
#include <functional>
#include <memory>

#include "framework/C_DETAIL_FORM.h"
#include "framework/C_Filter.h"
#include "framework/C_Filter5.h"
#include "framework/C_Form5.h"
#include "tests/framework/bases_fixture.h"
#include "tests/framework/teste_formularios.h"

namespace {

// The list bases read the user's rights when they are shown: a database.
using EnterTest = BasesTest;

// A TF_EntryGrid5 list lists its own query.
template <class F>
void Lista(F* f) {
  if constexpr (std::is_base_of_v<TF_EntryGrid5, F>) f->MainTable->SQL().Add("SELECT 1 A FROM DUAL");
}

template <class Base>
std::unique_ptr<ui::TCustomForm> Cria() {
  auto* f = ui::Create<TF_Teste<Base>>(nullptr);
  Lista(f);
  return std::unique_ptr<ui::TCustomForm>(f);
}

// The list base previewing keys, as a derived form may turn it on.
template <class Base>
std::unique_ptr<ui::TCustomForm> CriaComPreview() {
  auto f = Cria<Base>();
  f->SetKeyPreview(true);
  return f;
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
      // The master lists of TF_EntryGrid2 move on from every control.
      {"TF_EntryGrid2", Cria<TF_EntryGrid2>, "Edit1", "Memo1", false},
      {"TF_EntryGrid2", Cria<TF_EntryGrid2>, "Memo1", "Edit2", false},
      {"TF_EntryGrid2", Cria<TF_EntryGrid2>, "Edit2", "Edit1", false},
      // TF_EntryGrid5 does not preview keys: Enter is the controls' own...
      {"TF_EntryGrid5", Cria<TF_EntryGrid5>, "Edit1", "Edit1", false},
      {"TF_EntryGrid5", Cria<TF_EntryGrid5>, "Memo1", "Memo1", true},
      // ... and when it does, it moves on outside a grid, from memos too.
      {"TF_EntryGrid5 preview", CriaComPreview<TF_EntryGrid5>, "Edit1", "Memo1", false},
      {"TF_EntryGrid5 preview", CriaComPreview<TF_EntryGrid5>, "Memo1", "Edit2", false},
      {"TF_EntryGrid5 preview", CriaComPreview<TF_EntryGrid5>, "Edit2", "Edit1", false},
      {"TF_DetailGrid2", Cria<TF_DetailGrid2>, "Edit1", "Memo1", false},
      {"TF_DetailGrid2", Cria<TF_DetailGrid2>, "Memo1", "Memo1", true},
      {"TF_DetailGrid2", Cria<TF_DetailGrid2>, "Edit2", "Edit1", false},
      {"TF_DetailGrid5", Cria<TF_DetailGrid5>, "Edit1", "Memo1", false},
      {"TF_DetailGrid5", Cria<TF_DetailGrid5>, "Memo1", "Memo1", true},
      {"TF_DetailGrid5", Cria<TF_DetailGrid5>, "Edit2", "Edit1", false},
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
  auto* f = ui::Create<TF_TesteGrade<Base>>(nullptr);
  Lista(f);
  return std::unique_ptr<ui::TCustomForm>(f);
}

template <class Base>
std::unique_ptr<ui::TCustomForm> CriaGradeComPreview() {
  auto f = CriaGrade<Base>();
  f->SetKeyPreview(true);
  return f;
}

TEST_F(EnterTest, EnterInAGridMovesToTheNextColumnAndBackToTheFirst) {
  struct Caso {
    const char* base;
    std::function<std::unique_ptr<ui::TCustomForm>()> cria;
    int de;
    int para;
    const char* ativo = "Grid";  // the control focused afterwards
  };
  const Caso casos[] = {
      {"TF_Single_Form5", CriaGrade<TF_Single_Form5>, 0, 1}, {"TF_Single_Form5", CriaGrade<TF_Single_Form5>, 2, 0},
      {"TFilter", CriaGrade<TFilter>, 1, 2},                 {"TFilter", CriaGrade<TFilter>, 2, 0},
      {"TFilter5", CriaGrade<TFilter5>, 0, 1},               {"TFilter5", CriaGrade<TFilter5>, 2, 0},
      {"TDetail_Form", CriaGrade<TDetail_Form>, 0, 0},       {"TDetail_Form", CriaGrade<TDetail_Form>, 2, 2},
      {"TF_EntryGrid2", CriaGrade<TF_EntryGrid2>, 1, 1, "Edit1"},  // it moves on from a grid too
      {"TF_EntryGrid5", CriaGrade<TF_EntryGrid5>, 1, 1},           // the grid's own Enter
      {"TF_EntryGrid5 preview", CriaGradeComPreview<TF_EntryGrid5>, 0, 1},
      {"TF_EntryGrid5 preview", CriaGradeComPreview<TF_EntryGrid5>, 2, 0},
      {"TF_DetailGrid2", CriaGrade<TF_DetailGrid2>, 0, 1},         {"TF_DetailGrid2", CriaGrade<TF_DetailGrid2>, 2, 0},
      {"TF_DetailGrid5", CriaGrade<TF_DetailGrid5>, 1, 2},         {"TF_DetailGrid5", CriaGrade<TF_DetailGrid5>, 2, 0},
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
    EXPECT_EQ(Ativo(*f), c.ativo);
  }
}

}  // namespace
