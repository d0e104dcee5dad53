/*
 * Builds and runs the modal form that edits an entity's employee record. The constructor creates
 * the queries and tabs and hangs the form's steps on papel_, which drives opening, showing, saving
 * and closing. AbreQuery loads the main row first and then the lists that depend on it;
 * AtualizaParametros and AtualizaComponente then set what the user may touch. A save posts the
 * row: qryFuncionarioBeforePost checks it and fills derived columns, and qryFuncionarioAfterPost
 * writes it inside a savepoint. A dismissed record is shown locked, and an inactive entity
 * disables the form except for its exit button.
 */
#include "registry/roles/U_Entidade2_Funcionario.h"

#include <cctype>
#include <functional>
#include <map>

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Concorrencia.h"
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
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Funcionario_Colunas.h"
#include "registry/roles/U_Entidade2_Detalhe_Funcionario_Empresa.h"
#include "registry/roles/U_Entidade2_Funcionario_Interno.h"

// Does not own the form. It is set while the form runs from the registered opener below, and the
// Destroi hook clears it only if it still points to the form being destroyed.
TF_Entidade2_Funcionario* F_Entidade2_Funcionario = nullptr;

using registry::funcionario::TTipoPessoal;
namespace pessoal = registry::pessoal;
using namespace registry::funcionario_form;

const TEspecPapel kEspecFuncionario = {
    "TF_DetailGrid2", "QUELM_RH.FUNCIONARIO", "qryFuncionario", "ID_ENTIDADE", "Funcionario", "/*PRG #4375*/",
    TRegistroPapel::Sempre, {"ID_ENTIDADE", "NOME"}, "see the employee form"};

