// TF_PropriedadeRuralSocioDetalhe: the editor of a partner of a rural property, on the property editor's DS_Socios.
#pragma once

#include "framework/C_DetailGrid5.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBDateEdit;
class TDBEdit;
class TDBRadioGroup;
class TSpeedButton;
}  // namespace ui

class TF_PropriedadeRuralSocioDetalhe : public TF_DetailGrid5 {
 public:
  TF_PropriedadeRuralSocioDetalhe(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_PropriedadeRuralSocioDetalhe)

  ui::TDBEdit* DBEdit1;  // "Nome"
  ui::TDBEdit* DBEdit2;  // "Documento"
  ui::TDBEdit* DBEdit3;  // "Percentual do Capital"
};

extern TF_PropriedadeRuralSocioDetalhe* F_PropriedadeRuralSocioDetalhe;
