#include "registry/U_Entidade2.h"

#include <memory>
#include <vector>

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/U_Entidade.h"
#include "registry/U_Entidade2_Detalhe.h"

TF_Entidade2* F_Entidade2 = nullptr;
// Built before the dynamic initialisation of the other units: the unit of
// the pre-registration list sets it from its own.
__attribute__((init_priority(101))) std::function<void(rtl::TComponent* owner)> AbreConsultaPreCadastroEntidade;

namespace {

// The form's name, also the key of the user's saved filter (a second list
// open at the same time takes another component name).
constexpr const char* kNomeForm = "F_Entidade2";
constexpr const char* kMarcaWhere = "/*CONTINUACAO DA CLAUSULA WHERE*/";
constexpr const char* kMarcaOrderBy = "/* Clausula ORDER BY */";

// The list statement: entities holding one of the nine chosen roles, or no
// role at all, in the chosen active state. The role filter is one scalar
// subquery per entity (no role row: NULL, taken as 1): the server cannot turn
// it into a hash of the whole relationship table, so the first rows come by
// index however large the table and work_mem are. Its value is 0 or 1, and
// "<> 0" the planner takes as true of nearly every row, as it is with every
// role chosen ("= 1" it took as true of one row in 200). The list is read a
// screen at a time (FIRST_ROWS): a search for a word of many names walks
// the list's order and stops at the first rows, one for a word of few names
// reads them by the word's index, instead of reading and sorting every match
// of a word of one name in ten before showing any. Sorted by the name, a
// search whose first rows the name's order meets late is planned for all its
// rows instead (ALL_ROWS, ListaEntidadesTitleClick).
constexpr const char* kDicaPrimeiras = "/*+ FIRST_ROWS */";
constexpr const char* kDicaTodas = "/*+ ALL_ROWS */";
const rtl::TStringList& SqlEntidades() {
  static const rtl::TStringList sql = {
      std::string("select ") + kDicaPrimeiras +
          " e.id_entidade, e.codigo_entidade, e.id_setup_tipo_cadastro, e.nome, e.fantasia,",
      "       e.endereco, e.bairro, e.cidade, e.cep, e.uf, e.e_mail, e.caixa_postal, e.fone, e.fax,",
      "       e.tipo_entidade, e.cpf_cnpj, e.rg_inscricao, e.aprovacao, e.data_validade, e.observacao,",
      "       e.data_nascimento, e.codigo_antigo, e.celular, e.complemento_endereco, e.simples_nacional,",
      "       e.numero_rg,",
      "       (select max(f.codigo_funcionario)",
      "          from quelm_rh.funcionario f",
      "         where f.id_entidade = e.id_entidade",
      "           and f.data_demissao is null) codigo_funcionario,",
      "       e.ativa",
      "  from quelm_ven.entidade e",
      " where nvl((select max(case when r.id_tipo_entidade in (:tipo1, :tipo2, :tipo3, :tipo4, :tipo5,",
      "                                                       :tipo6, :tipo7, :tipo8, :tipo9)",
      "                            then 1 else 0 end)",
      "              from quelm_ven.relacionamento_entidade r",
      "             where r.id_entidade = e.id_entidade), 1) <> 0",
      "   and e.ativa = :ativa",
      std::string("    ") + kMarcaWhere,
      std::string("    ") + kMarcaOrderBy,
  };
  return sql;
}

// The search columns, in the box's order.
const char* const kColunasPesquisa[] = {
    "codigo_entidade", "nome",         "fantasia",   "endereco",     "bairro",   "cidade",       "cep",
    "uf",              "e_mail",       "caixa_postal", "fone",       "fax",      "tipo_entidade", "cpf_cnpj",
    "rg_inscricao",    "numero_rg",    "aprovacao",  "data_validade", "observacao", "id_entidade", "codigo_antigo"};

const char* const kOperadores[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

// Sets a flag for the life of the scope and puts back what it was.
class Marca {
 public:
  explicit Marca(bool& flag) : flag_(flag), antes_(flag) { flag_ = true; }
  ~Marca() { flag_ = antes_; }
  Marca(const Marca&) = delete;
  Marca& operator=(const Marca&) = delete;

 private:
  bool& flag_;
  bool antes_;
};

int LinhaCom(const rtl::TStringList& sql, std::string_view marca) {
  for (int i = 0; i < sql.Count(); ++i)
    if (sql[i].find(marca) != std::string::npos) return i;
  return -1;
}

// The column whose index the list walks in the name's order
// (ven_entidade_nome) and whose words' trigrams find its matches
// (ven_entidade_nome_composto_trigramas).
constexpr const char* kColunaNome = "nome";
// How many names of the order the sorted search's choice reads, and how
// many of them must match for the walk of the order to be taken: a word of
// at least one name in a hundred there.
constexpr int kNomesSondados = 5000;
constexpr int kAchadosNaSonda = 50;


}  // namespace

TF_Entidade2::TF_Entidade2(rtl::TComponent* AOwner) : TF_EntryGrid2(AOwner) {
  SetName(NomeFormLivre(AOwner, kNomeForm));
  SetCaption("Entidade");

  // The list has its own search and keeps the base's filter out.
  B_Filtro->SetEnabled(false);
  B_Filtro->Hide();
  B_Localiza->Hide();
  B_Pesquisa_Principal->Hide();
  B_Print->SetEnabled(true);
  Imprime1->SetEnabled(true);

  ToolButton1 = framework::Separador(this, ToolBar1, "ToolButton1");
  B_PreCadastro = framework::Botao(this, ToolBar1, "B_PreCadastro", "&Pré Cadastros");
  ToolButton2 = framework::Separador(this, ToolBar1, "ToolButton2");
  ToolButton3 = framework::Separador(this, ToolBar1, "ToolButton3");
  for (ui::TSpeedButton* b : {B_Novo, B_Altera, B_Exclui, B_PreCadastro, B_Print, B_Sair}) b->SetWidth(75);
  PrCadastros1 = ui::New<ui::TMenuItem>(this, "PrCadastros1");
  PrCadastros1->SetCaption("&Pré Cadastros");
  PopupMenu1->Items()->Add(PrCadastros1);

  // ---- Data
  qryEntidades = framework::Consulta(this, "qryEntidades");
  qryEntidades->SetCachedUpdates(true);
  qryEntidades->SetSQL(SqlEntidades());
  dsEntidades = ui::New<db::TDataSource>(this, "dsEntidades");
  dsEntidades->SetDataSet(qryEntidades);

  Q_Tipo_Entidade = framework::Consulta(this, "Q_Tipo_Entidade");
  Q_Tipo_Entidade->SetSQL(SqlTiposEntidade({ctCliente, ctRepresentante, ctFornecedor, ctFuncionario, ctAssessor,
                                            ctTransportadora, ctPecuarista, ctCooperado, ctTerceiro},
                                           true));
  Q_PermissaoUsuario = framework::Consulta(this, "Q_PermissaoUsuario");
  Q_PermissaoUsuario->SQL().Add("SELECT * FROM QUELM_RH.FUNCIONARIO WHERE USERNAME = USER");
  qryExcluiEntidade = framework::Consulta(this, "qryExcluiEntidade");
  qryExcluiEntidade->SQL().Add("delete from QUELM_VEN.ENTIDADE");
  qryExcluiEntidade->SQL().Add(" where ID_ENTIDADE = :OLD_ID_ENTIDADE");

  // ---- Search
  Panel1 = ui::New<ui::TPanel>(this, "Panel1", this);
  Panel1->SetCaption("");
  ComboBox1 = ui::New<ui::TComboBox>(this, "ComboBox1", Panel1);
  ComboBox1->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* c : kColunasPesquisa) ComboBox1->Items().Add(c);
  ComboBox2 = ui::New<ui::TComboBox>(this, "ComboBox2", Panel1);
  ComboBox2->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* o : kOperadores) ComboBox2->Items().Add(o);
  Word_Search = ui::New<ui::TEdit>(this, "Word_Search", Panel1);
  RadioMaiuscula = ui::New<ui::TRadioButton>(this, "RadioMaiuscula", Panel1);
  RadioMaiuscula->SetCaption("&Maiúsculas");
  RadioMaiuscula->SetChecked(true);
  RadioMinuscula = ui::New<ui::TRadioButton>(this, "RadioMinuscula", Panel1);
  RadioMinuscula->SetCaption("Mi&núsculas");
  RadioIdentico = ui::New<ui::TRadioButton>(this, "RadioIdentico", Panel1);
  RadioIdentico->SetCaption("&Idêntico");
  B_Pesquisa = ui::New<ui::TSpeedButton>(this, "B_Pesquisa", Panel1);
  B_Pesquisa->SetCaption("&Pesquisar");
  PopupMenu2 = ui::New<ui::TPopupMenu>(this, "PopupMenu2");
  Pesquisar1 = ui::New<ui::TMenuItem>(this, "Pesquisar1");
  Pesquisar1->SetCaption("&Pesquisar");
  Pesquisar1->SetShortCut(ui::TextToShortCut("Enter"));
  PopupMenu2->Items()->Add(Pesquisar1);
  Panel1->SetPopupMenu(PopupMenu2);

  // ---- Filter
  GroupBox1 = ui::New<ui::TGroupBox>(this, "GroupBox1", this);
  GroupBox1->SetCaption("");
  auto caixa = [this](const char* nome, const char* caption) {
    auto* c = ui::New<ui::TCheckBox>(this, nome, GroupBox1);
    c->SetCaption(caption);
    c->SetWidth(110);
    return c;
  };
  CheckBox1 = caixa("CheckBox1", "Assessor Pecuário");
  CheckBox2 = caixa("CheckBox2", "Cliente");
  CheckBox3 = caixa("CheckBox3", "Fornecedor");
  CheckBox4 = caixa("CheckBox4", "Funcionário");
  CheckBox5 = caixa("CheckBox5", "Pecuarista");
  CheckBox6 = caixa("CheckBox6", "Agente");
  CheckBox7 = caixa("CheckBox7", "Transportadora");
  CheckBox8 = caixa("CheckBox8", "Cooperado");
  cbxTerceiro = caixa("cbxTerceiro", "Terceiro");
  ckTodas = caixa("ckTodas", "Todas");
  caixas_[0] = {CheckBox1, "tipo1", "Assessor"};
  caixas_[1] = {CheckBox2, "tipo2", "Cliente"};
  caixas_[2] = {CheckBox3, "tipo3", "Fornecedor"};
  caixas_[3] = {CheckBox4, "tipo4", "Funcionario"};
  caixas_[4] = {CheckBox5, "tipo5", "Pecuarista"};
  caixas_[5] = {CheckBox6, "tipo6", "Representante"};
  caixas_[6] = {CheckBox7, "tipo7", "Transportadora"};
  caixas_[7] = {CheckBox8, "tipo8", "Cooperado"};
  caixas_[8] = {cbxTerceiro, "tipo9", "Terceiro"};
  cxRGAtivas = ui::New<ui::TcxRadioGroup>(this, "cxRGAtivas", this);
  cxRGAtivas->AddItem("Ativas", 1);
  cxRGAtivas->AddItem("Inativas", 0);
  cxRGAtivas->SetItemIndex(0);

  // ---- Grid
  ListaEntidades = framework::Grade(this, this, "ListaEntidades", dsEntidades,
                                    {{"CODIGO_ENTIDADE", "Entidade", 70},
                                     {"NOME", "Razão Social", 250},
                                     {"FANTASIA", "Nome Fantasia", 180},
                                     {"CPF_CNPJ", "CPF / CNPJ", 120},
                                     {"RG_INSCRICAO", "Inscrição Estadual", 150}});
  ListaEntidades->SetOptions((ListaEntidades->Options() | ui::dgRowSelect) & ~ui::dgEditing);
  MainTable = qryEntidades;

  // ---- Events
  OnCreate = ui::Bind(this, &TF_Entidade2::FormCreate);
  OnShow = ui::Bind(this, &TF_Entidade2::FormShow);
  OnDestroy = ui::Bind(this, &TF_Entidade2::FormDestroy);
  B_Novo->OnClick = ui::Bind(this, &TF_Entidade2::B_NovoClick);
  B_Altera->OnClick = ui::Bind(this, &TF_Entidade2::B_AlteraClick);
  B_Exclui->OnClick = ui::Bind(this, &TF_Entidade2::B_ExcluiClick);
  B_Print->OnClick = ui::Bind(this, &TF_Entidade2::B_PrintClick);
  B_PreCadastro->OnClick = ui::Bind(this, &TF_Entidade2::B_PreCadastroClick);
  PrCadastros1->OnClick = [this](rtl::TObject*) { ClicaBotao(B_PreCadastro); };
  B_Pesquisa->OnClick = ui::Bind(this, &TF_Entidade2::B_PesquisaClick);
  Pesquisar1->OnClick = [this](rtl::TObject*) { ClicaBotao(B_Pesquisa); };
  ListaEntidades->OnTitleClick = ui::Bind(this, &TF_Entidade2::ListaEntidadesTitleClick);
  ListaEntidades->OnDblClick = ui::Bind(this, &TF_Entidade2::ListaEntidadesDblClick);
  for (const CaixaTipo& c : caixas_) c.caixa->OnClick = ui::Bind(this, &TF_Entidade2::CaixaTipoClick);
  ckTodas->OnClick = ui::Bind(this, &TF_Entidade2::ckTodasClick);
  cxRGAtivas->OnChange = ui::Bind(this, &TF_Entidade2::cxRGAtivasChange);
}