namespace registry::funcionario_form {

// The three message helpers only show text and return. A caller that has to stop a save or an exit
// must call rtl::Abort itself afterwards.
void Informa(const std::string& texto) {
  ui::Application->MessageBox(texto, "Informação", ui::MB_OK | ui::MB_ICONINFORMATION);
}
void Erro(const std::string& texto) { ui::Application->MessageBox(texto, "Erro", ui::MB_OK | ui::MB_ICONERROR); }
void Aviso(const std::string& texto) {
  ui::Application->MessageBox(texto, "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
}

}  // namespace registry::funcionario_form

namespace {

// One object for the whole file: the constructor hands it to TPapel, and the PreencheColunas hook
// reads the name from it. It must live at least as long as the form, which namespace scope gives.
TEntidade EntidadeFuncionario;

// Registered during static initialisation, so the detail form can open this one by the
// ctFuncionario key without naming the class. The unique_ptr owns the form: ShowModal blocks until
// it closes, and the form is destroyed when the lambda ends, so no pointer to it may be kept past
// that.
const TRegistraFormularioPapel registro(ctFuncionario, [](TF_Entidade2_Detalhe&) {
  std::unique_ptr<TF_Entidade2_Funcionario> f(ui::Create<TF_Entidade2_Funcionario>(ui::Application));
  F_Entidade2_Funcionario = f.get();
  f->ShowModal();
});

// A value of blanks alone counts as empty, so a required field cannot be satisfied by typing
// spaces.
bool Vazio(db::TField* f) { return f->IsNull() || rtl::Trim(f->AsString()).empty(); }

// Works byte by byte. The cast to unsigned char matters because std::toupper is undefined for
// negative values, which accented bytes give where char is signed.
std::string Maiusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TF_Entidade2_Funcionario::TF_Entidade2_Funcionario(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Funcionario");
  SetCaption("Funcionário");
  SetBounds(0, 0, 720, 600);
  // The extra condition is inserted before the last line of the shared query, so that line stays
  // last. With SEM_REGISTRO at 0 the condition is true for every row and changes nothing; with 1
  // it is false and the query returns no row.
  std::vector<std::string> sql = pessoal::ConsultaPessoal(TTipoPessoal::Funcionario);
  // A form opened for a new record lists none (AbreVazio).
  sql.insert(sql.end() - 1, "   AND :SEM_REGISTRO = 0");
  // papel_ creates the query, the update object and the data source; the three members below are
  // only shortcuts to them. This has to come before anything that binds to dsFuncionario or
  // qryFuncionario, and so before CriaGeral.
  papel_ = std::make_unique<TPapel>(*this, kEspecFuncionario, EntidadeFuncionario, sql);
  qryFuncionario = papel_->Consulta;
  usqlFuncionario = papel_->Atualizacao;
  dsFuncionario = papel_->Fonte;
  usqlFuncionario->SetSQL(db::ukModify,
                          registry::funcionario::ComandoAtualizacao(TTipoPessoal::Funcionario, "/*PRG #4375*/"));
  usqlFuncionario->SetSQL(db::ukInsert,
                          registry::funcionario::ComandoInsercao(TTipoPessoal::Funcionario, "/*PRG #4375*/"));
  usqlFuncionario->SetSQL(db::ukDelete, registry::funcionario::ComandoExclusao("/*PRG #4375*/"));
  // Neutral starting values for the parameters. The real ones are set by AbreQuery and AbreVazio
  // each time the query is opened.
  qryFuncionario->ParamByName("CODIGO_RE")->SetAsFloat(0);
  qryFuncionario->ParamByName("CODIGO_EMPRESA")->SetAsFloat(0);
  qryFuncionario->ParamByName("SEM_REGISTRO")->SetAsFloat(0);
  qryFuncionario->AfterInsert = ui::Bind(this, &TF_Entidade2_Funcionario::qryFuncionarioAfterInsert);
  qryFuncionario->BeforePost = ui::Bind(this, &TF_Entidade2_Funcionario::qryFuncionarioBeforePost);
  qryFuncionario->AfterPost = ui::Bind(this, &TF_Entidade2_Funcionario::qryFuncionarioAfterPost);
  // Reads the payroll parameter of one company. It is left closed here, and AtualizaParametros
  // opens it again for the company of the row shown.
  qryParametroFolha = framework::Consulta(
      this, "qryParametroFolha",
      {"SELECT /*PRG #4375*/ P.PERMITE_PERSONALIZAR_FPAS FROM QUELM_RH.PARAMETRO_FOLHA P",
       " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"});

  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetBounds(0, 30, 720, 540);
  auto pagina = [this](const char* nome, const char* caption) {
    auto* p = ui::New<ui::TTabSheet>(this, nome);
    p->SetPageControl(PageControl1);
    p->SetCaption(caption);
    return p;
  };
  tsGeral = pagina("tsGeral", "Geral");
  tsDocumentos = pagina("tsDocumentos", "Documentos");
  tsEmpresaPermitida = pagina("tsEmpresaPermitida", "Empresas Permitidas");
  tsSubordinados = pagina("tsSubordinados", "Subordinados");
  tsObjCusto = pagina("tsObjCusto", "Objetos de Custo");
  tbsPermissoes = pagina("tbsPermissoes", "Permissões");
  tbsFolhaPagamento = pagina("tbsFolhaPagamento", "Folha Pagamento");
  tbsManutencaoInd = pagina("tbsManutencaoInd", "Manutenção Industrial");
  PageControl1->OnChange = ui::Bind(this, &TF_Entidade2_Funcionario::PageControl1Change);
  B_Retornar = framework::Botao(this, this, "B_Retornar", "&Retornar ao funcionário principal", "Fechar a tela");
  B_Retornar->SetBounds(300, 2, 220, 26);
  B_Retornar->SetVisible(false);
  // Goes back from another record to the main one. The company comes from the row selected in the
  // companies dialog if that is showing with its table open, otherwise 0 is passed. The button is
  // hidden last: while it is visible, the OnDataChange handler below leaves the save button alone,
  // so the reload does not disturb it and AtualizaParametros decides its state.
  B_Retornar->OnClick = [this](rtl::TObject*) {
    double empresa = 0;
    if (F_Entidade2_Detalhe_Funcionario_Empresa != nullptr && F_Entidade2_Detalhe_Funcionario_Empresa->Showing() &&
        F_Entidade2_Detalhe_Funcionario_Empresa->MainTable->Active())
      empresa = F_Entidade2_Detalhe_Funcionario_Empresa->MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat();
    AbreQuery(CampoEntidade("ID_ENTIDADE").AsFloat(), 0, empresa);
    AtualizaParametros();
    B_Retornar->SetVisible(false);
  };
  CriaGeral();
  CriaPermissoes();
  CriaFolha();
  CriaListas();

  // Runs when the form is prepared, before it is shown: it selects the first tab and loads the
  // record by the entity alone, passing 0 for registration number and company.
  papel_->PreparaCriacao = [this] {
    Novo1->SetVisible(B_Novo->Visible());
    PageControl1->SetActivePage(tsGeral);
    AbreQuery(CampoEntidade("ID_ENTIDADE").AsFloat(), 0, 0);
  };
  // Order matters here. AtualizaParametros enables or disables all the TDBEdit controls at once,
  // so the company edit can only be locked after it, or it would be opened again.
  papel_->PreparaExibicao = [this] {
    TabSheet9->SetTabVisible(false);
    // The permissions tab shows for holders of the QUELM_ADMIN role or the user QUELM, in whatever
    // case the name is given. The payroll tab follows a configuration value, and other code here
    // tests that tab's visibility to decide whether payroll rules apply.
    tbsPermissoes->SetTabVisible(PossuiRole("QUELM_ADMIN") || Maiusculas(UsuarioAtual()) == "QUELM");
    tbsFolhaPagamento->SetTabVisible(PegaConfig("utiliza_folha_pagamento").AsFloat() == 1);
    PageControl1->SetActivePageIndex(0);
    B_Retornar->SetVisible(false);
    AtualizaParametros();
    DBCheckBox11Click(nullptr);
    PassosPermissoesExibicao();
    // The company can be chosen only for a new record: a row being inserted, or an empty query.
    // Once a row exists its company is fixed, and the edit and its button are disabled and greyed.
    const bool novo = qryFuncionario->State() == db::dsInsert || qryFuncionario->IsEmpty();
    dbeEmpresa->SetEnabled(novo);
    sbPesquisaEmpresa->SetEnabled(novo);
    dbeEmpresa->SetColor(novo ? ui::clWindow : ui::clMenu);
    if (novo) {
      if (dbeEmpresa->CanFocus()) dbeEmpresa->SetFocus();
    } else {
      // A record that is not dismissed goes into edit mode as soon as the form shows. A dismissed
      // one stays in browse mode, which keeps it read-only.
      if (qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull()) qryFuncionario->Edit();
      if (dbeObjCusto->CanFocus()) dbeObjCusto->SetFocus();
    }
  };
  // The employee row keeps its own copy of the name, refreshed from the entity here. Writing a
  // field needs the row in insert or edit state, hence the test.
  papel_->PreencheColunas = [this] {
    if (Editando()) qryFuncionario->FieldByName("NOME")->SetAsString(EntidadeFuncionario.Nome);
  };
  // Closes the lists loaded for this record. If the companies dialog is showing, its table is
  // closed and opened again so that it displays what this form has just changed.
  papel_->FechaConsultas = [this] {
    PageControl1->SetActivePageIndex(0);
    qryFuncObjCusto->Close();
    qryFuncSubordinado->Close();
    qryFuncEmpresa->Close();
    if (F_Entidade2_Detalhe_Funcionario_Empresa != nullptr && F_Entidade2_Detalhe_Funcionario_Empresa->Showing()) {
      F_Entidade2_Detalhe_Funcionario_Empresa->MainTable->Close();
      F_Entidade2_Detalhe_Funcionario_Empresa->MainTable->Open();
    }
  };
  papel_->Destroi = [this] {
    if (F_Entidade2_Funcionario == this) F_Entidade2_Funcionario = nullptr;
  };
  // Keeps the save button in step with the edit state. The three early returns leave the button as
  // it is: while another record is shown through the return button, for a dismissed record, and
  // for an entity that is not active.
  dsFuncionario->OnDataChange = [this](rtl::TObject*, db::TField*) {
    if (B_Retornar->Visible()) return;
    if (qryFuncionario->Active() && !qryFuncionario->IsEmpty() &&
        !qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull())
      return;
    if (CampoEntidade("ATIVA").AsFloat() == 0) return;
    B_Grava->SetEnabled(Editando());
  };
  // Where the record is only being viewed, through the return button or because it is dismissed,
  // the form closes straight away. In the other cases papel_ decides whether it may close.
  OnCloseQuery = [this](rtl::TObject* s, bool& CanClose) {
    if (B_Retornar->Visible() ||
        (qryFuncionario->Active() && !qryFuncionario->IsEmpty() &&
         !qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull())) {
      CanClose = true;
      return;
    }
    papel_->FormCloseQuery(s, CanClose);
  };
  // A refused save returns false and leaves the form open with the row as typed. After a good save
  // the row exists, so the company is locked just as PreparaExibicao does for an existing record.
  B_Grava->OnClick = [this](rtl::TObject*) {
    if (!GravaDados()) return;
    SetModalResult(ui::mrOk);
    dbeEmpresa->SetEnabled(false);
    sbPesquisaEmpresa->SetEnabled(false);
    dbeEmpresa->SetColor(ui::clMenu);
  };
  // Makes this form known to the shared personnel code under the name Funcionario. The destructor
  // withdraws it.
  RegistraChamadorPessoal("Funcionario", this);
}

// The entry is cleared only if it is still this form, so a form registered later under the same
// name is not lost.
TF_Entidade2_Funcionario::~TF_Entidade2_Funcionario() {
  if (ChamadorPessoal("Funcionario") == this) RegistraChamadorPessoal("Funcionario", nullptr);
}

bool TF_Entidade2_Funcionario::Editando() const { return papel_->Editando(); }

bool TF_Entidade2_Funcionario::GravaDados() { return papel_->GravaDados(); }

// Creates the editors from a table of tab, component name, label and column. The component names
// are a contract: FindComponent looks some of them up below and casts the result without a test,
// so a name changed in the table has to be changed there too.
void TF_Entidade2_Funcionario::CriaGeral() {
  struct TEditor {
    ui::TTabSheet* pagina;
    const char* nome;
    const char* rotulo;
    const char* coluna;
  };
  const std::vector<TEditor> editores = {
      {tsGeral, "dbeEmpresa", "Empresa", "CODIGO_EMPRESA"},
      {tsGeral, "dbeObjCusto", "Objeto de Custo", "CODIGO_OBJETO_CUSTO"},
      {tsGeral, "DBEdit2", "Conta Contábil", "NUMERO_CONTA"},
      {tsGeral, "dbeUserName", "\"User name\"", "USERNAME"},
      {tsGeral, "DBECodigoFuncao", "Código Função", "CODIGO_FUNCAO"},
      {tsGeral, "DBEdit56", "Referência Numérica", "REFERENCIA_NUMERICA"},
      {tsDocumentos, "DBEdit17", "Órgão Emissor", "ORGAO_EMISSOR_RG"},
      {tsDocumentos, "cxDateEdit4", "Data Emissão", "DATA_EMISSAO_RG"},
      {tsDocumentos, "DBEdit18", "UF Emissão", "UF_EMISSAO_RG"},
      {tsDocumentos, "DBEdit19", "CNH", "CNH"},
      {tsDocumentos, "cxDBDateEdit2", "Data Validade", "DATA_VALIDADE_CNH"},
      {tsDocumentos, "edtSeguradora", "Seguradora", "ID_SEGURADORA"},
      {tsDocumentos, "edtCodigoSeguro", "Código ", "CODIGO_SEGURO"},
      {tsDocumentos, "edtVigenciaSeguro", "Vigência ", "DATA_VIGENCIA_SEGURO"},
      {tsDocumentos, "dbePisPasep", "Pis/Pasep", "NUMERO_PIS"},
      {tbsManutencaoInd, "edtCustoHrNormal", "Custo da Hora Normal", "CUSTO_HORA_NORMAL"},
      {tbsManutencaoInd, "edtCustoHrExtra", "Custo da Hora Extra", "CUSTO_HORA_EXTRA"},
      {tbsManutencaoInd, "edtCustoHrTerceiro", "Custo da Hora Terceiro", "CUSTO_HORA_TERCEIRO"},
  };
  const std::vector<std::string> maiusculas = registry::funcionario::ColunasMaiusculas(TTipoPessoal::Funcionario);
  std::map<ui::TTabSheet*, int> posicao;
  for (const TEditor& e : editores) {
    // Rows are counted separately for each tab, since a new map entry starts at 0. Top is 12 + n *
    // 26: DBEdit2, third on the general tab, has n = 2 and lands at 64, while the first editor of
    // the documents tab starts again at 12. The user name (n = 3, top 90) and the numeric
    // reference (n = 5, top 142) have buttons placed by hand at those same heights, so inserting
    // an editor above them means moving the buttons.
    const int n = posicao[e.pagina]++;
    const int top = 12 + n * 26;
    framework::Rotulo(this, e.pagina, std::string("lbl") + e.nome, e.rotulo)->SetBounds(8, top + 4, 140, 13);
    auto* edit = framework::EditCampo(this, e.pagina, e.nome, dsFuncionario, e.coluna);
    edit->SetBounds(150, top, 120, 21);
    // Columns stored in upper case come from the shared column rules, so the edit and the rules
    // cannot drift apart. The account edit DBEdit2 is set to upper case separately below.
    for (const std::string& m : maiusculas)
      if (m == e.coluna) edit->SetCharCase(ui::TEditCharCase::ecUpperCase);
  }
  DBEdit2 = static_cast<ui::TDBEdit*>(FindComponent("DBEdit2"));
  DBEdit2->SetCharCase(ui::TEditCharCase::ecUpperCase);
  dbeEmpresa = static_cast<ui::TDBEdit*>(FindComponent("dbeEmpresa"));
  dbeObjCusto = static_cast<ui::TDBEdit*>(FindComponent("dbeObjCusto"));
  dbeUserName = static_cast<ui::TDBEdit*>(FindComponent("dbeUserName"));
  DBECodigoFuncao = static_cast<ui::TDBEdit*>(FindComponent("DBECodigoFuncao"));
  DBEdit56 = static_cast<ui::TDBEdit*>(FindComponent("DBEdit56"));
  // Six characters at most, so a typed reference cannot pass 999999.
  DBEdit56->SetMaxLength(6);
  DBEdit19 = static_cast<ui::TDBEdit*>(FindComponent("DBEdit19"));
  dbePisPasep = static_cast<ui::TDBEdit*>(FindComponent("dbePisPasep"));
  for (const char* t : {"RAZAO_SOCIAL_EMPRESA", "DESCRICAO_OBJETO_CUSTO", "DESCRICAO_CONTA", "", "DESCRICAO_FUNCAO"}) {
    static int linha = 0;
    if (*t != '\0') {
      auto* texto = ui::New<ui::TDBText>(this, std::string("dbt") + t, tsGeral);
      texto->SetDataSource(dsFuncionario);
      texto->SetDataField(t);
      // These are the descriptions beside the first editors of the general tab, on the same rows
      // as their labels. The counter is static and goes on across forms, but the list has five
      // entries, so the remainder by 5 starts at row 0 again for each form built.
      texto->SetBounds(300, 12 + (linha % 5) * 26 + 4, 380, 17);
    }
    ++linha;
  }
  dbeEmpresa->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario::dbeEmpresaExit);
  dbeUserName->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario::dbeUserNameExit);
  dbeObjCusto->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario::dbeObjCustoExit);
  dbePisPasep->OnExit = ui::Bind(this, &TF_Entidade2_Funcionario::dbePisPasepExit);
  // Shows the account's description after the number is typed. The Editando test is needed because
  // a field can be written only while the row is being inserted or edited.
  DBEdit2->OnExit = [this](rtl::TObject*) {
    if (!Editando()) return;
    qryFuncionario->FieldByName("DESCRICAO_CONTA")
        ->SetValue(PegaCampo("quelm_fis.conta_contabil", "descricao", "conta", "",
                             qryFuncionario->FieldByName("NUMERO_CONTA")->Value()));
  };
  DBECodigoFuncao->OnExit = [this](rtl::TObject*) {
    if (!Editando() || qryFuncionario->FieldByName("CODIGO_FUNCAO")->IsNull()) return;
    qryFuncionario->FieldByName("DESCRICAO_FUNCAO")
        ->SetValue(PegaCampo("QUELM_RH.FUNCAO", "DESCRICAO", "CODIGO_FUNCAO", "",
                             qryFuncionario->FieldByName("CODIGO_FUNCAO")->Value()));
  };
  sbPesquisaEmpresa = framework::Botao(this, tsGeral, "sbPesquisaEmpresa", "...");
  sbPesquisaEmpresa->SetBounds(272, 12, 23, 22);
  // The chosen value is written only if the company edit can take the focus, which it cannot when
  // the company is locked. Setting the field from code does not fire the edit's exit, so
  // dbeEmpresaExit is called by hand to refresh the company name, the FPAS code and the
  // registration number.
  sbPesquisaEmpresa->OnClick = [this](rtl::TObject*) {
    if (dbeEmpresa->CanFocus()) dbeEmpresa->SetFocus();
    const rtl::Variant v = framework::Escolhe(
        {"SELECT Razao_Social \"Razão Social\", Codigo_Empresa \"Código\" FROM QUELM_FIS.Empresa"}, 2, false);
    if (!framework::Escolhido(v)) return;
    if (!Editando()) qryFuncionario->Edit();
    if (dbeEmpresa->CanFocus()) qryFuncionario->FieldByName("CODIGO_EMPRESA")->SetValue(v);
    dbeEmpresaExit(nullptr);
  };
  auto* sbPesquisaUserName = framework::Botao(this, tsGeral, "sbPesquisaUserName", "...");
  sbPesquisaUserName->SetBounds(272, 90, 23, 22);
  sbPesquisaUserName->OnClick = [this](rtl::TObject*) {
    if (dbeUserName->CanFocus()) dbeUserName->SetFocus();
    // Lists the database users that were granted the QUELM_USER role: in the Oracle dictionary a
    // role is itself a row of user$, and sysauth$ links grantee to role by number. The schema
    // owner QUELM is left out. The 1 picks the first column, the name; the last argument is true
    // because the query has a word search clause.
    const rtl::Variant v = framework::Escolhe(
        {"SELECT name USERNAME, user# USER_ID FROM sys.user$",
         " WHERE exists (select * from sys.sysauth$ privs, sys.user$ role where privs.grantee# = user$.user#",
         "                  and privs.privilege# = role.user# and role.name = 'QUELM_USER')",
         "   AND name <> 'QUELM' AND " + PesquisaPalavra("name")},
        1, true);
    if (!framework::Escolhido(v)) return;
    if (!Editando()) qryFuncionario->Edit();
    qryFuncionario->FieldByName("USERNAME")->SetValue(v);
  };
  // The other lookups: button beside its edit, F3 in the edit, the chosen
  // value into the column and then the edit's exit (where it has one).
  auto busca = [this](ui::TDBEdit* edit, const char* nome, const char* coluna, bool saida,
                      std::function<rtl::Variant()> escolhe) {
    auto* botao = framework::Botao(this, edit->Parent(), nome, "...");
    botao->SetBounds(edit->Left() + edit->Width() + 2, edit->Top(), 23, 22);
    const std::string campo = coluna;
    // Runs at the click, long after CriaGeral has returned, so everything but this is captured by
    // value. A choice puts the row into edit mode if it is not there yet; a cancelled lookup
    // changes nothing.
    botao->OnClick = [this, edit, campo, saida, escolhe](rtl::TObject*) {
      if (edit->CanFocus()) edit->SetFocus();
      const rtl::Variant v = escolhe();
      if (!framework::Escolhido(v)) return;
      if (!Editando()) qryFuncionario->Edit();
      qryFuncionario->FieldByName(campo)->SetValue(v);
      // The handler is read at the click, so one assigned after busca was called would still run.
      // It may abort, as dbeObjCustoExit does for an inactive cost object, but the field already
      // holds the chosen value by then.
      if (saida && edit->OnExit) edit->OnExit(edit);
    };
    // F3 goes through the button and respects its enabled state, so a locked form does not open
    // the lookup from the keyboard either.
    edit->OnKeyDown = [botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3 && botao->Enabled()) botao->Click();
    };
    return botao;
  };
  auto* edtSeguradora = static_cast<ui::TDBEdit*>(FindComponent("edtSeguradora"));
  edtSeguradora->OnExit = [this](rtl::TObject*) {
    if (!Editando()) return;
    qryFuncionario->FieldByName("NOME_SEGURADORA")
        ->SetValue(PegaCampo("QUELM_FIS.SEGURADORA", "NOME", "ID_SEGURADORA", "",
                             qryFuncionario->FieldByName("ID_SEGURADORA")->Value()));
  };
  // Offers active cost objects that are not yet linked to this employee in
  // Objeto_Custo_funcionario. The SQL is set before the parameter because the parameters come from
  // its text. ResultField 2 returns the code, not the description.
  busca(dbeObjCusto, "sbPesquisaObjCusto", "CODIGO_OBJETO_CUSTO", true, [this] {
    if (F_PesquisaGlobal == nullptr) return rtl::Variant(rtl::Null);
    F_PesquisaGlobal->Query->SetSQL({"SELECT /*PRG #4375*/ O.Descricao \"Descrição\", O.Codigo_Objeto_Custo \"Código\"",
                                     "  FROM QUELM_GER.Objeto_Custo O",
                                     " WHERE O.ativo = 1",
                                     "   AND NOT EXISTS (SELECT 1 FROM QUELM_GER.Objeto_Custo_funcionario OCF",
                                     "                    WHERE OCF.codigo_objeto_custo = O.codigo_objeto_custo",
                                     "                      AND OCF.codigo_funcionario = :CODIGO_FUNCIONARIO)",
                                     "   AND " + PesquisaPalavra("O.Descricao")});
    F_PesquisaGlobal->Query->ParamByName("CODIGO_FUNCIONARIO")
        ->SetValue(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->Value());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
  });
  // Offers the accounts that a save will accept: active, with no child accounts, and belonging to
  // the row's company or to a company it is a branch of. Step 8 of qryFuncionarioBeforePost
  // applies the same rule, so the two should change together. ResultField 2 is the account number,
  // which is what NUMERO_CONTA holds.
  busca(DBEdit2, "b_conta_contabil", "NUMERO_CONTA", true, [this] {
    if (F_PesquisaGlobal == nullptr) return rtl::Variant(rtl::Null);
    F_PesquisaGlobal->Query->SetSQL(
        {"SELECT /*PRG #4375*/ cc.DESCRICAO \"Descrição\", cc.CONTA \"Conta\", cc.CLASSIFICACAO \"Classificação\",",
         "       cc.CODIGO_CONTA_CONTABIL \"Código\"",
         "  FROM QUELM_FIS.CONTA_CONTABIL cc",
         " WHERE " + PesquisaPalavra("cc.DESCRICAO"),
         "   AND quelm_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0",
         "   AND cc.ativa = 1",
         "   AND (cc.codigo_empresa = :codigo_empresa",
         "        OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM QUELM_FIS.FILIAL f",
         "                                  WHERE f.codigo_empresa_filial = :codigo_empresa))"});
    F_PesquisaGlobal->Query->ParamByName("codigo_empresa")
        ->SetValue(qryFuncionario->FieldByName("CODIGO_EMPRESA")->Value());
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
  });
  busca(DBECodigoFuncao, "sbPesquisaCodigoFuncao", "CODIGO_FUNCAO", true, [] {
    return framework::Escolhe({"SELECT FU.DESCRICAO \"Descrição\", FU.CODIGO_FUNCAO \"Código\" FROM QUELM_RH.FUNCAO FU",
                               " WHERE " + PesquisaPalavra("FU.DESCRICAO")},
                              2, true);
  });
  busca(static_cast<ui::TDBEdit*>(FindComponent("DBEdit18")), "btnEstadoRG", "UF_EMISSAO_RG", false, [] {
    return framework::Escolhe(
        {"SELECT /*PRG #4375*/ nome \"Nome\", uf \"U.F.\" FROM QUELM_MAT.ESTADO", " WHERE " + PesquisaPalavra("nome")},
        2, true);
  });
  busca(edtSeguradora, "btnSeguradora", "ID_SEGURADORA", true, [] {
    return framework::Escolhe({"SELECT S.ID_SEGURADORA \"Código\", S.NOME \"Nome\" FROM QUELM_FIS.SEGURADORA S",
                               " WHERE " + PesquisaPalavra("S.NOME")},
                              1, true);
  });
  SpeedButton2 = framework::Botao(this, tsGeral, "SpeedButton2", "+", "Gerar próximo código  Referência Numérica");
  SpeedButton2->SetBounds(272, 142, 23, 22);
  SpeedButton2->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::SpeedButton2Click);
  // Items and Values pair up by position: Ativo stores A and Desligado stores D. Storing D has a
  // side effect on saving, as qryFuncionarioBeforePost then clears the user name.
  dbrgSituacao = ui::New<ui::TDBRadioGroup>(this, "dbrgSituacao", tsGeral);
  dbrgSituacao->Items().Add("Ativo");
  dbrgSituacao->Items().Add("Desligado");
  dbrgSituacao->Values().Add("A");
  dbrgSituacao->Values().Add("D");
  dbrgSituacao->SetColumns(2);
  dbrgSituacao->SetDataSource(dsFuncionario);
  dbrgSituacao->SetDataField("SITUACAO");
  dbrgSituacao->SetBounds(8, 170, 260, 40);
  auto* grupoAssinatura = ui::New<ui::TGroupBox>(this, "gbAssinatura", tsGeral);
  grupoAssinatura->SetCaption("Assinatura");
  grupoAssinatura->SetBounds(8, 220, 400, 110);
  // The signature is bound to its column and follows the row by itself. The photo further down is
  // a plain image with no data source, so CarregaFoto has to fill it.
  DBImage1 = ui::New<ui::TDBImage>(this, "DBImage1", grupoAssinatura);
  DBImage1->SetDataSource(dsFuncionario);
  DBImage1->SetDataField("ASSINATURA");
  DBImage1->SetBounds(8, 16, 384, 86);
  DBImage1->OnDblClick = ui::Bind(this, &TF_Entidade2_Funcionario::DBImage1DblClick);
  auto* grupoFoto = ui::New<ui::TGroupBox>(this, "gbFoto", tsDocumentos);
  grupoFoto->SetCaption(" Foto ");
  grupoFoto->SetHint("Duplo click para selecionar a foto");
  grupoFoto->SetBounds(420, 12, 160, 190);
  Foto = ui::New<ui::TImage>(this, "Foto", grupoFoto);
  Foto->SetBounds(8, 16, 144, 166);
  Foto->SetStretch(true);
  Foto->SetCenter(true);
  Foto->OnDblClick = ui::Bind(this, &TF_Entidade2_Funcionario::FotoDblClick);
}

