// The editors of the carrier form's lists: insurance policy, CT-e series per
// company and clearance certificate (CND). Their controls are bound to the
// carrier form's data sources (reached through F_Entidade2_Transportadora);
// the carrier form creates them and releases them with itself.
#pragma once

#include "framework/C_DetailGrid5.h"

namespace ui {
class TDBDateEdit;
class TDBEdit;
class TSpeedButton;
}  // namespace ui

// "Detalhes Transportadora Seguro".
class TF_Entidade2_Transportadora_Seguro : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_Transportadora_Seguro(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Transportadora_Seguro)
  void edtSeguradoraExit(rtl::TObject* Sender);
  ui::TDBEdit* edtSeguradora;
  ui::TSpeedButton* btnSeguradora;
  ui::TDBEdit* edtNumeroApolice;
  ui::TDBDateEdit* dEdtDataContrato;
  ui::TDBDateEdit* dEdtDataValidade;
  ui::TDBEdit* edtValorApolice;
  ui::TDBEdit* edtValorFracionado;
};

// "Detalhes Configuração por Empresa".
class TF_Entidade2_Transportadora_Serie : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_Transportadora_Serie(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Transportadora_Serie)
  void SpeedButton3Click(rtl::TObject* Sender);
  void edtNomeEmpresaExit(rtl::TObject* Sender);
  void edtMDFEExit(rtl::TObject* Sender);
  ui::TDBEdit* edtNomeEmpresa;
  ui::TSpeedButton* SpeedButton3;
  ui::TDBEdit* edtSerie;
  ui::TDBEdit* edtSerieForaEstado;
  ui::TDBEdit* edtMDFE;
};

// "Certidão de Negatividade de Débitos".
class TF_Entidade2_Transportadora_CND : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_Transportadora_CND(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Transportadora_CND)
  ui::TDBEdit* edtNome;
  ui::TDBEdit* edtProtocolo;
  ui::TDBDateEdit* edtDataValidade;
};

extern TF_Entidade2_Transportadora_Seguro* F_Entidade2_Transportadora_Seguro;
extern TF_Entidade2_Transportadora_Serie* F_Entidade2_Transportadora_Serie;
extern TF_Entidade2_Transportadora_CND* F_Entidade2_Transportadora_CND;
