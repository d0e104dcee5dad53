#include "framework/C_Filter.h"

#include "framework/C_Enter.h"

TFilter::TFilter(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("Filter");
  SetCaption("Filter");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetPosition(ui::TPosition::poScreenCenter);
  SetKeyPreview(true);

  ToolBar1 = ui::New<ui::TToolBar>(this, "ToolBar1", this);
  B_OK = ui::New<ui::TToolButton>(this, "B_OK", ToolBar1);
  B_OK->SetCaption("&OK");
  B_OK->OnClick = [this](rtl::TObject* Sender) { B_OKClick(Sender); };
  B_Cancela = ui::New<ui::TToolButton>(this, "B_Cancela", ToolBar1);
  B_Cancela->SetCaption("&Cancela");
  B_Cancela->OnClick = [this](rtl::TObject* Sender) { B_CancelaClick(Sender); };

  OnKeyPress = [this](rtl::TObject* Sender, rtl::Char& Key) { FormKeyPress(Sender, Key); };
}

void TFilter::B_OKClick(rtl::TObject*) { Close(); }

void TFilter::B_CancelaClick(rtl::TObject*) { Close(); }

void TFilter::FormKeyPress(rtl::TObject*, rtl::Char& Key) { EnterProximoControle(*this, Key); }
