// TF_Entidade2_AssessorPecuario, "Entidade Assessor Pecuário": the
// livestock-advisor row of the entity open in the detail form
// (QUELM_PEC.ASSESSOR_PECUARIO): its commission type and how the commission
// is closed. The row is put into edit (a new one inserted) when the form is
// shown.
#pragma once

#include <memory>

#include "framework/C_DetailGrid2.h"
#include "registry/roles/U_Entidade2_Papel.h"

namespace ui {
class TDBEdit;
class TDBText;
class TLabel;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_AssessorPecuario : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_AssessorPecuario(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_AssessorPecuario)

  bool GravaDados() { return papel_->GravaDados(); }

  void Q_AssessorPecuarioAfterInsert(db::TDataSet* DataSet);
  void sbPesquisaComissaoClick(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);
  void DBEdit1Exit(rtl::TObject* Sender);
  void DBEdit2Exit(rtl::TObject* Sender);

  TPapel& Papel() { return *papel_; }
  db::TQuery* Q_AssessorPecuario;
  db::TDataSource* DS_Q_AssessorPecurario;
  ui::TLabel* Label1;
  ui::TDBText* dbtEntidade;
  ui::TDBEdit* DBEdit1;
  ui::TSpeedButton* sbPesquisaComissao;
  ui::TDBText* dbtDescricaoComissao;
  ui::TDBEdit* DBEdit2;
  ui::TSpeedButton* SpeedButton1;
  ui::TDBText* dbtDescricaoFechamento;

 private:
  // The lookup of `tabela` (ID as "Código", DESCRICAO as "Descrição") into
  // `coluna`, then `saida`.
  void Pesquisa(ui::TDBEdit* edit, const char* tabela, const char* coluna, void (TF_Entidade2_AssessorPecuario::*saida)(rtl::TObject*));
  void Descricao(const char* tabela, const char* chave, const char* destino);
  std::unique_ptr<TPapel> papel_;
};

extern TF_Entidade2_AssessorPecuario* F_Entidade2_AssessorPecuario;
