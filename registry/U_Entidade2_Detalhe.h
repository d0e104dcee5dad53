// TF_Entidade2_Detalhe, the entity detail form: one QUELM_VEN.ENTIDADE row
// with its documents, address, phones and e-mails, and the roles it holds.
//
// How a caller opens it (the registry list, the pre-registration list):
//
//   auto* f = ui::Create<TF_Entidade2_Detalhe>(owner);
//   f->PreparaDetalhe(0, true);      // new entity; (ID_ENTIDADE, false) to change one
//   f->situacao = "N";               // "A" for an existing entity
//   f->ShowModal();
//   f->Release();
//
// The form holds one transaction of the shared session from PreparaDetalhe
// until it closes: the entity (cached updates applied by GravaEntidade), the
// role rows the role forms write, phones and e-mails (written as they are
// posted) all go into it. It commits at close, at "Novo" and after a role
// form; a commit that fails rolls everything back, shows "Problemas ao
// confirmar as alterações no Banco.\rAs alterações foram descartadas." and
// keeps the form open.
//
// The role forms and the client form reach the open form through
// F_Entidade2_Detalhe and use: qryEntidade (its current row), Q_ConfigQuelm,
// Q_Parametro_Setup (the ID_TIPO_ENTIDADE of each role, in the columns
// "Cliente", "Representante", ...), dbrgFormaJuridica (ItemIndex 0 legal,
// 1 natural, 2 foreign), rbCliente, Q_Proprietario, situacao,
// cadastraEnderecoCliente, PegaDadosEntidade, PreparaDetalhe,
// Verifica_Permissao_Manutencao_Agente and ConsultarDadosSefaz. They never
// commit.
//
// Role forms are opened from the role box ("&Detalhe") through the opener
// table below: each role form's unit registers its opener once, so the
// detail form is not edited for a new role form.
//
//   namespace {
//   const TRegistraFormularioPapel registro(ctFornecedor, [](TF_Entidade2_Detalhe&) {
//     std::unique_ptr<TF_Entidade2_Fornecedor> f(ui::Create<TF_Entidade2_Fornecedor>(ui::Application));
//     f->ShowModal();
//   });
//   }
//
// An opener creates its form (owner the application), shows it modally and
// releases it, also when it raises. It runs after the entity was saved and
// the role's preconditions passed (the state registration, the same-address
// client list for a client, the employee/third-person exclusion); the
// detail form then reloads the entity (PreparaDetalhe) and commits. An
// error raised by the opener reaches the error route: the entity is then
// neither reloaded nor committed by the role box. A role without an opener
// gets, on "&Detalhe", the entity saved and an information box.
#pragma once

#include <functional>
#include <string>

#include "framework/C_DetailGrid2.h"
#include "platform/db/db.h"
#include "registry/U_Entidade.h"

class TF_CEP;
class TF_SEFAZ;
class TF_Historico_Entidade;
namespace registry::detalhe {
struct TPapelCaixa;
}
namespace br {
class TCheckCPF;
}
namespace db {
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TCheckBox;
class TcxGrid;
class TcxGridDBTableView;
class TcxGridDBColumn;
class TDBCheckBox;
class TDBDateEdit;
class TDBEdit;
class TDBMemo;
class TDBRadioGroup;
class TGroupBox;
class TLabel;
class TPageControl;
class TPanel;
class TRadioButton;
class TSpeedButton;
class TTabSheet;
class TButton;
}  // namespace ui

// The kinds of taxpayer-registry lookup.
enum class TTipoConsulta { Cadastro = 0, Consulta = 1, Pesquisa = 2, ConsultaParcial = 3 };

