// TF_Entidade2ClienteContaCategoria, "Conta Categoria": the editor of the
// accounting account of a client per order category and company
// (QUELM_VEN.CONTA_CATEGORIA), on the client form's DS_CategoriaSaida. The
// account must be an active last-level client account of the company or
// of a company that has it as a branch.
#pragma once

#include "framework/C_DetailGrid5.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBEdit;
class TDBText;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2ClienteContaCategoria : public TF_DetailGrid5 {
 public:
  TF_Entidade2ClienteContaCategoria(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2ClienteContaCategoria)

  void SpeedButton1Click(rtl::TObject* Sender);
  void SpeedButton2Click(rtl::TObject* Sender);
  void SpeedButton3Click(rtl::TObject* Sender);
  void b_pesquisaEmpresaClick(rtl::TObject* Sender);
  void DBEdit1Exit(rtl::TObject* Sender);
  void DBEdit2Exit(rtl::TObject* Sender);
  void DBEdit3Exit(rtl::TObject* Sender);
  void DBEdit4Exit(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit4;  // CODIGO_EMPRESA
  ui::TSpeedButton* b_pesquisaEmpresa;
  ui::TDBText* DBText4;
  ui::TDBEdit* DBEdit1;  // SEQUENCIAL_CATEGORIA_PEDIDO
  ui::TSpeedButton* SpeedButton1;
  ui::TDBText* DBText1;
  ui::TDBEdit* DBEdit2;  // NUMERO_CONTA
  ui::TSpeedButton* SpeedButton2;
  ui::TDBText* DBText2;
  ui::TDBEdit* DBEdit3;  // CODIGO_HISTORICO
  ui::TSpeedButton* SpeedButton3;
  ui::TDBText* DBText3;

 private:
  // The information box when the company (0: any) has no client account.
  void VerificaContasContabeisCliente(double Empresa);
  // The row's company, or the current one when it has none.
  double Empresa() const;
  db::TDataSet& Linha() const;
  db::TDataSource* fonte_;
};

extern TF_Entidade2ClienteContaCategoria* F_Entidade2ClienteContaCategoria;
