// TF_Tipo_Tabela_Detalhe: the editor of one price-table type, on the list's
// DS_Tipo_Tabela.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBCheckBox;
class TDBEdit;
class TDBText;
class TLabel;
}  // namespace ui

class TF_Tipo_Tabela_Detalhe : public TF_DetailGrid2 {
 public:
  // The controls keep using this data source, so it must outlive the editor.
  TF_Tipo_Tabela_Detalhe(rtl::TComponent* AOwner, db::TDataSource* DS_Tipo_Tabela);
  RTL_CLASSNAME(TF_Tipo_Tabela_Detalhe)

  void FormShow(rtl::TObject* Sender);

  ui::TLabel* Label1;
  // Shows ID_TIPO_TABELA without letting it be edited.
  ui::TDBText* DBText1;
  ui::TLabel* Label2;
  ui::TDBEdit* DBEdit1;
  ui::TDBCheckBox* DBCheckBox1;
  ui::TDBCheckBox* DBCheckBox3;
  ui::TDBCheckBox* chk_tabelaCusto;
  ui::TDBCheckBox* ckbTabelaVenda;
  ui::TDBCheckBox* ckbCampanhaVenda;

 private:
  // The OnShow handler found by the constructor; may be empty, so FormShow tests it before
  // calling.
  rtl::TNotifyEvent baseShow_;
};

// Set by the list only while a click is being handled.
extern TF_Tipo_Tabela_Detalhe* F_Tipo_Tabela_Detalhe;