// Loads one employee and what hangs from it. The main query must be opened first, since the
// subordinates and cost object lists need its CODIGO_FUNCIONARIO, and the dismissals need its
// dismissal date. With no row found the code reads as 0 and the lists are opened for 0.
// SEM_REGISTRO goes back to 0 here, which undoes an earlier AbreVazio.
void TF_Entidade2_Funcionario::AbreQuery(double id_entidade, double codigo_re, double codigo_empresa) {
  qryFuncionario->Close();
  qryFuncionario->ParamByName("ID_ENTIDADE")->SetAsFloat(id_entidade);
  qryFuncionario->ParamByName("CODIGO_RE")->SetAsFloat(codigo_re);
  qryFuncionario->ParamByName("CODIGO_EMPRESA")->SetAsFloat(codigo_empresa);
  qryFuncionario->ParamByName("SEM_REGISTRO")->SetAsFloat(0);
  qryFuncionario->Open();
  qryFuncEmpresa->Close();
  qryFuncEmpresa->Open();
  const double codigo = qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat();
  for (db::TQuery* q : {qryFuncSubordinado, qryFuncObjCusto}) {
    q->Close();
    q->ParamByName("CODIGO_FUNCIONARIO")->SetAsFloat(codigo);
    q->Open();
  }
  qryFuncDependente->Close();
  qryFuncDependente->Open();
  Q_RegistroDemissoes->Close();
  Q_RegistroDemissoes->ParamByName("ID_ENTIDADE")->SetAsFloat(id_entidade);
  // A record not dismissed compares as the zero date.
  Q_RegistroDemissoes->ParamByName("DATA_DEMISSAO")
      ->SetAsDateTime(qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull()
                          ? rtl::TDateTime(0)
                          : qryFuncionario->FieldByName("DATA_DEMISSAO")->AsDateTime());
  Q_RegistroDemissoes->Open();
}

