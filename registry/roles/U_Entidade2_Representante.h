// TF_Entidade2_Representante, "Agente": the sales-agent row of the entity
// open in the detail form (QUELM_FIN.REPRESENTANTE) and, around it, the
// agent's commission payment criteria, client portfolio, sales lists, team
// and substitutes. Everything the agent is linked to is keyed by its code
// CODIGO_REPRESENTANTE, which for an agent created here is the entity's code.
//
// The list operations write at once, each in a savepoint of the detail
// form's open transaction (TGravacaoEditor): none commits, and a failing one
// leaves nothing half written.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "registry/roles/U_Entidade2_Papel.h"

namespace ui {
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBRadioGroup;
class TDBText;
class TcxGrid;
class TcxGridDBTableView;
class TcxCustomGridColumn;
class TcxCustomGridTableView;
struct TCanvas;
struct TcxGridCellViewInfo;
class TPopupMenu;
class TMenuItem;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TRadioButton;
class TRadioGroup;
class TSpeedButton;
class TTabSheet;
}  // namespace ui

class TF_Entidade2_Representante : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Representante(rtl::TComponent* AOwner);
  ~TF_Entidade2_Representante() override;
  RTL_CLASSNAME(TF_Entidade2_Representante)

  bool GravaDados();
  bool Editando() const { return papel_->Editando(); }
  // The agent's code (0 while the row does not exist).
  double CodigoRepresentante() const;
  // The list pre-save: the agent row saved when it is being edited, then
  // put into edit again (an empty query starts an insert).
  void PreGrava();

  // ---- Handlers of the main row
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void B_GravaClick(rtl::TObject* Sender);
  void PageControl1Change(rtl::TObject* Sender);
  void qryRepresentanteNewRecord(db::TDataSet* DataSet);
  void qryRepresentanteAfterInsert(db::TDataSet* DataSet);
  void qryRepresentanteBeforePost(db::TDataSet* DataSet);
  void dsRepresentanteDataChange(rtl::TObject* Sender, db::TField* Field);
  void DBEdit1Exit(rtl::TObject* Sender);
  void DBEdit5Exit(rtl::TObject* Sender);
  void DBEdit7Exit(rtl::TObject* Sender);
  void DBEdit19Exit(rtl::TObject* Sender);
  void dbObjCustoExit(rtl::TObject* Sender);
  void dbdtCODIGO_GERENTEExit(rtl::TObject* Sender);
  void adrRecebe_comissao_equipeClick(rtl::TObject* Sender);
  void dbrgTipoAgenteChange(rtl::TObject* Sender);
  void rgTipoAgenteClick(rtl::TObject* Sender);
  void HabilitaComissaoEquipe(double Recebe);

  // ---- Commission payment criteria
  void b_AddPagamentoComissaoClick(rtl::TObject* Sender);
  void Q_PagamentoComissaoAfterInsert(db::TDataSet* DataSet);
  void Q_PagamentoComissaoBeforePost(db::TDataSet* DataSet);
  // The 100 % rule: false (its message shown) when a company's total is not 100.
  bool ConfereCriterios();

  // ---- Client portfolio
  void b_add_clienteClick(rtl::TObject* Sender);
  void b_del_clienteClick(rtl::TObject* Sender);
  void b_AtivaClick(rtl::TObject* Sender);
  void RadioButton1Click(rtl::TObject* Sender);
  void RadioButton2Click(rtl::TObject* Sender);
  void MarcaClientes(int Modo);
  void AbreClientes();
  void b_SelecionarTodosClick(rtl::TObject* Sender);
  void b_DesmarcarTodosClick(rtl::TObject* Sender);
  void btnInverterTodosImportarClick(rtl::TObject* Sender);
  void DBGrid3CustomDrawCell(ui::TcxCustomGridTableView* Sender, ui::TCanvas& ACanvas,
                             ui::TcxGridCellViewInfo& AViewInfo, bool& ADone);
  // The document column's caption, by the agent's own legal form.
  void LegendaDocumento();

  // ---- Sales lists
  void b_adiciona_linhaClick(rtl::TObject* Sender);
  void b_modifica_linhaClick(rtl::TObject* Sender);
  void TravaAgente();
  void Q_LinhaBeforePost(db::TDataSet* DataSet);
  void Q_Especie_PagamentoBeforePost(db::TDataSet* DataSet);
  void Q_Regiao_VendaBeforePost(db::TDataSet* DataSet);
  void Q_Categoria_PedidoBeforePost(db::TDataSet* DataSet);
  void b_adiciona_reg_vendaClick(rtl::TObject* Sender);
  void b_exclui_reg_vendaClick(rtl::TObject* Sender);
  void b_adiciona_esp_pgtoClick(rtl::TObject* Sender);
  void b_adiciona_cat_pedidoClick(rtl::TObject* Sender);
  void b_modifica_cat_pedidoClick(rtl::TObject* Sender);
  void b_exclui_cat_pedidoClick(rtl::TObject* Sender);
  void b_exclui_linhaClick(rtl::TObject* Sender);
  void b_modifica_esp_pgtoClick(rtl::TObject* Sender);
  void b_exclui_esp_pgtoClick(rtl::TObject* Sender);
  void b_adiciona_pedidosClick(rtl::TObject* Sender);
  void b_exclui_pedidosClick(rtl::TObject* Sender);
  void Q_Numeracao_PedidosAfterPost(db::TDataSet* DataSet);
  void b_adiciona_tab_precoClick(rtl::TObject* Sender);
  void b_exclui_tab_precoClick(rtl::TObject* Sender);
  void b_adiciona_cond_pgtoClick(rtl::TObject* Sender);
  void b_exclui_cond_pgtoClick(rtl::TObject* Sender);
  void b_AddCotaClick(rtl::TObject* Sender);
  void b_ExCotaClick(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);  // add seller
  void SpeedButton2Click(rtl::TObject* Sender);  // delete seller
  // A numbering row being typed is posted (and so written).
  void GravaNumeracao();
  void SpeedButton12Click(rtl::TObject* Sender);  // add substitute
  void SpeedButton7Click(rtl::TObject* Sender);   // change substitute
  void SpeedButton10Click(rtl::TObject* Sender);  // delete substitute
  // "Adicionar Todas" of list `lista` (the index in the table of lists).
  void AdicionaTodas(int lista);
  // Deletes the current row of `q` at once after the question.
  void ExcluiAgora(db::TQuery* q, const char* pergunta = "Deseja excluir registro?");

  TPapel& Papel() { return *papel_; }

  db::TQuery* qryRepresentante;
  db::TDataSource* dsRepresentante;
  db::TQuery* Q_Tipo_Comissao;
  db::TDataSource* DS_Tipo_Comissao;
  db::TQuery* Q_Tipo_Comissao_Variavel;
  db::TQuery* Q_Bloqueio;
  db::TQuery* Q_Valida_Agente;
  db::TQuery* Q_Agrupamento_Agente;
  db::TQuery* Q_AtualizaAgrupamento;
  db::TQuery* Q_PagamentoComissao;
  db::TDataSource* DS_PagamentoComissao;
  db::TQuery* Q_Cliente_Representante;
  db::TDataSource* DS_Cliente_Representante;
  db::TQuery* Q_Ativo;
  db::TQuery* Q_Numeracao_Pedidos;
  db::TQuery* Q_Categoria_Pedido;
  db::TDataSource* DS_Categoria_Pedido;
  db::TQuery* Q_Linha;
  db::TDataSource* DS_Linha;
  db::TQuery* Q_Tabela_Preco;
  db::TQuery* Q_Condicao_Pagamento;
  db::TQuery* Q_Setor;
  db::TQuery* Q_Regiao_Venda;
  db::TDataSource* DS_Regiao_Venda;
  db::TQuery* Q_Especie_Pagamento;
  db::TDataSource* DS_Especie_Pagamento;
  db::TQuery* Q_Cota;
  db::TQuery* Q_AgenteVendedor;
  db::TQuery* Q_Suplente;
  db::TDataSource* DS_Suplente;

  ui::TPanel* pnlCabecalho;
  ui::TPageControl* PageControl1;
  // "Comissões"
  ui::TTabSheet* tsComissoes;
  ui::TDBRadioGroup* dbrgTipoAgente;
  ui::TDBEdit* DBEdit1;  // ID_TIPO_COMISSAO
  ui::TSpeedButton* SpeedButton3;
  ui::TDBText* DBText1;
  ui::TDBEdit* DBEdit5;  // ID_TIPO_FECHAMENTO_COMISSAO
  ui::TSpeedButton* SpeedButton4;
  ui::TDBText* DBText6;
  ui::TGroupBox* gbComissaoEquipe;
  ui::TDBCheckBox* adrRecebe_comissao_equipe;
  ui::TDBEdit* DBEdit7;  // ID_TIPO_COMISSAO_EQUIPE
  ui::TSpeedButton* btnTipoComissaoEquipe;
  ui::TDBText* DBText10;
  ui::TGroupBox* gbComposicao;      // "Composição": COMISSAO_FIXA, COMISSAO_VARIAVEL
  ui::TGroupBox* gbFormaPagamento;  // "Forma de Pagamento": FATURAMENTO, LIQUIDACAO
  ui::TPanel* Pn_BaseCalculo;
  ui::TDBRadioGroup* DBRG_BaseCalculo;
  ui::TPageControl* PageControl3;
  ui::TTabSheet* TabSheet5;  // "Critério para Pagamento Comissão"
  ui::TDBGrid* DBGrid2;      // "Critério para Comissão Variável"
  ui::TDBGrid* DBGrid14;     // "Critério para Pagamento Comissão"
  ui::TDBText* DBText7;      // PERCENTUAL_TOTAL of the current criterion
  ui::TSpeedButton* b_AddPagamentoComissao;
  ui::TSpeedButton* b_DelPagamentoComissao;
  ui::TSpeedButton* b_ModPagamentoComissao;
  // "Clientes"
  ui::TTabSheet* TbsCliente;
  ui::TSpeedButton* b_add_cliente;
  ui::TSpeedButton* b_del_cliente;
  ui::TSpeedButton* b_Ativa;
  ui::TRadioButton* RadioButton1;
  ui::TRadioButton* RadioButton2;
  ui::TSpeedButton* b_SelecionarTodos;
  ui::TSpeedButton* b_DesmarcarTodos;
  ui::TSpeedButton* btnInverterTodosImportar;
  ui::TcxGrid* cxGrid1Cliente;
  ui::TcxGridDBTableView* DBGrid3;
  ui::TcxCustomGridColumn* DBGrid3SELECAO;
  ui::TcxCustomGridColumn* DBGrid3CODIGO_CLIENTE;
  ui::TcxCustomGridColumn* DBGrid3CGC;
  // "Histórico Bloqueio"
  ui::TTabSheet* TbsHistoricoBloqueio;
  ui::TDBGrid* DBGrid5;
  // "Preferências"
  ui::TTabSheet* Preferencias;
  ui::TDBCheckBox* dbcBloqueioAutomatico;
  ui::TDBCheckBox* dbcVerificaLimiteCredito;
  ui::TDBRadioGroup* DBRadioGroup1;  // VENDA_PADRAO
  ui::TGroupBox* GroupBox3;
  ui::TDBEdit* DBEdit19;  // NUMERO_CONTA
  ui::TSpeedButton* b_conta;
  ui::TGroupBox* GroupBox11;
  ui::TDBEdit* DBEdit6;  // PERCENTUAL_LIMITE_PEDIDO
  ui::TDBEdit* dbObjCusto;
  ui::TSpeedButton* b_objCusto;
  ui::TDBEdit* dbeSenhaPocket;
  ui::TDBRadioGroup* dbrgCobranca;
  ui::TRadioGroup* rgTipoAgente;  // "Atacado" / "Varejo"
  ui::TPageControl* PageControl2;
  ui::TTabSheet* CategoriaPedido;
  ui::TTabSheet* tsCotas;
  ui::TSpeedButton* b_adiciona_pedidos;
  ui::TSpeedButton* b_adiciona_linha;
  ui::TSpeedButton* b_modifica_linha;
  ui::TSpeedButton* b_adiciona_reg_venda;
  ui::TSpeedButton* b_exclui_reg_venda;
  ui::TSpeedButton* b_adiciona_esp_pgto;
  ui::TSpeedButton* b_adiciona_cat_pedido;
  ui::TSpeedButton* b_modifica_cat_pedido;
  ui::TSpeedButton* b_exclui_cat_pedido;
  ui::TSpeedButton* b_exclui_linha;
  ui::TSpeedButton* b_modifica_esp_pgto;
  ui::TSpeedButton* b_exclui_esp_pgto;
  ui::TSpeedButton* b_exclui_pedidos;
  ui::TDBEdit* DBEdit2;  // "Lote"
  ui::TDBEdit* DBEdit3;  // "Limite"
  ui::TDBEdit* DBEdit4;  // "Último Pedido"
  ui::TSpeedButton* b_adiciona_tab_preco;
  ui::TSpeedButton* b_exclui_tab_preco;
  ui::TSpeedButton* b_adiciona_cond_pgto;
  ui::TSpeedButton* b_exclui_cond_pgto;
  ui::TSpeedButton* b_AddCota;
  ui::TSpeedButton* b_ExCota;
  ui::TPopupMenu* popCota;
  ui::TDBGrid* DBGrid4;
  ui::TDBGrid* DBGrid6;
  ui::TDBGrid* DBGrid7;
  ui::TDBGrid* DBGrid8;
  ui::TDBGrid* DBGrid9;
  ui::TDBGrid* DBGrid10;
  ui::TDBGrid* DBGrid13;
  ui::TDBGrid* DBGrid11;  // the regions of the sector
  ui::TDBGrid* DBGrid12;  // the agent's sectors
  // The "Adicionar Todas" buttons, in the order of the table of lists.
  ui::TSpeedButton* AdicionarTodas[7] = {};
  // "Equipe Vendas"
  ui::TTabSheet* TabSheet3;
  ui::TDBEdit* dbdtCODIGO_GERENTE;
  ui::TSpeedButton* B_gerente;
  ui::TLabel* lblGerente;
  ui::TSpeedButton* SpeedButton1;  // add seller
  ui::TSpeedButton* SpeedButton2;  // delete seller
  // "Suplente"
  ui::TTabSheet* TabSheet4;
  ui::TSpeedButton* SpeedButton12;
  ui::TSpeedButton* SpeedButton7;
  ui::TSpeedButton* SpeedButton10;
  ui::TDBGrid* DBGrid1;

  bool Excluiu_Regiao_Representante = false;
  double tipoComissaoAnterior = 0;

 private:
  void CriaListas();
  void AbreListas();
  bool ComissaoEquipeVisivel() const;
  // The lists' "add through a lookup": the chosen master row linked at once.
  void AdicionaPorPesquisa(db::TQuery* lista, const std::string& sql, int resultado, int pesquisa,
                           const std::function<void(const rtl::Variant&)>& liga);
  // Runs `cada` on each row of the client grid, in display order, with the
  // list on that row's client.
  void PercorreClientes(const std::function<void()>& cada);
  std::unique_ptr<TPapel> papel_;
  std::string tipoAgenteAceito_;
  bool voltandoTipo_ = false;
  bool mostrandoGrupo_ = false;
};

extern TF_Entidade2_Representante* F_Entidade2_Representante;
extern const TEspecPapel kEspecRepresentante;
