// TF_Entidade2_Transportadora, "Detalhes Transportadora": the carrier row of
// the entity open in the detail form (QUELM_VEN.TRANSPORTADORA): vehicle,
// purchase freight and its freight bill, sale-freight settings,
// subcontracting with its payable title and freight card, CT-e and MDF-e
// issuing, trip monitoring.
#pragma once

#include <memory>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "registry/roles/U_Entidade2_Papel.h"
#include "registry/roles/U_Entidade2_Transportadora_Cartao.h"

namespace ui {
// Forward declarations are enough because the class only holds pointers to these controls. Code
// that creates one or calls its methods must include the control's own header, or it will not
// compile against the incomplete type.
class TCheckBox;
class TDBCheckBox;
class TDBDateEdit;
class TDBEdit;
class TDBGrid;
class TDBLookupComboBox;
class TDBRadioGroup;
class TDBText;
class TEdit;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSpeedButton;
class TTabSheet;
}  // namespace ui

// Control enters through the public handlers, whose parameters follow the toolkit's event
// signatures, so changing one also means changing the place where it is attached. Queries and
// controls are raw pointers; only the role object and the card object are held by owning pointers.
// Several of the lists have a BeforePost step of their own, separate from the one of the carrier
// row, so a rule added to the carrier row does not cover them.
class TF_Entidade2_Transportadora : public TF_DetailGrid2 {
 public:
  // Explicit, so a component pointer is never silently converted into a form.
  explicit TF_Entidade2_Transportadora(rtl::TComponent* AOwner);
  ~TF_Entidade2_Transportadora() override;
  RTL_CLASSNAME(TF_Entidade2_Transportadora)

  bool GravaDados();
  bool ValidaSituacaoTributaria();
  bool ValidaTipoSubcontratacao(int TipoIndice);
  void PreencheTituloPagar();
  void controlaCheckEnvEmail();