TF_Entidade2::~TF_Entidade2() {
  if (F_Entidade2 == this) F_Entidade2 = nullptr;
}

// ---- Lifecycle ----------------------------------------------------------------------------

void TF_Entidade2::FormCreate(rtl::TObject* Sender) {
  TF_EntryGrid2::FormCreate(Sender);
  ComboBox1->SetItemIndex(ComboBox1->Items().IndexOf("nome"));
  ComboBox2->SetItemIndex(ComboBox2->Items().IndexOf("Contendo"));
  sqlEntidades_.Assign(qryEntidades->SQL());
  // Openable before the first filter: no role, active entities.
  for (const CaixaTipo& c : caixas_) qryEntidades->ParamByName(c.parametro)->SetAsFloat(0);
  qryEntidades->ParamByName("ativa")->SetAsFloat(1);
}

void TF_Entidade2::FormShow(rtl::TObject* Sender) {
  // The user's right to confirm pre-registrations.
  Q_PermissaoUsuario->Close();
  Q_PermissaoUsuario->Open();
  const bool preCadastro = !Q_PermissaoUsuario->IsEmpty() &&
                           Q_PermissaoUsuario->FieldByName("PERMITE_EFETIVAR_PRE_CAD_ENTID")->AsInteger() == 1;
  Q_PermissaoUsuario->Close();
  B_PreCadastro->SetEnabled(preCadastro);
  B_PreCadastro->SetVisible(preCadastro);
  ToolButton2->SetEnabled(preCadastro);
  ToolButton2->SetVisible(preCadastro);
  PrCadastros1->SetEnabled(preCadastro);
  PrCadastros1->SetVisible(preCadastro);
  OrdenaBarraFerramentas();

  Q_Tipo_Entidade->Close();
  AtribuiCodigosTiposEntidade(*Q_Tipo_Entidade);
  Q_Tipo_Entidade->Open();
  ArrumaCaixasTipo();

  {
    Marca m(atualizando_);
    ckTodas->SetChecked(true);
    for (const CaixaTipo& c : caixas_) c.caixa->SetChecked(false);
    // The user's last filter; what cannot be restored is left as it is.
    try {
      CarregaPreferencias(kNomeForm, GroupBox1);
    } catch (const rtl::Exception&) {
    }
  }
  Atualiza_Grid();

  TF_EntryGrid2::FormShow(Sender);
}