class TF_Entidade2_Detalhe : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Detalhe(rtl::TComponent* AOwner);
  ~TF_Entidade2_Detalhe() override;
  RTL_CLASSNAME(TF_Entidade2_Detalhe)

  // ---- Contract of the callers and the role forms
  // Loads entity IDEnt (0 with Insere for a new one), the role boxes and the
  // user's role rights, and starts the form's transaction when none is open.
  void PreparaDetalhe(int IDEnt, bool Insere);
  // The record from the current row of qryEntidade (Aprovacao and
  // DataValidade untouched).
  void PegaDadosEntidade(TEntidade& Entidade);
  // The employee right to maintain sales agents (warns and gives false when
  // the user lacks it).
  bool Verifica_Permissao_Manutencao_Agente();
  // The taxpayer-registry lookups: Cadastro fills a new legal person,
  // Consulta records the registry's answer for a client (an occurrence, and a
  // block for a taxpayer that is not active), ConsultaParcial refreshes an
  // existing legal person after asking.
  void ConsultarDadosSefaz(const std::string& CNPJ, const std::string& UF, double codigoEmpresa,
                           double codigoCliente, TTipoConsulta tipo);

  // "N" new entity, "A" existing entity opened for change; set by the caller.
  std::string situacao;
  // Written by the same-address client list.
  bool cadastraEnderecoCliente = false;

  // ---- Operations
  // Saves the entity: the postal-code check, then the cached updates of
  // qryEntidade (the rules before post run then, and the document is
  // reserved and looked up again: ReservaCPFCNPJ). False when the postal code
  // is refused; a failing apply puts the row back in edit and raises again.
  bool GravaEntidade();
  // Commits the form's transaction when one is open. When the commit
  // fails: rollback, the warning box, the phone and e-mail lists read again
  // and a silent abort. With `continua` (or after a failure) a new
  // transaction is started for the work that follows.
  void ConfirmaAlteracoes(bool continua);
  void AbreTiposEntidade(bool Abre);
  void MarcaTiposEntidade();
  void HabilitaTiposEntidade();
  // The document check (true: accepted).
  bool ValidaCPFCNPJ();
  // The duplicate-document check of the save button (aborts when refused).
  bool VerificaCPFCNPJDuplicado();
  // Whether the local postal-code table knows the code (warns when not).
  bool VerificaCEPCadastrado(const std::string& CEP);
  // The phone-number rule; aborts after its warning when the number is refused.
  void ValidaTelefone(int Origem, const std::string& Numero, const std::string& Tipo);
  void VerificaDigitosRepetidos(const std::string& Numero, const std::string& Tipo);

  // Rancher rows follow a change of the entity's document (checked before
  // the entity is posted): the rancher role form installs this; it gets the
  // old and the new document.
  static std::function<void(TF_Entidade2_Detalhe&, const std::string&, const std::string&)>
      AtualizaDocumentoPecuarista;

  // ---- Event handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  void B_SairClick(rtl::TObject* Sender);
  void dsEntidadeDataChange(rtl::TObject* Sender, db::TField* Field);
  void dsEntidadeStateChange(rtl::TObject* Sender);
  void qryEntidadeNewRecord(db::TDataSet* DataSet);
  void qryEntidadeAfterInsert(db::TDataSet* DataSet);
  void qryEntidadeBeforePost(db::TDataSet* DataSet);
  void qryEntidadeAfterPost(db::TDataSet* DataSet);
  void qryEntidadeAfterOpen(db::TDataSet* DataSet);
  void qryEntidadeUpdateRecord(db::TDataSet* DataSet, db::TUpdateKind UpdateKind, db::TUpdateAction& UpdateAction);
  void qryEntidadeUpdateError(db::TDataSet* DataSet, db::EDatabaseError& E, db::TUpdateKind UpdateKind,
                              db::TUpdateAction& UpdateAction);
  void qryClienteNewRecord(db::TDataSet* DataSet);
  // The role box: the click of all nine radio buttons, "&Detalhe" and
  // "&Excluir".
  void rbAssessorPecuarioClick(rtl::TObject* Sender);
  void bbEditTipoEntidadeClick(rtl::TObject* Sender);
  void bbDelTipoEntidadeClick(rtl::TObject* Sender);
  // Block and unblock after a second login; the change history.
  void B_BloquearClick(rtl::TObject* Sender);
  void B_HistoricoClick(rtl::TObject* Sender);
  // Person kind and documents.
  void dbrgFormaJuridicaClick(rtl::TObject* Sender);
  void dbrgFormaJuridicaExit(rtl::TObject* Sender);
  void dbeCPF_CNPJExit(rtl::TObject* Sender);
  void dbeRG_IEExit(rtl::TObject* Sender);
  void dbeRG_IEKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void dbeRazaoSocialExit(rtl::TObject* Sender);
  void sbPesquisaCPF_CNPJClick(rtl::TObject* Sender);
  void SpeedButton1Click(rtl::TObject* Sender);
  // Address and country.
  void dbeCEPExit(rtl::TObject* Sender);
  void dbeCEPKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void sbPesquisaCEPClick(rtl::TObject* Sender);
  void sbCadastroCepClick(rtl::TObject* Sender);
  void b_paisClick(rtl::TObject* Sender);
  void DBEPaisExit(rtl::TObject* Sender);
  void DBEPaisKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  // Phones.
  void dbeTelefoneExit(rtl::TObject* Sender);
  void dbeFAXExit(rtl::TObject* Sender);
  void DBEdit1Exit(rtl::TObject* Sender);
  void ccDBTableView1NUMERO_TELEFONEPropertiesValidate(db::TField* Sender);
  void B_AdicionaClick(rtl::TObject* Sender);
  void B_ExcluiClick(rtl::TObject* Sender);
  void Q_TelefonesAfterOpen(db::TDataSet* DataSet);
  void Q_TelefonesAfterInsert(db::TDataSet* DataSet);
  void Q_TelefonesBeforePost(db::TDataSet* DataSet);
  void Q_TelefonesAfterPost(db::TDataSet* DataSet);
  void Q_TelefonesAfterDelete(db::TDataSet* DataSet);
  // E-mails.
  void SpeedButton24Click(rtl::TObject* Sender);
  void SpeedButton25Click(rtl::TObject* Sender);
  void Q_EmailBeforeOpen(db::TDataSet* DataSet);
  void Q_EmailAfterInsert(db::TDataSet* DataSet);
  void Q_EmailBeforePost(db::TDataSet* DataSet);
  void Q_EmailAfterPost(db::TDataSet* DataSet);
  void Q_EmailAfterDelete(db::TDataSet* DataSet);
  void Ds_emailsDataChange(rtl::TObject* Sender, db::TField* Field);

  // ---- Data
  db::TQuery* qryEntidade;
  db::TDataSource* dsEntidade;
  db::TUpdateSQL* usqlEntidade;
  db::TQuery* qryProximoIdEntidade;
  db::TQuery* Q_ConfigQuelm;
  db::TQuery* Q_Parametro_Setup;
  db::TQuery* qryCliente;
  db::TQuery* qryFornecedor;
  db::TQuery* qryFuncionario;
  db::TQuery* qryRepresentante;
  db::TQuery* qryTransportadora;
  db::TQuery* qryTerceiro;
  db::TQuery* qry_Cooperado;
  db::TQuery* qryPecuarista;
  db::TQuery* qryAssessorPecuario;
  db::TUpdateSQL* usqlCliente;
  db::TUpdateSQL* usqlFornecedor;
  db::TUpdateSQL* usqlFuncionario;
  db::TUpdateSQL* usqlRepresentante;
  db::TUpdateSQL* usqlTransportadora;
  db::TUpdateSQL* usqlTerceiro;
  db::TUpdateSQL* UsqlCooperado;
  db::TUpdateSQL* usqlPecuarista;
  db::TUpdateSQL* usqlAssessorPecuario;
  db::TQuery* qrySetupEntidade;
  db::TQuery* qryCPF_CNPJ;
  db::TQuery* Q_Proprietario;
  db::TQuery* Q_Telefones;
  db::TUpdateSQL* Upd_Telefones;
  db::TDataSource* Ds_Telefones;
  db::TQuery* Q_Email;
  db::TUpdateSQL* Upd_Email;
  db::TDataSource* Ds_emails;
  db::TQuery* Q_TipoEmail;
  db::TDataSource* Ds_TipoEmail;
  db::TQuery* qryCEP;
  db::TQuery* qryCidade;
  // The relation row of a removed role (OLD_ID_ENTIDADE, ID_TIPO_ENTIDADE).
  db::TQuery* qryDelRelacEntidade;
  // Clients at the entity's address (CEP, ENDERECO, NUMERO, ID_ENTIDADE).
  db::TQuery* qryLocalizaEnderecoClientes;
  db::TDataSource* dsLocalizaEnderecoClientes;
  // ATIVA of the entity, with the date and the session's user (ATIVA, ID_ENTIDADE).
  db::TQuery* Q_BloqueioDesbloqueio;
  br::TCheckCPF* CheckCPF1;

  // ---- Controls
  ui::TSpeedButton* B_Historico;
  ui::TSpeedButton* B_Bloquear;
  ui::TPanel* PnlEntidadeBloqueada;
  ui::TPageControl* PageControl1;
  ui::TTabSheet* TabSheet1;
  ui::TTabSheet* TabSheet2;
  ui::TTabSheet* TabSheet3;
  ui::TLabel* Label1;
  ui::TDBEdit* dbeEntidade;
  ui::TDBRadioGroup* dbrgFormaJuridica;
  ui::TLabel* Label13;
  ui::TDBEdit* dbeCPF_CNPJ;
  ui::TSpeedButton* sbPesquisaCPF_CNPJ;
  ui::TLabel* Label14;
  ui::TDBEdit* dbeRG_IE;
  ui::TPanel* Panel4;
  ui::TLabel* Label15;
  ui::TDBEdit* DBERG;
  ui::TLabel* Label16;
  ui::TDBEdit* DBIE_MUNI;
  ui::TLabel* Label2;
  ui::TDBEdit* dbeRazaoSocial;
  ui::TLabel* Label3;
  ui::TDBEdit* dbeNomeFantasia;
  ui::TLabel* Label4;
  ui::TDBEdit* dbeCEP;
  ui::TSpeedButton* sbPesquisaCEP;
  ui::TSpeedButton* sbCadastroCep;
  ui::TLabel* Label5;
  ui::TDBEdit* dbeEndereco;
  ui::TLabel* Label6;
  ui::TDBEdit* DBENUMERO;
  ui::TLabel* Label21;
  ui::TDBEdit* DBECOMPLEMENTOENDERECO;
  ui::TLabel* Label7;
  ui::TDBEdit* dbeBairro;
  ui::TLabel* Label8;
  ui::TDBEdit* dbeCidade;
  ui::TLabel* Label9;
  ui::TDBEdit* dbeUF;
  ui::TLabel* Label19;
  ui::TDBEdit* DBEPais;
  ui::TSpeedButton* b_pais;
  ui::TDBEdit* DBEDescricaoPais;
  ui::TLabel* Label10;
  ui::TDBEdit* dbeEMail;
  ui::TLabel* Label17;
  ui::TDBEdit* dbeCaixaPostal;
  ui::TLabel* Label11;
  ui::TDBEdit* dbeTelefone;
  ui::TLabel* Label12;
  ui::TDBEdit* dbeFAX;
  ui::TLabel* Label18;
  ui::TDBEdit* DBEdit1;
  ui::TLabel* Label20;
  ui::TDBEdit* dbeObservacoes;
  ui::TLabel* Label22;
  ui::TDBMemo* DBContato;
  ui::TLabel* Label23;
  ui::TDBEdit* DBCodigoIntegracao;
  ui::TLabel* Label24;
  ui::TDBEdit* dbeCNAE;
  ui::TGroupBox* GrbDadosAdicionais;
  ui::TPanel* PnlDadosAddJ;
  ui::TDBCheckBox* CkSimplesNacional;
  ui::TSpeedButton* SpeedButton1;
  ui::TPanel* PnlDadosAddF;
  ui::TLabel* Label25;
  ui::TDBDateEdit* DBDateEdit1;
  ui::TDBCheckBox* CB_DocumentoTemporario;
  ui::TDBCheckBox* CB_NaoContribuenteICMS;
  ui::TDBCheckBox* chkParteRelacional;
  ui::TPanel* pnlRegimeEspecial;
  ui::TDBCheckBox* chkRegimeEspecial;
  ui::TPanel* PnlSefaz;
  ui::TDBEdit* DBECadastro;
  // Role box: a disabled check box per role (held) and a radio button (picked).
  ui::TGroupBox* gbTiposEntidade;
  ui::TCheckBox* cbAssessorPecuario;
  ui::TCheckBox* cbCliente;
  ui::TCheckBox* cbFornecedor;
  ui::TCheckBox* cbFuncionario;
  ui::TCheckBox* cbPecuarista;
  ui::TCheckBox* cbRepresentante;
  ui::TCheckBox* cbTransportadora;
  ui::TCheckBox* cbCooperado;
  ui::TCheckBox* cbTerceiro;
  ui::TRadioButton* rbAssessorPecuario;
  ui::TRadioButton* rbCliente;
  ui::TRadioButton* rbFornecedor;
  ui::TRadioButton* rbFuncionario;
  ui::TRadioButton* rbPecuarista;
  ui::TRadioButton* rbRepresentante;
  ui::TRadioButton* rbTransportadora;
  ui::TRadioButton* rbCooperado;
  ui::TRadioButton* rbTerceiro;
  ui::TButton* bbEditTipoEntidade;
  ui::TButton* bbDelTipoEntidade;
  // Phones page.
  ui::TcxGrid* cc;
  ui::TcxGridDBTableView* ccDBTableView1;
  ui::TcxGridDBColumn* ccDBTableView1DESCRICAO_TIPO;
  ui::TcxGridDBColumn* ccDBTableView1DDI;
  ui::TcxGridDBColumn* ccDBTableView1DDD;
  ui::TcxGridDBColumn* ccDBTableView1NUMERO_TELEFONE;
  ui::TSpeedButton* B_Adiciona;
  ui::TSpeedButton* B_Exclui;
  // E-mail page.
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  ui::TcxGridDBColumn* cxGrid1DBTableView1TIPO_MAIL;
  ui::TcxGridDBColumn* cxGrid1DBTableView1EMAIL;
  ui::TSpeedButton* SpeedButton24;
  ui::TSpeedButton* SpeedButton25;

  // Edit masks of the document of a Brazilian company, read at show.
  std::string MASK_CPF;
  std::string MASK_CNPJ;

 private:
  db::TDatabase& Banco() const;
  int Config(const char* coluna) const;
  std::string ConfigTexto(const char* coluna) const;
  bool EmpresaBrasileira() const;
  bool Editando() const;
  std::string Campo(const char* nome) const;
  void SetCampo(const char* nome, const rtl::Variant& valor);
  int TipoPapel(const char* coluna) const;
  // Another entity holding the document (the lookup of the document field):
  // the error dialog ("Este Documento já existe! ", or that the other is
  // inactive), the focus back on the field and a silent abort.
  void RecusaDocumentoCadastrado();
  // Run inside the save's transaction while the entity's row is applied: a
  // document new to the row is reserved for that transaction (a lock it
  // holds until it ends) and looked up again, so that of two saves of one
  // document the second waits for the first to end and is then told, as the
  // document field tells it, or, past the session's lock wait, told that the
  // record is in use; nothing of it is written. Foreign entities and a
  // company outside Brazil are not checked.
  void ReservaCPFCNPJ(db::TUpdateKind UpdateKind);
  void IniciaTransacao();
  void ConfirmaTransacao();
  // The phone and e-mail lists read again from the database (a list being
  // edited keeps its row).
  void ReleListas();
  void PostaEmailPendente(bool soPreenchido);
  // A new list row the user typed nothing into is dropped (true), so that
  // it never keeps the form from closing.
  bool DescartaLinhaVazia(db::TQuery& lista, const char* campo);
  // Writes the posted or deleted row of a list at once. A row another user
  // holds, changed or removed is told in the user's language and nothing is
  // written: a changed row stays in edit with the other user's data under
  // the user's own changes, anything else is read again.
  void GravaLista(db::TQuery& lista);
  void RegraEmailFaturamento();
  void RegraTipoEntidade();
  void LayoutComplemento(bool exterior);
  void LayoutTelefones();
  void AplicaMascaras();
  void AplicaAlteraCpfCnpj();
  void AplicaSituacaoAtiva();
  void TravaFormaJuridica(bool travada);
  void CopiaParaPapeis(db::TUpdateKind kind);
  // Opens the picked role's form, after its own preconditions.
  void AbreFormularioPapel();
  void AbrePapel(TCodigoTipoEntidade papel);
  // The same-address client list before the entity becomes a client;
  // false when the user stopped there.
  bool ConfirmaEnderecoCliente();
  // The state after block or unblock: caption, banner, controls, radios.
  void AplicaBloqueio(bool ativa);
  void RemovePapel(const registry::detalhe::TPapelCaixa& papel, const rtl::Variant& id);
  void GravaOcorrenciaSefaz(const std::string& CNPJ, const std::string& XML, double codigoCliente);
  void BloqueiaClienteSefaz(double codigoCliente);
  TF_CEP* cep_ = nullptr;
  TF_SEFAZ* sefaz_ = nullptr;
  TF_Historico_Entidade* historico_ = nullptr;
};

