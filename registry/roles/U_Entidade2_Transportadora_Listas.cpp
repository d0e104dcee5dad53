// The carrier form's lists: insurance policies, CT-e and MDF-e series per
// company, clearance certificates, purchase-freight apportionment and sale
// freight per company. Every write runs in a savepoint of the detail form's
// open transaction (TGravacaoEditor), as the form's save does.
#include "registry/roles/U_Entidade2_Transportadora_Listas.h"

#include <tuple>

#include "framework/C_Bases.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Transportadora.h"

// The insurance and CND before-post checks accept a null editor and then show their warning
// without moving the focus. The include and alter buttons call the editor directly, so it has to
// exist before those buttons can be used.
TF_Entidade2_Transportadora_Seguro* F_Entidade2_Transportadora_Seguro = nullptr;
TF_Entidade2_Transportadora_Serie* F_Entidade2_Transportadora_Serie = nullptr;
TF_Entidade2_Transportadora_CND* F_Entidade2_Transportadora_CND = nullptr;

namespace {

using framework::ConsultaCurta;

void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }
// True for Yes alone; the delete buttons that ask through it stop on any other answer.
bool Pergunta(const std::string& texto) {
  return ui::Application->MessageBox(texto, "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
}

// Does nothing for a null control, which the before-post checks pass when their editor does not
// exist. The CanFocus test matters because SetFocus on a hidden or disabled control raises an
// error, which would replace the message the user should see.
void Foca(ui::TWinControl* c) {
  if (c != nullptr && !c->Focused() && c->CanFocus()) c->SetFocus();
}

// DatabaseError raises, so the dereference below is reached with a valid pointer. A query not
// attached to a database therefore fails with its database name in the message.
db::TDatabase& Banco(db::TQuery* q) {
  db::TDatabase* b = q->Database();
  if (b == nullptr) db::DatabaseError("Unknown database '" + q->DatabaseName() + "'", q);
  return *b;
}

// Writes the cached changes of `q` at once.
void Aplica(db::TQuery* q) {
  {
    // The savepoint lives in its own block, so it has ended before the cache is cleared. If
    // ApplyUpdates raises, neither Commit nor CommitUpdates runs and the rows stay pending in the
    // cache, where a later call can apply them again.
    TGravacaoEditor gravacao(Banco(q));
    q->ApplyUpdates();
    gravacao.Commit();
  }
  // Marks the cached rows as written. Without it the next Aplica on this query would send the same
  // inserts, updates and deletes again.
  q->CommitUpdates();
}

// The carrier form an editor belongs to: its owner (the carrier form
// creates its editors while it is being created, before the module's form
// variable points to it), else the form variable.
TF_Entidade2_Transportadora* Transportadora(const rtl::TComponent* editor) {
  // The cast gives null both for a missing owner and for an owner of another class, so either case
  // falls through to the form variable. That variable can itself be null, and callers test for it.
  if (auto* f = dynamic_cast<TF_Entidade2_Transportadora*>(editor->Owner())) return f;
  return F_Entidade2_Transportadora;
}

// Finds the data source by component name, so the names the editors pass must match those given to
// `fonte` in CriaSubListas. The sources must also exist before an editor is constructed, since its
// fields are bound in its constructor; a null result leaves them without a source.
db::TDataSource* FonteTransportadora(const rtl::TComponent* editor, const char* nome) {
  TF_Entidade2_Transportadora* f = Transportadora(editor);
  if (f == nullptr) return nullptr;
  return dynamic_cast<db::TDataSource*>(f->FindComponent(nome));
}

// A cached list of the carrier on `tabela`, written by the old `chave`.
db::TQuery* Lista(rtl::TComponent* dono, const char* nome, const rtl::TStringList& sql, const std::string& tabela,
                  const std::string& chave, const std::vector<std::string>& colunas, const char* tag = "") {
  // The three statements are built from one column list. With key ID and one column A this gives
  // "INSERT INTO t (ID, A) VALUES (:ID, :A)" and "UPDATE t SET ID = :ID, A = :A WHERE ID =
  // :OLD_ID". Columns that the select gets from joined tables must stay out of `colunas`, because
  // whatever is listed is written to `tabela`.
  db::TQuery* q = framework::Consulta(dono, nome, sql);
  std::string nomes = chave, valores = ":" + chave, atribuicoes = chave + " = :" + chave;
  for (const std::string& c : colunas) {
    nomes += ", " + c;
    valores += ", :" + c;
    atribuicoes += ", " + c + " = :" + c;
  }
  const std::string t = *tag ? std::string(tag) + " " : "";
  // The OLD_ parameter carries the key value as it was read, so the right row is found even if the
  // key field was changed in the cache.
  const std::string onde = " WHERE " + chave + " = :OLD_" + chave;
  // With cached updates on, Post and Delete change the cache alone. Nothing reaches the database
  // until Aplica runs, which is why each list needs either an after-post handler or an explicit
  // call.
  q->SetCachedUpdates(true);
  q->SetUpdateObject(framework::Atualizacao(dono, std::string("Upd_") + nome,
                                            {"UPDATE " + t + tabela + " SET " + atribuicoes, onde},
                                            {"INSERT " + t + "INTO " + tabela + " (" + nomes + ")",
                                             "VALUES (" + valores + ")"},
                                            {"DELETE " + t + "FROM " + tabela, onde}));
  return q;
}

// One editor row: label at the left, field at x = 150, both placed from `top`. The label is named
// "lbl" plus the field's name, so the names must be unique within the form.
ui::TDBEdit* Campo(ui::TForm* f, const char* nome, const char* rotulo, db::TDataSource* ds, const char* coluna,
                   int top) {
  framework::Rotulo(f, f, std::string("lbl") + nome, rotulo)->SetBounds(8, top + 4, 140, 13);
  auto* e = framework::EditCampo(f, f, nome, ds, coluna);
  e->SetBounds(150, top, 120, 21);
  return e;
}

ui::TDBDateEdit* Data(ui::TForm* f, const char* nome, const char* rotulo, db::TDataSource* ds, const char* coluna,
                      int top) {
  framework::Rotulo(f, f, std::string("lbl") + nome, rotulo)->SetBounds(8, top + 4, 140, 13);
  auto* d = ui::New<ui::TDBDateEdit>(f, nome, f);
  d->SetDataSource(ds);
  d->SetDataField(coluna);
  d->SetBounds(150, top, 100, 21);
  return d;
}

// One grid column: its heading and the dataset field it shows.
struct TColunaGrade {
  const char* titulo;
  const char* campo;
};

// The order of the list becomes the column index. Several handlers address columns by number (for
// example 2, 3 and 4 in DBGrid1), so inserting or moving an entry means adjusting those numbers as
// well.
void Colunas(ui::TDBGrid* g, const std::vector<TColunaGrade>& colunas) {
  for (const TColunaGrade& c : colunas) {
    ui::TColumn* col = g->Columns().Add();
    col->SetFieldName(c.campo);
    col->Title().SetCaption(c.titulo);
  }
}

// One popup entry. `acao` is the same handler the button uses, so the handler has to repeat the
// button's enabled test: a shortcut such as Ins reaches it without going through the button.
struct TItemMenu {
  const char* nome;
  const char* caption;
  const char* atalho;
  void (TF_Entidade2_Transportadora::*acao)(rtl::TObject*);
};

// A list's popup menu: each entry runs its button's handler.
ui::TPopupMenu* MenuDaLista(TF_Entidade2_Transportadora* f, ui::TDBGrid* g, const char* nome,
                            const std::vector<TItemMenu>& itens) {
  auto* menu = ui::New<ui::TPopupMenu>(f, nome);
  for (const TItemMenu& i : itens) framework::Item(f, menu, i.nome, i.caption, i.atalho, ui::Bind(f, i.acao));
  g->SetPopupMenu(menu);
  return menu;
}

bool EmEdicao(db::TDataSet* d) { return d->State() == db::dsEdit || d->State() == db::dsInsert; }

// Focus comes first, then the selection returns to column 0, so that typing after an include or
// modify starts at the company code.
void FocaPrimeiraColuna(ui::TDBGrid* g) {
  Foca(g);
  g->SetSelectedIndex(0);
}

// Whether the species code in the cell is one typed by the user: set, and
// not the code of the species the row holds.
bool EspecieDigitada(db::TField* codigo, db::TField* especie) {
  // With a species stored whose code is "DP", a cell holding "DP" gives false and one holding "CH"
  // gives true. An empty cell gives false even when a species is stored, and any text gives true
  // when none is. The column exit and the before-post check both rely on this to decide whether a
  // code still needs resolving.
  const std::string digitado = rtl::Trim(codigo->AsString());
  if (digitado.empty()) return false;
  if (especie->IsNull()) return true;
  return rtl::VarToStr(PegaCampo("QUELM_FIN.ESPECIE_TITULO", "CODIGO_ESPECIE", "SEQUENCIAL_ESPECIE_TITULO", "",
                                 especie->Value())) != digitado;
}

}  // namespace

// ---- Editors -----------------------------------------------------------------------------

