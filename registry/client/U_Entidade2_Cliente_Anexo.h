// TF_Entidade2_Cliente_Anexo, "Anexos": the files kept for a client
// (QUELM_FIN.ANEXO_CLIENTE), opened from the client form's "&Anexar
// Arquivo" button. TF_Entidade2_Cliente_Anexo_Detalhe edits one: its
// comment through the list, its file by a direct update of the saved row.
#pragma once

#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid5.h"

namespace ui {
class TDBEdit;
class TDBMemo;
class TGroupBox;
}  // namespace ui

class TF_Entidade2_Cliente_Anexo : public TF_EntryGrid5 {
 public:
  TF_Entidade2_Cliente_Anexo(rtl::TComponent* AOwner, double CodigoCliente);
  RTL_CLASSNAME(TF_Entidade2_Cliente_Anexo)

  void FormShow(rtl::TObject* Sender);
  void MainTableAfterInsert(db::TDataSet* DataSet);
  void B_NovoClick(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);

  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton* SpeedButton1;  // "&Abrir"

 private:
  double codigoCliente_;
};

class TF_Entidade2_Cliente_Anexo_Detalhe : public TF_DetailGrid5 {
 public:
  TF_Entidade2_Cliente_Anexo_Detalhe(rtl::TComponent* AOwner, TF_Entidade2_Cliente_Anexo& lista);
  RTL_CLASSNAME(TF_Entidade2_Cliente_Anexo_Detalhe)

  void SpeedButton1Click(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);

  ui::TDBEdit* DBEdit1;  // NOME_ANEXO
  ui::TGroupBox* GroupBox1;
  ui::TDBMemo* DBMemo1;  // OBSERVACAO
  ui::TSpeedButton* SpeedButton1;

 private:
  TF_Entidade2_Cliente_Anexo& lista_;
  std::string escolhido_;
};
