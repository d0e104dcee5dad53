// The accounting tab of the supplier form: the supplier's account and
// history, its accounts per company and per entry category, and the
// automatic analytic account.
#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Fornecedor.h"
#include "registry/roles/U_Entidade2_Fornecedor_Interno.h"

using namespace registry::fornecedor;

namespace {

// Last level, active and released for suppliers.
const char* const kContaFornecedor =
    "quelm_fis.pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0 and ativa = 1 and exists (select "
    "cc.codigo_conta_contabil from quelm_fis.conta_contabil_fornecedor cc where cc.codigo_conta_contabil = "
    "conta_contabil.codigo_conta_contabil) ";

// Shows the message and leaves by the silent exception of Abort. It never returns, so the checks
// that call it need no else branch or return after the call.
[[noreturn]] void Erro(const std::string& mensagem) {
  ui::MessageDlg(mensagem, ui::TMsgDlgType::mtError, ui::mbOK);
  rtl::Abort();
}

// Same way out as Erro, with a warning icon instead of an error icon.
[[noreturn]] void Aviso(const std::string& mensagem) {
  ui::MessageDlg(mensagem, ui::TMsgDlgType::mtWarning, ui::mbOK);
  rtl::Abort();
}

// True while the row can be changed, posted or cancelled. In browse state Post and Cancel would
// have no pending row to work on.
bool Editando(const db::TQuery* q) { return q->State() == db::dsEdit || q->State() == db::dsInsert; }

// A null field reads as an empty string, so null, empty and all-blank values are the same to the
// caller.
std::string Texto(db::TDataSet* d, const char* campo) { return rtl::Trim(d->FieldByName(campo)->AsString()); }

}  // namespace