TF_Entidade2_Transportadora_Seguro::TF_Entidade2_Transportadora_Seguro(rtl::TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_Entidade2_Transportadora_Seguro");
  SetCaption("Detalhes Transportadora Seguro");
  SetBounds(0, 0, 460, 260);
  // Binding happens here, once. The fields below follow the current row of the carrier form's
  // insurance query, the same one later passed to NovoRegistro or AlteraRegistro.
  db::TDataSource* ds = FonteTransportadora(this, "DsQryTransportadora_Seguro");
  edtSeguradora = Campo(this, "edtSeguradora", "Seguradora", ds, "ID_SEGURADORA", 40);
  btnSeguradora = framework::Botao(this, this, "btnSeguradora", "...");
  btnSeguradora->SetBounds(274, 40, 23, 22);
  edtNumeroApolice = Campo(this, "edtNumeroApolice", "Número Apólice", ds, "NUMERO_APOLICE", 68);
  dEdtDataContrato = Data(this, "dEdtDataContrato", "Data Contrato", ds, "DATA_CONTRATO", 96);
  dEdtDataValidade = Data(this, "dEdtDataValidade", "Data Validade", ds, "DATA_VALIDADE", 124);
  edtValorApolice = Campo(this, "edtValorApolice", "Valor Garantia Apólice", ds, "VALOR_LIMITE_APOLICE", 152);
  edtValorFracionado = Campo(this, "edtValorFracionado", "Valor Garantia Fracionado", ds, "VALOR_LIMITE_FRACIONADO", 180);
  edtSeguradora->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora_Seguro::edtSeguradoraExit);
  btnSeguradora->OnClick = [this](rtl::TObject*) {
    Foca(edtSeguradora);
    if (F_PesquisaGlobal5 == nullptr || MainTable == nullptr) return;
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT S.ID_SEGURADORA \"Código\", S.NOME \"Nome\" FROM QUELM_FIS.SEGURADORA S", 1, 2, 3, pgWordSearch, "");
    // A null or empty result means nothing was picked, so the insurer already in the row is kept.
    if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return;
    MainTable->FieldByName("ID_SEGURADORA")->SetValue(v);
    // Setting the field from code does not leave the edit control, so the exit handler is called
    // by hand to check the insurer and fill in its name.
    edtSeguradoraExit(edtSeguradora);
  };
  edtSeguradora->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3) btnSeguradora->Click();
  };
  // Assigning OnShow replaces the inherited handler, so the base FormShow is called explicitly
  // before the focus goes to the insurer.
  OnShow = [this](rtl::TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    Foca(edtSeguradora);
  };
}

void TF_Entidade2_Transportadora_Seguro::edtSeguradoraExit(rtl::TObject*) {
  if (MainTable == nullptr) return;
  db::TField* id = MainTable->FieldByName("ID_SEGURADORA");
  // A blank or zero insurer is let through here so that the user can leave the field. The query's
  // before-post check refuses it when the row is saved.
  if (id->IsNull() || id->AsFloat() == 0) return;
  const rtl::Variant nome = PegaCampo("QUELM_FIS.SEGURADORA", "NOME", "ID_SEGURADORA", "", id->Value());
  if (rtl::VarIsNull(nome)) {
    // An unknown code clears both the id and the name, so the row cannot keep the name of an
    // earlier insurer beside a wrong code. Abort then stops the exit without a second message.
    Aviso("Seguradora não Cadastrada no Sistema!");
    MainTable->FieldByName("NOME_SEGURADORA")->Clear();
    id->Clear();
    Foca(edtSeguradora);
    rtl::Abort();
  }
  // NOME_SEGURADORA is a column of the policy table itself, written with the row. It keeps the
  // name as it was at this moment and does not follow a later renaming of the insurer.
  MainTable->FieldByName("NOME_SEGURADORA")->SetValue(nome);
}

TF_Entidade2_Transportadora_Serie::TF_Entidade2_Transportadora_Serie(rtl::TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_Entidade2_Transportadora_Serie");
  SetCaption("Detalhes Configuração por Empresa");
  SetBounds(0, 0, 460, 200);
  db::TDataSource* ds = FonteTransportadora(this, "dsQryTransportadora_Serie");
  edtNomeEmpresa = Campo(this, "edtNomeEmpresa", "Empresa", ds, "CODIGO_EMPRESA", 40);
  edtSerie = Campo(this, "edtSerie", "Série", ds, "SERIE_TRANSPORTE", 68);
  edtSerieForaEstado = Campo(this, "edtSerieForaEstado", "Série Fora do Estado", ds, "SERIE_TRANSPORTE_FORA_ESTADO", 96);
  edtMDFE = Campo(this, "edtMDFE", "Série MDFE", ds, "SERIE_MDFE", 124);
  // The three series fields take at most three characters; the company code is not limited here.
  for (ui::TDBEdit* e : {edtSerie, edtSerieForaEstado, edtMDFE}) e->SetMaxLength(3);
  edtNomeEmpresa->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora_Serie::edtNomeEmpresaExit);
  edtMDFE->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora_Serie::edtMDFEExit);
  SpeedButton3 = framework::Botao(this, this, "SpeedButton3", "...");
  SpeedButton3->SetBounds(274, 40, 23, 22);
  SpeedButton3->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora_Serie::SpeedButton3Click);
  auto* razao = ui::New<ui::TDBText>(this, "txtRazaoSocial", this);
  razao->SetDataSource(ds);
  razao->SetDataField("RAZAO_SOCIAL");
  razao->SetBounds(302, 44, 150, 17);
  OnShow = [this](rtl::TObject* Sender) {
    TF_DetailGrid5::FormShow(Sender);
    TF_Entidade2_Transportadora* transportadora = Transportadora(this);
    // The out-of-state series can be edited only while the carrier's
    // UTILIZA_SERIE_TRAN_FORA_ESTADO is 1. The flag is read on each show, because the user can
    // change it on the carrier form between two openings of this editor.
    const bool fora = transportadora != nullptr &&
                      transportadora->QryTransportadora->FieldByName("UTILIZA_SERIE_TRAN_FORA_ESTADO")->AsFloat() == 1;
    edtSerieForaEstado->SetEnabled(fora);
    edtSerieForaEstado->SetColor(fora ? ui::clWindow : ui::clMenu);
    // With the flag off, a leftover out-of-state series is dropped when an existing row is opened
    // for change. The state test is needed because a field can be cleared only while the row is
    // being edited; an inserted row starts without the value.
    if (!fora && MainTable != nullptr && MainTable->State() == db::dsEdit)
      MainTable->FieldByName("SERIE_TRANSPORTE_FORA_ESTADO")->Clear();
    if (MainTable != nullptr && !MainTable->FieldByName("SERIE_MDFE")->IsNull()) edtMDFEExit(edtMDFE);
  };
}

// The alignment belongs to the dataset field, not to the edit control, so it also affects other
// controls showing that field. The show handler calls this too, so that a stored series is aligned
// before the user enters the field.
void TF_Entidade2_Transportadora_Serie::edtMDFEExit(rtl::TObject*) {
  if (MainTable != nullptr) MainTable->FieldByName("SERIE_MDFE")->Alignment = db::taRightJustify;
}

void TF_Entidade2_Transportadora_Serie::SpeedButton3Click(rtl::TObject*) {
  Foca(edtNomeEmpresa);
  TF_Entidade2_Transportadora* transportadora = Transportadora(this);
  if (F_PesquisaGlobal5 == nullptr || transportadora == nullptr) return;
  const rtl::Variant empresa = F_PesquisaGlobal5->Open(
      "SELECT CODIGO_EMPRESA \"Código Empresa\", RAZAO_SOCIAL \"Razão Social\" FROM QUELM_FIS.EMPRESA", 1, 2, 1,
      pgWordSearch, "");
  // Leaving the search without a choice keeps the company already in the row.
  if (rtl::VarIsNull(empresa) || rtl::VarIsEmpty(empresa)) return;
  transportadora->qryTransportadora_Serie->FieldByName("CODIGO_EMPRESA")->SetAsFloat(empresa.AsFloat());
  edtNomeEmpresaExit(edtNomeEmpresa);
}

void TF_Entidade2_Transportadora_Serie::edtNomeEmpresaExit(rtl::TObject*) {
  if (MainTable == nullptr) return;
  // RAZAO_SOCIAL comes from the join with the company table and is not among the columns this list
  // writes, so it has to be filled by hand for display. An unknown company code gives an empty
  // name and no message.
  MainTable->FieldByName("RAZAO_SOCIAL")
      ->SetAsString(rtl::VarToStr(PegaCampo("QUELM_FIS.Empresa", "Razao_Social", "Codigo_Empresa", "",
                                            MainTable->FieldByName("CODIGO_EMPRESA")->Value())));
}

// A plain editor with no lookups. Its required fields are checked by qryCNDBeforePost, which moves
// the focus back to the field at fault, so a field added here that must be filled needs a check
// there.
TF_Entidade2_Transportadora_CND::TF_Entidade2_Transportadora_CND(rtl::TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_Entidade2_Transportadora_CND");
  SetCaption("Certidão de Negatividade de Débitos");
  SetBounds(0, 0, 460, 170);
  db::TDataSource* ds = FonteTransportadora(this, "dsCND");
  edtNome = Campo(this, "edtNome", "Número", ds, "NUMERO", 40);
  edtProtocolo = Campo(this, "edtProtocolo", "Protocolo", ds, "PROTOCOLO", 68);
  edtDataValidade = Data(this, "edtDataValidade", "Data Validade", ds, "DATA_VALIDADE", 96);
}

// ---- The carrier form's lists ---------------------------------------------------------------