void TF_Entidade2::FormDestroy(rtl::TObject* Sender) {
  GravaPreferencias(kNomeForm, GroupBox1);
  TF_EntryGrid2::FormDestroy(Sender);
  if (F_Entidade2 == this) F_Entidade2 = nullptr;
}

void TF_Entidade2::OrdenaBarraFerramentas() {
  int x = 0;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{B_Novo, B_Altera, B_Exclui, ToolButton1, B_PreCadastro,
                                                              ToolButton2, B_Print, ToolButton3, B_Sair}) {
    if (!c->Visible()) continue;
    c->SetLeft(x);
    x += c->Width();
  }
}

// The boxes of the roles switched on in this installation, packed from the
// left in their order; the others hidden.
void TF_Entidade2::ArrumaCaixasTipo() {
  int x = 8;
  for (const CaixaTipo& c : caixas_) {
    const bool ativado = Q_Tipo_Entidade->FieldByName(std::string("Situacao_") + c.coluna)->AsInteger() != 0;
    c.caixa->SetVisible(ativado);
    if (!ativado) continue;
    c.caixa->SetLeft(x);
    x += c.caixa->Width();
  }
  ckTodas->SetLeft(x);
}

// ---- Filter ----------------------------------------------------------------------------------

void TF_Entidade2::VinculaFiltro() {
  Marca m(atualizando_);
  bool algumTipo = false;
  for (const CaixaTipo& c : caixas_) algumTipo = algumTipo || c.caixa->Checked();
  // "Todas" stands for no role box checked.
  ckTodas->SetChecked(!algumTipo);
  const bool catalogo = Q_Tipo_Entidade->Active() && !Q_Tipo_Entidade->IsEmpty();
  for (const CaixaTipo& c : caixas_) {
    const bool escolhido = ckTodas->Checked() || c.caixa->Checked();
    const double id = escolhido && catalogo ? Q_Tipo_Entidade->FieldByName(c.coluna)->AsFloat() : 0;
    qryEntidades->ParamByName(c.parametro)->SetAsFloat(id);
  }
  qryEntidades->ParamByName("ativa")->SetAsFloat(cxRGAtivas->ItemIndex() == 1 ? 0 : 1);
}

