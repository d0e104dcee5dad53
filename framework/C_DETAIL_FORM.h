// TDetail_Form: an OK/Cancel dialog base whose OK button the derived form
// wires (B_OK->OnClick); Cancel closes. It handles no keys.
#pragma once

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

class TDetail_Form : public ui::TForm {
 public:
  explicit TDetail_Form(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDetail_Form)

  ui::TToolBar* ToolBar1;
  ui::TToolButton* B_OK;
  ui::TToolButton* B_Sair;

  virtual void B_SairClick(rtl::TObject* Sender);
};
