/*
 * Edits a single link between a client and a product family and group, held in a query with cached
 * updates, so nothing reaches the database until the save applies it. A caller picks the row
 * through PreparaDetalhe, which loads an existing link or starts an insert, and the editors and
 * searches then change that dataset. The save button, the new button and the closing question all
 * save through GravaFamiliaGrupo, which also refreshes the list on the client form. The state of
 * the dataset decides whether there is anything to save.
 */
#include "registry/client/U_Entidade2_Cliente_Grupo.h"

#include "framework/C_Bases.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

TF_Entidade2_Cliente_Grupo* F_Entidade2_Cliente_Grupo = nullptr;

TF_Entidade2_Cliente_Grupo::TF_Entidade2_Cliente_Grupo(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Cliente_Grupo");
  SetCaption("Família/Grupo");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu);
  SetClientWidth(420);
  SetClientHeight(140);
  // The joins supply the two descriptions for display. They are inner joins, so a link whose group
  // does not belong to its family returns no row.
  qryGrupoCliente = framework::Consulta(
      this, "qryGrupoCliente",
      {"SELECT GC.CODIGO_CLIENTE,", "GC.CODIGO_FAMILIA,", "F.NOME DESCRICAO_FAMILIA,", "GC.CODIGO_GRUPO,",
       "G.NOME DESCRICAO_GRUPO", "FROM QUELM_FIN.GRUPO_CLIENTE GC,", "QUELM_MAT.FAMILIA F,", "QUELM_MAT.GRUPO G",
       "WHERE GC.CODIGO_FAMILIA = F.CODIGO_FAMILIA", "AND GC.CODIGO_GRUPO   = G.CODIGO_GRUPO",
       "AND G.CODIGO_FAMILIA  = F.CODIGO_FAMILIA", "AND GC.CODIGO_CLIENTE = :CODIGO_CLIENTE",
       "AND GC.CODIGO_FAMILIA = :CODIGO_FAMILIA", "AND GC.CODIGO_GRUPO   = :CODIGO_GRUPO"});
  // Post then only stores the row in the cache, and ApplyUpdates sends it through the statements
  // of the update object, which touch GRUPO_CLIENTE alone and not the joined tables.
  qryGrupoCliente->SetCachedUpdates(true);
  // The OLD_ parameters carry the values as they were read, so the key itself can be edited:
  // changing group 3 to 5 updates the row where the group is still 3.
  qryGrupoCliente->SetUpdateObject(framework::Atualizacao(
      this, "usqlGrupoCliente",
      {"update QUELM_FIN.GRUPO_CLIENTE", "set", "  CODIGO_FAMILIA = :CODIGO_FAMILIA,", "  CODIGO_GRUPO = :CODIGO_GRUPO",
       "where", "  CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA and", "  CODIGO_GRUPO = :OLD_CODIGO_GRUPO and",
       "  CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"},
      {"insert into QUELM_FIN.GRUPO_CLIENTE", "  (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_CLIENTE)", "values",
       "  (:CODIGO_FAMILIA, :CODIGO_GRUPO, :CODIGO_CLIENTE)"},
      {"delete from QUELM_FIN.GRUPO_CLIENTE", "where", "  CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA and",
       "  CODIGO_GRUPO = :OLD_CODIGO_GRUPO and", "  CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"}));
  // The client has no editor on this form, so a new row takes it from cliente_, which must be set
  // before Insert runs.
  qryGrupoCliente->OnNewRecord = [this](db::TDataSet* ds) { ds->FieldByName("CODIGO_CLIENTE")->SetAsInteger(cliente_); };
  // A refused row is reported here, with a clearer text when the error names the constraint for a
  // repeated link. Aborting ends the apply, and control passes to the catch block in
  // GravaFamiliaGrupo.
  qryGrupoCliente->OnUpdateError = [](db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind, db::TUpdateAction& acao) {
    Mensagem(TextoGravacao(E, std::string(E.what()).find("QUELM_FIN.FIN0485_0004") != std::string::npos
                                  ? "Esta família e este grupo já estão cadastrados."
                                  : "Erro durante a gravação dos dados."));
    acao = db::uaAbort;
  };
  dsGrupoCliente = framework::Fonte(this, "dsGrupoCliente", qryGrupoCliente);
  dsGrupoCliente->OnDataChange = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::dsGrupoClienteDataChange);
  dbeFamilia = EditRotulado(this, this, dsGrupoCliente, "dbeFamilia", "Família", "CODIGO_FAMILIA", 8, 56, 70);
  sbPesquisaFamilia = BotaoPesquisa(this, this, "sbPesquisaFamilia", 80, 55);
  DBText2 = TextoCampo(this, this, "DBText2", dsGrupoCliente, "DESCRICAO_FAMILIA", 108, 58);
  dbegrupo = EditRotulado(this, this, dsGrupoCliente, "dbegrupo", "Grupo", "CODIGO_GRUPO", 8, 100, 70);
  sbPesquisaGrupo = BotaoPesquisa(this, this, "sbPesquisaGrupo", 80, 99);
  DBText1 = TextoCampo(this, this, "DBText1", dsGrupoCliente, "DESCRICAO_GRUPO", 108, 102);
  // A new family means a new group.
  dbeFamilia->OnChange = [this](rtl::TObject*) {
    // The text also changes when a row is loaded. The focus test keeps such changes from blanking
    // the group while the user is elsewhere.
    if (dbeFamilia->Focused()) dbegrupo->SetText("");
  };
  dbeFamilia->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::dbeFamiliaExit);
  dbegrupo->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::dbegrupoExit);
  dbeFamilia->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (TeclaF3(Key)) sbPesquisaFamilia->Click();
  };
  dbegrupo->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (TeclaF3(Key)) sbPesquisaGrupo->Click();
  };
  sbPesquisaFamilia->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::sbPesquisaFamiliaClick);
  sbPesquisaGrupo->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::sbPesquisaGrupoClick);
  B_Novo->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::B_NovoClick);
  B_Grava->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::B_GravaClick);
  B_Sair->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::B_SairClick);
  // With no handler for creation or showing, the form has no row until PreparaDetalhe is called.
  OnCreate = nullptr;
  OnShow = nullptr;
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::FormCloseQuery);
  OnClose = ui::Bind(this, &TF_Entidade2_Cliente_Grupo::FormClose);
}

