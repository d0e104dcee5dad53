// TF_Entidade2_Cliente, "Entidade Cliente": the client role of the entity
// open in the detail form (one QUELM_FIN.CLIENTE row) over twenty pages.
//
// The detail form's role box opens it ("Cliente", "&Detalhe"); it reads the
// entity through the detail form's contract (F_Entidade2_Detalhe) and
// writes only inside the detail form's transaction: GravaDados applies the
// client row and its relation row in a savepoint, and the form never
// commits. The client pages and their editors reach the open form through
// F_Entidade2_Cliente.
//
// The form builds the identification page, the billing address and the
// remark itself. Every other page is an attach point: a module of its own
// registers, at start-up, the routine that says what the page holds; the
// first client form makes the modules, and every form takes them in when it
// is created:
//
//   namespace {
//   const TRegistraPaginaCliente registro([] {
//     return TModuloPagina{.nome = "bloqueios", .pagina = TPaginaCliente::Bloqueios,
//         .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) { ... },
//         .Conjuntos = {{"Q_Bloqueio", {"SELECT ... WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"}, "CODIGO_CLIENTE"}},
//         .Atalhos = {{"DBGrid8", "SpeedButton15", {{"Adiciona5", "Adiciona", "SpeedButton14", "Insert"}}}}};
//   });
//   }
//
// The steps of a page nobody registered are skipped.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/C_DetailGrid2.h"
#include "registry/U_Entidade.h"

