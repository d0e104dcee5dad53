// TF_Entidade2_Cooperado, "Detalhes Cooperado": the cooperative-member row
// of the entity open in the detail form (QUELM_COOP.COOPERADO): dates,
// legacy code, payment form with bank data, accounting account, share
// capital quota and registration book.
#pragma once

#include <memory>

#include "framework/C_DetailGrid2.h"
#include "registry/roles/U_Entidade2_Papel.h"

namespace ui {
class TDBCheckBox;
class TDBDateEdit;
class TDBEdit;
class TDBMemo;
class TDBRadioGroup;
class TDBText;
class TLabel;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
class TcxDBCurrencyEdit;
}  // namespace ui

class TF_Entidade2_Cooperado : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cooperado(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Cooperado)

  bool GravaDados() { return papel_->GravaDados(); }

  void QryCooperadoAfterInsert(db::TDataSet* DataSet);
  void QryCooperadoBeforePost(db::TDataSet* DataSet);
  // The payment form rule: bank controls for deposit and "NPR"; any other
  // choice hides them and, while editing, clears the four bank columns.
  void AdrockDBRadioGroup1Click(rtl::TObject* Sender);
  void b_bancoClick(rtl::TObject* Sender);
  void b_contaClick(rtl::TObject* Sender);
  void dbeBancoExit(rtl::TObject* Sender);
  void dbeContaExit(rtl::TObject* Sender);

  TPapel& Papel() { return *papel_; }
  db::TQuery* QryCooperado;
  db::TDataSource* DsqryCooperado;
  ui::TPanel* pnlCabecalho;
  ui::TDBText* dbtCodigoEntidade;
  ui::TDBText* dbtNomeEntidade;
  ui::TDBEdit* dbeCPF;
  ui::TDBEdit* dbeInscricaoEstadual;
  ui::TPageControl* PageControl1;
  ui::TTabSheet* tsDadosPessoais;
  ui::TDBDateEdit* dbeDataAdmissao;
  ui::TDBDateEdit* dbeDataDesligamento;
  ui::TDBEdit* dbeCodigoAntigo;
  ui::TDBCheckBox* dbcFornecedorNaoCooperado;
  ui::TDBRadioGroup* AdrockDBRadioGroup1;
  ui::TLabel* lblBanco;
  ui::TDBEdit* dbeBanco;
  ui::TSpeedButton* b_banco;
  ui::TDBText* dbtNomeBanco;
  ui::TLabel* lblAgencia;
  ui::TDBEdit* dbeAgencia;
  ui::TLabel* lblCodigoAgencia;
  ui::TDBEdit* dbeCodigoAgencia;
  ui::TLabel* lblContaCorrente;
  ui::TDBEdit* dbeContaCorrente;
  ui::TDBEdit* dbeConta;
  ui::TSpeedButton* b_conta;
  ui::TDBText* dbtDescricaoConta;
  ui::TDBEdit* dbeFavorecido;
  ui::TDBEdit* dbeMatricula;
  ui::TDBEdit* dbeLivro;
  ui::TDBEdit* dbeFolha;
  ui::TcxDBCurrencyEdit* dbeCotaCapital;
  ui::TDBMemo* dbmObservacao;
  ui::TDBRadioGroup* dbrgTipoPessoa;

 private:
  std::unique_ptr<TPapel> papel_;
};

extern TF_Entidade2_Cooperado* F_Entidade2_Cooperado;
