// TF_Entidade2_Cliente_Proprietario, "Cliente Proprietário": the editor of
// one owner of a client (QUELM_FIN.CLIENTE_PROPRIETARIO), on the client
// form's DS_Entidade2_Proprietario. The owner's rules are the client
// form's (its owner dataset's before-post event); this editor gives them
// the typed document and share.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace br {
class TCheckCGC;
class TCheckCPF;
}  // namespace br
namespace db {
class TDataSource;
}
namespace ui {
class TDBDateEdit;
class TDBEdit;
}  // namespace ui

class TF_Entidade2_Cliente_Proprietario : public TF_DetailGrid2 {
 public:
  TF_Entidade2_Cliente_Proprietario(rtl::TComponent* AOwner, db::TDataSource* fonte);
  ~TF_Entidade2_Cliente_Proprietario() override;
  RTL_CLASSNAME(TF_Entidade2_Cliente_Proprietario)

  void FormShow(rtl::TObject* Sender);
  void DBEdit1Exit(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit3;  // NOME
  ui::TDBEdit* DBEdit4;  // CPF, at most 14 characters
  ui::TDBEdit* DBEdit1;  // PERCENTUAL
  ui::TDBDateEdit* DBDateEdit1;
  br::TCheckCPF* CheckCPF1;
  br::TCheckCGC* CheckCGC1;
  // The share typed in DBEdit1.
  double percentual = 0;
};

extern TF_Entidade2_Cliente_Proprietario* F_Entidade2_Cliente_Proprietario;