  // ---- Handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  // AfterOpen also fires when the query returns no row, so code here cannot count on a current
  // record.
  void QryTransportadoraAfterOpen(db::TDataSet* DataSet);
  // Fires with the new row already in insert state, so values assigned here belong to the pending
  // insert and are lost if the user cancels it.
  void QryTransportadoraAfterInsert(db::TDataSet* DataSet);
  void QryTransportadoraAfterEdit(db::TDataSet* DataSet);
  // Last point at which the carrier row can still be refused: an exception or Abort raised here
  // stops the post and leaves the row in edit with the user's values intact.
  void QryTransportadoraBeforePost(db::TDataSet* DataSet);
  // By now the row has left edit state, so a field can be assigned again only after another Edit.
  void QryTransportadoraAfterPost(db::TDataSet* DataSet);
  void DBCheckBox1Click(rtl::TObject* Sender);
  void CbDescontarTaxaMonitoramentoClick(rtl::TObject* Sender);
  void ckbEnviarEmailTranspClick(rtl::TObject* Sender);
  void cbxSubcontratadoClick(rtl::TObject* Sender);
  void rdgTipoSubcontratoClick(rtl::TObject* Sender);
  void chkGerarConhecimentoTransporteClick(rtl::TObject* Sender);
  void ckbUtilizaSerieForaDoEstadoClick(rtl::TObject* Sender);
  void cbxGerarManifestoClick(rtl::TObject* Sender);
  void cbxTipoEmitenteCloseUp(rtl::TObject* Sender);
  void PageControl1Change(rtl::TObject* Sender);
  // AllowChange comes in by reference, and setting it to false keeps the user on the current page.
  void PageControl2Changing(rtl::TObject* Sender, bool& AllowChange);
  // Has the signature that the lookup helpers expect for `saida`, as do the other exit handlers
  // here. Such a handler may therefore run after a lookup as well as when focus leaves the edit,
  // and should not assume that the user typed the value.
  void edtSituacaoTributariaPisCofinsExit(rtl::TObject* Sender);
  void dbeEmpresaLocalPagExit(rtl::TObject* Sender);
  void dbeEspecieTituloPagExit(rtl::TObject* Sender);
  void dbeContaContabilPagExit(rtl::TObject* Sender);
  void edtGerenteExit(rtl::TObject* Sender);
  void edtCategoriaPedidoExit(rtl::TObject* Sender);
  void edtAutoTextoTranspExit(rtl::TObject* Sender);
  void dbeBancoExit(rtl::TObject* Sender);
  void SpeedButton2Click(rtl::TObject* Sender);
  void SpeedButton3Click(rtl::TObject* Sender);
  // Action is passed by reference and decides what becomes of the form once it closes, such as
  // being hidden or freed.
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);

  // ---- Insurance, CT-e/MDF-e series per company, CND
  // Whether the user may edit the insurance policies (the warning shown when not).
  bool PermissaoSeguro();
  void btnIncluirSeguroClick(rtl::TObject* Sender);
  void btnAlteraSeguroClick(rtl::TObject* Sender);
  void btnExcluiSeguroClick(rtl::TObject* Sender);
  // Guards only the insurance row; a post of the carrier row does not pass through here.
  void qryTransportadora_SeguroBeforePost(db::TDataSet* DataSet);
  void btnIncluirconfempresaClick(rtl::TObject* Sender);
  void btnAlterarconfempresaClick(rtl::TObject* Sender);
  void btnExcluirconfempresaClick(rtl::TObject* Sender);
  void qryTransportadora_SerieBeforePost(db::TDataSet* DataSet);
  void B_IncluiSerieEmpresaClick(rtl::TObject* Sender);
  void B_ExcluiSerieEmpresaClick(rtl::TObject* Sender);
  void HabilitaExclusaoSerieEmpresa();
  void btnIncluirCNDClick(rtl::TObject* Sender);
  void btnAlterarCNDClick(rtl::TObject* Sender);
  void btnExcluiCNDClick(rtl::TObject* Sender);
  void qryCNDBeforePost(db::TDataSet* DataSet);
  // ---- Purchase-freight apportionment and sale freight per company
  void b_adiciona_rateioClick(rtl::TObject* Sender);
  void b_exclui_rateioClick(rtl::TObject* Sender);
  void Q_Rateio_Frete_CompraBeforePost(db::TDataSet* DataSet);
  void b_adicionaClick(rtl::TObject* Sender);
  void b_modificaClick(rtl::TObject* Sender);
  void b_excluiClick(rtl::TObject* Sender);
  void Q_Transportadora_Frete_VendaBeforePost(db::TDataSet* DataSet);
  // ---- The lists' grids: keys, columns, double clicks, leaving them
  void DBGrid1KeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBGrid1ColExit(rtl::TObject* Sender);
  void DBGrid2ColEnter(rtl::TObject* Sender);
  void DBGrid2ColExit(rtl::TObject* Sender);
  // Key is passed by reference: setting it to 0 consumes the keystroke, so the grid does not act
  // on it as well.
  void DBGrid2KeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void DBGrid2EditButtonClick(rtl::TObject* Sender);
  void grdSeguroDblClick(rtl::TObject* Sender);
  void cxgConfigEmpresaDblClick(rtl::TObject* Sender);
  void grdCNDDblClick(rtl::TObject* Sender);
  void cxgConfigEmpresaExit(rtl::TObject* Sender);
  void cxGridSerieEmpresaExit(rtl::TObject* Sender);
  // The sub-lists opened for the carrier row.
  void AbreSubListas();

  // Dereferences without a check, like the three accessors below, so none of them may be called
  // before the owning pointers are filled.
  TPapel& Papel() { return *papel_; }
  bool Editando() const { return papel_->Editando(); }
  // Returns a reference to the string inside the card object, not a copy. It is the same text that
  // goes into the card requests as the contracting party's document, and it is valid only while
  // the card object lives.
  const std::string& CNPJ_Empresa() const { return cartao_->CNPJ_Empresa; }
  // Hands out a modifiable object, so a caller can also set the CNPJ_Empresa that later requests
  // will send.
  TCartaoPamCard& Cartao() { return *cartao_; }

  // Row behind the form. Queries that have a matching data source can feed data-aware controls;
  // the control sees the current record through that source, so moving or closing the query
  // changes what is displayed.
  db::TQuery* QryTransportadora;
  db::TDataSource* DsqryTransportadora;
  // Has no data source among these members, unlike the carrier query, so its values are reached
  // from code and not through a bound control.
  db::TQuery* Q_ConfigQuelm;
  db::TQuery* qryTipoEmitente;
  db::TDataSource* dsTipoEmitente;
  db::TQuery* Q_tipoTransportador;
  db::TDataSource* DS_tipoTransportador;
  db::TQuery* Q_TipoCartao;
  db::TDataSource* DS_TipoCartao;
  db::TQuery* Q_Operadora;
  db::TDataSource* DS_Operadora;
  db::TQuery* Q_TipoPropriedade;
  db::TDataSource* DS_TipoPropriedade;
  // Also has no data source here; it is read from code.
  db::TQuery* Q_PermissaoFuncionario;
  db::TQuery* qryTransportadora_Seguro;
  db::TDataSource* DsQryTransportadora_Seguro;
  db::TQuery* qryTransportadora_Serie;
  db::TDataSource* dsQryTransportadora_Serie;
  db::TQuery* Q_SerieEmpresa;
  db::TDataSource* DS_SerieEmpresa;
  db::TQuery* qryCND;
  db::TDataSource* dsCND;
  db::TQuery* Q_Rateio_Frete_Compra;
  db::TDataSource* DS_Rateio_Frete_Compra;
  db::TQuery* Q_Transportadora_Frete_Venda;
  db::TDataSource* DS_Transportadora_Frete_Venda;

  // Header
  ui::TPanel* pnlCabecalho;
  ui::TDBText* dbtCodigoEntidade;
  ui::TDBText* dbtNomeEntidade;
  ui::TDBEdit* DBEdit11;  // PLACA_VEICULO
  ui::TDBEdit* DBEdit8;   // UF_PLACA
  ui::TDBEdit* DBEdit14;  // CAPACIDADE_CARGA
  ui::TDBEdit* DBEdit1;   // CAPACIDADE_M3
  ui::TDBEdit* edtGerente;
  ui::TSpeedButton* btnGerente;
  ui::TDBText* txtNomeGerente;

  ui::TPageControl* PageControl1;
  // "Frete Compra"
  ui::TTabSheet* TabSheet1;
  ui::TDBEdit* DBEdit2;  // ID_CALCULO_FRETE_COMPRA
  ui::TSpeedButton* b_calculo_frete1;
  ui::TDBText* txtCalculoFreteCompra;
  ui::TDBCheckBox* DBCheckBox1;  // GERA_CTRC
  ui::TDBEdit* DBEdit3;          // ESPECIE
  ui::TDBEdit* DBEdit4;          // SERIE
  ui::TDBEdit* DBEdit5;          // SEQUENCIAL_CATEGORIA_ENTRADA
  ui::TSpeedButton* b_categoria;
  ui::TDBText* txtCategoria;
  ui::TDBEdit* DBEdit6;  // NATUREZA_OPERACAO_DE
  ui::TSpeedButton* b_natureza_de;
  ui::TDBText* txtNaturezaDe;
  ui::TDBEdit* DBEdit7;  // NATUREZA_OPERACAO_FE
  ui::TSpeedButton* b_natureza_fe;
  ui::TDBText* txtNaturezaFe;
  // "Frete Venda"
  ui::TTabSheet* TabSheet2;
  ui::TPageControl* PageControlFrete;
  ui::TTabSheet* TabSheetFrete;
  ui::TDBCheckBox* DBCheckBox2;  // ACEITA_OBS_SUBCONTRATO
  ui::TDBCheckBox* CbDescontarTaxaMonitoramento;
  ui::TDBEdit* EdTaxaMonitoramento;
  ui::TDBRadioGroup* RgFormaDesconto;
  ui::TDBCheckBox* CbComestiveis;
  ui::TDBCheckBox* CbNaoComestiveis;
  ui::TDBCheckBox* ckbEnviarEmailTransp;
  ui::TDBEdit* edtAutoTextoTransp;
  ui::TSpeedButton* btnAutoTextoTransp;
  // A plain label and not a TDBText, so it does not follow the current record: its text has to be
  // set whenever the code beside it changes.
  ui::TLabel* txtAutoTextoTransp;
  ui::TTabSheet* TabSheetSubContratacao;
  ui::TGroupBox* gpbSubcontratado;
  ui::TDBCheckBox* cbxSubcontratado;
  ui::TDBRadioGroup* rdgTipoSubcontrato;
  ui::TDBEdit* dbeEmpresaLocalPag;
  ui::TSpeedButton* btnPesquisaEmpresaLocalPag;
  ui::TDBText* txtEmpresaLocalPag;
  ui::TDBEdit* dbeEspecieTituloPag;
  ui::TSpeedButton* btnPesquisaEspecieTituloPag;
  ui::TDBText* txtEspecieTituloPag;
  ui::TDBEdit* dbeContaContabilPag;
  ui::TSpeedButton* btnPesquisaContaContabilPag;
  ui::TDBText* txtContaContabilPag;
  ui::TGroupBox* GroupBoxDadosCartao;
  ui::TPageControl* PageControl2;
  ui::TTabSheet* TSCartao;
  ui::TDBEdit* dbeBanco;
  ui::TSpeedButton* btnPesquisaBanco;
  ui::TDBText* txtBanco;
  // Feeds both card operations. The card query aborts when the number is null and otherwise sends
  // it as stored; the inclusion strips blanks first, so "1234 5678" goes out as "12345678".
  ui::TDBEdit* DBEdit10;  // NUMERO_CARTAO
  ui::TDBLookupComboBox* DBLookupComboBox1;  // TIPO_CARTAO
  ui::TDBEdit* DBEdit12;  // NUMERO_CONTROLE
  ui::TSpeedButton* SpeedButton2;  // "Consultar"
  ui::TSpeedButton* SpeedButton3;  // "Incluir Cartão"
  // Filled by TCartaoPamCard::Consultar with item 7 of the answer, " - " and the date and time of
  // the query, so it shows the state at the last query and not the live one.
  ui::TDBText* DBText4;            // STATUS
  ui::TTabSheet* TSPortador;
  // Sent as the bearer's name only when the entity's type is not "F"; for "F" the entity's own
  // name is sent.
  ui::TDBEdit* EDTPortador_Nome;
  ui::TDBLookupComboBox* DBLookupComboBox2;  // OPERADORA_CELULAR
  ui::TDBLookupComboBox* DBLookupComboBox3;  // TIPO_PROPRIEDADE
  // Only month and year reach the card request: with a day-first short date, 15/03/2010 is sent as
  // "03/2010".
  ui::TDBDateEdit* DBDateEdit1;              // RESIDE_DESDE
  // Fallback value: the inclusion uses it only when the entity has no NUMERO_RG of its own.
  ui::TDBEdit* EDTPortador_RG;
  // Ignored by the inclusion when the entity's type is "F", because the entity's CPF_CNPJ is then
  // used instead.
  ui::TDBEdit* EDTPortador_CPF;
  // Fallback for the entity's DATA_NASCIMENTO, used by the inclusion only when that one is null.
  ui::TDBDateEdit* DBDateEdit2;  // PORTADOR_DATA_NASCIMENTO
  // "Conhecimento de Transporte"
  ui::TTabSheet* tbsConhecimentoTransporte;
  // Not data-bound, unlike the TDBCheckBox controls: its mark does not follow the record by
  // itself, and code has to carry it to and from the row. The same goes for the check box below
  // and for cbxGerarManifesto.
  ui::TCheckBox* chkGerarConhecimentoTransporte;
  ui::TCheckBox* ckbUtilizaSerieForaDoEstado;
  ui::TPageControl* pgConhecimentoTransporte;
  ui::TTabSheet* tbsGeral;
  ui::TDBEdit* edtSerie;
  ui::TDBEdit* edtSerieForaEstado;
  ui::TDBEdit* edtSituacaoTributariaPisCofins;
  ui::TSpeedButton* btnPesquisaSituacaoTributariaPisCofins;
  ui::TDBText* txtSituacaoTributariaPisCofins;
  ui::TDBEdit* edtAliquotaPis;
  ui::TDBEdit* edtAliquotaCofins;
  // The card inclusion needs the carrier's RNTRC: while that column is null its query returns no
  // row, and the warning sends the user to this tab.
  ui::TDBEdit* edtRTNRC;
  ui::TDBText* txtRntrcValidade;
  ui::TDBText* txtRntrcSituacao;
  ui::TPanel* pnlBotoes;
  ui::TPanel* pnlBotoes1;
  ui::TSpeedButton* btnIncluirSeguro;
  ui::TSpeedButton* btnAlteraSeguro;
  ui::TSpeedButton* btnExcluiSeguro;
  ui::TPopupMenu* popTransferencia_Seguro;
  ui::TSpeedButton* btnIncluirconfempresa;
  ui::TSpeedButton* btnAlterarconfempresa;
  ui::TSpeedButton* btnExcluirconfempresa;
  ui::TSpeedButton* B_IncluiSerieEmpresa;
  ui::TSpeedButton* B_ExcluiSerieEmpresa;
  ui::TPanel* Panel8;
  ui::TSpeedButton* btnIncluirCND;
  ui::TSpeedButton* btnAlterarCND;
  ui::TSpeedButton* btnExcluiCND;
  ui::TSpeedButton* b_adiciona_rateio;
  ui::TSpeedButton* b_exclui_rateio;
  ui::TSpeedButton* b_adiciona;
  ui::TSpeedButton* b_modifica;
  ui::TSpeedButton* b_exclui;
  ui::TDBGrid* grdSeguro;
  ui::TDBGrid* cxgConfigEmpresa;
  ui::TPopupMenu* PopupMenu6;
  ui::TDBGrid* cxGridSerieEmpresa;
  ui::TPopupMenu* PopUpGrid;
  ui::TDBGrid* grdCND;
  ui::TPopupMenu* PopupMenu7;
  ui::TDBGrid* DBGrid1;  // purchase-freight apportionment
  ui::TPopupMenu* PopupMenu4;
  ui::TDBGrid* DBGrid2;  // sale freight per company
  ui::TLabel* Lbl_StatusGrid2;
  ui::TPopupMenu* PopupMenu5;
  // "Manifesto de Documentos Fiscais"
  ui::TTabSheet* tbsManifesto;
  // Unbound as well, so it needs setting when the row changes.
  ui::TCheckBox* cbxGerarManifesto;
  ui::TDBEdit* edtRntrcManifesto;
  ui::TDBEdit* edtCategoriaPedido;
  ui::TSpeedButton* btnCategoriaPedido;
  ui::TDBText* txtCategoriaPedido;
  ui::TDBLookupComboBox* cbxTipoEmitente;
  ui::TDBCheckBox* cbxMDFeAutomatico;
  ui::TDBLookupComboBox* dbTpTrnsp;
  // "Monitoramento Viagem"
  ui::TTabSheet* TabSheet4;
  ui::TDBCheckBox* DBCheckBox3;

 private:
  void HabilitaCtrc(bool sim);
  void CriaSubListas();
  // The carrier row posted (its checks run) and put into edit again.
  void PreparaSubLista();
  // A new carrier row saved (and put into edit again) before a list row is
  // added to it; false when the save did not happen.
  bool GravaTransportadoraNova();
  // Whether the user may change the grid-edited lists (an active entity).
  bool ListasEditaveis() const;
  bool saindoColunaRateio_ = false;
  void HabilitaPagar(bool sim);
  void CampoEmEdicao();
  // A code lookup through F_PesquisaGlobal5: the chosen value into `coluna`
  // (the row put into edit first), then `saida`.
  void Pesquisa5(ui::TDBEdit* edit, const std::string& sql, int resultado, int campo, int operador,
                 const char* coluna, void (TF_Entidade2_Transportadora::*saida)(rtl::TObject*));
  // `saida` is a pointer to one of this form's own methods with the OnExit signature, so a lookup
  // can run the same step as leaving the edit by hand. `inteiro` defaults to false, so a call that
  // needs it must pass it explicitly.
  void PesquisaGlobal(ui::TDBEdit* edit, const std::string& sql, int resultado, const char* coluna,
                      void (TF_Entidade2_Transportadora::*saida)(rtl::TObject*), bool inteiro = false);
  // Comes back as a Variant, which can hold null, so a caller should allow for that before
  // converting it to a number or text.
  rtl::Variant Config(const char* coluna) const;
  // Destroyed after cartao_, since members are destroyed in reverse order of declaration. Keep
  // this order if the card object ever comes to refer to the role object.
  std::unique_ptr<TPapel> papel_;
  std::unique_ptr<TCartaoPamCard> cartao_;
  bool AcionaEventoChkBox = false;
  bool AcionaEventoCbxManifesto = false;
  std::string MASK_CPF;
};

// Nothing in a raw global pointer tells whether the form still exists, so code that uses it must
// know that the form is alive.
extern TF_Entidade2_Transportadora* F_Entidade2_Transportadora;
// A namespace-scope const has internal linkage unless an extern declaration is visible. The unit
// that defines this one must therefore include this header, or the other units fail to link.
extern const TEspecPapel kEspecTransportadora;