class TF_Entidade2_Cliente;
namespace db {
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db
namespace ui {
class TDBCheckBox;
class TDBDateEdit;
class TDBEdit;
class TDBMemo;
class TDBText;
class TLabel;
class TPageControl;
class TPanel;
class TSpeedButton;
class TTabSheet;
}  // namespace ui

// The pages of PageControl1, in their order.
enum class TPaginaCliente {
  DadosPessoais,   // tsDadosPessoais "Dados pessoais"
  Enderecos,       // tsEnderecoCobranca "Endereços"
  Credito,         // TbSCredito "Crédito"
  Preferencias,    // tsPreferencias "Preferências"
  CND,             // tabCND "CND"
  Suframa,         // tabSuframa "Suframa"
  InfoComerciais,  // TabInfoComerciais "Informações Comerciais"
  Contabilidade,   // TbsContabilidade "Contabilidade"
  Rede,            // tsRede "Rede"
  FamiliaGrupo,    // tsFamiliaGrupo "Família/Grupo"
  AgentesVendas,   // TbsCliente_Repres "Agentes de Vendas"
  Bloqueios,       // TsHitorico_Bloqueio "Bloqueios"
  Ocorrencias,     // TabSheet1 "Ocorrências"
  Dependentes,     // TsDependentes "Dependentes"
  Informacoes,     // TsInformacoes "Informações"
  Propriedades,    // TabPropriedade "Propriedades Rurais"
  Contatos,        // TabContatoCliente "Contatos"
  Secoes,          // TabSecoes "Seções"
  ECF,             // tabECF "ECF"
  Observacoes,     // tabObservacoes "Observações"
  Quantidade
};

// When the form opens a page's dataset: at creation (step 5 of the
// create), at a step of the show, or never (the page opens it itself).
enum class TAberturaConjunto { Criacao, Exibicao, Demanda };
// What a dataset's parameter is bound to.
enum class TChaveConjunto { CodigoCliente, IdEntidade, Empresa, Nenhuma };

// A dataset of a page, created by the form (owned by it, on "Data_Base",
// with a data source named "ds" + name) before the page's controls.
struct TConjuntoPagina {
  std::string nome = {};
  std::vector<std::string> sql = {};
  std::string parametro = {};  // "" none
  TChaveConjunto chave = TChaveConjunto::CodigoCliente;
  TAberturaConjunto abertura = TAberturaConjunto::Exibicao;
  int passo = 4;  // the show step that opens it (3, 4, 11, 19 or 24)
  // Opened only when this holds (none: always).
  std::function<bool(TF_Entidade2_Cliente&)> quando = {};
  // Its update object, cached updates, events (none: a plain list).
  std::function<void(TF_Entidade2_Cliente&, db::TQuery&)> prepara = {};
  // Closed by the form's close (the delivery places, the groups).
  bool fechaAoFechar = false;
};

// A popup item of a page's grid and the button it clicks.
struct TItemAtalho {
  const char* nome;     // "Adiciona5"
  const char* caption;  // "Adiciona"
  const char* botao;    // "SpeedButton14"
  const char* atalho;   // "Insert", "Enter", "Ctrl+Del", "Alt+Enter"; nullptr none
};
// A grid's shortcuts: the double click and the popup items click the
// page's buttons; with `testaHabilitado` only while the button is enabled,
// without it the button's handler runs and tests for itself.
struct TAtalhoGrade {
  const char* grade;
  const char* duploClique;  // nullptr: none
  std::vector<TItemAtalho> itens;
  bool testaHabilitado = true;
};

// The show steps and checks a page may take part in.
enum class TPassoExibicao { Credito = 10, Rota = 17, PainelCredito = 21, Preferencias = 24 };
enum class TVerificacaoCliente { ExportacaoPDV = 11, Segmentacao = 12 };

// What one module puts on one page. Several modules may fill one page (the
// owners and the credit panel share the identification page); a module is
// known by its name.
struct TModuloPagina {
  std::string nome = {};
  TPaginaCliente pagina = TPaginaCliente::Observacoes;
  std::function<void(TF_Entidade2_Cliente&, ui::TTabSheet&)> Controles = {};
  std::vector<TConjuntoPagina> Conjuntos = {};
  // Sub-forms: created with the form, released with it.
  std::function<void(TF_Entidade2_Cliente&)> CriaSubformularios = {};
  std::function<void(TF_Entidade2_Cliente&)> LiberaSubformularios = {};
  std::map<TPassoExibicao, std::function<void(TF_Entidade2_Cliente&)>> Exibicao = {};
  // The page came to the front.
  std::function<void(TF_Entidade2_Cliente&)> AoEntrar = {};
  // False stops the post (after the check's own message).
  std::map<TVerificacaoCliente, std::function<bool(TF_Entidade2_Cliente&)>> Verificacoes = {};
  std::vector<TAtalhoGrade> Atalhos = {};
};

// Adds a module (one of the same name is replaced); RemovePaginaCliente
// takes it out. Forms created afterwards take the change.
void RegistraPaginaCliente(TModuloPagina modulo);
void RemovePaginaCliente(const std::string& nome);
// A unit's module, registered at start-up as the routine that makes it:
// the modules are made when they are first needed, in the order of their
// registration, not while the library loads.
using TFabricaModulo = TModuloPagina (*)();
struct TRegistraPaginaCliente {
  explicit TRegistraPaginaCliente(TFabricaModulo fabrica);
};

class TF_Entidade2_Cliente : public TF_DetailGrid2 {
 public:
  explicit TF_Entidade2_Cliente(rtl::TComponent* AOwner);
  ~TF_Entidade2_Cliente() override;
  RTL_CLASSNAME(TF_Entidade2_Cliente)

  // ---- Used by the pages
  // Saves the client row and its relation row (true: saved). A check's
  // refusal or a failed update has shown its message and aborts silently;
  // other failures raise; both with the row back in edit and nothing of
  // the save written. False: the billing postal code was refused after the
  // row was applied.
  bool GravaDados();
  bool ValidaCNPJMatriz();
  bool ValidaCEPCobranca(const std::string& CEP);
  void AtualizaGridFamiliaGrupo();
  void AtualizaGridLocalEntrega();
  // A page's dataset by name (null when no module registered it).
  db::TQuery* Conjunto(const std::string& nome) const;
  // The page's tab sheet.
  ui::TTabSheet* Pagina(TPaginaCliente pagina) const { return paginas_[static_cast<int>(pagina)]; }
  // The client's CODIGO_CLIENTE (0 while it has none).
  double CodigoCliente() const;
  bool Editando() const;