void TF_Entidade2::Atualiza_Grid() {
  if (atualizando_) return;
  Marca m(atualizando_);
  qryEntidades->Close();
  VinculaFiltro();
  qryEntidades->Open();
}

void TF_Entidade2::CaixaTipoClick(rtl::TObject* /*Sender*/) { Atualiza_Grid(); }

void TF_Entidade2::ckTodasClick(rtl::TObject* /*Sender*/) {
  if (atualizando_) return;
  if (ckTodas->Checked()) {
    Marca m(atualizando_);
    for (const CaixaTipo& c : caixas_) c.caixa->SetChecked(false);
  }
  Atualiza_Grid();
}

void TF_Entidade2::cxRGAtivasChange(rtl::TObject* /*Sender*/) { Atualiza_Grid(); }

// ---- Search and sort -------------------------------------------------------------------------

std::string TF_Entidade2::Predicado(const std::string& operador, const std::string& /*valor*/) const {
  return PredicadoPesquisa(operador);
}

void TF_Entidade2::B_PesquisaClick(rtl::TObject* /*Sender*/) {
  // A search the column's type cannot take is told before the list changes.
  bool texto = true;
  if (const int coluna = ComboBox1->ItemIndex(); coluna >= 0 && !Word_Search->Text().empty()) {
    const db::TField* campo = qryEntidades->Active() ? qryEntidades->FindField(ComboBox1->Items()[coluna]) : nullptr;
    const std::string recusa = RecusaPesquisa(campo, ComboBox2->Text(), Word_Search->Text());
    if (!recusa.empty()) {
      ui::MessageDlg(recusa, ui::TMsgDlgType::mtInformation, ui::mbOK);
      if (Word_Search->CanFocus()) Word_Search->SetFocus();
      return;
    }
    texto = PesquisaTexto(campo);
  }
  ui::THourGlass ampulheta;
  qryEntidades->Close();
  qryEntidades->SQL().Assign(sqlEntidades_);
  pesquisaNome_ = {};
  VinculaFiltro();
  const int coluna = ComboBox1->ItemIndex();
  if (!Word_Search->Text().empty() && coluna >= 0) {
    std::string valor = Word_Search->Text();
    if (RadioMaiuscula->Checked()) valor = rtl::AnsiUpperCase(valor);
    else if (RadioMinuscula->Checked()) valor = rtl::AnsiLowerCase(valor);
    const std::string operador = ComboBox2->Text();
    rtl::TStringList& sql = qryEntidades->SQL();
    sql.BeginUpdate();
    const int w = LinhaCom(sql, kMarcaWhere);
    const int o = LinhaCom(sql, kMarcaOrderBy);
    const std::string marca = sql[w];
    for (int i = w; i < o; ++i) sql.Delete(w);
    sql.Insert(w, marca);
    // A text column is compared composed, with the value composed as it is
    // bound (ValorPredicado), whatever form its letters were stored or typed
    // in.
    const std::string& nome = ComboBox1->Items()[coluna];
    const std::string condicao = (texto ? TextoComposto(nome) : nome) + " " + Predicado(operador, valor);
    sql.Insert(w + 1, "AND " + condicao);
    // The least text such a search finds, compared with the column as
    // stored: the list's order walks the column's index from there (by the
    // name's title, "Iniciado JOSE" reads from the first "JOSE" on, not
    // every name before it).
    const std::string inicio = texto ? InicioPesquisa(operador, valor) : std::string();
    if (!inicio.empty()) sql.Insert(w + 2, "AND " + nome + " >= :" + std::string(ParametroInicioPesquisa));
    sql.EndUpdate();
    qryEntidades->ParamByName(ParametroPesquisa)->SetAsString(ValorPredicado(operador, valor));
    if (!inicio.empty()) qryEntidades->ParamByName(ParametroInicioPesquisa)->SetAsString(inicio);
    if (nome == kColunaNome && OperadorLike(operador))
      pesquisaNome_ = {condicao, ValorPredicado(operador, valor), inicio};
  }
  qryEntidades->Open();
}