TF_Entidade2_Cliente_Grupo::~TF_Entidade2_Cliente_Grupo() {
  // Clears the global only if it points to this instance, so destroying another one leaves it
  // alone.
  if (F_Entidade2_Cliente_Grupo == this) F_Entidade2_Cliente_Grupo = nullptr;
}

// Reopens the query on one link. The parameters take effect only on Open, hence the Close first,
// and cliente_ is assigned before Insert because OnNewRecord reads it.
void TF_Entidade2_Cliente_Grupo::PreparaDetalhe(int CCliente, int CFamilia, int CGrupo, bool Insere) {
  cliente_ = CCliente;
  familia_ = CFamilia;
  grupo_ = CGrupo;
  qryGrupoCliente->Close();
  qryGrupoCliente->ParamByName("CODIGO_CLIENTE")->SetAsInteger(CCliente);
  qryGrupoCliente->ParamByName("CODIGO_FAMILIA")->SetAsInteger(CFamilia);
  qryGrupoCliente->ParamByName("CODIGO_GRUPO")->SetAsInteger(CGrupo);
  qryGrupoCliente->Open();
  if (Insere) qryGrupoCliente->Insert();
}

// Inside the open transaction (a savepoint): a refusal undoes only this.
bool TF_Entidade2_Cliente_Grupo::GravaFamiliaGrupo() {
  db::TDatabase* banco = qryGrupoCliente->Database();
  try {
    TGravacaoEditor gravacao(*banco);
    // Values still in the edit buffer must be posted to the cache, or ApplyUpdates would not see
    // them.
    if (EmEdicao(qryGrupoCliente)) qryGrupoCliente->Post();
    qryGrupoCliente->ApplyUpdates();
    gravacao.Commit();
  } catch (...) {
    // Puts the row back in edit so the user can correct it, then rethrows so that the callers do
    // not carry on as if it were saved.
    Edita(qryGrupoCliente);
    throw;
  }
  // Empties the cache only after the savepoint has succeeded; after a failure the pending row is
  // still there to be retried.
  qryGrupoCliente->CommitUpdates();
  const int c = static_cast<int>(Numero(qryGrupoCliente->FieldByName("CODIGO_CLIENTE")->Value()));
  const int fam = static_cast<int>(Numero(qryGrupoCliente->FieldByName("CODIGO_FAMILIA")->Value()));
  const int g = static_cast<int>(Numero(qryGrupoCliente->FieldByName("CODIGO_GRUPO")->Value()));
  // Rebuilds the client form's list, then moves it to the saved link by its three keys, or to the
  // last row if the link is not found.
  if (F_Entidade2_Cliente != nullptr) F_Entidade2_Cliente->AtualizaGridFamiliaGrupo();
  if (F_Entidade2_Cliente != nullptr)
    if (db::TQuery* lista = F_Entidade2_Cliente->Conjunto("qryGrupoCliente"))
      if (!lista->Locate("CODIGO_CLIENTE;CODIGO_FAMILIA;CODIGO_GRUPO", {rtl::Variant(c), rtl::Variant(fam), rtl::Variant(g)}))
        lista->Last();
  // Failure leaves this method as an exception, so the result is true whenever it returns.
  return true;
}

void TF_Entidade2_Cliente_Grupo::B_GravaClick(rtl::TObject*) {
  ExecutaOnExit();
  // An exception from the save skips the modal result, and the form stays open.
  if (GravaFamiliaGrupo()) SetModalResult(ui::mrOk);
}

