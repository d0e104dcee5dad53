// TF_Entidade2_Funcionario_Dependente, "Detalhes do Dependente": one
// dependant (QUELM_RH.DEPENDENTE) of an employee or a third person. The
// caller sets Entidade ("Funcionario" or "Terceiro") after preparing it; a
// save refreshes that caller's grid. It commits nothing.
#pragma once

#include <string>

#include "framework/C_DetailGrid2.h"

namespace ui {
class TDBDateEdit;
class TDBEdit;
class TcxDBRadioGroup;
class TDBRadioGroup;
class TDBCheckBox;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Funcionario_Dependente : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Funcionario_Dependente(rtl::TComponent* AOwner);
  ~TF_Entidade2_Funcionario_Dependente() override;
  RTL_CLASSNAME(TF_Entidade2_Funcionario_Dependente)

  void PreparaDetalhe(int CFunc, int CSeq, bool Insere);
  void PreparaDetalheAltera(int CFunc, int CDependente, int CSeq, bool Edita);
  bool GravaDados();
  // The kinship rule: only a child ("Filho(a)") has the two dates.
  void cxDBRadioGroup1Click(rtl::TObject* Sender);

  std::string Entidade;
  db::TQuery* qryFuncDependente;
  db::TUpdateSQL* updtFuncDependente;
  db::TDataSource* dsFuncDependente;
  ui::TDBEdit* dbeNome;
  ui::TDBRadioGroup* cxDBRadioGroup1;
  ui::TDBRadioGroup* dbrgSexo;
  ui::TDBDateEdit* dbeFrequenciaEscolar;
  ui::TDBDateEdit* dbeUltimaVacinacao;

 private:
  bool Editando() const;
  int codigoFuncionario_ = 0;
};

extern TF_Entidade2_Funcionario_Dependente* F_Entidade2_Funcionario_Dependente;
