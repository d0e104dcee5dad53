// TF_Entidade2_Detalhe_Funcionario_Empresa: the companies in which the
// entity open in the detail form has employee records, one line for its
// latest record in each; it opens the employee form on a line or empty for
// a new record. The detail form shows it when the payroll is in use and the
// entity has records.
#pragma once

#include "framework/C_EntryGrid5.h"

namespace ui {
class TDBGrid;
}

class TF_Entidade2_Detalhe_Funcionario_Empresa : public TF_EntryGrid5 {
 public:
  explicit TF_Entidade2_Detalhe_Funcionario_Empresa(rtl::TComponent* AOwner);
  ~TF_Entidade2_Detalhe_Funcionario_Empresa() override;
  RTL_CLASSNAME(TF_Entidade2_Detalhe_Funcionario_Empresa)

  void FormShow(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void B_AlteraClick(rtl::TObject* Sender);
  void B_ExcluiClick(rtl::TObject* Sender);

  ui::TDBGrid* cxGrid1;
};

extern TF_Entidade2_Detalhe_Funcionario_Empresa* F_Entidade2_Detalhe_Funcionario_Empresa;
