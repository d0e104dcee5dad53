// TFilter: the base of OK/Cancel dialogs that close themselves; the caller
// reads the outcome from fields of the derived dialog after the modal show.
// Derived dialogs override B_OKClick (the OK button reaches theirs).
#pragma once

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

class TFilter : public ui::TForm {
 public:
  explicit TFilter(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TFilter)

  ui::TToolBar* ToolBar1;
  ui::TToolButton* B_OK;
  ui::TToolButton* B_Cancela;

  virtual void B_OKClick(rtl::TObject* Sender);
  virtual void B_CancelaClick(rtl::TObject* Sender);
  virtual void FormKeyPress(rtl::TObject* Sender, rtl::Char& Key);
};