// Builds the tab from top to bottom: the supplier's own account and history, the list per company,
// the list per entry category and the hidden panel for the automatic account. Queries are
// configured but not opened. The handlers capture `this`, which is sound because the controls that
// hold them are owned by the form.
void TF_Entidade2_Fornecedor::CriaContabilidade() {
  Panel11 = ui::New<ui::TPanel>(this, "Panel11", tsContabilidade);
  Panel11->SetBounds(0, 0, 750, 60);
  framework::Rotulo(this, Panel11, "Label_ContaContabil", "Conta Contábil")->SetBounds(8, 4, 100, 13);
  dbeContaContabil = framework::EditCampo(this, Panel11, "dbeContaContabil", dsFornecedor, "CONTA");
  dbeContaContabil->SetBounds(8, 20, 100, 21);
  // A typed account is checked on leaving the field. The search button ends in the same handler,
  // so both ways of entry follow one rule.
  dbeContaContabil->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor::dbeContaContabilExit);
  sbPesquisaContaContabil = framework::Botao(this, Panel11, "sbPesquisaContaContabil", "...");
  sbPesquisaContaContabil->SetBounds(110, 19, 23, 22);
  DBText5 = ui::New<ui::TDBText>(this, "DBText5", Panel11);
  DBText5->SetDataSource(dsFornecedor);
  DBText5->SetDataField("DESCRICAO_CONTA");
  DBText5->SetBounds(138, 22, 220, 17);
  framework::Rotulo(this, Panel11, "Label_Historico", "Histórico")->SetBounds(380, 4, 100, 13);
  DBEdit3 = framework::EditCampo(this, Panel11, "DBEdit3", dsFornecedor, "CODIGO_HISTORICO");
  DBEdit3->SetBounds(380, 20, 80, 21);
  DBEdit3->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor::DBEdit3Exit);
  PesquisaHistorico = framework::Botao(this, Panel11, "PesquisaHistorico", "...");
  PesquisaHistorico->SetBounds(462, 19, 23, 22);
  // Focus goes to the field before the test for the search form, so it moves even when no search
  // can be opened. Leaving the search without a choice changes nothing in the supplier row.
  PesquisaHistorico->OnClick = [this](rtl::TObject*) {
    if (DBEdit3->CanFocus()) DBEdit3->SetFocus();
    if (F_PesquisaGlobal == nullptr) return;
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SetSQL({"SELECT /*PRG # 4371*/ Descricao \"Descrição\", Codigo_Historico \"Código\"",
                                     "  FROM QUELM_FIS.Historico WHERE " + PesquisaPalavra("Descricao")});
    // Counts from 1 and points at a column of the SELECT above: 2 is the code and 1 the
    // description. Changing the order of the columns means changing this number.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (!framework::Escolhido(v)) return;
    // A field can be assigned only in edit or insert state, so the row is put into edit once a
    // choice has been made, not before.
    if (!Papel().Editando()) qryFornecedor->Edit();
    qryFornecedor->FieldByName("CODIGO_HISTORICO")->SetValue(v);
    // Setting a field from code fires no exit event, so the handler that fills in the description
    // is called by hand. It reads the text of DBEdit3, hence the field is assigned first.
    DBEdit3Exit(nullptr);
  };
  DBText1 = ui::New<ui::TDBText>(this, "DBText1", Panel11);
  DBText1->SetDataSource(dsFornecedor);
  DBText1->SetDataField("DESCRICAO_HISTORICO");
  DBText1->SetBounds(490, 22, 250, 17);
  sbPesquisaContaContabil->OnClick = [this](rtl::TObject*) {
    // Warns when no account at all is released for suppliers; 0 means every company. It is
    // informative, and the search opens anyway.
    VerificaContasFornecedor(0);
    if (dbeContaContabil->CanFocus()) dbeContaContabil->SetFocus();
    if (F_PesquisaGlobal == nullptr) return;
    F_PesquisaGlobal->Query->Close();
    // kContaFornecedor refers to conta_contabil by its table name, so a query that uses it must
    // not give that table an alias. DISTINCT merges the rows of an account that several companies
    // hold with the same number, description and classification.
    F_PesquisaGlobal->Query->SetSQL(
        {"SELECT DISTINCT conta \"Conta\", descricao \"Descrição\", classificacao \"Classificação\"",
         "  FROM QUELM_FIS.Conta_Contabil WHERE " + PesquisaPalavra("descricao") + " and " + kContaFornecedor,
         " ORDER BY classificacao"});
    // Here the account number is the first column of the SELECT, so the result is column 1.
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (!framework::Escolhido(v)) return;
    if (!Papel().Editando()) qryFornecedor->Edit();
    qryFornecedor->FieldByName("CONTA")->SetAsString(rtl::VarToStr(v));
    dbeContaContabilExit(nullptr);
  };
  // Gives both fields F3 as a shortcut for the button beside them. The button pointer is copied
  // into the handler because the loop variable is gone by the time a key is pressed.
  for (auto [edit, botao] :
       {std::pair{dbeContaContabil, sbPesquisaContaContabil}, std::pair{DBEdit3, PesquisaHistorico}})
    edit->OnKeyDown = [b = botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3) b->Click();
    };

  // ---- Per company
  Q_ParametroConta = framework::Consulta(
      this, "Q_ParametroConta",
      {"SELECT /*PRG # 4371*/ P.*, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, C.CONTA, C.DESCRICAO DESCRICAO_CONTA",
       "  FROM QUELM_FIS.PARAMETRO_FORNECEDOR P, QUELM_FIS.EMPRESA E, QUELM_FIS.CONTA_CONTABIL C",
       " WHERE P.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
       "   AND C.CODIGO_CONTA_CONTABIL = P.CODIGO_CONTA_CONTABIL", " ORDER BY P.ID_PARAMETRO_FORNECEDOR"});
  Q_ParametroConta->SetCachedUpdates(true);
  // Only the company and CODIGO_CONTA_CONTABIL are updated. CONTA, DESCRICAO_CONTA and
  // RAZAO_SOCIAL_EMPRESA are joined columns shown to the user, so a typed account number has no
  // effect on the table until its CODIGO_CONTA_CONTABIL has been filled in.
  Upd_ParametroConta = framework::Atualizacao(
      this, "Upd_ParametroConta",
      {"UPDATE /*PRG # 4371*/ QUELM_FIS.PARAMETRO_FORNECEDOR SET CODIGO_EMPRESA = :CODIGO_EMPRESA,",
       "       CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL WHERE ID_PARAMETRO_FORNECEDOR = "
       ":OLD_ID_PARAMETRO_FORNECEDOR"},
      {"INSERT /*PRG # 4371*/ INTO QUELM_FIS.PARAMETRO_FORNECEDOR (ID_PARAMETRO_FORNECEDOR, CODIGO_FORNECEDOR,",
       "       CODIGO_EMPRESA, CODIGO_CONTA_CONTABIL)",
       "VALUES (:ID_PARAMETRO_FORNECEDOR, :CODIGO_FORNECEDOR, :CODIGO_EMPRESA, :CODIGO_CONTA_CONTABIL)"},
      {"DELETE /*PRG # 4371*/ FROM QUELM_FIS.PARAMETRO_FORNECEDOR WHERE ID_PARAMETRO_FORNECEDOR = "
       ":OLD_ID_PARAMETRO_FORNECEDOR"});
  Q_ParametroConta->SetUpdateObject(Upd_ParametroConta);
  DS_ParametroConta = framework::Fonte(this, "DS_ParametroConta", Q_ParametroConta);
  // Tag works as a one-time permit for inserting. An editable grid starts a new row by itself, for
  // instance when the down key is pressed on the last one, and that insert is refused here because
  // Tag is 0. SpeedButton2Click sets Tag to 1 just before Append, which lets exactly that insert
  // through.
  Q_ParametroConta->BeforeInsert = [this](db::TDataSet* d) {
    if (d->Tag() == 0) rtl::Abort();
    d->Last();
  };
  Q_ParametroConta->AfterInsert = [this](db::TDataSet* d) {
    // The key is assigned at insert because the row is applied as soon as it is posted and the
    // INSERT needs a value for it.
    d->FieldByName("ID_PARAMETRO_FORNECEDOR")->SetAsFloat(ProximoSequencial("quelm_fis.sq_parametro_fornecedor"));
    d->FieldByName("CODIGO_FORNECEDOR")->SetAsFloat(CodigoFornecedor());
    // Uses up the permit: the next insert is refused again until the button is pressed.
    d->SetTag(0);
  };
  // The last check before a row is written. It covers each way of posting: choosing with F3,
  // leaving a cell and leaving the grid.
  Q_ParametroConta->BeforePost = ui::Bind(this, &TF_Entidade2_Fornecedor::Q_ParametroContaBeforePost);
  // Each row is written at once, in the open transaction.
  Q_ParametroConta->AfterPost = [](db::TDataSet* d) {
    auto* q = static_cast<db::TQuery*>(d);
    // Through this call Q_ParametroConta holds no posted row back. CommitUpdates then clears the
    // change cache and does not end the database transaction.
    q->ApplyUpdates();
    q->CommitUpdates();
  };
  GroupBox1 = ui::New<ui::TGroupBox>(this, "GroupBox1", tsContabilidade);
  GroupBox1->SetCaption("Por Empresa");
  GroupBox1->SetBounds(0, 64, 750, 150);
  SpeedButton2 = framework::Botao(this, GroupBox1, "SpeedButton2", "Adiciona");
  SpeedButton2->SetBounds(8, 16, 80, 24);
  SpeedButton2->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor::SpeedButton2Click);
  SpeedButton3 = framework::Botao(this, GroupBox1, "SpeedButton3", "Exclui");
  SpeedButton3->SetBounds(92, 16, 80, 24);
  SpeedButton3->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor::SpeedButton3Click);
  DBGrid3 = framework::Grade(this, GroupBox1, "DBGrid3", DS_ParametroConta,
                             {{"CODIGO_EMPRESA", "Empresa"},
                              {"RAZAO_SOCIAL_EMPRESA", "Razão Social"},
                              {"CONTA", "Conta"},
                              {"DESCRICAO_CONTA", "Descrição"}});
  DBGrid3->SetReadOnly(false);
  // Row selection has to be off for the user to enter a single cell and type in it.
  DBGrid3->SetOptions(DBGrid3->Options() & ~ui::dgRowSelect);
  // Columns 1 and 3 hold texts looked up by the handlers, so typing is left to 0, the company, and
  // 2, the account. Q_ParametroContaBeforePost selects column 2 by number, so the column order set
  // above must be kept.
  DBGrid3->Columns()[1]->SetReadOnly(true);
  DBGrid3->Columns()[3]->SetReadOnly(true);
  DBGrid3->SetBounds(8, 44, 730, 100);
  MenuDaGrade(this, DBGrid3, "PopupMenu6", {{"&Adiciona", "Ins", SpeedButton2}, {"&Exclui", "Ctrl+Del", SpeedButton3}});
  DBGrid3->OnColExit = ui::Bind(this, &TF_Entidade2_Fornecedor::DBGrid3ColExit);
  // F3 searches for the column under the cursor: companies in the first, accounts of the chosen
  // company in the third. It is ignored unless a row is being edited, so it does not start an edit
  // by itself.
  DBGrid3->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key != ui::VK_F3 || !Editando(Q_ParametroConta) || F_PesquisaGlobal2 == nullptr) return;
    const std::string campo = DBGrid3->Columns()[DBGrid3->SelectedIndex()]->FieldName();
    if (campo == "CODIGO_EMPRESA") {
      // Lists companies that have at least one account, the same condition DBGrid3ColExit applies
      // to a typed code.
      const rtl::Variant v = F_PesquisaGlobal2->Open(
          "SELECT /*PRG # 4371*/ E.Codigo_Empresa \"Código\", E.Razao_Social \"Razão Social\" FROM QUELM_FIS.EMPRESA E"
          " WHERE EXISTS (SELECT 1 FROM QUELM_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"
          " ORDER BY E.Razao_Social",
          1, 2, 3, pgWordSearch);
      if (!framework::Escolhido(v)) return;
      Q_ParametroConta->FieldByName("CODIGO_EMPRESA")->SetValue(v);
      // The company name is a joined field and would stay old or empty until the query is
      // reopened, so it is looked up here for display. The row stays in edit, since the account is
      // still to come.
      Q_ParametroConta->FieldByName("RAZAO_SOCIAL_EMPRESA")
          ->SetValue(PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", v));
    } else if (campo == "CONTA") {
      const double empresa = Q_ParametroConta->FieldByName("CODIGO_EMPRESA")->AsFloat();
      VerificaContasFornecedor(empresa);
      // Goes through an integer because std::to_string on a double writes decimals: company 12
      // must become "12" in the SQL text, not "12.000000".
      const std::string codigo = std::to_string(static_cast<long long>(empresa));
      const rtl::Variant v = F_PesquisaGlobal2->Open(
          "SELECT Conta \"Código\", Classificacao \"Classificação\", Descricao \"Descrição\" FROM "
          "QUELM_FIS.CONTA_CONTABIL"
          " WHERE CODIGO_EMPRESA = " +
              codigo + " AND " + kContaFornecedor + " ORDER BY Classificacao",
          1, 2, 3, pgWordSearch);
      if (!framework::Escolhido(v)) return;
      Q_ParametroConta->FieldByName("CONTA")->SetAsString(rtl::VarToStr(v));
      // The same account number can exist in several companies, so both lookups are tied to the
      // company of the row. Without this, the description or the internal code could come from
      // another company's account.
      const std::string empresaDaConta = "CODIGO_EMPRESA = " + codigo;
      Q_ParametroConta->FieldByName("DESCRICAO_CONTA")
          ->SetValue(PegaCampo("QUELM_FIS.CONTA_CONTABIL", "DESCRICAO", "CONTA", empresaDaConta, rtl::VarToStr(v)));
      // This is the value the table stores, so it must be set before the Post below.
      Q_ParametroConta->FieldByName("CODIGO_CONTA_CONTABIL")
          ->SetValue(PegaCampo("QUELM_FIS.CONTA_CONTABIL", "CODIGO_CONTA_CONTABIL", "CONTA", empresaDaConta,
                               rtl::VarToStr(v)));
      // Choosing an account completes the row, so it is posted at once. BeforePost checks it again
      // and AfterPost writes it. The row is then in browse state, which makes DBGrid3ColExit
      // return immediately when the cursor moves on.
      Q_ParametroConta->Post();
    }
  };
  // Without this a row begun in the grid would stay pending once the focus leaves it. If
  // BeforePost refuses the row, its exception comes out here and the row is still in edit.
  DBGrid3->OnExit = [this](rtl::TObject*) {
    if (Editando(Q_ParametroConta)) Q_ParametroConta->Post();
  };

  // ---- Per entry category
  qryContaCategoria = framework::Consulta(
      this, "qryContaCategoria",
      {"SELECT CG.*, CN.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA, C.CONTA NUMERO_CONTA, C.DESCRICAO DESCRICAO_CONTA,",
       "       SUBSTR(H.DESCRICAO, 1, 40) DESCRICAO_HISTORICO",
       "  FROM QUELM_MAT.CONTA_CATEGORIA CG, QUELM_MAT.CATEGORIA_NOTA_ENTRADA CN, QUELM_FIS.CONTA_CONTABIL C,",
       "       QUELM_FIS.HISTORICO H", " WHERE CG.CODIGO_FORNECEDOR = :codigo_fornecedor",
       "   AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = CG.SEQUENCIAL_CATEGORIA_ENTRADA",
       "   AND C.CODIGO_CONTA_CONTABIL (+) = CG.CODIGO_CONTA_CONTABIL AND H.ID_HISTORICO (+) = CG.ID_HISTORICO",
       " ORDER BY CG.SEQUENCIAL_CONTA_CATEGORIA"});
  // Makes the supplier the master: :codigo_fornecedor is taken from its current row. This is why
  // AtualizaGridContabilidade can close and reopen without setting a parameter.
  qryContaCategoria->SetDataSource(dsFornecedor);
  dsContaCategoria = framework::Fonte(this, "dsContaCategoria", qryContaCategoria);
  dsContaCategoria->AutoEdit = false;
  // The OLD_ names are plain parameters here, not filled by an update object. sbDelCtaCategClick
  // sets each of them before running the statement.
  qryDelContaCategoria = framework::Consulta(
      this, "qryDelContaCategoria",
      {"DELETE FROM QUELM_MAT.CONTA_CATEGORIA WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA",
       "   AND SEQUENCIAL_CATEGORIA_ENTRADA = :OLD_SEQUENCIAL_CATEGORIA_ENTRADA",
       "   AND CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR"});
  GroupBox2 = ui::New<ui::TGroupBox>(this, "GroupBox2", tsContabilidade);
  GroupBox2->SetCaption("Por Categoria de Entrada");
  GroupBox2->SetBounds(0, 218, 750, 170);
  sbInsCtaCateg = framework::Botao(this, GroupBox2, "sbInsCtaCateg", "Adiciona");
  sbInsCtaCateg->SetBounds(8, 16, 80, 24);
  sbInsCtaCateg->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor::sbInsCtaCategClick);
  sbDelCtaCateg = framework::Botao(this, GroupBox2, "sbDelCtaCateg", "Exclui");
  sbDelCtaCateg->SetBounds(92, 16, 80, 24);
  sbDelCtaCateg->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor::sbDelCtaCategClick);
  SpeedButton8 = framework::Botao(this, GroupBox2, "SpeedButton8", "Modifica");
  SpeedButton8->SetBounds(176, 16, 80, 24);
  SpeedButton8->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor::SpeedButton8Click);
  // Despite its prefix, dbeContabilidade is a grid and not an edit field.
  dbeContabilidade = framework::Grade(this, GroupBox2, "dbeContabilidade", dsContaCategoria,
                                      {{"CODIGO_EMPRESA", "Empresa"},
                                       {"SEQUENCIAL_CATEGORIA_ENTRADA", "Categoria Entrada"},
                                       {"DESCRICAO_CATEGORIA_ENTRADA", "Descrição"},
                                       {"NUMERO_CONTA", "Conta Contábil"},
                                       {"DESCRICAO_CONTA", "Descrição"},
                                       {"DESCRICAO_HISTORICO", "Histórico"}});
  dbeContabilidade->SetOptions(dbeContabilidade->Options() | ui::dgRowSelect);
  dbeContabilidade->SetBounds(8, 44, 730, 120);
  MenuDaGrade(this, dbeContabilidade, "PopupMenu3",
              {{"Adiciona", "Ins", sbInsCtaCateg}, {"Exclui", "Ctrl+Del", sbDelCtaCateg}});
  // The popup menu offers adding and deleting, so the double click and the Modifica button are the
  // ways into editing a row.
  dbeContabilidade->OnDblClick = [this](rtl::TObject* s) { SpeedButton8Click(s); };
  dsContaCategoria->OnDataChange = [this](rtl::TObject*, db::TField*) {
    // The delete button follows the list: on with rows, off without. For an inactive entity the
    // handler leaves the button alone, so moving through the list cannot switch on what was
    // switched off elsewhere.
    if (CampoEntidade("ATIVA").AsFloat() != 0)
      sbDelCtaCateg->SetEnabled(qryContaCategoria->Active() && !qryContaCategoria->IsEmpty());
  };

  // ---- Automatic analytic account
  Pnl_ContaAnaliticaAutomatica = ui::New<ui::TPanel>(this, "Pnl_ContaAnaliticaAutomatica", tsContabilidade);
  Pnl_ContaAnaliticaAutomatica->SetBounds(0, 392, 750, 60);
  // Starts hidden, since the panel is of use only where the parameters tested by
  // ContaAnaliticaAutomaticaAtiva are on.
  Pnl_ContaAnaliticaAutomatica->SetVisible(false);
  // No field keeps this group box: the form owns it, and only the controls placed inside it below
  // need the pointer.
  auto* grupo = ui::New<ui::TGroupBox>(this, "GroupBox_ContaAnalitica", Pnl_ContaAnaliticaAutomatica);
  grupo->SetCaption("Criar Conta Analítica Automaticamente");
  grupo->SetBounds(0, 0, 750, 56);
  framework::Rotulo(this, grupo, "Label_ContaSintetica", "Conta Sintética")->SetBounds(8, 22, 90, 13);
  Edt_ContaSintetica = framework::Edit(this, grupo, "Edt_ContaSintetica");
  Edt_ContaSintetica->SetCharCase(ui::TEditCharCase::ecUpperCase);
  Edt_ContaSintetica->SetBounds(100, 18, 100, 21);
  Edt_ContaSintetica->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor::Edt_ContaSinteticaExit);
  SpB_ContaSintetica = framework::Botao(this, grupo, "SpB_ContaSintetica", "...");
  SpB_ContaSintetica->SetBounds(202, 17, 23, 22);
  Lbl_ContaAnalitica = framework::Rotulo(this, grupo, "Lbl_ContaAnalitica", "");
  Lbl_ContaAnalitica->SetBounds(230, 22, 350, 13);
  SpB_ConfirmaContaAnalitica = framework::Botao(this, grupo, "SpB_ConfirmaContaAnalitica", "Confirma",
                                                "Criar Conta Analítica de Fornecedor automaticamente.");
  SpB_ConfirmaContaAnalitica->SetBounds(640, 16, 90, 24);
  SpB_ConfirmaContaAnalitica->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor::SpB_ConfirmaContaAnaliticaClick);
  // Offers active accounts that have children and whose classification type is the one set up for
  // suppliers in the company's group. These are nearly the checks Edt_ContaSinteticaExit makes on
  // a typed number, so a chosen account passes through them again without harm.
  SpB_ContaSintetica->OnClick = [this](rtl::TObject*) {
    if (Edt_ContaSintetica->CanFocus()) Edt_ContaSintetica->SetFocus();
    if (F_PesquisaGlobal == nullptr) return;
    F_PesquisaGlobal->Query->Close();
    const std::string empresa = std::to_string(static_cast<long long>(EmpresaAtual().AsFloat()));
    // The group is the company itself plus the companies tied to it in FILIAL, on either side of
    // the relation. The part read from DUAL keeps the company in the group even when FILIAL has no
    // row for it.
    F_PesquisaGlobal->Query->SetSQL(
        {"SELECT /*PRG#4358*/ DISTINCT C.DESCRICAO \"Descrição\", C.CONTA \"Conta\", C.CLASSIFICACAO "
         "\"Classificação\"",
         "  FROM QUELM_FIS.CONTA_CONTABIL C",
         " WHERE QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 1 AND C.ATIVA = 1",
         "   AND C.TIPO_CLASSIFICACAO IN (SELECT P.TIPO_CLASSIFICACAO_FORNEC FROM QUELM_FIS.PARAMETROS P",
         "        WHERE P.CRIAR_CONTA_ANALIT_FORNECEDOR = 1 AND P.UTILIZA_CONTAS_ANALITICAS = 1",
         "          AND P.CODIGO_EMPRESA IN (SELECT " + empresa + " FROM DUAL UNION SELECT FL.CODIGO_EMPRESA",
         "              FROM QUELM_FIS.FILIAL FL WHERE FL.CODIGO_EMPRESA_FILIAL = " + empresa +
             " OR FL.CODIGO_EMPRESA = " + empresa + "))",
         "   AND " + PesquisaPalavra("C.DESCRICAO"), " ORDER BY C.CLASSIFICACAO"});
    // Column 2 of this SELECT is the account number, the value the edit field expects.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (!framework::Escolhido(v)) return;
    Edt_ContaSintetica->SetText(rtl::VarToStr(v));
    Edt_ContaSinteticaExit(nullptr);
  };
}

