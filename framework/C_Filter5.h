// TFilter5: the base of OK/Cancel dialogs that give a modal result. OK and
// Cancel first take the focus off the active control, so that its exit
// handling stores its value, then set the result. Enter moves on from
// every control but a grid, memos included. An exit handler that refuses
// the value and takes the focus back keeps the dialog open on OK.
#pragma once

#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

class TFilter5 : public ui::TForm {
 public:
  explicit TFilter5(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TFilter5)

  ui::TPanel* Panel1;
  ui::TSpeedButton* SpeedButton2;  // &OK
  ui::TSpeedButton* SpeedButton1;  // &Cancela

  virtual void SpeedButton2Click(rtl::TObject* Sender);
  virtual void SpeedButton1Click(rtl::TObject* Sender);
  virtual void FormKeyPress(rtl::TObject* Sender, rtl::Char& Key);

 private:
  bool SaiDoControleAtivo();
};
