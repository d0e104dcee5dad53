// The client's debt clearance certificates (page "CND": number, protocol and
// expiry, the latest first) and their editor TF_Entidade2_Cliente_CND,
// "Certidão de Negatividade de Débitos", on the client form's qryCND.
#pragma once

#include "framework/C_DetailGrid5.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBDateEdit;
class TDBEdit;
class TDBText;
}  // namespace ui

class TF_Entidade2_Cliente_CND : public TF_DetailGrid5 {
 public:
  // `fonte`: the client form's data source of qryCND.
  TF_Entidade2_Cliente_CND(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2_Cliente_CND)

  ui::TDBText* txtCodigo;
  ui::TDBEdit* edtNome;
  ui::TDBEdit* edtProtocolo;
  ui::TDBDateEdit* edtDataValidade;
};

extern TF_Entidade2_Cliente_CND* F_Entidade2_Cliente_CND;