// Prepares the form for a new record of an entity that may already have others. AbreQuery runs
// first so that the dismissals list is loaded from the existing record; the main query is then
// opened again with SEM_REGISTRO at 1 and comes back empty, and its lists follow it. The
// dismissals query is deliberately not touched again.
void TF_Entidade2_Funcionario::AbreVazio(double id_entidade) {
  AbreQuery(id_entidade, 0, 0);
  qryFuncionario->Close();
  qryFuncionario->ParamByName("SEM_REGISTRO")->SetAsFloat(1);
  qryFuncionario->Open();
  qryFuncEmpresa->Close();
  qryFuncEmpresa->Open();
  for (db::TQuery* q : {qryFuncSubordinado, qryFuncObjCusto}) {
    q->Close();
    q->ParamByName("CODIGO_FUNCIONARIO")->SetAsFloat(0);
    q->Open();
  }
  qryFuncDependente->Close();
  qryFuncDependente->Open();
}

// Brings the form in line with the row just loaded, so it is called after AbreQuery. It also goes
// back to the first tab. If the row has no company yet, the payroll parameter is read for the
// session's company.
void TF_Entidade2_Funcionario::AtualizaParametros() {
  PageControl1->SetActivePageIndex(0);
  qryParametroFolha->Close();
  qryParametroFolha->ParamByName("CODIGO_EMPRESA")
      ->SetAsFloat(qryFuncionario->FieldByName("CODIGO_EMPRESA")->IsNull()
                       ? EmpresaAtual().AsFloat()
                       : qryFuncionario->FieldByName("CODIGO_EMPRESA")->AsFloat());
  qryParametroFolha->Open();
  // During an insert the title takes code and name from the entity; for a stored record it takes
  // them from the employee row.
  const bool inserindo = qryFuncionario->State() == db::dsInsert;
  const std::string codigo = inserindo ? rtl::VarToStr(CampoEntidade("CODIGO_ENTIDADE"))
                                       : qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsString();
  const std::string nome =
      inserindo ? rtl::VarToStr(CampoEntidade("NOME")) : qryFuncionario->FieldByName("NOME")->AsString();
  SetCaption("Funcionário: " + codigo + " - " + nome);
  AplicaVarianteAprovacao();
  // AtualizaComponente switches whole classes of controls, so single buttons are set after it. An
  // employee still in service can be edited but not readmitted. A dismissed one is locked, and
  // just the exit and readmission buttons are switched on again.
  if (qryFuncionario->IsEmpty() || qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull()) {
    AtualizaComponente(true);
    B_Grava->SetEnabled(Editando());
    sbReadimitirFuncionario->SetEnabled(false);
  } else {
    AtualizaComponente(false);
    B_Sair->SetEnabled(true);
    sbReadimitirFuncionario->SetEnabled(true);
  }
}