// Whether the name's order, walked from where the search's first name can
// be, meets one name of the search in a hundred among its first names, as
// it does for a word of many names spread over the order: sorted by the
// name, the list then walks the name's index and stops at its first rows.
// A rare word, one no name holds and one whose names come late in the order
// (a trade word the names begin with) the walk would meet only after every
// name before them: the word's index reads their matches instead, and the
// server sorts them (which costs what a word of one name in a hundred costs
// for its first rows, and less for a rarer one). Only the names are read (by
// their index), not the filter of roles and state.
bool TF_Entidade2::NomesCedoNaOrdem() const {
  const std::string inicio = pesquisaNome_.inicio.empty() ? std::string()
                                                           : " WHERE NOME >= :" + std::string(ParametroInicioPesquisa);
  std::unique_ptr<db::TQuery> sonda = framework::ConsultaCurta({
      "SELECT COUNT(*) ACHADOS",
      "  FROM (SELECT 1",
      "          FROM (SELECT NOME",
      "                  FROM (SELECT NOME FROM QUELM_VEN.ENTIDADE" + inicio + " ORDER BY NOME)",
      "                 WHERE ROWNUM <= " + std::to_string(kNomesSondados) + ")",
      "         WHERE " + pesquisaNome_.condicao,
      "           AND ROWNUM <= " + std::to_string(kAchadosNaSonda) + ")",
  });
  sonda->ParamByName(ParametroPesquisa)->SetAsString(pesquisaNome_.valor);
  if (!inicio.empty()) sonda->ParamByName(ParametroInicioPesquisa)->SetAsString(pesquisaNome_.inicio);
  sonda->Open();
  return sonda->FieldByName("ACHADOS")->AsInteger() >= kAchadosNaSonda;
}

