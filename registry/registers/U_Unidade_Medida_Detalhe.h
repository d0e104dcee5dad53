// TF_Unidade_Medida_Detalhe: the editor of one unit of measure, on the
// list's DataSource1: code, description, quantity kind and CT-e unit.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBEdit;
class TDBRadioGroup;
class TDBText;
class TLabel;
class TSpeedButton;
}  // namespace ui

class TF_Unidade_Medida_Detalhe : public TF_DetailGrid2 {
 public:
  TF_Unidade_Medida_Detalhe(rtl::TComponent* AOwner, db::TDataSource* DataSource1);
  RTL_CLASSNAME(TF_Unidade_Medida_Detalhe)

  void FormShow(rtl::TObject* Sender);
  void b_unidadeCTEClick(rtl::TObject* Sender);
  void DBUnidMedCteExit(rtl::TObject* Sender);
  void DBUnidMedCteKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);

  ui::TLabel* Label1;
  ui::TDBEdit* DBEdit2;
  ui::TLabel* Label2;
  ui::TDBEdit* DBEdit3;
  ui::TDBRadioGroup* cxDBRadioGroup1;
  ui::TLabel* Label3;
  ui::TDBEdit* DBUnidMedCte;
  ui::TSpeedButton* b_unidadeCTE;
  ui::TDBText* DBText1;

 private:
  rtl::TNotifyEvent baseShow_;
};

extern TF_Unidade_Medida_Detalhe* F_Unidade_Medida_Detalhe;