// Goes through the components owned by the form and compares the exact class name, so a control of
// a derived class or of a type not listed keeps its state. A new kind of editor has to be added
// here to be locked for dismissed employees. Edits change colour as well as state.
void TF_Entidade2_Funcionario::AtualizaComponente(bool ativa) {
  for (int i = 0; i < ComponentCount(); ++i) {
    rtl::TComponent* c = Components(i);
    const std::string classe = c->ClassName();
    if (classe == "TDBEdit" || classe == "TCurrencyEdit") {
      auto* e = static_cast<ui::TControl*>(c);
      e->SetEnabled(ativa);
      e->SetColor(ativa ? ui::clWindow : ui::clInactiveBorder);
    } else if (classe == "TDBRadioGroup" || classe == "TSpeedButton" || classe == "TDBCheckBox" ||
               classe == "TcxDBRadioGroup" || classe == "TcxDBDateEdit" || classe == "TDBLookupComboBox" ||
               classe == "TcxDBComboBox") {
      static_cast<ui::TControl*>(c)->SetEnabled(ativa);
    }
  }
  // Set after the loop, which has just switched the buttons. This one depends on whether the
  // dismissals list has rows and not on ativa, so it can be used on a locked record too.
  SpeedButton1->SetEnabled(Q_RegistroDemissoes->Active() && !Q_RegistroDemissoes->IsEmpty());
  cxGrid1->SetReadOnly(!ativa);
}

// An active entity gets its controls enabled, an inactive one gets them disabled. In the second
// case the exit button is enabled last, because HabilitaComponentes works on the whole form and
// the user must still be able to leave.
void TF_Entidade2_Funcionario::AplicaRegraAtiva() {
  if (CampoEntidade("ATIVA").AsFloat() != 0) {
    cxGrid1->SetEnabled(true);
    HabilitaComponentes(this, true);
  } else {
    HabilitaComponentes(this, false);
    cxGrid1->SetEnabled(false);
    B_Sair->SetEnabled(true);
  }
}

// Prepares the tab just opened. The tab's own set-up runs first and AplicaRegraAtiva after it,
// since that rule works on the whole form.
void TF_Entidade2_Funcionario::PageControl1Change(rtl::TObject*) {
  if (PageControl1->ActivePage() == tbsPermissoes) {
    PageControl2->SetActivePageIndex(0);
    DBCheckBox11Click(nullptr);
    Label4->SetVisible(CheckBox1->Checked());
    AdrockDBRadioGroup2->SetVisible(CheckBox1->Checked());
    // Replays the click handlers of these two boxes without changing them, so the controls that
    // depend on them match the loaded values. A box that is absent or has no handler is skipped.
    for (const char* caixa : {"DBCheckBox31", "DBCheckBox38"})
      if (auto* c = static_cast<ui::TDBCheckBox*>(FindComponent(caixa)); c != nullptr && c->OnClick) c->OnClick(c);
  }
  if (PageControl1->ActivePage() == tbsFolhaPagamento) {
    PageControl3->SetActivePage(TabSheet8);
    PaginaFolhaMostrada();
    // Suggests the company's default FPAS code, but only if the row has none, so a code chosen by
    // the user stays. The row enters edit mode only once a default has been found; merely opening
    // the tab otherwise leaves it unmodified.
    if (qryFuncionario->Active() && !qryFuncionario->IsEmpty() &&
        qryFuncionario->FieldByName("CODIGO_FPAS")->IsNull()) {
      auto q = framework::ConsultaCurta({"select /*PRG #4375*/ f.codigo_fpas, f.descricao",
                                         "  from quelm_rh.fpas f, quelm_rh.parametro_folha p",
                                         " where f.id_fpas = p.id_fpas and p.codigo_empresa = :codigo_empresa"});
      q->ParamByName("codigo_empresa")->SetAsFloat(qryFuncionario->FieldByName("CODIGO_EMPRESA")->AsFloat());
      q->Open();
      if (!q->IsEmpty()) {
        if (!Editando()) qryFuncionario->Edit();
        qryFuncionario->FieldByName("CODIGO_FPAS")->SetValue(q->FieldByName("codigo_fpas")->Value());
        qryFuncionario->FieldByName("DESCRICAO_FPAS")->SetValue(q->FieldByName("descricao")->Value());
      }
    }
  }
  // The photo is read when the documents tab is opened and not with the record.
  if (PageControl1->ActivePage() == tsDocumentos) CarregaFoto();
  AplicaRegraAtiva();
  // The FPAS rule holds over the ATIVA rule, which enables every button.
  if (PageControl1->ActivePage() == tbsFolhaPagamento) PaginaFolhaMostrada();
}