void TF_Entidade2::ListaEntidadesTitleClick(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  if (Column == nullptr) return;
  ui::THourGlass ampulheta;
  qryEntidades->Close();
  rtl::TStringList& sql = qryEntidades->SQL();
  sql.BeginUpdate();
  const int o = LinhaCom(sql, kMarcaOrderBy);
  while (o >= 0 && sql.Count() > o) sql.Delete(o);
  sql.Add(kMarcaOrderBy);
  sql.Add("ORDER BY " + AspasCampo(Column->FieldName()));
  // Planned for its first rows, unless it is sorted by the name it is
  // searched by and the name's order meets them late (NomesCedoNaOrdem).
  const bool todas = !pesquisaNome_.condicao.empty() && rtl::SameText(Column->FieldName(), kColunaNome) &&
                     !NomesCedoNaOrdem();
  sql.SetStrings(0, rtl::StringReplace(sql[0], todas ? kDicaPrimeiras : kDicaTodas,
                                       todas ? kDicaTodas : kDicaPrimeiras, 0));
  sql.EndUpdate();
  qryEntidades->Open();
}

// ---- Commands ---------------------------------------------------------------------------------

void TF_Entidade2::B_NovoClick(rtl::TObject* /*Sender*/) {
  std::unique_ptr<TF_Entidade2_Detalhe> detalhe(ui::Create<TF_Entidade2_Detalhe>(this));
  F_Entidade2_Detalhe = detalhe.get();
  detalhe->PreparaDetalhe(0, true);
  detalhe->situacao = "N";
  detalhe->ShowModal();
}

