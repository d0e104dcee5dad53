// HabilitaComponentes on a form with nested containers.
#include <gtest/gtest.h>

#include "framework/U_Rotinas.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/mask.h"
#include "platform/ui/rxctrls.h"
#include "platform/ui/stdctrls.h"

namespace {

class Componentes : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = ui::Create<ui::TForm>(nullptr);
    painel_ = ui::New<ui::TPanel>(form_, "Painel", form_);
    grupo_ = ui::New<ui::TGroupBox>(form_, "Grupo", painel_);  // two levels down
    edit_ = ui::New<ui::TEdit>(form_, "Edit1", grupo_);
    memo_ = ui::New<ui::TMemo>(form_, "Memo1", grupo_);
    mask_ = ui::New<ui::TMaskEdit>(form_, "MaskEdit1", painel_);
    valor_ = ui::New<ui::TCurrencyEdit>(form_, "Valor", form_);
    botao_ = ui::New<ui::TButton>(form_, "B_Grava", form_);
    bitbtn_ = ui::New<ui::TBitBtn>(form_, "B_Ok", grupo_);
    speed_ = ui::New<ui::TSpeedButton>(form_, "SpeedButton1", grupo_);
    radio_ = ui::New<ui::TRadioGroup>(form_, "RadioGroup1", painel_);
    check_ = ui::New<ui::TCheckBox>(form_, "CheckBox1", grupo_);
    cxRadio_ = ui::New<ui::TcxRadioGroup>(form_, "cxRadioGroup1", grupo_);
    cxData_ = ui::New<ui::TcxDateEdit>(form_, "cxDateEdit1", grupo_);
    rotulo_ = ui::New<ui::TLabel>(form_, "Label1", grupo_);
    combo_ = ui::New<ui::TComboBox>(form_, "ComboBox1", grupo_);
    cxCheck_ = ui::New<ui::TcxCheckBox>(form_, "cxCheckBox1", grupo_);
  }
  void TearDown() override { delete form_; }

  ui::TForm* form_;
  ui::TPanel* painel_;
  ui::TGroupBox* grupo_;
  ui::TEdit* edit_;
  ui::TMemo* memo_;
  ui::TMaskEdit* mask_;
  ui::TCurrencyEdit* valor_;
  ui::TButton* botao_;
  ui::TBitBtn* bitbtn_;
  ui::TSpeedButton* speed_;
  ui::TRadioGroup* radio_;
  ui::TCheckBox* check_;
  ui::TcxRadioGroup* cxRadio_;
  ui::TcxDateEdit* cxData_;
  ui::TLabel* rotulo_;
  ui::TComboBox* combo_;
  ui::TcxCheckBox* cxCheck_;
};

TEST_F(Componentes, OffMakesEditsReadOnlyAndDisablesTheRest) {
  HabilitaComponentes(form_, false);
  // Plain edits stay enabled (their text can be selected) but read-only.
  EXPECT_TRUE(edit_->ReadOnly());
  EXPECT_TRUE(edit_->Enabled());
  // Other edits, buttons, radio groups, check boxes and date edits are greyed out.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{memo_, mask_, valor_, botao_, bitbtn_, speed_, radio_,
                                                              check_, cxRadio_, cxData_})
    EXPECT_FALSE(c->Enabled()) << c->Name();
  EXPECT_FALSE(memo_->ReadOnly());
  // Containers, labels and controls of other kinds keep their state.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{painel_, grupo_, rotulo_, combo_, cxCheck_})
    EXPECT_TRUE(c->Enabled()) << c->Name();
}

TEST_F(Componentes, OnGivesEverythingBack) {
  HabilitaComponentes(form_, false);
  HabilitaComponentes(form_, true);
  EXPECT_FALSE(edit_->ReadOnly());
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edit_, memo_, mask_, valor_, botao_, bitbtn_, speed_,
                                                              radio_, check_, cxRadio_, cxData_})
    EXPECT_TRUE(c->Enabled()) << c->Name();
}

TEST_F(Componentes, OnlyTheContainerGivenIsWalked) {
  HabilitaComponentes(grupo_, false);
  EXPECT_TRUE(edit_->ReadOnly());
  EXPECT_FALSE(check_->Enabled());
  EXPECT_TRUE(mask_->Enabled());  // on the panel, outside the group
  EXPECT_TRUE(botao_->Enabled());
  HabilitaComponentes(nullptr, false);
}

}  // namespace