// Counts the accounts that pass kContaFornecedor, for one company or, with 0, for all. A count of
// zero only brings up a message: the method neither raises nor returns a result, so the caller's
// search follows in either case.
void TF_Entidade2_Fornecedor::VerificaContasFornecedor(double Empresa) {
  auto q = framework::ConsultaCurta({"SELECT COUNT(*) QUANTIDADE FROM QUELM_FIS.CONTA_CONTABIL",
                                     std::string(" WHERE ") + kContaFornecedor,
                                     Empresa != 0 ? "   AND CODIGO_EMPRESA = :EMPRESA" : ""});
  // The parameter exists only when the company line was added to the SQL above. Both tests must
  // therefore stay the same, since asking for a parameter that is not in the text raises an error.
  if (Empresa != 0) q->ParamByName("EMPRESA")->SetAsFloat(Empresa);
  q->Open();
  if (q->FieldByName("QUANTIDADE")->AsFloat() == 0)
    ui::MessageDlg(
        "Atenção: Usuário sem permissão, Por Favor verifique nos parâmetros contábeis Aba \"Contas de "
        "Entidades\".",
        ui::TMsgDlgType::mtInformation, ui::mbOK);
}

// Reopening is needed because rows are added, changed and deleted outside this query. The current
// row is lost, so a caller that wants it back keeps a bookmark, as SpeedButton8Click does. The int
// argument is ignored.
void TF_Entidade2_Fornecedor::AtualizaGridContabilidade(int) {
  qryContaCategoria->Close();
  qryContaCategoria->Open();
}