void TF_Entidade2::B_AlteraClick(rtl::TObject* Sender) {
  TF_EntryGrid2::B_AlteraClick(Sender);
  if (!qryEntidades->Active() || qryEntidades->IsEmpty()) return;
  const db::TBookmark linha = qryEntidades->GetBookmark();
  const int id = static_cast<int>(qryEntidades->FieldByName("ID_ENTIDADE")->AsInteger());
  struct Volta {
    db::TQuery* q;
    db::TBookmark b;
    ~Volta() {
      if (q->Active() && q->BookmarkValid(b)) q->GotoBookmark(b);
    }
  } volta{qryEntidades, linha};
  std::unique_ptr<TF_Entidade2_Detalhe> detalhe(ui::Create<TF_Entidade2_Detalhe>(this));
  F_Entidade2_Detalhe = detalhe.get();
  detalhe->PreparaDetalhe(id, false);
  detalhe->situacao = "A";
  detalhe->ShowModal();
}

void TF_Entidade2::ListaEntidadesDblClick(rtl::TObject* /*Sender*/) { B_Altera->Click(); }

// The list's delete right, as read at show and as the session has it now.
bool TF_Entidade2::PodeExcluir() {
  if (NO_Delete) return false;
  NO_Delete = LeDireitosTela().NO_Delete;
  B_Exclui->SetEnabled(!NO_Delete);
  Exclui1->SetEnabled(!NO_Delete);
  return !NO_Delete;
}

void TF_Entidade2::B_ExcluiClick(rtl::TObject* Sender) {
  TF_EntryGrid2::B_ExcluiClick(Sender);
  if (!PodeExcluir()) {
    ui::Application->MessageBox(MSG_SEM_DIREITO_EXCLUIR, "Mensagem", ui::MB_OK | ui::MB_ICONWARNING);
    rtl::Abort();
  }
  if (!qryEntidades->Active() || qryEntidades->IsEmpty()) return;
  const std::string nome = qryEntidades->FieldByName("NOME")->AsString();
  const rtl::Variant id = qryEntidades->FieldByName("ID_ENTIDADE")->Value();
  const std::string pergunta =
      rtl::Format("Deseja excluir a entidade \"%s\" (código %s)?", {nome, rtl::VarToStr(id)});
  if (ui::Application->MessageBox(pergunta, "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
  try {
    qryExcluiEntidade->ParamByName("OLD_ID_ENTIDADE")->SetAsFloat(id.AsFloat());
    qryExcluiEntidade->ExecSQL();
  } catch (const db::EDatabaseError& e) {
    const std::string texto =
        e.Message.find("Master has detail records") != std::string::npos
            ? rtl::Format("A entidade \"%s\" não pode ser excluída porque está relacionada a outras informações no "
                          "sistema.",
                          {nome})
            : e.Message;
    ui::Application->MessageBox(TextoGravacao(e, texto), "Mensagem", ui::MB_OK | ui::MB_ICONERROR);
    return;
  }
  qryEntidades->Close();
  qryEntidades->Open();
}

void TF_Entidade2::B_PrintClick(rtl::TObject* Sender) {
  Grid = ListaEntidades;
  TF_EntryGrid2::B_PrintClick(Sender);
}

void TF_Entidade2::B_PreCadastroClick(rtl::TObject* /*Sender*/) {
  if (AbreConsultaPreCadastroEntidade) AbreConsultaPreCadastroEntidade(this);
}
