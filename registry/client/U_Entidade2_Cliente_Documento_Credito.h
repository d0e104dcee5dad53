// TF_Entidade2_Cliente_Documento_Credito, "Cliente - Documento Crédito": one
// document the credit department expects from the client (the current row
// of the client form's Q_Documentacao): its kind, one of the kinds of the
// client's registration type the client does not have yet, and its due
// date, the server's clock plus the kind's delivery term, set on saving a
// new document.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBEdit;
class TDBText;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Cliente_Documento_Credito : public TF_DetailGrid2 {
 public:
  // `fonte`: the client form's data source of Q_Documentacao.
  TF_Entidade2_Cliente_Documento_Credito(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2_Cliente_Documento_Credito)

  void FormShow(rtl::TObject* Sender);
  void b_documentoClick(rtl::TObject* Sender);
  void DBEdit1Exit(rtl::TObject* Sender);
  void DBEdit1KeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void B_GravaClick(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit1;
  ui::TSpeedButton* b_documento;
  ui::TDBText* DBText1;
};

extern TF_Entidade2_Cliente_Documento_Credito* F_Entidade2_Cliente_Documento_Credito;