// The open detail form (null when none is).
extern TF_Entidade2_Detalhe* F_Entidade2_Detalhe;

// ---- Role-form openers
using TAbreFormularioPapel = std::function<void(TF_Entidade2_Detalhe& detalhe)>;
// Sets the opener of a role's form (an empty one removes it).
void RegistraFormularioPapel(TCodigoTipoEntidade papel, TAbreFormularioPapel abre);
// The opener of a role's form; empty while none is registered.
TAbreFormularioPapel FormularioPapel(TCodigoTipoEntidade papel);
// Registers an opener when the program starts (a static object of the role
// form's unit).
struct TRegistraFormularioPapel {
  TRegistraFormularioPapel(TCodigoTipoEntidade papel, TAbreFormularioPapel abre) {
    RegistraFormularioPapel(papel, std::move(abre));
  }
};
// The employee's companies (payroll in use): shows the list of the
// companies in which the entity is an employee when it has rows, and tells
// whether it did (the employee form is opened otherwise). Set by the unit
// of that list; while unset the employee form opens directly.
using TAbreEmpresasFuncionario = std::function<bool(TF_Entidade2_Detalhe& detalhe)>;
void RegistraEmpresasFuncionario(TAbreEmpresasFuncionario abre);

// The text of the information box of a role whose form is not in this build.
std::string MensagemPapelSemFormulario(const std::string& caption);
// The entity data the form fills on every save.
extern TEntidade Entidade;