  bool SolicitouAlteracaoCredito() const { return FSolicitouAlteracaoCredito; }
  void SetSolicitouAlteracaoCredito(bool v) { FSolicitouAlteracaoCredito = v; }
  const std::string& GuardaValorCredito() const { return FGuardaValorCredito; }
  void SetGuardaValorCredito(const std::string& v) { FGuardaValorCredito = v; }
  // Stores a credit request from the client row (the credit page sets it).
  std::function<void(TF_Entidade2_Cliente&, db::TQuery&)> InsereLimiteCredito;
  // Opens the attachment list (set by its unit; the button is hidden without it).
  static std::function<void(TF_Entidade2_Cliente&)> AbreAnexos;

  // ---- Event handlers
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  void B_SairClick(rtl::TObject* Sender);
  void dsClienteDataChange(rtl::TObject* Sender, db::TField* Field);
  void PageControl1Change(rtl::TObject* Sender);
  void qryClienteAfterOpen(db::TDataSet* DataSet);
  void qryClienteAfterInsert(db::TDataSet* DataSet);
  void qryClienteBeforePost(db::TDataSet* DataSet);
  void qryClienteUpdateError(db::TDataSet* DataSet, db::EDatabaseError& E, db::TUpdateKind UpdateKind,
                             db::TUpdateAction& UpdateAction);
  void qryMatrizAfterOpen(db::TDataSet* DataSet);
  // Identification page.
  void HabilitaSituacaoCliente(double IdEntidade);
  bool VerificaPermissaoRegiaoVenda();
  void sbPesquisaRegiaoClick(rtl::TObject* Sender);
  void dbeRegiaoVendaExit(rtl::TObject* Sender);
  void dbeRegiaoVendaKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void sbPesquisaSituacaoClick(rtl::TObject* Sender);
  void DBESITUACAOExit(rtl::TObject* Sender);
  void DBESITUACAOKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_SetorClick(rtl::TObject* Sender);
  void DBEdit19Exit(rtl::TObject* Sender);
  void DBEdit19KeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void b_tipo_cadastroClick(rtl::TObject* Sender);
  void DBEdit20Exit(rtl::TObject* Sender);
  void DBEdit20KeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void btnRotaClick(rtl::TObject* Sender);
  void edtRotaExit(rtl::TObject* Sender);
  void edtRotaKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void SpeedButton20Click(rtl::TObject* Sender);
  // Billing address.
  void btnPesquisaCEPCobrancaClick(rtl::TObject* Sender);
  void HabilitaEnderecoCobranca(bool Habilita);
  void dbeLatitudeKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void dbeLongitudeKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void dbeLatitudeCobrancaKeyPress(rtl::TObject* Sender, rtl::Char& Key);
  void dbeLongitudeCobrancaKeyPress(rtl::TObject* Sender, rtl::Char& Key);

  // ---- Data
  db::TQuery* qryCliente;
  db::TUpdateSQL* upd_Cliente;
  db::TDataSource* dsCliente;
  db::TQuery* qryMatriz;
  db::TDataSource* dsMatriz;
  db::TQuery* qryFilial;
  db::TQuery* qryCEP;
  db::TQuery* qryCidade;
  db::TQuery* qryRelacEntidade;
  db::TQuery* qryInsRelacEntidade;
  db::TQuery* qryProxIdRelacEntidade;
  db::TQuery* Q_ParametrosVenda;

