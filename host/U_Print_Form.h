// TF_Print_Form: the host's base of print-parameter forms (tool bar with
// preview, print and close).
#pragma once

#include "host/controls_standin.h"

class TF_Print_Form : public ui::TForm {
 public:
  explicit TF_Print_Form(rtl::TComponent* AOwner) : ui::TForm(AOwner) {}
  RTL_CLASSNAME(TF_Print_Form)
};
