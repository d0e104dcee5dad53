// TF_CepCadastroDetalhe: the record editor of one postal code of the local
// register, on the list's data source: the code, the street and the town
// (its code, a lookup of the towns and its name). Saving, cancelling and
// deleting are the editor base's.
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

class TF_CepCadastroDetalhe : public TF_DetailGrid2 {
 public:
  // `DS_Cep`: the list's data source, which the controls show and edit.
  TF_CepCadastroDetalhe(rtl::TComponent* AOwner, db::TDataSource* DS_Cep);
  ~TF_CepCadastroDetalhe() override;
  RTL_CLASSNAME(TF_CepCadastroDetalhe)

  // ---- Handlers
  void FormShow(rtl::TObject* Sender);
  // The town lookup: the chosen town's code goes into CODIGO_CIDADE and its
  // name is shown.
  void b_cepClick(rtl::TObject* Sender);
  // CIDADE of the edited row := the name of the town of the code ("" when
  // there is no such town).
  void DBEdit3Exit(rtl::TObject* Sender);
  void DBEdit3KeyDown(rtl::TObject* Sender, rtl::Word& Key, ui::TShiftState Shift);

  // ---- Components
  ui::TDBEdit* DBEdit1;  // CEP
  ui::TDBEdit* DBEdit2;  // LOGRADOURO
  ui::TDBEdit* DBEdit3;  // CODIGO_CIDADE
  ui::TSpeedButton* b_cep;
  ui::TDBText* DBText1;  // CIDADE

 private:
  rtl::TNotifyEvent baseShow_;
};

extern TF_CepCadastroDetalhe* F_CepCadastroDetalhe;
