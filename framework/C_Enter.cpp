#include "framework/C_Enter.h"

#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"

namespace {

void ProximoControle(ui::TCustomForm& form) { form.SelectNext(form.ActiveControl(), true, true); }

}  // namespace

void EnterProximoControle(ui::TCustomForm& form, rtl::Char& Key) {
  if (Key != U'\r') return;
  ui::TWinControl* ativo = form.ActiveControl();
  if (dynamic_cast<ui::TCustomMemo*>(ativo) != nullptr) return;
  Key = 0;
  ProximoControle(form);
}

void EnterProximoControleFilter5(ui::TCustomForm& form, rtl::Char& Key) {
  if (Key != U'\r') return;
  ui::TWinControl* ativo = form.ActiveControl();
  if (ativo == nullptr) return;
  Key = 0;
  try {
    ProximoControle(form);
  } catch (const rtl::Exception&) {
    // the focus stays where it was
  }
}