void TF_Entidade2_Transportadora::CriaSubListas() {
  // Builds the six lists without opening them; AbreSubListas does that once the carrier is known.
  // The page control, the two button panels, the tab sheets used as parents and papel_ must
  // already exist. Each section follows the same path: query, data source, dataset handlers,
  // buttons, grid, popup menu.
  auto fonte = [this](const char* nome, db::TDataSet* d) { return framework::Fonte(this, nome, d); };
  // Gives an inserted row its new key and the current carrier. The carrier is read when the row is
  // inserted, not when the handler is installed, so one handler serves whichever carrier is shown.
  auto chave = [this](db::TQuery* q, const char* coluna, const char* sequencia) {
    q->AfterInsert = [this, coluna, sequencia](db::TDataSet* d) {
      d->FieldByName(coluna)->SetAsFloat(ProximoSequencial(sequencia));
      d->FieldByName("SEQUENCIAL_TRANSPORTADORA")
          ->SetValue(QryTransportadora->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value());
    };
  };
  auto botao = [this](ui::TWinControl* pai, const char* nome, const char* caption, const char* dica, int left) {
    auto* b = framework::Botao(this, pai, nome, caption, dica);
    b->SetBounds(left, 2, 64, 24);
    return b;
  };
  auto grade = [this](ui::TWinControl* pai, const char* nome, db::TDataSource* ds, int left, int top, int width) {
    auto* g = ui::New<ui::TDBGrid>(this, nome, pai);
    g->SetDataSource(ds);
    g->SetBounds(left, top, width, 150);
    return g;
  };

  // Insurance policies, on a page of the CT-e tab.
  auto* seguro = ui::New<ui::TTabSheet>(this, "tbsSeguro");
  seguro->SetPageControl(pgConhecimentoTransporte);
  seguro->SetCaption("Seguro");
  // The button panel already exists elsewhere on the form and is moved to this page, so its
  // Enabled state stays controlled through the same object.
  pnlBotoes->SetParent(seguro);
  pnlBotoes->SetBounds(4, 4, 210, 28);
  // This query gets no after-post handler, unlike the series and freight lists: posting an edited
  // policy leaves it in the cache. The delete button calls Aplica itself, and that call also
  // writes any other policy change still pending.
  qryTransportadora_Seguro = Lista(
      this, "qryTransportadora_Seguro",
      {"SELECT * FROM QUELM_VEN.TRANSPORTADORA_SEGURO WHERE SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA",
       " ORDER BY ID_TRANSPORTADORA_SEGURO"},
      "QUELM_VEN.TRANSPORTADORA_SEGURO", "ID_TRANSPORTADORA_SEGURO",
      {"SEQUENCIAL_TRANSPORTADORA", "DATA_CONTRATO", "DATA_VALIDADE", "NOME_SEGURADORA", "NUMERO_APOLICE",
       "ID_SEGURADORA", "VALOR_LIMITE_APOLICE", "VALOR_LIMITE_FRACIONADO", "DATA_CRIACAO", "USUARIO_CRIACAO"});
  DsQryTransportadora_Seguro = fonte("DsQryTransportadora_Seguro", qryTransportadora_Seguro);
  qryTransportadora_Seguro->AfterInsert = [this](db::TDataSet* d) {
    d->FieldByName("ID_TRANSPORTADORA_SEGURO")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_TRANSPORTADORA_SEGURO"));
    d->FieldByName("SEQUENCIAL_TRANSPORTADORA")
        ->SetValue(QryTransportadora->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value());
    // The integer part of a date-time is the day and the fraction is the time, so 45000.75 (18:00)
    // becomes 45000, midnight of the same day. Contract and validity then start out equal, which
    // the date check accepts.
    const rtl::TDateTime hoje = static_cast<double>(static_cast<int64_t>(DataHoraServidor()));
    d->FieldByName("DATA_CONTRATO")->SetAsDateTime(hoje);
    d->FieldByName("DATA_VALIDADE")->SetAsDateTime(hoje);
  };
  qryTransportadora_Seguro->BeforePost = ui::Bind(this, &TF_Entidade2_Transportadora::qryTransportadora_SeguroBeforePost);
  btnIncluirSeguro = botao(pnlBotoes, "btnIncluirSeguro", "Inclui", "Inclui Seguro", 2);
  btnAlteraSeguro = botao(pnlBotoes, "btnAlteraSeguro", "Altera", "Altera Seguro", 70);
  btnExcluiSeguro = botao(pnlBotoes, "btnExcluiSeguro", "Exclui", "Exclui Seguro", 138);
  btnIncluirSeguro->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnIncluirSeguroClick);
  btnAlteraSeguro->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnAlteraSeguroClick);
  btnExcluiSeguro->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnExcluiSeguroClick);
  popTransferencia_Seguro = ui::New<ui::TPopupMenu>(this, "popTransferencia_Seguro");
  framework::Item(this, popTransferencia_Seguro, "Adiciona2", "&Adiciona", "Ins",
                  ui::Bind(this, &TF_Entidade2_Transportadora::btnIncluirSeguroClick));
  framework::Item(this, popTransferencia_Seguro, "Modifica2", "&Modifica", "Alt+Enter",
                  ui::Bind(this, &TF_Entidade2_Transportadora::btnAlteraSeguroClick));
  framework::Item(this, popTransferencia_Seguro, "Exclui2", "&Exclui", "Ctrl+Del",
                  ui::Bind(this, &TF_Entidade2_Transportadora::btnExcluiSeguroClick));
  grdSeguro = grade(seguro, "grdSeguro", DsQryTransportadora_Seguro, 4, 36, 730);
  Colunas(grdSeguro, {{"Código", "ID_TRANSPORTADORA_SEGURO"},
                      {"Seguradora", "NOME_SEGURADORA"},
                      {"Data Contrato", "DATA_CONTRATO"},
                      {"Data Validade", "DATA_VALIDADE"},
                      {"Nº Apólice", "NUMERO_APOLICE"},
                      {"Valor Garantia Apólice", "VALOR_LIMITE_APOLICE"},
                      {"Valor Garantia Fracionado", "VALOR_LIMITE_FRACIONADO"},
                      {"Usuário", "USUARIO_CRIACAO"},
                      {"Data", "DATA_CRIACAO"}});
  grdSeguro->SetPopupMenu(popTransferencia_Seguro);
  // The grid only shows the policies; changes go through the editor, opened by the buttons, the
  // popup or a double click.
  grdSeguro->SetReadOnly(true);
  grdSeguro->OnDblClick = ui::Bind(this, &TF_Entidade2_Transportadora::grdSeguroDblClick);

  // CT-e series per company, on the page "Configuração por Empresa".
  auto* configuracao = ui::New<ui::TTabSheet>(this, "tbsConfiguracaoEmpresa");
  configuracao->SetPageControl(pgConhecimentoTransporte);
  configuracao->SetCaption("Configuração por Empresa");
  pnlBotoes1->SetParent(configuracao);
  pnlBotoes1->SetBounds(4, 4, 210, 28);
  // One select serves both the CT-e list and the MDF-e list, because both series live in the same
  // row per company. RAZAO_SOCIAL is there for display. The join with EMPRESA is an inner one, so
  // a row needs an existing company to be listed.
  const rtl::TStringList serie = {
      "SELECT TC.SEQUENCIAL_TRANSPORTADORA_CTE, TC.SEQUENCIAL_TRANSPORTADORA, TC.CODIGO_EMPRESA, TC.SERIE_TRANSPORTE,",
      "       TC.SERIE_TRANSPORTE_FORA_ESTADO, TC.SERIE_MDFE, E.RAZAO_SOCIAL",
      "  FROM QUELM_VEN.TRANSPORTADORA_CTE TC, QUELM_VEN.TRANSPORTADORA T, QUELM_FIS.EMPRESA E",
      " WHERE T.SEQUENCIAL_TRANSPORTADORA = TC.SEQUENCIAL_TRANSPORTADORA",
      "   AND E.CODIGO_EMPRESA = TC.CODIGO_EMPRESA",
      "   AND TC.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA", " ORDER BY TC.SEQUENCIAL_TRANSPORTADORA_CTE"};
  // SERIE_MDFE is among the written columns, so saving a CT-e row also writes the MDF-e series as
  // this query last read it. That is why the query is reopened after the MDF-e grid has been
  // edited.
  qryTransportadora_Serie = Lista(this, "qryTransportadora_Serie", serie, "QUELM_VEN.TRANSPORTADORA_CTE",
                                  "SEQUENCIAL_TRANSPORTADORA_CTE",
                                  {"SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPRESA", "SERIE_TRANSPORTE",
                                   "SERIE_TRANSPORTE_FORA_ESTADO", "SERIE_MDFE"});
  dsQryTransportadora_Serie = fonte("dsQryTransportadora_Serie", qryTransportadora_Serie);
  chave(qryTransportadora_Serie, "SEQUENCIAL_TRANSPORTADORA_CTE", "QUELM_VEN.SQ_TRANSPORTADORA_CTE");
  qryTransportadora_Serie->BeforePost = ui::Bind(this, &TF_Entidade2_Transportadora::qryTransportadora_SerieBeforePost);
  // Each posted row is written at once. The cast holds because this handler is installed only on
  // TQuery objects. Deletes do not fire it, so the delete button calls Aplica itself.
  qryTransportadora_Serie->AfterPost = [](db::TDataSet* d) { Aplica(static_cast<db::TQuery*>(d)); };
  btnIncluirconfempresa = botao(pnlBotoes1, "btnIncluirconfempresa", "Inclui", "Inclui Configuração por Empresa", 2);
  btnAlterarconfempresa = botao(pnlBotoes1, "btnAlterarconfempresa", "Altera", "Altera Configuração por Empresa", 70);
  btnExcluirconfempresa = botao(pnlBotoes1, "btnExcluirconfempresa", "Exclui", "Exclui Configuração por Empresa", 138);
  btnIncluirconfempresa->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnIncluirconfempresaClick);
  btnAlterarconfempresa->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnAlterarconfempresaClick);
  btnExcluirconfempresa->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnExcluirconfempresaClick);
  cxgConfigEmpresa = grade(configuracao, "cxgConfigEmpresa", dsQryTransportadora_Serie, 4, 36, 730);
  Colunas(cxgConfigEmpresa, {{"Empresa", "CODIGO_EMPRESA"},
                             {"Razão Social", "RAZAO_SOCIAL"},
                             {"Série", "SERIE_TRANSPORTE"},
                             {"Série Fora Estado", "SERIE_TRANSPORTE_FORA_ESTADO"}});
  cxgConfigEmpresa->SetReadOnly(true);
  PopupMenu6 = MenuDaLista(this, cxgConfigEmpresa, "PopupMenu6",
                    {{"Adiciona6", "&Adiciona", "Ins", &TF_Entidade2_Transportadora::btnIncluirconfempresaClick},
                     {"Modifica6", "&Modifica", "Alt+Enter", &TF_Entidade2_Transportadora::btnAlterarconfempresaClick},
                     {"Exclui6", "&Exclui", "Ctrl+Del", &TF_Entidade2_Transportadora::btnExcluirconfempresaClick}});
  cxgConfigEmpresa->OnDblClick = ui::Bind(this, &TF_Entidade2_Transportadora::cxgConfigEmpresaDblClick);
  cxgConfigEmpresa->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::cxgConfigEmpresaExit);

  // MDF-e series per company: the same table, the series typed in the grid.
  Q_SerieEmpresa = Lista(this, "Q_SerieEmpresa", serie, "QUELM_VEN.TRANSPORTADORA_CTE", "SEQUENCIAL_TRANSPORTADORA_CTE",
                         {"SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPRESA", "SERIE_MDFE"});
  DS_SerieEmpresa = fonte("DS_SerieEmpresa", Q_SerieEmpresa);
  chave(Q_SerieEmpresa, "SEQUENCIAL_TRANSPORTADORA_CTE", "QUELM_VEN.SQ_TRANSPORTADORA_CTE");
  auto* painelMdfe = ui::New<ui::TPanel>(this, "panBotoesManifestoFiscais", tbsManifesto);
  painelMdfe->SetBounds(8, 176, 140, 28);
  B_IncluiSerieEmpresa = botao(painelMdfe, "B_IncluiSerieEmpresa", "Inclui", "Inclui Empresa", 2);
  B_ExcluiSerieEmpresa = botao(painelMdfe, "B_ExcluiSerieEmpresa", "Exclui", "Excluir Empresa", 70);
  B_IncluiSerieEmpresa->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::B_IncluiSerieEmpresaClick);
  B_ExcluiSerieEmpresa->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::B_ExcluiSerieEmpresaClick);
  cxGridSerieEmpresa = grade(tbsManifesto, "cxGridSerieEmpresa", DS_SerieEmpresa, 8, 208, 500);
  Colunas(cxGridSerieEmpresa, {{"Empresa", "CODIGO_EMPRESA"}, {"Razão Social", "RAZAO_SOCIAL"}, {"Série", "SERIE_MDFE"}});
  // Company and name are fixed once the row exists, which leaves the series as the one column to
  // type in. Another company is chosen through the include button's search.
  cxGridSerieEmpresa->Columns()[0]->SetReadOnly(true);
  cxGridSerieEmpresa->Columns()[1]->SetReadOnly(true);
  PopUpGrid = MenuDaLista(this, cxGridSerieEmpresa, "PopUpGrid",
                   {{"AdicionaMdfe", "&Adiciona", "Ins", &TF_Entidade2_Transportadora::B_IncluiSerieEmpresaClick},
                    {"ExcluiMdfe", "&Exclui", "Ctrl+Del", &TF_Entidade2_Transportadora::B_ExcluiSerieEmpresaClick}});
  cxGridSerieEmpresa->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::cxGridSerieEmpresaExit);

  // Clearance certificates.
  auto* cnd = ui::New<ui::TTabSheet>(this, "tbsCND");
  cnd->SetPageControl(pgConhecimentoTransporte);
  cnd->SetCaption("CND");
  Panel8 = ui::New<ui::TPanel>(this, "Panel8", cnd);
  Panel8->SetBounds(4, 4, 210, 28);
  // The newest validity comes first. Only the CND table's own columns are selected, and the joins
  // with carrier and entity restrict the rows to those whose parents exist.
  qryCND = Lista(this, "qryCND",
                 {"SELECT CND.* FROM QUELM_VEN.TRANSPORTADORA_CND CND, QUELM_VEN.TRANSPORTADORA TRA,",
                  "       QUELM_VEN.ENTIDADE ENT",
                  " WHERE TRA.SEQUENCIAL_TRANSPORTADORA = CND.SEQUENCIAL_TRANSPORTADORA",
                  "   AND ENT.ID_ENTIDADE = TRA.ID_ENTIDADE",
                  "   AND TRA.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA", " ORDER BY CND.DATA_VALIDADE DESC"},
                 "QUELM_VEN.TRANSPORTADORA_CND", "ID_TRANSPORTADORA_CND",
                 {"SEQUENCIAL_TRANSPORTADORA", "NUMERO", "PROTOCOLO", "DATA_VALIDADE"});
  dsCND = fonte("dsCND", qryCND);
  qryCND->AfterInsert = [this](db::TDataSet* d) {
    d->FieldByName("ID_TRANSPORTADORA_CND")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_TRANSPORTADORA_CND"));
    d->FieldByName("SEQUENCIAL_TRANSPORTADORA")
        ->SetValue(QryTransportadora->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value());
    // A new certificate is proposed as valid for 30 days from the server's date, with the time cut
    // off: 45000.75 gives 45030.
    d->FieldByName("DATA_VALIDADE")->SetAsDateTime(static_cast<double>(static_cast<int64_t>(DataHoraServidor())) + 30);
  };
  qryCND->BeforePost = ui::Bind(this, &TF_Entidade2_Transportadora::qryCNDBeforePost);
  btnIncluirCND = botao(Panel8, "btnIncluirCND", "Inclui", "Inclui CND", 2);
  btnAlterarCND = botao(Panel8, "btnAlterarCND", "Altera", "Altera CND", 70);
  btnExcluiCND = botao(Panel8, "btnExcluiCND", "Exclui", "Exclui CND", 138);
  btnIncluirCND->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnIncluirCNDClick);
  btnAlterarCND->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnAlterarCNDClick);
  btnExcluiCND->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::btnExcluiCNDClick);
  grdCND = grade(cnd, "grdCND", dsCND, 4, 36, 730);
  Colunas(grdCND, {{"Número", "NUMERO"}, {"Protocolo", "PROTOCOLO"}, {"Validade", "DATA_VALIDADE"}});
  grdCND->SetReadOnly(true);
  PopupMenu7 = MenuDaLista(this, grdCND, "PopupMenu7",
                    {{"Adiciona7", "&Adiciona", "Ins", &TF_Entidade2_Transportadora::btnIncluirCNDClick},
                     {"Modifica7", "&Modifica", "Alt+Enter", &TF_Entidade2_Transportadora::btnAlterarCNDClick},
                     {"Exclui7", "&Exclui", "Ctrl+Del", &TF_Entidade2_Transportadora::btnExcluiCNDClick}});
  grdCND->OnDblClick = ui::Bind(this, &TF_Entidade2_Transportadora::grdCNDDblClick);

  // Purchase-freight apportionment ("Frete Compra").
  Q_Rateio_Frete_Compra = Lista(
      this, "Q_Rateio_Frete_Compra",
      {"SELECT /*PRG # 6003*/ R.*, E1.CODIGO_ESPECIE CODIGO_ESPECIE1, E2.CODIGO_ESPECIE CODIGO_ESPECIE2",
       "  FROM QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA R, QUELM_FIN.ESPECIE_TITULO E1, QUELM_FIN.ESPECIE_TITULO E2",
       " WHERE R.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA",
       "   AND E1.SEQUENCIAL_ESPECIE_TITULO (+) = R.ESPECIE1", "   AND E2.SEQUENCIAL_ESPECIE_TITULO (+) = R.ESPECIE2"},
      "QUELM_VEN.RATEIO_VALOR_FRETE_COMPRA", "ID_RATEIO_VALOR_FRETE_COMPRA",
      {"SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPRESA", "PERCENTUAL1", "ESPECIE1", "PERCENTUAL2", "ESPECIE2"},
      "/*PRG # 6003*/");
  DS_Rateio_Frete_Compra = fonte("DS_Rateio_Frete_Compra", Q_Rateio_Frete_Compra);
  // Takes the handler of the carrier's own data source, so a change in this list triggers the same
  // reaction as a change in the carrier row. papel_ and its handler must therefore be set before
  // this runs.
  DS_Rateio_Frete_Compra->OnDataChange = papel_->Fonte->OnDataChange;
  Q_Rateio_Frete_Compra->AfterInsert = [this](db::TDataSet* d) {
    d->FieldByName("ID_RATEIO_VALOR_FRETE_COMPRA")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_RATEIO_VALOR_FRETE_COMPRA"));
    d->FieldByName("SEQUENCIAL_TRANSPORTADORA")
        ->SetValue(QryTransportadora->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value());
    // The whole freight starts on the first species. To use the second share the first must be
    // lowered: 80 and 20 pass the check, while 100 and 20 add up to 120 and are refused.
    d->FieldByName("PERCENTUAL1")->SetAsInteger(100);
    d->FieldByName("PERCENTUAL2")->SetAsInteger(0);
  };
  Q_Rateio_Frete_Compra->BeforePost = ui::Bind(this, &TF_Entidade2_Transportadora::Q_Rateio_Frete_CompraBeforePost);
  // There is no after-delete counterpart on this list, so b_exclui_rateioClick applies the
  // deletion itself.
  Q_Rateio_Frete_Compra->AfterPost = [](db::TDataSet* d) { Aplica(static_cast<db::TQuery*>(d)); };
  auto* rateio = ui::New<ui::TGroupBox>(this, "gbRateio", TabSheet1);
  rateio->SetCaption("Rateio Valores do Frete sobre Compras");
  rateio->SetBounds(4, 256, 740, 180);
  b_adiciona_rateio = botao(rateio, "b_adiciona_rateio", "&Adiciona", "", 8);
  b_exclui_rateio = botao(rateio, "b_exclui_rateio", "&Exclui", "", 76);
  b_adiciona_rateio->SetTop(16);
  b_exclui_rateio->SetTop(16);
  b_adiciona_rateio->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::b_adiciona_rateioClick);
  b_exclui_rateio->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::b_exclui_rateioClick);
  DBGrid1 = grade(rateio, "DBGrid1", DS_Rateio_Frete_Compra, 8, 44, 720);
  DBGrid1->SetHeight(130);
  // The column numbers matter: 2 and 4 are the species codes the before-post check returns to, and
  // 3 is where the column exit moves after the first species.
  Colunas(DBGrid1, {{"Empresa", "CODIGO_EMPRESA"},
                    {"% ", "PERCENTUAL1"},
                    {"Espécie", "CODIGO_ESPECIE1"},
                    {"%", "PERCENTUAL2"},
                    {"Espécie", "CODIGO_ESPECIE2"}});
  PopupMenu4 = MenuDaLista(this, DBGrid1, "PopupMenu4",
                    {{"Adiciona4", "&Adiciona", "Ins", &TF_Entidade2_Transportadora::b_adiciona_rateioClick},
                     {"Exclui4", "&Exclui", "Ctrl+Del", &TF_Entidade2_Transportadora::b_exclui_rateioClick}});
  DBGrid1->OnKeyDown = ui::Bind(this, &TF_Entidade2_Transportadora::DBGrid1KeyDown);
  DBGrid1->OnColExit = ui::Bind(this, &TF_Entidade2_Transportadora::DBGrid1ColExit);
  // The format is set after every open because the fields exist only from then on and may be
  // created anew on a reopen. "0.###" shows 100 as 100 and 12.5 with one decimal place.
  Q_Rateio_Frete_Compra->AfterOpen = [](db::TDataSet* d) {
    for (const char* c : {"PERCENTUAL1", "PERCENTUAL2"})
      if (auto* f = dynamic_cast<db::TNumericField*>(d->FieldByName(c))) f->DisplayFormat = "0.###";
  };

  // Sale freight per company ("Frete Venda", page "Frete").
  Q_Transportadora_Frete_Venda = Lista(
      this, "Q_Transportadora_Frete_Venda",
      {"SELECT FV.*, EM.RAZAO_SOCIAL NOME_EMPRESA, C.DESCRICAO DESCRICAO_CALCULO_FRETE,",
       "       CT.DESCRICAO DESCRICAO_CALCULO_TRANSBORDO",
       "  FROM QUELM_VEN.TRANSPORTADORA_FRETE_VENDA FV, QUELM_FIS.EMPRESA EM, QUELM_VEN.CALCULO_FRETE C,",
       "       QUELM_VEN.CALCULO_FRETE CT",
       " WHERE EM.CODIGO_EMPRESA = FV.CODIGO_EMPRESA", "   AND C.ID_CALCULO_FRETE = FV.ID_CALCULO_FRETE",
       "   AND CT.ID_CALCULO_FRETE (+) = FV.ID_CALCULO_TRANSBORDO",
       "   AND FV.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA", " ORDER BY FV.CODIGO_EMPRESA"},
      "QUELM_VEN.TRANSPORTADORA_FRETE_VENDA", "ID_TRANSPORTADORA_FRETE_VENDA",
      {"SEQUENCIAL_TRANSPORTADORA", "CODIGO_EMPRESA", "ID_CALCULO_FRETE", "ID_CALCULO_TRANSBORDO"});
  DS_Transportadora_Frete_Venda = fonte("DS_Transportadora_Frete_Venda", Q_Transportadora_Frete_Venda);
  chave(Q_Transportadora_Frete_Venda, "ID_TRANSPORTADORA_FRETE_VENDA", "QUELM_VEN.SQ_TRANSPORTADORA_FRETE_VENDA");
  Q_Transportadora_Frete_Venda->BeforePost =
      ui::Bind(this, &TF_Entidade2_Transportadora::Q_Transportadora_Frete_VendaBeforePost);
  Q_Transportadora_Frete_Venda->AfterPost = [](db::TDataSet* d) { Aplica(static_cast<db::TQuery*>(d)); };
  // Deletes are written by this handler, so b_excluiClick needs no call to Aplica. Adding one
  // there would run a second, empty pass.
  Q_Transportadora_Frete_Venda->AfterDelete = [](db::TDataSet* d) { Aplica(static_cast<db::TQuery*>(d)); };
  auto* painelVenda = ui::New<ui::TPanel>(this, "pnlFreteVenda", TabSheetFrete);
  painelVenda->SetBounds(4, 4, 210, 28);
  b_adiciona = botao(painelVenda, "b_adiciona", "A&diciona", "", 2);
  b_modifica = botao(painelVenda, "b_modifica", "M&odifica", "", 70);
  b_exclui = botao(painelVenda, "b_exclui", "E&xclui", "", 138);
  b_adiciona->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::b_adicionaClick);
  b_modifica->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::b_modificaClick);
  b_exclui->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::b_excluiClick);
  DBGrid2 = grade(TabSheetFrete, "DBGrid2", DS_Transportadora_Frete_Venda, 4, 36, 730);
  DBGrid2->SetHeight(130);
  Colunas(DBGrid2, {{"Empresa", "CODIGO_EMPRESA"},
                    {"Nome", "NOME_EMPRESA"},
                    {"Método Cálculo", "ID_CALCULO_FRETE"},
                    {"Descrição", "DESCRICAO_CALCULO_FRETE"},
                    {"Método Transbordo", "ID_CALCULO_TRANSBORDO"},
                    {"Descrição Cálculo Transbordo", "DESCRICAO_CALCULO_TRANSBORDO"}});
  // Columns 0, 2 and 4 are the company, the method and the transshipment method, the three for
  // which DBGrid2EditButtonClick has a search. They have to be renumbered if the list above
  // changes order.
  for (int i : {0, 2, 4}) DBGrid2->Columns()[i]->SetButtonStyle(ui::TColumnButtonStyle::cbsEllipsis);
  Lbl_StatusGrid2 = framework::Rotulo(this, TabSheetFrete, "Lbl_StatusGrid2", " ");
  Lbl_StatusGrid2->SetBounds(4, 170, 300, 13);
  PopupMenu5 = MenuDaLista(this, DBGrid2, "PopupMenu5",
                    {{"Adiciona5", "&Adiciona", "Ins", &TF_Entidade2_Transportadora::b_adicionaClick},
                     {"Modifica5", "&Modifica", "Alt+Enter", &TF_Entidade2_Transportadora::b_modificaClick},
                     {"Exclui5", "&Exclui", "Ctrl+Del", &TF_Entidade2_Transportadora::b_excluiClick}});
  DBGrid2->OnColEnter = ui::Bind(this, &TF_Entidade2_Transportadora::DBGrid2ColEnter);
  DBGrid2->OnColExit = ui::Bind(this, &TF_Entidade2_Transportadora::DBGrid2ColExit);
  DBGrid2->OnKeyDown = ui::Bind(this, &TF_Entidade2_Transportadora::DBGrid2KeyDown);
  DBGrid2->OnEditButtonClick = ui::Bind(this, &TF_Entidade2_Transportadora::DBGrid2EditButtonClick);
}

