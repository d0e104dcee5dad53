// TF_Entidade2_ClienteCateg, "Categorias do Cliente": the editor of one
// order category of a client (QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE), on the
// client form's category data source. The lookup offers only the active
// categories the client has not got yet.
#pragma once

#include "framework/C_DetailGrid5.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBCheckBox;
class TDBEdit;
class TDBText;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_ClienteCateg : public TF_DetailGrid5 {
 public:
  TF_Entidade2_ClienteCateg(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2_ClienteCateg)

  void FormShow(rtl::TObject* Sender);
  void dbSequencialCategExit(rtl::TObject* Sender);
  void dbSequencialCategKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void psqCategoriaClick(rtl::TObject* Sender);

  ui::TDBEdit* dbSequencialCateg;
  ui::TSpeedButton* psqCategoria;
  ui::TDBText* dbLbDescricao;
  ui::TDBCheckBox* ckDefault;

 private:
  db::TDataSource* fonte_;
};

extern TF_Entidade2_ClienteCateg* F_Entidade2_ClienteCateg;
