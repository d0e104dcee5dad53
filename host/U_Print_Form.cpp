#include "host/U_Print_Form.h"

TF_Print_Form::TF_Print_Form(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  ToolBar1 = ui::New<ui::TToolBar>(this, "ToolBar1", this);
  B_Visualiza = ui::New<ui::TToolButton>(this, "B_Visualiza", ToolBar1);
  B_Visualiza->SetCaption("Visualizar");
  B_Imprime = ui::New<ui::TToolButton>(this, "B_Imprime", ToolBar1);
  B_Imprime->SetCaption("Imprimir");
  B_Sair = ui::New<ui::TToolButton>(this, "B_Sair", ToolBar1);
  B_Sair->SetCaption("Sair");
  B_Sair->OnClick = ui::Bind(this, &TF_Print_Form::B_SairClick);
  PrintDialog1 = ui::New<ui::TPrintDialog>(this, "PrintDialog1");
  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
}

void TF_Print_Form::B_SairClick(rtl::TObject*) { Close(); }