// Points the lists at the current carrier and reads them. A parameter change takes effect only on
// the next open, hence close, set, open. Closing discards cached rows not yet applied, so pending
// changes must be written before this is called.
void TF_Entidade2_Transportadora::AbreSubListas() {
  const rtl::Variant transportadora = QryTransportadora->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value();
  for (db::TQuery* q : {Q_Rateio_Frete_Compra, Q_Transportadora_Frete_Venda, qryTransportadora_Seguro,
                        qryTransportadora_Serie, qryCND, Q_SerieEmpresa}) {
    q->Close();
    q->ParamByName("SEQUENCIAL_TRANSPORTADORA")->SetValue(transportadora);
    q->Open();
  }
  // Set after the open, when the fields exist. The values are shown with grouped thousands and two
  // decimals; a field of another type is skipped by the cast.
  for (const char* c : {"VALOR_LIMITE_APOLICE", "VALOR_LIMITE_FRACIONADO"})
    if (auto* f = dynamic_cast<db::TNumericField*>(qryTransportadora_Seguro->FieldByName(c))) f->DisplayFormat = ",#0.00";
}

// Called before a list's editor opens or a row is deleted. Pending carrier changes are posted
// first, then the carrier goes back into edit so the user can carry on. If that post is refused by
// an exception, the calling button handler stops there and the list is left untouched.
void TF_Entidade2_Transportadora::PreparaSubLista() {
  if (Editando()) QryTransportadora->Post();
  QryTransportadora->Edit();
}

