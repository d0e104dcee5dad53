// TF_Entidade2_Fornecedor, "Fornecedor": the supplier row of the entity open
// in the detail form (QUELM_MAT.FORNECEDOR): payment data (deposit, boleto
// or PIX key), quotation and purchase-order settings, reception rules,
// fiscal flags, performance indices and the purchase block, and on further
// tabs the families, groups and materials it supplies, its accounts, bank
// accounts, warehouses and occurrences.
//
// The editors and dialogs of the tabs reach the open form through
// F_Entidade2_Fornecedor. Every sub-record action runs the save-first rule
// (GravaPrimeiro) before it opens anything: a new supplier is written, and
// its role registered, before its first sub-record. Nothing here commits:
// every write stays in the detail form's transaction, in savepoints of it.
#pragma once

#include <memory>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "registry/roles/U_Entidade2_Papel.h"

namespace ui {
class TBevel;
class TComboBox;
class TcxDBRadioGroup;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBMemo;
class TDBRadioGroup;
class TDBText;
class TEdit;
class TGroupBox;
class TLabel;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TTabSheet;
}  // namespace ui

class TF_Entidade2_Fornecedor : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Fornecedor(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Entidade2_Fornecedor)

  bool GravaDados() { return papel_->GravaDados(); }
  TPapel& Papel() { return *papel_; }
  // The save-first rule of the sub-record actions (see TPapel).
  bool GravaPrimeiro(const ui::TControl* botao) { return papel_->GravaPrimeiro(botao); }

  // ---- Methods the editors call
  void AtualizaGridFamiliaGrupo(int CFornec, int CFamilia, int CGrupo);
  void AtualizaGridMaterial(int CFornec, int CMaterial);
  void AtualizaGridContabilidade(int CFornec);

  // ---- Handlers of the supplier row
  void FormCreateFornecedor();
  void FormShowFornecedor();
  void FormCloseFornecedor();
  void B_GravaClick(rtl::TObject* Sender);
  void dsFornecedorDataChange(rtl::TObject* Sender, db::TField* Field);
  void qryFornecedorAfterOpen(db::TDataSet* DataSet);
  void qryFornecedorAfterScroll(db::TDataSet* DataSet);
  void qryFornecedorNewRecord(db::TDataSet* DataSet);
  void qryFornecedorAfterInsert(db::TDataSet* DataSet);
  void qryFornecedorBeforePost(db::TDataSet* DataSet);
  void b_bloquearClick(rtl::TObject* Sender);
  void PageControl1Change(rtl::TObject* Sender);
  void rdgTipoChavePixPropertiesChange(rtl::TObject* Sender);
  void memChavePixKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void memChavePixExit(rtl::TObject* Sender);
  void cxDBRadioGroup7PropertiesEditValueChanged(rtl::TObject* Sender);
  void DBLkpCb_FormaRecepProdMatClick(rtl::TObject* Sender);
  void AjustaModelosRecepcao();
  void AjustaOrgaoSanitario();
  void dbeBancoExit(rtl::TObject* Sender);
  void DBEdit26Exit(rtl::TObject* Sender);
  void DBEdit31Exit(rtl::TObject* Sender);
  void DBE_RecModeloArquivoFornecedorExit(rtl::TObject* Sender);
  void DBE_RecModeloEtiquetaFornecedorExit(rtl::TObject* Sender);
  void sbPesquisaBancoClick(rtl::TObject* Sender);
  void b_layoutClick(rtl::TObject* Sender);
  void b_TipoClick(rtl::TObject* Sender);
  void Btn_RecModeloArquivoClick(rtl::TObject* Sender);
  void Btn_RecModeloEtiquetaClick(rtl::TObject* Sender);
  // The caption of b_bloquear from the latest history row.
  void LeBloqueio();

  // ---- Handlers of the supply tab
  void sbInsGrupoFornecedorClick(rtl::TObject* Sender);
  void sbEditGrupoFornecedorClick(rtl::TObject* Sender);
  void sbDelGrupoFornecedorClick(rtl::TObject* Sender);
  void sbAdicionaTodosGrupoFornecedorClick(rtl::TObject* Sender);
  void sbInsMaterialFornecedorClick(rtl::TObject* Sender);
  void sbEditMaterialFornecedorClick(rtl::TObject* Sender);
  void sbDelMaterialFornecedorClick(rtl::TObject* Sender);
  void AtualizaBotoesFornecimento();
  void qryGrupoFornecedorAfterScroll(db::TDataSet* DataSet);
  void edtPesqFornecimentoChange(rtl::TObject* Sender);
  void edtPesqMatFornecimentoChange(rtl::TObject* Sender);
  // Inserts the materials of `Q_ExisteMaterial`, each in a savepoint of the
  // open transaction; the first failure undoes its own material and stops.
  void InsereMateriaisFaltantes();

  // ---- Handlers of the accounting tab
  void dbeContaContabilExit(rtl::TObject* Sender);
  void DBEdit3Exit(rtl::TObject* Sender);
  void SpeedButton2Click(rtl::TObject* Sender);
  void SpeedButton3Click(rtl::TObject* Sender);
  void DBGrid3ColExit(rtl::TObject* Sender);
  void Q_ParametroContaBeforePost(db::TDataSet* DataSet);
  void sbInsCtaCategClick(rtl::TObject* Sender);
  void SpeedButton8Click(rtl::TObject* Sender);
  void sbDelCtaCategClick(rtl::TObject* Sender);
  void Edt_ContaSinteticaExit(rtl::TObject* Sender);
  void SpB_ConfirmaContaAnaliticaClick(rtl::TObject* Sender);
  // An information box when no account is released for suppliers (in
  // `Empresa`, or in any company for 0); the lookup opens in any case.
  void VerificaContasFornecedor(double Empresa);
  bool ContaAnaliticaAutomaticaAtiva(double Empresa);
  void PreparaContaAnalitica();
  bool ExisteContaContabilFornecedor(double Empresa, double Fornecedor);
  bool ExisteContaVinculada(double Empresa, double Fornecedor);
  bool ValidaTipoContaSintetica(const std::string& Tipo, double Empresa);
  void InsereContaAnalitica(double ContaSintetica, double Empresa, double Fornecedor);
  void CopiaContaFornecedor(double Fornecedor);

  // ---- Handlers of the bank-account, warehouse and occurrence tabs
  void SpeedButton4Click(rtl::TObject* Sender);
  void SpeedButton6Click(rtl::TObject* Sender);
  void SpeedButton7Click(rtl::TObject* Sender);
  void Q_ContaCorrenteEntidadeAfterInsert(db::TDataSet* DataSet);
  void Q_ContaCorrenteEntidadeBeforePost(db::TDataSet* DataSet);
  void btnAddArmazemClick(rtl::TObject* Sender);
  void btnModificaArmazemClick(rtl::TObject* Sender);
  void btnExcluiArmazemClick(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);
  void b_modifica_ocorrenciaClick(rtl::TObject* Sender);
  void SpeedButton5Click(rtl::TObject* Sender);
  void LeContasBancarias();

  // ---- Fields
  std::string MASK_CNPJ;
  bool modifica = false;

  // ---- The supplier row and its lists
  db::TQuery* qryFornecedor;
  db::TUpdateSQL* usqlFornecedor;
  db::TDataSource* dsFornecedor;
  db::TQuery* qryBloqueio;
  db::TDataSource* dsBloqueio;
  db::TQuery* Q_Verifica;
  db::TQuery* Q_Bloquear;
  db::TQuery* Q_Orgao_Sanitario;
  db::TDataSource* DS_Orgao_Sanitario;
  db::TQuery* Qry_FormaRecepcao;
  db::TDataSource* DS_FormaRecepcao;
  db::TQuery* Q_NaturezaEstabelecimento;
  db::TDataSource* Ds_NaturezaEstabelecimento;
  db::TQuery* qryGrupoFornecedor;
  db::TDataSource* dsGrupoFornecedor;
  db::TQuery* qryDelGrupoFornecedor;
  db::TQuery* qryFornecimento;
  db::TDataSource* dsFornecimento;
  db::TQuery* Q_ExisteMaterial;
  db::TQuery* qryContaCategoria;
  db::TDataSource* dsContaCategoria;
  db::TQuery* qryDelContaCategoria;
  db::TQuery* Q_ParametroConta;
  db::TUpdateSQL* Upd_ParametroConta;
  db::TDataSource* DS_ParametroConta;
  db::TQuery* Q_ContaCorrenteEntidade;
  db::TUpdateSQL* UPD_ContaCorrenteEntidade;
  db::TDataSource* DsContaCorrenteEntidade;
  db::TQuery* qryArmazem;
  db::TUpdateSQL* updtArmazem;
  db::TDataSource* dsArmazem;
  db::TQuery* Q_Ocorrencia;
  db::TUpdateSQL* pd_Ocorrencia;
  db::TDataSource* dsOcorrencia;

  // ---- Controls
  ui::TSpeedButton* b_bloquear;
  ui::TPageControl* PageControl1;
  ui::TTabSheet* tsInformacoes;
  ui::TTabSheet* tbsRecebimento;
  ui::TTabSheet* TabFiscal;
  ui::TTabSheet* tsDesenpenho;
  ui::TTabSheet* tsFornecimento;
  ui::TTabSheet* tsContabilidade;
  ui::TTabSheet* tsHistBloqueio;
  ui::TTabSheet* tsOcorrencia;
  ui::TTabSheet* tsArmazem;
  ui::TTabSheet* TabSheet1;
  // "Informações"
  ui::TPanel* Panel7;
  ui::TPanel* Panel8;
  ui::TPanel* pnlTipoFornecedor;
  ui::TPanel* Panel_Retencao;
  ui::TPanel* Panel9;
  ui::TDBEdit* dbeCNPJMatriz;
  ui::TDBEdit* dbeVendedor;
  ui::TDBRadioGroup* rdgFormaLancamento;
  ui::TDBEdit* dbeBanco;
  ui::TSpeedButton* sbPesquisaBanco;
  ui::TDBText* DBText2;
  ui::TDBEdit* dbeAgencia;
  ui::TDBEdit* DBEdit1;
  ui::TDBEdit* dbeContaCorrente;
  ui::TDBEdit* DBEdit2;
  ui::TcxDBRadioGroup* rdgTipoChavePix;
  ui::TDBMemo* memChavePix;
  ui::TDBEdit* DBEdit26;
  ui::TSpeedButton* b_layout;
  ui::TDBText* DBText3;
  ui::TDBEdit* DBEdit31;
  ui::TSpeedButton* b_Tipo;
  ui::TDBText* DBText6;
  ui::TDBRadioGroup* AdrockDBRadioGroup1;
  ui::TDBEdit* DBEdit4;
  ui::TDBEdit* DBEdit5;
  ui::TcxDBRadioGroup* cxDBRadioGroup7;
  ui::TDBCheckBox* DBCheckBox1;
  ui::TcxDBRadioGroup* cxDBRadioGroup2;
  ui::TcxDBRadioGroup* cxDBRadioGroup3;
  ui::TGroupBox* GroupBox_SEFIP;
  ui::TDBEdit* DBE_CBO;
  // "Recebimento"
  ui::TDBLookupComboBox* DBLkCB_Orgao_Sanitario;
  ui::TDBEdit* DBEditCodigoInspecao;
  ui::TDBLookupComboBox* DBLkpCb_FormaRecepProdMat;
  ui::TDBEdit* DBE_RecModeloArquivoFornecedor;
  ui::TSpeedButton* Btn_RecModeloArquivo;
  ui::TDBText* DBText_ModeloArquivo;
  ui::TDBEdit* DBE_RecModeloEtiquetaFornecedor;
  ui::TSpeedButton* Btn_RecModeloEtiqueta;
  ui::TDBText* DBText_ModeloEtiqueta;
  // "Fiscal"
  ui::TDBLookupComboBox* cbxLookupNaturezaEstabelecimento;
  ui::TcxDBRadioGroup* grpFormaDifalConsumidor;
  ui::TDBCheckBox* DBCB_Sujeito_Retencao;
  ui::TDBCheckBox* DBCHK_LiminarExcluirICMS;
  ui::TDBCheckBox* DBCheckBox3;
  // "Índices de desempenho"
  ui::TDBEdit* dbePrecoJusto;
  ui::TDBEdit* dbeQualidade;
  ui::TDBEdit* dbePontualidade;
  ui::TDBEdit* dbeAtendimento;
  ui::TDBEdit* dbeIndiceDesempenho;
  // "Histórico de bloqueio"
  ui::TDBGrid* DBGrid7;
  // "Fornecimento"
  ui::TPanel* Panel5;
  ui::TSpeedButton* sbInsGrupoFornecedor;
  ui::TSpeedButton* sbEditGrupoFornecedor;
  ui::TSpeedButton* sbDelGrupoFornecedor;
  ui::TSpeedButton* sbAdicionaTodosGrupoFornecedor;
  ui::TSpeedButton* sbInsMaterialFornecedor;
  ui::TSpeedButton* sbEditMaterialFornecedor;
  ui::TSpeedButton* sbDelMaterialFornecedor;
  ui::TDBGrid* dbgGrupoFornecedor;
  ui::TComboBox* cbPesqFornecimento;
  ui::TEdit* edtPesqFornecimento;
  ui::TDBGrid* DBGrid5;
  ui::TComboBox* cbPesqMatFornecimento;
  ui::TEdit* edtPesqMatFornecimento;
  // "Contabilidade"
  ui::TPanel* Panel11;
  ui::TDBEdit* dbeContaContabil;
  ui::TSpeedButton* sbPesquisaContaContabil;
  ui::TDBText* DBText5;
  ui::TDBEdit* DBEdit3;
  ui::TSpeedButton* PesquisaHistorico;
  ui::TDBText* DBText1;
  ui::TGroupBox* GroupBox1;
  ui::TDBGrid* DBGrid3;
  ui::TSpeedButton* SpeedButton2;
  ui::TSpeedButton* SpeedButton3;
  ui::TGroupBox* GroupBox2;
  ui::TDBGrid* dbeContabilidade;
  ui::TSpeedButton* sbInsCtaCateg;
  ui::TSpeedButton* sbDelCtaCateg;
  ui::TSpeedButton* SpeedButton8;
  ui::TPanel* Pnl_ContaAnaliticaAutomatica;
  ui::TEdit* Edt_ContaSintetica;
  ui::TSpeedButton* SpB_ContaSintetica;
  ui::TLabel* Lbl_ContaAnalitica;
  ui::TSpeedButton* SpB_ConfirmaContaAnalitica;
  // "Contas Bancárias", "Armazém", "Ocorrência"
  ui::TSpeedButton* SpeedButton4;
  ui::TSpeedButton* SpeedButton6;
  ui::TSpeedButton* SpeedButton7;
  ui::TDBGrid* DBGrid4;
  ui::TSpeedButton* btnAddArmazem;
  ui::TSpeedButton* btnModificaArmazem;
  ui::TSpeedButton* btnExcluiArmazem;
  ui::TDBGrid* DBGrid2;
  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* b_modifica_ocorrencia;
  ui::TSpeedButton* SpeedButton5;
  ui::TDBGrid* DBGrid1;

 private:
  void CriaInformacoes();
  void CriaRecebimentoFiscalDesempenho();
  void CriaFornecimento();
  void CriaContabilidade();
  void CriaOutrasAbas();
  // The supplier's code (0 for a supplier never saved).
  double CodigoFornecedor() const;

  std::unique_ptr<TPapel> papel_;
};

extern TF_Entidade2_Fornecedor* F_Entidade2_Fornecedor;

// The company of the session and the companies of its group (QUELM_FIS.FILIAL,
// either way), as a SQL list of numbers.
std::string EmpresasDoGrupo(double empresa);
