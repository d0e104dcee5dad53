// TF_PropriedadeRuralDetalheMatricula: the editor of a land registration of a rural property, on the property editor's DS_Matricula.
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

class TF_PropriedadeRuralDetalheMatricula : public TF_DetailGrid5 {
 public:
  TF_PropriedadeRuralDetalheMatricula(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_PropriedadeRuralDetalheMatricula)

  ui::TDBEdit* DBEdit1;  // NUMERO_MATRICULA
  ui::TDBEdit* DBEdit2;  // AREA_PLANTADA
  ui::TDBEdit* DBEdit3;  // AREA_TOTAL
};

extern TF_PropriedadeRuralDetalheMatricula* F_PropriedadeRuralDetalheMatricula;
