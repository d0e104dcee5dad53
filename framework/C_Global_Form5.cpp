#include "framework/C_Global_Form5.h"

TF_Global_Form5::TF_Global_Form5(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_Global_Form5");
  SetCaption("<Inserir um Título>");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetPosition(ui::TPosition::poScreenCenter);
  Panel_ToolBar = ui::New<ui::TPanel>(this, "Panel_ToolBar", this);
  Bevel_Panel = ui::New<ui::TBevel>(this, "Bevel_Panel", Panel_ToolBar);
  Panel_TopToolBar = ui::New<ui::TPanel>(this, "Panel_TopToolBar", Panel_ToolBar);
  ToolBar1 = ui::New<ui::TToolBar>(this, "ToolBar1", Panel_TopToolBar);
  Panel_Separator_1 = ui::New<ui::TPanel>(this, "Panel_Separator_1", Panel_ToolBar);
}
