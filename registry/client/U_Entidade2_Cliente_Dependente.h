// The dependants and the supplier-specific information of a client:
// TF_Entidade2_Cliente_Dependente ("Detalhe Dependentes",
// QUELM_FIN.DEPENDENTES) and TF_Entidade2_Cliente_Informacao ("Cliente
// Informações", QUELM_FIN.CLIENTE_FORNECEDOR), each on its list of the
// client form, created with it.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBDateEdit;
class TDBEdit;
class TDBRadioGroup;
class TDBText;
class TSpeedButton;
}  // namespace ui

// Edits one dependant in the dataset behind the data source. The list, its SQL and the defaults of
// a new row are set up by the dependants page, not here.
class TF_Entidade2_Cliente_Dependente : public TF_DetailGrid2 {
 public:
  TF_Entidade2_Cliente_Dependente(rtl::TComponent* AOwner, db::TDataSource* fonte);
  ~TF_Entidade2_Cliente_Dependente() override;
  RTL_CLASSNAME(TF_Entidade2_Cliente_Dependente)

  void FormShow(rtl::TObject* Sender);
  // Reopens the client's list unless the base form refuses the close.
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void B_SairClick(rtl::TObject* Sender);
  void DBEdit3Exit(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit1;  // NOME
  ui::TDBDateEdit* AdrockDBDateTimeEdit1;
  ui::TDBEdit* DBEdit2;  // RG
  ui::TDBEdit* DBEdit3;  // CPF
  // SEXO, stored as "M" or "F".
  ui::TDBRadioGroup* DBRadioGroup1;
  // GRAU_PARENTESCO, stored as a code from 1 to 8.
  ui::TDBRadioGroup* DBRadioGroup2;
  // INATIVO: 0 is active, 1 inactive; the list paints the inactive ones red.
  ui::TDBRadioGroup* DBRadioGroup3;

 private:
  // Borrowed: the destructor does not free it, so it has to outlive the form's use.
  db::TDataSource* fonte_;
};

// Edits one value held for a supplier and an information type; those two are open only on a new
// row.
class TF_Entidade2_Cliente_Informacao : public TF_DetailGrid2 {
 public:
  TF_Entidade2_Cliente_Informacao(rtl::TComponent* AOwner, db::TDataSource* fonte);
  ~TF_Entidade2_Cliente_Informacao() override;
  RTL_CLASSNAME(TF_Entidade2_Cliente_Informacao)

  void FormShow(rtl::TObject* Sender);
  void SpeedButton3Click(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);
  void b_valorClick(rtl::TObject* Sender);
  // The three exit handlers are also called by the lookup clicks, after the chosen code is in the
  // dataset.
  void DBEdit1Exit(rtl::TObject* Sender);
  void DBEdit2Exit(rtl::TObject* Sender);
  void DBEdit3Exit(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit1;  // CODIGO_FORNECEDOR
  ui::TSpeedButton* SpeedButton3;
  // Supplier name, filled in by DBEdit1Exit.
  ui::TDBText* DBText1;
  ui::TDBEdit* DBEdit2;  // ID_TIPO_INFORMACAO
  ui::TSpeedButton* SpeedButton1;
  ui::TDBText* DBText2;
  ui::TDBEdit* DBEdit3;  // VALOR
  ui::TSpeedButton* b_valor;
  // Description of the value; empty when the value is not listed for the type.
  ui::TDBText* DBText3;

 private:
  db::TDataSource* fonte_;
};

extern TF_Entidade2_Cliente_Dependente* F_Entidade2_Cliente_Dependente;
extern TF_Entidade2_Cliente_Informacao* F_Entidade2_Cliente_Informacao;
