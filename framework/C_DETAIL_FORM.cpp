#include "framework/C_DETAIL_FORM.h"

TDetail_Form::TDetail_Form(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("Detail_Form");
  SetCaption("Detail_Form");

  ToolBar1 = ui::New<ui::TToolBar>(this, "ToolBar1", this);
  B_OK = ui::New<ui::TToolButton>(this, "B_OK", ToolBar1);
  B_OK->SetCaption("&OK");
  B_OK->SetHint("Grava e insere um novo registro");
  B_OK->SetShowHint(true);
  B_Sair = ui::New<ui::TToolButton>(this, "B_Sair", ToolBar1);
  B_Sair->SetCaption("&Cancela");
  B_Sair->SetHint("Fechar a tela");
  B_Sair->SetShowHint(true);
  B_Sair->OnClick = [this](rtl::TObject* Sender) { B_SairClick(Sender); };
}

void TDetail_Form::B_SairClick(rtl::TObject*) { Close(); }