// Fills a new row. The general defaults go first so that the entity's own data, copied after them,
// prevails. The registration number is derived from the new employee code and so comes last. No
// company is known at this point, hence the Null; dbeEmpresaExit may replace the number once a
// company is chosen.
void TF_Entidade2_Funcionario::qryFuncionarioAfterInsert(db::TDataSet* DataSet) {
  SetCaption("Funcionário: " + rtl::VarToStr(CampoEntidade("CODIGO_ENTIDADE")) + " - " +
             rtl::VarToStr(CampoEntidade("NOME")));
  registry::funcionario::AplicaPadroes(*DataSet, TTipoPessoal::Funcionario);
  DataSet->FieldByName("ID_ENTIDADE")->SetValue(CampoEntidade("ID_ENTIDADE"));
  for (const char* c : {"CEP", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "E_MAIL", "FONE"})
    DataSet->FieldByName(c)->SetValue(CampoEntidade(c));
  DataSet->FieldByName("NASCIMENTO_ENTIDADE")->SetValue(CampoEntidade("DATA_NASCIMENTO"));
  DataSet->FieldByName("RG_INSCRICAO")->SetValue(CampoEntidade("NUMERO_RG"));
  const double codigo = pessoal::NovoCodigoFuncionario(CampoEntidade("ID_ENTIDADE").AsFloat());
  DataSet->FieldByName("CODIGO_FUNCIONARIO")->SetAsFloat(codigo);
  DataSet->FieldByName("CODIGO_RE")->SetAsFloat(pessoal::NovoCodigoRe(codigo, rtl::Null));
}

// Last check before the row is posted. rtl::Abort raises a silent exception that cancels the post,
// so a message is shown before it. Steps that fill columns are mixed with steps that refuse: when
// a later step aborts, values already written by earlier ones stay in the row being edited.
void TF_Entidade2_Funcionario::qryFuncionarioBeforePost(db::TDataSet* DataSet) {
  auto campo = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  auto paraGeral = [this] {
    PageControl1->SetActivePage(tsGeral);
    if (dbeEmpresa->CanFocus()) dbeEmpresa->SetFocus();
  };
  // 1. A record of the entity in that company already, dismissed or not.
  if (DataSet->State() == db::dsInsert) {
    // Done only on insert, where the row is not in the table yet and cannot find itself. The type
    // is part of the match, so a record of another type in the same company does not block this
    // one.
    auto q = framework::ConsultaCurta({"select t.* from quelm_rh.funcionario t WHERE id_entidade = :id_entidade "
                                       "AND codigo_empresa = :codigo_empresa",
                                       " and t.tipo = :tipo "});
    q->ParamByName("id_entidade")->SetAsFloat(campo("ID_ENTIDADE")->AsFloat());
    q->ParamByName("codigo_empresa")->SetAsFloat(campo("CODIGO_EMPRESA")->AsFloat());
    q->ParamByName("tipo")->SetAsString(campo("TIPO")->AsString());
    q->Open();
    if (!q->IsEmpty()) {
      Informa(pessoal::MensagemJaCadastrado(*DataSet));
      paraGeral();
      rtl::Abort();
    }
  }
  // 2. The numeric reference of another entity (empty compares as 0).
  {
    // Runs on edits as well as inserts. Records of the same entity are excluded, so one person may
    // carry the same reference in two companies: if entity 7 holds 15, another record of entity 7
    // may use 15, but entity 8 may not.
    auto q = framework::ConsultaCurta({"select t.codigo_funcionario, t.nome from quelm_rh.funcionario t WHERE "
                                       "t.referencia_numerica = :referencia_numerica and t.id_entidade <> :id_entidade"});
    q->ParamByName("referencia_numerica")->SetAsFloat(campo("REFERENCIA_NUMERICA")->AsFloat());
    q->ParamByName("id_entidade")->SetAsFloat(campo("ID_ENTIDADE")->AsFloat());
    q->Open();
    if (!q->IsEmpty()) {
      Informa("A Referência Numérica " + campo("REFERENCIA_NUMERICA")->AsString() +
              " ,  já está cadastrada para o funcionário: " + q->FieldByName("codigo_funcionario")->AsString() +
              " - " + q->FieldByName("nome")->AsString() + "!");
      paraGeral();
      rtl::Abort();
    }
  }
  // 3. A driver's data, while the payroll tab shows.
  const rtl::Variant motorista = PegaConfig("CODIGO_FUNCAO_MOTORISTA");
  // The rule applies when the employee's function is the one configured for drivers. The parameter
  // is read for the session's company and not for the row's. The required columns are tested in
  // table order, and the first empty one gives its message and stops the save.
  if (!rtl::VarIsNull(motorista) && !campo("CODIGO_FUNCAO")->IsNull() &&
      motorista.AsFloat() == campo("CODIGO_FUNCAO")->AsFloat()) {
    auto q = framework::ConsultaCurta({"select t.obrigatorio_motorista_cte from quelm_ven.parametros t where "
                                       "t.codigo_empresa = :codigo_empresa"});
    q->ParamByName("codigo_empresa")->SetAsFloat(EmpresaAtual().AsFloat());
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("obrigatorio_motorista_cte")->AsString() == "1" &&
        tbsFolhaPagamento->TabVisible()) {
      const std::pair<const char*, const char*> exigidos[] = {
          {"ENDERECO", "É obrigatório informar Endereço quando parâmetro Comercial obriga validar os dados do motorista!"},
          {"CNH", "É obrigatório informar CNH quando parâmetro Comercial obriga validar os dados do motorista!"},
          {"NUMERO_PIS",
           "É obrigatório informar O número do PIS quando parâmetro Comercial obriga validar os dados do motorista!"}};
      for (const auto& [coluna, texto] : exigidos)
        if (Vazio(campo(coluna))) {
          Informa(texto);
          rtl::Abort();
        }
    }
  }
  // 4. A registration number another employee of the company holds.
  if (rtl::VarToStr(PegaConfig("CODIGO_RE_FUNCIONARIO")) == "R") {
    // Applies only when registration numbers are kept per company (configuration R). An edited row
    // finds itself, which the comparison of employee codes lets through. Example: number 12
    // belongs to someone else and the next one is 58. The user is offered 58; Yes stores it and
    // the save goes on, No opens the payroll tab at the number and cancels.
    auto q = framework::ConsultaCurta({"select codigo_funcionario, nome from QUELM_RH.FUNCIONARIO where codigo_re = "
                                       ":codigo_re and codigo_empresa = :codigo_empresa"});
    q->ParamByName("codigo_re")->SetAsFloat(campo("CODIGO_RE")->AsFloat());
    q->ParamByName("codigo_empresa")->SetAsFloat(campo("CODIGO_EMPRESA")->AsFloat());
    q->Open();
    if (!q->IsEmpty() && q->FieldByName("codigo_funcionario")->AsString() != campo("CODIGO_FUNCIONARIO")->AsString()) {
      const double proximo = pessoal::ProximoCodigoReEmpresa(campo("CODIGO_EMPRESA")->Value());
      const std::string texto = "Número de Registro " + campo("CODIGO_RE")->AsString() +
                                " já cadastrado para o funcionário \"" + Maiusculas(q->FieldByName("nome")->AsString()) +
                                "\", na empresa " + campo("CODIGO_EMPRESA")->AsString() + " - " +
                                campo("RAZAO_SOCIAL_EMPRESA")->AsString() + ", será gravado o número " +
                                rtl::FloatToStr(proximo) + ", confirma o novo número?";
      if (ui::Application->MessageBox(texto, "Confirmação", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) {
        PageControl1->SetActivePage(tbsFolhaPagamento);
        PageControl3->SetActivePage(TabSheet8);
        if (DBEdit32->CanFocus()) DBEdit32->SetFocus();
        rtl::Abort();
      }
      campo("CODIGO_RE")->SetAsFloat(proximo);
    }
  }
  // 5. The SEFIP occurrence: an unknown code is refused by name.
  if (!Vazio(campo("CODIGO_OCORRENCIA_SEFIP"))) {
    // The user types the code, but the row also stores the table's key, so the key is looked up on
    // each save. An empty code clears the key, which keeps the two columns in agreement. The focus
    // moves to the field only if the payroll tab is visible.
    const rtl::Variant id = PegaCampo("QUELM_RH.OCORRENCIA_SEFIP", "ID_OCORRENCIA_SEFIP", "CODIGO_OCORRENCIA_SEFIP",
                                      "", campo("CODIGO_OCORRENCIA_SEFIP")->Value());
    if (rtl::VarIsNull(id)) {
      Informa("Ocorrência SEFIP " + campo("CODIGO_OCORRENCIA_SEFIP")->AsString() + " não cadastrada!");
      if (tbsFolhaPagamento->TabVisible()) {
        PageControl1->SetActivePage(tbsFolhaPagamento);
        PageControl3->SetActivePage(TabSheet8);
        if (DBEdit46->CanFocus()) DBEdit46->SetFocus();
      }
      rtl::Abort();
    }
    campo("ID_OCORRENCIA_SEFIP")->SetAsFloat(id.AsFloat());
  } else {
    campo("ID_OCORRENCIA_SEFIP")->Clear();
  }
  // 6. Dependent flags and modes.
  auto limpa = [&](const char* se, std::initializer_list<const char*> colunas) {
    if (campo(se)->AsFloat() == 0)
      for (const char* c : colunas) campo(c)->SetAsFloat(0);
  };
  limpa("PERMITE_ESTORNAR_PRODUCAO", {"ESTORNAR_PRODUCAO_LEITOR", "ESTORNAR_PRODUCAO_MANUAL"});
  limpa("PERMITE_EXCLUIR_DISTRIB_FIN", {"ALTERAR_DISTRIBUICAO"});
  limpa("PESO_MANUAL", {"OBRIGA_NUMERO_CAIXA_RECEPCAO"});
  limpa("PERMITE_ALTERAR_LOTE_IMP_EQTA", {"SOLICITA_SENHA_ALTERA_LOTE"});
  // An approval mode means nothing without the right to approve, so it falls back to N. The budget
  // approval below depends on CheckBox1 as it stands on the form, so that box must reflect the row
  // before a save.
  if (campo("APROVACAO_PAGAMENTO")->AsFloat() != 1) campo("APROVACAO_MODO")->SetAsString("N");
  if (!CheckBox1->Checked()) campo("APROVACAO_ORCAMENTO")->SetAsString("N");
  // 7. Keys of the coded values.
  auto chave = [&](const char* id, const char* tabela, const char* colunaId, const char* codigo) {
    const std::string colunaCodigo = std::string(codigo).find("NACIONALIDADE") != std::string::npos
                                         ? std::string("CODIGO_NACIONALIDADE")
                                         : std::string(codigo);
    campo(id)->SetValue(PegaCampo(tabela, colunaId, colunaCodigo, "", campo(codigo)->Value()));
  };
  chave("ID_FPAS", "QUELM_RH.FPAS", "ID_FPAS", "CODIGO_FPAS");
  chave("ID_ESTADO_CIVIL", "QUELM_RH.ESTADO_CIVIL", "ID_ESTADO_CIVIL", "CODIGO_ESTADO_CIVIL");
  chave("ID_NACIONALIDADE", "QUELM_RH.NACIONALIDADE", "ID_NACIONALIDADE", "CODIGO_NACIONALIDADE");
  chave("ID_NACIONALIDADE_PAI", "QUELM_RH.NACIONALIDADE", "ID_NACIONALIDADE", "CODIGO_NACIONALIDADE_PAI");
  chave("ID_NACIONALIDADE_MAE", "QUELM_RH.NACIONALIDADE", "ID_NACIONALIDADE", "CODIGO_NACIONALIDADE_MAE");
  chave("ID_COR_RACA", "QUELM_RH.COR_RACA", "ID_COR_RACA", "CODIGO_COR_RACA");
  chave("ID_VINCULO_EMPREGATICIO", "QUELM_RH.VINCULO_EMPREGATICIO", "ID_VINCULO_EMPREGATICIO",
        "CODIGO_VINCULO_EMPREGATICIO");
  chave("ID_GRAU_INSTRUCAO", "QUELM_RH.GRAU_INSTRUCAO", "ID_GRAU_INSTRUCAO", "CODIGO_GRAU_INSTRUCAO");
  // 8. The accounting account of the company or of a company it is a branch of.
  {
    // Turns the account number into the account's key. An account not found is no error: the key
    // is cleared and the save continues. One that is found must be active and of the last level,
    // otherwise the save is refused.
    auto q = framework::ConsultaCurta(
        {"SELECT /*PRG #4375*/ cc.codigo_conta_contabil, "
         "quelm_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) possui_filhos, cc.ativa ",
         "  FROM QUELM_FIS.Conta_Contabil cc WHERE cc.conta = :numero_conta",
         "   AND (cc.codigo_empresa = :codigo_empresa OR cc.codigo_empresa IN (SELECT f.codigo_empresa FROM "
         "QUELM_FIS.FILIAL f WHERE f.codigo_empresa_filial = :codigo_empresa))"});
    q->ParamByName("numero_conta")->SetAsString(campo("NUMERO_CONTA")->AsString());
    q->ParamByName("codigo_empresa")->SetAsFloat(campo("CODIGO_EMPRESA")->AsFloat());
    q->Open();
    if (q->IsEmpty()) {
      campo("CONTA_CONTABIL")->Clear();
    } else if (q->FieldByName("ativa")->AsFloat() == 0) {
      Erro("A conta contábil não está ativa !");
      rtl::Abort();
    } else if (q->FieldByName("possui_filhos")->AsFloat() > 0) {
      Erro("A conta contábil não é do último nível !");
      rtl::Abort();
    } else {
      campo("CONTA_CONTABIL")->SetValue(q->FieldByName("codigo_conta_contabil")->Value());
    }
  }
  // 9. The last exam follows a changed admission.
  if (!campo("DATA_ADMISSAO")->IsNull() && rtl::VarToStr(campo("DATA_ADMISSAO")->Value()) != rtl::VarToStr(oldDataAdmissao) &&
      campo("DATA_ULTIMO_EXAME")->IsNull())
    campo("DATA_ULTIMO_EXAME")->SetValue(campo("DATA_ADMISSAO")->Value());
  // 10. The kind of disability.
  if (campo("DEFICIENTE_FISICO")->AsFloat() == 0) {
    // The kind of disability may not outlive the flag: it is cleared when the flag is 0, and
    // demanded when the flag is 1.
    campo("TIPO_DEFICIENCIA")->Clear();
  } else if (campo("DEFICIENTE_FISICO")->AsFloat() == 1 && campo("TIPO_DEFICIENCIA")->IsNull()) {
    Informa("Informar o Tipo da Deficiência !");
    rtl::Abort();
  }
  // 11..14.
  if (campo("CANCELAR_ORDEM_COMPRA_GADO")->IsNull())
    campo("CANCELAR_ORDEM_COMPRA_GADO")->SetValue(campo("CANCELAR_OC_GADO")->Value());
  // Surrounding blanks would stop the stored name from matching the database user.
  if (!campo("USERNAME")->IsNull()) campo("USERNAME")->SetAsString(rtl::Trim(campo("USERNAME")->AsString()));
  if (!campo("ID_SEGURADORA")->IsNull() &&
      rtl::VarIsNull(PegaCampo("QUELM_FIS.SEGURADORA", "ID_SEGURADORA", "ID_SEGURADORA", "",
                               campo("ID_SEGURADORA")->Value()))) {
    Erro("ATENÇÃO! Seguradora não localizada. Por favor verifique.");
    rtl::Abort();
  }
  // Comes last so that it wins over the user name handled above: an employee marked as Desligado
  // is saved without one.
  if (campo("SITUACAO")->AsString() == "D") campo("USERNAME")->Clear();
}

