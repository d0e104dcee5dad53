// TF_Entidade2_Cliente_Solicitacao_Credito, "Solicitação de Crédito": one
// credit request of the client form's credit page (the current row of its
// Q_Limite), with the requested situation, the amount (and the credit
// simulator for agribusiness companies) and a note. A stored request keeps
// its amount and situation: only the note changes.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBEdit;
class TDBMemo;
class TDBText;
class TLabel;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Cliente_Solicitacao_Credito : public TF_DetailGrid2 {
 public:
  // `fonte`: the client form's data source of Q_Limite.
  TF_Entidade2_Cliente_Solicitacao_Credito(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2_Cliente_Solicitacao_Credito)

  void FormShow(rtl::TObject* Sender);
  void sbPesquisaSituacaoClick(rtl::TObject* Sender);
  void DBEdit2Exit(rtl::TObject* Sender);
  void DBEdit2KeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_simuladorClick(rtl::TObject* Sender);

  ui::TDBText* DBText1;
  ui::TDBText* DBText2;
  ui::TDBEdit* DBEdit2;
  ui::TSpeedButton* sbPesquisaSituacao;
  ui::TLabel* Label6;
  ui::TDBEdit* DBEdit1;
  ui::TSpeedButton* b_simulador;
  ui::TDBMemo* DBMemo1;
};

extern TF_Entidade2_Cliente_Solicitacao_Credito* F_Entidade2_Cliente_Solicitacao_Credito;
