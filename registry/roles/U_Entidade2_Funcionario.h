// TF_Entidade2_Funcionario, "Funcionário": the employee records of the
// entity open in the detail form (QUELM_RH.FUNCIONARIO, TIPO 'PR'), one per
// company and employment, with the tabs "Geral", "Documentos", "Empresas
// Permitidas", "Subordinados", "Objetos de Custo", "Permissões", "Folha
// Pagamento" and "Manutenção Industrial". The unit's files: this one (the
// form, the row and the general and documents tabs), _Permissoes, _Folha
// and _Listas (companies, subordinates, cost objects).
//
// Every write (the row, the re-admission, the copy, the cost-object links,
// photo and signature) runs in a savepoint of the detail form's
// transaction: the detail form commits it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/C_DetailGrid2.h"
#include "registry/roles/U_Entidade2_Papel.h"
#include "registry/roles/U_Entidade2_Pessoal.h"

namespace ui {
class TCheckBox;
class TDBCheckBox;
class TDBEdit;
class TDBGrid;
class TDBImage;
class TDBRadioGroup;
class TEdit;
class TImage;
class TLabel;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
}  // namespace ui

class TF_Entidade2_Funcionario : public TF_DetailGrid2, public IChamadorPessoal {
 public:
  explicit TF_Entidade2_Funcionario(rtl::TComponent* AOwner);
  ~TF_Entidade2_Funcionario() override;
  RTL_CLASSNAME(TF_Entidade2_Funcionario)

  void AbreQuery(double id_entidade, double codigo_re, double codigo_empresa);
  // The form on no record: the first change starts a new one.
  void AbreVazio(double id_entidade);
  void AtualizaParametros();
  void AtualizaComponente(bool ativa);
  void CarregaFoto();
  bool GravaDados();
  void AtualizaGridDependente(int CSeq) override;
  void AtualizaGridEmpresa(int CSeq) override;
  void AtualizaGridSubordinados(int CSeq);
  void CalculaProrrogacao();

  // ---- Handlers of the row and the general and documents tabs
  void qryFuncionarioAfterInsert(db::TDataSet* DataSet);
  void qryFuncionarioBeforePost(db::TDataSet* DataSet);
  void qryFuncionarioAfterPost(db::TDataSet* DataSet);
  void dbeEmpresaExit(rtl::TObject* Sender);
  void dbeUserNameExit(rtl::TObject* Sender);
  void dbeObjCustoExit(rtl::TObject* Sender);
  void dbePisPasepExit(rtl::TObject* Sender);
  void SpeedButton2Click(rtl::TObject* Sender);
  void FotoDblClick(rtl::TObject* Sender);
  void DBImage1DblClick(rtl::TObject* Sender);
  void PageControl1Change(rtl::TObject* Sender);
  // ---- Permissions tab
  void DBCheckBox11Click(rtl::TObject* Sender);
  void CheckBox1Click(rtl::TObject* Sender);
  // The caption of the integrated shipping-list right, by the current
  // company's export layout.
  void AtualizaLegendaRomaneio();
  // The order-approval group of the current company's activity branch.
  void AplicaVarianteAprovacao();
  // The box dependencies applied when the form is shown.
  void PassosPermissoesExibicao();
  ui::TDBCheckBox* ckbPermiteAlterarRomaneioIntegrado();
  // ---- Payroll tab
  void DateEdit1Enter(rtl::TObject* Sender);
  void DateEdit1Exit(rtl::TObject* Sender);
  void cxDBComboBox2Exit(rtl::TObject* Sender);
  void DBEdit54Exit(rtl::TObject* Sender);
  void SpeedButton21Click(rtl::TObject* Sender);
  void SpeedButton23Click(rtl::TObject* Sender);
  void SpeedButton22Click(rtl::TObject* Sender);
  void sbReadimitirFuncionarioClick(rtl::TObject* Sender);
  void btnExecutarCopiaClick(rtl::TObject* Sender);
  void B_AdicionaArquivoClick(rtl::TObject* Sender);
  void B_ExcluiArquivoClick(rtl::TObject* Sender);
  void DBGrid2CellClick(rtl::TObject* Sender);
  // ---- Companies, subordinates and cost objects
  void sbAddEmpresaClick(rtl::TObject* Sender);
  void sbExcEmpresaClick(rtl::TObject* Sender);
  void sbAddSubordinadoClick(rtl::TObject* Sender);
  void sbExcSubordinadoClick(rtl::TObject* Sender);
  // The check of the current cost object changed (PERMITIDO of the line):
  // false when the record could not be saved, and nothing was written.
  bool PermitidoAlterado();
  void b_SelecionarTodosClick(rtl::TObject* Sender);
  void b_DesmarcarTodosClick(rtl::TObject* Sender);
  void b_InverterSelecaoClick(rtl::TObject* Sender);

  TPapel& Papel() { return *papel_; }
  bool Editando() const;

  db::TQuery* qryFuncionario;
  db::TUpdateSQL* usqlFuncionario;
  db::TDataSource* dsFuncionario;
  db::TQuery* qryParametroFolha;
  db::TQuery* qryFuncDependente;
  db::TDataSource* dsFuncDependente;
  db::TQuery* Q_RegistroDemissoes;
  db::TDataSource* DsRegistroDemissoes;
  db::TQuery* Q_Arquivo;
  db::TUpdateSQL* Upd_Arquivo;
  db::TDataSource* DS_Arquivo;
  db::TQuery* qryFuncEmpresa;
  db::TDataSource* dsFuncEmpresa;
  db::TQuery* qryFuncSubordinado;
  db::TDataSource* dsFuncSubordinado;
  db::TQuery* qryFuncObjCusto;
  db::TDataSource* dsFuncObjCusto;

