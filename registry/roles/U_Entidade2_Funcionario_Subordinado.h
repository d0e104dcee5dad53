// TF_Entidade2_Funcionario_Subordinado, "Subordinado": adds an employee under
// the one open in the employee form (QUELM_RH.FUNCIONARIO_SUBORDINADO). It
// commits nothing.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace ui {
class TDBCheckBox;
class TDBEdit;
class TLabel;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Funcionario_Subordinado : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Funcionario_Subordinado(rtl::TComponent* AOwner);
  ~TF_Entidade2_Funcionario_Subordinado() override;
  RTL_CLASSNAME(TF_Entidade2_Funcionario_Subordinado)

  void PreparaDetalhe(int CFunc, bool Insere);
  // Returns true or raises; there is no false result.
  bool GravaDados();
  // Also called directly with a null Sender, so it must not use it.
  void dbeSubordinadoExit(rtl::TObject* Sender);

  db::TQuery* qrySubordinado;
  db::TUpdateSQL* usqlSubordinado;
  db::TDataSource* dsSubordinado;
  db::TQuery* qryProxIdSubordinado;
  ui::TDBEdit* dbeSubordinado;
  ui::TSpeedButton* sbPesquisaFuncionario;
  ui::TLabel* lbSubordinado;
  ui::TDBCheckBox* DBCheckBox1;

 private:
  // True only while the query is open and in edit or insert.
  bool Editando() const;
  // The superior whose subordinates are loaded; PreparaDetalhe sets it before opening the query,
  // and each new row copies it.
  int codigoFuncionario_ = 0;
};

extern TF_Entidade2_Funcionario_Subordinado* F_Entidade2_Funcionario_Subordinado;