// Checks the account on the supplier row and shows its description. Outside an edit it does
// nothing, so merely passing through the field has no effect.
void TF_Entidade2_Fornecedor::dbeContaContabilExit(rtl::TObject*) {
  if (!Papel().Editando()) return;
  if (qryFornecedor->FieldByName("CONTA")->IsNull()) {
    // An emptied account is accepted, but the old description must go with it.
    qryFornecedor->FieldByName("DESCRICAO_CONTA")->Clear();
    return;
  }
  // kContaFornecedor is passed as an extra condition, so an account that is inactive, has children
  // or is not released for suppliers is refused just like one that does not exist.
  const rtl::Variant descricao = PegaCampo("QUELM_FIS.Conta_Contabil", "Descricao", "CONTA", kContaFornecedor,
                                           qryFornecedor->FieldByName("CONTA")->AsString());
  if (!framework::Escolhido(descricao)) {
    // The focus is moved back first because Aviso does not return.
    if (dbeContaContabil->CanFocus()) dbeContaContabil->SetFocus();
    Aviso("Conta não parametrizada, ou não existe no Bremoult");
  }
  qryFornecedor->FieldByName("DESCRICAO_CONTA")->SetValue(descricao);
}

void TF_Entidade2_Fornecedor::DBEdit3Exit(rtl::TObject*) {
  if (!Papel().Editando()) return;
  // Cleared before the lookup, so that emptying the code leaves no description of the former
  // history behind. No message is given here for a code that isn't found.
  qryFornecedor->FieldByName("DESCRICAO_HISTORICO")->Clear();
  if (!rtl::Trim(DBEdit3->Text()).empty())
    qryFornecedor->FieldByName("DESCRICAO_HISTORICO")
        ->SetValue(
            PegaCampo("QUELM_FIS.historico", "Descricao", "Codigo_Historico", "", TextoParaFloat(DBEdit3->Text(), 0)));
}

