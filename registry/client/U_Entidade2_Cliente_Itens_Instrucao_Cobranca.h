// The two small editors of the client's billing preferences:
// TF_Entidade2_Cliente_Itens_Instrucao_Cobranca ("Itens das Instruções de
// Cobrança", QUELM_FIN.INSTRUCAO_CLIENTE) and
// TF_Entidade2_Cliente_Detalhe_Especie_Cobranca ("Detalhes Espécie
// Cobrança ", QUELM_FIN.ESPECIE_COBRANCA_CLIENTE), each on its list of the
// client form. Their saves are savepoints of the open transaction.
#pragma once

#include <string>

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBCheckBox;
class TDBEdit;
class TDBText;
class TSpeedButton;
}  // namespace ui

// What the two editors share: their own save, new, exit and close question.
class TEditorCobranca : public TF_DetailGrid2 {
 public:
  TEditorCobranca(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TEditorCobranca)

  void FormShow(rtl::TObject* Sender);
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  void B_NovoClick(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  void B_SairClick(rtl::TObject* Sender);

  ui::TDBEdit* DBEdit3;
  ui::TDBText* DBText1;

 protected:
  bool GravaLinha();
  db::TDataSource* fonte_;
};

class TF_Entidade2_Cliente_Itens_Instrucao_Cobranca : public TEditorCobranca {
 public:
  TF_Entidade2_Cliente_Itens_Instrucao_Cobranca(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2_Cliente_Itens_Instrucao_Cobranca)

  void b_familiaClick(rtl::TObject* Sender);
  void DBEdit3Exit(rtl::TObject* Sender);
  bool GravaInstrucao() { return GravaLinha(); }

  ui::TSpeedButton* b_familia;
  ui::TDBEdit* DBEdit5;  // COMPLEMENTO
};

class TF_Entidade2_Cliente_Detalhe_Especie_Cobranca : public TEditorCobranca {
 public:
  TF_Entidade2_Cliente_Detalhe_Especie_Cobranca(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2_Cliente_Detalhe_Especie_Cobranca)

  void b_especieClick(rtl::TObject* Sender);
  void DBEdit3Exit(rtl::TObject* Sender);
  bool GravaEspecie() { return GravaLinha(); }

  ui::TSpeedButton* b_especie;
  ui::TDBCheckBox* DBCheckBox1;  // PADRAO
};
