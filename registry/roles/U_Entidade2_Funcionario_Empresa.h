// TF_Entidade2_Funcionario_Empresa, "Detalhes Empresa": adds a company the
// employee or third person may work in (QUELM_RH.FUNCIONARIO_EMPRESA). The
// caller sets Entidade ("Funcionario" or "Terceiro"); a save refreshes that
// caller's grid. It commits nothing.
#pragma once

#include <string>

#include "framework/C_DetailGrid2.h"

namespace ui {
class TDBEdit;
class TLabel;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Funcionario_Empresa : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Funcionario_Empresa(rtl::TComponent* AOwner);
  ~TF_Entidade2_Funcionario_Empresa() override;
  RTL_CLASSNAME(TF_Entidade2_Funcionario_Empresa)

  void PreparaDetalhe(int CFunc, int CSeq, bool Insere);
  bool GravaDados();
  void dbeEmpresaExit(rtl::TObject* Sender);
  void sbPesquisaEmpresaClick(rtl::TObject* Sender);

  std::string Entidade;
  db::TQuery* qryEmpresa;
  db::TUpdateSQL* usqlEmpresa;
  db::TDataSource* dsEmpresa;
  db::TQuery* qryProxIdEmpresa;
  ui::TDBEdit* dbeEmpresa;
  ui::TSpeedButton* sbPesquisaEmpresa;
  ui::TLabel* lbEmpresa;

 private:
  bool Editando() const;
  int codigoFuncionario_ = 0;
  int sequencial_ = -1;
};

extern TF_Entidade2_Funcionario_Empresa* F_Entidade2_Funcionario_Empresa;
