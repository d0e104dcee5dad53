// TF_Solicita_Alteracao_Limite_Credito_Detalhe, "Detalhes Solicitação de
// Limite de Crédito": one credit-limit change request (the current row of
// the request list's MainTable) with the client's identification and a
// panel of the client's credit situation. Created by the list; the client
// form's "Solicitar Crédito" opens it on a new request through DadosCliente.
// Its save is a savepoint of the detail form's transaction.
#pragma once

#include <string>

#include "framework/C_DetailGrid5.h"

namespace db {
class TDataSource;
class TQuery;
}  // namespace db
namespace ui {
class TDBEdit;
class TDBMemo;
class TDBText;
class TGroupBox;
class TLabel;
class TSpeedButton;
}  // namespace ui

class TF_Solicita_Alteracao_Limite_Credito_Detalhe : public TF_DetailGrid5 {
 public:
  // `fonte`: the list's DS_MainTable.
  TF_Solicita_Alteracao_Limite_Credito_Detalhe(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Solicita_Alteracao_Limite_Credito_Detalhe)

  // A new request of the client with the origin, shown modally.
  void DadosCliente(double ACodigoCliente, const std::string& AOrigem);
  void ConfiguraMascaraValorSolicitado();

  void FormShow(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void B_ProcuraClienteClick(rtl::TObject* Sender);
  void DBE_CodigoExit(rtl::TObject* Sender);
  void Q_Situacao_ClienteAfterOpen(db::TDataSet* DataSet);

  ui::TDBEdit* DBE_Codigo;
  ui::TSpeedButton* B_ProcuraCliente;
  ui::TLabel* LBL_CNPJ;
  ui::TDBText* DBT_CNPJ;
  ui::TLabel* LBL_RazaoSocial;
  ui::TDBText* DBT_RazaoSocial;
  ui::TDBText* DBT_NomeFantasia;
  ui::TDBEdit* DBE_LimiteSolicitado;
  ui::TDBMemo* DBM_Motivo;
  ui::TDBText* DBT_Situacao;
  ui::TDBText* DBT_User;
  ui::TDBText* DBT_DataUser;
  ui::TDBText* DBT_AprovadoPor;
  ui::TDBText* DBT_Origem;
  ui::TGroupBox* GBX_SituacaoCliente;
  ui::TDBText* DBT_Dias;
  db::TQuery* Q_Situacao_Cliente;
  db::TDataSource* DS_Situacao_Cliente;

 private:
  void ExibeValoresRede();
  void ConfiguraTipoPessoa(const std::string& TipoPessoa);
  void ConfiguraRotulosDocumento(const std::string& RotuloDocumento, const std::string& RotuloNome,
                                 const std::string& Mascara);
  std::vector<ui::TDBText*> rede_;
};

extern TF_Solicita_Alteracao_Limite_Credito_Detalhe* F_Solicita_Alteracao_Limite_Credito_Detalhe;
