// The parent of the single forms: a centred window with the tool-bar panel
// the derived forms put their buttons on.
#pragma once

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

class TF_Global_Form5 : public ui::TForm {
 public:
  explicit TF_Global_Form5(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Global_Form5)

  ui::TPanel* Panel_ToolBar;
  ui::TBevel* Bevel_Panel;
  ui::TPanel* Panel_TopToolBar;
  ui::TToolBar* ToolBar1;
  ui::TPanel* Panel_Separator_1;
};