  // ---- Controls
  ui::TPageControl* PageControl1;
  ui::TTabSheet* tsDadosPessoais;
  ui::TTabSheet* tsEnderecoCobranca;
  ui::TTabSheet* TbSCredito;
  ui::TTabSheet* tsPreferencias;
  ui::TTabSheet* tabCND;
  ui::TTabSheet* tabSuframa;
  ui::TTabSheet* TabInfoComerciais;
  ui::TTabSheet* TbsContabilidade;
  ui::TTabSheet* tsRede;
  ui::TTabSheet* tsFamiliaGrupo;
  ui::TTabSheet* TbsCliente_Repres;
  ui::TTabSheet* TsHitorico_Bloqueio;
  ui::TTabSheet* TabSheet1;
  ui::TTabSheet* TsDependentes;
  ui::TTabSheet* TsInformacoes;
  ui::TTabSheet* TabPropriedade;
  ui::TTabSheet* TabContatoCliente;
  ui::TTabSheet* TabSecoes;
  ui::TTabSheet* tabECF;
  ui::TTabSheet* tabObservacoes;
  // Identification page.
  ui::TLabel* Label5;
  ui::TDBEdit* DBEdit5;
  ui::TDBEdit* DBEdit6;
  ui::TDBEdit* dbeCNPJMatriz;
  ui::TDBEdit* dbeSuframa;
  ui::TDBDateEdit* cxDBDateEdit1;
  ui::TDBEdit* dbeRegiaoVenda;
  ui::TSpeedButton* sbPesquisaRegiao;
  ui::TSpeedButton* sbCadastroRegiao;
  ui::TDBText* DBText2;
  ui::TLabel* Label13;
  ui::TDBEdit* DBESITUACAO;
  ui::TSpeedButton* sbPesquisaSituacao;
  ui::TSpeedButton* SpeedButton18;
  ui::TDBText* DBText4;
  ui::TDBEdit* DBEdit19;
  ui::TSpeedButton* b_Setor;
  ui::TDBText* DBText6;
  ui::TDBEdit* DBESEQUENCIAENTREGA;
  ui::TDBCheckBox* DBCkbOrgaoPublico;
  ui::TDBEdit* edtRota;
  ui::TSpeedButton* btnRota;
  ui::TDBText* txtRota;
  ui::TDBEdit* dbeContato;
  ui::TDBEdit* dbeCargoContato;
  ui::TPanel* PNL_LimiteCredHidden;
  ui::TDBEdit* DBEdit20;
  ui::TSpeedButton* b_tipo_cadastro;
  ui::TDBText* DBText7;
  ui::TLabel* Label40;
  ui::TDBEdit* DBEdit21;
  ui::TDBEdit* DBEdit22;
  ui::TSpeedButton* SpeedButton20;
  // Billing address.
  ui::TDBEdit* dbeCEP;
  ui::TSpeedButton* btnPesquisaCEPCobranca;
  ui::TDBEdit* dbeEndereco;
  ui::TDBEdit* DBENUMERO;
  ui::TDBEdit* dbeBairro;
  ui::TDBEdit* dbeCidade;
  ui::TDBEdit* dbeUF;
  ui::TDBEdit* dbeLatitude;
  ui::TDBEdit* dbeLongitude;
  ui::TDBEdit* dbeLatitudeCobranca;
  ui::TDBEdit* dbeLongitudeCobranca;
  // Remark.
  ui::TDBMemo* dbmObservacao;

  // ---- Fields
  double vIdEspecieCobranca = 0;
  double vIdTipoAtendimentoOld = 0;
  double vCodigoTipoClienteOld = 0;
  bool inserindoNovo = false;
  bool FSolicitouAlteracaoCredito = false;
  std::string FGuardaValorCredito;
  std::string MASK_CPF;
  std::string MASK_CNPJ;
  double old_percentual = 0;

 private:
  void CriaConsultas();
  // A control of a page module, by name (null when no module made it).
  template <class T>
  T* Controle(const char* nome) const;
  std::string Campo(const char* nome) const;
  void AbreConjuntos(TAberturaConjunto abertura, int passo);
  void ExecutaPasso(TPassoExibicao passo);
  bool Verifica(TVerificacaoCliente verificacao);
  void CriaIdentificacao();
  void CriaEnderecoCobranca();
  void CriaAtalhos(const TAtalhoGrade& atalho);
  void AplicaRotuloDocumento();
  bool VerificaFechamento();
  void AbreMatriz();
  bool GravaCEPCobranca();
  void AplicaCliente();

  ui::TTabSheet* paginas_[static_cast<int>(TPaginaCliente::Quantidade)] = {};
  std::vector<TModuloPagina> modulos_;
  std::vector<std::pair<const TConjuntoPagina*, db::TQuery*>> conjuntos_;
  TEntidade entidade_;
};

// The open client form (null when none is).
extern TF_Entidade2_Cliente* F_Entidade2_Cliente;

namespace registry::cliente {
// The key filter of the coordinate edits: `Key` becomes 0 when dropped.
void FiltraTeclaCoordenada(const std::string& Texto, rtl::Char& Key);
}  // namespace registry::cliente
