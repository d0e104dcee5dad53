// TF_Print_Form: the host's base of print-parameter forms: a tool bar with
// preview, print and close, the print dialog and the popup menu.
#pragma once

#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"

class TF_Print_Form : public ui::TForm {
 public:
  explicit TF_Print_Form(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Print_Form)

  ui::TToolBar* ToolBar1;
  ui::TToolButton* B_Visualiza;
  ui::TToolButton* B_Imprime;
  ui::TToolButton* B_Sair;
  ui::TPrintDialog* PrintDialog1;
  ui::TPopupMenu* PopupMenu1;

  void B_SairClick(rtl::TObject* Sender);
};
