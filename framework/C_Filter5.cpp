#include "framework/C_Filter5.h"

#include "framework/C_Enter.h"

TFilter5::TFilter5(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("Filter5");
  SetCaption("Filter5");
  SetKeyPreview(true);

  Panel1 = ui::New<ui::TPanel>(this, "Panel1", this);
  SpeedButton2 = ui::New<ui::TSpeedButton>(this, "SpeedButton2", Panel1);
  SpeedButton2->SetCaption("&OK");
  SpeedButton2->OnClick = [this](rtl::TObject* Sender) { SpeedButton2Click(Sender); };
  SpeedButton1 = ui::New<ui::TSpeedButton>(this, "SpeedButton1", Panel1);
  SpeedButton1->SetCaption("&Cancela");
  SpeedButton1->OnClick = [this](rtl::TObject* Sender) { SpeedButton1Click(Sender); };

  OnKeyPress = [this](rtl::TObject* Sender, rtl::Char& Key) { FormKeyPress(Sender, Key); };
}

// Takes the focus off the active control so that its exit handling runs;
// false when that handling refused and took the focus back.
bool TFilter5::SaiDoControleAtivo() {
  if (ActiveControl() == nullptr) return true;
  SetActiveControl(nullptr);
  return ActiveControl() == nullptr;
}

void TFilter5::SpeedButton2Click(rtl::TObject*) {
  if (!SaiDoControleAtivo()) return;
  SetModalResult(ui::mrOk);
}

void TFilter5::SpeedButton1Click(rtl::TObject*) {
  SaiDoControleAtivo();
  SetModalResult(ui::mrCancel);
}

void TFilter5::FormKeyPress(rtl::TObject*, rtl::Char& Key) { EnterProximoControleFilter5(*this, Key); }