void TF_Entidade2_Funcionario::qryFuncionarioAfterPost(db::TDataSet*) {
  // Written at once, in a savepoint of the detail form's transaction: the
  // detail form commits it with the rest. The cache is kept until the save
  // that posted the row is kept (GravaDados clears it), so that a save
  // undone after this point writes the row again.
  TGravacaoEditor gravacao(*qryFuncionario->Database());
  try {
    qryFuncionario->ApplyUpdates();
  } catch (const db::EDatabaseError& e) {
    Erro(TextoGravacao(e, std::string("Erro durante a gravação dos dados.\r") + e.Message));
    rtl::Abort();
  }
  // Reached only if ApplyUpdates succeeded. On a database error the Abort above leaves the method
  // with the savepoint not committed, and the exception also stops the save that posted the row.
  gravacao.Commit();
}

// Refreshes what depends on the company: its name, the FPAS code and the registration number. The
// company lookup button calls it too, with no sender.
void TF_Entidade2_Funcionario::dbeEmpresaExit(rtl::TObject*) {
  if (!Editando()) return;
  db::TField* empresa = qryFuncionario->FieldByName("CODIGO_EMPRESA");
  if (!empresa->IsNull())
    qryFuncionario->FieldByName("RAZAO_SOCIAL_EMPRESA")
        ->SetValue(PegaCampo("QUELM_FIS.Empresa", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa->Value()));
  if (PegaConfig("utiliza_folha_pagamento").AsFloat() == 1) {
    auto q = framework::ConsultaCurta({"select /*PRG #4375*/ f.codigo_fpas, f.descricao",
                                       "  from quelm_rh.fpas f, quelm_rh.parametro_folha p",
                                       " where f.id_fpas = p.id_fpas and p.codigo_empresa = :codigo_empresa"});
    q->ParamByName("codigo_empresa")->SetAsFloat(empresa->AsFloat());
    q->Open();
    // Here the company's default replaces the code in the row, and a company with no default
    // clears it. This differs from opening the payroll tab, which fills in a missing code only.
    qryFuncionario->FieldByName("CODIGO_FPAS")
        ->SetValue(q->IsEmpty() ? rtl::Null : q->FieldByName("codigo_fpas")->Value());
    qryFuncionario->FieldByName("DESCRICAO_FPAS")
        ->SetValue(q->IsEmpty() ? rtl::Null : q->FieldByName("descricao")->Value());
  }
  // A new number is drawn only if the company really changed, or on a new row. Leaving the field
  // of an existing row with company 3 still in it keeps the number; changing 3 to 5 takes the next
  // number of company 5. Comparing as text lets a null value be compared too.
  const bool mudou = qryFuncionario->State() == db::dsInsert ||
                     rtl::VarToStr(empresa->OldValue()) != rtl::VarToStr(empresa->Value());
  if (mudou && !empresa->IsNull() && rtl::VarToStr(PegaConfig("CODIGO_RE_FUNCIONARIO")) == "R")
    qryFuncionario->FieldByName("CODIGO_RE")->SetAsFloat(pessoal::ProximoCodigoReEmpresa(empresa->Value()));
}

