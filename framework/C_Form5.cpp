#include "framework/C_Form5.h"

#include "framework/C_Enter.h"

TF_Single_Form5::TF_Single_Form5(rtl::TComponent* AOwner) : TF_Global_Form5(AOwner) {
  SetName("F_Single_Form5");
  SetBorderStyle(ui::TFormBorderStyle::bsSizeable);
  SetBorderIcons(ui::biSystemMenu | ui::biMinimize);
  SetKeyPreview(true);

  B_Sair = ui::New<ui::TToolButton>(this, "B_Sair", ToolBar1);
  B_Sair->SetCaption("&Sair");
  B_Sair->SetHint("Fechar a tela");
  B_Sair->SetShowHint(true);
  B_Sair->OnClick = [this](rtl::TObject* Sender) { B_SairClick(Sender); };

  PopupMenu3 = ui::New<ui::TPopupMenu>(this, "PopupMenu3");
  Sair1 = ui::New<ui::TMenuItem>(this, "Sair1");
  Sair1->SetCaption("&Sair");
  Sair1->SetShortCut(ui::ShortCut(ui::VK_ESCAPE, 0));
  Sair1->OnClick = ui::Bind(this, &TF_Single_Form5::Sair1Click);
  PopupMenu3->Items()->Add(Sair1);
  SetPopupMenu(PopupMenu3);

  OnCreate = [this](rtl::TObject* Sender) { FormCreate(Sender); };
  OnShow = [this](rtl::TObject* Sender) { FormShow(Sender); };
  OnDestroy = [this](rtl::TObject* Sender) { FormDestroy(Sender); };
  OnKeyPress = [this](rtl::TObject* Sender, rtl::Char& Key) { FormKeyPress(Sender, Key); };
}

void TF_Single_Form5::FormCreate(rtl::TObject*) { ui::Application->ProcessMessages(); }

void TF_Single_Form5::FormShow(rtl::TObject*) {}

void TF_Single_Form5::FormDestroy(rtl::TObject*) {}

void TF_Single_Form5::FormKeyPress(rtl::TObject*, rtl::Char& Key) {
  EnterProximoControle(*this, Key);
}

void TF_Single_Form5::B_SairClick(rtl::TObject*) { Close(); }

void TF_Single_Form5::Sair1Click(rtl::TObject*) { B_Sair->Click(); }
