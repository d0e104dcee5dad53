// The sub-record editors of the supplier form that edit its queries directly:
// TF_Entidade2_Fornecedor_ContasBancarias ("Contas Bancárias", on
// TF_DetailGrid5), TF_Entidade2_FornecedorArmazemDetalhe ("Armazém
// Detalhe") and TF_Entidade2_Fornecedor_Ocorrencia ("Fornecedor
// Ocorrência"), and TF_Entidade2_Fornecedor_Conta_Categoria ("Conta
// Categoria"), which keeps a query of its own. The editor bases write each
// save or delete in a savepoint of the open transaction.
#pragma once

#include "framework/C_DetailGrid2.h"
#include "framework/C_DetailGrid5.h"

namespace ui {
// Forward declarations are enough because the classes below hold only pointers to these controls;
// a source file that calls into a control needs its full definition.
class TDBCheckBox;
class TDBEdit;
class TDBMemo;
class TDBRadioGroup;
class TDBText;
class TLabel;
class TPanel;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Fornecedor_ContasBancarias : public TF_DetailGrid5 {
 public:
  explicit TF_Entidade2_Fornecedor_ContasBancarias(rtl::TComponent* AOwner);
  // The argument repeats the enclosing class's name, so renaming a class means changing it here
  // too.
  RTL_CLASSNAME(TF_Entidade2_Fornecedor_ContasBancarias)

  void setarMascara();
  void chkTerceiroClick(rtl::TObject* Sender);
  // In the VCL event model an exit handler runs when focus leaves the control, not on each
  // keystroke or when code assigns the field, so code that fills the field cannot count on it.
  void edtFavorecidoExit(rtl::TObject* Sender);
  void DBEdit1Exit(rtl::TObject* Sender);

  db::TQuery* Q_Aux;
  // None of these pointers has an initializer, so constructor code must not read one before it has
  // been assigned.
  ui::TDBCheckBox* chkTerceiro;
  ui::TPanel* pnlFavorecido;
  ui::TDBEdit* edtFavorecido;
  ui::TSpeedButton* btnFavorecido;
  ui::TDBEdit* DBEdit6;
  ui::TDBRadioGroup* rdgTipo;
  ui::TLabel* Label9;
  ui::TDBEdit* edtCnpjCpf;
  ui::TDBEdit* DBEdit1;
  ui::TSpeedButton* b_pesquisaBanco;
  ui::TDBEdit* DBEdit2;
  ui::TDBEdit* DBEdit3;
  ui::TDBEdit* DBEdit4;
  ui::TDBEdit* DBEdit5;
  ui::TDBRadioGroup* rdgTipoFavorecido;
  ui::TDBRadioGroup* rdgAtiva;
};

class TF_Entidade2_FornecedorArmazemDetalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_FornecedorArmazemDetalhe(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_FornecedorArmazemDetalhe)

  void dbdtCEPExit(rtl::TObject* Sender);
  void dbdtUnidadeExit(rtl::TObject* Sender);
  void bCadUnidadeClick(rtl::TObject* Sender);
  void bCadRegiaoClick(rtl::TObject* Sender);

  ui::TDBEdit* dbdtCODIGO_FORNECEDOR;
  ui::TDBEdit* dbdtNOME;
  ui::TDBEdit* dbdtENDERECO;
  ui::TDBEdit* dbdtBairro;
  ui::TDBEdit* dbdtCEP;
  ui::TSpeedButton* bCEP;
  ui::TSpeedButton* bCadRegiao;
  ui::TDBEdit* dbdtFone;
  ui::TDBEdit* dbdtUnidade;
  ui::TSpeedButton* bUnidade;
  ui::TSpeedButton* bCadUnidade;
  ui::TDBEdit* dbdtCapacidade;
  ui::TDBMemo* dbmmOBSERVACAO;
};

// Declares no handlers or queries, so apart from its constructor its behaviour comes from
// TF_DetailGrid2.
class TF_Entidade2_Fornecedor_Ocorrencia : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Fornecedor_Ocorrencia(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Fornecedor_Ocorrencia)

  ui::TDBMemo* DBMemo1;
};

// PreparaDetalhe receives the supplier as an int, while Empresa returns the company as a double. A
// double holds every 32-bit integer exactly, but narrowing the result to int drops any fraction.
class TF_Entidade2_Fornecedor_Conta_Categoria : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Fornecedor_Conta_Categoria(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Fornecedor_Conta_Categoria)

  void PreparaDetalhe(int CFornec, int CSequencial, bool Insere);
  bool GravaDados();
  void qryContaCategoriaBeforePost(db::TDataSet* DataSet);
  void dbeCtaContabilExit(rtl::TObject* Sender);

  db::TQuery* qryContaCategoria;
  // In the VCL data model a TUpdateSQL carries the insert, modify and delete statements for a
  // query's cached updates, and a TDataSource links the query to the data-aware controls.
  db::TUpdateSQL* usqlContaCategoria;
  db::TDataSource* dsContaCategoria;
  db::TQuery* qryIDContaCategoria;
  ui::TDBEdit* DBEdit4;
  ui::TDBEdit* dbeCategEntrada;
  ui::TLabel* lbCtaEntrada;
  ui::TDBEdit* dbeCtaContabil;
  ui::TLabel* lbCtaContabil;
  ui::TDBEdit* DBEdit3;

 private:
  // The row's company, or the session's when it has none.
  double Empresa() const;
  // Starts at 0, so reading it before a supplier is stored gives a defined value.
  int fornecedor_ = 0;
};

// These pointers have static storage, so they start null unless their definitions say otherwise.
// Each refers to one instance at a time, so an editor must exist before it is reached through
// them.
extern TF_Entidade2_Fornecedor_ContasBancarias* F_Entidade2_Fornecedor_ContasBancarias;
extern TF_Entidade2_FornecedorArmazemDetalhe* F_Entidade2_FornecedorArmazemDetalhe;
extern TF_Entidade2_Fornecedor_Ocorrencia* F_Entidade2_Fornecedor_Ocorrencia;
extern TF_Entidade2_Fornecedor_Conta_Categoria* F_Entidade2_Fornecedor_Conta_Categoria;