void TF_Entidade2_Cliente_Grupo::B_NovoClick(rtl::TObject*) {
  // A row being edited is saved before PreparaDetalhe closes the query, which would drop it.
  if (EmEdicao(qryGrupoCliente) && !GravaFamiliaGrupo()) return;
  PreparaDetalhe(cliente_, -1, -1, true);
}

void TF_Entidade2_Cliente_Grupo::B_SairClick(rtl::TObject*) { SetModalResult(ui::mrCancel); }

// Asks only while the row is in edit; after a successful save it no longer is, so closing goes
// straight through.
void TF_Entidade2_Cliente_Grupo::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  if (!EmEdicao(qryGrupoCliente)) return;
  const int r =
      ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem", ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  if (r == ui::IDCANCEL) {
    CanClose = false;
    return;
  }
  // Any answer other than yes or cancel discards the edit and lets the form close.
  if (r != ui::IDYES) {
    qryGrupoCliente->Cancel();
    return;
  }
  // A failed save must also veto the close, or the form would vanish with the data unsaved.
  try {
    GravaFamiliaGrupo();
  } catch (...) {
    CanClose = false;
    throw;
  }
}

void TF_Entidade2_Cliente_Grupo::FormClose(rtl::TObject*, ui::TCloseAction&) { qryGrupoCliente->Close(); }

void TF_Entidade2_Cliente_Grupo::dsGrupoClienteDataChange(rtl::TObject*, db::TField*) {
  B_Grava->SetEnabled(EmEdicao(qryGrupoCliente));
}

// The description comes from the join and is not reread while editing, so it is looked up again
// for the typed code. An unknown code blanks it.
void TF_Entidade2_Cliente_Grupo::dbeFamiliaExit(rtl::TObject*) {
  const rtl::Variant f = qryGrupoCliente->FieldByName("CODIGO_FAMILIA")->Value();
  if (!EmEdicao(qryGrupoCliente) || Texto(f).empty()) return;
  const rtl::Variant nome = PegaCampo("QUELM_MAT.Familia", "Nome", "Codigo_Familia", "", f);
  qryGrupoCliente->FieldByName("DESCRICAO_FAMILIA")->SetValue(nome.IsNull() ? rtl::Variant("") : nome);
}

void TF_Entidade2_Cliente_Grupo::dbegrupoExit(rtl::TObject*) {
  const rtl::Variant g = qryGrupoCliente->FieldByName("CODIGO_GRUPO")->Value();
  if (!EmEdicao(qryGrupoCliente) || Texto(g).empty()) return;
  const rtl::Variant nome = PegaCampo("QUELM_MAT.Grupo", "Nome", "Codigo_Grupo", "", g);
  qryGrupoCliente->FieldByName("DESCRICAO_GRUPO")->SetValue(nome.IsNull() ? rtl::Variant("") : nome);
}

void TF_Entidade2_Cliente_Grupo::sbPesquisaFamiliaClick(rtl::TObject*) {
  Foca(dbeFamilia);
  const rtl::Variant v =
      PesquisaSimples(this, {"SELECT Nome \"Familia\", Codigo_Familia \"Código\" FROM QUELM_MAT.Familia "}, 2, false);
  if (!framework::Escolhido(v)) return;
  // A field can be written only in edit or insert state.
  Edita(qryGrupoCliente);
  qryGrupoCliente->FieldByName("CODIGO_FAMILIA")->SetAsInteger(static_cast<int>(Numero(v)));
  // Setting the field from code does not fire the leave event, so the description is refreshed by
  // a direct call.
  dbeFamiliaExit(dbeFamilia);
}

void TF_Entidade2_Cliente_Grupo::sbPesquisaGrupoClick(rtl::TObject*) {
  // Groups are searched within a family, so a blank family stops here and sends the user back to
  // that editor.
  if (rtl::Trim(dbeFamilia->Text()).empty()) {
    ui::Application->MessageBox("O código da família não é válido.", "Mensagem", ui::MB_OK | ui::MB_ICONINFORMATION);
    Foca(dbeFamilia);
    return;
  }
  Foca(dbegrupo);
  // The family is bound, never written into the text.
  const rtl::Variant v = PesquisaSimples(
      this, {"SELECT Nome \"Grupo\", Codigo_Grupo \"Código\" FROM QUELM_MAT.Grupo WHERE Grupo.Codigo_Familia = :FAMILIA "},
      2, false, {{"FAMILIA", Numero(qryGrupoCliente->FieldByName("CODIGO_FAMILIA")->Value())}});
  if (!framework::Escolhido(v)) return;
  Edita(qryGrupoCliente);
  qryGrupoCliente->FieldByName("CODIGO_GRUPO")->SetAsInteger(static_cast<int>(Numero(v)));
  dbegrupoExit(dbegrupo);
}