void TF_Entidade2_Transportadora::FormClose(rtl::TObject* Sender, ui::TCloseAction& Action) {
  papel_->FormClose(Sender, Action);
  // These two lists are edited directly in their grids, so a row can still be open when the form
  // closes. Posting it runs the before-post check, and their after-post handler then writes it.
  for (db::TQuery* q : {Q_Rateio_Frete_Compra, Q_Transportadora_Frete_Venda})
    if (q->Active() && (q->State() == db::dsEdit || q->State() == db::dsInsert)) q->Post();
}

// ---- Insurance -------------------------------------------------------------------------

bool TF_Entidade2_Transportadora::PermissaoSeguro() {
  // Closed and reopened on every call, so a permission changed meanwhile counts at once. No row
  // for the employee is treated like a zero: the warning is shown and the result is false.
  Q_PermissaoFuncionario->Close();
  Q_PermissaoFuncionario->Open();
  if (Q_PermissaoFuncionario->IsEmpty() ||
      Q_PermissaoFuncionario->FieldByName("PERMITE_ALTERAR_DADOS_SEGURO")->AsFloat() == 0) {
    Aviso("Atenção! Usuário sem permissão para editar dados do seguro!");
    return false;
  }
  return true;
}

void TF_Entidade2_Transportadora::btnIncluirSeguroClick(rtl::TObject*) {
  if (!btnIncluirSeguro->Enabled() || !PermissaoSeguro()) return;
  PreparaSubLista();
  F_Entidade2_Transportadora_Seguro->NovoRegistro(qryTransportadora_Seguro);
}

void TF_Entidade2_Transportadora::btnAlteraSeguroClick(rtl::TObject*) {
  // The permission is tested last, so an empty list or a disabled button ends quietly without a
  // query or a warning.
  if (!btnAlteraSeguro->Enabled() || qryTransportadora_Seguro->IsEmpty() || !PermissaoSeguro()) return;
  PreparaSubLista();
  F_Entidade2_Transportadora_Seguro->AlteraRegistro(qryTransportadora_Seguro);
}

void TF_Entidade2_Transportadora::btnExcluiSeguroClick(rtl::TObject*) {
  if (!btnExcluiSeguro->Enabled() || qryTransportadora_Seguro->IsEmpty() || !PermissaoSeguro()) return;
  PreparaSubLista();
  if (!Pergunta("Deseja excluir o Seguro?")) return;
  // Delete only marks the row in the cache; the Aplica call below sends it to the database.
  qryTransportadora_Seguro->Delete();
  Aplica(qryTransportadora_Seguro);
}

