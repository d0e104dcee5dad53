#include "framework/C_Enter.h"

#include "platform/ui/dbgrids.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {

void ProximoControle(ui::TCustomForm& form) { form.SelectNext(form.ActiveControl(), true, true); }

// Enter in a grid selects its next column, the first after the last; the
// key stays the grid's.
void ProximaColuna(ui::TDBGrid& grade) {
  if (grade.SelectedIndex() < grade.Columns().Count() - 1) {
    grade.SetSelectedIndex(grade.SelectedIndex() + 1);
  } else {
    grade.SetSelectedIndex(0);
  }
}

}  // namespace

void EnterProximoControle(ui::TCustomForm& form, rtl::Char& Key) {
  if (Key != U'\r') return;
  ui::TWinControl* ativo = form.ActiveControl();
  if (auto* grade = dynamic_cast<ui::TDBGrid*>(ativo)) {
    ProximaColuna(*grade);
    return;
  }
  if (dynamic_cast<ui::TCustomMemo*>(ativo) != nullptr) return;
  Key = 0;
  ProximoControle(form);
}

void EnterProximoControleFilter5(ui::TCustomForm& form, rtl::Char& Key) {
  if (Key != U'\r') return;
  ui::TWinControl* ativo = form.ActiveControl();
  if (ativo == nullptr) return;
  if (auto* grade = dynamic_cast<ui::TDBGrid*>(ativo)) {
    ProximaColuna(*grade);
    return;
  }
  Key = 0;
  try {
    ProximoControle(form);
  } catch (const rtl::Exception&) {
    // the focus stays where it was
  }
}