  ui::TPageControl* PageControl1;
  ui::TTabSheet* tsGeral;
  ui::TTabSheet* tsDocumentos;
  ui::TTabSheet* tsEmpresaPermitida;
  ui::TTabSheet* tsSubordinados;
  ui::TTabSheet* tsObjCusto;
  ui::TTabSheet* tbsPermissoes;
  ui::TTabSheet* tbsFolhaPagamento;
  ui::TTabSheet* tbsManutencaoInd;
  ui::TSpeedButton* B_Retornar;
  // Geral
  ui::TDBEdit* dbeEmpresa;
  ui::TSpeedButton* sbPesquisaEmpresa;
  ui::TDBEdit* dbeObjCusto;
  ui::TDBEdit* DBEdit2;
  ui::TDBEdit* dbeUserName;
  ui::TDBEdit* DBECodigoFuncao;
  ui::TDBEdit* DBEdit56;
  ui::TSpeedButton* SpeedButton2;
  ui::TDBRadioGroup* dbrgSituacao;
  ui::TDBImage* DBImage1;
  // Documentos
  ui::TDBEdit* DBEdit19;
  ui::TDBEdit* dbePisPasep;
  ui::TImage* Foto;
  // Permissões
  ui::TPageControl* PageControl2;
  ui::TTabSheet* TabSheet9;
  ui::TDBCheckBox* DBCheckBox11;
  ui::TDBRadioGroup* AdrockDBRadioGroup1;
  ui::TCheckBox* CheckBox1;
  ui::TLabel* Label3;
  ui::TLabel* Label4;
  ui::TDBRadioGroup* AdrockDBRadioGroup2;
  ui::TDBCheckBox* DBCheckBox54;
  ui::TPanel* pnlLeitorBalanca;
  ui::TDBCheckBox* dbCbVisuTodosPedidos;
  ui::TDBRadioGroup* RB_Aprova_Pedido;
  ui::TDBRadioGroup* RB_Aprova_Pedido_AGR;
  db::TQuery* Q_PermiteAlterarRomaneioIntegrado;
  // Folha Pagamento
  ui::TPageControl* PageControl3;
  ui::TTabSheet* TabSheet8;
  ui::TTabSheet* TabSheet2;
  ui::TTabSheet* TabSheet5;
  ui::TTabSheet* TabSheet7;
  ui::TTabSheet* TabSheetArquivosDigitais;
  ui::TDBEdit* DBEdit46;
  ui::TDBEdit* DBEdit32;
  ui::TDBEdit* DateEdit1;
  ui::TDBEdit* cxDBComboBox2;
  ui::TDBEdit* DBEdit54;
  ui::TDBEdit* DBEdit14;
  ui::TDBEdit* DBEdit16;
  ui::TDBCheckBox* DBCheckBox53;
  ui::TDBEdit* DBPossuiInsalubridade;
  ui::TLabel* LbPossuiInsalubridade;
  // The steps run when a page of the payroll tab is shown: the FPAS edit by
  // the company's payroll parameters, the contractual salary typed once, the
  // insalubrity percentage with its box.
  void PaginaFolhaMostrada();
  void DBCheckBox53Click(rtl::TObject* Sender);
  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton* SpeedButton21;
  ui::TSpeedButton* SpeedButton22;
  ui::TSpeedButton* SpeedButton23;
  ui::TDBGrid* cxGrid2;
  ui::TSpeedButton* SpeedButton1;
  ui::TSpeedButton* sbReadimitirFuncionario;
  ui::TEdit* edtFuncionario;
  ui::TSpeedButton* btnExecutarCopia;
  ui::TDBGrid* DBGrid2;
  ui::TSpeedButton* B_AdicionaArquivo;
  ui::TSpeedButton* B_ExcluiArquivo;
  // Empresas Permitidas, Subordinados, Objetos de Custo
  ui::TDBGrid* dbgFuncEmpresa;
  ui::TSpeedButton* sbAddEmpresa;
  ui::TSpeedButton* sbExcEmpresa;
  ui::TDBGrid* dbgSubordinado;
  ui::TSpeedButton* sbAddSubordinado;
  ui::TSpeedButton* sbExcSubordinado;
  ui::TDBGrid* cxGrid1;
  ui::TSpeedButton* b_SelecionarTodos;
  ui::TSpeedButton* b_DesmarcarTodos;
  ui::TSpeedButton* b_InverterSelecao;

  double NovoCodigoReadmissao = 0;
  rtl::Variant oldDataAdmissao;

 private:
  void CriaGeral();
  void CriaPermissoes();
  void CriaFolha();
  void CriaBuscasFolha();
  void CriaListas();
  void AplicaRegraAtiva();
  // The row saved (a new one started when there is none) before a
  // sub-record is written; false when the save did not go through.
  bool PreparaLinha();
  void AbreArquivos();
  std::unique_ptr<TPapel> papel_;
};

extern TF_Entidade2_Funcionario* F_Entidade2_Funcionario;