void TF_Entidade2_Transportadora::qryTransportadora_SeguroBeforePost(db::TDataSet* DataSet) {
  // The permission was already tested by the button, but it is asked again here because a post can
  // also come from somewhere other than the buttons.
  if (!PermissaoSeguro()) rtl::Abort();
  TF_Entidade2_Transportadora_Seguro* e = F_Entidade2_Transportadora_Seguro;
  // Abort raises, so this never returns to the check that called it. Each test below can therefore
  // rely on the ones above: the dates are compared only once both are known to be filled.
  auto recusa = [](const char* texto, ui::TWinControl* c) {
    Aviso(texto);
    Foca(c);
    rtl::Abort();
  };
  auto campo = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  if (campo("ID_SEGURADORA")->IsNull() || campo("ID_SEGURADORA")->AsFloat() == 0)
    recusa("ATENÇÃO! É necessário informar a Seguradora, por favor verifique.", e ? e->edtSeguradora : nullptr);
  if (rtl::Trim(campo("NUMERO_APOLICE")->AsString()).empty())
    recusa("ATENÇÃO! É necessário informar o Número da Apólice, por favor verifique.",
           e ? e->edtNumeroApolice : nullptr);
  if (campo("DATA_CONTRATO")->IsNull())
    recusa("ATENÇÃO! É necessário informar a Data do Contrato, por favor verifique.", e ? e->dEdtDataContrato : nullptr);
  if (campo("DATA_VALIDADE")->IsNull())
    recusa("ATENÇÃO! É necessário informar a Data de Validade, por favor verifique.", e ? e->dEdtDataValidade : nullptr);
  // Equal dates pass, as in a new row where both start as today. Only a validity before the
  // contract date is refused.
  if (campo("DATA_VALIDADE")->AsDateTime() < campo("DATA_CONTRATO")->AsDateTime())
    recusa("ATENÇÃO! A Data do Contrato não pode ser maior que a Data de Validade, por favor verifique.",
           e ? e->dEdtDataContrato : nullptr);
  // Set on every post, edits included, so despite the column names the two values show who last
  // saved the policy and when.
  campo("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
  campo("USUARIO_CRIACAO")->SetAsString(UsuarioAtual());
  // The duplicate search runs only for a new row or when the insurer or validity changed. Without
  // this test, saving any other change would find the row's own stored copy, which has the same
  // insurer and date, and refuse it.
  const bool mudou = DataSet->State() == db::dsInsert ||
                     rtl::VarToStr(campo("ID_SEGURADORA")->OldValue()) != campo("ID_SEGURADORA")->AsString() ||
                     rtl::VarToStr(campo("DATA_VALIDADE")->OldValue()) != campo("DATA_VALIDADE")->AsString();
  if (mudou) {
    // Looks for a policy of the same carrier and insurer valid until the same day or later. With
    // one stored until 31 December, a new one until 30 June is refused, and so is one until 31
    // December; one until 1 January passes.
    std::unique_ptr<db::TQuery> q = ConsultaCurta(
        {"SELECT 1 FROM QUELM_VEN.TRANSPORTADORA_SEGURO WHERE SEQUENCIAL_TRANSPORTADORA = :T",
         "   AND ID_SEGURADORA = :S AND DATA_VALIDADE >= :V"});
    q->ParamByName("T")->SetValue(campo("SEQUENCIAL_TRANSPORTADORA")->Value());
    q->ParamByName("S")->SetValue(campo("ID_SEGURADORA")->Value());
    q->ParamByName("V")->SetAsDateTime(campo("DATA_VALIDADE")->AsDateTime());
    q->Open();
    if (!q->IsEmpty()) {
      Aviso("Atenção! Já possui um seguro cadastrado com a data de validade posterior a esta! ");
      rtl::Abort();
    }
  }
}

// ---- CT-e series per company --------------------------------------------------------------
// Its buttons, popup entries and double click act only while the CT-e
// switch leaves their panel enabled.

void TF_Entidade2_Transportadora::btnIncluirconfempresaClick(rtl::TObject*) {
  // The panel is tested as well as the button, because the popup shortcut and the double click
  // reach this handler without going through the panel.
  if (!btnIncluirconfempresa->Enabled() || !pnlBotoes1->Enabled()) return;
  PreparaSubLista();
  F_Entidade2_Transportadora_Serie->NovoRegistro(qryTransportadora_Serie);
}

void TF_Entidade2_Transportadora::btnAlterarconfempresaClick(rtl::TObject*) {
  if (!btnAlterarconfempresa->Enabled() || !pnlBotoes1->Enabled() || qryTransportadora_Serie->IsEmpty()) return;
  PreparaSubLista();
  F_Entidade2_Transportadora_Serie->AlteraRegistro(qryTransportadora_Serie);
}

void TF_Entidade2_Transportadora::btnExcluirconfempresaClick(rtl::TObject*) {
  if (!btnExcluirconfempresa->Enabled() || !pnlBotoes1->Enabled() || qryTransportadora_Serie->IsEmpty()) return;
  PreparaSubLista();
  if (!Pergunta("Deseja excluir a Série?")) return;
  db::TQuery* q = qryTransportadora_Serie;
  // The handler is taken off for the duration, so the post in the second branch does not apply the
  // change by itself. Both branches then share the single Aplica call below.
  q->AfterPost = nullptr;
  try {
    // The row also holds the company's MDF-e series. With none set it can be deleted outright;
    // otherwise only the CT-e series are emptied and the row stays, so the MDF-e page keeps its
    // entry.
    if (q->FieldByName("SERIE_MDFE")->IsNull()) {
      q->Delete();
    } else {
      Informa("Atenção as Séries da empresa " + q->FieldByName("CODIGO_EMPRESA")->AsString() +
              " serão apenas modificadas para vazia, e não poderão ser excluídas,pois existe série MDFe configurada "
              "para esta mesma empresa na aba \"Manifesto de Documentos Fiscais\"");
      q->Edit();
      q->FieldByName("SERIE_TRANSPORTE")->Clear();
      q->FieldByName("SERIE_TRANSPORTE_FORA_ESTADO")->Clear();
      q->Post();
    }
    Aplica(q);
  } catch (...) {
    // The handler is put back on the error path as well. Otherwise every later edit in this list
    // would stay in the cache without being written.
    q->AfterPost = [](db::TDataSet* d) { Aplica(static_cast<db::TQuery*>(d)); };
    throw;
  }
  q->AfterPost = [](db::TDataSet* d) { Aplica(static_cast<db::TQuery*>(d)); };
}

void TF_Entidade2_Transportadora::qryTransportadora_SerieBeforePost(db::TDataSet* DataSet) {
  // The out-of-state series is required only while the carrier's flag is 1, the same condition
  // under which the editor enables the field. Null, blank and "0" all count as not informed.
  if (QryTransportadora->FieldByName("UTILIZA_SERIE_TRAN_FORA_ESTADO")->AsFloat() != 1) return;
  db::TField* fora = DataSet->FieldByName("SERIE_TRANSPORTE_FORA_ESTADO");
  if (fora->IsNull() || rtl::Trim(fora->AsString()).empty() || fora->AsString() == "0") {
    Informa("ATENÇÃO: É necessário informar o campo \"Série Fora do Estado\"!");
    rtl::Abort();
  }
}

// ---- MDF-e series per company -------------------------------------------------------------

void TF_Entidade2_Transportadora::B_IncluiSerieEmpresaClick(rtl::TObject*) {
  if (F_PesquisaGlobal5 == nullptr) return;
  const rtl::Variant empresa = F_PesquisaGlobal5->Open(
      "SELECT E.CODIGO_EMPRESA \"Código Empresa\", E.RAZAO_SOCIAL \"Razão Social\" FROM QUELM_FIS.EMPRESA E "
      "WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.TRANSPORTADORA_CTE C WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA "
      "AND C.SEQUENCIAL_TRANSPORTADORA = " +
          rtl::FloatToStr(CampoEntidade("CODIGO_ENTIDADE").AsFloat()) + ")",
      1, 1, 1, pgWordSearch, "");
  if (rtl::VarIsNull(empresa) || rtl::VarIsEmpty(empresa)) return;
  // Append fires the after-insert handler, which sets the key and the carrier, so just the company
  // and its name are filled here. The post leaves the row in the cache; leaving the grid writes it
  // after the user has typed the series.
  Q_SerieEmpresa->Append();
  Q_SerieEmpresa->FieldByName("CODIGO_EMPRESA")->SetValue(empresa);
  Q_SerieEmpresa->FieldByName("RAZAO_SOCIAL")
      ->SetAsString(rtl::VarToStr(PegaCampo("QUELM_FIS.EMPRESA", "Razao_Social", "CODIGO_EMPRESA", "", empresa)));
  Q_SerieEmpresa->Post();
  // The list may just have gained its first row, so the delete button is enabled again.
  HabilitaExclusaoSerieEmpresa();
}

void TF_Entidade2_Transportadora::B_ExcluiSerieEmpresaClick(rtl::TObject*) {
  if (Q_SerieEmpresa->IsEmpty()) return;
  if (ui::MessageDlg("Excluir o Registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // The mirror of the CT-e delete: a row that still carries a transport series is kept. With CT-e
  // series 1 and MDF-e series 2, the row remains with 1 and an empty MDF-e series. The test uses
  // the values this query read, so the query must be fresh after changes on the CT-e page.
  if (Q_SerieEmpresa->FieldByName("SERIE_TRANSPORTE")->IsNull() &&
      Q_SerieEmpresa->FieldByName("SERIE_TRANSPORTE_FORA_ESTADO")->IsNull()) {
    Q_SerieEmpresa->Delete();
  } else {
    Informa("Atenção a Série MDFe da empresa " + Q_SerieEmpresa->FieldByName("CODIGO_EMPRESA")->AsString() +
            " será apenas modificada para vazia, e não poderá ser excluída pois existe série configurada para esta "
            "mesma empresa na aba \"Conhecimento de Transporte\"");
    Q_SerieEmpresa->Edit();
    Q_SerieEmpresa->FieldByName("SERIE_MDFE")->Clear();
    Q_SerieEmpresa->Post();
  }
  // Needed in both branches, since neither Delete nor Post writes anything on this query. It also
  // writes other MDF-e rows still pending.
  Aplica(Q_SerieEmpresa);
  HabilitaExclusaoSerieEmpresa();
}

void TF_Entidade2_Transportadora::HabilitaExclusaoSerieEmpresa() {
  // Active is tested first because a closed query has no rows to ask about. Called after each
  // change in the number of rows made here.
  B_ExcluiSerieEmpresa->SetEnabled(Q_SerieEmpresa->Active() && !Q_SerieEmpresa->IsEmpty());
}

// ---- CND -------------------------------------------------------------------------------

void TF_Entidade2_Transportadora::btnIncluirCNDClick(rtl::TObject*) {
  // A new certificate has its key, carrier and proposed validity filled in by the query's
  // after-insert handler, so the editor opens with a date already set.
  if (!btnIncluirCND->Enabled()) return;
  PreparaSubLista();
  F_Entidade2_Transportadora_CND->NovoRegistro(qryCND);
}

void TF_Entidade2_Transportadora::btnAlterarCNDClick(rtl::TObject*) {
  if (!btnAlterarCND->Enabled() || qryCND->IsEmpty()) return;
  PreparaSubLista();
  F_Entidade2_Transportadora_CND->AlteraRegistro(qryCND);
}

void TF_Entidade2_Transportadora::btnExcluiCNDClick(rtl::TObject*) {
  if (!btnExcluiCND->Enabled() || qryCND->IsEmpty()) return;
  PreparaSubLista();
  if (!Pergunta("Deseja excluir o CND?")) return;
  qryCND->Delete();
  // The query has no after-delete handler, so the deletion is sent from here.
  Aplica(qryCND);
}

void TF_Entidade2_Transportadora::qryCNDBeforePost(db::TDataSet* DataSet) {
  // The checks run in the order of the fields on the editor, and the first one that fails ends the
  // post, because Abort raises. A number or protocol made up of spaces counts as empty.
  TF_Entidade2_Transportadora_CND* e = F_Entidade2_Transportadora_CND;
  auto recusa = [](const char* texto, ui::TWinControl* c) {
    Aviso(texto);
    Foca(c);
    rtl::Abort();
  };
  if (rtl::Trim(DataSet->FieldByName("NUMERO")->AsString()).empty())
    recusa("ATENÇÃO! É necessário informar o Número da CND, por favor verifique.", e ? e->edtNome : nullptr);
  if (rtl::Trim(DataSet->FieldByName("PROTOCOLO")->AsString()).empty())
    recusa("ATENÇÃO! É necessário informar o Número da Protocolo, por favor verifique.", e ? e->edtProtocolo : nullptr);
  if (DataSet->FieldByName("DATA_VALIDADE")->IsNull())
    recusa("ATENÇÃO! É necessário informar a Data de Validade, por favor verifique.", e ? e->edtDataValidade : nullptr);
}

// ---- Purchase-freight apportionment ----------------------------------------------------------

void TF_Entidade2_Transportadora::b_adiciona_rateioClick(rtl::TObject*) {
  // The carrier must be stored first, since the new row carries its key and is written as soon as
  // it is posted. If saving the carrier fails, no row is added.
  if (!b_adiciona_rateio->Enabled() || !GravaTransportadoraNova()) return;
  Q_Rateio_Frete_Compra->Append();
  FocaPrimeiraColuna(DBGrid1);
}

void TF_Entidade2_Transportadora::b_exclui_rateioClick(rtl::TObject*) {
  if (!b_exclui_rateio->Enabled() || Q_Rateio_Frete_Compra->IsEmpty()) return;
  Q_Rateio_Frete_Compra->Delete();
  Aplica(Q_Rateio_Frete_Compra);
}

void TF_Entidade2_Transportadora::Q_Rateio_Frete_CompraBeforePost(db::TDataSet* DataSet) {
  auto campo = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  // The grid placed on the refused column (its column exit does not run).
  auto coluna = [this](int indice) {
    saindoColunaRateio_ = true;
    try {
      DBGrid1->SetSelectedIndex(indice);
    } catch (...) {
      // The flag is lowered on the error path too. If it stayed set, the column exit would return
      // at once from then on and typed species codes would no longer be handled.
      saindoColunaRateio_ = false;
      throw;
    }
    saindoColunaRateio_ = false;
  };
  // An empty percentage counts as 0. A total below 100 is accepted, so 60 and 30 pass while 70 and
  // 40 are refused.
  if (campo("PERCENTUAL1")->AsFloat() + campo("PERCENTUAL2")->AsFloat() > 100) {
    Informa("Atenção! O percentual não pode ultrapassar 100%");
    rtl::Abort();
  }
  if (campo("CODIGO_EMPRESA")->IsNull()) {
    Aviso("É necessário informar a empresa !");
    coluna(0);
    rtl::Abort();
  }
  const std::tuple<const char*, const char*, int> especies[] = {{"CODIGO_ESPECIE1", "ESPECIE1", 2},
                                                                {"CODIGO_ESPECIE2", "ESPECIE2", 4}};
  for (const auto& [codigo, especie, indice] : especies) {
    // Only a code that differs from the stored species is resolved. Rows whose species came from
    // the F3 search, or was not touched, skip the lookup and keep their id.
    if (!EspecieDigitada(campo(codigo), campo(especie))) continue;
    const rtl::Variant id = PegaCampo("QUELM_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                                      campo(codigo)->Value());
    // The focus goes back to the code at fault (column 2 or 4) and the post stops, so a row never
    // gets written with a code that has no species.
    if (rtl::VarIsNull(id)) {
      Aviso("Espécie não encontrada !");
      coluna(indice);
      rtl::Abort();
    }
    campo(especie)->SetValue(id);
  }
}

// ---- Sale freight per company ---------------------------------------------------------------

void TF_Entidade2_Transportadora::b_adicionaClick(rtl::TObject*) {
  // As in the apportionment list, a new carrier is saved before its first row is added, because
  // the row refers to the carrier's key.
  if (!b_adiciona->Enabled() || !GravaTransportadoraNova()) return;
  Q_Transportadora_Frete_Venda->Insert();
  FocaPrimeiraColuna(DBGrid2);
}

void TF_Entidade2_Transportadora::b_modificaClick(rtl::TObject*) {
  if (!b_modifica->Enabled() || Q_Transportadora_Frete_Venda->IsEmpty() || !GravaTransportadoraNova()) return;
  Q_Transportadora_Frete_Venda->Edit();
  FocaPrimeiraColuna(DBGrid2);
}

void TF_Entidade2_Transportadora::b_excluiClick(rtl::TObject*) {
  if (!b_exclui->Enabled() || Q_Transportadora_Frete_Venda->IsEmpty()) return;
  if (ui::Application->MessageBox("Deseja excluir o registro?", "Atenção", ui::MB_YESNO | ui::MB_ICONWARNING) !=
      ui::IDYES)
    return;
  // The after-delete handler of this query writes the deletion.
  Q_Transportadora_Frete_Venda->Delete();
}

void TF_Entidade2_Transportadora::Q_Transportadora_Frete_VendaBeforePost(db::TDataSet* DataSet) {
  auto campo = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  if (campo("CODIGO_EMPRESA")->IsNull() || campo("ID_CALCULO_FRETE")->IsNull()) {
    // A row without company or method is dropped silently rather than refused. Moving through the
    // grid can open a row the user never meant to fill, and cancelling it lets them leave without
    // a message.
    DataSet->Cancel();
    rtl::Abort();
  }
  const rtl::Variant metodo =
      PegaCampo("QUELM_VEN.CALCULO_FRETE", "DESCRICAO", "ID_CALCULO_FRETE", "", campo("ID_CALCULO_FRETE")->Value());
  // A method that does not exist and one whose description is blank are both refused here, because
  // the test is made on the trimmed description.
  if (rtl::Trim(rtl::VarToStr(metodo)).empty()) {
    ui::Application->MessageBox("Método Calculo Informado não cadastrado!", "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
    rtl::Abort();
  }
  const rtl::Variant empresa =
      PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", campo("CODIGO_EMPRESA")->Value());
  if (rtl::VarIsNull(empresa)) {
    ui::Application->MessageBox("Empresa Informada não cadastrada!", "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
    rtl::Abort();
  }
  // The name and description come from joined tables and are not saved; setting them keeps the
  // grid right until the list is read again.
  campo("NOME_EMPRESA")->SetValue(empresa);
  campo("DESCRICAO_CALCULO_FRETE")->SetValue(metodo);
}

// ---- The lists' grids ----------------------------------------------------------------------

bool TF_Entidade2_Transportadora::GravaTransportadoraNova() {
  // Rows of the grid lists are written as soon as they are posted, so the carrier row they refer
  // to has to be in the database first. A carrier that is not new passes straight through.
  if (QryTransportadora->State() != db::dsInsert) return true;
  if (!GravaDados()) return false;
  // After the save the carrier is put back into edit, so the user can go on changing the form.
  // False means the save did not succeed, and callers then leave the list as it is.
  QryTransportadora->Edit();
  return true;
}

bool TF_Entidade2_Transportadora::ListasEditaveis() const { return CampoEntidade("ATIVA").AsFloat() != 0; }

void TF_Entidade2_Transportadora::grdSeguroDblClick(rtl::TObject* Sender) {
  // The button's handler tests the button but not the panels, so the panel states are checked here
  // before the call.
  if (btnAlteraSeguro->Enabled() && pnlBotoes->Enabled() && pnlBotoes1->Enabled()) btnAlteraSeguroClick(Sender);
}

void TF_Entidade2_Transportadora::cxgConfigEmpresaDblClick(rtl::TObject* Sender) { btnAlterarconfempresaClick(Sender); }

void TF_Entidade2_Transportadora::grdCNDDblClick(rtl::TObject* Sender) {
  if (btnAlterarCND->Enabled() && Panel8->Enabled()) btnAlterarCNDClick(Sender);
}

// The CT-e and MDF-e lists are two cached views of the same table rows. Leaving the CT-e grid
// writes its row and then rereads the MDF-e list, so a company added or removed on this page shows
// up there.
void TF_Entidade2_Transportadora::cxgConfigEmpresaExit(rtl::TObject*) {
  if (qryTransportadora_Serie->Active() && EmEdicao(qryTransportadora_Serie)) {
    qryTransportadora_Serie->Post();  // applied by its after-post
  }
  // MDF-e rows still in their cache are written before the list is read
  // again, so that reopening it loses none of them.
  if (Q_SerieEmpresa->Active()) {
    if (EmEdicao(Q_SerieEmpresa)) Q_SerieEmpresa->Post();
    if (Q_SerieEmpresa->UpdatesPending()) Aplica(Q_SerieEmpresa);
  }
  Q_SerieEmpresa->Close();
  Q_SerieEmpresa->ParamByName("SEQUENCIAL_TRANSPORTADORA")
      ->SetValue(QryTransportadora->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value());
  Q_SerieEmpresa->Open();
  HabilitaExclusaoSerieEmpresa();
}

// Writes the MDF-e rows, then rereads the CT-e list, which saves SERIE_MDFE from its own copy. If
// the series went from 1 to 2 here and that list were not reread, its next save of the row would
// write 1 again. The reopen reuses the carrier parameter already set.
void TF_Entidade2_Transportadora::cxGridSerieEmpresaExit(rtl::TObject*) {
  if (!Q_SerieEmpresa->Active()) return;
  if (EmEdicao(Q_SerieEmpresa)) Q_SerieEmpresa->Post();
  Aplica(Q_SerieEmpresa);
  qryTransportadora_Serie->Close();
  qryTransportadora_Serie->Open();
}

// Apportionment: any key puts the list into edit (an empty list gets its
// first row, a new carrier saved first); F3 on a species column looks the
// species up.
void TF_Entidade2_Transportadora::DBGrid1KeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  // Shift, Ctrl and Alt arrive as keys of their own. Ignoring them keeps a mere shortcut or
  // selection from putting the row into edit.
  if (Key == ui::VK_SHIFT || Key == ui::VK_CONTROL || Key == ui::VK_MENU) return;
  db::TQuery* q = Q_Rateio_Frete_Compra;
  if (DBGrid1->ReadOnly() || !q->Active()) return;
  if (!EmEdicao(q)) {
    if (!GravaTransportadoraNova()) return;
    q->Edit();
  }
  if (Key != ui::VK_F3) return;
  db::TField* f = DBGrid1->SelectedField();
  const std::string coluna = f != nullptr ? f->FieldName() : std::string();
  if (coluna != "CODIGO_ESPECIE1" && coluna != "CODIGO_ESPECIE2") return;
  // Zeroing the key tells the grid that it was handled here, so it does not act on F3 as well.
  Key = 0;
  if (F_PesquisaGlobal == nullptr) return;
  F_PesquisaGlobal->Query->SQL().Clear();
  F_PesquisaGlobal->Query->SQL().SetText(
      "SELECT /*PRG # 6003*/ SEQUENCIAL_ESPECIE_TITULO \"Código\", CODIGO_ESPECIE \"Sigla\", DESCRICAO \"Descrição\" "
      "FROM QUELM_FIN.ESPECIE_TITULO ORDER BY CODIGO_ESPECIE");
  F_PesquisaGlobal->ResultField = 1;
  F_PesquisaGlobal->WordSearch = false;
  const rtl::Variant especie = F_PesquisaGlobal->Open();
  if (!framework::Escolhido(especie)) return;
  const bool primeira = coluna == "CODIGO_ESPECIE1";
  // The search returns column 1, the species id, which goes to the stored field. Result 2 is the
  // short code, which goes to the visible cell. Setting both keeps them in agreement, so the code
  // is not taken for one typed by hand.
  q->FieldByName(primeira ? "ESPECIE1" : "ESPECIE2")->SetValue(especie);
  q->FieldByName(coluna)->SetValue(F_PesquisaGlobal->GetResults(2));
  // Runs the same steps as leaving the column: after the first species the selection moves to the
  // second percentage, and after the second species the row is posted.
  DBGrid1ColExit(DBGrid1);
}

void TF_Entidade2_Transportadora::DBGrid1ColExit(rtl::TObject*) {
  db::TQuery* q = Q_Rateio_Frete_Compra;
  db::TField* f = DBGrid1->SelectedField();
  // The flag stops the handler from running again when it moves the selection itself, or when the
  // before-post check puts the grid on a refused column.
  if (saindoColunaRateio_ || f == nullptr || !q->Active() || !EmEdicao(q)) return;
  const std::string coluna = f->FieldName();
  if (coluna != "CODIGO_ESPECIE1" && coluna != "CODIGO_ESPECIE2") return;
  const bool primeira = coluna == "CODIGO_ESPECIE1";
  db::TField* especie = q->FieldByName(primeira ? "ESPECIE1" : "ESPECIE2");
  saindoColunaRateio_ = true;
  try {
    // A typed code clears the old id, so the before-post check finds a code without a species and
    // looks it up. If the code was emptied or left alone while a species is stored, the cell gets
    // that species' code again.
    if (EspecieDigitada(f, especie)) {
      especie->Clear();  // the typed code is resolved when the row is posted
    } else if (!especie->IsNull()) {
      f->SetValue(PegaCampo("QUELM_FIN.ESPECIE_TITULO", "CODIGO_ESPECIE", "SEQUENCIAL_ESPECIE_TITULO", "",
                            especie->Value()));
    }
    // Leaving the first species skips to column 3, the second percentage, once a code or species
    // is present. Leaving the second species ends the row: the post checks it and the after-post
    // handler writes it.
    if (primeira) {
      if (!especie->IsNull() || !f->IsNull()) DBGrid1->SetSelectedIndex(3);
    } else {
      q->Post();
    }
  } catch (...) {
    // A refused post comes through here as an exception. The flag must be lowered before it goes
    // on, or later column exits would be ignored.
    saindoColunaRateio_ = false;
    throw;
  }
  saindoColunaRateio_ = false;
}

// Sale freight: the status label names the lookup of the column entered.
void TF_Entidade2_Transportadora::DBGrid2ColEnter(rtl::TObject*) {
  db::TField* f = DBGrid2->SelectedField();
  const std::string coluna = f != nullptr ? f->FieldName() : std::string();
  if (coluna == "CODIGO_EMPRESA")
    Lbl_StatusGrid2->SetCaption("F3 - Pesquisa Empresa ");
  else if (coluna == "ID_CALCULO_FRETE" || coluna == "ID_CALCULO_TRANSBORDO")
    Lbl_StatusGrid2->SetCaption("F3 - Pesquisa Método Cálculo ");
  else
    Lbl_StatusGrid2->SetCaption(" ");
}

void TF_Entidade2_Transportadora::DBGrid2ColExit(rtl::TObject*) {
  db::TQuery* q = Q_Transportadora_Frete_Venda;
  db::TField* f = DBGrid2->SelectedField();
  if (DBGrid2->ReadOnly() || f == nullptr || !q->Active()) return;
  // Leaving a column puts the row into edit, so that the description can be filled in. An unwanted
  // row opened this way is cancelled by the before-post check if company or method is missing.
  if (!EmEdicao(q)) {
    if (!GravaTransportadoraNova()) return;
    q->Edit();
  }
  const std::string coluna = f->FieldName();
  if (f->IsNull()) return;
  // Only the text beside the code is refreshed. An unknown code shows an empty text at this point;
  // for the company and the main method, the refusal comes when the row is posted.
  if (coluna == "CODIGO_EMPRESA")
    q->FieldByName("NOME_EMPRESA")
        ->SetAsString(rtl::VarToStr(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", f->Value())));
  else if (coluna == "ID_CALCULO_FRETE")
    q->FieldByName("DESCRICAO_CALCULO_FRETE")
        ->SetAsString(rtl::VarToStr(PegaCampo("QUELM_VEN.CALCULO_FRETE", "DESCRICAO", "ID_CALCULO_FRETE", "", f->Value())));
  else if (coluna == "ID_CALCULO_TRANSBORDO")
    q->FieldByName("DESCRICAO_CALCULO_TRANSBORDO")
        ->SetAsString(rtl::VarToStr(PegaCampo("QUELM_VEN.CALCULO_FRETE", "DESCRICAO", "ID_CALCULO_FRETE", "", f->Value())));
}

void TF_Entidade2_Transportadora::DBGrid2KeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState) {
  if (Key != ui::VK_F3) return;
  // Cleared so that the grid does not handle F3 too. The key then does the same as the ellipsis
  // button of the selected column.
  Key = 0;
  DBGrid2EditButtonClick(Sender);
}

void TF_Entidade2_Transportadora::DBGrid2EditButtonClick(rtl::TObject*) {
  db::TQuery* q = Q_Transportadora_Frete_Venda;
  db::TField* f = DBGrid2->SelectedField();
  if (DBGrid2->ReadOnly() || f == nullptr || !q->Active() || F_PesquisaGlobal5 == nullptr) return;
  // The row is put into edit before the search opens, since the chosen value is written straight
  // into its fields. If a new carrier cannot be saved, the search is not shown at all.
  if (!EmEdicao(q)) {
    if (!GravaTransportadoraNova()) return;
    q->Edit();
  }
  const std::string coluna = f->FieldName();
  if (coluna == "CODIGO_EMPRESA") {
    const rtl::Variant empresa = F_PesquisaGlobal5->Open(
        "SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Nome\" FROM QUELM_FIS.EMPRESA ORDER BY CODIGO_EMPRESA", 1, 1, 1,
        pgWordSearch, "");
    if (!framework::Escolhido(empresa)) return;
    q->FieldByName("CODIGO_EMPRESA")->SetValue(empresa);
    q->FieldByName("NOME_EMPRESA")
        ->SetAsString(rtl::VarToStr(PegaCampo("QUELM_FIS.EMPRESA", "Razao_Social", "CODIGO_EMPRESA", "", empresa)));
  } else if (coluna == "ID_CALCULO_FRETE" || coluna == "ID_CALCULO_TRANSBORDO") {
    const rtl::Variant metodo = F_PesquisaGlobal5->Open(
        "SELECT /*PRG # 6003*/ ID_CALCULO_FRETE \"Código\", DESCRICAO \"Descrição\" FROM QUELM_VEN.CALCULO_FRETE "
        "ORDER BY ID_CALCULO_FRETE",
        1, 1, 1, pgWordSearch, "");
    if (!framework::Escolhido(metodo)) return;
    // Both methods are picked from the same table; the column selected decides which code and
    // which description are filled in.
    const bool frete = coluna == "ID_CALCULO_FRETE";
    q->FieldByName(coluna)->SetValue(metodo);
    q->FieldByName(frete ? "DESCRICAO_CALCULO_FRETE" : "DESCRICAO_CALCULO_TRANSBORDO")
        ->SetAsString(rtl::VarToStr(PegaCampo("QUELM_VEN.CALCULO_FRETE", "DESCRICAO", "ID_CALCULO_FRETE", "", metodo)));
  }
}
