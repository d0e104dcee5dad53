// TF_PropriedadeRuralDetalheArrendatario: the editor of a lessee of a rural property, on the property editor's DS_Arrendatario.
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

class TF_PropriedadeRuralDetalheArrendatario : public TF_DetailGrid5 {
 public:
  TF_PropriedadeRuralDetalheArrendatario(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_PropriedadeRuralDetalheArrendatario)

  // Leaving the validity fills the due date: the server date plus the
  // validity in months.
  void DBEdit1Exit(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit1;  // VALIDADE_CONTRATO
  ui::TDBDateEdit* DBDateEdit1;  // DATA_VENCIMENTO
  ui::TDBEdit* DBEdit2;  // NUMERO_REGISTRO
  ui::TDBEdit* DBEdit3;  // NOME_PROPRIETARIO_ARRENDATARIO
  ui::TDBEdit* DBEdit4;  // VALOR_CUSTO_CONTRATO
};

extern TF_PropriedadeRuralDetalheArrendatario* F_PropriedadeRuralDetalheArrendatario;
