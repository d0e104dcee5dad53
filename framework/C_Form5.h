// TF_Single_Form5: the base of stand-alone windows with a close button.
// Enter moves on to the next control (memos keep their line break, grids
// move to their next column); Esc and "&Sair" close the window.
#pragma once

#include "framework/C_Global_Form5.h"
#include "platform/ui/menus.h"

class TF_Single_Form5 : public TF_Global_Form5 {
 public:
  explicit TF_Single_Form5(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Single_Form5)

  ui::TToolButton* B_Sair;
  ui::TPopupMenu* PopupMenu3;
  ui::TMenuItem* Sair1;

  // Handlers; derived forms extend them and call the base's.
  virtual void FormCreate(rtl::TObject* Sender);
  virtual void FormShow(rtl::TObject* Sender);
  virtual void FormDestroy(rtl::TObject* Sender);
  virtual void FormKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  virtual void B_SairClick(rtl::TObject* Sender);
  void Sair1Click(rtl::TObject* Sender);
};