// Checks that the name belongs to a database user holding the QUELM_USER role. The search is done
// in upper case, as Oracle stores names created without quotes that way. An empty name is
// accepted, since an employee need not be a user.
void TF_Entidade2_Funcionario::dbeUserNameExit(rtl::TObject*) {
  const std::string nome = qryFuncionario->Active() ? qryFuncionario->FieldByName("USERNAME")->AsString() : "";
  if (rtl::Trim(nome).empty()) return;
  auto q = framework::ConsultaCurta(
      {"SELECT name USERNAME FROM sys.user$",
       " WHERE exists (select * from sys.sysauth$ privs, sys.user$ role where privs.grantee# = user$.user#",
       "                  and privs.privilege# = role.user# and role.name = 'QUELM_USER')",
       "   AND name = :name"});
  q->ParamByName("name")->SetAsString(Maiusculas(rtl::Trim(nome)));
  q->Open();
  if (q->IsEmpty()) {
    Aviso("Este usuário não está criado no banco de dados, verifique!");
    if (dbeUserName->CanFocus()) dbeUserName->SetFocus();
    rtl::Abort();
  }
}

// Shows the description first and then tests the object, so the user can see what the warning
// refers to. A code that does not exist gets the same warning as an inactive one. The Abort also
// stops the lookup button, which runs this handler after a choice.
void TF_Entidade2_Funcionario::dbeObjCustoExit(rtl::TObject*) {
  if (!Editando() || qryFuncionario->FieldByName("CODIGO_OBJETO_CUSTO")->IsNull()) return;
  qryFuncionario->FieldByName("DESCRICAO_OBJETO_CUSTO")
      ->SetValue(PegaCampo("QUELM_GER.Objeto_Custo", "Descricao", "CODIGO_OBJETO_CUSTO", "",
                           qryFuncionario->FieldByName("CODIGO_OBJETO_CUSTO")->Value()));
  auto q = framework::ConsultaCurta({"SELECT /*PRG #4375*/ ativo from QUELM_ger.objeto_custo",
                                     "where codigo_objeto_custo = :codigo_objeto_custo "});
  q->ParamByName("codigo_objeto_custo")->SetAsString(dbeObjCusto->Text());
  q->Open();
  if (q->IsEmpty() || q->FieldByName("ativo")->AsFloat() == 0) {
    Aviso("Objeto de Custo não esta Ativo!!");
    rtl::Abort();
  }
}

void TF_Entidade2_Funcionario::dbePisPasepExit(rtl::TObject*) {
  const std::string pis = rtl::Trim(dbePisPasep->Text());
  if (pis.empty()) return;
  // The check itself is a database function that gives 0 for an invalid number. A select from DUAL
  // returns one row, so the result can be read without testing for an empty query.
  auto q = framework::ConsultaCurta({"SELECT QUELM.VALIDA_PIS(:PIS) \"RESULT\" FROM DUAL"});
  q->ParamByName("PIS")->SetAsString(pis);
  q->Open();
  if (q->FieldByName("RESULT")->AsFloat() == 0) {
    // Only a warning: the number may be saved.
    Erro("Número do PIS/PASEP Inválido!");
    if (dbePisPasep->CanFocus()) dbePisPasep->SetFocus();
  }
}

// Suggests the highest reference of all employees plus one: 413 if the highest is 412, or 1 if
// there is none, thanks to the NVL. The number is not reserved; step 2 of qryFuncionarioBeforePost
// compares it again when the row is saved.
void TF_Entidade2_Funcionario::SpeedButton2Click(rtl::TObject*) {
  if (!Editando()) return;
  auto q = framework::ConsultaCurta(
      {"SELECT NVL(max(F.REFERENCIA_NUMERICA),0) + 1 proximo FROM QUELM_RH.FUNCIONARIO F "});
  q->Open();
  qryFuncionario->FieldByName("REFERENCIA_NUMERICA")->SetValue(q->FieldByName("proximo")->Value());
  if (DBEdit56->CanFocus()) DBEdit56->SetFocus();
}

// For actions that need a stored row. An empty query gets a new row, whose codes are filled by
// qryFuncionarioAfterInsert, and pending changes are saved. False means the save was refused and
// the caller must stop; an unmodified existing row returns true with nothing written.
bool TF_Entidade2_Funcionario::PreparaLinha() {
  if (qryFuncionario->IsEmpty() && !Editando()) qryFuncionario->Insert();
  if (Editando()) return GravaDados();
  return true;
}

void TF_Entidade2_Funcionario::CarregaFoto() {
  // With no row there is no employee code to search by, so the image is left as it is.
  if (!qryFuncionario->Active() || qryFuncionario->IsEmpty()) return;
  pessoal::CarregaFoto(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat(), Foto);
}

void TF_Entidade2_Funcionario::FotoDblClick(rtl::TObject*) {
  // The photo is written on the saved row only.
  if (Editando() && !GravaDados()) return;
  // Unlike the signature, choosing a photo does not create a record: with no row it simply ends.
  if (qryFuncionario->IsEmpty()) return;
  ui::TOpenDialog dialogo(this);
  dialogo.SetFilter("Bitmaps (*.bmp)|*.bmp|Jpg (*.jpg)|*.jpg|(*.*)|*.*");
  if (!dialogo.Execute()) return;
  // The savepoint is opened only after a file has been chosen, so none is pending while the dialog
  // waits. If GravaFoto throws, Commit is not reached. The image is then read again from the
  // database, so the user sees what was stored.
  TGravacaoEditor gravacao(*qryFuncionario->Database());
  pessoal::GravaFoto(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat(), dialogo.FileName());
  gravacao.Commit();
  CarregaFoto();
}

// PreparaLinha may insert and save the record first, because the signature is written by employee
// code. That save stands even if the file dialog is then cancelled.
void TF_Entidade2_Funcionario::DBImage1DblClick(rtl::TObject*) {
  if (!PreparaLinha()) return;
  ui::TOpenDialog dialogo(this);
  dialogo.SetFilter("Bitmaps (*.bmp)|*.bmp");
  if (!dialogo.Execute()) return;
  TGravacaoEditor gravacao(*qryFuncionario->Database());
  // Kept only if GravaAssinatura reports success; otherwise the savepoint ends without a commit.
  if (pessoal::GravaAssinatura(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat(), dialogo.FileName()))
    gravacao.Commit();
}