// ---- Per company --------------------------------------------------------------------------

void TF_Entidade2_Fornecedor::SpeedButton2Click(rtl::TObject*) {
  // The general account and the accounts per company exclude each other: while CONTA has text, no
  // company row can be added. Blanks alone do not count, because Texto trims them.
  if (qryFornecedor->Active() && !Texto(qryFornecedor, "CONTA").empty())
    Aviso("Para adicionar as contas por Empresa o campo \"Conta Contábil\" não pode conter informação.");
  if (!GravaPrimeiro(SpeedButton2)) return;
  // Must come right before Append, whose BeforeInsert looks at Tag, and after the checks above, so
  // that a refused click leaves no permit behind for the grid to use.
  Q_ParametroConta->SetTag(1);
  Q_ParametroConta->Append();
  if (DBGrid3->CanFocus()) DBGrid3->SetFocus();
  // The company comes first because the account is looked up within it.
  DBGrid3->SetSelectedIndex(0);
}

void TF_Entidade2_Fornecedor::SpeedButton3Click(rtl::TObject*) {
  if (!SpeedButton3->Enabled() || Q_ParametroConta->IsEmpty()) return;
  if (ui::Application->MessageBox("Deseja excluir o registro ?", "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) !=
      ui::IDYES)
    return;
  // AfterPost does not fire for a deletion, so the cached delete has to be applied and cleared
  // explicitly.
  Q_ParametroConta->Delete();
  Q_ParametroConta->ApplyUpdates();
  Q_ParametroConta->CommitUpdates();
}

// Checks the cell being left: a company gets its name, and an account is resolved to its internal
// code and posted. The event comes before the cursor moves, so SelectedIndex still names the old
// column.
void TF_Entidade2_Fornecedor::DBGrid3ColExit(rtl::TObject*) {
  if (!Editando(Q_ParametroConta)) return;
  ui::TColumn* coluna = DBGrid3->Columns()[DBGrid3->SelectedIndex()];
  const std::string campo = coluna->FieldName();
  if (campo == "CODIGO_EMPRESA") {
    if (Q_ParametroConta->FieldByName("CODIGO_EMPRESA")->IsNull()) {
      // Leaving the company empty drops the row. Cancel removes a new row and gives an existing
      // one its stored values back.
      Q_ParametroConta->Cancel();
      return;
    }
    // Requires that the company exists and has at least one account, since without accounts the
    // next column could never be filled in. Both failures share one message.
    auto empresa = framework::ConsultaCurta(
        {"SELECT /*PRG # 4371*/ E.RAZAO_SOCIAL FROM QUELM_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMPRESA",
         "   AND EXISTS (SELECT 1 FROM QUELM_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"});
    empresa->ParamByName("EMPRESA")->SetAsFloat(Q_ParametroConta->FieldByName("CODIGO_EMPRESA")->AsFloat());
    empresa->Open();
    if (empresa->IsEmpty()) Erro("Empresa inexistente ou não possui Plano de Contas cadastrado!");
    Q_ParametroConta->FieldByName("RAZAO_SOCIAL_EMPRESA")->SetValue(empresa->FieldByName("RAZAO_SOCIAL")->Value());
  } else if (campo == "CONTA" || campo == "DESCRICAO_CONTA") {
    if (Q_ParametroConta->FieldByName("CONTA")->IsNull()) {
      Q_ParametroConta->Cancel();
      return;
    }
    // Does not use kContaFornecedor, so that the cases can be told apart: not in this company or
    // not released for suppliers, not on the last level, and inactive each get a message of their
    // own.
    auto conta = framework::ConsultaCurta(
        {"SELECT /*PRG # 4371*/ C.DESCRICAO, C.CODIGO_CONTA_CONTABIL, C.ATIVA,",
         "       QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS",
         "  FROM QUELM_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = :EMPRESA AND C.CONTA = :CONTA",
         "   AND EXISTS (SELECT 1 FROM QUELM_FIS.CONTA_CONTABIL_FORNECEDOR F",
         "                WHERE F.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)"});
    conta->ParamByName("EMPRESA")->SetAsFloat(Q_ParametroConta->FieldByName("CODIGO_EMPRESA")->AsFloat());
    conta->ParamByName("CONTA")->SetAsString(rtl::Trim(Q_ParametroConta->FieldByName("CONTA")->AsString()));
    conta->Open();
    if (conta->IsEmpty()) Erro("Conta inexistente ou não cadastrada para esta empresa!");
    if (conta->FieldByName("POSSUI_FILHOS")->AsFloat() != 0) Erro("A conta não é do último nível !");
    if (conta->FieldByName("ATIVA")->AsFloat() == 0) Erro("Conta Contábil informada está desativada!");
    Q_ParametroConta->FieldByName("DESCRICAO_CONTA")->SetValue(conta->FieldByName("DESCRICAO")->Value());
    // Turns the typed number into the code that is stored. It has to be set before Post, because
    // the joined CONTA field is not written.
    Q_ParametroConta->FieldByName("CODIGO_CONTA_CONTABIL")
        ->SetValue(conta->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
    // Leaving the account column saves the row: Post runs BeforePost, and AfterPost then sends it
    // to the database.
    Q_ParametroConta->Post();
  }
}

// Repeats the account checks for rows that get here without passing through DBGrid3ColExit, such
// as a Post made when the focus leaves the grid. A refusal raises, so nothing is written.
void TF_Entidade2_Fornecedor::Q_ParametroContaBeforePost(db::TDataSet* DataSet) {
  if (DataSet->FieldByName("CONTA")->IsNull()) {
    // Without an account number the stored code must not survive, or the row would keep pointing
    // at the account the user has just removed.
    DataSet->FieldByName("CODIGO_CONTA_CONTABIL")->Clear();
    DataSet->FieldByName("DESCRICAO_CONTA")->Clear();
    return;
  }
  // This first test looks at the number without regard to the company: some account with it must
  // be on the last level, active and released for suppliers.
  const rtl::Variant descricao = PegaCampo("quelm_fis.conta_contabil", "descricao", "CONTA", kContaFornecedor,
                                           rtl::Trim(DataSet->FieldByName("CONTA")->AsString()));
  if (!framework::Escolhido(descricao)) {
    // Puts the cursor on the account column, which the user has to correct, before the message
    // ends the call.
    DBGrid3->SetSelectedIndex(2);
    Aviso("Conta não parametrizada, ou não existe no Bremoult");
  }
  DataSet->FieldByName("DESCRICAO_CONTA")->SetValue(descricao);
  // The same number can belong to accounts of several companies, so the level and the active flag
  // are checked again on the account of this row's company. Passing the general test above does
  // not prove them for it.
  auto conta = framework::ConsultaCurta(
      {"SELECT /*PRG # 4371*/ C.CODIGO_CONTA_CONTABIL, C.ATIVA,",
       "       QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS",
       "  FROM QUELM_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = :EMPRESA AND C.CONTA = :CONTA"});
  conta->ParamByName("EMPRESA")->SetAsFloat(DataSet->FieldByName("CODIGO_EMPRESA")->AsFloat());
  conta->ParamByName("CONTA")->SetAsString(rtl::Trim(DataSet->FieldByName("CONTA")->AsString()));
  conta->Open();
  if (conta->IsEmpty()) return;
  if (conta->FieldByName("POSSUI_FILHOS")->AsFloat() != 0) {
    DBGrid3->SetSelectedIndex(2);
    Erro("A conta não é do último nível !");
  }
  if (conta->FieldByName("ATIVA")->AsFloat() == 0) {
    DBGrid3->SetSelectedIndex(2);
    Erro("Conta Contábil informada está desativada!");
  }
  // Keeps the stored code in step with the number typed, also when the company was changed after
  // the account had been chosen.
  DataSet->FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(conta->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
}

void TF_Entidade2_Fornecedor::sbDelCtaCategClick(rtl::TObject*) {
  // The popup menu also leads to this action, so the state of the button is checked here along
  // with the empty list.
  if (!sbDelCtaCateg->Enabled() || qryContaCategoria->IsEmpty()) return;
  if (ui::Application->MessageBox("Deseja excluir esta linha?", "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) !=
      ui::IDYES)
    return;
  const auto releCategorias = [this] { AtualizaGridContabilidade(0); };
  try {
    // Copies the current row's three key values into the parameters; SEQUENCIAL_CONTA_CATEGORIA,
    // for example, fills OLD_SEQUENCIAL_CONTA_CATEGORIA. All three must match for the row to be
    // deleted.
    for (const char* c : {"SEQUENCIAL_CONTA_CATEGORIA", "SEQUENCIAL_CATEGORIA_ENTRADA", "CODIGO_FORNECEDOR"})
      qryDelContaCategoria->ParamByName(std::string("OLD_") + c)
          ->SetAsInteger(qryContaCategoria->FieldByName(c)->AsInteger());
    // Runs at once, with no cache in between, which is why the grid still shows the row until the
    // list is reopened.
    qryDelContaCategoria->ExecSQL();
  } catch (...) {
    // The list is reread after a failure as well, so that it shows the real state, and the error
    // is then passed on.
    releCategorias();
    throw;
  }
  releCategorias();
}

// ---- Automatic analytic account ---------------------------------------------------------------

bool TF_Entidade2_Fornecedor::ContaAnaliticaAutomaticaAtiva(double Empresa) {
  auto q = framework::ConsultaCurta({"SELECT P.CODIGO_EMPRESA FROM QUELM_FIS.PARAMETROS P",
                                     " WHERE P.CRIAR_CONTA_ANALIT_FORNECEDOR = 1 AND P.UTILIZA_CONTAS_ANALITICAS = 1",
                                     std::string("   AND P.CODIGO_EMPRESA IN ") + kGrupo});
  // kGrupo brings parameters of its own into the SQL, and BindGrupo fills them. Every query built
  // with kGrupo needs this call before it is opened.
  BindGrupo(*q, Empresa);
  q->Open();
  return !q->IsEmpty();
}

// The package decides and answers with 'S'. Any other answer, null included, counts as no.
// PreparaContaAnalitica uses the result to lock or free the panel.
bool TF_Entidade2_Fornecedor::ExisteContaContabilFornecedor(double Empresa, double Fornecedor) {
  auto q = framework::ConsultaCurta(
      {"SELECT quelm_fis.pkg_parametro_fornecedor.existe_conta_contabil_fornec(:p_codigo_empresa, "
       ":p_codigo_fornecedor) resultado FROM quelm.dual"});
  q->ParamByName("p_codigo_empresa")->SetAsFloat(Empresa);
  q->ParamByName("p_codigo_fornecedor")->SetAsFloat(Fornecedor);
  q->Open();
  return q->FieldByName("resultado")->AsString() == "S";
}

// Asks the package a different question from ExisteContaContabilFornecedor: a yes here does not
// lock the panel but makes the confirm button ask before replacing the account.
bool TF_Entidade2_Fornecedor::ExisteContaVinculada(double Empresa, double Fornecedor) {
  auto q = framework::ConsultaCurta(
      {"SELECT quelm_fis.pkg_parametro_fornecedor.existe_conta_vinculada(:p_codigo_empresa, :p_codigo_fornecedor) "
       "resultado FROM quelm.dual"});
  q->ParamByName("p_codigo_empresa")->SetAsFloat(Empresa);
  q->ParamByName("p_codigo_fornecedor")->SetAsFloat(Fornecedor);
  q->Open();
  return q->FieldByName("resultado")->AsString() == "S";
}

// Resets the panel and lets it be used only while the package reports no account for the supplier.
// It runs again after an account has been created, so the controls then follow the new state.
void TF_Entidade2_Fornecedor::PreparaContaAnalitica() {
  Edt_ContaSintetica->SetText("");
  Lbl_ContaAnalitica->SetCaption("");
  const bool livre = !ExisteContaContabilFornecedor(EmpresaAtual().AsFloat(), CodigoFornecedor());
  Edt_ContaSintetica->SetEnabled(livre);
  SpB_ContaSintetica->SetEnabled(livre);
  SpB_ConfirmaContaAnalitica->SetEnabled(livre);
  // The button-face colour makes the locked field look unavailable.
  Edt_ContaSintetica->SetColor(livre ? ui::clWindow : ui::clBtnFace);
}

namespace {
const std::pair<const char*, const char*> kClassificacoes[] = {
    {"D", "Despesas"}, {"R", "Receitas"}, {"C", "Custo"}, {"A", "Ativo"}, {"P", "Passivo"}};
// Turns a stored letter into the name used in messages: "D" gives "Despesas", and an unknown
// letter gives an empty string instead of an error.
std::string NomeClassificacao(const std::string& tipo) {
  for (const auto& [codigo, nome] : kClassificacoes)
    if (tipo == codigo) return nome;
  return "";
}
}  // namespace

// Compares the classification type of the chosen account with the one configured for suppliers. It
// shows its own message and returns false; resetting the field and stopping are left to the
// caller.
bool TF_Entidade2_Fornecedor::ValidaTipoContaSintetica(const std::string& Tipo, double Empresa) {
  auto q = framework::ConsultaCurta({"SELECT P.TIPO_CLASSIFICACAO_FORNEC FROM QUELM_FIS.PARAMETROS P",
                                     " WHERE P.CRIAR_CONTA_ANALIT_FORNECEDOR = 1 AND P.UTILIZA_CONTAS_ANALITICAS = 1",
                                     std::string("   AND P.CODIGO_EMPRESA IN ") + kGrupo,
                                     " GROUP BY P.TIPO_CLASSIFICACAO_FORNEC", " ORDER BY P.TIPO_CLASSIFICACAO_FORNEC"});
  BindGrupo(*q, Empresa);
  q->Open();
  // When no company of the group has the feature configured there is nothing to compare with, so
  // any type is accepted.
  if (q->IsEmpty()) return true;
  // GROUP BY merges equal settings of several companies into one row. Should they differ, the
  // first in alphabetical order counts: with "A" and "P" configured, the account must be of type
  // "A".
  const std::string configurado = q->FieldByName("TIPO_CLASSIFICACAO_FORNEC")->AsString();
  if (configurado == Tipo) return true;
  ui::MessageDlg("Atenção! O Tipo da Conta Sintética Informada \"" + NomeClassificacao(Tipo) +
                     "\" não é o mesmo tipo de conta parametrizado em Parâmetros Contábil, Aba Contas "
                     "Contábeis/Conta Analítica Automática/Fornecedor \"" +
                     NomeClassificacao(configurado) + "\".",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

// Checks the synthetic account and shows its description as confirmation. The checks run from
// general to specific: the account exists, is active, has children and is of the configured type.
// The first failure ends the method.
void TF_Entidade2_Fornecedor::Edt_ContaSinteticaExit(rtl::TObject*) {
  const std::string texto = rtl::Trim(Edt_ContaSintetica->Text());
  if (texto.empty()) {
    Lbl_ContaAnalitica->SetCaption("");
    return;
  }
  // Ends by raising, so a call to it needs no return after it. The label is cleared to keep the
  // description of an earlier account from standing beside a refused number.
  auto falha = [this](const std::string& mensagem) {
    ui::MessageDlg(mensagem, ui::TMsgDlgType::mtWarning, ui::mbOK);
    if (Edt_ContaSintetica->CanFocus()) Edt_ContaSintetica->SetFocus();
    Lbl_ContaAnalitica->SetCaption("");
    rtl::Abort();
  };
  // The number may exist in several companies and only the first row is used. The ORDER BY puts
  // accounts of the company's own group first and otherwise takes the lowest code, so the choice
  // is the same each time.
  auto conta = framework::ConsultaCurta(
      {"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO, CONTA, ATIVA, TIPO_CLASSIFICACAO,",
       "       QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) POSSUI_FILHOS",
       "  FROM QUELM_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA",
       std::string(" ORDER BY CASE WHEN CODIGO_EMPRESA IN ") + kGrupo + " THEN 0 ELSE 1 END, CODIGO_CONTA_CONTABIL"});
  const double numero = TextoParaFloat(texto, 0);
  // Going through an integer brings the number to plain digits, so "0123" is looked up as "123".
  conta->ParamByName("CONTA")->SetAsString(std::to_string(static_cast<long long>(numero)));
  BindGrupo(*conta, EmpresaAtual().AsFloat());
  conta->Open();
  if (conta->IsEmpty()) falha("Atenção! Conta não cadastrada.");
  if (conta->FieldByName("ATIVA")->AsFloat() == 0) falha("Atenção! Conta cadastrada e não ativa.");
  if (conta->FieldByName("POSSUI_FILHOS")->AsFloat() == 0) falha("Atenção! A conta não é Sintética.");
  // Not routed through `falha`, because ValidaTipoContaSintetica has already shown its message and
  // a second dialog would follow.
  if (!ValidaTipoContaSintetica(conta->FieldByName("TIPO_CLASSIFICACAO")->AsString(), EmpresaAtual().AsFloat())) {
    if (Edt_ContaSintetica->CanFocus()) Edt_ContaSintetica->SetFocus();
    Lbl_ContaAnalitica->SetCaption("");
    rtl::Abort();
  }
  Lbl_ContaAnalitica->SetCaption(conta->FieldByName("DESCRICAO")->AsString());
}

// Has the package create the analytic account under the synthetic one and link it to the supplier.
// Success is reported after the try block, so the message appears only when nothing raised.
void TF_Entidade2_Fornecedor::InsereContaAnalitica(double ContaSintetica, double Empresa, double Fornecedor) {
  db::TDatabase* banco = qryFornecedor->Database();
  // The savepoint needs a database object, so a missing one is reported before anything is
  // started.
  if (banco == nullptr) db::DatabaseError("Unknown database 'Data_Base'", qryFornecedor);
  try {
    // In a savepoint of the open transaction: the detail form commits it.
    TGravacaoEditor gravacao(*banco);
    auto bloco = framework::ConsultaCurta(
        {"BEGIN",
         "  quelm_fis.pkg_parametro_fornecedor.insere_conta_analitica_fornec(:codigo_empresa, :codigo_fornecedor,",
         "                                                                   :codigo_conta_sintetica);", "END;"});
    bloco->ParamByName("codigo_empresa")->SetAsFloat(Empresa);
    bloco->ParamByName("codigo_fornecedor")->SetAsFloat(Fornecedor);
    bloco->ParamByName("codigo_conta_sintetica")->SetAsFloat(ContaSintetica);
    bloco->ExecSQL();
    // Reached only if the block ran without error; otherwise `gravacao` goes out of scope without
    // its Commit.
    gravacao.Commit();
  } catch (const std::exception& e) {
    // Rewraps the error with text that says which operation failed, keeping the original message
    // in it.
    throw rtl::Exception(
        TextoGravacao(e, std::string("Ocorreu erro ao incluir Conta Contábil Automaticamente \r") + e.what()));
  }
  ui::MessageDlg("Processo realizado com sucesso.", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

// Brings the account that the package wrote to the database into the supplier row on screen.
// Without it the form would go on showing the former account.
void TF_Entidade2_Fornecedor::CopiaContaFornecedor(double Fornecedor) {
  auto q = framework::ConsultaCurta(
      {"SELECT F.CODIGO_CONTA_CONTABIL, CC.CONTA, CC.DESCRICAO FROM QUELM_MAT.FORNECEDOR F, QUELM_FIS.CONTA_CONTABIL "
       "CC",
       " WHERE F.CODIGO_FORNECEDOR = :FORNECEDOR AND CC.CODIGO_CONTA_CONTABIL = F.CODIGO_CONTA_CONTABIL"});
  q->ParamByName("FORNECEDOR")->SetAsFloat(Fornecedor);
  q->Open();
  // A supplier without an account leaves the form as it is. The inner join already yields no row
  // in that case.
  if (q->IsEmpty() || q->FieldByName("CODIGO_CONTA_CONTABIL")->IsNull()) return;
  // The package wrote the account into the supplier row: that is the row's
  // value now, not another user's change.
  if (!Papel().Editando())
    qryFornecedor->ReconcileRecord(
        {{qryFornecedor->FieldByName("CODIGO_CONTA_CONTABIL"), q->FieldByName("CODIGO_CONTA_CONTABIL")->Value()}});
  // Reconciling comes first, while the row is not being edited; only then is it opened for change.
  // The order matters because the new stored value must count as the starting point of this edit.
  if (!Papel().Editando()) qryFornecedor->Edit();
  qryFornecedor->FieldByName("CONTA")->SetValue(q->FieldByName("CONTA")->Value());
  qryFornecedor->FieldByName("DESCRICAO_CONTA")->SetValue(q->FieldByName("DESCRICAO")->Value());
  qryFornecedor->Post();
  {
    // The inner scope ends `gravacao` before the cache is cleared. If ApplyUpdates raises,
    // CommitUpdates is not reached and the change stays in the cache.
    TGravacaoEditor gravacao(*qryFornecedor->Database());
    qryFornecedor->ApplyUpdates();
    gravacao.Commit();
  }
  qryFornecedor->CommitUpdates();
  // Leaves the row in edit, so the user can go on changing the supplier after the account has been
  // created.
  qryFornecedor->Edit();
}

// Runs the whole operation in a fixed order: save the supplier, check and confirm, create the
// account, copy it into the form, reread the company list and reset the panel.
void TF_Entidade2_Fornecedor::SpB_ConfirmaContaAnaliticaClick(rtl::TObject* Sender) {
  if (!Papel().Editando()) qryFornecedor->Edit();
  // A speed button does not take the focus when clicked, so the exit handler of the field being
  // edited would not run by itself. It is called here, before the data is saved.
  memChavePixExit(Sender);
  // The package works on stored data, so the supplier must be saved before it is called. A false
  // result ends the action.
  if (!GravaDados()) return;
  const std::string sintetica = rtl::Trim(Edt_ContaSintetica->Text());
  if (sintetica.empty()) Erro("Conta Sintética não foi informada. Por Favor Verifique.");
  if (ui::MessageDlg("Deseja incluir Conta Contábil Automaticamente?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  const double empresa = EmpresaAtual().AsFloat();
  const double fornecedor = CodigoFornecedor();
  // The second question is asked only when an account is already linked. Any answer but yes aborts
  // before anything is created.
  if (ExisteContaVinculada(empresa, fornecedor) &&
      ui::MessageDlg("Já existe Conta Contábil vinculada a este Fornecedor! Deseja substituir?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    rtl::Abort();
  InsereContaAnalitica(TextoParaFloat(sintetica, 0), empresa, fornecedor);
  // Must follow the creation, since it reads back from the supplier's stored row the account the
  // package has just put there.
  CopiaContaFornecedor(fornecedor);
  // Reread because the change was made in the database, outside this query.
  Q_ParametroConta->Close();
  Q_ParametroConta->Open();
  PreparaContaAnalitica();
}
